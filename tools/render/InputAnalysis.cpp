/*
 * Scans the input once, in ascending blocks, and splits it at its loud samples. quietStart, the
 * sample after the last loud one, carries the state between calls: its distance to the next loud
 * sample decides both whether a quiet stretch is kept and whether an onset is noted.
 */
#include "InputAnalysis.h"

#include <algorithm>

namespace mqrv::render
{
InputAnalysis::InputAnalysis(float levelToUse, int onsetQuietSamples, int shortestQuietSamples)
    : level(levelToUse), onsetQuiet(onsetQuietSamples),
      shortestQuiet(std::max(1, shortestQuietSamples))
{
}

void InputAnalysis::add(const juce::AudioBuffer<float>& buffer, int count, juce::int64 position)
{
    const float* left = buffer.getReadPointer(0);
    const float* right = buffer.getReadPointer(1);

    for (int i = 0; i < count; ++i)
    {
        const float sample = std::max(left[i], right[i]);
        peak = std::max(peak, sample);

        if (!(sample > level))
            continue;

        const juce::int64 at = position + i;
        const juce::int64 quietLength = at - quietStart;

        if (quietLength >= shortestQuiet)
            quiet.push_back({quietStart, at});

        // quietStart is 0 only until the first loud sample, which therefore counts as an onset
        // however little quiet came before it.
        if (quietStart == 0 || quietLength >= onsetQuiet)
            onsetList.push_back(at);

        quietStart = at + 1;
    }

    added = std::max(added, position + count);
}

std::vector<InputAnalysis::Stretch> InputAnalysis::quietStretches() const
{
    auto stretches = quiet;

    // The stretch still under way goes into the copy only, so more input can be added afterwards
    // and lengthen it.
    if (added - quietStart >= shortestQuiet)
        stretches.push_back({quietStart, added});

    return stretches;
}
} // namespace mqrv::render
