#pragma once

#include <juce_graphics/juce_graphics.h>

namespace mqrv::test
{
// True when both images have the same size and every pixel is identical.
inline bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;

    return true;
}

inline bool isFullyTransparent(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;

    return true;
}

// A source image stretched over an area of a transparent image of the given
// size, the way the look-and-feel draws its frames and pads.
inline juce::Image stretched(const juce::Image& source, int width, int height,
                             juce::Rectangle<int> area)
{
    juce::Image result(juce::Image::ARGB, width, height, true);
    juce::Graphics g(result);
    g.drawImage(source, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                source.getWidth(), source.getHeight(), false);
    return result;
}

inline juce::Image stretched(const juce::Image& source, int width, int height)
{
    return stretched(source, width, height, {0, 0, width, height});
}
} // namespace mqrv::test
