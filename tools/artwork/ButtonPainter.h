#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// Draws the trigger pad: a dark rubber pad with an indicator lamp, unlit or
// lit red.
class ButtonPainter
{
  public:
    static constexpr int width = 76;
    static constexpr int height = 108;

    static juce::Image pad(bool lit);
};
} // namespace artwork
