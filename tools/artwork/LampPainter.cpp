/*
 * Paints a round lamp whose parts are all sized as fractions of half the place's shorter side. One
 * entry point draws the bezel and the unlit dome straight into a picture, the other draws just a
 * dome on a transparent image. Both use the same dome routine, centre and radius rule, so an image
 * made at the place's size lines up with the bezel when laid over it.
 */
#include "LampPainter.h"

#include "Geometry.h"

namespace artwork
{
namespace
{
struct Glass
{
    juce::Colour centre;
    juce::Colour middle;
    juce::Colour edge;
    float glow;       // alpha of the halo round the dome
    float reflection; // alpha of the light's reflection on the glass
};

Glass glassFor(LampPainter::State state)
{
    switch (state)
    {
        case LampPainter::State::lit:
            return {juce::Colour(0xffd8ffc8), juce::Colour(0xff3cf04a), juce::Colour(0xff0a7a1c),
                    0.55f, 0.75f};
        case LampPainter::State::waiting:
            return {juce::Colour(0xff5c8a4e), juce::Colour(0xff2a6a2c), juce::Colour(0xff0f3312),
                    0.14f, 0.5f};
        case LampPainter::State::unlit:
            break;
    }
    // Reached by the unlit state, and by any value outside the enum. A glow of 0 makes paintDome()
    // skip the halo.
    return {juce::Colour(0xff27382a), juce::Colour(0xff152218), juce::Colour(0xff070d08), 0.0f,
            0.4f};
}

// The glass dome inside the bezel, with its halo and reflection.
void paintDome(juce::Graphics& g, juce::Point<float> c, float outer, LampPainter::State state)
{
    const auto glass = glassFor(state);
    // Slightly smaller than the black seat at 0.62, so a dark gap stays visible round the glass.
    const float r = outer * 0.56f;

    if (glass.glow > 0.0f)
    {
        const auto halo = glass.middle.withAlpha(glass.glow);
        juce::ColourGradient glow(halo, c.x, c.y, halo.withAlpha(0.0f), c.x + outer, c.y, true);
        g.setGradientFill(glow);
        // The halo fills the full radius and so spreads over the bezel, which ends at 0.8 of it.
        // It comes before the dome, which covers its middle.
        g.fillEllipse(c.x - outer, c.y - outer, outer * 2.0f, outer * 2.0f);
    }

    // The bright spot sits a fifth of the radius towards the upper left, matching the reflection's
    // side.
    juce::ColourGradient dome(glass.centre, c.x - r * 0.2f, c.y - r * 0.2f, glass.edge, c.x + r,
                              c.y, true);
    dome.addColour(0.45, glass.middle);
    g.setGradientFill(dome);
    g.fillEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f);

    g.setColour(juce::Colours::white.withAlpha(glass.reflection));
    g.fillEllipse(c.x - r * 0.62f, c.y - r * 0.68f, r * 0.5f, r * 0.38f);
}
} // namespace

void LampPainter::paintUnlit(juce::Graphics& g, juce::Rectangle<float> place)
{
    const auto c = place.getCentre();
    // The shorter side decides, so the lamp stays round in an oblong place: 40 x 30 gives 15, with
    // a bezel of 12, a seat of 9.3 and a dome of 8.4.
    const float outer = juce::jmin(place.getWidth(), place.getHeight()) * 0.5f;
    const float bezel = outer * 0.8f;

    // A chrome ring pressed into the plate, then a black seat for the glass.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(c.x - bezel + 0.6f, c.y - bezel + 1.0f, bezel * 2.0f, bezel * 2.0f);
    juce::ColourGradient ring(grey(0.62f), c.x - bezel, c.y - bezel, grey(0.12f), c.x + bezel,
                              c.y + bezel, false);
    g.setGradientFill(ring);
    g.fillEllipse(c.x - bezel, c.y - bezel, bezel * 2.0f, bezel * 2.0f);

    const float seat = outer * 0.62f;
    g.setColour(juce::Colours::black);
    g.fillEllipse(c.x - seat, c.y - seat, seat * 2.0f, seat * 2.0f);

    paintDome(g, c, outer, State::unlit);
}

juce::Image LampPainter::dome(State state, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const juce::Rectangle<float> place(0.0f, 0.0f, static_cast<float>(width),
                                       static_cast<float>(height));
    paintDome(g, place.getCentre(), juce::jmin(place.getWidth(), place.getHeight()) * 0.5f, state);
    return image;
}
} // namespace artwork
