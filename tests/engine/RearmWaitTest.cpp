/*
 * Tests the wait for an unbroken run of quiet samples in isolation, with short buffers and exact
 * sample positions. begin starts a wait, process scans two channels against a level, and passQuiet
 * advances it by a stretch already known to be quiet. The needed length is passed on every call,
 * so it can change while a wait runs.
 */
#include "RearmWait.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float level = 0.16f;

struct WaitCase
{
    const char* description;
    std::vector<int> loudAt; // loud samples of a quiet input of 300
    int needed;
    int expectedEnd; // where the wait is over; 300 when it is not
};

class RearmWaitCases : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(RearmWaitCases, EndsAfterEnoughQuietInARow)
{
    const auto& c = GetParam();
    std::vector<float> left(300, 0.01f);
    std::vector<float> right(300, 0.01f);

    // Only the right channel turns loud while the left stays quiet, so one loud channel must be
    // enough to restart the count.
    for (int i : c.loudAt)
        right[static_cast<size_t>(i)] = 0.5f;

    RearmWait wait;
    wait.prepare(44100);
    wait.begin(c.needed);
    ASSERT_TRUE(wait.isWaiting());

    // In pieces of 7, so that the quiet run carries from one call to the next.
    int end = 300;
    // 300 is 42 pieces of 7 and a rest of 6, so the last piece is cut short by the min below.
    for (int start = 0; start < 300 && end == 300; start += 7)
    {
        const int stop = std::min(start + 7, 300);
        // The result is a position in the whole buffer, not an offset from start.
        const int at = wait.process(left.data(), right.data(), start, stop, level, c.needed);
        if (!wait.isWaiting())
            end = at;
    }

    EXPECT_EQ(end, c.expectedEnd);
    EXPECT_EQ(wait.isWaiting(), c.expectedEnd == 300);
}

// A loud sample at 50 restarts the run at 51, so 100 quiet samples fill 51 to 150 and the wait is
// over at 151. With loud samples at 60, 120, 180 and 240 no quiet run exceeds 60 samples, so the
// wait never ends.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RearmWaitCases,
    ::testing::Values(WaitCase{"all quiet", {}, 100, 100},
                      WaitCase{"a loud sample starts the count again", {50}, 100, 151},
                      WaitCase{"loud at the last moment", {99}, 100, 200},
                      WaitCase{"never quiet long enough", {60, 120, 180, 240}, 100, 300},
                      WaitCase{"one quiet sample", {0}, 1, 2}),
    mqrv::test::caseName<WaitCase>);

// For the Drums detector a negative sample beyond the level is loud too; for
// the counting detector it is quiet.
TEST(RearmWait, EitherPolarityCountsNegativeSamplesAsLoud)
{
    std::vector<float> left(300, 0.01f);
    std::vector<float> right(300, -0.01f);
    // Its size is above the level but its sign is negative, so it restarts the count only when
    // both polarities are checked: 151 instead of 100.
    right[50] = -0.5f;

    for (const bool eitherPolarity : {false, true})
    {
        RearmWait wait;
        wait.prepare(44100);
        wait.begin(100);
        EXPECT_EQ(wait.process(left.data(), right.data(), 0, 300, level, 100, eitherPolarity),
                  eitherPolarity ? 151 : 100);
    }
}

TEST(RearmWait, NoTimeIsNoWait)
{
    RearmWait wait;
    wait.begin(0);
    EXPECT_FALSE(wait.isWaiting());
    // Nothing is needed, so all 40 samples are left over for the caller.
    EXPECT_EQ(wait.passQuiet(40, 0), 40);
}

TEST(RearmWait, QuietStretchesCountTowardsTheWait)
{
    RearmWait wait;
    wait.begin(100);
    EXPECT_EQ(wait.passQuiet(60, 100), 0);
    EXPECT_TRUE(wait.isWaiting());
    // 40 samples were still missing after the first 60, so 20 of these 60 remain.
    EXPECT_EQ(wait.passQuiet(60, 100), 20);
    EXPECT_FALSE(wait.isWaiting());

    wait.begin(100);
    wait.reset();
    EXPECT_FALSE(wait.isWaiting());
}

TEST(RearmWait, AShorterTimeEndsAWaitAtOnce)
{
    const std::vector<float> quiet(10, 0.0f);
    RearmWait wait;
    wait.begin(100);
    EXPECT_EQ(wait.process(quiet.data(), quiet.data(), 0, 10, level, 100), 10);
    // The needed length has dropped to 0, below the 10 samples already counted, so the wait ends
    // at the start position without using any input.
    EXPECT_EQ(wait.process(quiet.data(), quiet.data(), 0, 10, level, 0), 0);
    EXPECT_FALSE(wait.isWaiting());
}
} // namespace
