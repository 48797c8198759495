#include "GroupSnapshot.h"
#include "CaseName.h"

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
    int longestDelay;
    bool expectedDetecting;
    int expectedDelay;
    int expectedRearm;
};

class GroupSnapshotCases : public ::testing::TestWithParam<SnapshotCase>
{
  protected:
    // The group's knobs as the case sets them.
    static void setUp(GroupSettings& settings, const SnapshotCase& c)
    {
        settings.threshold = c.threshold;
        settings.lookahead = c.lookahead;
        settings.rearm = c.rearm;
    }
};

TEST_P(GroupSnapshotCases, ReadsTheGroupOnce)
{
    const auto& c = GetParam();
    GroupSettings settings;
    setUp(settings, c);
    settings.mode = GroupFacts::PingPong;

    auto s = GroupSnapshot::read(settings, c.sampleRate, c.longestDelay);
    EXPECT_EQ(s.level, c.threshold * c.threshold);
    EXPECT_EQ(s.detecting, c.expectedDetecting);
    EXPECT_EQ(s.lookaheadDelay, c.expectedDelay);
    EXPECT_EQ(s.rearmSamples, c.expectedRearm);
    EXPECT_EQ(s.mode, GroupFacts::PingPong);
    EXPECT_EQ(s.sampleRate, c.sampleRate);

    // Only the open device listens, and only with detection on.
    EXPECT_FALSE(s.listening());
    s.open = true;
    EXPECT_EQ(s.listening(), c.expectedDetecting);

    // A knob moved after the snapshot is not in it.
    settings.threshold = 0.9f;
    EXPECT_EQ(s.level, c.threshold * c.threshold);
}

// The audio thread's table gives the same snapshot, whatever rate and
// delay line it held before.
TEST_P(GroupSnapshotCases, ReadsTheSameFromTheBlockTable)
{
    const auto& c = GetParam();
    GroupSettings settings;
    setUp(settings, c);

    const auto fresh = GroupSnapshot::read(settings, c.sampleRate, c.longestDelay);

    for (const auto& [rate, delay] :
         {std::pair{0, 0}, std::pair{96000, 1920}, std::pair{c.sampleRate, c.longestDelay + 1},
          std::pair{c.sampleRate + 1, c.longestDelay}})
    {
        ChoiceSamples table;
        table.follow(rate, delay);
        table.follow(c.sampleRate, c.longestDelay);

        const auto s = GroupSnapshot::read(settings, table);
        EXPECT_EQ(s.lookaheadDelay, fresh.lookaheadDelay) << "after " << rate << " Hz, " << delay;
        EXPECT_EQ(s.rearmSamples, fresh.rearmSamples) << "after " << rate << " Hz, " << delay;
        EXPECT_EQ(s.sampleRate, c.sampleRate);
        EXPECT_EQ(s.detecting, fresh.detecting);
        EXPECT_EQ(s.level, fresh.level);
    }
}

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
