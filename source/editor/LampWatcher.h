#pragma once

#include <juce_events/juce_events.h>

class MardonQrvAudioProcessor;
class NewComponent;

// Reads the processor's lamp flags on the message thread, 40 times a second,
// and shows them on the panel, which repaints a lamp only when it changes.
class LampWatcher : private juce::Timer
{
  public:
    static constexpr int pollIntervalMs = 25;

    LampWatcher(MardonQrvAudioProcessor& processorToWatch, NewComponent& panelToUpdate);
    ~LampWatcher() override;

  private:
    void timerCallback() override;

    MardonQrvAudioProcessor& processor;
    NewComponent& panel;

    JUCE_DECLARE_NON_COPYABLE(LampWatcher)
};
