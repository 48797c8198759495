#pragma once

#include "GroupChoices.h"
#include "GroupFacts.h"

#include <cstdint>

// The knob values of the envelope's three stages, as stored: the envelope
// raises one below the smallest when its stage begins, for itself alone.
struct StageKnobs
{
    float attack = GroupFacts::Defaults::attack;
    float hold = GroupFacts::Defaults::hold;
    float decay = GroupFacts::Defaults::decay;
};

// The group's settings that a block runs with, read once at its start by
// Group::snapshot: a knob moved during the block takes effect from the next
// one.
struct GroupSnapshot
{
    // A sample above this level (the threshold squared) is loud.
    float level = GroupFacts::levelFor(GroupFacts::Defaults::threshold);
    // Whether detection is on: the threshold is not the one that detects
    // nothing.
    bool detecting = true;
    // Whether this device is the group's open device; set by the hand-over.
    bool open = false;
    int32_t mode = GroupFacts::Defaults::mode;
    // The highest device number of the group.
    int32_t lastDevice = 0;
    // Quiet samples in a row that the re-arm time asks for; 0 when off.
    int rearmSamples = 0;
    // The lookahead's delay in samples, as far as the delay line holds it.
    int lookaheadDelay = 0;
    int sampleRate = 44100;
    // Whether the Drums detector finds the hits, not the counting one.
    bool drums = false;
    StageKnobs knobs;

    // Whether the device counts its input: open, with detection on.
    bool listening() const noexcept { return detecting && open; }
};
