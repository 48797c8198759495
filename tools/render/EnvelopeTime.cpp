/*
 * Converts between knob values and the seconds an envelope stage lasts, formats times for reading,
 * and takes an envelope's length in samples from the envelope code itself.
 */
#include "EnvelopeTime.h"

#include "Envelope.h"

#include <cmath>

namespace mqrv::render
{
double EnvelopeTime::secondsFor(float knob)
{
    return 4.0 * static_cast<double>(knob) * static_cast<double>(knob);
}

float EnvelopeTime::knobFor(double seconds)
{
    // Inverts 4·v² and clamps: 1 s gives sqrt(1 / 4) = 0.5, a negative time 0, and more than 4 s
    // gives 1.
    return static_cast<float>(juce::jlimit(0.0, 1.0, std::sqrt(juce::jmax(0.0, seconds) / 4.0)));
}

juce::String EnvelopeTime::text(double seconds)
{
    const double milliseconds = seconds * 1000.0;

    if (seconds >= 1.0)
        return juce::String(seconds, 2) + " s";
    if (milliseconds >= 10.0)
        return juce::String(juce::roundToInt(milliseconds)) + " ms";
    if (milliseconds >= 1.0)
        return juce::String(milliseconds, 1) + " ms";

    return juce::String(milliseconds, 3) + " ms";
}

juce::int64 EnvelopeTime::samples(float attack, float hold, float decay, int sampleRate)
{
    return Envelope::lengthInSamples({attack, hold, decay}, sampleRate);
}
} // namespace mqrv::render
