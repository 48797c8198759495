#pragma once

#include "SplitRule.h"
#include "SplitScore.h"

#include <functional>
#include <string>
#include <vector>

namespace mqrv::test
{
// The knobs of every device for a track under the split rule.
struct RuleEnvelope
{
    float attack = SplitRule::stageKnob;
    float hold = 0.0f;
    float decay = SplitRule::stageKnob;
};

RuleEnvelope ruleEnvelopeFor(const DrumTrack& track);

// Whether the stems, in order of their starts, go to the devices in turn
// from the first.
bool inDeviceOrder(const std::vector<StemSegment>& stems, int devices);

// The stems of the track split at the threshold knob by that many devices.
using SplitAt = std::function<std::vector<StemSegment>(float threshold, int devices)>;

// How the track fares under the rule over the threshold grid.
struct RuleResult
{
    bool found = false; // a threshold of the grid splits it at every device count
    double lowDb = 0.0; // the widest run of such thresholds
    double highDb = 0.0;
    double atDb = 0.0; // the run's middle on the grid, or where fewest errors
    double keptLeast = 0.0;
    double medianStartMs = 0.0;
    double p90StartMs = 0.0;
    int hits = 0; // over every device count, at atDb
    int missed = 0;
    int extra = 0;
    int errors = 0;     // every fault of the rule, at atDb
    std::string detail; // the scores at atDb, per device count

    double widthDb() const { return found ? highDb - lowDb : 0.0; }
    bool holds() const { return found && widthDb() >= SplitRule::widestRunDb; }
};

// Sweeps the grid: at every threshold the split at the first device count,
// at the others only where it passed.
RuleResult sweepRule(const DrumTrack& track, const SplitAt& splitAt);

// "-30..-18 dB" or "none".
std::string describeRange(const RuleResult& result);
} // namespace mqrv::test
