#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace mqrv::test
{
namespace
{
constexpr size_t chunkSize = StateChunk::size;
const char* const freshChunk = "01 00 00 00 00 6f 12 83 3a cd cc 4c 3e 6f 12 83 3a cd cc cc 3e";

std::string firstBytes(const juce::MemoryBlock& block, size_t count)
{
    return hexBytes(block.getData(), std::min(count, block.getSize()));
}

class HostState : public testing::TestWithParam<Format>
{
};

TEST_P(HostState, FreshInstanceSavesTheDefaultChunk)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);

    const auto chunk = processorChunk(*instance, GetParam());

    EXPECT_EQ(chunk.getSize(), chunkSize);
    EXPECT_EQ(firstBytes(chunk, chunkSize), freshChunk);
}

TEST_P(HostState, SaveAndRestoreThroughTheHostRoundTripsBitForBit)
{
    const auto saved = makeChunk({2, 3, 4, 1, 0.123456f, 0.654321f, 0.0000123f, 0.987654f});
    juce::MemoryBlock hostState;

    {
        auto original = loadPlugin(GetParam());
        ASSERT_NE(original, nullptr);
        setProcessorChunk(*original, GetParam(), saved);
        original->getStateInformation(hostState);
    }

    auto restored = loadPlugin(GetParam());
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));

    EXPECT_EQ(firstBytes(processorChunk(*restored, GetParam()), chunkSize),
              hexBytes(saved.getData(), saved.getSize()));
}

TEST_P(HostState, InstancesShareGroupSettingsUntilTheLastIsRemoved)
{
    const auto changed = makeChunk({0, 0, 2, 2, 0.5f, 0.25f, 0.75f, 0.9f});

    {
        auto first = loadPlugin(GetParam());
        ASSERT_NE(first, nullptr);
        setProcessorChunk(*first, GetParam(), changed);

        // A second instance of the same binary sees the group's settings.
        auto second = loadPlugin(GetParam());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(firstBytes(processorChunk(*second, GetParam()), chunkSize),
                  hexBytes(changed.getData(), changed.getSize()));
    }

    auto later = loadPlugin(GetParam());
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(firstBytes(processorChunk(*later, GetParam()), chunkSize), freshChunk);
}

// A chunk grows by the lookahead byte only while the lookahead is on; an old
// 21-byte chunk restores it Off, and a chunk with a lookahead byte off the
// list is ignored whole.
TEST_P(HostState, LookaheadByteFollowsTheChunkOnlyWhileOn)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);
    const auto hex = [](const juce::MemoryBlock& block)
    { return hexBytes(block.getData(), block.getSize()); };

    ChunkFields on{3, 2, 4, 1, 0.25f, 0.5f, 0.75f, 0.6f};
    on.lookahead = 2;
    setProcessorChunk(*instance, GetParam(), makeChunk(on));
    EXPECT_EQ(processorChunk(*instance, GetParam()).getSize(), 22u);
    EXPECT_EQ(hex(processorChunk(*instance, GetParam())), hex(makeChunk(on)));

    auto damaged = makeChunk(on);
    static_cast<char*>(damaged.getData())[21] = 4;
    damaged[1] = 5;
    setProcessorChunk(*instance, GetParam(), damaged);
    EXPECT_EQ(hex(processorChunk(*instance, GetParam())), hex(makeChunk(on)));

    auto old = on;
    old.lookahead = 0;
    setProcessorChunk(*instance, GetParam(), makeChunk(old));
    EXPECT_EQ(processorChunk(*instance, GetParam()).getSize(), 21u);
    EXPECT_EQ(hex(processorChunk(*instance, GetParam())), hex(makeChunk(old)));
}

// A chunk grows only as far as its last setting that is not at its default:
// the lookahead byte, then the re-arm byte, then the detect byte. Shorter
// chunks restore those settings Off (Classic), and a chunk with a choice off
// its list is ignored whole.
TEST_P(HostState, LaterSettingsFollowTheChunkOnlyAsFarAsNeeded)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);
    const auto hex = [](const juce::MemoryBlock& block)
    { return hexBytes(block.getData(), block.getSize()); };

    struct Case
    {
        int8_t lookahead;
        int8_t rearm;
        size_t length;
        int8_t detect = 0;
    };

    for (const auto& c : {Case{2, 0, 22}, Case{0, 3, 23}, Case{3, 4, 23}, Case{0, 0, 21},
                          Case{0, 0, 24, 1}, Case{2, 1, 24, 1}})
    {
        ChunkFields on{3, 2, 4, 1, 0.25f, 0.5f, 0.75f, 0.6f};
        on.lookahead = c.lookahead;
        on.rearm = c.rearm;
        on.detect = c.detect;
        setProcessorChunk(*instance, GetParam(), makeChunk(on));
        const auto saved = processorChunk(*instance, GetParam());
        EXPECT_EQ(saved.getSize(), c.length);
        EXPECT_EQ(hex(saved), hex(makeChunk(on)));

        for (const auto& [offset, value] :
             {std::pair{StateChunk::lookaheadOffset, 4}, std::pair{StateChunk::rearmOffset, 5},
              std::pair{StateChunk::rearmOffset, -1}, std::pair{StateChunk::detectOffset, 2},
              std::pair{StateChunk::detectOffset, -1}})
        {
            auto damaged = makeChunk(on);
            damaged.setSize(StateChunk::detectOffset + 1, true);
            damaged[static_cast<size_t>(offset)] = static_cast<char>(value);
            damaged[1] = 5;
            setProcessorChunk(*instance, GetParam(), damaged);
            EXPECT_EQ(hex(processorChunk(*instance, GetParam())), hex(saved))
                << "byte " << offset << " = " << value;
        }
    }

    // Old chunks of 21 and 22 bytes leave re-arm Off.
    ChunkFields both;
    both.lookahead = 1;
    both.rearm = 2;
    setProcessorChunk(*instance, GetParam(), makeChunk(both));
    auto old = makeChunk(both);
    old.setSize(StateChunk::lookaheadOffset + 1);
    setProcessorChunk(*instance, GetParam(), old);
    EXPECT_EQ(processorChunk(*instance, GetParam()).getSize(), 22u);
}

// What a damaged project hands the plug-in changes nothing: not the
// instance's own chunk, not its group's settings.
TEST_P(HostState, HostStateThatIsNoStateChangesNothing)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);
    const auto before = processorChunk(*instance, GetParam());

    const char garbage[] = "not a saved state \"\x01\xff";
    instance->setStateInformation(garbage, sizeof(garbage));

    EXPECT_EQ(hexBytes(processorChunk(*instance, GetParam()).getData(), chunkSize),
              hexBytes(before.getData(), chunkSize));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HostState, testing::ValuesIn(builtFormats()), formatCaseName);

struct DamagedCase
{
    const char* name;
    ChunkFields fields;
};

const DamagedCase damagedChunks[] = {
    {"GroupNine", {0, 9, 2, 1, 0.1f, 0.2f, 0.3f, 0.5f}},
    {"GroupMinusOne", {0, -1, 2, 1, 0.1f, 0.2f, 0.3f, 0.5f}},
    {"AttackNotANumber", {0, 1, 2, 1, std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.3f, 0.5f}},
    {"ThresholdMinusInfinity",
     {0, 1, 2, 1, 0.1f, 0.2f, 0.3f, -std::numeric_limits<float>::infinity()}},
};

class DamagedHostState : public testing::TestWithParam<std::tuple<Format, DamagedCase>>
{
};

// A damaged chunk that reaches the processor through the host's restore is
// ignored whole, and the instance goes on processing.
TEST_P(DamagedHostState, IsIgnoredWhole)
{
    const auto& [format, damaged] = GetParam();
    auto instance = loadPlugin(format);
    ASSERT_NE(instance, nullptr);

    const auto good = makeChunk({1, 2, 3, 1, 0.25f, 0.5f, 0.125f, 0.75f});
    setProcessorChunk(*instance, format, good);
    setProcessorChunk(*instance, format, makeChunk(damaged.fields));

    EXPECT_EQ(firstBytes(processorChunk(*instance, format), chunkSize),
              hexBytes(good.getData(), good.getSize()));

    juce::AudioBuffer<float> buffer(2, hostBlockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, hostBlockSize), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DamagedHostState,
                         testing::Combine(testing::ValuesIn(builtFormats()),
                                          testing::ValuesIn(damagedChunks)),
                         formatAndCaseName<DamagedCase>);

// One instance of every format, each given its own settings: every format's
// instances are a set of devices of their own.
TEST(HostStateAcrossFormats, EveryFormatKeepsItsOwnGroupSettings)
{
    const auto formats = builtFormats();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (auto format : formats)
    {
        instances.push_back(loadPlugin(format));
        ASSERT_NE(instances.back(), nullptr);
    }

    std::vector<juce::MemoryBlock> settings;

    for (size_t i = 0; i < formats.size(); ++i)
    {
        const auto step = static_cast<float>(i + 1);
        settings.push_back(makeChunk({0, 0, static_cast<int8_t>(2 + i), static_cast<int8_t>(i % 3),
                                      0.1f * step, 0.2f * step, 0.05f * step, 0.3f * step}));

        // The formats not yet given theirs still hold the defaults.
        for (size_t other = i; other < formats.size(); ++other)
            EXPECT_EQ(firstBytes(processorChunk(*instances[other], formats[other]), chunkSize),
                      freshChunk)
                << formatName(formats[other]);

        setProcessorChunk(*instances[i], formats[i], settings.back());
    }

    for (size_t i = 0; i < formats.size(); ++i)
        EXPECT_EQ(firstBytes(processorChunk(*instances[i], formats[i]), chunkSize),
                  hexBytes(settings[i].getData(), settings[i].getSize()))
            << formatName(formats[i]);
}
} // namespace
} // namespace mqrv::test
