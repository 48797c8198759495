#include "DrumsDetector.h"
#include "DrumKitTracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace mqrv::test
{
namespace
{
constexpr double rate = 44100.0;

// A burst of noise from the given sample on, decaying by half every
// halfLife samples, on one channel, scaled.
void addBurst(std::vector<float>& samples, int from, float peak, double halfLife, unsigned seed)
{
    std::mt19937 noise(seed);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (size_t i = static_cast<size_t>(from); i < samples.size(); ++i)
        samples[i] += peak *
                      static_cast<float>(std::exp2(-(static_cast<double>(i) - from) / halfLife)) *
                      spread(noise);
}

int findIn(DrumsDetector& detector, const std::vector<float>& left, const std::vector<float>& right,
           float level)
{
    return detector.process(left.data(), right.data(), 0, static_cast<int>(left.size()), level);
}

struct PolarityCase
{
    const char* name;
    float leftSign;
    float rightSign;
};

// A burst of either polarity on either channel is found on the first sample
// beyond the level, and its onset is its first sample.
TEST(DrumsDetector, FindsEitherPolarityOnEitherChannel)
{
    for (const auto& c :
         {PolarityCase{"positive left", 1.0f, 0.0f}, PolarityCase{"negative left", -1.0f, 0.0f},
          PolarityCase{"negative right", 0.0f, -1.0f}})
    {
        std::vector<float> left(8000, 0.0f), right(8000, 0.0f);
        for (int i = 0; i < 400; ++i)
        {
            const float value = 0.5f * static_cast<float>(i) / 400.0f;
            left[static_cast<size_t>(3000 + i)] = c.leftSign * value;
            right[static_cast<size_t>(3000 + i)] = c.rightSign * value;
        }
        DrumsDetector detector;
        detector.prepare(rate);
        const int found = findIn(detector, left, right, 0.25f);
        // 0.25 is passed on the 201st sample of the ramp; its first sample
        // lies in the onset's block.
        EXPECT_EQ(found, 3201) << c.name;
        EXPECT_GE(found - detector.onsetDistance(), 3001 - detector.getBlockLength()) << c.name;
        EXPECT_LE(found - detector.onsetDistance(), 3001) << c.name;
    }
}

TEST(DrumsDetector, NothingBelowTheLevelCounts)
{
    std::vector<float> left(8000, 0.0f), right(8000, 0.0f);
    addBurst(left, 1000, 0.2f, 2000.0, 1);
    DrumsDetector detector;
    detector.prepare(rate);
    EXPECT_EQ(findIn(detector, left, right, 0.25f), 8000);
}

// Listening that starts inside a loud decaying tail finds nothing in it, and
// finds the next stroke once it stands 4 dB above what is left.
TEST(DrumsDetector, ATailNeverCountsAStrokeOverItDoes)
{
    std::vector<float> left(30000, 0.0f), right(30000, 0.0f);
    addBurst(left, 0, 0.9f, 4000.0, 2);
    addBurst(right, 0, 0.9f, 4000.0, 3);

    DrumsDetector detector;
    detector.prepare(rate);
    EXPECT_EQ(detector.process(left.data(), right.data(), 2000, 20000, 0.01f), 20000);

    addBurst(left, 20000, 0.9f, 4000.0, 4);
    detector.restart();
    EXPECT_EQ(detector.process(left.data(), right.data(), 2000, 20000, 0.01f), 20000);
    const int found = detector.process(left.data(), right.data(), 20000, 30000, 0.01f);
    EXPECT_LT(found, 20000 + 50);
    EXPECT_NEAR(found - detector.onsetDistance(), 20000, detector.getBlockLength());
}

// A ring on both channels that holds its level, and what happens
// in it at a given sample, to be found there or not at all.
struct RingCase
{
    const char* name;
    // Adds to the ring from the sample on.
    void (*add)(std::vector<float>& left, std::vector<float>& right, int at);
    float level;
    bool found;
};

// A tone at 3 kHz: a ring whose every quarter millisecond peaks alike.
void addRing(std::vector<float>& samples, float peak, double phase)
{
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] +=
            peak * static_cast<float>(std::sin(
                       2.0 * 3.141592653589793 * 3000.0 * static_cast<double>(i) / rate + phase));
}

constexpr int ms(double milliseconds)
{
    return static_cast<int>(milliseconds * rate / 1000.0);
}

// A soft stroke rises 3.2 dB at once over the ring, under the 4 dB that a rise
// needs where it is not sudden and with its changes' energy under the 3.4 dB
// that a rise in energy needs; the same rise as a swell over 20 ms is no
// stroke. A strike under the level, a dip and the stroke's loud body: the
// stroke's first sample is the strike's.
TEST(DrumsDetector, StrokesInARing)
{
    const RingCase cases[] = {
        {"a sudden rise of 3.2 dB",
         [](std::vector<float>& left, std::vector<float>& right, int at)
         {
             for (size_t i = static_cast<size_t>(at); i < left.size(); ++i)
             {
                 left[i] *= 1.45f;
                 right[i] *= 1.45f;
             }
         },
         0.05f, true},
        {"a swell of 3.2 dB over 20 ms",
         [](std::vector<float>& left, std::vector<float>& right, int at)
         {
             for (size_t i = static_cast<size_t>(at); i < left.size(); ++i)
             {
                 const float gain =
                     1.0f + 0.45f * std::min(1.0f, static_cast<float>(static_cast<int>(i) - at) /
                                                       static_cast<float>(ms(20.0)));
                 left[i] *= gain;
                 right[i] *= gain;
             }
         },
         0.05f, false},
        {"a strike under the level, a dip, then the body",
         [](std::vector<float>& left, std::vector<float>& right, int at)
         {
             for (int i = at; i < at + ms(1.0); ++i)
                 left[static_cast<size_t>(i)] += (i % 2 == 0 ? 0.12f : -0.12f);
             for (int i = at + ms(1.0); i < at + ms(2.5); ++i)
             {
                 left[static_cast<size_t>(i)] *= 0.2f;
                 right[static_cast<size_t>(i)] *= 0.2f;
             }
             addBurst(left, at + ms(2.5), 0.6f, ms(5.0), 7);
         },
         0.2f, true},
    };

    for (const auto& c : cases)
    {
        std::vector<float> left(static_cast<size_t>(ms(80.0)), 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        addRing(left, 0.04f, 0.0);
        addRing(right, 0.04f, 1.0);
        const int at = ms(50.0);
        c.add(left, right, at);

        DrumsDetector detector;
        detector.prepare(rate);
        const int found = findIn(detector, left, right, c.level);

        if (!c.found)
        {
            EXPECT_EQ(found, static_cast<int>(left.size())) << c.name;
            continue;
        }

        EXPECT_LT(found, at + ms(3.0)) << c.name;
        EXPECT_NEAR(found - detector.onsetDistance(), at, detector.getBlockLength()) << c.name;
    }
}

// Over a bright ring of noise, a stroke starts no earlier than half a
// millisecond before its first sample, for every ring.
TEST(DrumsDetector, AStrokeOverABrightRingStartsOnTime)
{
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        std::vector<float> left(static_cast<size_t>(ms(80.0)), 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        addBurst(left, 0, 0.05f, ms(400.0), seed);
        addBurst(right, 0, 0.05f, ms(400.0), seed + 100);
        const int at = ms(50.0);
        addBurst(left, at, 0.5f, ms(5.0), seed + 200);

        DrumsDetector detector;
        detector.prepare(rate);
        const int found = findIn(detector, left, right, 0.1f);
        EXPECT_LT(found, at + ms(1.0)) << "seed " << seed;
        EXPECT_GE(found - detector.onsetDistance(), at - ms(0.5)) << "seed " << seed;
    }
}

// Listening that starts right after a ring began to sound in the last
// milliseconds primed finds nothing in that ring as it goes on.
TEST(DrumsDetector, WhatWasPrimedLastIsNoStroke)
{
    std::vector<float> left(static_cast<size_t>(ms(40.0)), 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    addRing(left, 0.005f, 0.0);
    const int listenFrom = ms(10.0);
    std::vector<float> ring(left.size() - static_cast<size_t>(ms(6.0)), 0.0f);
    addRing(ring, 0.1f, 0.5);
    std::copy(ring.begin(), ring.end(), right.begin() + ms(6.0));

    DrumsDetector detector;
    detector.prepare(rate);
    detector.prime(left.data(), right.data(), listenFrom);
    EXPECT_EQ(detector.process(left.data(), right.data(), listenFrom, static_cast<int>(left.size()),
                               0.05f),
              static_cast<int>(left.size()));
}

// A one-block strike under the level, a dip and the loud body, in any block
// of the first 8 ms of listening after priming, while rises are judged
// against what was primed last and as that ends: the stroke's first sample
// is the strike's.
TEST(DrumsDetector, AStrikeJustAfterPrimingBeginsItsStroke)
{
    DrumsDetector detector;
    detector.prepare(rate);
    const int block = detector.getBlockLength();
    const int listenFrom = 40 * block;

    for (int blocksIn = 0; blocksIn < 32; ++blocksIn)
    {
        std::vector<float> left(static_cast<size_t>(ms(60.0)), 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        addRing(left, 0.03f, 0.0);
        addRing(right, 0.03f, 1.0);
        const int at = listenFrom + blocksIn * block;
        for (int i = at; i < at + block; ++i)
            left[static_cast<size_t>(i)] = (i % 2 == 0 ? 0.15f : -0.15f);
        for (int i = at + block; i < at + ms(2.5); ++i)
        {
            left[static_cast<size_t>(i)] *= 0.2f;
            right[static_cast<size_t>(i)] *= 0.2f;
        }
        addBurst(left, at + ms(2.5), 0.6f, ms(5.0), 9);

        detector.restart();
        detector.prime(left.data(), right.data(), listenFrom);
        const int found = detector.process(left.data(), right.data(), listenFrom,
                                           static_cast<int>(left.size()), 0.2f);
        EXPECT_LT(found, at + ms(3.0)) << blocksIn << " blocks in";
        EXPECT_NEAR(found - detector.onsetDistance(), at, block) << blocksIn << " blocks in";
    }
}

// Hits found one after the other on a track: each listening starts 120 ms
// after the last hit found, as after an envelope, and hears the 10 ms before.
std::vector<double> hitTimes(const DrumTrack& track, float level)
{
    DrumsDetector detector;
    detector.prepare(track.sampleRate);
    std::vector<double> times;
    const int pause = static_cast<int>(0.12 * track.sampleRate);
    const int before = static_cast<int>(0.01 * track.sampleRate);
    const float* l = track.samples.getReadPointer(0);
    const float* r = track.samples.getReadPointer(1);

    for (int from = 0; from < track.length();)
    {
        detector.restart();
        const int heard = std::min(from, before);
        detector.prime(l + from - heard, r + from - heard, heard);
        const int found = detector.process(l, r, from, track.length(), level);
        if (found >= track.length())
            break;
        times.push_back((found - detector.onsetDistance()) / track.sampleRate);
        from = found + pause;
    }
    return times;
}

// Every rate and either polarity give the same hits, their onsets no earlier
// than 1 ms before the true ones, at most 3 ms after, and within 1 ms of the
// onsets found at 44.1 kHz.
TEST(DrumsDetector, SameHitsAtEveryRateAndPolarity)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";

    // Above the kick's rattle 170 ms after it; below the groove's ghost notes.
    const std::pair<DrumTrackId, float> tracks[] = {{DrumTrackId::kickSnare, 0.06f},
                                                    {DrumTrackId::groove, 0.02f}};

    for (const auto& [id, level] : tracks)
    {
        const auto reference = buildDrumTrack(id, 44100.0);
        const auto times = hitTimes(reference, level);
        ASSERT_EQ(times.size(), reference.hits.size()) << reference.name;

        // A soft kick rises slowly: its first few milliseconds are far below
        // the rest, and its onset is found where it stands out of silence.
        for (size_t h = 0; h < times.size(); ++h)
        {
            const double truth = reference.hits[h].onset / 44100.0;
            EXPECT_GE(times[h], truth - 0.001) << reference.name << " hit " << h;
            EXPECT_LE(times[h], truth + 0.003) << reference.name << " hit " << h;
        }

        for (const double otherRate : {48000.0, 96000.0})
            for (const bool inverted : {false, true})
            {
                const auto other = buildDrumTrack(id, otherRate, inverted);
                const auto otherTimes = hitTimes(other, level);
                ASSERT_EQ(otherTimes.size(), times.size()) << reference.name << " " << otherRate;
                for (size_t h = 0; h < times.size(); ++h)
                {
                    const double truth = other.hits[h].onset / otherRate;
                    EXPECT_GE(otherTimes[h], truth - 0.001) << reference.name << " " << otherRate;
                    EXPECT_LE(otherTimes[h], truth + 0.003) << reference.name << " " << otherRate;
                    EXPECT_NEAR(otherTimes[h], times[h], 0.001)
                        << reference.name << " " << otherRate;
                }
            }
    }
}
} // namespace
} // namespace mqrv::test
