#include "GroupCount.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Three devices of a group place their blocks on the group's count; each list
// is, block by block, which devices the host calls.
struct CountCase
{
    const char* description;
    std::vector<std::vector<int>> calls;
    // Each device's block start in the last block.
    std::vector<int64_t> lastStarts;
};

class GroupCountPlaces : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(GroupCountPlaces, BlocksOfOneHostBufferShareTheirStart)
{
    const auto& c = GetParam();
    Group group;
    GroupCount devices[3];
    std::vector<int64_t> starts(3, -1);

    for (const auto& block : c.calls)
        for (int d : block)
        {
            devices[d].beginBlock(group, 100);
            starts[static_cast<size_t>(d)] = devices[d].blockStart();
        }

    EXPECT_EQ(starts, c.lastStarts);
    EXPECT_EQ(group.countEnd(), c.lastStarts[0] + 100);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, GroupCountPlaces,
    ::testing::Values(
        CountCase{"in order", {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, {100, 100, 100}},
        CountCase{"order changing", {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}, {100, 100, 100}},
        CountCase{
            "a device joining after the others", {{0, 1}, {0, 1}, {0, 1, 2}}, {100, 100, 100}},
        CountCase{"a device not called for a while",
                  {{0, 1, 2}, {0, 2}, {0, 2}, {0, 1, 2}},
                  {200, 200, 200}}),
    mqrv::test::caseName<CountCase>);

// Input kept from before a join does not line up with the count.
TEST(GroupCount, KeptInputLinesUpFromTheLastJoin)
{
    Group group;
    group.reachCount(1000);
    GroupCount device;
    device.beginBlock(group, 100);
    EXPECT_EQ(device.blockStart(), 900);
    EXPECT_EQ(device.keptFrom(), 900);
    device.beginBlock(group, 100);
    EXPECT_EQ(device.keptFrom(), 900);

    group.reachCount(5000);
    device.beginBlock(group, 100);
    EXPECT_EQ(device.blockStart(), 4900);
    EXPECT_EQ(device.keptFrom(), 4900);

    device.reset();
    device.beginBlock(group, 100);
    EXPECT_EQ(device.blockStart(), 4900);
}
// The group's count only grows: an end that lies before it, from a device
// that places a shorter block or was held between its look and its store,
// never takes it back.
TEST(GroupCount, TheGroupsCountNeverMovesBack)
{
    Group group;
    group.reachCount(512);
    group.reachCount(300);
    EXPECT_EQ(group.countEnd(), 512);

    GroupCount shortBlocks;
    shortBlocks.beginBlock(group, 64);
    EXPECT_EQ(shortBlocks.blockEnd(), 512);
    EXPECT_EQ(group.countEnd(), 512);
    shortBlocks.beginBlock(group, 64);
    EXPECT_EQ(group.countEnd(), 576);
}
} // namespace
