#include "WaveformOverview.h"

#include <algorithm>

namespace mqrv::render
{
WaveformOverview::WaveformOverview(int columns, juce::int64 length)
    : lows(static_cast<size_t>(columns), 0.0f), highs(static_cast<size_t>(columns), 0.0f),
      totalLength(std::max<juce::int64>(1, length))
{
}

void WaveformOverview::add(const juce::AudioBuffer<float>& buffer, int count, juce::int64 position)
{
    const auto columns = static_cast<juce::int64>(lows.size());

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* samples = buffer.getReadPointer(channel);

        for (int i = 0; i < count; ++i)
        {
            const auto column =
                static_cast<size_t>(std::min(columns - 1, (position + i) * columns / totalLength));
            lows[column] = std::min(lows[column], samples[i]);
            highs[column] = std::max(highs[column], samples[i]);
        }
    }
}
} // namespace mqrv::render
