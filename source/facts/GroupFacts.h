#pragma once

#include "ChoiceTables.h"

#include <cstdint>

// The facts of a group of devices that the engine, the panel, the render tool,
// the hosting library and the tests share. Each is written here only.
namespace GroupFacts
{
// Devices per group, shown "1" to "12".
constexpr int numDevices = 12;

// A device number, or a group's highest one, that the panel offers.
constexpr bool isValidDevice(int device)
{
    return device >= 0 && device < numDevices;
}

// The shared record keeps nine group slots, indices 0 to 8, and a state chunk
// may name any of them; the panel offers only the first seven, lettered "A" to
// "G". The two last slots are reached from stored projects alone.
constexpr int numGroupSlots = 9;
constexpr int numGroupLetters = 7;
static_assert(numGroupLetters <= numGroupSlots);

// How the open device moves on, in the order of the stored mode value.
enum Mode : int32_t
{
    Forward = 0,
    PingPong = 1,
    Random = 2,
    numModes
};

// The mode names as the panel shows them, by mode value.
constexpr const char* modeNames[] = {"Fwrd", "PPng", "Rnd"};
static_assert(ChoiceTables::oneNamePerEntry<numModes>(modeNames),
              "every mode has one name, every name a mode");

// A threshold of this detects nothing: only the trigger opens the gate. A
// stored threshold is never above it.
constexpr float detectionOffThreshold = 1.0f;

constexpr bool isDetectionOff(float threshold)
{
    return threshold >= detectionOffThreshold;
}

// A sample above this level of the threshold knob is loud: the threshold
// squared.
constexpr float levelFor(float threshold)
{
    return threshold * threshold;
}

// A fresh group's knob values and mode.
namespace Defaults
{
constexpr float threshold = 0.4f;
constexpr float attack = 0.001f;
constexpr float hold = 0.2f;
constexpr float decay = 0.001f;
constexpr Mode mode = Forward;
} // namespace Defaults
} // namespace GroupFacts
