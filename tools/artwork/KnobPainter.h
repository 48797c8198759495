#pragma once

#include "Geometry.h"

namespace artwork
{
// Draws the frames of the medium knob (brushed-metal cap, knurled dark rim,
// white pointer line) and the big knob (dark fluted body, light pointer bar).
// Only the pointer and the knob's relief turn from frame to frame; the light
// and the shadows stay where they are.
class KnobPainter
{
  public:
    static juce::Image mediumFrame(int frameIndex);
    static juce::Image bigFrame(int frameIndex);
};
} // namespace artwork
