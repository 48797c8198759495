#include "Lookahead.h"

#include "GroupChoices.h"

#include <algorithm>

void Lookahead::prepare(int sampleRate)
{
    const int rate = std::min(sampleRate, GroupChoices::largestSampleRate);
    line.prepare(GroupChoices::samplesFor(GroupChoices::largestLookaheadMilliseconds, rate));
    stale = false;
}

void Lookahead::reset() noexcept
{
    line.clear();
    stale = false;
    samplesToStart = -1;
}

void Lookahead::useDelay(int delay) noexcept
{
    if (delay == 0)
    {
        stale = true;
    }
    else if (stale)
    {
        line.clear();
        stale = false;
    }
}

bool Lookahead::scheduleStart(int onsetDistance, int delay) noexcept
{
    const int wait = delay - std::min(onsetDistance, delay);

    if (wait == 0)
        return true;

    samplesToStart = wait;
    return false;
}

int Lookahead::passBeforeStart(int available) noexcept
{
    const int count = std::min(samplesToStart, available);
    samplesToStart -= count;
    return count;
}

bool Lookahead::takeDueStart() noexcept
{
    if (samplesToStart != 0)
        return false;

    samplesToStart = -1;
    return true;
}
