/*
 * Renders a knob frame by stacking layers on a canvas four times the frame's size and averaging it
 * down at the end. The frame index becomes an angle, which turns the rim or skirt and the pointer,
 * while shadow, cap and top face ignore it and so keep their light fixed. Shadows and textures are
 * costly, so they are built once at canvas size in function-local statics and reused by later
 * frames. Shapes are given in frame pixels and scaled by the context's transform. Layers go from
 * the panel upwards, each hiding part of the last, so their order matters.
 */
#include "KnobPainter.h"

#include "Noise.h"

#include <functional>

namespace artwork
{
namespace
{
using Shader = std::function<juce::Colour(float dx, float dy)>;

// Frames are drawn at this many times their size in each direction and then
// averaged down, so that fine edges move smoothly from frame to frame.
constexpr int oversampling = 4;
constexpr float oversamplingF = static_cast<float>(oversampling);

// Cleared to transparent. The side is 756 pixels for the medium knob's 189 and 1320 for the big
// knob's 330.
juce::Image oversampledCanvas(int side)
{
    return juce::Image(juce::Image::ARGB, side * oversampling, side * oversampling, true,
                       juce::SoftwareImageType());
}

// Maps the oversampled pixels of a canvas onto frame coordinates.
const juce::AffineTransform toCanvas = juce::AffineTransform::scale(oversamplingF);
// Cancels toCanvas: a picture already at canvas size, drawn through both, is scaled by 1/4 x 4 = 1
// and keeps its pixels one to one.
const juce::AffineTransform fromCanvas = juce::AffineTransform::scale(1.0f / oversamplingF);

// The mean of each block of oversampling x oversampling pixels.
juce::Image downsample(const juce::Image& canvas)
{
    // Expects a canvas from oversampledCanvas(), whose side divides evenly: 756 / 4 = 189.
    const int side = canvas.getWidth() / oversampling;
    juce::Image image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    const juce::Image::BitmapData source(canvas, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target(image, juce::Image::BitmapData::writeOnly);
    constexpr int count = oversampling * oversampling;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // The stored channels are premultiplied by alpha, so they can be summed directly and
            // transparent pixels add no colour of their own at the edges. The largest sum is 16 x
            // 255 = 4080.
            int a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < oversampling; ++sy)
                for (int sx = 0; sx < oversampling; ++sx)
                {
                    const auto* p = reinterpret_cast<const juce::PixelARGB*>(
                        source.getPixelPointer(x * oversampling + sx, y * oversampling + sy));
                    a += p->getAlpha();
                    r += p->getRed();
                    g += p->getGreen();
                    b += p->getBlue();
                }
            auto* q = reinterpret_cast<juce::PixelARGB*>(target.getPixelPointer(x, y));
            // Adding half the count rounds to nearest: a sum of 24 gives (24 + 8) / 16 = 2 rather
            // than 1. A full sum of 4080 still gives 255, so the cast to eight bits cannot wrap.
            q->setARGB(static_cast<juce::uint8>((a + count / 2) / count),
                       static_cast<juce::uint8>((r + count / 2) / count),
                       static_cast<juce::uint8>((g + count / 2) / count),
                       static_cast<juce::uint8>((b + count / 2) / count));
        }
    return image;
}

// A square texture at the oversampled size whose pixels come from a function
// of the offset from the centre, in frame pixels.
juce::Image shadeSquare(int side, const Shader& shader)
{
    auto image = oversampledCanvas(side);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    const float centre = static_cast<float>(side) * 0.5f;
    // The shader is called once for each oversampled pixel, at the pixel's centre. The added 0.5
    // keeps the offsets symmetric: with a side of 189 they run from -94.375 to 94.375.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            bitmap.setPixelColour(x, y,
                                  shader((static_cast<float>(x) + 0.5f) / oversamplingF - centre,
                                         (static_cast<float>(y) + 0.5f) / oversamplingF - centre));
    return image;
}

float clamp01(float v)
{
    return juce::jlimit(0.0f, 1.0f, v);
}

// Angle of an offset, clockwise from straight up.
float angleOf(float dx, float dy)
{
    // The inverse of direction(): an offset straight to the right, (1, 0), gives pi / 2. The
    // result lies between -pi and pi.
    return std::atan2(dx, -dy);
}

// How much a surface facing the given way on screen catches the light
// (a normal tilted by `tilt` from facing the viewer).
float lambert(float facing, float tilt)
{
    const auto light = direction(lightAngle);
    const auto n = direction(facing);
    const float lz = 0.75f;
    const float nx = n.x * std::sin(tilt);
    const float ny = n.y * std::sin(tilt);
    const float nz = std::cos(tilt);
    const float len = std::sqrt(light.x * light.x + light.y * light.y + lz * lz);
    // The screen part of the light is weighted by 0.66 and the sum divided by the light's length,
    // 1.25. With a tilt of 1.0, a wall facing the light gets (0.555 + 0.405) / 1.25 = 0.77; one
    // facing away comes out negative and is held at 0.
    return juce::jmax(0.0f, (nx * light.x * 0.66f + ny * light.y * 0.66f + nz * lz) / len);
}

// Keeps full alpha out to the inner radius, falls to 30 percent halfway to the outer one and to
// nothing there. For the medium knob, with radii 54 and 74, the stops lie at 0.73 and 0.86. The
// outer radius must be above zero and no smaller than the inner one.
void softShadow(juce::Graphics& g, juce::Point<float> centre, float inner, float outer, float alpha)
{
    juce::ColourGradient gradient(juce::Colours::black.withAlpha(alpha), centre.x, centre.y,
                                  juce::Colours::black.withAlpha(0.0f), centre.x + outer, centre.y,
                                  true);
    gradient.addColour(inner / outer, juce::Colours::black.withAlpha(alpha));
    gradient.addColour((inner + (outer - inner) * 0.5f) / outer,
                       juce::Colours::black.withAlpha(alpha * 0.3f));
    g.setGradientFill(gradient);
    g.fillEllipse(centre.x - outer, centre.y - outer, outer * 2.0f, outer * 2.0f);
}

juce::Path ring(juce::Point<float> c, float inner, float outer)
{
    juce::Path p;
    p.addEllipse(c.x - outer, c.y - outer, outer * 2.0f, outer * 2.0f);
    p.addEllipse(c.x - inner, c.y - inner, inner * 2.0f, inner * 2.0f);
    // Even-odd filling makes the inner ellipse a hole; under the non-zero rule two ellipses wound
    // the same way would fill as a solid disc.
    p.setUsingNonZeroWinding(false);
    return p;
}

juce::Line<float> radialLine(juce::Point<float> c, float angle, float from, float to)
{
    const auto d = direction(angle);
    return {c + d * from, c + d * to};
}

// ---- medium knob ---------------------------------------------------------

constexpr float mediumCapRadius = 47.0f;
// Each tooth takes 6 degrees and gets one peak in the outline, one bright ridge line and one dark
// groove line.
constexpr int knurlTeeth = 60;

// The brushed cap: concentric brushing lines with the two bright wedges that
// such a surface shows towards the light.
const juce::Image& mediumCapTexture()
{
    // Built on the first call and kept. The texture is not turned with the knob, so its bright
    // wedges stay aligned with the light in every frame.
    static const juce::Image texture = shadeSquare(
        mediumKnob.side,
        [](float dx, float dy)
        {
            const Noise fine(11), coarse(12);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = angleOf(dx, dy);
            const float rel = a - lightAngle;
            // The squared cosine is 1 both towards the light and directly away from it, which
            // gives two opposite wedges from one term.
            const float c2 = std::cos(rel) * std::cos(rel);
            const float s2 = 1.0f - c2;
            // Shades from about 0.60 at the upper left rim to 0.46 at the lower right.
            float v = 0.53f - 0.07f * (dx + dy) / (mediumCapRadius * 1.41f);
            // The high powers keep the wedges narrow: 30 degrees off the light's axis c2 is 0.75,
            // and 0.75 to the ninth is only 0.075.
            v += 0.17f * std::pow(c2, 9.0f) - 0.08f * std::pow(s2, 5.0f);
            // Noise is looked up by radius alone, so all pixels on a circle get the same value and
            // the grain forms concentric lines.
            v += (coarse.smooth(r * 0.9f, 3.5f) - 0.5f) * 0.05f;
            v += (fine.smooth(r * 4.0f, 7.5f) - 0.5f) * 0.05f;
            // soft falloff towards the rim, bevel catching the light
            const float edge = clamp01((r - (mediumCapRadius - 4.0f)) / 4.0f);
            // The edge factor is 0 up to radius 43 and 1 from 47 on. At the rim this adds 0.17 on
            // the side towards the light and takes off 0.27 on the opposite side.
            v += edge * 0.22f * std::cos(a - lightAngle) - edge * 0.05f;
            v = clamp01(v);
            return juce::Colour::fromFloatRGBA(v * 0.985f, v * 0.99f, clamp01(v * 1.02f), 1.0f);
        });
    return texture;
}

// Fills a knob body lit from the panel's light: lit on the near side, unlit on
// the far side, mid in the middle.
void fillLitBody(juce::Graphics& g, const juce::Path& outline, juce::Point<float> c, float radius,
                 float lit, float mid, float unlit)
{
    // The gradient is fixed to the screen, not to the outline, so the shading stays put while the
    // teeth or flutes turn through it.
    const auto lightDir = direction(lightAngle);
    juce::ColourGradient body(grey(lit), c.x + lightDir.x * radius, c.y + lightDir.y * radius,
                              grey(unlit), c.x - lightDir.x * radius, c.y - lightDir.y * radius,
                              false);
    body.addColour(0.5f, grey(mid));
    g.setGradientFill(body);
    g.fillPath(outline);
}

// Strokes a rounded top edge that catches the light and fades towards the centre.
void strokeLitEdge(juce::Graphics& g, const juce::Path& outline, juce::Point<float> c, float radius,
                   float alpha, float width)
{
    const auto lightDir = direction(lightAngle);
    // Alpha reaches zero at the centre and stays there beyond it, so the half of the outline away
    // from the light gets no highlight.
    juce::ColourGradient edge(grey(1.0f, alpha), c.x + lightDir.x * radius,
                              c.y + lightDir.y * radius, grey(1.0f, 0.0f), c.x, c.y, false);
    g.setGradientFill(edge);
    g.strokePath(outline, juce::PathStrokeType(width));
}

// The part of a knob that does not turn: its shadow on the panel, cast
// towards the lower right, from inset inside the body to spread outside it.
juce::Image shadowLayer(const KnobShape& knob, juce::Point<float> offset, float inset, float spread,
                        float alpha)
{
    const float s = static_cast<float>(knob.side);
    const juce::Point<float> c(s * 0.5f, s * 0.5f);
    auto out = oversampledCanvas(knob.side);
    juce::Graphics g(out);
    g.addTransform(toCanvas);
    // Offset plus outer radius must stay within the frame, or the shadow is cut off. For the big
    // knob it reaches down to 165 + 8 + 128 = 301 of 330 pixels.
    softShadow(g, c + offset, knob.bodyRadius - inset, knob.bodyRadius + spread, alpha);
    return out;
}

const juce::Image& mediumStatic()
{
    static const juce::Image image =
        shadowLayer(mediumKnob, juce::Point<float>(2.5f, 4.5f), 6.0f, 14.0f, 0.62f);
    return image;
}

void drawKnurledRim(juce::Graphics& g, juce::Point<float> c, float angle)
{
    const float outer = mediumKnob.bodyRadius;
    const float inner = mediumCapRadius + 1.0f;

    juce::Path outline;
    // Even points are peaks at radius 60, odd ones notches at 58.3. The total has to be even, or
    // two peaks would meet where the outline closes.
    const int points = knurlTeeth * 2;
    for (int i = 0; i < points; ++i)
    {
        const float a = angle + 2.0f * pi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : outer - 1.7f;
        const auto p = c + direction(a) * r;
        if (i == 0)
            outline.startNewSubPath(p);
        else
            outline.lineTo(p);
    }
    outline.closeSubPath();

    fillLitBody(g, outline, c, outer, 0.25f, 0.12f, 0.05f);

    // Ridges and grooves of the knurling, each lit by the way it faces.
    for (int k = 0; k < knurlTeeth; ++k)
    {
        const float a = angle + 2.0f * pi * static_cast<float>(k) / static_cast<float>(knurlTeeth);
        // Runs from 1 towards the light to 0 away from it. Squared below, it gives the ridge an
        // alpha between 0.50 and 0.08.
        const float lit = 0.5f + 0.5f * std::cos(a - lightAngle);
        g.setColour(grey(0.75f, 0.08f + 0.42f * lit * lit));
        g.drawLine(radialLine(c, a, inner + 1.0f, outer - 0.8f), 1.1f);
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        // Half a tooth further on, 3 degrees, which puts the dark line at the outline's notch.
        g.drawLine(
            radialLine(c, a + pi / static_cast<float>(knurlTeeth), inner + 1.0f, outer - 1.4f),
            1.0f);
    }

    // The rim's rounded top edge, lit from the upper left.
    strokeLitEdge(g, outline, c, outer, 0.35f, 1.0f);
}

// ---- big knob ------------------------------------------------------------

constexpr float bigTopRadius = 78.0f;
// Added to the top's radius it gives 85, where the skirt's relief begins. drawFlutedSkirt() and
// drawBigTop() both use this sum and have to agree on it.
constexpr float bigChamfer = 7.0f;
constexpr int flutes = 24;

const juce::Image& bigTopTexture()
{
    static const juce::Image texture =
        shadeSquare(bigKnob.side,
                    [](float dx, float dy)
                    {
                        const Noise fine(21), coarse(22);
                        const float r = std::sqrt(dx * dx + dy * dy);
                        const float a = angleOf(dx, dy);
                        const float c2 = std::pow(std::cos(a - lightAngle), 2.0f);
                        float v = 0.145f - 0.035f * (dx + dy) / (bigTopRadius * 1.41f);
                        // Same double wedge as on the medium cap, but weaker and on a much darker
                        // base.
                        v += 0.07f * std::pow(c2, 9.0f);
                        v += (fine.smooth(r * 3.0f, 1.5f) - 0.5f) * 0.018f;
                        v += (coarse.smooth(r * 0.6f, 4.5f) - 0.5f) * 0.015f;
                        v = clamp01(v);
                        return juce::Colour::fromFloatRGBA(v, v * 1.01f, clamp01(v * 1.05f), 1.0f);
                    });
    return texture;
}

const juce::Image& bigStatic()
{
    static const juce::Image image =
        shadowLayer(bigKnob, juce::Point<float>(4.0f, 8.0f), 8.0f, 20.0f, 0.68f);
    return image;
}

void drawFlutedSkirt(juce::Graphics& g, juce::Point<float> c, float angle)
{
    const float outer = bigKnob.bodyRadius;
    const float inner = bigTopRadius + bigChamfer;
    const float period = 2.0f * pi / static_cast<float>(flutes);
    const float depth = 3.2f;

    // The outline dips into each flute.
    juce::Path outline;
    // A quarter of a degree per step, which gives each of the 24 flutes 60 points for its curve.
    const int steps = 1440;
    for (int i = 0; i < steps; ++i)
    {
        const float a = angle + 2.0f * pi * static_cast<float>(i) / static_cast<float>(steps);
        float phase = std::fmod((a - angle) / period, 1.0f); // 0 at a ridge
        // fmod keeps the sign of its first argument; this brings a negative remainder back into
        // the range 0 to 1.
        if (phase < 0.0f)
            phase += 1.0f;
        const float u = (phase - 0.5f) / 0.32f; // flute spans the middle of the period
        // Half an ellipse: 3.2 pixels deep where u is 0 and 2.77 where u is 0.5. The test on u
        // also keeps the square root from a negative argument on the ridges.
        const float dip = std::abs(u) < 1.0f ? depth * std::sqrt(1.0f - u * u) : 0.0f;
        const auto p = c + direction(a) * (outer - dip);
        if (i == 0)
            outline.startNewSubPath(p);
        else
            outline.lineTo(p);
    }
    outline.closeSubPath();

    fillLitBody(g, outline, c, outer, 0.22f, 0.11f, 0.045f);

    // Each flute is a concave groove: the wall that faces the light is bright,
    // the other dark.
    for (int k = 0; k < flutes; ++k)
    {
        const float mid = angle + period * (static_cast<float>(k) + 0.5f);
        // The same 0.32 as in the outline's u, so the shading covers exactly the dip; the two must
        // change together. A flute takes 9.6 of the 15 degrees, leaving 5.4 for the ridge.
        const float half = period * 0.32f;
        juce::Path groove;
        const int arcSteps = 24;
        for (int i = 0; i <= arcSteps; ++i)
        {
            const float a = mid - half + 2.0f * half * static_cast<float>(i) / arcSteps;
            const auto p = c + direction(a) * (inner + 1.0f);
            if (i == 0)
                groove.startNewSubPath(p);
            else
                groove.lineTo(p);
        }
        // The outer arc runs backwards so that the path closes without crossing itself. It
        // overshoots the body by one pixel, and the clip below trims it to the dipping outline.
        for (int i = arcSteps; i >= 0; --i)
        {
            const float a = mid - half + 2.0f * half * static_cast<float>(i) / arcSteps;
            groove.lineTo(c + direction(a) * (outer + 1.0f));
        }
        groove.closeSubPath();

        // Wall normals: the wall before the flute's middle faces forward along
        // the turn, the one after it backward.
        const float wallA = lambert(mid + pi * 0.5f, 1.0f);
        const float wallB = lambert(mid - pi * 0.5f, 1.0f);
        const float floorLit = lambert(mid, 0.5f);
        const float r = (inner + outer) * 0.5f;
        const auto pa = c + direction(mid - half) * r;
        const auto pb = c + direction(mid + half) * r;
        // The gradient runs across the flute from one wall to the other. Squaring widens the
        // contrast: a wall at 0.77 gets a grey of 0.24, one at 0 stays at 0.03.
        juce::ColourGradient shade(grey(0.03f + 0.36f * wallA * wallA), pa.x, pa.y,
                                   grey(0.03f + 0.36f * wallB * wallB), pb.x, pb.y, false);
        shade.addColour(0.5f, grey(0.04f + 0.16f * floorLit * floorLit));
        g.setGradientFill(shade);
        // The saved state confines the clip to this groove; without restoring it, the clip would
        // stay in force for all later drawing.
        g.saveState();
        g.reduceClipRegion(outline);
        g.fillPath(groove);
        g.restoreState();

        // The ridge between two flutes catches a thin line of light.
        const float ridge = angle + period * static_cast<float>(k);
        const float lit = lambert(ridge, 0.9f);
        g.setColour(grey(0.9f, 0.05f + 0.5f * lit * lit));
        g.drawLine(radialLine(c, ridge, inner + 1.5f, outer - 0.8f), 1.3f);
    }

    strokeLitEdge(g, outline, c, outer, 0.3f, 1.2f);
}

// Takes no angle, because nothing on the top face turns. It has to follow the skirt, whose fill
// covers the whole disc, and come before the pointer bar.
void drawBigTop(juce::Graphics& g, juce::Point<float> c)
{
    const float chamferOuter = bigTopRadius + bigChamfer;
    const auto lightDir = direction(lightAngle);

    // The chamfer between the skirt and the top face.
    juce::ColourGradient chamfer(
        grey(0.42f), c.x + lightDir.x * chamferOuter, c.y + lightDir.y * chamferOuter, grey(0.04f),
        c.x - lightDir.x * chamferOuter, c.y - lightDir.y * chamferOuter, false);
    chamfer.addColour(0.5f, grey(0.14f));
    g.setGradientFill(chamfer);
    g.fillPath(ring(c, bigTopRadius, chamferOuter));

    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawEllipse(c.x - chamferOuter, c.y - chamferOuter, chamferOuter * 2.0f, chamferOuter * 2.0f,
                  1.0f);

    juce::Path top;
    top.addEllipse(c.x - bigTopRadius, c.y - bigTopRadius, bigTopRadius * 2.0f,
                   bigTopRadius * 2.0f);
    // The texture has the frame's side length, so its centre falls on the knob's centre without
    // any further shift.
    g.setFillType(juce::FillType(bigTopTexture(), fromCanvas));
    g.fillPath(top);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(c.x - bigTopRadius, c.y - bigTopRadius, bigTopRadius * 2.0f, bigTopRadius * 2.0f,
                  1.2f);
}

void drawPointerBar(juce::Graphics& g, juce::Point<float> c, float angle)
{
    const float from = 24.0f;
    const float to = bigTopRadius - 9.0f;
    const float width = 10.0f;
    juce::Path bar;
    bar.addRoundedRectangle(-width * 0.5f, -to, width, to - from, 3.5f);
    // Shapes are built round the origin pointing up, hence the negative y values. Turning must
    // come before moving; the other way round, the bar would swing about the frame's corner.
    const auto place = juce::AffineTransform::rotation(angle).translated(c.x, c.y);

    // Engraved slot, its shadow always falling to the lower right.
    juce::Path slot;
    // Extends 1.5 pixels beyond the bar on every side, which remains as a dark border.
    slot.addRoundedRectangle(-width * 0.5f - 1.5f, -to - 1.5f, width + 3.0f, to - from + 3.0f,
                             4.5f);
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.fillPath(slot, place);

    g.setColour(juce::Colour(0xffe4e0d6));
    g.fillPath(bar, place);

    // Light catches the bar's upper left edge.
    const auto lightDir = direction(lightAngle);
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    // The shift is added after the turn, so it points to the screen's upper left at any pointer
    // angle.
    g.strokePath(bar, juce::PathStrokeType(0.9f),
                 place.translated(lightDir.x * 0.6f, lightDir.y * 0.6f));
    g.setColour(juce::Colour(0xffe4e0d6));
    // Filling the bar again, shifted the opposite way, covers most of the white stroke and leaves
    // it mainly along the upper left edge.
    g.fillPath(bar, place.translated(-lightDir.x * 0.4f, -lightDir.y * 0.4f));
}
} // namespace

juce::Image KnobPainter::mediumFrame(int frameIndex)
{
    // The first frame gives -120 degrees, the last +120.
    const float angle = pointerAngle(frameIndex);
    const float s = static_cast<float>(mediumKnob.side);
    const juce::Point<float> c(s * 0.5f, s * 0.5f);

    auto canvas = oversampledCanvas(mediumKnob.side);
    juce::Graphics g(canvas);
    g.addTransform(toCanvas);
    g.drawImageTransformed(mediumStatic(), fromCanvas);
    drawKnurledRim(g, c, angle);

    // Dark gap between rim and cap.
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    // Reaches 1.5 pixels past the cap, so a thin dark ring remains once the cap is drawn over it.
    g.fillEllipse(c.x - mediumCapRadius - 1.5f, c.y - mediumCapRadius - 1.5f,
                  (mediumCapRadius + 1.5f) * 2.0f, (mediumCapRadius + 1.5f) * 2.0f);

    juce::Path cap;
    cap.addEllipse(c.x - mediumCapRadius, c.y - mediumCapRadius, mediumCapRadius * 2.0f,
                   mediumCapRadius * 2.0f);
    g.setFillType(juce::FillType(mediumCapTexture(), fromCanvas));
    g.fillPath(cap);

    // The pointer line, engraved and filled white: drawn upright, then turned.
    const float from = 9.0f;
    // The pointer runs from radius 9 to 43, ending where the cap's bevel begins.
    const float to = mediumCapRadius - 4.0f;
    const auto turn = juce::AffineTransform::rotation(angle).translated(c.x, c.y);
    juce::Path groove;
    // Wider than the pointer by 1.5 pixels on each side and longer by 1.4 at each end, which
    // leaves a dark outline round the white.
    groove.addRoundedRectangle(-3.4f, -to - 1.4f, 6.8f, to - from + 2.8f, 3.4f);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.fillPath(groove, turn);
    juce::Path pointer;
    pointer.addRoundedRectangle(-1.9f, -to, 3.8f, to - from, 1.9f);
    g.setColour(juce::Colour(0xfffdfdfb));
    g.fillPath(pointer, turn);
    return downsample(canvas);
}

juce::Image KnobPainter::bigFrame(int frameIndex)
{
    const float angle = pointerAngle(frameIndex);
    const float s = static_cast<float>(bigKnob.side);
    const juce::Point<float> c(s * 0.5f, s * 0.5f);

    auto canvas = oversampledCanvas(bigKnob.side);
    juce::Graphics g(canvas);
    g.addTransform(toCanvas);
    g.drawImageTransformed(bigStatic(), fromCanvas);
    // The skirt's fill, the top face and the bar overlap at the centre, so they must be drawn in
    // this order.
    drawFlutedSkirt(g, c, angle);
    drawBigTop(g, c);
    drawPointerBar(g, c, angle);
    return downsample(canvas);
}
} // namespace artwork
