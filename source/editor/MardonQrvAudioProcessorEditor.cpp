/*
 * Builds the plug-in window around one panel and carries its size over through the processor. The
 * constructor sets up the look, panel, lamp watcher and corner handle, then calls setSize(), which
 * runs resized() to lay out the children and write the size back. From then on a timer repaints
 * the window, first after 500 ms and then every 1000 ms.
 */
#include "MardonQrvAudioProcessorEditor.h"

#include "MardonQrvAudioProcessor.h"
#include "NewComponent.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

juce::AudioProcessorEditor* MardonQrvAudioProcessor::createEditor()
{
    publishOpenLightBeforeAudio();
    return new MardonQrvAudioProcessorEditor(*this);
}

MardonQrvAudioProcessorEditor::MardonQrvAudioProcessorEditor(MardonQrvAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner)
{
    lookAndFeel = std::make_unique<MPLT1LookAndFeel>();
    setLookAndFeel(lookAndFeel.get());

    panel = std::make_unique<NewComponent>();
    panel->processor = &processor;
    panel->refreshFromProcessor();
    lampWatcher = std::make_unique<LampWatcher>(processor, *panel);
    panel->setBounds(0, 0, panel->getWidth(), panel->getHeight());
    addAndMakeVisible(panel.get());

    // Taken while the panel still has its own size; setSize() below stretches it to the window, so
    // the ratio must be read first.
    const auto panelWidth = panel->getWidth();
    const auto panelHeight = panel->getHeight();
    constrainer.setFixedAspectRatio((double)panelWidth / (double)panelHeight);

    // The handle can shrink the window only so far that it stays on screen
    // and can be grabbed again.
    constrainer.setMinimumSize(panelWidth / 10, panelHeight / 10);
    constrainer.setMaximumSize(MardonQrvAudioProcessor::maximumWindowSide,
                               MardonQrvAudioProcessor::maximumWindowSide);

    cornerResizer = std::make_unique<juce::ResizableCornerComponent>(this, &constrainer);
    addAndMakeVisible(cornerResizer.get());
    // The window has no size yet, so this position is provisional; resized() places the handle at
    // the real corner.
    cornerResizer->setBounds(getWidth() - handleSize, getHeight() - handleSize, handleSize,
                             handleSize);

    // Read before setSize(), whose resized() call overwrites both stored values.
    auto width = processor.windowWidth.load(relaxed);
    auto height = processor.windowHeight.load(relaxed);

    // A window is never opened at a size it cannot be shown or dragged at.
    if (!MardonQrvAudioProcessor::isUsableWindowSize(width, height))
    {
        width = MardonQrvAudioProcessor::defaultWindowWidth;
        height = MardonQrvAudioProcessor::defaultWindowHeight;
    }

    setSize(width, height);
    startTimer(firstRepaintMs);
}

MardonQrvAudioProcessorEditor::~MardonQrvAudioProcessorEditor()
{
    // The component must let go of the look before lookAndFeel is destroyed below.
    setLookAndFeel(nullptr);
    // The watcher was built on the panel, so it goes first.
    lampWatcher.reset();
    panel.reset();
    cornerResizer.reset();
    lookAndFeel.reset();
}

void MardonQrvAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void MardonQrvAudioProcessorEditor::resized()
{
    // Null until the constructor has made the child; a resize before then skips it.
    if (panel != nullptr)
        panel->setBounds(0, 0, getWidth(), getHeight());

    if (cornerResizer != nullptr)
        cornerResizer->setBounds(getWidth() - handleSize, getHeight() - handleSize, handleSize,
                                 handleSize);

    processor.windowWidth.store(getWidth(), relaxed);
    processor.windowHeight.store(getHeight(), relaxed);
}

void MardonQrvAudioProcessorEditor::timerCallback()
{
    stopTimer();
    repaint();
    startTimer(repaintIntervalMs);
}
