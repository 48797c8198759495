#include "CountingDetector.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr float level = 0.16f;

// A stereo stretch from a pattern: 'L' loud on both channels, 'R' loud on the
// right only, 'N' a large negative sample, '.' quiet.
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;

    int size() const { return static_cast<int>(left.size()); }
};

Stereo pattern(const std::string& runs)
{
    Stereo s;

    for (char c : runs)
    {
        s.left.push_back(c == 'L' ? 0.5f : c == 'N' ? -0.9f : 0.0f);
        s.right.push_back(c == 'L' || c == 'R' ? 0.5f : c == 'N' ? -0.9f : 0.0f);
    }

    return s;
}

std::string repeat(const std::string& part, int times)
{
    std::string s;

    for (int i = 0; i < times; ++i)
        s += part;

    return s;
}

struct DetectCase
{
    const char* description;
    std::string input;
    int expectedHit; // the sample that finds the hit; the input's size for none
    int expectedCount;
    int expectedOnsetDistance; // only looked at when a hit is found
};

class CountingDetectorCases : public ::testing::TestWithParam<DetectCase>
{
};

TEST_P(CountingDetectorCases, FindsTheHitOnTheSampleThatReachesTheTarget)
{
    const auto& c = GetParam();
    const auto s = pattern(c.input);
    CountingDetector detector;
    detector.prepare(44100);

    EXPECT_EQ(detector.process(s.left.data(), s.right.data(), 0, s.size(), level), c.expectedHit);
    EXPECT_EQ(detector.count(), c.expectedCount);

    if (c.expectedHit < s.size())
    {
        EXPECT_EQ(detector.onsetDistance(), c.expectedOnsetDistance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CountingDetectorCases,
    ::testing::Values(
        DetectCase{"two hundred loud", repeat("L", 200), 199, 2000, 199},
        DetectCase{"loud on the right only", repeat("R", 250), 199, 2000, 199},
        DetectCase{"quiet before the hit", repeat(".", 100) + repeat("L", 200), 299, 2000, 199},
        DetectCase{"alternating", repeat("L.", 300), 444, 2008, 444},
        DetectCase{"negative never counts", repeat("N", 300), 300, 0, 0},
        DetectCase{"one short of the target", repeat("L", 199) + repeat(".", 10), 209, 1980, 0},
        DetectCase{"back to zero between", repeat("L", 100) + repeat(".", 1000) + repeat("L", 200),
                   1299, 2000, 199}),
    mqrv::test::caseName<DetectCase>);

// The count and the onset carry over from one stretch to the next: any split
// of the input finds the same hit as one call over all of it.
TEST(CountingDetector, ASplitInputFindsTheSameHit)
{
    const auto s = pattern(repeat(".", 37) + repeat("L.", 60) + repeat("L", 150) + repeat(".", 20));

    CountingDetector whole;
    const int hit = whole.process(s.left.data(), s.right.data(), 0, s.size(), level);
    ASSERT_LT(hit, s.size());

    for (int piece : {1, 7, 31, 32, 33, 100})
    {
        CountingDetector split;
        int found = s.size();

        for (int start = 0; start < s.size() && found == s.size(); start += piece)
        {
            const int end = std::min(start + piece, s.size());
            const int at = split.process(s.left.data(), s.right.data(), start, end, level);

            if (at < end)
                found = at;
        }

        EXPECT_EQ(found, hit) << piece;
        EXPECT_EQ(split.count(), whole.count()) << piece;
        EXPECT_EQ(split.onsetDistance(), whole.onsetDistance()) << piece;
    }
}

// Cut into calls of the given length, from the first sample on: the sample
// that finds the hit, or the input's size.
int findInPieces(CountingDetector& detector, const Stereo& s, int piece)
{
    for (int start = 0; start < s.size(); start += piece)
    {
        const int end = std::min(start + piece, s.size());
        const int at = detector.process(s.left.data(), s.right.data(), start, end, level);

        if (at < end)
            return at;
    }

    return s.size();
}

// A run longer than any lookahead reaches ends at the same onset however the
// input is cut.
TEST(CountingDetector, ARunLongerThanAnyOnsetIsCutAlike)
{
    // The count never falls back to 0: each loud sample adds what the quiet
    // ones after it take away.
    constexpr int score = CountingDetector::loudScore;
    const auto s =
        pattern("LL" + repeat("L" + repeat(".", score), (1 << 24) / (score + 1) + 300000) +
                repeat("L", 300));

    CountingDetector whole;
    const int hit = whole.process(s.left.data(), s.right.data(), 0, s.size(), level);
    ASSERT_LT(hit, s.size());

    for (int piece : {4096, 1000003})
    {
        CountingDetector split;
        EXPECT_EQ(findInPieces(split, s, piece), hit) << piece;
        EXPECT_EQ(split.onsetDistance(), whole.onsetDistance()) << piece;
    }
}

// Silence before the input moves the hit by its length and keeps its onset.
TEST(CountingDetector, SilenceBeforeMovesTheHit)
{
    const std::string input = repeat("L.", 60) + repeat("L", 150);
    const auto s = pattern(input);
    CountingDetector unshifted;
    const int hit = unshifted.process(s.left.data(), s.right.data(), 0, s.size(), level);
    ASSERT_LT(hit, s.size());

    for (int silence : {1, 37, 272, 4095})
        for (int piece : {1, 32, 100000})
        {
            const auto shifted = pattern(repeat(".", silence) + input);
            CountingDetector detector;
            EXPECT_EQ(findInPieces(detector, shifted, piece), hit + silence) << silence;
            EXPECT_EQ(detector.onsetDistance(), unshifted.onsetDistance()) << silence;
        }
}

TEST(CountingDetector, QuietStretchesTakeTheCountDownToZero)
{
    const auto s = pattern(repeat("L", 50));
    CountingDetector detector;
    detector.process(s.left.data(), s.right.data(), 0, s.size(), level);
    ASSERT_EQ(detector.count(), 500);

    detector.passQuiet(120);
    EXPECT_EQ(detector.count(), 380);
    detector.passQuiet(1000);
    EXPECT_EQ(detector.count(), 0);

    detector.process(s.left.data(), s.right.data(), 0, s.size(), level);
    detector.reset();
    EXPECT_EQ(detector.count(), 0);
}
} // namespace
