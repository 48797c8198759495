/*
 * Checks how the open device of a group is handed on and how a device learns that it has become
 * the open one. Plain atomics stand in for the group's shared entries. An ended envelope marks an
 * advance as pending, and advance then uses up the mark and moves the current device by the mode.
 * The last test compares the random source behind the random mode with JUCE's generator, number by
 * number.
 */
#include "GroupHandOver.h"
#include "CaseName.h"
#include "GroupFacts.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace
{
// One group's entries, as the shared record holds them.
struct Entries
{
    // The index of the last device, not a count: 2 means three devices, 0 to 2.
    std::atomic<int32_t> lastDevice{0};
    std::atomic<int32_t> currentDevice{0};
    std::atomic<bool> advancePending{false};

    // Atomics cannot be copied, so the slot refers to these members, and the entries must outlive
    // it.
    GroupSlot slot() { return {lastDevice, currentDevice, advancePending}; }
};

struct SequenceCase
{
    const char* description;
    int32_t mode;
    int32_t last;
    int32_t start;
    std::vector<int32_t> expected; // the open device after each advance
};

class GroupHandOverSequence : public ::testing::TestWithParam<SequenceCase>
{
};

// One GroupHandOver makes all the moves of a case, because the entries hold no direction: in ping
// pong, device 2 of 0 to 3 is followed by 3 on the way up and by 1 on the way down. The pending
// mark must be gone after each advance, also when the device stays where it is.
TEST_P(GroupHandOverSequence, MovesTheOpenDeviceByTheMode)
{
    const auto& c = GetParam();
    Entries entries;
    entries.lastDevice = c.last;
    entries.currentDevice = c.start;
    GroupHandOver handOver;
    handOver.reset();
    RandomSource random;
    std::vector<int32_t> sequence;

    for (size_t i = 0; i < c.expected.size(); ++i)
    {
        GroupHandOver::envelopeEnded(entries.slot());
        handOver.advance(entries.slot(), c.mode, random);
        EXPECT_FALSE(entries.advancePending.load());
        sequence.push_back(entries.currentDevice.load());
    }

    EXPECT_EQ(sequence, c.expected);
}

// Ping pong visits each end once per turn, so 3 is followed by 2. A current device beyond the
// last, 5 of 0 to 2, goes on from 0, and a mode that is not known leaves the device alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, GroupHandOverSequence,
    ::testing::Values(SequenceCase{"forward", GroupFacts::Forward, 2, 0, {1, 2, 0, 1}},
                      SequenceCase{
                          "forward from beyond the total", GroupFacts::Forward, 2, 5, {0, 1}},
                      SequenceCase{"ping pong", GroupFacts::PingPong, 3, 0, {1, 2, 3, 2, 1, 0, 1}},
                      SequenceCase{"ping pong of two", GroupFacts::PingPong, 1, 0, {1, 0, 1}},
                      SequenceCase{"one device", GroupFacts::Forward, 0, 0, {0, 0}},
                      SequenceCase{"unknown mode", 9, 3, 1, {1, 1}}),
    mqrv::test::caseName<SequenceCase>);

TEST(GroupHandOver, NothingMovesWithoutAPendingAdvance)
{
    Entries entries;
    entries.lastDevice = 3;
    GroupHandOver handOver;
    RandomSource random;
    // With the mark set, this call would move the device from 0 to 1.
    handOver.advance(entries.slot(), GroupFacts::Forward, random);
    EXPECT_EQ(entries.currentDevice.load(), 0);
}

// With last device 2 the draw has four equal buckets, for devices 0, 1, 2 and 2, which gives
// shares of a quarter, a quarter and a half. The fixed seed makes the counts repeatable, and the
// tolerance is about six standard deviations for 40000 draws.
TEST(GroupHandOver, RandomGivesTheLastDeviceTwoBuckets)
{
    Entries entries;
    entries.lastDevice = 2;
    GroupHandOver handOver;
    RandomSource random;
    random.setSeed(4321);
    std::vector<int> counts(3, 0);

    for (int i = 0; i < 40000; ++i)
    {
        GroupHandOver::envelopeEnded(entries.slot());
        handOver.advance(entries.slot(), GroupFacts::Random, random);
        ++counts[static_cast<size_t>(entries.currentDevice.load())];
    }

    EXPECT_NEAR(counts[0] / 40000.0, 0.25, 0.015);
    EXPECT_NEAR(counts[1] / 40000.0, 0.25, 0.015);
    EXPECT_NEAR(counts[2] / 40000.0, 0.5, 0.015);
}

TEST(GroupHandOver, TellsWhenTheDeviceHasJustBecomeOpen)
{
    Entries entries;
    GroupHandOver handOver;
    handOver.reset();

    // A fresh device counts as open: it has not just become so.
    const auto first = handOver.followOpenDevice(entries.slot(), 0);
    EXPECT_TRUE(first.open);
    EXPECT_FALSE(first.justOpened);

    entries.currentDevice = 1;
    // The hand-over has to be asked while the other device is open. The entry holds only the
    // current device, so a change away and back between two calls would not be seen.
    EXPECT_FALSE(handOver.followOpenDevice(entries.slot(), 0).open);

    entries.currentDevice = 0;
    EXPECT_TRUE(handOver.followOpenDevice(entries.slot(), 0).justOpened);
    // The opening is reported once: the second call finds the device open as before.
    EXPECT_FALSE(handOver.followOpenDevice(entries.slot(), 0).justOpened);
}

// The same floats as the framework's generator for the same seed, so a
// seeded hand-over draws the devices it always drew.
TEST(RandomSource, FollowsTheFrameworksSequence)
{
    // The seeds include a negative one and one that needs more than 32 bits, so a seed cut short
    // or stripped of its sign would show in the numbers.
    for (int64_t seed : {int64_t{1}, int64_t{12345}, int64_t{-7}, int64_t{0x123456789abc}})
    {
        RandomSource ours;
        ours.setSeed(seed);
        juce::Random theirs(seed);

        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(ours.nextFloat(), theirs.nextFloat()) << seed << " " << i;
    }
}
} // namespace
