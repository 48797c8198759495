/*
 * Checks the Lookahead on its own, without a processor: when a put-off envelope start falls due,
 * how long its delay line may get, and what is forgotten on a change of delay or a reset. A start
 * is scheduled, counted down by passBeforeStart and then collected with takeDueStart, and prepare
 * comes before all of it.
 */
#include "CaseName.h"
#include "GroupChoices.h"
#include "Lookahead.h"

#include <gtest/gtest.h>

namespace
{
struct ScheduleCase
{
    const char* description;
    // How many samples before the detecting sample the onset lies. The wait is the delay less this
    // distance, and never below 0: 441 - 199 = 242.
    int onsetDistance;
    int delay;
    int expectedWait; // 0: due at once
};

class LookaheadSchedule : public ::testing::TestWithParam<ScheduleCase>
{
};

TEST_P(LookaheadSchedule, StartsOnTheOnsetInTheDelayedSignal)
{
    const auto& c = GetParam();
    Lookahead lookahead;
    lookahead.prepare(44100);

    if (c.expectedWait == 0)
    {
        // True tells the caller to start now; nothing stays scheduled, so the start cannot come a
        // second time.
        EXPECT_TRUE(lookahead.scheduleStart(c.onsetDistance, c.delay));
        EXPECT_FALSE(lookahead.isStartScheduled());
        return;
    }

    ASSERT_FALSE(lookahead.scheduleStart(c.onsetDistance, c.delay));
    EXPECT_TRUE(lookahead.isStartScheduled());
    // passBeforeStart grants as many samples as asked for, up to the start. With a wait of 242,
    // 241 pass in full, the start is not yet due, and a request for 100000 then gets the one
    // sample left.
    EXPECT_EQ(lookahead.passBeforeStart(c.expectedWait - 1), c.expectedWait - 1);
    EXPECT_FALSE(lookahead.takeDueStart());
    EXPECT_EQ(lookahead.passBeforeStart(100000), 1);
    EXPECT_TRUE(lookahead.takeDueStart());
    EXPECT_FALSE(lookahead.isStartScheduled());
}

INSTANTIATE_TEST_SUITE_P(Distances, LookaheadSchedule,
                         ::testing::Values(ScheduleCase{"onset within the delay", 199, 441, 242},
                                           ScheduleCase{"onset on the hit sample", 0, 441, 441},
                                           ScheduleCase{"onset as far back as the delay", 441, 441,
                                                        0},
                                           ScheduleCase{"onset further back", 5000, 441, 0},
                                           ScheduleCase{"no delay", 199, 0, 0}),
                         mqrv::test::caseName<ScheduleCase>);

TEST(Lookahead, HoldsTheLongestLookaheadUpToTheLargestRate)
{
    Lookahead lookahead;
    lookahead.prepare(48000);
    EXPECT_EQ(lookahead.longestDelay(), 960);
    // A rate above the largest supported one is treated as that largest rate, which bounds the
    // length of the line.
    lookahead.prepare(1000000);
    EXPECT_EQ(lookahead.longestDelay(),
              GroupChoices::samplesFor(GroupChoices::largestLookaheadMilliseconds,
                                       GroupChoices::largestSampleRate));
}

// A line left while the delay was 0 holds samples older than a new lookahead
// may show: it comes back empty.
TEST(Lookahead, ALineUnusedWithoutDelayComesBackEmpty)
{
    Lookahead lookahead;
    lookahead.prepare(44100);
    auto& line = lookahead.delayLine();
    std::vector<float> ones(8, 1.0f);
    std::vector<float> left(8);
    std::vector<float> right(8);

    lookahead.useDelay(4);
    line.push(ones.data(), ones.data(), 8);
    line.advance(8);

    lookahead.useDelay(0);
    lookahead.useDelay(4);
    // With four samples pushed, a delay of 4 reaches exactly the four before them. Those would be
    // the ones from the first push if the line had kept them.
    line.push(ones.data(), ones.data(), 4);
    line.pull(left.data(), right.data(), 4, 4);
    EXPECT_EQ(left, std::vector<float>(8, 0.0f));
}

TEST(Lookahead, ResetForgetsAStartPutOff)
{
    Lookahead lookahead;
    lookahead.prepare(44100);
    // An onset distance of 0 with a delay of 100 puts the start off by 100 samples, so there is
    // one to forget. Both reset and cancelStart have to drop it.
    lookahead.scheduleStart(0, 100);
    lookahead.reset();
    EXPECT_FALSE(lookahead.isStartScheduled());
    lookahead.scheduleStart(0, 100);
    lookahead.cancelStart();
    EXPECT_FALSE(lookahead.isStartScheduled());
}
} // namespace
