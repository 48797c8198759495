#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace mqrv::test
{
// Bursts on a quiet floor, as drums look to the gate's detection: each burst's
// loud part starts at a known sample and is either continuous or, like a real
// drum's wave, loud only on every other sample.
struct DrumSignal
{
    enum class Shape
    {
        continuous,
        alternating
    };

    struct Burst
    {
        int start;
        Shape shape;
    };

    static constexpr float loudLevel = 0.6f;
    static constexpr float floorLevel = 0.05f;
    static constexpr int burstLength = 1500;

    std::vector<Burst> bursts;
    int length = 0;

    float sample(int position, int channel) const
    {
        for (const auto& burst : bursts)
        {
            const int offset = position - burst.start;

            if (offset >= 0 && offset < burstLength)
            {
                // The alternating shape is loud on the burst's even samples,
                // and on the left channel only.
                if (burst.shape == Shape::continuous)
                    return loudLevel;

                return offset % 2 == 0 && channel == 0 ? loudLevel : -loudLevel;
            }
        }

        // A floor below every threshold used, different on the two channels.
        return floorLevel *
               std::sin(0.01f * static_cast<float>(position) + static_cast<float>(channel));
    }

    // The samples from start on, into a block of the buffer's length.
    void fill(juce::AudioBuffer<float>& buffer, int start) const
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(channel, i, sample(start + i, channel));
    }
};
} // namespace mqrv::test
