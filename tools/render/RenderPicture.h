#pragma once

#include "GroupFacts.h"
#include "HitTracker.h"
#include "WaveformOverview.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace mqrv::render
{
// The picture of one render: the input waveform on top with the threshold
// level marked and each hit tinted in the colour of the device that took it,
// and under it one lane per device with that device's output.
class RenderPicture
{
  public:
    static constexpr int width = 1200;
    static constexpr int waveformColumns = 1040;

    struct Content
    {
        juce::String title;
        juce::String details;
        float threshold = GroupFacts::Defaults::threshold;
        double sampleRate = 44100.0;
        juce::int64 length = 0;
        const WaveformOverview* input = nullptr;
        std::vector<const WaveformOverview*> devices;
        std::vector<HitTracker::Hit> hits;
        std::vector<int> hitsPerDevice;
    };

    static int heightFor(int devices);

    static juce::Image draw(const Content& content);

    // Writes the picture as a PNG file.
    static bool writePng(const juce::Image& image, const juce::File& file);

    static juce::Colour deviceColour(int device);
};
} // namespace mqrv::render
