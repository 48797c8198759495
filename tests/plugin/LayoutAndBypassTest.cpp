/*
 * Loads the plug-in as a host would and checks which channel layouts it accepts and what its
 * bypass does to audio. Layout requests run in two tables: one over the formats that pass a
 * request on to the plug-in, the other over VST3 speaker pairs. Each layout test stops processing,
 * asks for the layout, then reads back what the instance holds, because a refused request has to
 * leave stereo in place. The bypass tests run a tone too quiet to open the gate, so silenced and
 * passed audio are easy to tell apart.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace mqrv::test
{
namespace
{
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    // The value setBusesLayout() has to return for this request.
    bool accepted;
};

// The VST3 host hands the request to the plug-in's set-bus-arrangements; the
// LV2 host holds it against the ports the plug-in's TTL declares. The
// framework's VST2 host decides such a request itself and only tells the
// plug-in later, so the VST2 side is tested at the entry point.
std::vector<Format> formatsAskedForLayouts()
{
    // Stays empty when VST2 is the only format built.
    std::vector<Format> formats;

    for (auto format : builtFormats())
        if (format != Format::vst2)
            formats.push_back(format);

    return formats;
}

class ChannelLayout : public testing::TestWithParam<std::tuple<Format, LayoutCase>>
{
};

TEST_P(ChannelLayout, AcceptsOnlyStereoInStereoOut)
{
    const auto& [format, layout] = GetParam();
    auto instance = loadPlugin(format);
    ASSERT_NE(instance, nullptr);
    // The framework expects a layout to change only while the processor is not prepared to play,
    // so this has to come before setBusesLayout().
    instance->releaseResources();

    juce::AudioProcessor::BusesLayout requested;
    requested.inputBuses.add(layout.input);
    requested.outputBuses.add(layout.output);

    // The checks below are the same for both outcomes: the one accepted request is stereo already,
    // and a refused one has to leave the earlier stereo buses untouched.
    EXPECT_EQ(instance->setBusesLayout(requested), layout.accepted);
    EXPECT_EQ(instance->getChannelLayoutOfBus(true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ(instance->getChannelLayoutOfBus(false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ(instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
}

const LayoutCase layouts[] = {
    {"StereoToStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true},
    {"MonoToMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false},
    {"StereoToSix", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false},
};

// Combines each format with each layout: with VST3 and LV2 both built, 2 x 3 = 6 tests.
INSTANTIATE_TEST_SUITE_P(Requests, ChannelLayout,
                         testing::Combine(testing::ValuesIn(formatsAskedForLayouts()),
                                          testing::ValuesIn(layouts)),
                         formatAndCaseName<LayoutCase>);

// The VST3 speaker arrangements of two channels, as the framework's VST3
// host asks for them, and a few other counts.
struct ArrangementCase
{
    const char* name;
    // Requested for the input and the output alike.
    juce::AudioChannelSet set;
    bool accepted;
};

// A channel set records which speakers are present, not the order they were added in. The result
// therefore differs from stereo() unless the two are left and right, although both count two
// channels.
juce::AudioChannelSet pair(juce::AudioChannelSet::ChannelType first,
                           juce::AudioChannelSet::ChannelType second)
{
    juce::AudioChannelSet set;
    set.addChannel(first);
    set.addChannel(second);
    return set;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArrangementCase; without it a failure prints the struct's raw bytes.
void PrintTo(const ArrangementCase& arrangement, std::ostream* out)
{
    *out << arrangement.name;
}

using Channel = juce::AudioChannelSet::ChannelType;

// The seven accepted rows have two channels each; the refused ones have 1, 3, 4 and 6.
const ArrangementCase arrangements[] = {
    {"Stereo", juce::AudioChannelSet::stereo(), true},
    {"StereoSurround", pair(Channel::leftSurround, Channel::rightSurround), true},
    {"StereoSide", pair(Channel::leftSurroundSide, Channel::rightSurroundSide), true},
    {"StereoCenter", pair(Channel::leftCentre, Channel::rightCentre), true},
    {"StereoCLfe", pair(Channel::centre, Channel::LFE), true},
    {"StereoRear", pair(Channel::leftSurroundRear, Channel::rightSurroundRear), true},
    {"StereoTopFront", pair(Channel::topFrontLeft, Channel::topFrontRight), true},
    {"Mono", juce::AudioChannelSet::mono(), false},
    {"LRC", juce::AudioChannelSet::createLCR(), false},
    {"Quadraphonic", juce::AudioChannelSet::quadraphonic(), false},
    {"FivePointOne", juce::AudioChannelSet::create5point1(), false},
};

class Vst3Arrangement : public testing::TestWithParam<ArrangementCase>
{
};

TEST_P(Vst3Arrangement, AcceptedByChannelCount)
{
    const auto& arrangement = GetParam();
    auto instance = loadPlugin(Format::vst3);
    ASSERT_NE(instance, nullptr);
    instance->releaseResources();

    juce::AudioProcessor::BusesLayout requested;
    requested.inputBuses.add(arrangement.set);
    requested.outputBuses.add(arrangement.set);

    EXPECT_EQ(instance->setBusesLayout(requested), arrangement.accepted);

    // An accepted pair has to be read back as the same speakers, not turned into plain stereo:
    // StereoRear stays the two rear surrounds, while LRC is refused and leaves stereo.
    const auto expected = arrangement.accepted ? arrangement.set : juce::AudioChannelSet::stereo();
    EXPECT_EQ(instance->getChannelLayoutOfBus(true, 0), expected);
    EXPECT_EQ(instance->getChannelLayoutOfBus(false, 0), expected);

    // The pair is gated like stereo: a trigger opens both channels.
    instance->prepareToPlay(hostSampleRate, hostBlockSize);
    // Refused requests get this far too, so the instance has to go on working in stereo after
    // saying no.
    triggerParameter(*instance)->setValueNotifyingHost(1.0f);
    const auto out = processConstant(*instance, hostBlockSize, hostBlockSize, 0.5f);
    EXPECT_GT(out.getSample(0, hostBlockSize - 1), 0.0f);
    EXPECT_GT(out.getSample(1, hostBlockSize - 1), 0.0f);
}

// GoogleTest takes only letters, digits and underscores in a test name, and no duplicates, which
// binds the names in the table: "FivePointOne", not "5.1".
std::string arrangementName(const testing::TestParamInfo<ArrangementCase>& tested)
{
    return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Requests, Vst3Arrangement, testing::ValuesIn(arrangements),
                         arrangementName);

class HostBypass : public testing::TestWithParam<Format>
{
  protected:
    // A quiet tone, below the default threshold, so the gate never opens.
    static void fillTone(juce::AudioBuffer<float>& buffer, int offset)
    {
        // The offset carries the phase on from block to block. The channel number shifts the
        // second channel by one radian, so swapped channels would show up as a difference. The
        // peak is 0.1 and a period lasts about 126 samples (2 pi / 0.05).
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(channel, i,
                                 0.1f * std::sin(0.05f * static_cast<float>(offset + i) +
                                                 static_cast<float>(channel)));
    }

    // Runs a few blocks and returns the largest difference between output and
    // input in the last one.
    static float runAndCompare(juce::AudioPluginInstance& instance)
    {
        // processBlock() overwrites its buffer, so the input is kept apart for the comparison.
        juce::AudioBuffer<float> buffer(2, hostBlockSize);
        juce::AudioBuffer<float> input(2, hostBlockSize);
        juce::MidiBuffer midi;
        float difference = 0.0f;

        for (int block = 0; block < 4; ++block)
        {
            fillTone(input, block * hostBlockSize);
            buffer.makeCopyOf(input);
            instance.processBlock(buffer, midi);
            // Starting again from zero drops the earlier blocks, so a change of bypass has three
            // blocks to settle, as has the jump in the tone, which restarts at offset 0 on each
            // call.
            difference = 0.0f;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < hostBlockSize; ++i)
                    difference = std::max(difference, std::abs(buffer.getSample(channel, i) -
                                                               input.getSample(channel, i)));
        }

        return difference;
    }
};

TEST_P(HostBypass, BypassPassesAudioUnchanged)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);
    auto* bypass = instance->getBypassParameter();
    // A null here means the host found no bypass parameter, and the test ends before using it.
    ASSERT_NE(bypass, nullptr);

    // Not bypassed, the closed gate silences the tone.
    EXPECT_GT(runAndCompare(*instance), 0.05f);

    bypass->setValueNotifyingHost(1.0f);
    // Exact equality is meant: samples are compared at the same index, so a gain, a leftover fade
    // or a delay of even one sample would give more than zero.
    EXPECT_EQ(runAndCompare(*instance), 0.0f);

    // Switching back shows that the gate takes over again. Silence differs from the tone by up to
    // its peak of 0.1, so 0.05 leaves a wide margin.
    bypass->setValueNotifyingHost(0.0f);
    EXPECT_GT(runAndCompare(*instance), 0.05f);
}

// No layout is requested here, so VST2 takes part whenever it is built.
INSTANTIATE_TEST_SUITE_P(EveryFormat, HostBypass, testing::ValuesIn(builtFormats()),
                         formatCaseName);
} // namespace
} // namespace mqrv::test
