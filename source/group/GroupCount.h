#pragma once

#include "Group.h"

#include <algorithm>
#include <cstdint>

// A device's place on its group's common count of samples. The shared record
// keeps, per group, the end of the furthest block that any device of the group
// has begun; each device counts its own blocks on from where it joined.
//
// A device joins at its first block, and again after a reset: it takes the
// group's end less its block as the block's start, the place it has when
// another device of the group has already begun the same block. Where the
// devices hear the same track, a device that finds no other device's print
// of the same input there is the first of its block, and takes the group's
// end as its start. A device that finds the group more than its longest
// block ahead (the host did not call it for a while) joins again in the same
// way. Only input kept since the last join lines up with the count.
class GroupCount
{
  public:
    // The next block joins the group afresh.
    void reset() noexcept { joined = false; }

    // Places a block of numSamples on the count and moves the group's end on
    // to the block's end when it lies further.
    // With the block's input, a device that joins a group whose devices hear
    // the same track tells from their prints whether another device has
    // begun the same block, or the host runs it first.
    void beginBlock(Group& group, int numSamples, const float* left = nullptr,
                    const float* right = nullptr) noexcept
    {
        const int64_t furthest = group.countEnd();
        const int64_t next = start + length;
        joinedNow = !joined || furthest > next + std::max(longestBlock, numSamples);

        if (!joinedNow)
        {
            start = next;
            longestBlock = std::max(longestBlock, numSamples);
        }
        else
        {
            join(furthest, numSamples,
                 left != nullptr && right != nullptr &&
                     isFirstOfBlock(group, furthest, numSamples, left, right));
        }

        length = numSamples;
        const int64_t end = start + numSamples;

        if (furthest < end)
            group.reachCount(end);
    }

    int64_t blockStart() const noexcept { return start; }
    int64_t blockEnd() const noexcept { return start + length; }

    // The first sample from which the device's kept input lines up with the
    // count.
    int64_t keptFrom() const noexcept { return joinedAt; }
    // Whether the last block joined the group afresh.
    bool joinedAtBlock() const noexcept { return joinedNow; }

  private:
    void join(int64_t furthest, int numSamples, bool first) noexcept;
    static bool isFirstOfBlock(const Group& group, int64_t furthest, int numSamples,
                               const float* left, const float* right) noexcept;

    bool joined = false;
    bool joinedNow = false;
    int64_t start = 0;
    int64_t joinedAt = 0;
    int length = 0;
    int longestBlock = 0;
};
