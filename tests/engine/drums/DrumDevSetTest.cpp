#include "DrumDevSet.h"
#include "RuleSweep.h"
#include "SplitRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mqrv::test
{
namespace
{
// Far above the tracks' noise floor, far below any stroke of the set.
constexpr float audible = 1.0e-3f;

// Every track of the set builds on its kit, and every hit sounds: a stroke
// whose sample the reader cannot read would leave a hit without a sound.
TEST(DrumDevSet, EveryHitOfEveryTrackSounds)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";
    std::set<int> kitsUsed;

    for (const auto& id : devTrackIds())
    {
        const auto track = buildDevTrack(id, 44100.0, false);
        ASSERT_GT(track.length(), 0) << id.name();
        EXPECT_GE(track.hits.size(), 8u) << id.name();
        kitsUsed.insert(id.kit);

        for (size_t h = 0; h < track.hits.size(); ++h)
            EXPECT_GT(track.hits[h].peak, audible) << id.name() << " hit " << h;
    }

    EXPECT_EQ(kitsUsed.size(), devKits().size());
}

// The hits are the same at either rate and in either polarity: each onset at
// the nearest sample of the same time, the inverted track the negated one.
TEST(DrumDevSet, SameHitsAtEveryRateAndPolarity)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";

    for (const auto& id : devTrackIds())
    {
        const auto low = buildDevTrack(id, devRates[0], false);
        const auto high = buildDevTrack(id, devRates[1], false);
        const auto inverted = buildDevTrack(id, devRates[1], true);
        ASSERT_EQ(low.hits.size(), high.hits.size()) << id.name();
        ASSERT_EQ(high.hits.size(), inverted.hits.size()) << id.name();

        for (size_t h = 0; h < low.hits.size(); ++h)
        {
            const double scaled = low.hits[h].onset * devRates[1] / devRates[0];
            EXPECT_LE(std::abs(high.hits[h].onset - scaled), devRates[1] / devRates[0])
                << id.name() << " hit " << h;
            EXPECT_EQ(high.hits[h].onset, inverted.hits[h].onset) << id.name() << " hit " << h;
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < high.length(); i += 97)
                ASSERT_EQ(inverted.samples.getSample(c, i), -high.samples.getSample(c, i))
                    << id.name() << " sample " << i;
    }
}

// About one pair in five is held out, every pattern keeps some to tune on,
// and only pairs the kits lack an instrument for are skipped.
TEST(DrumDevSet, HoldsOutAFifthAndSkipsOnlyWhatAKitLacks)
{
    const auto ids = devTrackIds();
    int heldOut = 0;
    std::set<DevPattern> tuned;

    for (const auto& id : ids)
    {
        heldOut += id.heldOut() ? 1 : 0;
        if (!id.heldOut())
            tuned.insert(id.pattern);
    }

    EXPECT_GE(heldOut * 6, static_cast<int>(ids.size()));
    EXPECT_LE(heldOut * 4, static_cast<int>(ids.size()));
    EXPECT_EQ(static_cast<int>(tuned.size()), static_cast<int>(DevPattern::numPatterns));

    const auto skipped = skippedDevTracks();
    EXPECT_EQ(ids.size() + skipped.size(),
              devKits().size() * static_cast<size_t>(DevPattern::numPatterns));
    for (const auto& name : skipped)
        EXPECT_NE(name.find("Toms"), std::string::npos) << name;
}

// The rule's knobs: the whole envelope lasts its share of the shortest gap,
// and each grid step's threshold knob gives that level.
TEST(SplitRuleKnobs, EnvelopeAndThresholdsMeanWhatTheRuleSays)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";
    const auto track = buildDevTrack({DevPattern::roll, 0}, 44100.0, false);
    ASSERT_GT(track.hits.size(), 1u);
    const auto knobs = ruleEnvelopeFor(track);
    const double seconds = SplitRule::stageSeconds(knobs.attack) +
                           SplitRule::stageSeconds(knobs.hold) +
                           SplitRule::stageSeconds(knobs.decay);
    EXPECT_NEAR(seconds, SplitRule::envelopeShareOfGap * shortestGap(track) / track.sampleRate,
                1.0e-6);
    EXPECT_EQ(knobs.attack, EnvelopeFacts::smallestStageKnob);
    EXPECT_EQ(knobs.decay, EnvelopeFacts::smallestStageKnob);

    for (int step = 0; step < SplitRule::gridSize(); ++step)
    {
        const double db = SplitRule::gridDb(step);
        const double level = GroupFacts::levelFor(SplitRule::thresholdFor(db));
        EXPECT_NEAR(20.0 * std::log10(level), db, 1.0e-4) << db;
    }
    EXPECT_EQ(SplitRule::gridDb(SplitRule::gridSize() - 1), SplitRule::highestDb);
}
// A track of four clicks a tenth of a second apart at 10 kHz.
DrumTrack clicks()
{
    DrumTrack track;
    track.sampleRate = 10000.0;
    track.samples.setSize(2, 5000);
    track.samples.clear();
    for (int h = 0; h < 4; ++h)
    {
        const int onset = 500 + 1000 * h;
        for (int c = 0; c < 2; ++c)
            track.samples.setSample(c, onset, 0.5f);
        track.hits.push_back({onset, 1, 0.5f});
    }
    return track;
}

// Stems that split the clicks: each on its hit, the devices in turn.
std::vector<StemSegment> perfectSplit(const DrumTrack& track, int devices)
{
    std::vector<StemSegment> stems;
    for (size_t h = 0; h < track.hits.size(); ++h)
        stems.push_back(
            {static_cast<int>(h) % devices, track.hits[h].onset, track.hits[h].onset + 300});
    return stems;
}

struct SweepCase
{
    const char* name;
    // Whether the split at that level in dB, at that many devices, is good;
    // a bad one leaves out the last hit.
    bool (*good)(double db, int devices);
    bool found;
    double low;
    double high;
    bool holds;
};

const SweepCase sweepCases[] = {
    {"WideRun", [](double db, int) { return db >= -30.0 && db <= -20.0; }, true, -30.0, -20.0,
     true},
    {"NarrowRun", [](double db, int) { return db >= -30.0 && db <= -26.0; }, true, -30.0, -26.0,
     false},
    {"WidestOfTwoRuns",
     [](double db, int) { return (db >= -45.0 && db <= -41.0) || (db >= -20.0 && db <= -12.0); },
     true, -20.0, -12.0, true},
    {"OnlyAtTwoDevices", [](double db, int devices) { return devices == 2 && db <= -10.0; }, false,
     0.0, 0.0, false},
    {"NarrowedByThreeDevices",
     [](double db, int devices) { return db <= -10.0 && (devices == 2 || db >= -14.0); }, true,
     -14.0, -10.0, false},
    {"Nowhere", [](double, int) { return false; }, false, 0.0, 0.0, false},
};

class RuleSweepCases : public testing::TestWithParam<SweepCase>
{
};

// The sweep finds the widest run of the grid that splits at every device
// count, and the rule holds only when it is wide enough.
TEST_P(RuleSweepCases, FindsTheWidestRunThatSplitsAtEveryDeviceCount)
{
    const auto& c = GetParam();
    const auto track = clicks();
    const auto result = sweepRule(track,
                                  [&](float threshold, int devices)
                                  {
                                      const double db = std::round(40.0 * std::log10(threshold));
                                      auto stems = perfectSplit(track, devices);
                                      if (!c.good(db, devices))
                                          stems.pop_back();
                                      return stems;
                                  });

    EXPECT_EQ(result.found, c.found);
    if (c.found)
    {
        EXPECT_EQ(result.lowDb, c.low);
        EXPECT_EQ(result.highDb, c.high);
    }
    EXPECT_EQ(result.holds(), c.holds);
    EXPECT_EQ(result.errors == 0, c.found);
}

std::string sweepCaseName(const testing::TestParamInfo<SweepCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, RuleSweepCases, testing::ValuesIn(sweepCases), sweepCaseName);

// Stems that split every hit but go to the devices out of turn break the
// rule, as does a stem that opens on no hit.
TEST(RuleSweep, OrderAndExtraStemsBreakTheRule)
{
    const auto track = clicks();

    auto swapped = [&](float, int devices)
    {
        auto stems = perfectSplit(track, devices);
        std::swap(stems[0].device, stems[1].device);
        return stems;
    };
    EXPECT_FALSE(sweepRule(track, swapped).found);

    auto extra = [&](float, int devices)
    {
        auto stems = perfectSplit(track, devices);
        stems.push_back({0, 4800, 4900});
        return stems;
    };
    const auto result = sweepRule(track, extra);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.extra, static_cast<int>(std::size(SplitRule::deviceCounts)));

    EXPECT_TRUE(
        sweepRule(track, [&](float, int devices) { return perfectSplit(track, devices); }).holds());
}
} // namespace
} // namespace mqrv::test
