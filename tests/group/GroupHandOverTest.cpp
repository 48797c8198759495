#include "GroupHandOver.h"
#include "CaseName.h"
#include "GroupFacts.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One group of the shared record, with the block settings a device reads
// from it.
struct Entries
{
    Group group;

    GroupSnapshot snapshot(int delay, int32_t mode)
    {
        auto s = group.snapshot(ChoiceSamples());
        s.lookaheadDelay = delay;
        s.mode = mode;
        return s;
    }

    void setLast(int32_t last) { ASSERT_TRUE(group.setLastDevice(last)); }
    void openFromStart(int32_t device) { ASSERT_TRUE(group.restart(device)); }
    GroupTurn current() const { return group.turn(); }
};

constexpr int blockSize = 64;

// A device of the group, run block by block without samples: the hand-over's
// side of the engine.
struct Device
{
    explicit Device(int32_t deviceNumber) : number(deviceNumber) { handOver.reset(); }

    GroupHandOver::BlockStart begin(Entries& entries, int delay = 0, int32_t mode = 0)
    {
        return handOver.beginBlock(entries.group, entries.snapshot(delay, mode), number, blockSize,
                                   random);
    }

    // The first block of a fresh device, in which nothing happens: it ends
    // where the group's count is.
    void passFirstBlock(Entries& entries, int delay)
    {
        begin(entries, delay);
        handOver.endBlock(false);
    }

    // A block in which the envelope ends on the sample before index.
    void endsAt(Entries& entries, int index, int delay = 0, int32_t mode = 0)
    {
        begin(entries, delay, mode);
        handOver.envelopeEnded(index);
        handOver.endBlock(false);
    }

    int32_t number;
    GroupHandOver handOver;
    RandomSource random;
};

struct SequenceCase
{
    const char* description;
    int32_t mode;
    int32_t last;
    int32_t start;
    std::vector<int32_t> expected; // the open device after each hand-over
};

class GroupHandOverSequence : public ::testing::TestWithParam<SequenceCase>
{
};

TEST_P(GroupHandOverSequence, MovesTheOpenDeviceByTheMode)
{
    const auto& c = GetParam();
    Entries entries;
    entries.setLast(c.last);
    entries.openFromStart(c.start);
    Device device(0);
    std::vector<int32_t> sequence;

    for (size_t i = 0; i < c.expected.size(); ++i)
    {
        device.endsAt(entries, 10, 0, c.mode);
        sequence.push_back(entries.current().open);
    }

    EXPECT_EQ(sequence, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GroupHandOverSequence,
    ::testing::Values(SequenceCase{"forward", GroupFacts::Forward, 2, 0, {1, 2, 0, 1}},
                      SequenceCase{"ping pong", GroupFacts::PingPong, 3, 0, {1, 2, 3, 2, 1, 0, 1}},
                      SequenceCase{"ping pong of two", GroupFacts::PingPong, 1, 0, {1, 0, 1}},
                      SequenceCase{"one device", GroupFacts::Forward, 0, 0, {0, 0}},
                      SequenceCase{"one device in ping pong", GroupFacts::PingPong, 0, 0, {0, 0}},
                      SequenceCase{"one device at random", GroupFacts::Random, 0, 0, {0, 0}},
                      SequenceCase{"unknown mode", 9, 3, 1, {1, 1}}),
    mqrv::test::caseName<SequenceCase>);

struct TimingCase
{
    const char* description;
    int delay;
    int endsBefore; // the envelope ends on the sample before this one
    bool foundAtTheLatest;
    bool countingAtTheLatest;
    // From which sample of the block the next device is open; -1: none is.
    int expectedSince;
};

class HandOverTiming : public ::testing::TestWithParam<TimingCase>
{
};

// Device 0 of three, in its second block: samples 0 to 63 of the group's
// count, since a fresh device's first block ends where the group's count is.
TEST_P(HandOverTiming, TheNextDeviceIsOpenFromTheSampleOfTheRule)
{
    const auto& c = GetParam();
    Entries entries;
    entries.setLast(2);
    Device device(0);
    device.passFirstBlock(entries, c.delay);
    device.begin(entries, c.delay);
    ASSERT_EQ(device.handOver.blockStart(), 0);
    device.handOver.envelopeEnded(c.endsBefore);

    if (const int latest = device.handOver.nextChange(); latest != GroupHandOver::noChange)
        device.handOver.reachChange(latest, c.foundAtTheLatest, c.countingAtTheLatest);

    device.handOver.endBlock(c.foundAtTheLatest);

    if (c.expectedSince < 0)
    {
        EXPECT_EQ(entries.current().open, 0);
    }
    else
    {
        EXPECT_EQ(entries.current().open, 1);
        EXPECT_EQ(entries.current().since, c.expectedSince);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HandOverTiming,
    ::testing::Values(
        TimingCase{"without lookahead at the next block", 0, 10, false, false, 64},
        TimingCase{"lookahead at the sample after the end", 100, 10, false, false, 10},
        TimingCase{"lookahead as long as the block", 64, 1, false, false, 1},
        TimingCase{"long block a lookahead before its end", 20, 10, false, false, 44},
        TimingCase{"long block near its end", 20, 50, false, false, 50},
        TimingCase{"long block still counting at the end", 20, 10, false, true, 64},
        TimingCase{"long block with a hit found keeps the turn", 20, 10, true, false, -1}),
    mqrv::test::caseName<TimingCase>);

struct HoldCase
{
    const char* description;
    int32_t last;
    int delay;
    int endsBefore; // the envelope ends on the sample before this one
    // The sample of the block up to which the device counts nothing, and from
    // which the next device is open; -1: no hold.
    int heldUntil;
};

class HeldAfterItsEnvelope : public ::testing::TestWithParam<HoldCase>
{
};

// Device 0 of a group, in its second block: after its envelope it counts
// nothing until the group has handed over from it, so the rest of the same
// hit opens no device; the next block starts free of the hold.
TEST_P(HeldAfterItsEnvelope, CountsNothingUntilTheGroupHasHandedOver)
{
    const auto& c = GetParam();
    Entries entries;
    entries.setLast(c.last);
    Device device(0);
    device.passFirstBlock(entries, c.delay);
    device.begin(entries, c.delay);
    device.handOver.envelopeEnded(c.endsBefore);

    if (c.heldUntil < 0)
    {
        EXPECT_FALSE(device.handOver.isHeld());
    }
    else
    {
        EXPECT_TRUE(device.handOver.isHeld());

        if (c.heldUntil < blockSize)
        {
            ASSERT_EQ(device.handOver.nextChange(), c.heldUntil);
            device.handOver.reachChange(c.heldUntil, false, false);
            EXPECT_FALSE(device.handOver.isHeld());
        }
        else
        {
            EXPECT_EQ(device.handOver.nextChange(), GroupHandOver::noChange);
            EXPECT_TRUE(device.handOver.isHeld());
        }

        EXPECT_EQ(entries.current().open, 1);
        EXPECT_EQ(entries.current().since, c.heldUntil);
    }

    device.handOver.endBlock(false);
    device.begin(entries, c.delay);
    EXPECT_FALSE(device.handOver.isHeld());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HeldAfterItsEnvelope,
    ::testing::Values(HoldCase{"without lookahead to the block's end", 2, 0, 10, 64},
                      HoldCase{"lookahead handing over at once", 2, 100, 10, -1},
                      HoldCase{"long block to a lookahead before its end", 2, 20, 10, 44},
                      HoldCase{"one device without lookahead", 0, 0, 10, -1},
                      HoldCase{"one device in a long block", 0, 20, 10, -1}),
    mqrv::test::caseName<HoldCase>);

// A hit played while a hand-over was put off keeps the turn; the hand-over
// after it moves the group on for that hit too.
TEST(GroupHandOver, AHitThatKeptTheTurnCountsInTheNextHandOver)
{
    Entries entries;
    entries.setLast(2);
    Device device(0);
    device.passFirstBlock(entries, 20);

    device.begin(entries, 20);
    device.handOver.envelopeEnded(10);
    device.handOver.reachChange(device.handOver.nextChange(), true, true);
    device.handOver.endBlock(true);
    EXPECT_EQ(entries.current().open, 0);

    device.endsAt(entries, 60, 20);
    EXPECT_EQ(entries.current().open, 2);
    EXPECT_EQ(entries.current().since, 64 + 60);

    device.endsAt(entries, 60, 20);
    EXPECT_EQ(entries.current().open, 0);
}

// A hand-over put off in a long block, and the total lowered to one device
// meanwhile: the only device stays open, in every mode.
TEST(GroupHandOver, APutOffHandOverKeepsTheOnlyDeviceOpenAfterTheTotalFalls)
{
    for (int32_t mode : {GroupFacts::Forward, GroupFacts::PingPong, GroupFacts::Random})
    {
        Entries entries;
        entries.setLast(1);
        Device device(0);
        device.passFirstBlock(entries, 20);
        device.begin(entries, 20, mode);
        device.handOver.envelopeEnded(10);
        ASSERT_NE(device.handOver.nextChange(), GroupHandOver::noChange) << mode;

        entries.setLast(0);
        device.handOver.endBlock(false);
        EXPECT_EQ(entries.current().open, 0) << mode;

        device.begin(entries, 20, mode);
        EXPECT_TRUE(device.handOver.isOpen()) << mode;
    }
}

TEST(GroupHandOver, TwoEndsBeforeTheSameSampleMoveTheGroupOnce)
{
    Entries entries;
    entries.setLast(2);
    Device first(0);
    Device second(1);
    first.endsAt(entries, 10);
    second.endsAt(entries, 30);
    EXPECT_EQ(entries.current().open, 1);
    EXPECT_EQ(entries.current().before, 0);
}

struct ReceiverCase
{
    const char* description;
    int delay;
    int64_t since; // of the group's count
    bool openAtStart;
    int change; // sample of the block from which the device is open
    int catchUp;
};

class HandOverReceiver : public ::testing::TestWithParam<ReceiverCase>
{
};

// Device 1, at its second block (samples 0 to 63 of the group's count),
// learns that the group is its own from a sample.
TEST_P(HandOverReceiver, ListensFromTheSampleOrCatchesUp)
{
    const auto& c = GetParam();
    Entries entries;
    entries.setLast(2);
    Device device(1);
    device.passFirstBlock(entries, c.delay);
    ASSERT_FALSE(device.handOver.isOpen());

    RandomSource random;
    entries.group.handOverFrom(c.since, 1, GroupFacts::Forward, random);
    ASSERT_EQ(entries.current().open, 1);
    ASSERT_EQ(entries.current().since, c.since);
    const auto start = device.begin(entries, c.delay);

    EXPECT_EQ(device.handOver.isOpen(), c.openAtStart);
    EXPECT_EQ(start.justOpened, c.openAtStart);
    EXPECT_EQ(start.catchUp, c.catchUp);

    if (!c.openAtStart)
    {
        ASSERT_EQ(device.handOver.nextChange(), c.change);
        EXPECT_TRUE(device.handOver.reachChange(c.change, false, false));
        EXPECT_TRUE(device.handOver.isOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, HandOverReceiver,
    ::testing::Values(ReceiverCase{"within the block", 30, 20, false, 20, 0},
                      ReceiverCase{"at the block's start", 30, 0, true, 0, 0},
                      ReceiverCase{"in the block before", 30, -20, true, 0, 20},
                      ReceiverCase{"further back than the lookahead", 30, -60, true, 0, 30},
                      ReceiverCase{"before the device joined", 300, -500, true, 0, 64},
                      ReceiverCase{"without lookahead", 0, -20, true, 0, 0}),
    mqrv::test::caseName<ReceiverCase>);

TEST(GroupHandOver, RandomGivesTheLastDeviceTwoBuckets)
{
    Entries entries;
    entries.setLast(2);
    Device device(0);
    device.random.setSeed(4321);
    std::vector<int> counts(3, 0);

    for (int i = 0; i < 40000; ++i)
    {
        device.endsAt(entries, 10, 0, GroupFacts::Random);
        ++counts[static_cast<size_t>(entries.current().open)];
    }

    EXPECT_NEAR(counts[0] / 40000.0, 0.25, 0.015);
    EXPECT_NEAR(counts[1] / 40000.0, 0.25, 0.015);
    EXPECT_NEAR(counts[2] / 40000.0, 0.5, 0.015);
}

TEST(GroupHandOver, TellsWhenTheDeviceHasJustBecomeOpen)
{
    Entries entries;
    entries.setLast(1);
    Device device(0);

    // A fresh device counts as open: it has not just become so.
    EXPECT_FALSE(device.begin(entries).justOpened);
    EXPECT_TRUE(device.handOver.isOpen());

    entries.openFromStart(1);
    EXPECT_FALSE(device.begin(entries).justOpened);
    EXPECT_FALSE(device.handOver.isOpen());

    entries.openFromStart(0);
    EXPECT_TRUE(device.begin(entries).justOpened);
    EXPECT_FALSE(device.begin(entries).justOpened);
}

// Every field of the turn survives its packing into the record's word, at
// the ends of their ranges.
TEST(GroupTurn, PacksIntoOneWord)
{
    for (int64_t since : {int64_t{0}, int64_t{-1}, int64_t{1} << 40, GroupTurn::earliestSample})
        for (int32_t device : {0, 11, 127, -128})
            for (bool forward : {true, false})
            {
                GroupTurn turn;
                turn.since = since;
                turn.open = device;
                turn.before = 3;
                turn.pingPongForward = forward;
                const auto back = GroupTurn::unpack(turn.pack());
                EXPECT_EQ(back.since, since);
                EXPECT_EQ(back.open, device);
                EXPECT_EQ(back.before, 3);
                EXPECT_EQ(back.pingPongForward, forward);
            }

    EXPECT_EQ(GroupTurn::unpack(0).open, 0);
    EXPECT_TRUE(GroupTurn::unpack(0).pingPongForward);
}

} // namespace
