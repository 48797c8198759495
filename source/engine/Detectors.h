#pragma once

#include "CountingDetector.h"
#include "Detector.h"
#include "DrumsDetector.h"
#include "GroupChoices.h"

#include <array>

// One of each detector a device can choose, by its detect choice
// (GroupChoices): the only place that lists them.
class Detectors
{
  public:
    Detectors() noexcept = default;
    Detectors(const Detectors&) = delete;
    Detectors& operator=(const Detectors&) = delete;

    void prepare(int sampleRate);

    // Every detector forgets what it heard.
    void reset() noexcept;

    // The detector of a detect choice; Classic for a choice out of range.
    Detector& chosen(int choice) noexcept
    {
        return *byChoice[GroupChoices::isValidDetect(choice) ? choice
                                                             : GroupChoices::detectClassic];
    }

  private:
    CountingDetector classic;
    DrumsDetector drums;
    // In the order of GroupChoices::detectNames.
    const std::array<Detector*, GroupChoices::detectCount> byChoice{&classic, &drums};
    static_assert(GroupChoices::detectCount == 2, "one detector for each detect choice");
};
