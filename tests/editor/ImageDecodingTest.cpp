/*
 * Checks that images are decoded on demand and come out unchanged. The first test opens the editor
 * and looks into the framework's image cache to see which embedded images were decoded; the second
 * draws each knob frame and both button pads through the look-and-feel and compares the pixels
 * with the files on disk. The cache is shared by the whole process, so both tests first release
 * what earlier ones left there.
 */
#include "BinaryData.h"
#include "EditorWindow.h"
#include "ImageCompare.h"
#include "MPLT1LookAndFeel.h"
#include "PanelPicture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using mqrv::test::EditorWindow;
using mqrv::test::samePixels;

bool isCached(const void* data)
{
    // The framework keys an image decoded from memory by the address of its data. Looking up that
    // key never decodes anything, so the check does not disturb what it measures.
    const auto key = static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(data));
    return juce::ImageCache::getFromHashCode(key).isValid();
}

// The positions in the image table whose images the framework's cache holds.
std::set<int> cachedResources()
{
    std::set<int> cached;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;

        if (isCached(BinaryData::getNamedResource(BinaryData::namedResourceList[i], size)))
            cached.insert(i);
    }

    return cached;
}

// The frame depends on the knob's place along its range, from 0 to 1, and not on its raw value.
int frameShownBy(juce::Slider& knob)
{
    return MPLT1LookAndFeel::frameIndexFor((float)knob.valueToProportionOfLength(knob.getValue()));
}

// Opening decodes the panel picture for the window's size, the frame each
// knob shows and the pad the trigger button shows; nothing else.
TEST(ImageDecodingTest, OpeningTheEditorDecodesOnlyWhatItShows)
{
    juce::ImageCache::releaseUnusedImages();
    // Releasing drops only images that nothing else holds, so this makes sure the count starts
    // from none.
    ASSERT_TRUE(cachedResources().empty());

    MardonQrvAudioProcessor processor;
    processor.shared->groups[0].setThreshold(0.7f);
    processor.shared->groups[0].setAttack(0.3f);
    EditorWindow editor(processor);
    mqrv::test::pumpMessages(200);
    auto& panel = editor.panel();

    constexpr int big = MPLT1LookAndFeel::numKnobFrames;
    // Positions in the image table: the medium frames come first, the big ones follow from
    // numKnobFrames on, and the pad shown comes after both sets. Only the threshold knob uses a
    // big frame.
    const std::set<int> shown = {big + frameShownBy(*panel.thresholdKnob),
                                 frameShownBy(*panel.attackKnob), frameShownBy(*panel.holdKnob),
                                 frameShownBy(*panel.decayKnob), 2 * big};
    const auto cached = cachedResources();

    // The added one stands for the panel picture, which is in a separate table that
    // cachedResources does not scan.
    EXPECT_LT(cached.size() + 1, 20u);
    EXPECT_EQ(cached, shown);

    // At the default size the half-size picture is enough.
    EXPECT_TRUE(isCached(PanelPicture::front_panel_half_png));
    EXPECT_FALSE(isCached(PanelPicture::front_panel_png));
}

// Reads straight from the file and bypasses the image cache, so the reference does not depend on
// the decoding under test.
juce::Image committed(const juce::String& fileName)
{
    return juce::ImageFileFormat::loadFrom(
        juce::File(MQRV_RESOURCES_DIR).getChildFile("images").getChildFile(fileName));
}

// The component ID selects the frame set: "THR" draws the big frames, an empty one the medium
// frames. The image starts out transparent, so the alpha values are compared too.
juce::Image drawnKnob(MPLT1LookAndFeel& lookAndFeel, const juce::String& componentID, int frame,
                      int side)
{
    juce::Slider slider;
    slider.setComponentID(componentID);
    juce::Image drawn(juce::Image::ARGB, side, side, true);
    juce::Graphics g(drawn);
    lookAndFeel.drawRotarySlider(g, 0, 0, side, side, (float)frame / 255.0f, 0.0f, 1.0f, slider);
    return drawn;
}

// Each image decoded the first time it is drawn gives, drawn at its own size,
// the pixels of the committed file.
TEST(ImageDecodingTest, DrawingEveryImageOnceGivesTheCommittedPixels)
{
    juce::ImageCache::releaseUnusedImages();
    MPLT1LookAndFeel lookAndFeel;

    for (int i = 0; i < MPLT1LookAndFeel::numKnobFrames; ++i)
    {
        // File names count from one with three digits: frame 0 is "001".
        const auto number = juce::String(i + 1).paddedLeft('0', 3);
        ASSERT_EQ(MPLT1LookAndFeel::frameIndexFor((float)i / 255.0f), i);
        ASSERT_TRUE(samePixels(drawnKnob(lookAndFeel, "", i, 189),
                               committed("knob_medium_" + number + ".png")))
            << "medium frame " << number;
        ASSERT_TRUE(samePixels(drawnKnob(lookAndFeel, "THR", i, 330),
                               committed("knob_big_" + number + ".png")))
            << "big frame " << number;
    }

    for (const bool on : {false, true})
    {
        juce::TextButton button;
        // The button has the size of the pad image, so it is drawn without scaling and can match
        // pixel for pixel.
        button.setSize(76, 108);
        button.setToggleState(on, juce::dontSendNotification);
        juce::Image drawn(juce::Image::ARGB, 76, 108, true);
        {
            juce::Graphics g(drawn);
            lookAndFeel.drawButtonBackground(g, button, {}, false, false);
        }
        EXPECT_TRUE(samePixels(drawn, committed(on ? "button_on.png" : "button_off.png")));
    }
}
} // namespace
