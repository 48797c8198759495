/*
 * Checks the re-arm setting: after its envelope ends, a device ignores loud input until it has
 * been quiet long enough. The shared helper brings a device into that waiting state, and each test
 * then tries one way out of it: silence, a manual trigger or a change of the setting. The state is
 * observed through the open light, the gains and the detector's count.
 */
#include "EngineFixture.h"
#include "GroupChoices.h"

namespace
{
using mqrv::test::EngineFixture;

// 0.025 * 44100 is 1102.5, rounded up to whole samples.
constexpr int twentyFiveMilliseconds = 1103;

class RearmEngine : public EngineFixture
{
  protected:
    // One device whose short envelope, triggered by hand, ends while its
    // input stays loud.
    MardonQrvAudioProcessor& waitingDevice()
    {
        auto& p = addProcessor();
        auto& s = record().groups[0];
        // Has to be short enough for the envelope to finish within the 512 samples processed
        // below.
        s.setHold(0.02f);
        s.setRearm(2);
        p.triggerValue = 1.0f;
        process(p, 512, 0.6f, 0.6f);
        return p;
    }
};

TEST_F(RearmEngine, OpenLightTellsWaitingFromArmed)
{
    auto& p = waitingDevice();
    auto& other = addProcessor(1);
    process(other, 64, 0.6f, 0.6f);
    EXPECT_EQ(other.openLight.load(), MardonQrvAudioProcessor::openLightOff);

    EXPECT_EQ(p.openLight.load(), MardonQrvAudioProcessor::openLightWaiting);
    // One sample short of the limit must still wait; the single sample processed next completes
    // it.
    process(p, twentyFiveMilliseconds - 1, 0.0f, 0.0f);
    EXPECT_EQ(p.openLight.load(), MardonQrvAudioProcessor::openLightWaiting);
    process(p, 1, 0.0f, 0.0f);
    EXPECT_EQ(p.openLight.load(), MardonQrvAudioProcessor::openLightArmed);
}

TEST_F(RearmEngine, WaitingDeviceCountsNothingUntilQuiet)
{
    auto& p = waitingDevice();
    // 4000 samples are well over the re-arm time, which shows that quiet input ends the wait and
    // elapsed time does not.
    const auto g = gains(p, 4000, 0.6f);
    EXPECT_EQ(std::count(g.begin(), g.end(), 1.0f), 0);
    EXPECT_EQ(p.gate().detector().count(), 0);
}

TEST_F(RearmEngine, ManualTriggerIsNotAffected)
{
    auto& p = waitingDevice();
    p.triggerValue = 1.0f;
    EXPECT_EQ(gains(p, 1, 0.6f)[0], 1.0f);
}

TEST_F(RearmEngine, NowArmsAWaitingDeviceAtOnce)
{
    auto& p = waitingDevice();
    record().groups[0].setRearm(0);
    const auto g = gains(p, 512, 0.6f);
    EXPECT_EQ(g[198], 0.0f);
    // The 200th loud sample opens the gate, a full count from zero, since nothing was counted
    // while waiting.
    EXPECT_EQ(g[199], 1.0f);
}

TEST_F(RearmEngine, OffNeverWaits)
{
    auto& p = addProcessor();
    record().groups[0].setHold(0.02f);
    p.triggerValue = 1.0f;
    process(p, 512, 0.6f, 0.6f);
    EXPECT_EQ(p.openLight.load(), MardonQrvAudioProcessor::openLightArmed);
    EXPECT_FALSE(p.gate().isWaitingToArm());
}
} // namespace
