#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace mqrv::test
{
// A host that counts the state changes it hears of beside the parameters,
// from whichever thread tells it.
class StateHost : public juce::AudioProcessorListener
{
  public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++changes;
    }

    std::atomic<int> changes{0};
};
} // namespace mqrv::test
