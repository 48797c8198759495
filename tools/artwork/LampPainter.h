#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// Draws the open light: a small green lamp in a metal bezel. The panel
// picture carries the bezel with the unlit dome; the lit and the waiting
// (dimmed) domes are images of the lamp's whole place, to be laid over it.
class LampPainter
{
  public:
    enum class State
    {
        unlit,
        waiting,
        lit
    };

    // Bezel and unlit dome, into the picture at the lamp's place.
    static void paintUnlit(juce::Graphics& g, juce::Rectangle<float> place);

    // The dome alone, with its glow, on a transparent image of the place's size.
    static juce::Image dome(State state, int width, int height);
};
} // namespace artwork
