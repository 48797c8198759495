/*
 * Opens a processor's editor in a desktop window and plays left-button mouse gestures into it. The
 * constructor waits for the window to show. After that each gesture is made of calls to one
 * private send step, which hands the event to the window's peer and then runs the message loop
 * briefly. Construction, gestures and closing belong on the message thread, and the processor must
 * outlive the open editor.
 */
#pragma once

#include "MardonQrvAudioProcessor.h"
#include "MardonQrvAudioProcessorEditor.h"
#include "MessagePump.h"
#include "NewComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mqrv::test
{
// The processor's own editor, opened the way a host opens it and shown in a
// real top-level window.
class EditorWindow
{
  public:
    // When the cast gives null, construction stops here without a window. Check get() before using
    // the other accessors or the mouse methods, since they dereference the editor.
    explicit EditorWindow(MardonQrvAudioProcessor& processor, juce::Point<int> topLeft = {})
        : editor(dynamic_cast<MardonQrvAudioProcessorEditor*>(processor.createEditorIfNeeded()))
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition(topLeft);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpUntil([this] { return editor->isShowing() && editor->getPeer() != nullptr; });
        editor->toFront(true);
        // Waits a second at most and carries on either way, so a display that never reports this
        // process as foreground only costs time.
        pumpUntil([] { return juce::Process::isForegroundProcess(); }, 1000);
        pumpMessages(20);
    }

    ~EditorWindow() { close(); }

    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // May be called before the destructor runs: resetting an empty pointer does nothing, so the
    // second call only pumps messages.
    void close()
    {
        editor.reset();
        pumpMessages(5);
    }

    MardonQrvAudioProcessorEditor& operator*() const { return *editor; }
    MardonQrvAudioProcessorEditor* operator->() const { return editor.get(); }
    MardonQrvAudioProcessorEditor* get() const { return editor.get(); }
    NewComponent& panel() const { return *editor->getPanel(); }

    // Mouse input through the window's peer, as the windowing system delivers it.
    // The pointer arrives before the button goes down, as it does on screen.
    void press(juce::Component& target, juce::Point<int> local)
    {
        send(target, local, false);
        send(target, local, true);
    }

    // Sends the button as held, so this continues a drag begun with press() and is not a hover.
    void moveTo(juce::Component& target, juce::Point<int> local) { send(target, local, true); }
    void release(juce::Component& target, juce::Point<int> local) { send(target, local, false); }

    void click(juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre();
        press(target, centre);
        release(target, centre);
    }

    void drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 8)
    {
        press(target, from);

        // Multiplying before dividing makes the last step land on the end point: 10 pixels in 8
        // steps ends at 10 * 8 / 8 = 10.
        for (int i = 1; i <= steps; ++i)
            moveTo(target, from + (to - from) * i / steps);

        release(target, to);
    }

  private:
    void send(juce::Component& target, juce::Point<int> local, bool buttonDown)
    {
        auto* peer = editor->getPeer();

        if (peer == nullptr)
            return;

        // The editor is itself the desktop window, so its coordinates are the ones the peer
        // expects.
        const auto inPeer = editor->getLocalPoint(&target, local).toFloat();
        const auto mods = buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                     : juce::ModifierKeys();
        // Code that asks for the current modifiers while handling the event must see the same
        // button state as the event carries.
        juce::ModifierKeys::currentModifiers = mods;
        // Event times come from this counter and not from the clock, so gestures have the same
        // timing on a slow machine. The button-downs of two clicks in a row are 60 ms apart.
        time += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
        pumpMessages(2);
    }

    std::unique_ptr<MardonQrvAudioProcessorEditor> editor;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace mqrv::test
