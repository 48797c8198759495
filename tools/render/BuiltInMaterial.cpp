#include "BuiltInMaterial.h"

#include <cmath>

namespace mqrv::render
{
namespace
{
constexpr double lengthSeconds = 6.0;
constexpr float noiseLevel = 0.01f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

enum class Drum
{
    kick,
    snare
};

struct Hit
{
    double time;
    Drum drum;
    float level;
};

// Spacings from 0.25 s to 0.8 s; the soft hit at 3.55 s stays under the
// default threshold level of 0.16.
const Hit hits[] = {
    {0.20, Drum::kick, 0.95f},  {0.70, Drum::snare, 0.80f}, {1.10, Drum::kick, 0.90f},
    {1.35, Drum::kick, 0.60f},  {1.80, Drum::snare, 0.85f}, {2.60, Drum::kick, 0.95f},
    {2.90, Drum::snare, 0.70f}, {3.20, Drum::kick, 0.75f},  {3.55, Drum::snare, 0.12f},
    {3.90, Drum::snare, 0.90f}, {4.50, Drum::kick, 0.85f},  {4.75, Drum::snare, 0.70f},
    {5.00, Drum::kick, 0.95f},  {5.45, Drum::snare, 0.65f},
};

// A falling sine with a short click: about 90 ms long.
float kick(float t)
{
    // The phase of a pitch that falls from 160 Hz to 50 Hz.
    const float phase = twoPi * (50.0f * t + 110.0f * 0.03f * (1.0f - std::exp(-t / 0.03f)));
    return std::sin(phase) * std::exp(-t / 0.045f);
}

// Noise with a tone under it: about 90 ms long.
float snare(float t, juce::Random& random)
{
    const float noise = random.nextFloat() * 2.0f - 1.0f;
    const float tone = std::sin(twoPi * 190.0f * t);
    return (0.75f * noise + 0.35f * tone) * std::exp(-t / 0.045f);
}
} // namespace

juce::AudioBuffer<float> BuiltInMaterial::generate()
{
    const int length = static_cast<int>(lengthSeconds * sampleRate);
    juce::AudioBuffer<float> material(2, length);
    juce::Random random(20240613);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            material.setSample(channel, i, (random.nextFloat() * 2.0f - 1.0f) * noiseLevel);

    const int hitLength = static_cast<int>(0.3 * sampleRate);

    for (const auto& hit : hits)
    {
        const int start = static_cast<int>(hit.time * sampleRate);

        for (int i = 0; i < hitLength && start + i < length; ++i)
        {
            const float t = static_cast<float>(i / sampleRate);
            const float value = hit.level * (hit.drum == Drum::kick ? kick(t) : snare(t, random));

            // The snare spreads a little wider than the kick.
            const float spread = hit.drum == Drum::snare ? 0.9f : 1.0f;
            material.addSample(0, start + i, value);
            material.addSample(1, start + i, value * spread);
        }
    }

    return material;
}
} // namespace mqrv::render
