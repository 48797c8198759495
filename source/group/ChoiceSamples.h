#pragma once

#include "GroupChoices.h"

#include <algorithm>
#include <array>
#include <cstddef>

// The re-arm and lookahead choices as samples at one rate, worked out again
// only when the rate or the longest delay changes, so that a block just looks
// its choices up.
class ChoiceSamples
{
  public:
    ChoiceSamples() noexcept { fill(0, 0); }

    // Holds the samples for this rate and longest delay from now on.
    void follow(int sampleRate, int longestDelay) noexcept
    {
        if (sampleRate != rate || longestDelay != delayLimit)
            fill(sampleRate, longestDelay);
    }

    int sampleRate() const noexcept { return rate; }

    // The quiet time of a re-arm choice; 0 for Now and for a choice out of range.
    int rearm(int choice) const noexcept
    {
        return GroupChoices::isValidRearm(choice) ? rearmTable[static_cast<size_t>(choice)] : 0;
    }

    // The delay of a lookahead choice as far as the delay line holds it; 0 for
    // Off and for a choice out of range.
    int lookahead(int choice) const noexcept
    {
        return GroupChoices::isValidLookahead(choice) ? lookaheadTable[static_cast<size_t>(choice)]
                                                      : 0;
    }

  private:
    void fill(int sampleRate, int longestDelay) noexcept
    {
        for (int c = 0; c < GroupChoices::rearmCount; ++c)
            rearmTable[static_cast<size_t>(c)] = GroupChoices::rearmSamples(c, sampleRate);

        for (int c = 0; c < GroupChoices::lookaheadCount; ++c)
            lookaheadTable[static_cast<size_t>(c)] =
                std::min(GroupChoices::lookaheadSamples(c, sampleRate), longestDelay);

        rate = sampleRate;
        delayLimit = longestDelay;
    }

    std::array<int, GroupChoices::rearmCount> rearmTable{};
    std::array<int, GroupChoices::lookaheadCount> lookaheadTable{};
    int rate = 0;
    int delayLimit = 0;
};
