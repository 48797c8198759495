#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace mqrv::render
{
// What the input shows against the threshold level, gathered block by
// block: its highest sample, its onsets, and its quiet stretches. A sample is
// loud when either channel is above the level, as the gate reads it.
class InputAnalysis
{
  public:
    struct Stretch
    {
        juce::int64 start = 0;
        juce::int64 end = 0; // one past the last
    };

    // level: the threshold squared. Quiet stretches shorter than
    // shortestQuiet samples are not kept.
    InputAnalysis(float level, int onsetQuiet, int shortestQuiet);

    void add(const juce::AudioBuffer<float>& buffer, int count, juce::int64 position);

    // The highest sample of either channel; 0 for an input without a
    // positive one.
    float highest() const { return peak; }

    // The first loud sample of each hit: after at least onsetQuiet samples
    // that are not loud, or at the start.
    const std::vector<juce::int64>& onsets() const { return onsetList; }

    // Every stretch without a loud sample of at least shortestQuiet samples,
    // the last one up to the end of what was added.
    std::vector<Stretch> quietStretches() const;

  private:
    float level;
    juce::int64 onsetQuiet;
    juce::int64 shortestQuiet;
    float peak = 0.0f;
    std::vector<juce::int64> onsetList;
    std::vector<Stretch> quiet;
    juce::int64 quietStart = 0; // of the quiet stretch under way
    juce::int64 added = 0;
};
} // namespace mqrv::render
