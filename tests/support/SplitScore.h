#pragma once

#include "DrumKitTracks.h"

#include <string>
#include <vector>

namespace mqrv::test
{
// What a stem holds: the input samples from start to end (end excluded)
// played by one device's envelope.
struct StemSegment
{
    int device = 0;
    int start = 0;
    int end = 0;
};

// How well a set of stems splits a track: every hit in exactly one stem,
// starting no earlier than SplitRule::earliestMs before it and keeping at
// least SplitRule::keptShare of the energy of its first SplitRule::headMs;
// nothing else in any stem.
struct SplitScore
{
    int hits = 0;
    int found = 0;         // hits in exactly one stem that starts in time
    int missed = 0;        // hits that no stem starts on
    int split = 0;         // hits whose first 10 ms reach more than one stem
    int extra = 0;         // stems that start on no hit
    int early = 0;         // stems that start more than 0.5 ms before their hit
    int weak = 0;          // stems that keep less than 95 % of their hit's first 10 ms
    double keptMean = 0.0; // mean kept share of the first 10 ms, over found hits
    double keptLeast = 1.0;
    double medianStartMs = 0.0; // of the stems that start on a hit, after it
    double p90StartMs = 0.0;
    std::vector<double> startsMs; // every stem that starts on a hit, after it

    int errors() const { return missed + split + extra + early + weak; }
};

SplitScore scoreSplit(const DrumTrack& track, const std::vector<StemSegment>& stems);

// The stems as the signed-off form of a device output: segments where the
// output is not silent, with the output's latency taken off.
std::vector<StemSegment> stemsFromOutput(const std::vector<float>& output, int device, int latency);

// The stems of every device's output, device by device, in the order they
// start.
std::vector<StemSegment> stemsFromOutputs(const std::vector<std::vector<float>>& outputs,
                                          int latency);

std::string describeScore(const SplitScore& score);

// The value that share of the values (0 to 1) are at or below, nearest rank;
// 0 for none.
double quantile(std::vector<double> values, double share);
} // namespace mqrv::test
