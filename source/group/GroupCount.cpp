#include "GroupCount.h"

#include "InputPrint.h"

void GroupCount::join(int64_t furthest, int numSamples, bool first) noexcept
{
    start = first ? furthest : furthest - numSamples;
    joinedAt = start;
    longestBlock = numSamples;
    joined = true;
}

bool GroupCount::isFirstOfBlock(const Group& group, int64_t furthest, int numSamples,
                                const float* left, const float* right) noexcept
{
    if (!group.knownFedAlike())
        return false;

    // Other devices' prints of the block before this one, and none of this
    // block's input at that place: they have not begun this block yet.
    const uint64_t sameBlock = InputPrint::of(left, right, numSamples, furthest - numSamples);
    return group.holdsPrintTagged(InputPrint::tagOf(sameBlock)) && !group.holdsPrint(sameBlock);
}
