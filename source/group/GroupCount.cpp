#include "GroupCount.h"

void GroupCount::join(int64_t furthest, int numSamples) noexcept
{
    start = furthest - numSamples;
    joinedAt = start;
    longestBlock = numSamples;
    joined = true;
}
