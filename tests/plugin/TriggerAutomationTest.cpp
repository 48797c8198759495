#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <tuple>
#include <vector>

namespace mqrv::test
{
namespace
{
// "Trigger" as a host plays an automation lane: the lane's value written
// before every block, held values written again each time; and as a host's
// button writes it, once a press.
struct LaneCase
{
    const char* name;
    std::vector<float> lane; // one value per block; none: nothing written
    std::vector<int> startBlocks;
};

constexpr float none = -1.0f;

void PrintTo(const LaneCase& lane, std::ostream* out)
{
    *out << lane.name;
}

// Blocks of a value.
std::vector<float> blocks(std::initializer_list<std::pair<float, int>> runs)
{
    std::vector<float> lane;

    for (const auto& [value, count] : runs)
        lane.insert(lane.end(), static_cast<size_t>(count), value);

    return lane;
}

// 100 ms of blocks at the host's rate, rounded up.
const int blocksIn100ms =
    static_cast<int>(std::ceil(0.1 * hostSampleRate / static_cast<double>(hostBlockSize)));

const LaneCase lanes[] = {
    {"HeldFor100ms", blocks({{0.0f, 2}, {1.0f, blocksIn100ms}, {0.0f, 4}}), {2}},
    {"TwoPulsesOfABlock", {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}, {1, 3}},
    {"HeldTwice", blocks({{0.0f, 1}, {1.0f, 3}, {0.0f, 1}, {1.0f, 3}, {0.0f, 1}}), {1, 5}},
    {"ChangingAboveTheLevel", {0.0f, 0.9f, 1.0f, 0.85f, 0.8f, 1.0f, 0.0f}, {1, 5}},
    {"NeverAboveTheLevel", {0.0f, 0.5f, 0.8f, 0.0f}, {}},
    // A host button that writes 1 on each press and nothing in between.
    {"ButtonPressedTwice", {none, 1.0f, none, none, 1.0f, none}, {1, 4}},
};

// The first sample of each run of open output.
std::vector<int> openingSamples(const std::vector<float>& output)
{
    std::vector<int> starts;

    for (size_t i = 0; i < output.size(); ++i)
        if (output[i] != 0.0f && (i == 0 || output[i - 1] == 0.0f))
            starts.push_back(static_cast<int>(i));

    return starts;
}

class TriggerLane : public testing::TestWithParam<std::tuple<Format, LaneCase>>
{
};

// With a hold of 70 samples each envelope ends within its block, so every
// start shows as a run of its own.
TEST_P(TriggerLane, EachRiseStartsOneEnvelopeInTheBlockWhereItRises)
{
    const auto& [format, lane] = GetParam();
    auto instance = loadPlugin(format);
    ASSERT_NE(instance, nullptr);
    setProcessorChunk(*instance, format, makeChunk({0, 0, 0, 0, 0.001f, 0.02f, 0.001f, 1.0f}));
    auto* trigger = triggerParameter(*instance);
    ASSERT_NE(trigger, nullptr);

    juce::AudioBuffer<float> block(2, hostBlockSize);
    juce::MidiBuffer midi;
    std::vector<float> output;

    for (const float value : lane.lane)
    {
        if (value != none)
            trigger->setValue(value);
        block.clear();

        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill(block.getWritePointer(channel), 0.5f, hostBlockSize);

        instance->processBlock(block, midi);
        output.insert(output.end(), block.getReadPointer(0),
                      block.getReadPointer(0) + hostBlockSize);
    }

    std::vector<int> expected;

    for (const int b : lane.startBlocks)
        expected.push_back(b * hostBlockSize);

    EXPECT_EQ(openingSamples(output), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TriggerLane,
                         testing::Combine(testing::ValuesIn(builtFormats()),
                                          testing::ValuesIn(lanes)),
                         formatAndCaseName<LaneCase>);
} // namespace
} // namespace mqrv::test
