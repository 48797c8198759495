/*
 * Sizes and empties the lookahead's line; sample rates above the largest one get that rate's
 * length, no more.
 */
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
