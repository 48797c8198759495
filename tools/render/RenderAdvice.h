#pragma once

#include "HitTracker.h"
#include "InputAnalysis.h"
#include "RenderOptions.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace mqrv::render
{
// Short advice from what a render saw, where the material shows a setting is
// off: hits swallowed by envelopes longer than their gaps, a re-arm time the
// input never gives, or no hit at all. Advice only; it changes nothing.
class RenderAdvice
{
  public:
    // Quiet before an onset: a hit is the first loud sample after this long.
    static constexpr double onsetQuietSeconds = 0.025;

    struct Facts
    {
        const RenderOptions* options = nullptr;
        const InputAnalysis* input = nullptr;
        const std::vector<HitTracker::Hit>* hits = nullptr; // in order of time
        juce::int64 length = 0;
        double sampleRate = 44100.0;
        juce::int64 envelopeLength = 0; // samples
    };

    // The shortest re-arm time in samples: quiet stretches shorter than it
    // arm no device.
    static int shortestQuiet(double sampleRate);

    // One line per finding, without the "Advice: " lead.
    static juce::StringArray lines(const Facts& facts);

  private:
    static juce::String swallowed(const Facts& facts);
    static juce::String waitingToArm(const Facts& facts);
    static juce::String noHit(const Facts& facts);
};
} // namespace mqrv::render
