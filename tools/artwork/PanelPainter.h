#pragma once

#include "PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// Draws the front-panel picture at its design size. Every mark sits on the
// rectangle that the panel's layout gives its control.
class PanelPainter
{
  public:
    static juce::Image panel();

    // The picture at half its size, each pixel the mean of the four it covers.
    static juce::Image halfSize(const juce::Image& picture);

    // The rectangle of a control or lamp at the design size, rounded the way
    // the panel's layout rounds it.
    static juce::Rectangle<int> placeOf(PanelLayout::Control control);
    static juce::Rectangle<int> placeOf(const PanelLayout::Place& place);
};
} // namespace artwork
