#pragma once

#include "DetectionFacts.h"

#include <cstdint>

// Finds a hit by counting (DetectionFacts): each loud sample adds loudScore,
// each quiet one takes one away (never below 0), and a hit is found when the
// count reaches target. It also keeps how far back the hit's onset lies: the
// samples since the count was last 0.
class CountingDetector
{
  public:
    static constexpr int loudScore = DetectionFacts::loudScore;
    static constexpr int target = DetectionFacts::target;

    // The count does not depend on the rate.
    void prepare(int sampleRate) noexcept;

    // The count and the run back to 0.
    void reset() noexcept;

    // Counts the samples from start on; returns the sample on which the count
    // reaches its target, or end.
    int process(const float* left, const float* right, int start, int end, float level) noexcept;

    // Counts a stretch of samples that are known to be quiet.
    void passQuiet(int count) noexcept;

    // Starts the onset search afresh from the next sample.
    void restartRun() noexcept { run = 0; }

    // How many samples before the one that found the hit its onset lies.
    int onsetDistance() const noexcept { return run - 1; }

    int count() const noexcept { return counter; }

  private:
    int32_t counter = 0;
    // Samples counted since the counter was last 0.
    int32_t run = 0;
};
