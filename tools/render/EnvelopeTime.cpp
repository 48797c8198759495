/*
 * Converts between knob values, seconds and text, and counts an envelope's length in samples. The
 * seconds come from a formula, while samples runs each stage's additions one by one in float so
 * that their rounding is part of the count. Its cost therefore grows with the envelope's length.
 */
#include "EnvelopeTime.h"

#include "EnvelopeFacts.h"

#include <cmath>

namespace mqrv::render
{
namespace
{
// Stages longer than the longest knob setting at the highest rate end here.
constexpr juce::int64 longestStage = 1 << 26;

float stepFor(float knob, int sampleRate)
{
    // A knob of 0 would make the divisor zero, hence the floor. A knob of 0.5 at 44100 Hz gives 1
    // / (0.25 * 176400), or 1/44100 per sample.
    const float v = juce::jmax(knob, EnvelopeFacts::smallestStageKnob);
    return 1.0f / (v * v * (static_cast<float>(sampleRate) * 4.0f));
}

// Samples until a stage that moves by step from 0 passes 1, the passing one
// included.
juce::int64 risingStage(float step)
{
    float value = 0.0f;
    juce::int64 count = 0;

    // Reaching 1 exactly does not end the stage: a step of 0.25 takes 5 samples, the fifth at
    // 1.25. The cap ends the loop when a step is too small to move the float any further.
    do
    {
        value += step;
        ++count;
    } while (!(value > 1.0f) && count < longestStage);

    return count;
}

// Counted apart from risingStage because float rounding differs on the way down from 1, so the
// same step can give another count.
juce::int64 fallingStage(float step)
{
    float value = 1.0f;
    juce::int64 count = 0;

    do
    {
        value -= step;
        ++count;
    } while (!(value < 0.0f) && count < longestStage);

    return count;
}
} // namespace

double EnvelopeTime::secondsFor(float knob)
{
    return 4.0 * static_cast<double>(knob) * static_cast<double>(knob);
}

float EnvelopeTime::knobFor(double seconds)
{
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
    juce::int64 count = risingStage(stepFor(attack, sampleRate));

    // A hold at or under the limit adds no samples at all, not even the single one a very short
    // stage would take.
    if (hold > EnvelopeFacts::holdSkipLimit)
        count += risingStage(stepFor(hold, sampleRate));

    return count + fallingStage(stepFor(decay, sampleRate));
}
} // namespace mqrv::render
