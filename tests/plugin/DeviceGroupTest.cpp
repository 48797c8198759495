#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mqrv::test
{
namespace
{
constexpr int burstLength = 600;
constexpr int hitLength = 8192;
constexpr int numHits = 4;

// A loud burst at the start of every hit, silence after it.
float inputSample(int position)
{
    return position % hitLength < burstLength ? 0.9f : 0.0f;
}

struct GroupCase
{
    const char* name;
    Format first;
    Format second;
    // Per hit, the instance whose output opens: 'A' the first, 'B' the second,
    // '-' neither.
    const char* openings;
};

class DeviceGroup : public testing::TestWithParam<GroupCase>
{
};

// Two instances set up as devices 0 and 1 of a two-device group, fed the same
// bursts block by block the way a host runs two tracks.
TEST_P(DeviceGroup, HitsOpenTheDevicesOfOneBinaryInTurn)
{
    const auto& param = GetParam();
    auto a = loadPlugin(param.first);
    auto b = loadPlugin(param.second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    setProcessorChunk(*a, param.first, makeChunk({0, 0, 1, 0, 0.001f, 0.05f, 0.001f, 0.4f}));
    setProcessorChunk(*b, param.second, makeChunk({1, 0, 1, 0, 0.001f, 0.05f, 0.001f, 0.4f}));

    juce::AudioBuffer<float> bufferA(2, hostBlockSize);
    juce::AudioBuffer<float> bufferB(2, hostBlockSize);
    juce::MidiBuffer midi;
    double energyA[numHits] = {};
    double energyB[numHits] = {};

    for (int start = 0; start < numHits * hitLength; start += hostBlockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < hostBlockSize; ++i)
            {
                bufferA.setSample(channel, i, inputSample(start + i));
                bufferB.setSample(channel, i, inputSample(start + i));
            }

        a->processBlock(bufferA, midi);
        b->processBlock(bufferB, midi);

        const int hit = start / hitLength;
        energyA[hit] += bufferA.getRMSLevel(0, 0, hostBlockSize);
        energyB[hit] += bufferB.getRMSLevel(0, 0, hostBlockSize);
    }

    std::string openings;

    for (int hit = 0; hit < numHits; ++hit)
        openings += energyA[hit] > 0.0 && energyB[hit] == 0.0    ? 'A'
                    : energyB[hit] > 0.0 && energyA[hit] == 0.0  ? 'B'
                    : energyA[hit] == 0.0 && energyB[hit] == 0.0 ? '-'
                                                                 : '*';

    EXPECT_EQ(openings, param.openings);
}

// Instances of one binary share a group; a VST3 and a VST2 instance do not,
// so after the first hit hands the open device on to device 1 of the first
// instance's binary, nobody there answers, and the other binary's device 1
// never opens.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DeviceGroup,
    testing::Values(GroupCase{"TwoVst3", Format::vst3, Format::vst3, "ABAB"},
                    GroupCase{"TwoVst2", Format::vst2, Format::vst2, "ABAB"},
                    GroupCase{"Vst3ThenVst2", Format::vst3, Format::vst2, "A---"},
                    GroupCase{"Vst2ThenVst3", Format::vst2, Format::vst3, "A---"}
#ifdef MQRV_LV2_BUNDLE
                    ,
                    GroupCase{"TwoLv2", Format::lv2, Format::lv2, "ABAB"},
                    GroupCase{"Lv2ThenVst3", Format::lv2, Format::vst3, "A---"},
                    GroupCase{"Vst2ThenLv2", Format::vst2, Format::lv2, "A---"}
#endif
                    ),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
} // namespace
} // namespace mqrv::test
