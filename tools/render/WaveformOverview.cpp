/*
 * Reduces audio to a low and a high per column, widened with each block, so blocks may arrive in
 * any order.
 */
#include "WaveformOverview.h"

#include <algorithm>

namespace mqrv::render
{
WaveformOverview::WaveformOverview(int columns, juce::int64 from, juce::int64 to)
    : lows(static_cast<size_t>(columns), 0.0f), highs(static_cast<size_t>(columns), 0.0f),
      first(from), length(std::max<juce::int64>(1, to - from))
{
}

void WaveformOverview::add(const juce::AudioBuffer<float>& buffer, int count, juce::int64 position)
{
    const auto columns = static_cast<juce::int64>(lows.size());
    // For a stretch starting at 1000, a block of 512 at 768 begins at index 232; a block wholly
    // outside gives an empty range.
    const auto begin = static_cast<int>(std::clamp<juce::int64>(first - position, 0, count));
    const auto end = static_cast<int>(std::clamp<juce::int64>(first + length - position, 0, count));

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* samples = buffer.getReadPointer(channel);

        for (int i = begin; i < end; ++i)
        {
            // Multiplying before dividing keeps the fraction: offset 255 of 1000 over 100 columns
            // lands in column 25.
            const auto column = static_cast<size_t>(
                std::min(columns - 1, (position + i - first) * columns / length));
            lows[column] = std::min(lows[column], samples[i]);
            highs[column] = std::max(highs[column], samples[i]);
        }
    }
}
} // namespace mqrv::render
