#include "EditorWindow.h"
#include "GroupFacts.h"
#include "GroupTurn.h"
#include "ImageCompare.h"
#include "PanelLayout.h"
#include "PanelPicture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using mqrv::test::EditorWindow;
using mqrv::test::pumpMessages;
using mqrv::test::pumpUntil;
using mqrv::test::samePixels;

constexpr auto relaxed = std::memory_order_relaxed;
constexpr int blockSize = 512;

// Long enough for the editor to poll the lamps at least once.
void letTheEditorPoll()
{
    pumpMessages(3 * LampWatcher::pollIntervalMs);
}

struct Device;
void waitUntilShown(Device& device);

// Lets the editors poll, and waits until each panel shows what its processor
// holds: a loaded machine can delay the poll's timer past any fixed wait.
template <typename... Devices> void letTheEditorPoll(Devices&... devices)
{
    letTheEditorPoll();
    (waitUntilShown(devices), ...);
}

// A device of group 0 with its editor open in a window, processing blocks on
// the test's thread as a host's audio thread would.
struct Device
{
    explicit Device(int device, int totalDevices, juce::Point<int> windowAt = {})
    {
        processor.setRateAndBufferSizeDetails(44100.0, blockSize);
        processor.prepareToPlay(44100.0, blockSize);
        processor.deviceNumber.store(device, relaxed);
        processor.groupNumber.store(0, relaxed);
        processor.shared->groups[0].setLastDevice(totalDevices - 1);
        editor = std::make_unique<EditorWindow>(processor, windowAt);
    }

    void process(int blocks, float level)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), level, blockSize);

            processor.processBlock(buffer, midi);
        }
    }

    NewComponent& panel() { return editor->panel(); }

    // What the window shows of the open light.
    juce::Image openLight() { return panel().createComponentSnapshot(lampArea()); }
    juce::Rectangle<int> padArea() { return panel().triggerButton->getBounds(); }
    juce::Rectangle<int> lampArea() { return panel().openLightLamp->getBounds(); }

    // The trigger button draws the lit or the unlit pad over its whole area.
    bool padShows(bool lit)
    {
        auto& button = *panel().triggerButton;
        auto& lookAndFeel = dynamic_cast<MPLT1LookAndFeel&>(button.getLookAndFeel());
        return samePixels(button.createComponentSnapshot(button.getLocalBounds()),
                          mqrv::test::stretched(lookAndFeel.buttonImage(lit ? 1 : 0),
                                                button.getWidth(), button.getHeight()));
    }

    MardonQrvAudioProcessor processor;
    std::unique_ptr<EditorWindow> editor;
};

void waitUntilShown(Device& device)
{
    const auto shows = [&device]
    {
        auto& panel = device.panel();
        const int held = device.processor.openLight.load(relaxed);
        const int shown = held == MardonQrvAudioProcessor::openLightArmed ||
                                  held == MardonQrvAudioProcessor::openLightWaiting
                              ? held
                              : MardonQrvAudioProcessor::openLightOff;
        return panel.openLightLamp->getState() == shown &&
               panel.triggerButton->getToggleState() == device.processor.envelopeLit.load(relaxed);
    };
    EXPECT_TRUE(pumpUntil(shows)) << "the panel never showed the processor's lamps";
}

void resetGroup(MQRV_Singleton& record)
{
    record.groups[0].restart(0);
    record.groups[0].setThreshold(GroupFacts::Defaults::threshold);
    record.groups[0].setAttack(GroupFacts::Defaults::attack);
    record.groups[0].setDecay(GroupFacts::Defaults::decay);
    record.groups[0].setHold(GroupFacts::Defaults::hold);
    record.groups[0].setMode(GroupFacts::Defaults::mode);
    record.groups[0].setLookahead(0);
    record.groups[0].setRearm(0);
    record.groups[0].setDetect(0);
}

// The picture under the open light with the lamp image laid over it.
juce::Image pictureWithLamp(const juce::Image& unlit, const void* data, int size)
{
    auto expected = unlit.createCopy();
    const auto lamp = juce::ImageCache::getFromMemory(data, size);
    juce::Graphics g(expected);
    g.drawImage(lamp, 0, 0, expected.getWidth(), expected.getHeight(), 0, 0, lamp.getWidth(),
                lamp.getHeight(), false);
    return expected;
}

float greenAtCentre(const juce::Image& lamp)
{
    return lamp.getPixelAt(lamp.getWidth() / 2, lamp.getHeight() / 2).getFloatGreen();
}

struct StartCase
{
    const char* name;
    std::function<void(Device&)> start;
};

[[maybe_unused]] void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class PadLampTest : public testing::TestWithParam<StartCase>
{
};

// However the envelope starts, the pad lights while it plays, and goes dark
// again when it has ended; the open light stays on the device that listens.
TEST_P(PadLampTest, PadIsLitWhileTheEnvelopePlays)
{
    Device device(0, 1);
    resetGroup(*device.processor.shared);
    device.process(1, 0.0f);
    letTheEditorPoll(device);
    ASSERT_TRUE(device.padShows(false));

    GetParam().start(device);
    device.process(1, 0.0f);
    letTheEditorPoll(device);
    EXPECT_TRUE(device.processor.envelopeLit.load(relaxed));
    EXPECT_TRUE(device.padShows(true));
    EXPECT_TRUE(device.panel().triggerButton->getToggleState());

    // The hold lasts 0.16 s: 14 blocks are well past it.
    device.process(14, 0.0f);
    letTheEditorPoll(device);
    EXPECT_FALSE(device.processor.envelopeLit.load(relaxed));
    EXPECT_TRUE(device.padShows(false));
    EXPECT_EQ(device.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightArmed);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PadLampTest,
    testing::Values(StartCase{"Hit", [](Device& d) { d.process(1, 0.9f); }},
                    StartCase{"HitWithLookahead",
                              [](Device& d)
                              {
                                  d.processor.shared->groups[0].setLookahead(2);
                                  d.process(1, 0.9f);
                              }},
                    StartCase{"HostTrigger", [](Device& d)
                              { d.processor.triggerParameter->setValueNotifyingHost(1.0f); }},
                    StartCase{"Pad", [](Device& d) { d.editor->click(*d.panel().triggerButton); }}),
    [](const auto& param) { return std::string(param.param.name); });

// An envelope of a few samples starts and ends inside one block: the pad
// still lights, for the lamp's shortest time, and then goes dark.
TEST(PanelLampsTest, EnvelopeWithinOneBlockStillLightsThePad)
{
    Device device(0, 1);
    resetGroup(*device.processor.shared);
    auto& settings = device.processor.shared->groups[0];
    settings.setAttack(0.0f);
    settings.setHold(0.0f);
    settings.setDecay(0.0f);

    device.processor.triggerParameter->setValueNotifyingHost(1.0f);
    device.process(1, 0.0f);
    ASSERT_EQ(device.processor.gate().envelope().stage(), MardonQrvAudioProcessor::Idle);
    letTheEditorPoll(device);
    EXPECT_TRUE(device.padShows(true));

    const int shortest = 44100 * MardonQrvAudioProcessor::minimumLitMs / 1000;
    device.process(shortest / blockSize + 1, 0.0f);
    letTheEditorPoll(device);
    EXPECT_TRUE(device.padShows(false));
}

// A hit plays through device 0; when its envelope has ended the group hands
// over, and the open light moves to device 1's panel.
TEST(PanelLampsTest, OpenLightMovesToTheNextDeviceAfterAHit)
{
    Device first(0, 2);
    resetGroup(*first.processor.shared);
    Device second(1, 2, {0, 300});
    auto processBoth = [&](int blocks, float level)
    {
        for (int b = 0; b < blocks; ++b)
        {
            first.process(1, level);
            second.process(1, level);
        }
    };

    processBoth(1, 0.0f);
    letTheEditorPoll(first, second);
    const auto firstLit = first.openLight();
    const auto secondUnlit = second.openLight();
    EXPECT_EQ(first.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightArmed);
    EXPECT_EQ(second.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightOff);
    EXPECT_TRUE(samePixels(firstLit, pictureWithLamp(secondUnlit, PanelPicture::open_light_on_png,
                                                     PanelPicture::open_light_on_pngSize)));

    processBoth(1, 0.9f);
    processBoth(16, 0.0f);
    letTheEditorPoll(first, second);

    EXPECT_EQ(first.processor.shared->groups[0].turn().open, 1);
    EXPECT_EQ(first.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightOff);
    EXPECT_EQ(second.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightArmed);
    EXPECT_TRUE(samePixels(first.openLight(), secondUnlit));
    EXPECT_TRUE(samePixels(second.openLight(), firstLit));
}

// Before any block has run, the editor shows the open light of the group's
// open device from the shared record, and only on that device.
TEST(PanelLampsTest, FreshOpenDeviceShowsTheOpenLightBeforeAnyAudio)
{
    resetGroup(*MQRV_Singleton::getInstance());
    ASSERT_TRUE(MQRV_Singleton::getInstance()->groups[0].setLastDevice(1));
    ASSERT_TRUE(MQRV_Singleton::getInstance()->groups[0].restart(1));
    Device notOpen(0, 2);
    Device open(1, 2, {0, 300});
    letTheEditorPoll(notOpen, open);

    EXPECT_EQ(open.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightArmed);
    EXPECT_EQ(notOpen.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightOff);
}

TEST(PanelLampsTest, OpenLightIsOffWithDetectionOff)
{
    Device device(0, 1);
    resetGroup(*device.processor.shared);
    device.processor.shared->groups[0].setThreshold(1.0f);
    device.process(1, 0.9f);
    letTheEditorPoll(device);

    EXPECT_EQ(device.processor.openLight.load(relaxed), MardonQrvAudioProcessor::openLightOff);
    EXPECT_EQ(device.panel().openLightLamp->getState(), MardonQrvAudioProcessor::openLightOff);
}

// Waiting to arm shows the lamp dimmed: neither dark nor lit.
TEST(PanelLampsTest, WaitingToArmShowsTheOpenLightDimmed)
{
    Device device(0, 1);
    auto show = [&](int state)
    {
        device.processor.openLight.store(state, relaxed);
        letTheEditorPoll(device);
        return device.openLight();
    };

    const auto off = show(MardonQrvAudioProcessor::openLightOff);
    const auto waiting = show(MardonQrvAudioProcessor::openLightWaiting);
    const auto armed = show(MardonQrvAudioProcessor::openLightArmed);

    EXPECT_TRUE(samePixels(waiting, pictureWithLamp(off, PanelPicture::open_light_waiting_png,
                                                    PanelPicture::open_light_waiting_pngSize)));
    EXPECT_TRUE(samePixels(armed, pictureWithLamp(off, PanelPicture::open_light_on_png,
                                                  PanelPicture::open_light_on_pngSize)));
    EXPECT_GT(greenAtCentre(waiting), greenAtCentre(off) + 0.1f);
    EXPECT_GT(greenAtCentre(armed), greenAtCentre(waiting) + 0.2f);

    // A value the processor never writes shows off.
    EXPECT_TRUE(samePixels(show(7), off));
}

// Records the area of every paint that reaches it, laid over the whole editor.
class PaintRecorder : public juce::Component
{
  public:
    PaintRecorder() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics& g) override { areas.push_back(g.getClipBounds()); }
    std::vector<juce::Rectangle<int>> areas;
};

// Every poll that finds a lamp changed repaints that lamp's area only; the
// whole panel repaints just once a second, as before.
TEST(PanelLampsTest, LampChangesRepaintOnlyTheLamps)
{
    Device device(0, 1);
    auto& editor = *device.editor->get();
    PaintRecorder recorder;
    editor.addAndMakeVisible(recorder);
    recorder.setBounds(editor.getLocalBounds());
    pumpMessages(100);
    recorder.areas.clear();

    // One lamp changes at a time: the pad, then the open light, by turns.
    constexpr int changes = 20;

    for (int i = 0; i < changes; ++i)
    {
        if (i % 2 == 0)
            device.processor.envelopeLit.store(i % 4 == 0, relaxed);
        else
            device.processor.openLight.store(i % 4 == 1 ? MardonQrvAudioProcessor::openLightArmed
                                                        : MardonQrvAudioProcessor::openLightWaiting,
                                             relaxed);
        letTheEditorPoll(device);
    }

    int lampPaints = 0;
    int otherPaints = 0;

    for (const auto& area : recorder.areas)
    {
        const bool oneLamp = device.padArea().contains(area) || device.lampArea().contains(area);
        (oneLamp ? lampPaints : otherPaints)++;
    }

    EXPECT_GE(lampPaints, changes / 2);
    EXPECT_LE(otherPaints, 3);
    editor.removeChildComponent(&recorder);
}
} // namespace
