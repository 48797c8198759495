/*
 * Passes preparation and reset on to both detectors, whichever is chosen.
 */
#include "Detectors.h"

void Detectors::prepare(int sampleRate)
{
    classic.prepare(sampleRate);
    drums.prepare(sampleRate);
}

void Detectors::reset() noexcept
{
    for (Detector* detector : byChoice)
        detector->reset();
}
