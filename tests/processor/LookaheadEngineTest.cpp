#include "CaseName.h"
#include "EngineFixture.h"
#include "GroupChoices.h"

#include <cmath>
#include <functional>

namespace
{
using mqrv::test::EngineFixture;

constexpr float loud = 0.6f;
constexpr float quiet = 0.1f; // below the level: it sounds where the gate is open
constexpr int tenMilliseconds = 441;

using Signal = std::function<float(int)>;

// Loud in the given stretches, quiet elsewhere.
Signal loudIn(std::vector<std::pair<int, int>> stretches)
{
    return [=](int i)
    {
        for (const auto& [start, length] : stretches)
            if (i >= start && i < start + length)
                return loud;
        return quiet;
    };
}

class LookaheadEngine : public EngineFixture
{
  protected:
    // Runs the devices sample by sample, device 0 first, and returns each
    // one's left channel. triggerAt fires the Trigger of the device given
    // before that sample.
    std::vector<std::vector<float>> run(const Signal& signal, int length,
                                        std::pair<int, int> triggerAt = {-1, 0})
    {
        std::vector<std::vector<float>> out(processors.size());
        juce::AudioBuffer<float> buffer(2, 1);
        juce::MidiBuffer midi;

        for (int i = 0; i < length; ++i)
            for (size_t d = 0; d < processors.size(); ++d)
            {
                if (i == triggerAt.first && static_cast<int>(d) == triggerAt.second)
                    processors[d]->triggerValue = 1.0f;

                buffer.setSample(0, 0, signal(i));
                buffer.setSample(1, 0, signal(i));
                processors[d]->processBlock(buffer, midi);
                out[d].push_back(buffer.getSample(0, 0));
            }

        return out;
    }

    // Attack and decay of one sample, a hold of 71: 72 samples at gain 1.
    void useShortEnvelope(int lookahead)
    {
        auto& s = record().groups[0];
        s.setHold(0.02f);
        s.setLookahead(lookahead);
    }

    static constexpr int envelopeSounding = 72;
};

int firstSounding(const std::vector<float>& out, int from = 0)
{
    for (int i = from; i < static_cast<int>(out.size()); ++i)
        if (out[static_cast<size_t>(i)] != 0.0f)
            return i;

    return -1;
}

int soundingCount(const std::vector<float>& out)
{
    return static_cast<int>(
        std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; }));
}

TEST_F(LookaheadEngine, LatencyIsTheLookaheadAtTheRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 384000.0})
        for (int choice = 0; choice < GroupChoices::lookaheadCount; ++choice)
        {
            auto& p = addProcessor(0, 0, rate);
            record().groups[0].setLookahead(choice);
            p.updateLatency();
            EXPECT_EQ(p.getLatencySamples(),
                      std::lround(GroupChoices::lookaheadMilliseconds[choice] * rate / 1000.0))
                << rate << " Hz, " << GroupChoices::lookaheadNames[choice];
        }
}

TEST_F(LookaheadEngine, AChoiceOffTheListIsNoDelay)
{
    auto& p = addProcessor();
    record().groups[0].setLookahead(9);
    p.updateLatency();
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_EQ(p.lookaheadDelay(), 0);
}

struct OnsetCase
{
    const char* description;
    int lookahead;
    int gap;   // quiet samples between a short loud lead-in and the hit
    int onset; // relative to the hit's first loud sample
};

class Onset : public LookaheadEngine, public ::testing::WithParamInterface<OnsetCase>
{
};

// Five loud samples, a gap, then the hit: the envelope starts on the lead-in
// while the gap leaves the counter above 0, on the hit once the counter has
// fallen to 0 in the gap, and never more than the lookahead before the sample
// that detection found the hit on.
TEST_P(Onset, EnvelopeStartsAfterTheCounterWasLastZero)
{
    const auto& c = GetParam();
    addProcessor();
    useShortEnvelope(c.lookahead);
    const int hit = 2000;
    const int leadIn = hit - c.gap - 5;
    const auto out = run(loudIn({{leadIn, 5}, {hit, 300}}), 4000)[0];
    const int latency = GroupChoices::lookaheadSamples(c.lookahead, 44100);
    EXPECT_EQ(firstSounding(out) - latency, hit + c.onset);
    EXPECT_EQ(soundingCount(out), envelopeSounding);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Onset,
    ::testing::Values(OnsetCase{"gap of 20 keeps the lead in", 2, 20, -25},
                      OnsetCase{"gap of 49 keeps the lead in", 2, 49, -54},
                      OnsetCase{"gap of 50 empties the counter", 2, 50, 0},
                      OnsetCase{"gap of 60 empties the counter", 2, 60, 0},
                      OnsetCase{"five milliseconds reach the lead in", 1, 20, -25},
                      // Detection finds the hit on its 199th sample; 221 back is 23 before it.
                      OnsetCase{"five milliseconds fall short of the lead in", 1, 40, -23},
                      OnsetCase{"off starts on the detected sample", 0, 20, 196}),
    mqrv::test::caseName<OnsetCase>);

struct HandOverCase
{
    const char* description;
    int secondHit;   // relative to the first
    int secondOnset; // in input time, relative to the first hit
};

class HandOver : public LookaheadEngine, public ::testing::WithParamInterface<HandOverCase>
{
};

// In input time: the first hit at S starts device 0's envelope, delayed, at
// S + latency; it ends 72 samples later, on sample E = S + 441 + 72, and from
// sample E + 1 on device 1 listens. A second hit that starts before then
// reaches device 1 from E + 1 on.
TEST_P(HandOver, NextDeviceListensFromTheSampleAfterTheDelayedEnvelopeEnds)
{
    const auto& c = GetParam();
    addProcessor(0);
    addProcessor(1);
    record().groups[0].setLastDevice(1);
    useShortEnvelope(2);

    const int first = 1000;
    const auto out = run(loudIn({{first, 300}, {first + c.secondHit, 400}}), 4000);

    const int end = first + tenMilliseconds + envelopeSounding;
    EXPECT_EQ(firstSounding(out[0]), first + tenMilliseconds);
    EXPECT_EQ(soundingCount(out[0]), envelopeSounding);
    EXPECT_EQ(out[0][static_cast<size_t>(end)], 0.0f);
    EXPECT_EQ(firstSounding(out[1]) - tenMilliseconds, first + c.secondOnset);
    EXPECT_EQ(soundingCount(out[1]), envelopeSounding);
}

INSTANTIATE_TEST_SUITE_P(
    Timing, HandOver,
    ::testing::Values(HandOverCase{"second hit on the hand over sample", 514, 514},
                      HandOverCase{"second hit later", 900, 900},
                      HandOverCase{"second hit while the first envelope plays", 400, 514}),
    mqrv::test::caseName<HandOverCase>);

TEST_F(LookaheadEngine, TriggerWhileAStartWaitsStartsNowAndOnlyOnce)
{
    addProcessor();
    useShortEnvelope(2);
    const int hit = 1000;

    // Detection finds the hit on sample 1199; its envelope would start at 1441.
    const auto out = run(loudIn({{hit, 300}}), 3000, {hit + 300, 0})[0];
    EXPECT_EQ(firstSounding(out), hit + 300);
    EXPECT_EQ(soundingCount(out), envelopeSounding);
}

TEST_F(LookaheadEngine, SwitchingOnStartsTheDelayFromSilence)
{
    auto& p = addProcessor();
    record().groups[0].setThreshold(1.0f);
    process(p, 512, 0.3f, 0.3f);
    record().groups[0].setLookahead(1);
    p.triggerValue = 1.0f;

    // Gain 1 from the first sample on, over a line that held nothing yet.
    const auto out = process(p, 512, 0.3f, 0.3f);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(out.getSample(0, i), i < 221 ? 0.0f : 0.3f) << "at " << i;
}
} // namespace
