/*
 * Plays envelopes over known buffers and checks the gain each sample gets, the sample on which the
 * envelope ends, and its stage and step at chosen moments. Most tests call prepare with a rate,
 * then start with the knobs, then process, and read the result from the buffers or the envelope's
 * getters. The gains helper does this on a unit input, so that the output is the gain itself.
 * Expected lengths follow from the knobs: a stage lasts about knob * knob * rate * 4 samples, and
 * the closing sample, scaled by 0, counts as part of the envelope.
 */
#include "Envelope.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The gains of an envelope started on a unit input, sample by sample, in
// pieces of the given size.
std::vector<float> gains(Envelope& envelope, const StageKnobs& knobs, int length, int piece)
{
    // An input of 1 comes out as the gain that scaled it, so the returned vector can be compared
    // with gains directly.
    std::vector<float> left(static_cast<size_t>(length), 1.0f);
    std::vector<float> right(static_cast<size_t>(length), 1.0f);

    // The loop runs on after the envelope has ended. An idle envelope returns the start it was
    // given, so such a piece is cleared from its first sample on.
    for (int start = 0; start < length;)
    {
        const int end = std::min(start + piece, length);
        const int stopped = envelope.process(left.data(), right.data(), start, end, knobs);
        // Past the end of the envelope the samples are left for the caller.
        for (int i = stopped; i < end; ++i)
            left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.0f;
        start = end;
    }

    // Both channels got the same input, so a difference here means that they were not scaled by
    // the same gain.
    EXPECT_EQ(left, right);
    return left;
}

TEST(Envelope, TheInitialKnobsOpenForSevenThousandFiftySevenSamples)
{
    StageKnobs knobs;
    Envelope envelope;
    envelope.prepare(44100);
    envelope.start(knobs);

    const auto g = gains(envelope, knobs, 8000, 8000);
    // The 7057 open samples and the closing one at 0 make up the 7058 that lengthInSamples gives
    // for the same knobs in LastsWhatItPlays.
    EXPECT_EQ(std::count(g.begin(), g.end(), 1.0f), 7057);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_EQ(g[7057], 0.0f);
    EXPECT_TRUE(envelope.isIdle());
}

TEST(Envelope, PiecesGiveTheSameGainsAsOneStretch)
{
    // At 48000 these knobs give stages of roughly 173, 77 and 480 samples, so 1000 samples take in
    // all three stages, the changes between them and the end.
    StageKnobs knobs;
    knobs.attack = 0.03f;
    knobs.hold = 0.02f;
    knobs.decay = 0.05f;

    Envelope whole;
    whole.prepare(48000);
    whole.start(knobs);
    const auto expected = gains(whole, knobs, 1000, 1000);

    for (int piece : {1, 13, 256})
    {
        Envelope split;
        split.prepare(48000);
        split.start(knobs);
        EXPECT_EQ(gains(split, knobs, 1000, piece), expected) << piece;
    }
}

// Long stretches scale every sample, of any value, by exactly what one
// sample at a time does, at every stage's length and rate, and leave the
// envelope where it leaves it. An envelope that plays unheard writes those
// samples silenced.
TEST(Envelope, StretchesScaleEverySampleAsOneAtATimeDoes)
{
    struct Case
    {
        StageKnobs knobs;
        int rate;
    };
    // The knobs range from 0 to 1 and the stages from a single sample to long ones: 0.77 at 96000
    // is an attack of 0.77 * 0.77 * 96000 * 4, about 227700 samples.
    const Case cases[] = {{{0.001f, 0.2f, 0.001f}, 44100}, {{0.03f, 0.02f, 0.05f}, 48000},
                          {{0.1f, 0.0f, 0.3f}, 44100},     {{0.77f, 0.13f, 0.5f}, 96000},
                          {{0.0f, 0.0f, 0.0f}, 384000},    {{0.2f, 0.05f, 1.0f}, 8000}};
    // Values on which a shortcut in the scaling would show: infinities and NaN do not become 0
    // when multiplied by 0, 1.0e-40f is subnormal, and -0.0f differs from 0 only in its sign bit.
    const float specials[] = {std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1.0e-40f, -0.0f};

    for (const auto& c : cases)
    {
        // The 8 samples past the end are never handed out for scaling, so they must still hold the
        // input when the whole buffers are compared.
        const auto length = static_cast<size_t>(Envelope::lengthInSamples(c.knobs, c.rate) + 8);
        std::vector<float> input(length);
        uint32_t noise = 1;

        for (size_t i = 0; i < length; ++i)
        {
            // Unsigned arithmetic wraps, so the sequence is the same on every run. The upper 24
            // bits fit a float exactly, and dividing by 2^23 and taking 1 away puts them in the
            // range from -1 up to just below 1.
            noise = noise * 1664525u + 1013904223u;
            // Every 97th sample is a special one, the five taken in turn: sample 0 is infinity, 97
            // is minus infinity, 194 is NaN, and 485 is infinity again.
            input[i] = i % 97 == 0 ? specials[(i / 97) % 5]
                                   : static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        }

        // Each run overwrites this with the index just past the last sample its envelope played.
        int played = 0;
        // Plays a fresh envelope over a fresh copy of the input and returns it, so that its final
        // stage and gain can be compared too. The loop goes on from the index that process returns
        // and stops once the envelope is idle, which leaves the tail of the buffers as it was.
        const auto run = [&](int piece, std::vector<float>& left, std::vector<float>& right,
                             bool silenced = false)
        {
            left = input;
            right = input;
            // The channels carry different values, so a mix-up between left and right cannot go
            // unnoticed.
            std::reverse(right.begin(), right.end());
            Envelope envelope;
            envelope.prepare(c.rate);
            envelope.start(c.knobs);

            for (int start = 0; start < static_cast<int>(length) && !envelope.isIdle();)
            {
                const int end = std::min(start + piece, static_cast<int>(length));
                start = silenced ? envelope.processSilenced(left.data(), right.data(), left.data(),
                                                            right.data(), start, end, c.knobs)
                                 : envelope.process(left.data(), right.data(), start, end, c.knobs);
                played = start;
            }

            return envelope;
        };

        std::vector<float> oneLeft, oneRight;
        const Envelope one = run(1, oneLeft, oneRight);

        // The largest piece is longer than any of the inputs, the longest being about 330000
        // samples, so there the whole envelope is played in one call.
        for (int piece : {7, 64, 512, 1 << 20})
        {
            std::vector<float> left, right;
            const Envelope stretched = run(piece, left, right);
            const auto trace = ::testing::Message()
                               << c.knobs.attack << " " << c.knobs.hold << " " << c.knobs.decay
                               << " at " << c.rate << ", " << piece;
            // The bytes are compared because == would not do: NaN is unequal to itself, and 0.0f
            // equals -0.0f.
            EXPECT_EQ(std::memcmp(left.data(), oneLeft.data(), length * sizeof(float)), 0) << trace;
            EXPECT_EQ(std::memcmp(right.data(), oneRight.data(), length * sizeof(float)), 0)
                << trace;
            EXPECT_EQ(stretched.stage(), one.stage()) << trace;
            EXPECT_EQ(stretched.gain(), one.gain()) << trace;
        }

        // Kept before the silenced run writes to played again. Both runs have to end on the same
        // sample.
        const int heard = played;
        std::vector<float> left, right;
        run(64, left, right, true);
        EXPECT_EQ(played, heard);

        // A silenced sample is a zero that keeps the sign of the sample it replaces: -0.3 becomes
        // -0.0. The reference is changed in place, so this has to come after the comparisons
        // above, and only up to heard, since the tail still holds the input.
        for (size_t i = 0; i < static_cast<size_t>(heard); ++i)
        {
            oneLeft[i] = std::copysign(0.0f, oneLeft[i]);
            oneRight[i] = std::copysign(0.0f, oneRight[i]);
        }

        EXPECT_EQ(std::memcmp(left.data(), oneLeft.data(), length * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(right.data(), oneRight.data(), length * sizeof(float)), 0);
    }
}

// The returned index is one past the closing sample. Sample 0 gets gain 1, sample 1 gets gain 0,
// and sample 2 keeps its 1 because the envelope does not reach it.
TEST(Envelope, ProcessStopsAfterTheSampleOnWhichItEnds)
{
    StageKnobs knobs;
    knobs.attack = 0.0f;
    knobs.hold = 0.0f;
    knobs.decay = 0.0f;
    Envelope envelope;
    envelope.prepare(44100);
    envelope.start(knobs);

    std::vector<float> left(10, 1.0f);
    std::vector<float> right(10, 1.0f);
    // A stage knob of 0 counts as the smallest: attack and decay of one sample.
    EXPECT_EQ(envelope.process(left.data(), right.data(), 0, 10, knobs), 2);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(left[1], 0.0f);
    EXPECT_EQ(left[2], 1.0f);
    // An idle envelope plays nothing and returns the start it was given.
    EXPECT_EQ(envelope.process(left.data(), right.data(), 2, 10, knobs), 2);
}

TEST(Envelope, LastsWhatItPlays)
{
    StageKnobs knobs;
    EXPECT_EQ(Envelope::lengthInSamples(knobs, 44100), 7058);

    knobs.attack = 0.03f;
    knobs.hold = 0.02f;
    knobs.decay = 0.05f;
    Envelope envelope;
    envelope.prepare(48000);
    envelope.start(knobs);
    const auto g = gains(envelope, knobs, 20000, 20000);
    // The search begins at sample 1 so that the very start of the attack cannot be taken for the
    // end. It finds the index of the closing silent sample, and one more than that is the length.
    const auto end = std::find(g.begin() + 1, g.end(), 0.0f) - g.begin();
    EXPECT_EQ(Envelope::lengthInSamples(knobs, 48000), end + 1);
}

// Every stage ends in bounded time, whatever knob and rate it meets: a step
// too small to move its float would hold a device open for ever.
TEST(Envelope, EndsAtEveryKnobAndRate)
{
    // By the formula alone, a knob of 1 at the largest int rate would last over 8 billion samples;
    // the limit below is 25165827, which is 2^23 steps and one more for each of three stages. Only
    // the length is asked for here, nothing is played. The lower limit of 2 is an attack and a
    // decay of one sample each.
    for (float knob : {1.0f, 0.5f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        for (int rate : {1, 44100, 384000, 20000000, std::numeric_limits<int>::max()})
        {
            const StageKnobs knobs{knob, knob, knob};
            const auto length = Envelope::lengthInSamples(knobs, rate);
            EXPECT_GE(length, 2) << knob << " at " << rate;
            EXPECT_LE(length, int64_t{3} * 8388608 + 3) << knob << " at " << rate;
        }
}

// The sample on which the envelope ends is scaled by 0: silent, also where
// the input is not a number.
TEST(Envelope, EndsOnASilentSampleWhateverTheInput)
{
    const StageKnobs knobs{0.0f, 0.0f, 0.0f};
    Envelope envelope;
    envelope.prepare(44100);
    envelope.start(knobs);
    // A plain multiplication would not silence these: NaN times 0 and infinity times 0 are both
    // NaN. The second sample is the one on which this envelope ends.
    float left[2] = {1.0f, std::numeric_limits<float>::quiet_NaN()};
    float right[2] = {1.0f, std::numeric_limits<float>::infinity()};
    ASSERT_EQ(envelope.process(left, right, 0, 2, knobs), 2);
    EXPECT_EQ(left[1], 0.0f);
    EXPECT_EQ(right[1], 0.0f);
}

struct StageCase
{
    const char* description;
    float hold;
    // The stage the envelope is in after its first sample.
    Envelope::Stage afterAttack;
};

class EnvelopeHold : public ::testing::TestWithParam<StageCase>
{
};

// An attack knob of 0 lasts one sample, so a single processed sample is enough to finish the
// attack and show which stage follows it.
TEST_P(EnvelopeHold, IsSkippedAtOrBelowTheLimit)
{
    StageKnobs knobs;
    knobs.attack = 0.0f;
    knobs.hold = GetParam().hold;
    Envelope envelope;
    envelope.start(knobs);
    float left = 1.0f;
    float right = 1.0f;
    envelope.process(&left, &right, 0, 1, knobs);
    EXPECT_EQ(envelope.stage(), GetParam().afterAttack);
}

INSTANTIATE_TEST_SUITE_P(Limits, EnvelopeHold,
                         ::testing::Values(StageCase{"at the limit", 0.0002f, Envelope::Decay},
                                           StageCase{"zero", 0.0f, Envelope::Decay},
                                           StageCase{"above", 0.001f, Envelope::Hold}),
                         mqrv::test::caseName<StageCase>);

// A stage takes its step when it begins. The attack lasts 0.1 * 0.1 * 44100 * 4 = 1764 samples and
// keeps that timing although the rate doubles while it plays.
TEST(Envelope, ANewRateTimesOnlyTheStagesThatBeginAfterIt)
{
    StageKnobs knobs;
    knobs.attack = 0.1f;
    knobs.hold = 0.1f;
    Envelope envelope;
    envelope.prepare(44100);
    envelope.start(knobs);
    const float attackStep = envelope.step();
    EXPECT_FLOAT_EQ(attackStep, 1.0f / (0.1f * 0.1f * 44100.0f * 4.0f));

    envelope.prepare(88200);
    // 1000 samples are still inside the attack of 1764, so the step must be the old one.
    gains(envelope, knobs, 1000, 1000);
    EXPECT_EQ(envelope.step(), attackStep);
    // After 2000 samples the attack is over, and the envelope is about 236 samples into a hold
    // that lasts 3528 at the new rate.
    gains(envelope, knobs, 1000, 1000);
    EXPECT_EQ(envelope.stage(), Envelope::Hold);
    EXPECT_FLOAT_EQ(envelope.step(), 1.0f / (0.1f * 0.1f * 88200.0f * 4.0f));
}

TEST(Envelope, StartingAgainRestartsFromZero)
{
    StageKnobs knobs;
    knobs.attack = 0.1f;
    Envelope envelope;
    envelope.start(knobs);
    gains(envelope, knobs, 1000, 1000);
    // Makes sure that there is a gain well above 0 for the second start to clear.
    ASSERT_GT(envelope.gain(), 0.5f);

    envelope.start(knobs);
    EXPECT_EQ(envelope.gain(), 0.0f);
    EXPECT_EQ(envelope.stage(), Envelope::Attack);
    envelope.reset();
    EXPECT_TRUE(envelope.isIdle());
}
} // namespace
