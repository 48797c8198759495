/*
 * Checks that a snapshot of a group turns its settings into the figures the audio side works with:
 * a squared level, and lookahead and re-arm times in samples. Each case is applied to a new Group
 * and read through a ChoiceSamples table, which has to follow the sample rate and the longest
 * delay before it is used. One test checks the values and that later edits stay out of the
 * snapshot; the other reuses a table that held other figures and expects the same result.
 */
#include "CaseName.h"
#include "Group.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
struct SnapshotCase
{
    const char* description;
    float threshold;
    int32_t lookahead;
    int32_t rearm;
    int sampleRate;
    // Upper limit of the delay in samples: 20 ms at 44100 Hz would be 882, but the case that gives
    // 100 here gets 100.
    int longestDelay;
    bool expectedDetecting;
    int expectedDelay;
    int expectedRearm;
};

class GroupSnapshotCases : public ::testing::TestWithParam<SnapshotCase>
{
  protected:
    // The group's knobs as the case sets them; a choice off the list is
    // refused and leaves the setting off.
    static void setUp(Group& settings, const SnapshotCase& c)
    {
        ASSERT_TRUE(settings.setThreshold(c.threshold));
        // Compared with the list's own check, not with true, so that the case with 7 and -1 can
        // share this helper: both are refused and both settings stay at 0.
        EXPECT_EQ(settings.setLookahead(c.lookahead), GroupChoices::isValidLookahead(c.lookahead));
        EXPECT_EQ(settings.setRearm(c.rearm), GroupChoices::isValidRearm(c.rearm));
    }

    static GroupSnapshot read(const Group& settings, int sampleRate, int longestDelay)
    {
        ChoiceSamples choices;
        choices.follow(sampleRate, longestDelay);
        return settings.snapshot(choices);
    }
};

TEST_P(GroupSnapshotCases, ReadsTheGroupOnce)
{
    const auto& c = GetParam();
    Group settings;
    setUp(settings, c);
    settings.setMode(GroupFacts::PingPong);
    settings.setAttack(0.25f);

    auto s = read(settings, c.sampleRate, c.longestDelay);
    EXPECT_EQ(s.level, c.threshold * c.threshold);
    EXPECT_EQ(s.detecting, c.expectedDetecting);
    EXPECT_EQ(s.lookaheadDelay, c.expectedDelay);
    EXPECT_EQ(s.rearmSamples, c.expectedRearm);
    EXPECT_EQ(s.mode, GroupFacts::PingPong);
    EXPECT_EQ(s.sampleRate, c.sampleRate);
    EXPECT_EQ(s.knobs.attack, 0.25f);

    // Only the open device listens, and only with detection on.
    EXPECT_FALSE(s.listening());
    s.open = true;
    EXPECT_EQ(s.listening(), c.expectedDetecting);

    // A knob moved after the snapshot is not in it.
    settings.setThreshold(0.9f);
    settings.setAttack(0.5f);
    EXPECT_EQ(s.level, c.threshold * c.threshold);
    EXPECT_EQ(s.knobs.attack, 0.25f);
}

// The audio thread's table gives the same snapshot, whatever rate and
// delay line it held before.
TEST_P(GroupSnapshotCases, ReadsTheSameFromTheBlockTable)
{
    const auto& c = GetParam();
    Group settings;
    setUp(settings, c);

    const auto fresh = read(settings, c.sampleRate, c.longestDelay);

    // The last two pairs differ from the case by one, in the delay alone and in the rate alone, so
    // a table that noticed only one of them would keep old figures and fail.
    for (const auto& [rate, delay] :
         {std::pair{0, 0}, std::pair{96000, 1920}, std::pair{c.sampleRate, c.longestDelay + 1},
          std::pair{c.sampleRate + 1, c.longestDelay}})
    {
        ChoiceSamples table;
        table.follow(rate, delay);
        table.follow(c.sampleRate, c.longestDelay);

        const auto s = settings.snapshot(table);
        EXPECT_EQ(s.lookaheadDelay, fresh.lookaheadDelay) << "after " << rate << " Hz, " << delay;
        EXPECT_EQ(s.rearmSamples, fresh.rearmSamples) << "after " << rate << " Hz, " << delay;
        EXPECT_EQ(s.sampleRate, c.sampleRate);
        EXPECT_EQ(s.detecting, fresh.detecting);
        EXPECT_EQ(s.level, fresh.level);
    }
}

// At 48000 Hz choice 2 gives 10 ms or 480 samples of lookahead, and 25 ms or 1200 samples of
// re-arm. 0.99999994f is the nearest float below one, so detection is still on there.
INSTANTIATE_TEST_SUITE_P(
    Settings, GroupSnapshotCases,
    ::testing::Values(
        SnapshotCase{"defaults", 0.4f, 0, 0, 44100, 882, true, 0, 0},
        SnapshotCase{"detection off", GroupFacts::detectionOffThreshold, 0, 0, 44100, 882, false, 0,
                     0},
        SnapshotCase{"just below off", 0.99999994f, 0, 0, 44100, 882, true, 0, 0},
        SnapshotCase{"ten milliseconds at 48 kHz", 0.4f, 2, 2, 48000, 960, true, 480, 1200},
        SnapshotCase{"longer than the line holds", 0.4f, 3, 0, 44100, 100, true, 100, 0},
        SnapshotCase{"choices off the list", 0.4f, 7, -1, 44100, 882, true, 0, 0},
        SnapshotCase{"the largest choices at 96 kHz", 0.4f, 3, 4, 96000, 1920, true, 1920, 9600}),
    mqrv::test::caseName<SnapshotCase>);
} // namespace
