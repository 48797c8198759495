/*
 * Places an instance's blocks on a sample count shared by its group, raising the group's end
 * without locks.
 */
#include "GroupCount.h"

#include <algorithm>

void GroupCount::beginBlock(std::atomic<int64_t>& groupEnd, int numSamples) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    int64_t furthest = groupEnd.load(relaxed);
    const int64_t next = start + length;

    if (joined && furthest <= next + std::max(longestBlock, numSamples))
    {
        start = next;
        longestBlock = std::max(longestBlock, numSamples);
    }
    else
    {
        start = furthest - numSamples;
        joinedAt = start;
        longestBlock = numSamples;
        joined = true;
    }

    length = numSamples;
    const int64_t end = start + numSamples;

    // A failed exchange reloads furthest, so the loop also ends when another instance has reached
    // this end.
    while (furthest < end && !groupEnd.compare_exchange_weak(furthest, end, relaxed))
    {
    }
}
