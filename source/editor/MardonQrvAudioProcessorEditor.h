#pragma once

#include "LampWatcher.h"
#include "MPLT1LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class MardonQrvAudioProcessor;
class NewComponent;

// The plug-in window: the front panel stretched over the whole window, a
// corner handle that resizes it at the panel's aspect ratio, a repaint once a
// second and the panel's lamps kept up to date. Every resize stores the size
// in the processor.
class MardonQrvAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
  public:
    static constexpr int handleSize = 24;
    static constexpr int firstRepaintMs = 500;
    static constexpr int repaintIntervalMs = 1000;

    explicit MardonQrvAudioProcessorEditor(MardonQrvAudioProcessor& owner);
    ~MardonQrvAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    NewComponent* getPanel() const noexcept { return panel.get(); }
    juce::ResizableCornerComponent* getCornerResizer() const noexcept
    {
        return cornerResizer.get();
    }
    const juce::ComponentBoundsConstrainer& getAspectConstrainer() const noexcept
    {
        return constrainer;
    }

  private:
    void timerCallback() override;

    std::unique_ptr<MPLT1LookAndFeel> lookAndFeel;
    std::unique_ptr<juce::ResizableCornerComponent> cornerResizer;
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<NewComponent> panel;
    std::unique_ptr<LampWatcher> lampWatcher;
    MardonQrvAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MardonQrvAudioProcessorEditor)
};
