#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace mqrv::test
{
// A host's play-head at the time the test sets, playing unless the test parks
// it, and with the whole position, as DAWs give it: the framework's LV2
// plug-in side reads past a property the host leaves out.
class HostPlayHead final : public juce::AudioPlayHead
{
  public:
    explicit HostPlayHead(double sampleRate) : rate(sampleRate) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        constexpr double bpm = 120.0;
        constexpr int beatsPerBar = 4;
        const auto samples = time.load();
        const double beats = static_cast<double>(samples) / rate * bpm / 60.0;
        const auto bars = static_cast<int64_t>(beats / beatsPerBar);

        PositionInfo info;
        info.setTimeInSamples(samples);
        info.setTimeInSeconds(static_cast<double>(samples) / rate);
        info.setIsPlaying(playing.load());
        info.setBpm(bpm);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{beatsPerBar, 4});
        info.setPpqPosition(beats);
        info.setBarCount(bars);
        info.setPpqPositionOfLastBarStart(static_cast<double>(bars * beatsPerBar));
        return info;
    }

    std::atomic<int64_t> time{0};
    std::atomic<bool> playing{true};

  private:
    const double rate;
};
} // namespace mqrv::test
