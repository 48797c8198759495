#include "Group.h"
#include "GroupCount.h"
#include "InputPrint.h"
#include "MirroredTurn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr int blockLength = 64;

// One block of input per device: the same track, or device 2's own.
struct Blocks
{
    explicit Blocks(bool apart)
    {
        for (size_t d = 0; d < left.size(); ++d)
            for (int i = 0; i < blockLength; ++i)
            {
                const float apartBy = apart && d == 2 ? 1.0e-6f : 0.0f;
                left[d][static_cast<size_t>(i)] = 0.01f * static_cast<float>(i % 7) + apartBy;
                right[d][static_cast<size_t>(i)] = -0.02f * static_cast<float>(i % 5);
            }
    }

    uint64_t print(int device, int64_t start) const
    {
        const auto d = static_cast<size_t>(device);
        return InputPrint::of(left[d].data(), right[d].data(), blockLength, start);
    }

    std::array<std::array<float, blockLength>, 3> left{};
    std::array<std::array<float, blockLength>, 3> right{};
};

// Three devices publish two blocks in a host order each block; every
// device's answer about the block before, by device.
std::vector<bool> answersAfter(const std::vector<int>& order, bool apart)
{
    Group group;
    group.setLastDevice(2);
    const Blocks blocks(apart);
    std::array<uint64_t, 3> before{};
    std::vector<bool> answers(3);

    for (int64_t start : {int64_t{0}, int64_t{blockLength}})
        for (int d : order)
        {
            const uint64_t print = blocks.print(d, start);
            answers[static_cast<size_t>(d)] =
                group.compareInput(d, print, before[static_cast<size_t>(d)]);
            before[static_cast<size_t>(d)] = print;
        }

    return answers;
}

// Every device of a block comes to the same answer, whatever order the host
// runs them in: all fed alike, or all not.
TEST(CommonSplit, EveryOrderGivesEveryDeviceTheSameAnswer)
{
    std::vector<int> order{0, 1, 2};

    do
    {
        EXPECT_EQ(answersAfter(order, false), std::vector<bool>(3, true));
        EXPECT_EQ(answersAfter(order, true), std::vector<bool>(3, false));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CommonSplit, ARestartHearsTheTracksAfresh)
{
    Group group;
    group.setLastDevice(1);
    const Blocks blocks(true);
    group.compareInput(0, blocks.print(0, 0), InputPrint::none);
    group.compareInput(2, blocks.print(2, 0), InputPrint::none);
    group.setLastDevice(2);
    group.compareInput(0, blocks.print(0, 64), blocks.print(0, 0));
    ASSERT_FALSE(group.compareInput(2, blocks.print(2, 64), blocks.print(2, 0)));

    group.restartFrom(128);
    EXPECT_TRUE(group.fedAlike());
    EXPECT_EQ(group.turn().openAt(128), 0);
}

// Several devices start the group again at the same place: a move that one
// of them has made since is kept.
TEST(CommonSplit, ARestartHappensOncePerStart)
{
    Group group;
    group.setLastDevice(2);
    GroupTurn moved;
    moved.since = 1000;
    moved.open = 1;

    group.restartFrom(500);
    group.offerTurn(moved);
    group.restartFrom(500);

    EXPECT_EQ(group.turn().openAt(1000), 1);
    EXPECT_EQ(group.turn().openAt(999), 0);
}

// The first device to reach a move names the next device; one that reaches
// the same move later takes it, whatever it worked out.
TEST(CommonSplit, TheFirstToReachAMoveNamesTheDevice)
{
    Group group;
    group.setLastDevice(2);
    MirroredTurn first;
    MirroredTurn second;
    first.restart(0);
    second.restart(1);

    first.handOver(group, 700, 0, 2);
    second.handOver(group, 700, 0, 2);

    EXPECT_EQ(first.open(), 1);
    EXPECT_EQ(second.open(), 1);
}

// A lower total moves the record's turn; each device takes it at its next
// block, and not before the sample it is from.
TEST(CommonSplit, AMoveTheDeviceDidNotMakeIsTakenAtTheNextBlock)
{
    Group group;
    group.setLastDevice(2);
    MirroredTurn turn;
    turn.join(group.turn(), 0);
    turn.handOver(group, 100, 0, 2);
    turn.handOver(group, 200, 0, 2);
    ASSERT_EQ(turn.open(), 2);

    group.reachCount(300);
    group.setLastDevice(1);

    EXPECT_FALSE(turn.follow(group.turn(), 256));
    EXPECT_TRUE(turn.follow(group.turn(), 320));
    EXPECT_EQ(turn.open(), 0);
}

// A device that joins the count after a reset, where the group is known to
// hear one track: run first by the host it takes the next block; run after
// another device, that device's block.
TEST(CommonSplit, AJoiningDeviceTellsWhetherItRunsFirst)
{
    for (const bool runsFirst : {true, false})
    {
        Group group;
        group.setLastDevice(1);
        const Blocks blocks(false);
        GroupCount counts[2];
        std::array<uint64_t, 2> before{};

        // Both play two blocks; device 1 then resets, and the next block
        // comes with new input.
        for (int block = 0; block < 2; ++block)
            for (int d = 0; d < 2; ++d)
            {
                counts[d].beginBlock(group, blockLength);
                const auto print = blocks.print(d, counts[d].blockStart());
                group.compareInput(d, print, before[static_cast<size_t>(d)]);
                before[static_cast<size_t>(d)] = print;
            }

        ASSERT_TRUE(group.knownFedAlike());
        const int64_t nextStart = counts[0].blockEnd();
        counts[1].reset();
        Blocks next(false);
        next.left[0][0] = next.left[1][0] = 0.5f;

        if (!runsFirst)
        {
            counts[0].beginBlock(group, blockLength);
            group.compareInput(0, next.print(0, counts[0].blockStart()), before[0]);
        }

        counts[1].beginBlock(group, blockLength, next.left[1].data(), next.right[1].data());
        EXPECT_EQ(counts[1].blockStart(), nextStart) << "runs first: " << runsFirst;
    }
}
} // namespace
