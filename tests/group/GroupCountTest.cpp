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
    std::atomic<int64_t> groupEnd{0};
    GroupCount devices[3];
    std::vector<int64_t> starts(3, -1);

    for (const auto& block : c.calls)
        for (int d : block)
        {
            devices[d].beginBlock(groupEnd, 100);
            starts[static_cast<size_t>(d)] = devices[d].blockStart();
        }

    EXPECT_EQ(starts, c.lastStarts);
    EXPECT_EQ(groupEnd.load(), c.lastStarts[0] + 100);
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
    std::atomic<int64_t> groupEnd{1000};
    GroupCount device;
    device.beginBlock(groupEnd, 100);
    EXPECT_EQ(device.blockStart(), 900);
    EXPECT_EQ(device.keptFrom(), 900);
    device.beginBlock(groupEnd, 100);
    EXPECT_EQ(device.keptFrom(), 900);

    groupEnd = 5000;
    device.beginBlock(groupEnd, 100);
    EXPECT_EQ(device.blockStart(), 4900);
    EXPECT_EQ(device.keptFrom(), 4900);

    device.reset();
    device.beginBlock(groupEnd, 100);
    EXPECT_EQ(device.blockStart(), 4900);
}
} // namespace
