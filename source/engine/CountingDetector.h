#pragma once

#include "DetectionFacts.h"
#include "Detector.h"

#include <cstdint>

// Finds a hit by counting (DetectionFacts): each loud sample adds loudScore,
// each quiet one takes one away (never below 0), and a hit is found when the
// count reaches target. It also keeps how far back the hit's onset lies: the
// samples since the count was last 0.
class CountingDetector final : public Detector
{
  public:
    CountingDetector() noexcept : Detector(true, false) {}

    static constexpr int loudScore = DetectionFacts::loudScore;
    static constexpr int target = DetectionFacts::target;

    // The count does not depend on the rate.
    void prepare(int sampleRate) noexcept;

    // The count and the run back to 0.
    void reset() noexcept override;

    // Counts the samples from start on; returns the sample on which the count
    // reaches its target, or end.
    int process(const float* left, const float* right, int start, int end, float level) noexcept;
    int find(const float* left, const float* right, int start, int end,
             float level) noexcept override
    {
        return process(left, right, start, end, level);
    }

    // Counts a stretch of samples that are known to be quiet.
    void passQuiet(int count) noexcept override;

    // Starts the onset search afresh from the next sample.
    void restartRun() noexcept { run = 0; }
    void listenAfresh() noexcept override { restartRun(); }

    // How many samples before the one that found the hit its onset lies.
    int onsetDistance() const noexcept override { return run - 1; }

    int count() const noexcept override { return counter; }

  private:
    int32_t counter = 0;
    // Samples counted since the counter was last 0.
    int32_t run = 0;
};
