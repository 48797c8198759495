/*
 * Feeds one processor constant, alternating or triggered blocks and reads the gate's gain back
 * from its output, covering detection, envelope timing, the trigger, host notification and the
 * processor's fixed answers. The knobs live in group 0 of the shared record, which the fixture
 * discards around each of its tests, so settings made in one do not reach the next. A threshold t
 * compares samples with t * t, and a stage knob k lasts about k * k * 4 * rate samples, so 0.1 at
 * 44100 Hz gives 1764. Tests that need the trigger as the sole starter set the threshold to 1,
 * where even full-scale input starts nothing.
 */
#include "CaseName.h"
#include "EngineFixture.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{
using mqrv::test::EngineFixture;

// Index of the first sample whose gain is not 0, or -1.
int firstOpenSample(const std::vector<float>& g)
{
    const auto it = std::find_if(g.begin(), g.end(), [](float v) { return v != 0.0f; });
    return it == g.end() ? -1 : static_cast<int>(it - g.begin());
}

// Compares exactly, which works for gain 1 because the hold plays at exactly 1.0f and the input
// level divides out.
int countOf(const std::vector<float>& g, float value)
{
    return static_cast<int>(std::count(g.begin(), g.end(), value));
}

class GateProcessing : public EngineFixture
{
};

// The input is 0.01 rather than 0 because gains() divides by it. It lies below the initial level
// of 0.4 * 0.4 = 0.16, so 4096 samples bring no start.
TEST_F(GateProcessing, FreshInstancePassesSilence)
{
    auto& p = addProcessor();
    const auto g = gains(p, 4096, 0.01f);
    EXPECT_EQ(firstOpenSample(g), -1);
}

struct DetectionCase
{
    const char* description;
    float left;
    float right;
    float threshold;
    int expectedStart; // sample index, -1 for never
};

class Detection : public GateProcessing, public ::testing::WithParamInterface<DetectionCase>
{
};

// A loud sample adds 10 to the detector's counter and the envelope starts at 2000, so a steady
// loud input opens the gate on its 200th sample, index 199.
TEST_P(Detection, StartsOnTheTwoHundredthLoudSample)
{
    const auto& c = GetParam();
    auto& p = addProcessor();
    record().groups[0].setThreshold(c.threshold);

    const auto out = process(p, 1000, c.left, c.right);
    int start = -1;

    // Both outputs are examined because a case with one silent input shows the opening on the
    // other channel alone.
    for (int i = 0; i < out.getNumSamples() && start < 0; ++i)
        if (out.getSample(0, i) != 0.0f || out.getSample(1, i) != 0.0f)
            start = i;

    EXPECT_EQ(start, c.expectedStart);
}

// The level for threshold 0.4 is 0.16 and a sample must exceed it, so 0.16 itself never starts.
// One loud channel is enough. The sign counts too: -0.9 is not taken as loud, whatever its
// magnitude.
INSTANTIATE_TEST_SUITE_P(
    Levels, Detection,
    ::testing::Values(DetectionCase{"both channels above", 0.2f, 0.2f, 0.4f, 199},
                      DetectionCase{"only channel one", 0.0f, 0.2f, 0.4f, 199},
                      DetectionCase{"only channel zero", 0.2f, 0.0f, 0.4f, 199},
                      DetectionCase{"exactly at the level", 0.16f, 0.16f, 0.4f, -1},
                      DetectionCase{"negative going", -0.9f, -0.9f, 0.4f, -1},
                      DetectionCase{"threshold one turns detection off", 1.0f, 1.0f, 1.0f, -1},
                      DetectionCase{"threshold zero counts any positive sample", 0.001f, 0.0f, 0.0f,
                                    199}),
    mqrv::test::caseName<DetectionCase>);

TEST_F(GateProcessing, QuietSamplesDelayDetection)
{
    auto& p = addProcessor();
    juce::AudioBuffer<float> buffer(2, 600);

    // Alternate loud and quiet: +10 then -1, so 2000 needs 223 loud samples.
    for (int i = 0; i < 600; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample(ch, i, i % 2 == 0 ? 0.5f : 0.0f);

    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);

    int start = -1;
    for (int i = 0; i < 600 && start < 0; ++i)
        if (buffer.getSample(0, i) != 0.0f)
            start = i;

    // After n loud samples with n - 1 quiet ones between them the counter is 10n - (n - 1) = 9n +
    // 1. That is 1999 for n = 222, one short, and 2008 for n = 223, which sits at index 2 * 222 =
    // 444.
    EXPECT_EQ(start, 2 * 222);
    // The counter still reads 2008 at the end of the block, so the samples after the start no
    // longer move it while the envelope plays.
    EXPECT_EQ(p.gate().detector().count(), 9 * 222 + 10);
}

// The first 150 loud samples leave the counter at 1500. The second block needs 50 more, which puts
// the start at its index 49, so the counter must survive between calls.
TEST_F(GateProcessing, DetectionCarriesAcrossBlocks)
{
    auto& p = addProcessor();
    EXPECT_EQ(firstOpenSample(gains(p, 150, 0.5f)), -1);
    EXPECT_EQ(firstOpenSample(gains(p, 150, 0.5f)), 49);
}

// Fires through the host parameter, whereas most tests below write triggerValue directly. The 7057
// samples at gain 1 are one attack sample plus a hold of 7056, which is 0.2 * 0.2 * 176400.
TEST_F(GateProcessing, TriggerGivesTheInitialEnvelope)
{
    auto& p = addProcessor();
    record().groups[0].setThreshold(1.0f);
    p.triggerParameter->setValueNotifyingHost(1.0f);

    const auto g = gains(p, 10000);
    EXPECT_EQ(firstOpenSample(g), 0);
    EXPECT_EQ(countOf(g, 1.0f), 7057);
    EXPECT_TRUE(std::all_of(g.begin(), g.begin() + 7057, [](float v) { return v == 1.0f; }));
    EXPECT_EQ(g[7057], 0.0f);
    // A trigger that has been taken is set back to 0.1, below the firing level, so the next block
    // does not fire it again.
    EXPECT_EQ(p.triggerValue.load(), 0.1f);
    EXPECT_EQ(p.gate().envelope().stage(), MardonQrvAudioProcessor::Idle);
}

TEST_F(GateProcessing, EnvelopeShapeFollowsTheKnobs)
{
    auto& p = addProcessor();
    // With a second device in the group the hand-over at the envelope's end becomes visible: the
    // open device moves from 0 to 1.
    record().groups[0].setLastDevice(1);
    auto& s = record().groups[0];
    s.setThreshold(1.0f);
    s.setAttack(0.05f); // 0.01 s = 441 samples
    s.setHold(0.05f);
    s.setDecay(0.05f);
    p.triggerValue = 1.0f;

    const auto g = gains(p, 2000);
    // The gain gained per attack sample: 0.05 * 0.05 * 176400 = 441 samples, so the step is 1 /
    // 441 and the first sample already carries one step.
    const float step = 1.0f / (0.05f * 0.05f * 176400.0f);
    EXPECT_FLOAT_EQ(g[0], step);
    EXPECT_FLOAT_EQ(g[1], 2.0f * step);
    const int firstOne = static_cast<int>(std::find(g.begin(), g.end(), 1.0f) - g.begin());
    // The tolerances here allow for float rounding when 441 steps are summed, which can move a
    // stage's end by a sample.
    EXPECT_NEAR(firstOne, 440, 1);
    EXPECT_TRUE(std::is_sorted(g.begin(), g.begin() + firstOne));
    const int ones = countOf(g, 1.0f);
    // The last attack sample and the 441 hold samples are both at gain 1, which makes 442.
    EXPECT_NEAR(ones, 442, 2);
    EXPECT_GT(g[firstOne + ones], 0.99f);
    EXPECT_LT(g[firstOne + ones], 1.0f);
    EXPECT_GT(g[firstOne + ones], g[firstOne + ones + 1]);
    // Three stages of 441 samples end near index 1323, so sample 1999 lies well past the decay.
    EXPECT_EQ(g[1999], 0.0f);
    EXPECT_EQ(openDevice(), 1);
}

// The audio thread writes no setting: a zero attack plays as the smallest,
// and the group keeps the 0 that the user set (and the project saves).
TEST_F(GateProcessing, ZeroAttackPlaysAsTheSmallestAndStaysStored)
{
    auto& p = addProcessor();
    record().groups[0].setAttack(0.0f);
    p.triggerValue = 1.0f;

    const auto g = gains(p, 4);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_EQ(record().groups[0].settings().attack, 0.0f);
}

struct HoldCase
{
    float hold;
    MardonQrvAudioProcessor::EnvelopeStage stageAfterAttack;
};

class HoldStage : public GateProcessing, public ::testing::WithParamInterface<HoldCase>
{
};

// The initial attack is over after one sample, so a single-sample block is enough to see which
// stage follows it. A hold of 0.0002 is on the limit and goes straight to the decay; 0.001 enters
// the hold although its formula gives less than one sample.
TEST_P(HoldStage, SkippedOnlyAtOrBelowTheLimit)
{
    auto& p = addProcessor();
    record().groups[0].setHold(GetParam().hold);
    p.triggerValue = 1.0f;
    process(p, 1);
    EXPECT_EQ(p.gate().envelope().stage(), GetParam().stageAfterAttack);
}

INSTANTIATE_TEST_SUITE_P(Limits, HoldStage,
                         ::testing::Values(HoldCase{0.0002f, MardonQrvAudioProcessor::Decay},
                                           HoldCase{0.0f, MardonQrvAudioProcessor::Decay},
                                           HoldCase{0.001f, MardonQrvAudioProcessor::Hold}));

// After 1000 of 1764 attack samples the gain is about 0.57. The second trigger has to drop it to
// one step, which tells a restart from an attack that merely carries on.
TEST_F(GateProcessing, TriggerRestartsARunningEnvelope)
{
    auto& p = addProcessor();
    auto& s = record().groups[0];
    s.setThreshold(1.0f);
    s.setAttack(0.1f); // 1764 samples
    p.triggerValue = 1.0f;
    process(p, 1000);
    const float midAttack = p.gate().envelope().gain();
    ASSERT_GT(midAttack, 0.5f);

    p.triggerValue = 0.9f;
    const auto g = gains(p, 2);
    EXPECT_FLOAT_EQ(g[0], 1.0f / (0.1f * 0.1f * 176400.0f));
    EXPECT_EQ(p.triggerValue.load(), 0.1f);
}

// 0.8 is the boundary and does not fire, while 0.9 does in the test above. A value that does not
// fire is left as it was, not reset to 0.1.
TEST_F(GateProcessing, TriggerAtOrBelowTheLevelDoesNothing)
{
    auto& p = addProcessor();
    record().groups[0].setThreshold(1.0f);
    p.triggerValue = 0.8f;
    EXPECT_EQ(firstOpenSample(gains(p, 100)), -1);
    EXPECT_EQ(p.triggerValue.load(), 0.8f);
}

// An empty block has no sample to start on, so it must leave the trigger pending instead of
// consuming it.
TEST_F(GateProcessing, TriggerWaitsForANonEmptyBlock)
{
    auto& p = addProcessor();
    p.triggerValue = 1.0f;
    process(p, 0);
    EXPECT_EQ(p.triggerValue.load(), 1.0f);
    EXPECT_EQ(firstOpenSample(gains(p, 8)), 0);
}

// Records what the host is told about the parameter.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back(index, value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> changes;
};

// Without notifyTriggerEnd an envelope ends silently as far as the host is concerned. With it the
// end reports parameter 0 as 0.0 once, clears the flag and leaves triggerValue at 0. Both blocks
// of 8000 samples outlast the 7057-sample envelope.
TEST_F(GateProcessing, HostIsToldOfTheEndOnlyForThePanelsTrigger)
{
    auto& p = addProcessor();
    record().groups[0].setThreshold(1.0f);
    HostNotifications host;
    p.addListener(&host);

    p.triggerValue = 1.0f;
    process(p, 8000);
    EXPECT_TRUE(host.changes.empty());

    p.notifyTriggerEnd = true;
    p.triggerValue = 1.0f;
    process(p, 8000);
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.changes[0], std::make_pair(0, 0.0f));
    EXPECT_FALSE(p.notifyTriggerEnd.load());
    EXPECT_EQ(p.triggerValue.load(), 0.0f);

    // The processor belongs to the fixture and outlives the local listener, so it must drop its
    // pointer before the listener goes out of scope.
    p.removeListener(&host);
}

// A host that holds "Trigger" at 1 writes it again before every block. Only
// its rise starts an envelope: neither the plug-in's 0.1 after the trigger nor
// the 0 it reports at the end of an envelope that the panel started makes the
// next 1 a rise. The panel's button fires on every press all the same, and a
// 1 after a block without one is a new press of a host's button.
TEST_F(GateProcessing, HeldTriggerStartsOneEnvelopeAndOwnResetsDoNotCount)
{
    auto& p = addProcessor();
    record().groups[0].setThreshold(1.0f);
    record().groups[0].setHold(0.02f); // about 71 samples: an envelope a block

    struct Block
    {
        float host; // the value the host writes before the block, or -1
        bool panelPress;
        bool starts;
    };
    // Block 8 starts because the host's 0.5 in block 7 ended the held 1. Blocks 3 and 5 start from
    // the panel while the host still holds 1, and blocks 4 and 6 must not start from the value
    // that follows. Block 12 starts because the host wrote nothing in blocks 10 and 11.
    const Block lane[] = {{0.0f, false, false}, {1.0f, false, true},  {1.0f, false, false},
                          {1.0f, true, true},   {1.0f, false, false}, {1.0f, true, true},
                          {1.0f, false, false}, {0.5f, false, false}, {1.0f, false, true},
                          {1.0f, false, false}, {-1.0f, true, true},  {-1.0f, false, false},
                          {1.0f, false, true}};

    for (size_t b = 0; b < std::size(lane); ++b)
    {
        // setValue changes the parameter without notifying listeners, standing in for the host's
        // own write.
        if (lane[b].host >= 0.0f)
            p.triggerParameter->setValue(lane[b].host);

        if (lane[b].panelPress)
        {
            p.notifyTriggerEnd = true;
            p.triggerValue = 1.0f;
            p.triggerParameter->setOwnValueNotifyingHost(1.0f);
        }

        const auto g = gains(p, 256);
        EXPECT_EQ(g[0] != 0.0f, lane[b].starts) << "block " << b;
        // The envelope must be over within its block, otherwise a sounding first sample in the
        // next one would not prove a new start.
        EXPECT_EQ(g[255], 0.0f) << "block " << b;
    }
}

// The rate is changed without calling prepareToPlay, so the processor has to pick it up while
// processing. The attack keeps its 1764-sample step; after 2200 samples in total the hold is
// running with a length of 0.1 * 0.1 * 352800 = 3528 samples.
TEST_F(GateProcessing, RateChangeAffectsOnlyStagesThatBeginAfterIt)
{
    auto& p = addProcessor(0, 0, 44100.0);
    auto& s = record().groups[0];
    s.setThreshold(1.0f);
    s.setAttack(0.1f);
    s.setHold(0.1f);
    p.triggerValue = 1.0f;
    process(p, 100);
    const float attackStep = p.gate().envelope().step();

    p.setRateAndBufferSizeDetails(88200.0, 512);
    process(p, 100);
    EXPECT_EQ(p.gate().envelope().step(), attackStep);
    EXPECT_EQ(p.sampleRate.load(), 88200);

    process(p, 2000); // the attack ends, the hold begins at the new rate
    EXPECT_EQ(p.gate().envelope().stage(), MardonQrvAudioProcessor::Hold);
    EXPECT_FLOAT_EQ(p.gate().envelope().step(), 1.0f / (0.1f * 0.1f * 88200.0f * 4.0f));
}

// The gate is shut here, so a third channel that still reads 0.7 was not multiplied by the gain.
TEST_F(GateProcessing, OtherChannelsAndMidiAreLeftAlone)
{
    auto& p = addProcessor();
    juce::AudioBuffer<float> buffer(3, 16);
    buffer.clear();
    for (int i = 0; i < 16; ++i)
        buffer.setSample(2, i, 0.7f);

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 3);
    p.processBlock(buffer, midi);

    EXPECT_EQ(buffer.getSample(2, 15), 0.7f);
    EXPECT_EQ(midi.getNumEvents(), 1);
}

// The 64 samples are too few for detection to start an envelope, so the later gain comes from the
// trigger and would show any NaN kept in the envelope.
TEST_F(GateProcessing, NonFiniteInputDoesNotPoisonLaterBlocks)
{
    auto& p = addProcessor();
    process(p, 64, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    p.triggerValue = 1.0f;
    const auto g = gains(p, 8);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_TRUE(std::isfinite(p.gate().envelope().gain()));
}

TEST_F(GateProcessing, RefusesLayoutsOtherThanStereo)
{
    auto& p = addProcessor();
    using Set = juce::AudioChannelSet;
    const auto layout = [](Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };

    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::create5point1())));
    // A refused layout must also leave the current buses in place, hence the channel count
    // afterwards.
    EXPECT_FALSE(p.setBusesLayout(layout(Set::mono(), Set::stereo())));
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
}

TEST_F(GateProcessing, ReportsItsFixedAnswers)
{
    auto& p = addProcessor();
    EXPECT_EQ(p.getName(), "Mardon QRV");
    EXPECT_EQ(p.getNumPrograms(), 1);
    // The one program is program 0.
    EXPECT_EQ(p.getCurrentProgram(), 0);
    // Indices outside the single program, negative ones included, get the same name.
    for (int index : {0, 1, 7, -3})
        EXPECT_EQ(p.getProgramName(index), "Init");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getParameters().size(), 1);
    EXPECT_EQ(p.getParameters()[0]->getName(100), "Trigger");
    EXPECT_EQ(p.getLatencySamples(), 0);
}
#if defined(__SSE2__) || defined(_M_X64)
// A block flushes denormal samples to zero, as every block did before,
// whatever the host's mode, and leaves the host's mode as it found it. The
// register's exception flags only tell what the arithmetic met.
TEST_F(GateProcessing, FlushesDenormalsAndLeavesTheHostsMode)
{
    constexpr unsigned int flushBits = 0x8040;
    constexpr unsigned int exceptionFlags = 0x3f;
    const unsigned int hostMode = _mm_getcsr();

    // Runs with both flush bits cleared and then set, so a block that leaves its own mode behind
    // is caught in at least one direction.
    for (const unsigned int mode : {hostMode & ~flushBits, hostMode | flushBits})
    {
        auto& p = addProcessor();
        // Open: the trigger plays the envelope, which holds at gain 1.
        p.triggerValue = 1.0f;
        process(p, 512, 0.0f, 0.0f);

        _mm_setcsr(mode);
        const auto out = process(p, 64, 1.0e-40f, -1.0e-40f);
        const unsigned int after = _mm_getcsr();
        // The mode is restored before the checks. With denormal inputs treated as zero, an
        // unflushed 1.0e-40 would compare equal to 0.0f and the test would pass wrongly.
        _mm_setcsr(hostMode);

        EXPECT_EQ(after & ~exceptionFlags, mode & ~exceptionFlags);
        // A shut gate would output zeros too, so the samples below prove flushing only while the
        // envelope holds.
        ASSERT_EQ(p.gate().envelope().stage(), Envelope::Hold);

        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            EXPECT_EQ(out.getSample(0, i), 0.0f) << i;
            EXPECT_EQ(out.getSample(1, i), 0.0f) << i;
        }
    }
}
#endif
} // namespace

namespace
{
// Stands outside the fixture because addProcessor() calls prepareToPlay, which this test has to
// leave out.
TEST(GateBeforePrepare, ProcessesAtTheInitialRate)
{
    juce::DeletedAtShutdown::deleteAll();
    {
        // The inner scope destroys the processor before deleteAll() removes the shared record it
        // points to.
        MardonQrvAudioProcessor p;
        p.shared->groups[0].setThreshold(1.0f);
        p.triggerValue = 1.0f;
        juce::AudioBuffer<float> buffer(2, 8000);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 1.0f, 8000);
        juce::MidiBuffer midi;
        p.processBlock(buffer, midi);

        int open = 0;
        for (int i = 0; i < 8000; ++i)
            open += buffer.getSample(0, i) == 1.0f ? 1 : 0;
        EXPECT_EQ(p.sampleRate.load(), 44100);
        EXPECT_EQ(open, 7057);
    }
    juce::DeletedAtShutdown::deleteAll();
}
} // namespace
