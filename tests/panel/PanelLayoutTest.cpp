/*
 * Checks that the panel's controls sit at exact pixel positions. A table of control names, widths
 * and rectangles drives one parametrised test: each row opens an editor at that width, looks the
 * control up by name and compares its bounds. Two further tests build a bare panel without a
 * processor or window, and check its own size, its choice of background picture, the order of its
 * children and that none of them overlap.
 */
#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using mqrv::test::EditorWindow;

// One expected position; the bounds are relative to the control's parent, in pixels of the panel
// at the given width.
struct PlaceCase
{
    // Must be a name that controlNamed knows. It also becomes part of the test's name, so it may
    // hold only letters, digits and underscores.
    const char* control;
    // Has to be unique per control, since the two together name the test.
    int panelWidth;
    juce::Rectangle<int> bounds;
};

// GoogleTest finds this by argument-dependent lookup and prints, for example, "modeBox at 2476"
// for a failing case.
[[maybe_unused]] void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.control << " at " << c.panelWidth;
}

// The table holds strings because no panel exists yet when its rows are built. The panel keeps
// ownership of the result; an unknown name gives null.
juce::Component* controlNamed(NewComponent& panel, const std::string& name)
{
    if (name == "thresholdKnob")
        return panel.thresholdKnob.get();
    if (name == "attackKnob")
        return panel.attackKnob.get();
    if (name == "logoButton")
        return panel.logoButton.get();
    if (name == "modeBox")
        return panel.modeBox.get();
    if (name == "decayKnob")
        return panel.decayKnob.get();
    if (name == "holdKnob")
        return panel.holdKnob.get();
    if (name == "deviceBox")
        return panel.deviceBox.get();
    if (name == "groupBox")
        return panel.groupBox.get();
    if (name == "helpButton")
        return panel.helpButton.get();
    if (name == "triggerButton")
        return panel.triggerButton.get();
    if (name == "totalBox")
        return panel.totalBox.get();
    if (name == "lookBox")
        return panel.lookBox.get();
    if (name == "armBox")
        return panel.armBox.get();
    if (name == "detectBox")
        return panel.detectBox.get();
    if (name == "openLight")
        return panel.openLightLamp.get();
    return nullptr;
}

class PanelPlaceTest : public testing::TestWithParam<PlaceCase>
{
};

// The panel fills the editor window; each control sits on its mark of the
// picture at the design size and at the default window size.
TEST_P(PanelPlaceTest, ControlSitsOnItsMark)
{
    const auto& c = GetParam();
    // Declared before the editor, so it is destroyed after it.
    MardonQrvAudioProcessor processor;
    // The size is stored before the editor is built, as the expected bounds hold only for a panel
    // opened at that size.
    processor.windowWidth.store(c.panelWidth, std::memory_order_relaxed);
    // Any width other than 2476 gets height 236, so a row with a third width needs its own height
    // here.
    processor.windowHeight.store(c.panelWidth == 2476 ? 472 : 236, std::memory_order_relaxed);
    EditorWindow editor(processor);

    auto* control = controlNamed(editor.panel(), c.control);
    // Stops the case on a misspelt name, before the pointer is used below.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getBounds(), c.bounds);
    EXPECT_TRUE(control->isVisible());
}

// Odd values do not halve in one direction: x 969 becomes 485, but 757 becomes 378. Rows for 1238
// therefore can't be worked out by one rounding rule.
INSTANTIATE_TEST_SUITE_P(Sizes, PanelPlaceTest,
                         testing::Values(PlaceCase{"thresholdKnob", 2476, {969, 59, 327, 329}},
                                         PlaceCase{"attackKnob", 2476, {1676, 157, 171, 178}},
                                         PlaceCase{"logoButton", 2476, {75, 94, 357, 303}},
                                         PlaceCase{"modeBox", 2476, {601, 276, 132, 36}},
                                         PlaceCase{"decayKnob", 2476, {2115, 157, 171, 178}},
                                         PlaceCase{"holdKnob", 2476, {1896, 157, 171, 178}},
                                         PlaceCase{"deviceBox", 2476, {610, 130, 52, 36}},
                                         PlaceCase{"groupBox", 2476, {601, 183, 132, 36}},
                                         PlaceCase{"helpButton", 2476, {2336, 13, 75, 53}},
                                         PlaceCase{"triggerButton", 2476, {1485, 183, 99, 145}},
                                         PlaceCase{"totalBox", 2476, {671, 130, 43, 37}},
                                         PlaceCase{"lookBox", 2476, {757, 276, 108, 36}},
                                         PlaceCase{"armBox", 2476, {757, 130, 108, 36}},
                                         PlaceCase{"detectBox", 2476, {757, 196, 108, 36}},
                                         PlaceCase{"openLight", 2476, {584, 137, 22, 22}},
                                         PlaceCase{"thresholdKnob", 1238, {485, 29, 164, 165}},
                                         PlaceCase{"attackKnob", 1238, {838, 78, 86, 89}},
                                         PlaceCase{"triggerButton", 1238, {742, 91, 49, 73}},
                                         PlaceCase{"helpButton", 1238, {1168, 7, 37, 27}},
                                         PlaceCase{"totalBox", 1238, {336, 65, 21, 18}},
                                         PlaceCase{"lookBox", 1238, {378, 138, 54, 18}},
                                         PlaceCase{"armBox", 1238, {378, 65, 54, 18}},
                                         PlaceCase{"detectBox", 1238, {378, 98, 54, 18}},
                                         PlaceCase{"openLight", 1238, {292, 69, 11, 11}}),
                         [](const auto& param) {
                             return std::string(param.param.control) + "At" +
                                    std::to_string(param.param.panelWidth);
                         });

TEST(PanelLayoutTest, PanelIsBuiltAtTheDesignSizeWithItsPicture)
{
    NewComponent panel;
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(2476, 472));
    EXPECT_EQ(panel.pictureFor(2476, 472).getBounds(), juce::Rectangle<int>(2476, 472));
    // One pixel wider than the small picture already selects the large one, while 619 still gets
    // the small one.
    EXPECT_EQ(panel.pictureFor(1239, 236).getBounds(), juce::Rectangle<int>(2476, 472));
    EXPECT_EQ(panel.pictureFor(1238, 236).getBounds(), juce::Rectangle<int>(1238, 236));
    EXPECT_EQ(panel.pictureFor(619, 118).getBounds(), juce::Rectangle<int>(1238, 236));
    // Child order is also JUCE's drawing order, back to front; a new control changes this count
    // and may shift the indices below.
    EXPECT_EQ(panel.getNumChildComponents(), 15);
    EXPECT_EQ(panel.getChildComponent(0), panel.thresholdKnob.get());
    EXPECT_EQ(panel.getChildComponent(10), panel.totalBox.get());
    EXPECT_EQ(panel.getChildComponent(11), panel.lookBox.get());
    EXPECT_EQ(panel.getChildComponent(12), panel.armBox.get());
    EXPECT_EQ(panel.getChildComponent(13), panel.detectBox.get());
    EXPECT_EQ(panel.getChildComponent(14), panel.openLightLamp.get());
}

// No two controls or lamps share a pixel at the design size.
TEST(PanelLayoutTest, NothingOverlaps)
{
    NewComponent panel;
    const int count = panel.getNumChildComponents();

    // Starting b at a + 1 visits each pair once, 105 pairs for 15 children. Touching edges pass:
    // the open light ends at 584 + 22 = 606, left of the device box at 610.
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            EXPECT_FALSE(panel.getChildComponent(a)->getBounds().intersects(
                panel.getChildComponent(b)->getBounds()))
                << "children " << a << " and " << b;
}
} // namespace
