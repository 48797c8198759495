#pragma once

#include "EnvelopeFacts.h"
#include "GroupChoices.h"
#include "GroupFacts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The rule a group of devices is held to on the development set: how the
// group is set up, and what a split at one threshold must do. The evaluation
// program and the plug-in tests both measure by it.
namespace mqrv::test::SplitRule
{
// The group: Fwrd, the 10 ms lookahead, the host's blocks of 512, at each of
// these device counts.
constexpr int deviceCounts[] = {2, 3};
constexpr int8_t mode = GroupFacts::Forward;
constexpr int8_t lookahead = 2;
static_assert(GroupChoices::lookaheadMilliseconds[lookahead] == 10);
constexpr int blockSize = 512;

// The envelope: attack and decay at their least; the hold makes the whole
// envelope last this share of the track's shortest gap between hits.
constexpr float stageKnob = EnvelopeFacts::smallestStageKnob;
constexpr double envelopeShareOfGap = 0.6;

// A split at one threshold: every hit in exactly one stem, the stems in the
// devices' order; each stem keeps this share of the energy of its hit's
// first headMs, starts no earlier than earliestMs before the hit, and nothing
// else opens.
constexpr double headMs = 10.0;
constexpr double keptShare = 0.95;
constexpr double earliestMs = 0.5;

// The thresholds: a grid of the level in dB; the rule holds on a track when
// a contiguous run of them at least this wide splits it at every device
// count.
constexpr double lowestDb = -48.0;
constexpr double highestDb = -1.0;
constexpr double stepDb = 1.0;
constexpr double widestRunDb = 6.0;

// Seconds a stage lasts for its knob.
constexpr double stageSeconds(float knob)
{
    return 4.0 * static_cast<double>(knob) * knob;
}

// The hold knob for the track's shortest gap between hits, in seconds.
inline float holdFor(double shortestGapSeconds)
{
    const double hold = envelopeShareOfGap * shortestGapSeconds - 2.0 * stageSeconds(stageKnob);
    return static_cast<float>(std::sqrt(std::max(0.0, hold) / 4.0));
}

// The threshold knob whose level is that many dB.
inline float thresholdFor(double levelDb)
{
    return static_cast<float>(std::pow(10.0, levelDb / 40.0));
}

// The number of grid steps from lowestDb to highestDb, both included.
constexpr int gridSize()
{
    return static_cast<int>((highestDb - lowestDb) / stepDb + 0.5) + 1;
}

constexpr double gridDb(int step)
{
    return lowestDb + step * stepDb;
}
} // namespace mqrv::test::SplitRule
