#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace mqrv::render
{
// The lowest and highest sample of both channels for each pixel column of a
// stretch of a sound, gathered block by block.
class WaveformOverview
{
  public:
    // The stretch from sample from up to to, over the given columns.
    WaveformOverview(int columns, juce::int64 from, juce::int64 to);

    // Samples outside the stretch are left out.
    void add(const juce::AudioBuffer<float>& buffer, int count, juce::int64 position);

    int getNumColumns() const { return static_cast<int>(lows.size()); }

    // Column's range; both 0 for a column that received nothing.
    float low(int column) const { return lows[static_cast<size_t>(column)]; }
    float high(int column) const { return highs[static_cast<size_t>(column)]; }

  private:
    std::vector<float> lows;
    std::vector<float> highs;
    juce::int64 first;
    juce::int64 length;
};
} // namespace mqrv::render
