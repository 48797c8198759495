#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace artwork
{
// Encodes images as non-interlaced 8-bit PNG files: RGBA (colour type 6) or
// RGB (colour type 2), each row with the filter that suits it best among the
// filters allowed, deflated at level 9. The output depends on the pixels only.
class PngWriter
{
  public:
    enum class Channels
    {
        rgb,
        rgba
    };

    // Every filter, for the smallest file; or none, so that a decoder has no
    // filter to undo (Paeth, the usual choice for photographic rows, costs a
    // decoder as much again as inflating).
    enum class Filters
    {
        all,
        none
    };

    static std::vector<std::uint8_t> encode(const juce::Image& image, Channels channels,
                                            Filters filters = Filters::all);
    static bool writeFile(const juce::Image& image, Channels channels, const juce::File& file,
                          Filters filters = Filters::all);
};
} // namespace artwork
