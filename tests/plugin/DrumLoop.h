#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace mqrv::test
{
// Two bars of a kick (a 0.25 s sine sweep from 120 to 45 Hz) and a snare
// (0.25 s of fading noise) in turn, one hit every half second: kick, snare,
// kick, snare, ...
struct DrumLoop
{
    static constexpr int numHits = 8;
    static constexpr double hitSpacing = 0.5;
    static constexpr double hitLength = 0.25;
    static constexpr float level = 0.8f;

    explicit DrumLoop(double rate) : sampleRate(rate), samples(2, lengthAt(rate))
    {
        samples.clear();
        juce::Random noise(4711);
        const int hitSamples = static_cast<int>(hitLength * rate);

        for (int hit = 0; hit < numHits; ++hit)
            for (int i = 0; i < hitSamples; ++i)
            {
                const double t = i / rate;
                const int at = hitStart(hit) + i;

                if (hit % 2 == 0)
                {
                    // The phase of a frequency falling linearly from 120 to 45 Hz.
                    const double phase =
                        juce::MathConstants<double>::twoPi * (120.0 * t - 150.0 * t * t);
                    const auto value = static_cast<float>(level * std::sin(phase));
                    samples.setSample(0, at, value);
                    samples.setSample(1, at, value);
                }
                else
                {
                    const auto fade = static_cast<float>(std::exp(-t / 0.03));
                    for (int channel = 0; channel < 2; ++channel)
                        samples.setSample(channel, at,
                                          level * fade * (noise.nextFloat() * 2.0f - 1.0f));
                }
            }
    }

    static int lengthAt(double rate) { return static_cast<int>(numHits * hitSpacing * rate); }
    int hitStart(int hit) const { return static_cast<int>(hit * hitSpacing * sampleRate); }
    int length() const { return samples.getNumSamples(); }

    // The hit's first sample above the level of the threshold knob.
    int firstLoudSample(int hit, float threshold) const
    {
        const float loud = threshold * threshold;

        for (int i = hitStart(hit); i < length(); ++i)
            if (samples.getSample(0, i) > loud || samples.getSample(1, i) > loud)
                return i;

        return -1;
    }

    double sampleRate;
    juce::AudioBuffer<float> samples;
};
} // namespace mqrv::test
