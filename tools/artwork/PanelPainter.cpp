/*
 * Paints the front panel in layers on one RGB image. The plate and the wooden cheeks are computed
 * pixel by pixel from seeded noise, then a juce::Graphics draws edges, screws, texts, scales and
 * selector windows over them. Control rectangles come from the layout as fractions of the panel,
 * are scaled and rounded by placeOf, and reach the section painters as floats through placeF.
 * Later calls paint over earlier ones, so their order matters. A separate routine averages a
 * finished picture down to half size.
 */
#include "PanelPainter.h"

#include "Fonts.h"
#include "Geometry.h"
#include "LampPainter.h"
#include "Noise.h"

namespace artwork
{
namespace
{
constexpr int W = PanelLayout::designWidth;
constexpr int H = PanelLayout::designHeight;
// Shared by the face, the cheeks and their shadows: paintFace fills columns 46 to W - 47 and
// paintCheek the 46 on either side, so every column is painted once.
constexpr int cheekWidth = 46;

const juce::Colour ink(0xffd8d0bc);      // captions and scales
const juce::Colour accent(0xffe0672b);   // the logo's signal colour
const juce::Colour fieldInk(0xff0b0c0d); // the selector windows

juce::Rectangle<float> placeF(PanelLayout::Control control)
{
    return PanelPainter::placeOf(control).toFloat();
}

// Dark anodised aluminium, brushed along its length.
void paintFace(juce::Image& image)
{
    const Noise rows(31), streaks(32);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < H; ++y)
    {
        const float fy = static_cast<float>(y);
        const float light = 0.012f * (1.0f - fy / static_cast<float>(H));
        for (int x = cheekWidth; x < W - cheekWidth; ++x)
        {
            const float fx = static_cast<float>(x);
            float v = 0.168f + light;
            // Stretching the noise makes the brushing: 0.004 per pixel spreads one noise cell over
            // 250 pixels across, while 0.9 keeps it little more than one pixel high. The next
            // layer has broader marks, 50 by 4 pixels. Centred on zero, they shift v by at most
            // 0.007 and 0.004, so v stays between about 0.157 and 0.191.
            v += (rows.smooth(fx * 0.004f, fy * 0.9f) - 0.5f) * 0.014f;
            v += (streaks.smooth(fx * 0.02f, fy * 0.25f) - 0.5f) * 0.008f;
            bitmap.setPixelColour(x, y, juce::Colour::fromFloatRGBA(v, v * 1.01f, v * 1.05f, 1.0f));
        }
    }
}

// Walnut end cheeks, grain running from top to bottom, rounded outer edges.
void paintCheek(juce::Image& image, int left)
{
    const Noise warp(41), figure(42), pores(43);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < H; ++y)
    {
        const float fy = static_cast<float>(y);
        for (int x = left; x < left + cheekWidth; ++x)
        {
            const float fx = static_cast<float>(x) + (left > 0 ? 311.0f : 0.0f);
            // Bends the grain by 0 to 26 pixels. The noise advances more slowly with y than with
            // x, so the lines wander gently on their way down.
            const float bend = warp.fractal(fx * 0.01f, fy * 0.004f, 3) * 26.0f;
            // Before bending, a line repeats about every 11.4 pixels (2 pi / 0.55), which puts
            // about four on a cheek.
            const float grain = 0.5f + 0.5f * std::sin((fx + bend) * 0.55f);
            const float band = figure.fractal(fx * 0.05f + bend * 0.02f, fy * 0.01f, 2);
            // With band below 1 and the pores adding at most 0.075 either way, t stays within
            // about -0.075 to 0.875, which keeps the colours below positive and under 1.
            float t = 0.35f * grain * grain + 0.45f * band;
            t += (pores.smooth(fx * 1.0f, fy * 0.08f) - 0.5f) * 0.15f;
            // rounded edge: darker towards both sides of the cheek
            const float u = (static_cast<float>(x - left) + 0.5f) / cheekWidth;
            // The half pixel in u keeps it strictly between 0 and 1, so the sine is positive and
            // the fractional power is defined. At the outermost column u is 0.5 / 46 = 0.011,
            // round 0.034 and shade about 0.61; in the middle shade is nearly 1.
            const float round = std::sin(u * pi);
            const float shade = 0.55f + 0.45f * std::pow(round, 0.6f);
            const float r = (0.24f + 0.20f * t) * shade;
            const float g = (0.13f + 0.12f * t) * shade;
            const float b = (0.07f + 0.07f * t) * shade;
            bitmap.setPixelColour(x, y, juce::Colour::fromFloatRGBA(r, g, b, 1.0f));
        }
    }
}

void faceEdges(juce::Graphics& g)
{
    const float left = static_cast<float>(cheekWidth);
    const float right = static_cast<float>(W - cheekWidth);
    // Bevels along the top and bottom of the plate, shadows at the cheeks.
    g.setColour(juce::Colours::white.withAlpha(0.13f));
    g.fillRect(left, 0.0f, right - left, 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRect(left, static_cast<float>(H) - 2.0f, right - left, 2.0f);
    // Eight one-pixel columns fade from alpha 0.32 beside the wood to 0.04 at the eighth. On the
    // right, the extra - 1 puts the first column just inside the plate.
    for (int i = 0; i < 8; ++i)
    {
        g.setColour(juce::Colours::black.withAlpha(0.32f * (1.0f - static_cast<float>(i) / 8.0f)));
        g.fillRect(left + static_cast<float>(i), 0.0f, 1.0f, static_cast<float>(H));
        g.fillRect(right - 1.0f - static_cast<float>(i), 0.0f, 1.0f, static_cast<float>(H));
    }
}

void screw(juce::Graphics& g, juce::Point<float> c)
{
    const float r = 9.0f;
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(c.x - r + 1.0f, c.y - r + 1.5f, r * 2.0f, r * 2.0f);
    juce::ColourGradient head(grey(0.72f), c.x - r, c.y - r, grey(0.22f), c.x + r, c.y + r, false);
    g.setGradientFill(head);
    g.fillEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.8f);
    // a hex socket
    juce::Path hex;
    for (int i = 0; i < 6; ++i)
    {
        const auto p = c + direction(pi / 6.0f + static_cast<float>(i) * pi / 3.0f) * 4.2f;
        if (i == 0)
            hex.startNewSubPath(p);
        else
            hex.lineTo(p);
    }
    hex.closeSubPath();
    g.setColour(grey(0.08f));
    g.fillPath(hex);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.strokePath(hex, juce::PathStrokeType(0.7f), juce::AffineTransform::translation(0.6f, 0.8f));
}

// A slot or window pressed into the plate: dark inside, its upper edge in
// shadow and its lower edge catching the light.
void recess(juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour inside)
{
    // The light lip goes first, because the fill then hides all but its rim. Expanded by 0.6 and
    // moved down by 1.2, it starts 0.6 below the top of r and shows 1.8 pixels under the bottom
    // and 0.6 at the sides.
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.fillRoundedRectangle(r.translated(0.0f, 1.2f).expanded(0.6f), corner);
    g.setColour(inside);
    g.fillRoundedRectangle(r, corner);
    // The inner shadow fades out after 10 pixels, or after 45 percent of the height if that is
    // less: a slot 48 high gets 10, a window 20 high would get 9.
    juce::ColourGradient shade(juce::Colours::black.withAlpha(0.8f), r.getX(), r.getY(),
                               juce::Colours::black.withAlpha(0.0f), r.getX(),
                               r.getY() + juce::jmin(10.0f, r.getHeight() * 0.45f), false);
    g.setGradientFill(shade);
    g.fillRoundedRectangle(r, corner);
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.drawRoundedRectangle(r, corner, 1.0f);
}

// The dark copy one pixel lower is drawn first, so the text proper covers it and looks engraved.
// The final false turns off ellipses: a text too wide for its area is not shortened with dots.
void centredText(juce::Graphics& g, const juce::String& text, juce::Font font,
                 juce::Rectangle<float> area, juce::Colour colour)
{
    g.setFont(font);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawText(text, area.translated(0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, false);
}

// A frame of thin engraved lines with its caption set into the top edge.
void captionedFrame(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& caption)
{
    const auto font = Fonts::caption(22.0f);
    // Leaves 13 pixels of air at either end of the caption. The width is measured with the font
    // that draws the text, so a new font size adjusts the gap as well.
    const float gap = font.getStringWidthFloat(caption) + 26.0f;
    const float mid = r.getCentreX();
    const float corner = 10.0f;

    juce::Path frame;
    // One open path: from the left end of the gap down the left side, along the bottom, up the
    // right side and back to the right end of the gap. Closing it would run a line through the
    // caption. The frame has to be wider than the gap plus both corners.
    frame.startNewSubPath(mid - gap * 0.5f, r.getY());
    frame.lineTo(r.getX() + corner, r.getY());
    frame.quadraticTo(r.getX(), r.getY(), r.getX(), r.getY() + corner);
    frame.lineTo(r.getX(), r.getBottom() - corner);
    frame.quadraticTo(r.getX(), r.getBottom(), r.getX() + corner, r.getBottom());
    frame.lineTo(r.getRight() - corner, r.getBottom());
    frame.quadraticTo(r.getRight(), r.getBottom(), r.getRight(), r.getBottom() - corner);
    frame.lineTo(r.getRight(), r.getY() + corner);
    frame.quadraticTo(r.getRight(), r.getY(), r.getRight() - corner, r.getY());
    frame.lineTo(mid + gap * 0.5f, r.getY());

    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(frame, juce::PathStrokeType(2.0f), juce::AffineTransform::translation(0.0f, 1.2f));
    g.setColour(ink.withAlpha(0.55f));
    g.strokePath(frame, juce::PathStrokeType(1.6f));

    centredText(g, caption, font, {mid - gap * 0.5f, r.getY() - 14.0f, gap, 28.0f},
                ink.withAlpha(0.92f));
}

// A knob scale in the knob frame's own coordinates, mapped onto the control's
// rectangle the same way the knob image is stretched onto it.
void knobScale(juce::Graphics& g, juce::Rectangle<float> place, const KnobShape& shape, int majors,
               int minorsPerMajor, bool numbers, float numberHeight)
{
    const float side = static_cast<float>(shape.side);
    const auto toPlace =
        juce::AffineTransform::scale(place.getWidth() / side, place.getHeight() / side)
            .translated(place.getX(), place.getY());
    const juce::Point<float> c(side * 0.5f, side * 0.5f);
    // minorsPerMajor counts intervals, not ticks: 11 majors with 4 give 40 steps and 41 ticks,
    // three minor ones between neighbouring majors. majors must be at least 2 and minorsPerMajor
    // at least 1, or the divisions below have a zero divisor.
    const int steps = (majors - 1) * minorsPerMajor;
    const float tickWidth = side > 250.0f ? 2.6f : 2.0f;

    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = travelStart + (travelEnd - travelStart) * t;
        const bool major = i % minorsPerMajor == 0;
        const float inner = shape.scaleInner;
        const float outer = major
                                ? shape.scaleOuter
                                : shape.scaleInner + (shape.scaleOuter - shape.scaleInner) * 0.55f;
        juce::Path tick;
        const auto d = direction(a);
        tick.startNewSubPath(c + d * inner);
        tick.lineTo(c + d * outer);
        const juce::PathStrokeType stroke(major ? tickWidth : tickWidth * 0.6f,
                                          juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded);
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        // Translating after the scaling makes the shadow offset one panel pixel, whatever the size
        // of the knob image.
        g.strokePath(tick, stroke, toPlace.translated(0.0f, 1.0f));
        g.setColour(ink.withAlpha(major ? 0.92f : 0.6f));
        g.strokePath(tick, stroke, toPlace);
    }

    if (numbers)
    {
        const auto font = Fonts::caption(numberHeight);
        for (int i = 0; i < majors; ++i)
        {
            // Number i lands on the tick of step i * minorsPerMajor: with 11 majors and 4
            // intervals, 5 gives t = 0.5, the same as step 20 of 40.
            const float t = static_cast<float>(i) / static_cast<float>(majors - 1);
            const float a = travelStart + (travelEnd - travelStart) * t;
            // The radius is in the knob image's units and gets scaled with it. The text box is
            // then laid out in panel pixels around the mapped point, which leaves the digits
            // undistorted.
            const auto p = (c + direction(a) * (shape.scaleOuter + numberHeight * 0.85f))
                               .transformedBy(toPlace);
            centredText(g, juce::String(i), font,
                        {p.x - 20.0f, p.y - numberHeight * 0.5f, 40.0f, numberHeight},
                        ink.withAlpha(0.85f));
        }
    }
}

// Small labels at both ends of a knob's travel.
void scaleEnds(juce::Graphics& g, juce::Rectangle<float> place, const KnobShape& shape,
               const juce::String& low, const juce::String& high)
{
    const float side = static_cast<float>(shape.side);
    const auto toPlace =
        juce::AffineTransform::scale(place.getWidth() / side, place.getHeight() / side)
            .translated(place.getX(), place.getY());
    const juce::Point<float> c(side * 0.5f, side * 0.5f);
    const auto font = Fonts::caption(15.0f);
    const float r = shape.scaleOuter + 5.0f;
    for (const auto& [angle, text] : {std::pair{travelStart, low}, std::pair{travelEnd, high}})
    {
        const auto p = (c + direction(angle) * r).transformedBy(toPlace);
        centredText(g, text, font, {p.x - 16.0f, p.y + 1.0f, 32.0f, 16.0f}, ink.withAlpha(0.75f));
    }
}

void logo(juce::Graphics& g)
{
    const auto place = placeF(PanelLayout::logoButton);

    // Two rows of vent slots, above and below the name.
    const int slots = 17;
    const float slotW = 9.0f;
    // Spreads the slots so that a row keeps 12 pixels clear on both sides: the first starts at 12,
    // and the last, 16 pitches later, ends at the width less 12.
    const float pitch = (place.getWidth() - 24.0f - slotW) / static_cast<float>(slots - 1);
    for (const float top : {place.getY() + 6.0f, place.getBottom() - 54.0f})
        for (int i = 0; i < slots; ++i)
            recess(g, {place.getX() + 12.0f + pitch * static_cast<float>(i), top, slotW, 48.0f},
                   4.5f, juce::Colour(0xff050506));

    const juce::Rectangle<float> name(place.getX(), place.getY() + 66.0f, place.getWidth(),
                                      place.getHeight() - 132.0f);
    // Brand, model and what it is, stacked.
    auto brand = Fonts::heavy(26.0f).withExtraKerningFactor(0.45f);
    centredText(g, "MARDON", brand, name.withHeight(40.0f).translated(8.0f, 0.0f), ink);

    // The stack uses fixed offsets from the top of name: the model fills 32 to 116, the rule sits
    // at 120 and the last text starts at 124. Changing one height means moving what lies below it.
    auto model = Fonts::heavy(84.0f).withExtraKerningFactor(0.04f);
    centredText(g, "QRV", model, {name.getX(), name.getY() + 32.0f, name.getWidth(), 84.0f},
                accent);

    g.setColour(ink.withAlpha(0.5f));
    g.fillRect(name.getX() + 40.0f, name.getY() + 120.0f, name.getWidth() - 80.0f, 1.5f);
    auto kind = Fonts::caption(17.0f).withExtraKerningFactor(0.3f);
    centredText(g, "MULTI-BUS GATE", kind,
                {name.getX(), name.getY() + 124.0f, name.getWidth(), 24.0f}, ink.withAlpha(0.8f));
}

// The DEVICE frame round the selectors: the instance's and the group's device
// settings on the left, the group's re-arm time, detector and lookahead on
// the right.
juce::Rectangle<float> deviceFrame()
{
    const auto group = placeF(PanelLayout::groupBox);
    const auto mode = placeF(PanelLayout::modeBox);
    const auto arm = placeF(PanelLayout::armBox);
    // Takes the group box as the leftmost field and the arm box as the rightmost; a selector moved
    // beyond them would leave the frame. dividers places a line from the right edge, so that line
    // moves along with it.
    const float left = group.getX() - 22.0f;
    const float right = arm.getRight() + 22.0f;
    return {left, 66.0f, right - left, mode.getBottom() + 34.0f - 66.0f};
}

void selectorField(juce::Graphics& g, juce::Rectangle<float> field)
{
    recess(g, field, 4.0f, fieldInk);
    // A faint reflection on the window's glass.
    const auto glass = field.reduced(2.0f);
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.07f), glass.getX(), glass.getY(),
                               juce::Colours::white.withAlpha(0.0f), glass.getX(),
                               glass.getCentreY(), false);
    g.setGradientFill(sheen);
    g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.5f), 3.0f);
}

void deviceSection(juce::Graphics& g)
{
    const auto device = placeF(PanelLayout::deviceBox);
    const auto total = placeF(PanelLayout::totalBox);
    const auto group = placeF(PanelLayout::groupBox);
    const auto mode = placeF(PanelLayout::modeBox);
    const auto look = placeF(PanelLayout::lookBox);
    const auto arm = placeF(PanelLayout::armBox);
    const auto detect = placeF(PanelLayout::detectBox);

    const auto frame = deviceFrame();
    captionedFrame(g, frame, "DEVICE");

    // An engraved line between the two columns.
    const float split = (group.getRight() + look.getX()) * 0.5f;
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillRect(split, frame.getY() + 34.0f, 1.2f, frame.getHeight() - 58.0f);
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRect(split + 1.2f, frame.getY() + 34.0f, 1.0f, frame.getHeight() - 58.0f);

    for (const auto field : {device, total, group, mode, look, arm, detect})
        selectorField(g, field);

    const auto small = Fonts::caption(19.0f);
    // gap runs from the field's top up to the top of a box 22 pixels high, so 26 leaves 4 pixels
    // between them, and anything under 22 would overlap the field.
    auto captionAbove = [&](const char* text, juce::Rectangle<float> field, float gap)
    {
        centredText(g, text, small, field.withY(field.getY() - gap).withHeight(22.0f),
                    ink.withAlpha(0.9f));
    };
    captionAbove("#", device, 26.0f);
    captionAbove("Tot", total, 26.0f);
    captionAbove("Arm", arm, 26.0f);
    captionAbove("Detect", detect, 25.0f);
    captionAbove("Mode", mode, 27.0f);
    captionAbove("Look", look, 27.0f);

    LampPainter::paintUnlit(g, PanelPainter::placeOf(PanelLayout::openLight).toFloat());
}

void thresholdSection(juce::Graphics& g)
{
    const auto place = placeF(PanelLayout::thresholdKnob);
    knobScale(g, place, bigKnob, 11, 4, true, 19.0f);
    centredText(g, "Threshold", Fonts::caption(26.0f),
                {place.getX(), place.getBottom() + 4.0f, place.getWidth(), 32.0f}, ink);
}

void envelopeSection(juce::Graphics& g)
{
    const auto trigger = placeF(PanelLayout::triggerButton);
    const auto attack = placeF(PanelLayout::attackKnob);
    const auto hold = placeF(PanelLayout::holdKnob);
    const auto decay = placeF(PanelLayout::decayKnob);

    // The Trigger caption reaches 20 pixels past its button, so 44 still leaves it 24 inside the
    // frame, the same margin the decay knob has on the right.
    const float left = trigger.getX() - 44.0f;
    const float right = decay.getRight() + 24.0f;
    captionedFrame(g, {left, 66.0f, right - left, 352.0f}, "ENVELOPE");

    // The trigger pad sits in a well.
    recess(g, trigger.expanded(5.0f), 12.0f, juce::Colour(0xff080809));

    // One height for all four captions, taken from the attack knob, so they line up even where the
    // rectangles end at different heights.
    const float captionY = attack.getBottom() + 12.0f;
    const auto font = Fonts::caption(24.0f);
    centredText(g, "Trigger", font,
                {trigger.getX() - 20.0f, captionY, trigger.getWidth() + 40.0f, 30.0f}, ink);
    for (const auto& [place, caption] :
         {std::pair{attack, "Attack"}, std::pair{hold, "Hold"}, std::pair{decay, "Decay"}})
    {
        // Six majors at two intervals give 11 ticks. Numbers are off, so the height of 0 goes
        // unused, and scaleEnds labels the two ends instead.
        knobScale(g, place, mediumKnob, 6, 2, false, 0.0f);
        scaleEnds(g, place, mediumKnob, "0", "4s");
        centredText(g, caption, font, {place.getX(), captionY, place.getWidth(), 30.0f}, ink);
    }
}

void helpMark(juce::Graphics& g)
{
    const auto place = placeF(PanelLayout::helpButton);
    const auto c = place.getCentre();
    const float r = juce::jmin(place.getWidth(), place.getHeight()) * 0.5f - 5.0f;
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawEllipse(c.x - r, c.y - r + 1.0f, r * 2.0f, r * 2.0f, 2.6f);
    g.setColour(ink.withAlpha(0.85f));
    g.drawEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f, 2.2f);
    centredText(g, "?", Fonts::heavy(r * 1.45f), place.translated(0.0f, 0.5f), ink);
}

// One position follows the DEVICE frame, and so the layout; the other three are fixed pixels and
// have to be moved by hand if the sections shift.
void dividers(juce::Graphics& g)
{
    // Engraved lines between the sections; the second halfway between the
    // DEVICE frame and the threshold scale's numbers.
    const float xs[] = {520.0f, deviceFrame().getRight() + 41.0f, 1376.0f, 2332.0f};
    for (const float x : xs)
    {
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillRect(x, 84.0f, 1.5f, static_cast<float>(H) - 168.0f);
        g.setColour(juce::Colours::white.withAlpha(0.09f));
        g.fillRect(x + 1.5f, 84.0f, 1.0f, static_cast<float>(H) - 168.0f);
    }
}
} // namespace

juce::Rectangle<int> PanelPainter::placeOf(PanelLayout::Control control)
{
    return placeOf(PanelLayout::placeOf(control));
}

// Position and size are rounded separately, so the right edge can differ by a pixel from the
// rounded true edge: x = 10.4 and w = 5.4 give 10 + 5 = 15, although 15.8 would round to 16.
juce::Rectangle<int> PanelPainter::placeOf(const PanelLayout::Place& p)
{
    const auto w = static_cast<float>(W);
    const auto h = static_cast<float>(H);
    return {juce::roundToInt(w * p.x), juce::roundToInt(h * p.y), juce::roundToInt(w * p.w),
            juce::roundToInt(h * p.h)};
}

juce::Image PanelPainter::halfSize(const juce::Image& picture)
{
    // Integer division drops the last column or row of an odd size: a width of 5 gives 2, and
    // column 4 is not read. This also keeps 2 * x + 1 inside the source.
    const int width = picture.getWidth() / 2;
    const int height = picture.getHeight() / 2;
    juce::Image half(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData source(picture, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target(half, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int sum[3] = {0, 0, 0};
            for (const auto& [dx, dy] :
                 {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            {
                const auto c = source.getPixelColour(2 * x + dx, 2 * y + dy);
                sum[0] += c.getRed();
                sum[1] += c.getGreen();
                sum[2] += c.getBlue();
            }
            // Adding 2 before dividing by 4 rounds to the nearest value, halves upwards: 10, 10,
            // 11, 11 sum to 42 and give 11. The largest case, (1020 + 2) / 4, is 255 and still
            // fits a byte. Alpha is ignored.
            target.setPixelColour(x, y,
                                  juce::Colour(static_cast<juce::uint8>((sum[0] + 2) / 4),
                                               static_cast<juce::uint8>((sum[1] + 2) / 4),
                                               static_cast<juce::uint8>((sum[2] + 2) / 4)));
        }

    return half;
}

juce::Image PanelPainter::panel()
{
    juce::Image image(juce::Image::RGB, W, H, true, juce::SoftwareImageType());
    paintFace(image);
    paintCheek(image, 0);
    paintCheek(image, W - cheekWidth);

    // The pixel passes come first because they overwrite whatever is in their columns. Their
    // BitmapData objects are gone by the time this Graphics starts drawing on the same image.
    juce::Graphics g(image);
    faceEdges(g);
    // Screw centres are fixed design pixels, not layout positions, so they do not follow a change
    // of panel size.
    for (const auto p : {juce::Point<float>(72.0f, 26.0f), juce::Point<float>(72.0f, 446.0f),
                         juce::Point<float>(2404.0f, 446.0f)})
        screw(g, p);
    dividers(g);
    logo(g);
    deviceSection(g);
    thresholdSection(g);
    envelopeSection(g);
    helpMark(g);
    return image;
}
} // namespace artwork
