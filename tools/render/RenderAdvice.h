#pragma once

#include "DetectorFindings.h"
#include "HitTracker.h"
#include "InputAnalysis.h"
#include "RenderOptions.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace mqrv::render
{
// Short advice from what a render saw, where the material shows a setting is
// off: hits that the detector finds but no device took, a re-arm time the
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
        // What the group's detector finds in the input, in order of time.
        const std::vector<DetectorFindings::Finding>* findings = nullptr;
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
    // A finding is taken when a device's hit starts from this long before its
    // onset (a device that starts to listen in a hit's first moments finds it
    // early) to this long, and a block, after the sample that found it (a
    // hand-over back to device 1 waits for the next block).
    static constexpr double takenBeforeSeconds = 0.020;
    static constexpr double takenAfterSeconds = 0.010;

    // The findings that no device took: those that came while an envelope
    // played and after the finding before them by at least an envelope that
    // fits the gaps (a hold that fits gives them to a device), and those
    // that came while no envelope played (the devices waited).
    struct Untaken
    {
        int inEnvelopes = 0;
        int waiting = 0;
    };
    static Untaken untaken(const Facts& facts, juce::int64 fittingEnvelope);

    static juce::String swallowed(const Facts& facts, bool rearmAdvised);
    static juce::String waitingToArm(const Facts& facts);
    static juce::String noHit(const Facts& facts);
};
} // namespace mqrv::render
