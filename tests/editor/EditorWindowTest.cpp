/*
 * Drives the real editor in a window on top of a live processor and checks what the two share: the
 * window size, the group's settings and the device number. Drags and clicks go through the
 * EditorWindow helper, and pumpMessages lets the message loop run where a test depends on repaints
 * or timers. Sizes are worked out from a panel of 2476 x 472, which opens at half that, 1238 x
 * 236, with a 24-pixel resize handle in the lower right corner.
 */
#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <thread>

namespace
{
using mqrv::test::EditorWindow;
using mqrv::test::pumpMessages;

constexpr auto relaxed = std::memory_order_relaxed;

TEST(EditorWindowTest, OpensAtTheDefaultSizeWithTheHandleInTheCorner)
{
    MardonQrvAudioProcessor processor;
    EditorWindow editor(processor);
    ASSERT_NE(editor.get(), nullptr);

    EXPECT_EQ(editor->getBounds().withZeroOrigin(), juce::Rectangle<int>(1238, 236));
    EXPECT_EQ(editor.panel().getBounds(), juce::Rectangle<int>(0, 0, 1238, 236));
    ASSERT_NE(editor->getCornerResizer(), nullptr);
    // The handle ends at the window's corner: 1238 - 24 = 1214 and 236 - 24 = 212.
    EXPECT_EQ(editor->getCornerResizer()->getBounds(), juce::Rectangle<int>(1214, 212, 24, 24));
    EXPECT_EQ(processor.getActiveEditor(), editor.get());
    EXPECT_DOUBLE_EQ(editor->getAspectConstrainer().getFixedAspectRatio(), 2476.0 / 472.0);
}

// A size put into the processor before the editor opens, and the size the window must then have.
struct StoredSizeCase
{
    int storedWidth;
    int storedHeight;
    int openedWidth;
    int openedHeight;
};

// GoogleTest finds this by name and shows the stored size in a failing case instead of raw bytes.
[[maybe_unused]] void PrintTo(const StoredSizeCase& c, std::ostream* os)
{
    *os << c.storedWidth << " x " << c.storedHeight;
}

class StoredSizeTest : public testing::TestWithParam<StoredSizeCase>
{
};

// A size with another aspect ratio is applied as it is; one that no window can
// have opens at the default size.
TEST_P(StoredSizeTest, OpensAtTheStoredSizeWhenItIsUsable)
{
    const auto& c = GetParam();
    MardonQrvAudioProcessor processor;
    processor.windowWidth.store(c.storedWidth, relaxed);
    processor.windowHeight.store(c.storedHeight, relaxed);

    EditorWindow editor(processor);
    EXPECT_EQ(editor->getWidth(), c.openedWidth);
    EXPECT_EQ(editor->getHeight(), c.openedHeight);
    EXPECT_EQ(editor.panel().getBounds(), editor->getLocalBounds());
    EXPECT_EQ(editor->getCornerResizer()->getBounds(),
              juce::Rectangle<int>(c.openedWidth - 24, c.openedHeight - 24, 24, 24));
    // The processor must end up with the size really shown, so an unusable stored pair is
    // replaced: 1000 x 0 becomes 1238 x 236.
    EXPECT_EQ(processor.windowWidth.load(relaxed), c.openedWidth);
    EXPECT_EQ(processor.windowHeight.load(relaxed), c.openedHeight);
}

// The first two pairs are usable, the first with a ratio of 2 instead of about 5.25. The others
// fail through a zero on both sides, a zero on one side, a negative side and a side that is too
// large; one bad side is enough to discard both.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StoredSizeTest,
    testing::Values(StoredSizeCase{1000, 500, 1000, 500}, StoredSizeCase{2476, 472, 2476, 472},
                    StoredSizeCase{0, 0, 1238, 236}, StoredSizeCase{1000, 0, 1238, 236},
                    StoredSizeCase{-300, 200, 1238, 236}, StoredSizeCase{20000, 4000, 1238, 236}));

TEST(EditorWindowTest, CornerDragKeepsThePanelRatioAndStoresTheSize)
{
    MardonQrvAudioProcessor processor;
    EditorWindow editor(processor);
    auto& window = *editor;

    // The drag starts at the middle of the handle, 1214 + 12 and 212 + 12, and moves by the
    // window's own size, which doubles both sides.
    editor.drag(window, {1226, 224}, {1226 + 1238, 224 + 236});

    EXPECT_EQ(window.getWidth(), 2476);
    EXPECT_EQ(window.getHeight(), 472);
    EXPECT_EQ(processor.windowWidth.load(relaxed), 2476);
    EXPECT_EQ(processor.windowHeight.load(relaxed), 472);
    EXPECT_EQ(editor.panel().getBounds(), window.getLocalBounds());
    EXPECT_EQ(editor->getCornerResizer()->getBounds(), juce::Rectangle<int>(2452, 448, 24, 24));
    EXPECT_EQ(editor.panel().thresholdKnob->getBounds(), juce::Rectangle<int>(969, 59, 327, 329));
}

TEST(EditorWindowTest, FirstDragBringsAStoredOddRatioBack)
{
    MardonQrvAudioProcessor processor;
    processor.windowWidth.store(1000, relaxed);
    processor.windowHeight.store(500, relaxed);
    EditorWindow editor(processor);
    auto& window = *editor;

    // The handle's middle is at 988, 488 in a window of 1000 x 500. The pull is mostly sideways,
    // so the height has to follow from the ratio and not from the mouse.
    editor.drag(window, {988, 488}, {1300, 500});

    // Sides are whole pixels: at a height near 250, half a pixel moves the ratio by about 0.01,
    // hence the tolerance.
    EXPECT_NEAR((double)window.getWidth() / window.getHeight(), 2476.0 / 472.0, 0.02);
    EXPECT_EQ(processor.windowWidth.load(relaxed), window.getWidth());
    EXPECT_EQ(processor.windowHeight.load(relaxed), window.getHeight());
}

// Dragging the corner past the window's origin leaves a window that can still
// be seen and grabbed.
TEST(EditorWindowTest, DragPastTheOriginNeverGivesAnEmptyWindow)
{
    MardonQrvAudioProcessor processor;
    EditorWindow editor(processor);
    auto& window = *editor;

    editor.drag(window, {1226, 224}, {-400, -400});

    // The smallest window is a tenth of the full panel, 247 x 47 in whole numbers.
    EXPECT_GE(window.getWidth(), 2476 / 10);
    EXPECT_GE(window.getHeight(), 472 / 10);
    EXPECT_GT(processor.windowWidth.load(relaxed), 0);
    EXPECT_GT(processor.windowHeight.load(relaxed), 0);
}

TEST(EditorWindowTest, ReopeningShowsTheCurrentSettingsAtTheLastSize)
{
    MardonQrvAudioProcessor processor;
    auto& settings = processor.shared->groups[0];
    {
        // The inner scope closes the first editor before the second one opens on the same
        // processor.
        EditorWindow editor(processor);
        auto& window = *editor;
        // Half the default size is added, so 1238 + 619 = 1857 and 236 + 118 = 354 are expected on
        // reopening.
        editor.drag(window, {1226, 224}, {1226 + 619, 224 + 118});
        // The synchronous notification runs the knob's listeners before the call returns, so the
        // value is in the group's settings before the editor closes.
        editor.panel().attackKnob->setValue(0.75, juce::sendNotificationSync);
    }

    EXPECT_EQ(processor.getActiveEditor(), nullptr);
    // Changed while no editor is open, so the new window can only show these by reading them as it
    // opens.
    settings.setThreshold(0.25f);
    processor.deviceNumber.store(4, relaxed);

    EditorWindow editor(processor);
    EXPECT_EQ(editor->getWidth(), 1857);
    EXPECT_EQ(editor->getHeight(), 354);
    EXPECT_DOUBLE_EQ(editor.panel().thresholdKnob->getValue(), 0.25);
    EXPECT_DOUBLE_EQ(editor.panel().attackKnob->getValue(), 0.75);
    // Device numbers count from zero inside and from one on the panel: 4 shows as "5".
    EXPECT_EQ(editor.panel().deviceBox->getText(), "5");
    EXPECT_FLOAT_EQ(settings.settings().attack, 0.75f);
}

// Counts the frames painted under it, laid over the whole editor.
class PaintCounter : public juce::Component
{
  public:
    // Lets mouse clicks through to the panel beneath.
    PaintCounter() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override { ++frames; }
    int frames = 0;
};

// With nothing else going on, the editor keeps repainting itself while open.
TEST(EditorWindowTest, RepaintsItselfWhileOpen)
{
    MardonQrvAudioProcessor processor;
    EditorWindow editor(processor);
    PaintCounter counter;
    editor->addAndMakeVisible(counter);
    counter.setBounds(editor->getLocalBounds());
    mqrv::test::pumpMessages(300);

    // Frames painted while the window was opening are left out. Two further waits, each for a new
    // frame, tell steady repainting from one late paint.
    const int settled = counter.frames;
    EXPECT_TRUE(mqrv::test::pumpUntil([&] { return counter.frames > settled; }, 1500));
    const int next = counter.frames;
    EXPECT_TRUE(mqrv::test::pumpUntil([&] { return counter.frames > next; }, 1500));

    editor->removeChildComponent(&counter);
}

// The host's audio thread goes on processing while the user opens and closes
// the window again and again.
TEST(EditorWindowTest, OpeningAndClosingWhileAudioRunsIsSafe)
{
    MardonQrvAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 256);
    processor.prepareToPlay(48000.0, 256);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;

            while (running.load(relaxed))
            {
                // Refilled on each pass because processBlock works in place and leaves its output
                // in the buffer.
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.9f, 256);

                processor.processBlock(buffer, midi);
                blocks.fetch_add(1, relaxed);
            }
        });

    for (int i = 0; i < 50; ++i)
    {
        EditorWindow editor(processor);
        ASSERT_NE(editor.get(), nullptr);
        // The click and the knob change write to state that the audio thread is using at that
        // moment.
        editor.click(*editor.panel().triggerButton);
        editor.panel().thresholdKnob->setValue(0.1 + 0.01 * i, juce::sendNotificationSync);
        pumpMessages(2);
    }

    // The thread uses the processor and both atomics by reference, so it has to be joined before
    // they go out of scope.
    running.store(false, relaxed);
    audio.join();

    EXPECT_EQ(processor.getActiveEditor(), nullptr);
    EXPECT_GT(blocks.load(relaxed), 0);
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}
} // namespace
