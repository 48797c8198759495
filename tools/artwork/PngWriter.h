#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace artwork
{
// Encodes images as non-interlaced 8-bit PNG files: RGBA (colour type 6) or
// RGB (colour type 2), each row with the filter that suits it best, deflated
// at level 9. The output depends on the pixels only.
class PngWriter
{
  public:
    enum class Channels
    {
        rgb,
        rgba
    };

    static std::vector<std::uint8_t> encode(const juce::Image& image, Channels channels);
    static bool writeFile(const juce::Image& image, Channels channels, const juce::File& file);
};
} // namespace artwork
