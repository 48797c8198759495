/*
 * Counts quiet samples in a row until the needed number is reached; a loud sample starts the count
 * again. The run is kept between calls, so a wait can span several blocks. process examines the
 * samples themselves, while passQuiet moves the same count on by arithmetic.
 */
#include "RearmWait.h"

#include "SampleOps.h"

#include <algorithm>

namespace
{
// The wait looks at this many samples at a time for a stretch that is all
// quiet, which it counts in one step.
constexpr int quietStretch = 32;
} // namespace

void RearmWait::prepare(int) noexcept {}

void RearmWait::reset() noexcept
{
    waiting = false;
    quietRun = 0;
}

void RearmWait::begin(int needed) noexcept
{
    if (needed > 0)
    {
        waiting = true;
        quietRun = 0;
    }
}

int RearmWait::process(const float* left, const float* right, int start, int end, float level,
                       int needed, bool eitherPolarity) noexcept
{
    int run = quietRun;
    int i = start;

    while (i < end && run < needed)
    {
        const int stretchEnd = std::min(i + quietStretch, end);

        const bool quiet =
            eitherPolarity ? SampleOps::isQuietEitherWay(left + i, right + i, stretchEnd - i, level)
                           : SampleOps::isQuiet(left + i, right + i, stretchEnd - i, level);

        if (quiet)
        {
            // The wait may be over inside a quiet stretch: with 40 needed and a run of 32, only 8
            // of the next 32 are taken, and the result points just past them.
            const int taken = std::min(stretchEnd - i, needed - run);
            run += taken;
            i += taken;
            continue;
        }

        for (; i < stretchEnd && run < needed; ++i)
            run = (eitherPolarity ? SampleOps::isLoudEitherWay(left, right, i, level)
                                  : SampleOps::isLoud(left, right, i, level))
                      ? 0
                      : run + 1;
    }

    quietRun = run;

    if (run >= needed)
        waiting = false;

    return i;
}

int RearmWait::passQuiet(int count, int needed) noexcept
{
    if (!waiting)
        return count;

    // With 100 needed and a run of 70, a count of 50 spends 30 and returns 20.
    const int toArm = std::max(0, needed - quietRun);

    if (count < toArm)
    {
        quietRun += count;
        return 0;
    }

    quietRun = needed;
    waiting = false;
    return count - toArm;
}
