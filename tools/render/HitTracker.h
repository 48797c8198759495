#pragma once

#include "DetectionFacts.h"
#include "GroupChoices.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace mqrv::render
{
// Finds the hits in the devices' outputs: a hit is one envelope, a stretch of
// sound that begins after the device's last envelope has run out. A device is
// silent while its gate is shut; an envelope over silent input is silent too,
// so a stretch that begins before the envelope can have ended is still that
// envelope, and each envelope counts once. The Classic detector needs
// minimumGap loud samples after an envelope has ended to find the next hit,
// so with it a stretch after fewer silent samples is still the last hit. The
// Drums detector can find the next hit much sooner (a device alone in its
// group listens again right after its envelope): only the envelope's length
// separates its envelopes.
class HitTracker
{
  public:
    static constexpr int minimumGap = DetectionFacts::loudSamplesForAHit;

    struct Hit
    {
        juce::int64 start = 0;
        juce::int64 end = 0; // one past the last sounding sample
        int device = 0;
        float peak = 0.0f; // the largest magnitude of either channel
    };

    // envelopeLength: samples from an envelope's first to the one it ends on.
    // detect: the group's detector choice.
    HitTracker(int devices, juce::int64 envelopeLength, int detect = GroupChoices::detectClassic);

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
    juce::int64 envelopeLength;
    // A new hit sounds more than this many samples after the last hit.
    int shortestGap;
};
} // namespace mqrv::render
