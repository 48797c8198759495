#pragma once

#include "DrumKitTracks.h"

#include <string>
#include <vector>

namespace mqrv::test
{
// The development set: six patterns, each played on five kits of
// hydrogen-drumkits where the kit has the instruments, at 44.1 and 96 kHz,
// as they are and inverted. A fixed share of the pattern-kit pairs is held
// out of tuning.
enum class DevPattern
{
    rock,       // kick and snare, a rock beat at 120 bpm
    hats,       // 16th closed hats at 140 bpm, accents and soft strokes at 0.6 after loud ones
    toms,       // 16th mid toms and floor tom at 140 bpm, the floor tom after the mid toms
    groove,     // kick, snare and hats at 96 bpm with ghost notes and a flam
    roll,       // a 32nd snare roll at 120 bpm, a crescendo
    doubleKick, // 16th double kick at 160 bpm
    numPatterns
};

// The instruments of one kit that the patterns play; null where the kit has
// none of that kind.
struct DevKit
{
    const char* kit;
    const char* kick;
    const char* snare;
    const char* hat;
    const char* tom;
    const char* floorTom;
};

const std::vector<DevKit>& devKits();

const char* devPatternName(DevPattern pattern);

// One pattern on one kit.
struct DevTrackId
{
    DevPattern pattern;
    int kit; // index into devKits()

    std::string name() const;
    // One pair in five, by a rule fixed on the pattern and kit indices alone.
    bool heldOut() const;
};

// Every pattern on every kit that has its instruments.
std::vector<DevTrackId> devTrackIds();

// The pairs the kits lack an instrument for, by name.
std::vector<std::string> skippedDevTracks();

// The track at the rate, negated when inverted; empty when the kit is not
// installed or lacks an instrument.
DrumTrack buildDevTrack(const DevTrackId& id, double sampleRate, bool inverted);

constexpr double devRates[] = {44100.0, 96000.0};
} // namespace mqrv::test
