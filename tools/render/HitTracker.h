#pragma once

#include "DetectionFacts.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace mqrv::render
{
// Finds the hits in the devices' outputs: a hit is a stretch of sound after
// at least minimumGap silent samples. A device is silent while its gate is
// shut, and two envelopes of one device are always as far apart as the loud
// samples that a hit takes, so each envelope counts once.
class HitTracker
{
  public:
    static constexpr int minimumGap = DetectionFacts::loudSamplesForAHit;

    struct Hit
    {
        juce::int64 start = 0;
        juce::int64 end = 0; // one past the last sounding sample
        int device = 0;
    };

    explicit HitTracker(int devices);

    // Device's output for the samples from position on.
    void add(int device, const juce::AudioBuffer<float>& output, int count, juce::int64 position);

    // Every hit of every device, in order of time.
    std::vector<Hit> hitsInOrder() const;

    int hitsOf(int device) const;

  private:
    struct DeviceState
    {
        std::vector<Hit> hits;
        juce::int64 lastSound = -minimumGap - 1;
    };

    std::vector<DeviceState> states;
};
} // namespace mqrv::render
