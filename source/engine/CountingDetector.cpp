#include "CountingDetector.h"

#include "SampleOps.h"

#include <algorithm>

namespace
{
// Detection looks at this many samples at a time for a stretch that is all
// quiet, which moves the counter in one step.
constexpr int quietStretch = 32;

// Longer runs than this are older than any lookahead reaches.
constexpr int longestRun = 1 << 24;
} // namespace

void CountingDetector::prepare(int) noexcept {}

void CountingDetector::reset() noexcept
{
    counter = 0;
    run = 0;
}

int CountingDetector::process(const float* left, const float* right, int start, int end,
                              float level) noexcept
{
    int count = counter;
    int lastZero = start - 1 - run;

    for (int i = start; i < end;)
    {
        const int stretchEnd = std::min(i + quietStretch, end);

        if (SampleOps::isQuiet(left + i, right + i, stretchEnd - i, level))
        {
            count -= stretchEnd - i;

            if (count <= 0)
            {
                count = 0;
                lastZero = stretchEnd - 1;
            }

            i = stretchEnd;
            continue;
        }

        for (; i < stretchEnd; ++i)
        {
            if (SampleOps::isLoud(left, right, i, level))
            {
                count += loudScore;

                if (count >= target)
                {
                    counter = count;
                    run = std::min(i - lastZero, longestRun);
                    return i;
                }
            }
            else if (--count <= 0)
            {
                count = 0;
                lastZero = i;
            }
        }
    }

    counter = count;
    run = std::min(end - 1 - lastZero, longestRun);
    return end;
}

void CountingDetector::passQuiet(int count) noexcept
{
    counter -= count;

    if (counter <= 0)
    {
        counter = 0;
        run = 0;
    }
    else
    {
        run = std::min(run + count, longestRun);
    }
}
