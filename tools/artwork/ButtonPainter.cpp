/*
 * Builds the pad picture in one pass, back to front: shadow, rubber body, rim, recessed face,
 * ribs, then the lamp. Each layer partly covers the one before, so the order of the blocks is part
 * of the look. Only the halo, the dome colours and the strength of the reflection depend on the
 * lit flag, so the lit and unlit images match everywhere else and can be swapped in place.
 */
#include "ButtonPainter.h"

#include "Geometry.h"

namespace artwork
{
juce::Image ButtonPainter::pad(bool lit)
{
    // Starts fully transparent, so the area outside the rounded corners stays see-through.
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    const juce::Rectangle<float> body(3.0f, 2.0f, 70.0f, 103.0f);
    const float corner = 9.0f;

    // Contact shadow under the lower right edge.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // The shadow spans x 3.5 to 74.5 and y 3 to 107, just inside the 76 x 108 image; a larger
    // offset would be cut off at the border.
    g.fillRoundedRectangle(body.translated(1.0f, 1.5f).expanded(0.5f), corner + 0.5f);

    juce::ColourGradient rubber(grey(0.25f), body.getX(), body.getY(), grey(0.10f), body.getX(),
                                body.getBottom(), false);
    rubber.addColour(0.12f, grey(0.21f));
    g.setGradientFill(rubber);
    g.fillRoundedRectangle(body, corner);

    // Rounded top edge catching the light, darker lower edge.
    juce::ColourGradient rim(grey(1.0f, 0.28f), body.getX(), body.getY(), grey(1.0f, 0.0f),
                             body.getX() + 12.0f, body.getY() + 18.0f, false);
    // The gradient runs diagonally from the corner and ends at zero alpha, so the highlight dies
    // out about 39 pixels along the top edge and 26 down the left one.
    g.setGradientFill(rim);
    g.drawRoundedRectangle(body.reduced(0.8f), corner - 0.8f, 1.4f);
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.drawRoundedRectangle(body, corner, 1.0f);

    // The pressable face: a slightly concave field under the lamp.
    const juce::Rectangle<float> face(10.0f, 42.0f, 56.0f, 55.0f);
    juce::ColourGradient dish(grey(0.09f), face.getX(), face.getY(), grey(0.20f), face.getX(),
                              face.getBottom(), false);
    g.setGradientFill(dish);
    g.fillRoundedRectangle(face, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(face, 6.0f, 1.0f);
    g.setColour(grey(1.0f, 0.10f));
    g.drawLine(face.getX() + 5.0f, face.getBottom() + 0.8f, face.getRight() - 5.0f,
               face.getBottom() + 0.8f, 1.0f);

    // Grip ribs across the face.
    for (int i = 0; i < 6; ++i)
    {
        // Rib tops lie at y = 53, 60, 67, 74, 81 and 88; the face ends at 97, so changing the
        // count or the spacing needs a check against that.
        const float y = face.getY() + 11.0f + 7.0f * static_cast<float>(i);
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        g.fillRect(face.getX() + 8.0f, y, face.getWidth() - 16.0f, 1.2f);
        g.setColour(grey(1.0f, 0.09f));
        g.fillRect(face.getX() + 8.0f, y + 1.2f, face.getWidth() - 16.0f, 1.0f);
    }

    // The lamp: a metal bezel round a glass dome.
    const juce::Point<float> lamp(38.0f, 22.0f);
    const float glass = 8.0f;
    if (lit)
    {
        juce::ColourGradient glow(juce::Colour(0x90ff2a10), lamp.x, lamp.y,
                                  juce::Colour(0x00ff2a10), lamp.x + 19.0f, lamp.y, true);
        g.setGradientFill(glow);
        // Painted before the bezel, which hides its centre. The radius of 19 ends at y = 41, one
        // pixel above the face.
        g.fillEllipse(lamp.x - 19.0f, lamp.y - 19.0f, 38.0f, 38.0f);
    }
    juce::ColourGradient bezel(grey(0.55f), lamp.x - 9.0f, lamp.y - 9.0f, grey(0.08f),
                               lamp.x + 9.0f, lamp.y + 9.0f, false);
    g.setGradientFill(bezel);
    g.fillEllipse(lamp.x - glass - 2.5f, lamp.y - glass - 2.5f, (glass + 2.5f) * 2.0f,
                  (glass + 2.5f) * 2.0f);
    g.setColour(juce::Colours::black);
    g.fillEllipse(lamp.x - glass - 0.6f, lamp.y - glass - 0.6f, (glass + 0.6f) * 2.0f,
                  (glass + 0.6f) * 2.0f);

    juce::ColourGradient dome =
        lit ? juce::ColourGradient(juce::Colour(0xffffb39a), lamp.x - 1.5f, lamp.y - 1.5f,
                                   juce::Colour(0xffa00a04), lamp.x + glass, lamp.y, true)
            : juce::ColourGradient(juce::Colour(0xff4a1613), lamp.x - 1.5f, lamp.y - 1.5f,
                                   juce::Colour(0xff140605), lamp.x + glass, lamp.y, true);
    dome.addColour(0.45f, lit ? juce::Colour(0xffff2a12) : juce::Colour(0xff2e0c0a));
    g.setGradientFill(dome);
    g.fillEllipse(lamp.x - glass, lamp.y - glass, glass * 2.0f, glass * 2.0f);

    // A small reflection of the light on the dome.
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.75f : 0.45f));
    g.fillEllipse(lamp.x - 5.0f, lamp.y - 5.5f, 4.0f, 3.0f);
    return image;
}
} // namespace artwork
