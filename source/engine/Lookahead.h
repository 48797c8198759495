#pragma once

#include "StereoDelayLine.h"

#include <algorithm>

// The lookahead: the delay line that holds the output back by the group's
// lookahead, and the start of an envelope that detection has found, put off
// until the hit's onset comes out of the line.
class Lookahead
{
  public:
    // Sizes the line for the longest lookahead at the rate; off the audio
    // thread.
    void prepare(int sampleRate);

    // An empty line, no start put off.
    void reset() noexcept;

    // The longest delay the line holds, in samples.
    int longestDelay() const noexcept { return line.getMaxDelay(); }

    // At the start of each block run with this delay: a line left unused
    // while the delay was 0 holds old samples and is cleared before use.
    void useDelay(int delay) noexcept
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

    // The delay line itself, stretch by stretch (see StereoDelayLine).
    StereoDelayLine& delayLine() noexcept { return line; }

    // Puts the envelope's start off until the onset, onsetDistance samples
    // before the sample that found the hit, comes out of a line of this delay
    // (an onset further back starts delay samples back). Returns true when it
    // is due at once. A hit found passed samples ago, on kept input, starts
    // that much sooner; one whose start has passed is due at once.
    bool scheduleStart(int onsetDistance, int delay, int passed = 0) noexcept
    {
        const int wait = delay - std::min(onsetDistance, delay) - passed;

        if (wait <= 0)
            return true;

        samplesToStart = wait;
        return false;
    }

    bool isStartScheduled() const noexcept { return samplesToStart >= 0; }
    void cancelStart() noexcept { samplesToStart = -1; }

    // Counts samples off towards a start put off; returns how many of the
    // available ones pass before it.
    int passBeforeStart(int available) noexcept
    {
        const int count = std::min(samplesToStart, available);
        samplesToStart -= count;
        return count;
    }

    // Whether the start put off is due on the next sample; the wait is over.
    bool takeDueStart() noexcept
    {
        if (samplesToStart != 0)
            return false;

        samplesToStart = -1;
        return true;
    }

  private:
    StereoDelayLine line;
    bool stale = true;
    // Samples left before an envelope that detection has found starts; -1
    // when none is put off.
    int samplesToStart = -1;
};
