/*
 * Checks that the painted front panel agrees with the layout its controls are placed by, by
 * measuring brightness in the decoded picture. A control's layout place is turned into pixels, and
 * two parameterised suites then sample around it: selectors need a dark field inside a lighter
 * frame, knobs need bright marks at set angles. Design coordinates are used directly as picture
 * coordinates, so the picture must have the design size.
 */
#include "PanelLayout.h"
#include "PanelPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Image& panel()
{
    // Decoded on the first call and then shared by the tests. A failed decode leaves an invalid
    // image, so each test asserts validity before it measures.
    static const juce::Image image = juce::ImageFileFormat::loadFrom(
        PanelPicture::front_panel_png, static_cast<size_t>(PanelPicture::front_panel_pngSize));
    return image;
}

// A control's rectangle at the design size, rounded as the panel's layout does.
juce::Rectangle<int> pixelsOf(PanelLayout::Control control)
{
    const auto& p = PanelLayout::placeOf(control);
    const auto w = static_cast<float>(PanelLayout::designWidth);
    const auto h = static_cast<float>(PanelLayout::designHeight);
    return {juce::roundToInt(w * p.x), juce::roundToInt(h * p.y), juce::roundToInt(w * p.w),
            juce::roundToInt(h * p.h)};
}

// The area must not be empty, because the sum is divided by its pixel count.
float meanBrightness(juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += panel().getPixelAt(x, y).getPerceivedBrightness();
    return sum / static_cast<float>(area.getWidth() * area.getHeight());
}

float brightestNear(juce::Point<float> p)
{
    float best = 0.0f;
    // Searches a block of 5 by 5 pixels, so a mark may lie two pixels off. Against an upper limit,
    // the whole block has to be dark.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            best = juce::jmax(
                best, panel()
                          .getPixelAt(juce::roundToInt(p.x) + dx, juce::roundToInt(p.y) + dy)
                          .getPerceivedBrightness());
    return best;
}

class SelectorField : public testing::TestWithParam<PanelLayout::Control>
{
};

// The selectors draw only light text: the picture paints a dark field exactly
// under each of them, framed by the lighter plate.
TEST_P(SelectorField, IsDarkUnderTheWholeBox)
{
    ASSERT_TRUE(panel().isValid());
    const auto place = pixelsOf(GetParam());
    const float inside = meanBrightness(place.reduced(3));
    EXPECT_LT(inside, 0.08f);
    const auto beige = juce::Colours::beige.withAlpha(0.88f);
    EXPECT_GT(beige.getPerceivedBrightness() - inside, 0.8f);

    // The strips are three pixels thick and stand three pixels clear of the box. For a box over x
    // 40 to 139, the left one covers 34 to 36 and the right one 143 to 145.
    for (const auto& outside :
         {place.withHeight(3).translated(0, -6), place.withY(place.getBottom() + 3).withHeight(3),
          place.withWidth(3).translated(-6, 0), place.withX(place.getRight() + 3).withWidth(3)})
        EXPECT_GT(meanBrightness(outside), inside + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SelectorField,
                         testing::Values(PanelLayout::modeBox, PanelLayout::deviceBox,
                                         PanelLayout::groupBox, PanelLayout::totalBox,
                                         PanelLayout::lookBox, PanelLayout::armBox,
                                         PanelLayout::detectBox));

class KnobScale : public testing::TestWithParam<PanelLayout::Control>
{
};

// Each knob's scale is centred on its rectangle and spans the pointer's
// travel, lower left to lower right, with nothing straight below.
TEST_P(KnobScale, MarksBothEndsOfTheTravelAroundTheKnob)
{
    ASSERT_TRUE(panel().isValid());
    const auto place = pixelsOf(GetParam()).toFloat();
    // Angles run clockwise from straight up and y grows downwards, hence the minus before the
    // cosine. On a 100 by 100 knob, -120 degrees lands about 32 pixels left of the centre and 18.5
    // below it.
    auto onScale = [&](float degrees)
    {
        const float a = juce::degreesToRadians(degrees);
        return place.getCentre() + juce::Point<float>(std::sin(a) * 0.37f * place.getWidth(),
                                                      -std::cos(a) * 0.37f * place.getHeight());
    };
    EXPECT_GT(brightestNear(onScale(-120.0f)), 0.55f) << "minimum mark";
    EXPECT_GT(brightestNear(onScale(0.0f)), 0.4f) << "middle mark";
    EXPECT_GT(brightestNear(onScale(120.0f)), 0.55f) << "maximum mark";
    EXPECT_LT(brightestNear(onScale(180.0f)), 0.35f) << "below the knob";
}

INSTANTIATE_TEST_SUITE_P(Knobs, KnobScale,
                         testing::Values(PanelLayout::thresholdKnob, PanelLayout::attackKnob,
                                         PanelLayout::holdKnob, PanelLayout::decayKnob));
} // namespace
