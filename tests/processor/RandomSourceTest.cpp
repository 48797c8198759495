#include "RandomSource.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// The same floats as the framework's generator for the same seed, so a
// seeded hand-over draws the devices it always drew.
TEST(RandomSource, FollowsTheFrameworksSequence)
{
    for (int64_t seed : {int64_t{1}, int64_t{12345}, int64_t{-7}, int64_t{0x123456789abc}})
    {
        RandomSource ours;
        ours.setSeed(seed);
        juce::Random theirs(seed);

        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(ours.nextFloat(), theirs.nextFloat()) << seed << " " << i;
    }
}
} // namespace
