/*
 * Feeds known samples through a stereo delay line and compares what comes out with what went in.
 * Each piece follows one cycle: stretchFor says how many samples can be handled at once, push
 * stores them, a pull reads the delayed ones back, and advance moves on by the same count. The
 * first test runs that cycle over several sizes, the others check the scaled pull and that
 * clearing drops stored samples.
 */
#include "StereoDelayLine.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct WrapCase
{
    const char* description;
    int maxDelay;
    int delay;
    int blockSize;
};

class StereoDelayLineWrap : public ::testing::TestWithParam<WrapCase>
{
};

// A ramp through the line in blocks, each cut into the stretches the line
// allows, for long enough to wrap round the storage several times: every
// sample comes out exactly delay samples later, on both channels.
TEST_P(StereoDelayLineWrap, DelaysEverySampleAcrossTheWrap)
{
    const auto& c = GetParam();
    StereoDelayLine line;
    line.prepare(c.maxDelay);

    // For a maximum delay of 882 this is 3 * 4978 + 123 = 15057 samples, so blocks of 64 end with
    // a partial one of 17.
    const int length = 3 * (c.maxDelay + 4096) + 123;
    int sample = 0;
    std::vector<float> left(static_cast<size_t>(c.blockSize));
    std::vector<float> right(static_cast<size_t>(c.blockSize));

    while (sample < length)
    {
        const int n = std::min(c.blockSize, length - sample);

        for (int i = 0; i < n; ++i)
        {
            // Starting at 1 keeps the first sample apart from the silence before it, and the
            // negated right channel shows up swapped channels. The values stay far below 2^24, so
            // a float holds them exactly and the comparisons need no tolerance.
            left[static_cast<size_t>(i)] = static_cast<float>(sample + i + 1);
            right[static_cast<size_t>(i)] = -static_cast<float>(sample + i + 1);
        }

        for (int index = 0; index < n;)
        {
            const int count = line.stretchFor(c.delay, n - index);
            // A count of zero would leave index where it is and the loop would never end.
            ASSERT_GT(count, 0);
            line.push(left.data() + index, right.data() + index, count);
            // This has to come before pull, which overwrites the same buffers with delayed
            // samples.
            ASSERT_EQ(line.inputLeft()[0], left[static_cast<size_t>(index)]);
            line.pull(left.data() + index, right.data() + index, count, c.delay);
            line.advance(count);
            index += count;
        }

        for (int i = 0; i < n; ++i)
        {
            const int at = sample + i;
            // With a delay of 220, sample 220 gives 220 - 220 + 1 = 1, the first value of the
            // ramp.
            const float expected = at < c.delay ? 0.0f : static_cast<float>(at - c.delay + 1);
            ASSERT_EQ(left[static_cast<size_t>(i)], expected) << at;
            ASSERT_EQ(right[static_cast<size_t>(i)], -expected) << at;
        }

        sample += n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StereoDelayLineWrap,
    ::testing::Values(WrapCase{"short delay, small blocks", 882, 220, 64},
                      WrapCase{"full delay, odd blocks", 882, 882, 1000},
                      WrapCase{"blocks longer than the stretch", 441, 441, 9000},
                      WrapCase{"no delay", 882, 0, 512}, WrapCase{"one sample a block", 50, 50, 1}),
    mqrv::test::caseName<WrapCase>);

TEST(StereoDelayLine, PullScaledScalesTheDelayedSamples)
{
    StereoDelayLine line;
    line.prepare(4);
    const std::vector<float> in{1, 2, 3, 4, 5, 6};
    std::vector<float> left(6);
    std::vector<float> right(6);
    for (int index = 0; index < 6;)
    {
        const int count = line.stretchFor(2, 6 - index);
        line.push(in.data() + index, in.data() + index, count);
        line.pullScaled(left.data() + index, right.data() + index, count, 2, 0.5f);
        line.advance(count);
        index += count;
    }
    // Two samples of silence come first, then the inputs 1 to 4 at half their size; 5 and 6 are
    // still in the line.
    EXPECT_EQ(left, (std::vector<float>{0, 0, 0.5f, 1, 1.5f, 2}));
    EXPECT_EQ(right, left);
}

TEST(StereoDelayLine, ClearEmptiesTheLine)
{
    StereoDelayLine line;
    line.prepare(4);
    const std::vector<float> in(4, 1.0f);
    std::vector<float> out(4);
    line.push(in.data(), in.data(), 4);
    line.advance(4);
    line.clear();
    line.push(in.data(), in.data(), 4);
    // Without the clear, a delay of 4 would bring back the four ones pushed first.
    line.pull(out.data(), out.data(), 4, 4);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}
} // namespace
