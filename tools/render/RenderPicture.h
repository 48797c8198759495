#pragma once

#include "GroupFacts.h"
#include "HitTracker.h"
#include "PictureFacts.h"
#include "WaveformOverview.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace mqrv::render
{
// The picture of one render: the input waveform of a stretch on top, with the
// threshold level marked, each hit tinted in the colour of the device that
// took it and marked in a band above; under it one lane per device with that
// device's output. A long input also gets a strip of the whole input with the
// stretch framed.
class RenderPicture
{
  public:
    static constexpr int width = PictureFacts::width;
    static constexpr int waveformColumns = PictureFacts::waveformColumns;

    struct Content
    {
        juce::String title;
        juce::StringArray settings; // the settings line's items, in order
        float threshold = GroupFacts::Defaults::threshold;
        double sampleRate = 44100.0;
        juce::int64 length = 0; // the whole input
        juce::int64 from = 0;   // the stretch drawn
        juce::int64 to = 0;
        const WaveformOverview* input = nullptr; // of the stretch
        const WaveformOverview* whole = nullptr; // of the whole input; none: no strip
        std::vector<const WaveformOverview*> devices;
        std::vector<HitTracker::Hit> hits;
        std::vector<int> hitsPerDevice;
    };

    static int heightFor(int devices, bool overview);

    static juce::Image draw(const Content& content);

    // The settings line's items joined by ", " in lines that each fit width
    // in the given font; every line but the last ends with a comma.
    static juce::StringArray settingsLines(const juce::StringArray& items, const juce::Font& font,
                                           float width);

    // Whether two hits of the stretch from..to start so close that their
    // marks run together: less than a column and a gap apart.
    static bool crowded(const std::vector<HitTracker::Hit>& hits, juce::int64 from, juce::int64 to);

    // Writes the picture as a PNG file.
    static bool writePng(const juce::Image& image, const juce::File& file);

    static juce::Colour deviceColour(int device);
};
} // namespace mqrv::render
