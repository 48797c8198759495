#pragma once

#include "OpenLightLamp.h"
#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MardonQrvAudioProcessor;
class Group;

// The front panel: the panel picture with four knobs, six selectors and
// three buttons laid over it at fixed fractions of the panel's size. The
// controls edit the instance's device and group numbers and its group's
// entries of the shared record; the trigger button fires the "Trigger"
// parameter. Two lamps show the engine at work: the trigger pad's while the
// envelope plays, and the open light beside the device number.
class NewComponent : public juce::Component,
                     public juce::Slider::Listener,
                     public juce::Button::Listener,
                     public juce::ComboBox::Listener
{
  public:
    NewComponent();
    ~NewComponent() override;

    // Sets every control from the processor and the shared record. The total
    // box's selection is stored back later, through an asynchronous change.
    void refreshFromProcessor();

    // Lights the trigger pad while the envelope plays and shows the open light
    // (an OpenLight value); each repaints only its own area, and only when it
    // changes.
    void showLamps(bool envelopeLit, int openLight);

    void paint(juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    // The panel picture drawn at a size: the half-size picture up to its own
    // size, the design-size one above it. Each is decoded the first time it is
    // drawn, through the image cache, so open panels share it.
    const juce::Image& pictureFor(int width, int height);

    static juce::String aboutTitle();
    static juce::String aboutText();
    static juce::String helpTitle();
    static juce::String helpText();

    // Assigned by the editor right after construction; not owned.
    MardonQrvAudioProcessor* processor = nullptr;

    std::unique_ptr<juce::Slider> thresholdKnob;
    std::unique_ptr<juce::Slider> attackKnob;
    std::unique_ptr<juce::TextButton> logoButton;
    std::unique_ptr<juce::ComboBox> modeBox;
    std::unique_ptr<juce::Slider> decayKnob;
    std::unique_ptr<juce::Slider> holdKnob;
    std::unique_ptr<juce::ComboBox> deviceBox;
    std::unique_ptr<juce::ComboBox> groupBox;
    std::unique_ptr<juce::TextButton> helpButton;
    std::unique_ptr<juce::TextButton> triggerButton;
    std::unique_ptr<juce::ComboBox> totalBox;
    std::unique_ptr<juce::ComboBox> lookBox;
    std::unique_ptr<juce::ComboBox> armBox;
    std::unique_ptr<juce::ComboBox> detectBox;
    std::unique_ptr<OpenLightLamp> openLightLamp;
    juce::Image backgroundImage;
    juce::Image halfSizeImage;

  private:
    std::unique_ptr<juce::Slider> makeKnob();
    juce::Rectangle<int> boundsOf(const PanelLayout::Place& place) const;
    std::unique_ptr<juce::TextButton> makeButton(const juce::String& text);
    std::unique_ptr<juce::ComboBox> makeBox(const juce::StringArray& items);

    int currentGroup() const;
    Group& group() const;
    void fireTrigger();
    static void showMessage(const juce::String& title, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NewComponent)
};
