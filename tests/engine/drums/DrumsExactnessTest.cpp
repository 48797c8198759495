// The Drums detector finds the same hits, to the sample and to the onset,
// however its input is cut into calls and whatever silence comes before it.

#include "DrumKitTracks.h"
#include "DrumsDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mqrv::test
{
namespace
{
struct Found
{
    int sample = 0;
    int onsetDistance = 0;

    bool operator==(const Found& other) const
    {
        return sample == other.sample && onsetDistance == other.onsetDistance;
    }
};

// How a stretch is cut into calls: pieces of one length, or random lengths
// from a fixed seed.
struct Cuts
{
    const char* description;
    int piece; // 0: random lengths from 1 to 1000
};

constexpr Cuts sampleBySample{"1", 1};
constexpr Cuts hostBlocks{"512", 512};
constexpr Cuts randomCuts{"random", 0};
constexpr Cuts inOne{"whole", INT_MAX};
constexpr Cuts cutPatterns[] = {sampleBySample, {"7", 7},   {"16", 16}, {"100", 100},
                                {"441", 441},   hostBlocks, randomCuts, inOne};

class Cutter
{
  public:
    explicit Cutter(const Cuts& cuts) : piece(cuts.piece) {}

    int next(int left)
    {
        const int length = piece > 0 ? piece : std::uniform_int_distribution<int>(1, 1000)(random);
        return std::min(length, left);
    }

  private:
    int piece;
    std::mt19937 random{20270104};
};

// What happens after a hit is found.
enum class AfterHit
{
    primed,    // listening starts afresh later, primed with the samples before
    continued, // listening goes on from the next sample
};

// How a detector that heard something forgets it before the track.
enum class Forget
{
    none,    // a fresh detector
    restart, // restart(), then listening continued
    reset,   // reset(), then listening as a device listens
};

// Stereo samples, with the silence before them that a case asks for.
struct Input
{
    std::vector<float> left;
    std::vector<float> right;

    int length() const { return static_cast<int>(left.size()); }
};

Input inputOf(const DrumTrack& track, int silence = 0)
{
    Input input;
    // Silence of either sign of zero.
    for (int i = 0; i < silence; ++i)
    {
        input.left.push_back(i % 2 == 0 ? 0.0f : -0.0f);
        input.right.push_back(i % 3 == 0 ? -0.0f : 0.0f);
    }
    for (int i = 0; i < track.length(); ++i)
    {
        input.left.push_back(track.samples.getSample(0, i));
        input.right.push_back(track.samples.getSample(1, i));
    }
    return input;
}

// Every hit found, as a device finds them: listening starts afresh 60 ms
// after a hit and hears the hit's tail first through prime(); or, continued,
// it goes on from the sample after the found one. Each stretch is cut into
// calls as the cuts say. With primedSilence, listening starts after that
// many samples, primed with them. With heardBefore, the detector first hears
// those samples in host blocks, and forgets them as forget says.
std::vector<Found> hitsOf(const Input& input, double rate, float level, const Cuts& cuts,
                          AfterHit after, int primedSilence = 0, const Input* heardBefore = nullptr,
                          Forget forget = Forget::none)
{
    DrumsDetector detector;
    detector.prepare(rate);

    if (heardBefore != nullptr)
    {
        const float* l = heardBefore->left.data();
        const float* r = heardBefore->right.data();
        for (int at = 0; at < heardBefore->length();)
        {
            const int end = std::min(at + hostBlocks.piece, heardBefore->length());
            at = std::min(detector.find(l, r, at, end, level) + 1, end);
        }

        if (forget == Forget::restart)
            detector.restart();
        else if (forget == Forget::reset)
            detector.reset();
    }

    Cutter cutter(cuts);
    const float* l = input.left.data();
    const float* r = input.right.data();
    const int pause = static_cast<int>(0.06 * rate);
    std::vector<Found> hits;

    const auto primeWith = [&](int from, int to)
    {
        detector.startPriming();
        for (int at = from; at < to;)
        {
            const int count = cutter.next(to - at);
            detector.prime(l + at, r + at, count);
            at += count;
        }
    };
    const auto listen = [&](int from, int end)
    {
        return after == AfterHit::continued ? detector.process(l, r, from, end, level)
                                            : detector.find(l, r, from, end, level);
    };

    int from = 0;
    if (primedSilence > 0)
    {
        primeWith(0, primedSilence);
        from = primedSilence;
    }

    while (from < input.length())
    {
        int found = input.length();

        for (int at = from; at < input.length();)
        {
            const int end = at + cutter.next(input.length() - at);
            found = listen(at, end);
            if (found < end)
                break;
            at = end;
            found = input.length();
        }

        if (found >= input.length())
            break;

        hits.push_back({found, detector.onsetDistance()});

        if (after == AfterHit::continued)
        {
            from = found + 1;
        }
        else
        {
            from = std::min(found + pause, input.length());
            primeWith(std::max(0, from - detector.primingLength()), from);
        }
    }

    return hits;
}

struct TrackCase
{
    DrumTrackId id;
    double rate;
    float level;
};

constexpr TrackCase trackCases[] = {
    {DrumTrackId::tightHats, 44100.0, 0.05f}, {DrumTrackId::tightHats, 96000.0, 0.05f},
    {DrumTrackId::kickSnare, 44100.0, 0.06f}, {DrumTrackId::kickSnare, 96000.0, 0.06f},
    {DrumTrackId::looseHats, 44100.0, 0.5f},  {DrumTrackId::looseHats, 96000.0, 0.5f},
    {DrumTrackId::groove, 44100.0, 0.02f},    {DrumTrackId::groove, 96000.0, 0.02f},
};

const DrumTrack& trackOf(const TrackCase& c)
{
    static std::map<std::pair<int, double>, DrumTrack> tracks;
    auto& track = tracks[{static_cast<int>(c.id), c.rate}];
    if (track.length() == 0)
        track = buildDrumTrack(c.id, c.rate);
    return track;
}

std::string nameOf(const TrackCase& c)
{
    return std::string(drumTrackName(c.id)) + " at " + std::to_string(static_cast<int>(c.rate));
}

// Where two lists of hits first differ, as a message; empty where they agree.
std::string differenceOf(const std::vector<Found>& expected, const std::vector<Found>& actual,
                         int shift = 0)
{
    for (size_t h = 0; h < std::max(expected.size(), actual.size()); ++h)
    {
        if (h >= expected.size() || h >= actual.size())
            return "hit " + std::to_string(h) + ": " + std::to_string(expected.size()) +
                   " hits expected, " + std::to_string(actual.size()) + " found";

        const Found moved{expected[h].sample + shift, expected[h].onsetDistance};
        if (!(actual[h] == moved))
            return "hit " + std::to_string(h) + ": expected found " + std::to_string(moved.sample) +
                   " onset " + std::to_string(moved.onsetDistance) + ", got found " +
                   std::to_string(actual[h].sample) + " onset " +
                   std::to_string(actual[h].onsetDistance);
    }

    return {};
}

constexpr AfterHit afterHits[] = {AfterHit::primed, AfterHit::continued};

const char* nameOf(AfterHit after)
{
    return after == AfterHit::primed ? "primed after each hit" : "continued after each hit";
}

// Any cut of the track into calls, of listening and of priming, finds what
// one call over the whole track finds.
TEST(DrumsExactness, EveryCutFindsTheSameHits)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";

    for (const auto& c : trackCases)
    {
        const auto& track = trackOf(c);
        const auto input = inputOf(track);

        for (const auto after : afterHits)
        {
            const auto whole = hitsOf(input, c.rate, c.level, inOne, after);
            // Most of the track's hits are found, so that the cases tell.
            ASSERT_GE(whole.size(), track.hits.size() / 2) << nameOf(c) << ", " << nameOf(after);

            for (const auto& cuts : cutPatterns)
                EXPECT_EQ(differenceOf(whole, hitsOf(input, c.rate, c.level, cuts, after)), "")
                    << nameOf(c) << ", " << nameOf(after) << ", cut into " << cuts.description;
        }
    }
}

// A detector that heard another track, cut off in the middle of a block and
// of a stroke, finds after a restart what a fresh one finds, however the
// track is cut into calls.
TEST(DrumsExactness, ARestartForgetsEverythingHeard)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";

    struct Way
    {
        Forget forget;
        AfterHit after;
        const char* description;
    };
    constexpr Way ways[] = {{Forget::restart, AfterHit::continued, "restart, continued"},
                            {Forget::reset, AfterHit::primed, "reset, primed after each hit"}};

    for (const auto& c : trackCases)
    {
        const auto input = inputOf(trackOf(c));
        const auto otherId =
            c.id == DrumTrackId::groove ? DrumTrackId::kickSnare : DrumTrackId::groove;
        auto before = inputOf(trackOf({otherId, c.rate, c.level}));
        // Cut off just after its loudest sample, where a stroke, a block and
        // kept samples are under way.
        const auto loudest =
            std::max_element(before.left.begin(), before.left.end(),
                             [](float a, float b) { return std::abs(a) < std::abs(b); });
        const auto cutOff = static_cast<size_t>(loudest - before.left.begin() + 517);
        before.left.resize(cutOff);
        before.right.resize(cutOff);

        for (const auto& way : ways)
        {
            const auto fresh = hitsOf(input, c.rate, c.level, inOne, way.after);
            ASSERT_GE(fresh.size(), trackOf(c).hits.size() / 2) << nameOf(c);

            for (const auto& cuts : cutPatterns)
            {
                EXPECT_EQ(differenceOf(fresh, hitsOf(input, c.rate, c.level, cuts, way.after, 0,
                                                     &before, way.forget)),
                          "")
                    << nameOf(c) << ", " << way.description << ", cut into " << cuts.description;
            }
        }
    }
}

// Silence before the track, heard or handed in by priming, moves every hit by
// its length and changes no onset: before the track as it is, and before the
// track after a silence longer than priming.
TEST(DrumsExactness, SilenceBeforeMovesEveryHitByItsLength)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";

    for (const auto& c : trackCases)
    {
        const auto& track = trackOf(c);

        for (const int lead : {0, static_cast<int>(0.1 * c.rate)})
            for (const auto after : afterHits)
            {
                const auto unshifted = hitsOf(inputOf(track, lead), c.rate, c.level, inOne, after);
                ASSERT_GE(unshifted.size(), track.hits.size() / 2)
                    << nameOf(c) << ", " << nameOf(after) << ", after " << lead;

                for (const int silence : {1, 37, 272, 441, 772, 4095})
                {
                    const auto input = inputOf(track, lead + silence);
                    const auto context = [&](const Cuts& cuts, const char* how)
                    {
                        return nameOf(c) + ", " + nameOf(after) + ", after " +
                               std::to_string(lead) + ", " + std::to_string(silence) +
                               " silent samples " + how + ", cut into " + cuts.description;
                    };

                    for (const auto& cuts : {hostBlocks, randomCuts, inOne})
                    {
                        EXPECT_EQ(differenceOf(unshifted,
                                               hitsOf(input, c.rate, c.level, cuts, after),
                                               silence),
                                  "")
                            << context(cuts, "heard");
                        EXPECT_EQ(differenceOf(unshifted,
                                               hitsOf(input, c.rate, c.level, cuts, after, silence),
                                               silence),
                                  "")
                            << context(cuts, "primed");
                    }
                }
            }
    }
}

// After a silence as long as priming or longer, a sharp stroke, at its loudest
// on its first samples, is found on its first sample above the level, with its
// onset on its first sample.
TEST(DrumsExactness, AStrokeAfterSilenceIsFoundOnTime)
{
    for (const double rate : {44100.0, 96000.0})
    {
        DrumsDetector probe;
        probe.prepare(rate);
        const int priming = DrumsDetector::primingBlocks * probe.getBlockLength();

        for (const int silence : {priming, priming + 5, static_cast<int>(rate)})
        {
            Input input;
            input.left.assign(static_cast<size_t>(silence), 0.0f);
            input.right = input.left;
            std::mt19937 noise(7);
            std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
            for (int i = 0; i < static_cast<int>(0.2 * rate); ++i)
            {
                const float value = (i == 0 ? 0.05f : 0.8f * spread(noise)) *
                                    static_cast<float>(std::exp2(-i / (0.002 * rate)));
                input.left.push_back(value);
                input.right.push_back(0.5f * value);
            }

            const float level = 0.3f;
            int firstAbove = silence;
            while (std::abs(input.left[static_cast<size_t>(firstAbove)]) <= level)
                ++firstAbove;

            for (const auto& cuts : {sampleBySample, hostBlocks, inOne})
            {
                const auto hits = hitsOf(input, rate, level, cuts, AfterHit::primed);
                ASSERT_FALSE(hits.empty()) << rate << " after " << silence;
                EXPECT_EQ(hits[0].sample, firstAbove) << rate << " after " << silence;
                EXPECT_EQ(hits[0].sample - hits[0].onsetDistance, silence)
                    << rate << " after " << silence;
            }
        }
    }
}
} // namespace
} // namespace mqrv::test
