#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// Knob values as times: an envelope stage lasts 4·v² seconds for its knob
// value v.
class EnvelopeTime
{
  public:
    static double secondsFor(float knob);

    // The knob value whose stage lasts that long, 0 to 1.
    static float knobFor(double seconds);

    // "0.004 ms", "160 ms", "1.44 s".
    static juce::String text(double seconds);

    // Samples from the one an envelope starts on to the one it ends on (the
    // first of gain 0), stepped as the gate steps it at a whole-hertz rate.
    static juce::int64 samples(float attack, float hold, float decay, int sampleRate);
};
} // namespace mqrv::render
