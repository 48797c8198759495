#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace mqrv::test
{
namespace
{
constexpr int burstLength = 600;
constexpr int hitLength = 8192;

// A loud burst at the start of every hit, silence after it.
float inputSample(int position)
{
    return position % hitLength < burstLength ? 0.9f : 0.0f;
}

// Feeds every instance the same bursts block by block, the way a host runs
// its tracks, and returns per hit which instance's output opened: 'A' the
// first, 'B' the second ..., '-' none, '*' more than one.
std::string openings(const std::vector<juce::AudioPluginInstance*>& instances, int hits)
{
    const auto count = instances.size();
    std::vector<juce::AudioBuffer<float>> buffers(count,
                                                  juce::AudioBuffer<float>(2, hostBlockSize));
    std::vector<std::vector<double>> energy(count, std::vector<double>(static_cast<size_t>(hits)));
    juce::MidiBuffer midi;

    for (int start = 0; start < hits * hitLength; start += hostBlockSize)
    {
        const auto hit = static_cast<size_t>(start / hitLength);

        for (size_t i = 0; i < count; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < hostBlockSize; ++s)
                    buffers[i].setSample(channel, s, inputSample(start + s));

            instances[i]->processBlock(buffers[i], midi);
            energy[i][hit] += buffers[i].getRMSLevel(0, 0, hostBlockSize);
        }
    }

    std::string result;

    for (size_t hit = 0; hit < static_cast<size_t>(hits); ++hit)
    {
        char opened = '-';

        for (size_t i = 0; i < count; ++i)
            if (energy[i][hit] > 0.0)
                opened = opened == '-' ? static_cast<char>('A' + i) : '*';

        result += opened;
    }

    return result;
}

struct GroupCase
{
    const char* name;
    Format first;
    Format second;
    // Per hit, the instance whose output opens.
    const char* openings;
};

class DeviceGroup : public testing::TestWithParam<GroupCase>
{
};

// Two instances set up as devices 0 and 1 of a two-device group.
TEST_P(DeviceGroup, HitsOpenTheDevicesOfOneBinaryInTurn)
{
    const auto& param = GetParam();
    auto a = loadPlugin(param.first);
    auto b = loadPlugin(param.second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    setProcessorChunk(*a, param.first, makeChunk({0, 0, 1, 0, 0.001f, 0.05f, 0.001f, 0.4f}));
    setProcessorChunk(*b, param.second, makeChunk({1, 0, 1, 0, 0.001f, 0.05f, 0.001f, 0.4f}));

    EXPECT_EQ(openings({a.get(), b.get()}, 4), param.openings);
}

// Instances of one binary share a group; instances of two binaries do not,
// but each device works out the whole group's split from its input, the same
// track here, so the hits still open the devices in turn.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DeviceGroup,
    testing::Values(GroupCase{"TwoVst3", Format::vst3, Format::vst3, "ABAB"},
                    GroupCase{"TwoVst2", Format::vst2, Format::vst2, "ABAB"},
                    GroupCase{"Vst3ThenVst2", Format::vst3, Format::vst2, "ABAB"},
                    GroupCase{"Vst2ThenVst3", Format::vst2, Format::vst3, "ABAB"}
#ifdef MQRV_LV2_BUNDLE
                    ,
                    GroupCase{"TwoLv2", Format::lv2, Format::lv2, "ABAB"},
                    GroupCase{"Lv2ThenVst3", Format::lv2, Format::vst3, "ABAB"},
                    GroupCase{"Vst2ThenLv2", Format::vst2, Format::lv2, "ABAB"}
#endif
                    ),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ModeCase
{
    const char* name;
    int8_t mode;
    // Per hit, the device that opens; empty: any one device per hit.
    const char* openings;
};

const ModeCase modes[] = {
    {"Fwrd", 0, "ABCABCA"},
    {"PPng", 1, "ABCBABC"},
    {"Rnd", 2, ""},
};

class HandOver : public testing::TestWithParam<std::tuple<Format, ModeCase>>
{
};

// Three instances of one binary as devices 0, 1 and 2 of a group.
TEST_P(HandOver, EachHitOpensTheNextDeviceOfTheMode)
{
    const auto& [format, mode] = GetParam();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> owned;
    std::vector<juce::AudioPluginInstance*> devices;

    for (int8_t device = 0; device < 3; ++device)
    {
        owned.push_back(loadPlugin(format));
        ASSERT_NE(owned.back(), nullptr);
        devices.push_back(owned.back().get());
        setProcessorChunk(*owned.back(), format,
                          makeChunk({device, 0, 2, mode.mode, 0.001f, 0.05f, 0.001f, 0.4f}));
    }

    const auto opened = openings(devices, 7);

    if (*mode.openings != '\0')
    {
        EXPECT_EQ(opened, mode.openings);
    }
    else
    {
        EXPECT_EQ(opened.find_first_not_of("ABC"), std::string::npos) << opened;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HandOver,
                         testing::Combine(testing::ValuesIn(builtFormats()),
                                          testing::ValuesIn(modes)),
                         formatAndCaseName<ModeCase>);

class GroupIsolation : public testing::TestWithParam<Format>
{
};

// Group A detects as usual; group B, at threshold 1.0, only opens by hand.
// Neither instance's settings reach the other's group.
TEST_P(GroupIsolation, GroupsKeepTheirOwnSettingsAndOpenDevices)
{
    const auto format = GetParam();
    auto a = loadPlugin(format);
    auto b = loadPlugin(format);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    const auto groupA = makeChunk({0, 0, 0, 0, 0.001f, 0.05f, 0.001f, 0.4f});
    const auto groupB = makeChunk({0, 1, 0, 0, 0.001f, 0.05f, 0.001f, 1.0f});
    setProcessorChunk(*a, format, groupA);
    setProcessorChunk(*b, format, groupB);

    EXPECT_EQ(openings({a.get(), b.get()}, 3), "AAA");
    EXPECT_EQ(hexBytes(processorChunk(*a, format).getData(), groupA.getSize()),
              hexBytes(groupA.getData(), groupA.getSize()));
    EXPECT_EQ(hexBytes(processorChunk(*b, format).getData(), groupB.getSize()),
              hexBytes(groupB.getData(), groupB.getSize()));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, GroupIsolation, testing::ValuesIn(builtFormats()),
                         formatCaseName);
} // namespace
} // namespace mqrv::test
