/*
 * Checks the look-and-feel's pictures, fonts and menu items, mostly by drawing into a cleared
 * image and comparing pixels with an expected one. Knob and button cases build the expected image
 * from the look-and-feel's own frames with stretched, while the menu text is redrawn by hand. The
 * fixtures share one static look-and-feel, set up and released per suite. Some tests go through a
 * real component, to cover how it calls the look-and-feel; others call the drawing method
 * directly, to pass arguments a component would not give.
 */
#include "ImageCompare.h"
#include "MPLT1LookAndFeel.h"
#include "MenuFont.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using mqrv::test::isFullyTransparent;
using mqrv::test::samePixels;
using mqrv::test::stretched;

// One look-and-feel for the whole program, as an open editor holds it.
class LookAndFeelTest : public testing::Test
{
  protected:
    // GoogleTest runs this once for each suite, including those whose fixture derives from this
    // one, so every suite starts with a new look-and-feel and its tests share the frames already
    // decoded.
    static void SetUpTestSuite() { lookAndFeel = std::make_unique<MPLT1LookAndFeel>(); }
    // Released here and not at program exit, so no framework object is left for static
    // destruction.
    static void TearDownTestSuite() { lookAndFeel.reset(); }

    static std::unique_ptr<MPLT1LookAndFeel> lookAndFeel;
};

std::unique_ptr<MPLT1LookAndFeel> LookAndFeelTest::lookAndFeel;

TEST_F(LookAndFeelTest, DecodesEveryFrameAndBothPadsAtTheirSizes)
{
    for (int i = 0; i < MPLT1LookAndFeel::numKnobFrames; ++i)
    {
        const auto& medium = lookAndFeel->knobMediumFrame(i);
        const auto& big = lookAndFeel->knobBigFrame(i);
        ASSERT_EQ(medium.getBounds(), juce::Rectangle<int>(189, 189)) << "medium frame " << i;
        ASSERT_EQ(big.getBounds(), juce::Rectangle<int>(330, 330)) << "big frame " << i;
    }

    for (int pad = 0; pad < 2; ++pad)
        EXPECT_EQ(lookAndFeel->buttonImage(pad).getBounds(), juce::Rectangle<int>(76, 108));

    // Sizes alone would not reveal one pad being returned for both indices.
    EXPECT_FALSE(samePixels(lookAndFeel->buttonImage(0), lookAndFeel->buttonImage(1)));
}

// Frames decoded on demand come from the framework's image cache under the
// same keys, so a second look-and-feel draws the very same pixel data.
TEST_F(LookAndFeelTest, SecondLookAndFeelSharesTheCachedImages)
{
    MPLT1LookAndFeel second;

    for (int i = 0; i < MPLT1LookAndFeel::numKnobFrames; ++i)
    {
        // Comparing two juce::Image objects tests whether they refer to the same pixel data, not
        // whether the pixels match, so an equal but separately decoded copy would fail.
        ASSERT_EQ(second.knobMediumFrame(i), lookAndFeel->knobMediumFrame(i));
        ASSERT_EQ(second.knobBigFrame(i), lookAndFeel->knobBigFrame(i));
    }

    EXPECT_EQ(second.buttonImage(1), lookAndFeel->buttonImage(1));
}

TEST_F(LookAndFeelTest, ImagesOutsideTheFilmstripsAreEmpty)
{
    // Indices run from 0 to numKnobFrames - 1, and 0 to 1 for the pads. One step outside gives a
    // null image instead of reading past the strip.
    EXPECT_TRUE(lookAndFeel->knobMediumFrame(-1).isNull());
    EXPECT_TRUE(lookAndFeel->knobBigFrame(MPLT1LookAndFeel::numKnobFrames).isNull());
    EXPECT_TRUE(lookAndFeel->buttonImage(2).isNull());
}

struct FrameCase
{
    const char* componentID;
    double position;
    // Which strip is expected: true for the 330 pixel frames, false for the 189 pixel ones.
    bool bigFrames;
    int frameIndex;
};

[[maybe_unused]] void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << "ID \"" << c.componentID << "\" at " << c.position;
}

class KnobFrameTest : public LookAndFeelTest, public testing::WithParamInterface<FrameCase>
{
};

// The slider is drawn at one small size for every case: the threshold knob
// shows big frames whatever its size on screen.
TEST_P(KnobFrameTest, SliderShowsTheFrameForItsPositionAndID)
{
    const auto& c = GetParam();
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setComponentID(c.componentID);
    // With a range of 0 to 1 the slider's value equals its proportional position, so the case's
    // number reaches the frame choice unchanged.
    slider.setRange(0.0, 1.0);
    slider.setLookAndFeel(lookAndFeel.get());
    slider.setSize(120, 120);
    slider.setValue(c.position, juce::dontSendNotification);

    // The snapshot runs the slider's own paint, so the position is worked out and handed over as
    // it is on screen.
    const auto drawn = slider.createComponentSnapshot(slider.getLocalBounds());
    // The frame fills only the area the layout gives the knob, which need not be the whole 120
    // pixel square.
    const auto area = lookAndFeel->getSliderLayout(slider).sliderBounds;
    const auto& frame = c.bigFrames ? lookAndFeel->knobBigFrame(c.frameIndex)
                                    : lookAndFeel->knobMediumFrame(c.frameIndex);
    const auto& other = c.bigFrames ? lookAndFeel->knobMediumFrame(c.frameIndex)
                                    : lookAndFeel->knobBigFrame(c.frameIndex);

    EXPECT_TRUE(samePixels(drawn, stretched(frame, 120, 120, area)));
    // Without this the first check could pass for the wrong strip, if both looked alike at this
    // size.
    EXPECT_FALSE(samePixels(drawn, stretched(other, 120, 120, area)));

    slider.setLookAndFeel(nullptr);
}

// Positions scale by 255 and round down: 0.5 gives 127.5 and frame 127, 0.99 gives 252.45 and
// frame 252. The ID is case sensitive, so "thr" gets medium frames.
INSTANTIATE_TEST_SUITE_P(
    Positions, KnobFrameTest,
    testing::Values(FrameCase{"THR", 0.0, true, 0}, FrameCase{"THR", 0.5, true, 127},
                    FrameCase{"THR", 0.99, true, 252}, FrameCase{"THR", 1.0, true, 255},
                    FrameCase{"thr", 0.5, false, 127}, FrameCase{"", 0.0, false, 0},
                    FrameCase{"", 0.5, false, 127}, FrameCase{"", 0.99, false, 252},
                    FrameCase{"", 1.0, false, 255}));

struct OutOfRangeCase
{
    float position;
    int frameIndex;
};

[[maybe_unused]] void PrintTo(const OutOfRangeCase& c, std::ostream* os)
{
    *os << "position " << c.position;
}

class OutOfRangePositionTest : public LookAndFeelTest,
                               public testing::WithParamInterface<OutOfRangeCase>
{
};

// A slider keeps its value inside its range, so these positions can only be tested by calling the
// drawing method directly. The slider has no ID, hence the medium frames.
TEST_P(OutOfRangePositionTest, ShowsTheNearestEndFrame)
{
    const auto& c = GetParam();
    juce::Slider slider;
    juce::Image drawn(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(drawn);
        lookAndFeel->drawRotarySlider(g, 0, 0, 100, 100, c.position, 0.0f, 1.0f, slider);
    }

    EXPECT_EQ(MPLT1LookAndFeel::frameIndexFor(c.position), c.frameIndex);
    EXPECT_TRUE(samePixels(drawn, stretched(lookAndFeel->knobMediumFrame(c.frameIndex), 100, 100)));
}

// Values below 0 give frame 0 and values above 1 give frame 255, infinities included. NaN compares
// false with everything, so an ordinary range check can let it through; it must end at frame 0.
INSTANTIATE_TEST_SUITE_P(Positions, OutOfRangePositionTest,
                         testing::Values(OutOfRangeCase{-0.5f, 0}, OutOfRangeCase{1.5f, 255},
                                         OutOfRangeCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                         OutOfRangeCase{-std::numeric_limits<float>::infinity(), 0},
                                         OutOfRangeCase{std::numeric_limits<float>::infinity(),
                                                        255}));

struct ButtonCase
{
    const char* componentID;
    bool toggledOn;
    bool highlighted;
    bool down;
    int expectedPad; // -1: nothing drawn
};

[[maybe_unused]] void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << "ID \"" << c.componentID << "\" on " << c.toggledOn << " over " << c.highlighted
        << " down " << c.down;
}

class ButtonBackgroundTest : public LookAndFeelTest, public testing::WithParamInterface<ButtonCase>
{
};

// The red background colour and the highlighted and down flags are passed in to show that they
// leave no trace; the toggle state alone picks the pad.
TEST_P(ButtonBackgroundTest, DrawsThePadForTheToggleStateOnly)
{
    const auto& c = GetParam();
    juce::TextButton button;
    button.setComponentID(c.componentID);
    button.setToggleState(c.toggledOn, juce::dontSendNotification);
    button.setSize(49, 73);

    // The last argument clears the image, so a transparent result means that nothing was drawn.
    juce::Image drawn(juce::Image::ARGB, 49, 73, true);
    {
        juce::Graphics g(drawn);
        lookAndFeel->drawButtonBackground(g, button, juce::Colours::red, c.highlighted, c.down);
    }

    if (c.expectedPad < 0)
        EXPECT_TRUE(isFullyTransparent(drawn));
    else
        EXPECT_TRUE(samePixels(drawn, stretched(lookAndFeel->buttonImage(c.expectedPad), 49, 73)));
}

// "LOGO" and "?" draw nothing in any state tried here. Lower-case "logo" is an ordinary button and
// gets a pad, since the match is case sensitive.
INSTANTIATE_TEST_SUITE_P(IDsAndStates, ButtonBackgroundTest,
                         testing::Values(ButtonCase{"LOGO", false, false, false, -1},
                                         ButtonCase{"LOGO", true, true, true, -1},
                                         ButtonCase{"?", false, true, false, -1},
                                         ButtonCase{"", false, false, false, 0},
                                         ButtonCase{"", true, false, false, 1},
                                         ButtonCase{"", false, true, true, 0},
                                         ButtonCase{"logo", false, false, false, 0}));

TEST_F(LookAndFeelTest, TextButtonFontIsLargeOnlyForTheLargeID)
{
    juce::TextButton large;
    large.setComponentID("LARGE");
    juce::TextButton other;
    other.setComponentID("large");

    // The button heights 5 and 50 run against the expected sizes, which shows that the font
    // depends on the ID and not on the height.
    EXPECT_FLOAT_EQ(lookAndFeel->getTextButtonFont(large, 5).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(lookAndFeel->getTextButtonFont(other, 50).getHeight(), 14.0f);
}

struct ComboCase
{
    int height;
    float fontHeight;
};

[[maybe_unused]] void PrintTo(const ComboCase& c, std::ostream* os)
{
    *os << "height " << c.height;
}

class ComboBoxFontTest : public LookAndFeelTest, public testing::WithParamInterface<ComboCase>
{
};

TEST_P(ComboBoxFontTest, TextFillsTheBoxCentredInAPlainFont)
{
    const auto& c = GetParam();
    juce::ComboBox box;
    box.setLookAndFeel(lookAndFeel.get());
    // Deliberately different from the centred text expected below: the look-and-feel has to
    // override the box's own setting.
    box.setJustificationType(juce::Justification::centredLeft);
    box.addItem("12", 12);
    // Resizing makes the box ask the look-and-feel to place its label, so this comes after the
    // look-and-feel is set.
    box.setSize(43, c.height);

    const auto font = lookAndFeel->getComboBoxFont(box);
    EXPECT_FLOAT_EQ(font.getHeight(), c.fontHeight);
    EXPECT_FALSE(font.isBold() || font.isItalic());

    // The label that shows the box's text is its first child; the cast guards against that
    // changing.
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getBounds(), box.getLocalBounds());
    EXPECT_EQ(label->getBorderSize(), juce::BorderSize<int>());
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), c.fontHeight);

    box.setLookAndFeel(nullptr);
}

// The font is 0.88 of the box height: 20 gives 17.6 and 36 gives 31.68. At height 10 that would be
// 8.8, and 14 is used instead.
INSTANTIATE_TEST_SUITE_P(Heights, ComboBoxFontTest,
                         testing::Values(ComboCase{20, 17.6f}, ComboCase{10, 14.0f},
                                         ComboCase{36, 31.68f}));

TEST_F(LookAndFeelTest, ComboBoxDrawsNoChrome)
{
    juce::ComboBox box;
    juce::Image drawn(juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g(drawn);
        // Even with the button flagged as down and an arrow area supplied, nothing may be drawn.
        lookAndFeel->drawComboBox(g, 60, 20, true, 40, 0, 20, 20, box);
    }
    EXPECT_TRUE(isFullyTransparent(drawn));
}

class PopupMenuItemTest : public LookAndFeelTest, public testing::WithParamInterface<int>
{
};

TEST_P(PopupMenuItemTest, ItemIsTheStandardHeightWithItsTextCappedToFit)
{
    const int height = GetParam();
    int width = 0;
    int itemHeight = 0;
    // The standard height passed in comes back unchanged as the item's height.
    lookAndFeel->getIdealPopupMenuItemSize("Rnd", false, height, width, itemHeight);
    EXPECT_EQ(itemHeight, height);
    EXPECT_GT(width, 2 * height);

    // The text is drawn (height - 2) / 1.3 high, not 0.82 of the item height.
    const juce::Rectangle<int> area(0, 0, 120, height);
    juce::Image drawn(juce::Image::ARGB, 120, height, true);
    {
        juce::Graphics g(drawn);
        lookAndFeel->drawPopupMenuItem(g, area, false, true, false, false, false, "Rnd", {},
                                       nullptr, nullptr);
    }

    // For height 18 this is 16 / 1.3, about 12.3, where 0.82 of the height would be 14.8; for
    // height 36 it is about 26.2 against 29.5.
    const auto textHeight = (float)(height - 2) / 1.3f;
    juce::Image expected(juce::Image::ARGB, 120, height, true);
    {
        juce::Graphics g(expected);
        g.setColour(lookAndFeel->findColour(juce::PopupMenu::textColourId));
        g.setFont(makeVerdanaFont(textHeight));
        // Repeats the item's insets, since a shift of one pixel would fail the comparison. At
        // height 18 the text area starts at x = 1 + 5 + 12 = 18, the 12 being the tick's column,
        // and is 93 wide after the right margin of 3.
        auto r = area.reduced(1).reduced(juce::jmin(5, area.getWidth() / 20), 0);
        r.removeFromLeft(juce::roundToInt(textHeight));
        r.removeFromRight(3);
        g.drawFittedText("Rnd", r, juce::Justification::centredLeft, 1, 0.0f);
    }
    EXPECT_TRUE(samePixels(drawn, expected));
}

INSTANTIATE_TEST_SUITE_P(Heights, PopupMenuItemTest, testing::Values(18, 36));

TEST_F(LookAndFeelTest, TickedItemShowsTheTick)
{
    const juce::Rectangle<int> area(0, 0, 120, 36);
    juce::Image plain(juce::Image::ARGB, 120, 36, true);
    juce::Image ticked(juce::Image::ARGB, 120, 36, true);
    {
        juce::Graphics g(plain);
        lookAndFeel->drawPopupMenuItem(g, area, false, true, false, false, false, "3", {}, nullptr,
                                       nullptr);
    }
    {
        juce::Graphics g(ticked);
        // Differs from the call above only in the ticked flag, so any difference in pixels comes
        // from the tick.
        lookAndFeel->drawPopupMenuItem(g, area, false, true, false, true, false, "3", {}, nullptr,
                                       nullptr);
    }
    EXPECT_FALSE(samePixels(plain, ticked));
}

TEST_F(LookAndFeelTest, SeparatorSize)
{
    int width = 0;
    int height = 0;
    // A separator is a tenth of the standard height in whole pixels, so 36 gives 3. With no
    // standard height, given as 0, it falls back to 10.
    lookAndFeel->getIdealPopupMenuItemSize({}, true, 36, width, height);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 3);
    lookAndFeel->getIdealPopupMenuItemSize({}, true, 0, width, height);
    EXPECT_EQ(height, 10);
}
} // namespace
