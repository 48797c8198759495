#pragma once

#include <cstdint>

// The re-arm wait: an open device that has just become open, or whose
// envelope has just ended, counts no loud samples until its input has been
// quiet for the group's re-arm time. Times are in samples; 0 is no wait.
class RearmWait
{
  public:
    // The wait is counted in samples handed in with each call.
    void prepare(int sampleRate) noexcept;

    // Not waiting.
    void reset() noexcept;

    // Starts a wait for this many quiet samples in a row; none for 0.
    void begin(int needed) noexcept;

    // Counts the quiet samples in a row from start on; returns the sample
    // after the one that completes the wait, or end. With eitherPolarity a
    // negative sample beyond the level is loud too.
    int process(const float* left, const float* right, int start, int end, float level, int needed,
                bool eitherPolarity = false) noexcept;

    // Counts a stretch of samples that are known to be quiet; returns how many
    // of them are left once the wait is over (all of them when none waits).
    int passQuiet(int count, int needed) noexcept;

    bool isWaiting() const noexcept { return waiting; }

  private:
    bool waiting = false;
    int32_t quietRun = 0;
};
