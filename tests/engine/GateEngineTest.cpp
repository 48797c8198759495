/*
 * Runs made-up signals through a GateEngine and checks where its output starts to sound and which
 * state it is left in. The fixture turns settings into a GroupSnapshot, feeds a signal through in
 * blocks and finds the first sample that is not 0. Even the quiet parts of the usual signal are
 * above 0, so the output shows where the gate is open. The engine keeps its state from one run to
 * the next: a test that needs a clean one calls reset or prepare, and others rely on what an
 * earlier run left behind.
 */
#include "GateEngine.h"
#include "CaseName.h"
#include "Group.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int rate = 44100;
constexpr float loud = 0.6f;
constexpr float quiet = 0.1f; // below the level: it sounds where the gate is open

// Quiet input with loud stretches of 300 samples starting at the given samples.
std::vector<float> hitsAt(const std::vector<int>& starts, int length)
{
    // The loud stretches are longer than the 200 loud samples a hit needs. One that reaches past
    // the end of the signal is cut off there, which lets a test stop in the middle of a hit.
    std::vector<float> signal(static_cast<size_t>(length), quiet);

    for (int start : starts)
        for (int i = start; i < std::min(start + 300, length); ++i)
            signal[static_cast<size_t>(i)] = loud;

    return signal;
}

class GateEngineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // 0.01 * 0.01 * 44100 * 4 is 17.64. With so short a hold an envelope ends well inside the
        // test signals.
        settings.setHold(0.01f); // 18 samples
        engine.prepare(rate);
    }

    // The lookahead and re-arm arguments are choices, not sample counts: lookahead choice 2 is a
    // delay of 441 samples at this rate. Both are set anew on each call, while a hold or threshold
    // that a test has put in settings stays. The open flag is written last, over what the settings
    // gave.
    GroupSnapshot snapshot(int lookahead = 0, int rearm = 0, bool open = true)
    {
        settings.setLookahead(lookahead);
        settings.setRearm(rearm);
        ChoiceSamples choices;
        choices.follow(rate, engine.longestDelay());
        auto s = settings.snapshot(choices);
        s.open = open;
        return s;
    }

    // Runs the signal through in blocks of the given size; returns the left
    // output and counts the envelopes that ended.
    std::vector<float> run(const std::vector<float>& signal, int blockSize,
                           const GroupSnapshot& group, int* ended = nullptr)
    {
        std::vector<float> left = signal;
        std::vector<float> right = signal;
        const int length = static_cast<int>(signal.size());

        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min(blockSize, length - start);

            // The call to process has to stand first in the condition: behind the null check it
            // would be skipped, and no audio processed, whenever the caller does not count. The
            // count is added to, so the caller sets it to 0.
            if (engine.process(left.data() + start, right.data() + start, n, group, false) &&
                ended != nullptr)
                ++*ended;
        }

        EXPECT_EQ(left, right);
        return left;
    }

    // Returns the index of the first sample at or after from that is not exactly 0, or -1 when
    // there is none.
    static int firstSounding(const std::vector<float>& out, int from = 0)
    {
        for (size_t i = static_cast<size_t>(from); i < out.size(); ++i)
            if (out[i] != 0.0f)
                return static_cast<int>(i);
        return -1;
    }

    Group settings;
    GateEngine engine;
};

struct SplitCase
{
    const char* description;
    int lookahead;
    int rearm;
};

class GateEngineSplit : public GateEngineTest, public ::testing::WithParamInterface<SplitCase>
{
};

// The output does not depend on how the host cuts the signal into blocks.
TEST_P(GateEngineSplit, BlocksOfAnySizeGiveTheSameOutput)
{
    // One block of 9000 samples is the reference. The two hits 500 samples apart test how the
    // engine gets ready again after an envelope.
    const auto signal = hitsAt({500, 2600, 3100, 6000}, 9000);
    const auto group = snapshot(GetParam().lookahead, GetParam().rearm);
    const auto expected = run(signal, 9000, group);
    // Without this, an engine that never opens would pass by comparing silence with silence.
    ASSERT_NE(firstSounding(expected), -1);

    for (int blockSize : {1, 17, 64, 512, 4096})
    {
        // The previous run leaves its count, waits and kept input in the engine, and these would
        // shift the next run's output.
        engine.reset();
        EXPECT_EQ(run(signal, blockSize, group), expected) << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, GateEngineSplit,
                         ::testing::Values(SplitCase{"plain", 0, 0}, SplitCase{"lookahead", 2, 0},
                                           SplitCase{"re-arm", 0, 2},
                                           SplitCase{"lookahead and re-arm", 3, 1}),
                         mqrv::test::caseName<SplitCase>);

// The loud stretch starts at 1000, so its 200th sample is 1199. At most 100 loud samples remain
// after the hit, too few for a second one, so a single envelope ends.
TEST_F(GateEngineTest, OpensOnTheTwoHundredthLoudSample)
{
    int ended = 0;
    const auto out = run(hitsAt({1000}, 4000), 512, snapshot(), &ended);
    EXPECT_EQ(firstSounding(out), 1199);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(engine.detector().count(), 0); // cleared when the envelope ended
}

// The hit is found at 1199, but its onset at 1000 leaves the delay only at 1000 + 441 = 1441. That
// is still ahead, so the gate can open on the onset itself instead of 199 samples into the hit.
TEST_F(GateEngineTest, LookaheadOpensOnTheOnsetInTheDelayedSignal)
{
    const auto group = snapshot(2);
    ASSERT_EQ(group.lookaheadDelay, 441);
    const auto out = run(hitsAt({1000}, 4000), 512, group);
    EXPECT_EQ(firstSounding(out), 1000 + 441);
}

TEST_F(GateEngineTest, ADeviceThatDoesNotListenStaysSilentAndCountsNothing)
{
    for (const auto& closed : {snapshot(0, 0, false), snapshot(2, 0, false)})
    {
        EXPECT_EQ(firstSounding(run(hitsAt({100}, 2000), 256, closed)), -1);
        EXPECT_EQ(engine.detector().count(), 0);
    }

    // The device is open here, but with the threshold at its off value a loud stretch no longer
    // opens the gate.
    settings.setThreshold(GroupFacts::detectionOffThreshold);
    EXPECT_EQ(firstSounding(run(hitsAt({100}, 2000), 256, snapshot())), -1);
}

TEST_F(GateEngineTest, ATriggerStartsOnTheFirstSampleAfterItsDetection)
{
    // A hold of 1 lasts 176400 samples, so the envelope cannot end in this block and process
    // returns false.
    settings.setHold(1.0f);
    std::vector<float> left(64, loud);
    std::vector<float> right(64, loud);
    EXPECT_FALSE(engine.process(left.data(), right.data(), 64, snapshot(), true));
    EXPECT_TRUE(engine.startedInBlock());
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_NE(left[0], 0.0f);
    // All 64 samples are loud, yet only the first is counted: detection sees that sample, then the
    // trigger starts the envelope.
    EXPECT_EQ(engine.detector().count(), CountingDetector::loudScore);
}

TEST_F(GateEngineTest, AnEndedEnvelopeWaitsToArm)
{
    const auto group = snapshot(0, 2);
    int ended = 0;
    // The hit is found at 299 and its envelope ends before 600, so the wait is already running
    // when this block ends. Another rearmSamples samples therefore cover whatever is left of it.
    run(hitsAt({100}, 600), 600, group, &ended);
    ASSERT_EQ(ended, 1);
    EXPECT_TRUE(engine.isWaitingToArm());
    run(std::vector<float>(static_cast<size_t>(group.rearmSamples), quiet), 64, group);
    EXPECT_FALSE(engine.isWaitingToArm());
}

// A prepare starts the engine afresh, as the framework's noise gate does: a
// hit found and waiting for its onset, a playing envelope, a re-arm wait and
// the kept input are all gone.
TEST_F(GateEngineTest, PrepareStartsAfresh)
{
    struct State
    {
        const char* what;
        int lookahead;
        int rearm;
        int stopAt; // where the signal stops before the prepare
    };

    // The hit is found at 1199 in each case. By 1300 the delayed onset at 1441 has not come yet,
    // 1205 falls within the 18 samples of hold, and by 1700 the envelope is over and the re-arm
    // wait is running.
    for (const auto& c :
         {State{"a start waiting for its onset", 2, 0, 1300},
          State{"a playing envelope", 0, 0, 1205}, State{"a re-arm wait", 0, 2, 1700}})
    {
        engine.reset();
        const auto group = snapshot(c.lookahead, c.rearm);
        run(hitsAt({1000}, c.stopAt), 64, group);
        ASSERT_TRUE(engine.hasFoundHit() || engine.isWaitingToArm()) << c.what;
        EXPECT_EQ(engine.isPlaying(), c.stopAt == 1205) << c.what;

        engine.prepare(rate);
        EXPECT_FALSE(engine.hasFoundHit()) << c.what;
        EXPECT_FALSE(engine.isWaitingToArm()) << c.what;
        EXPECT_EQ(engine.detector().count(), 0) << c.what;
        // The new input is all zeros, so any sound could only come from input kept since before
        // the prepare.
        EXPECT_EQ(firstSounding(run(std::vector<float>(2000, 0.0f), 64, group)), -1) << c.what;
    }
}

TEST_F(GateEngineTest, AnOpenedDeviceWaitsToArmOnlyWithAReArmTime)
{
    engine.deviceOpened(snapshot());
    EXPECT_FALSE(engine.isWaitingToArm());
    engine.deviceOpened(snapshot(0, 1));
    EXPECT_TRUE(engine.isWaitingToArm());
}

TEST_F(GateEngineTest, ABypassedBlockIsOnlyDelayed)
{
    // The samples count up from 1, so each has its own value and none is 0: a delay that is off by
    // one, or a gap in it, shows at once.
    std::vector<float> left(1000);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<float>(i + 1);
    std::vector<float> right = left;
    const auto input = left;

    // With a delay of 0 the block is left as it is and the call returns false. The same buffers
    // can therefore serve as input for the delayed call.
    EXPECT_FALSE(engine.processBypassed(left.data(), right.data(), 1000, 0));
    EXPECT_EQ(left, input);

    ASSERT_TRUE(engine.processBypassed(left.data(), right.data(), 1000, 441));
    // The first 441 samples are silent, so the input of the undelayed call before does not come
    // out here. Sample 441 is then the first input sample, 1.
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(left[i], i < 441 ? 0.0f : input[i - 441]) << i;
    EXPECT_EQ(left, right);
}
} // namespace
