#pragma once

#include "ChoiceTables.h"

#include <cstdint>
#include <iterator>

// The group settings that are picked from a list: how many items each has,
// the items as the panel shows them, and the time each item stands for.
// Choice indices are stored; index 0 is the setting's default and means off.
namespace GroupChoices
{
constexpr const char* lookaheadNames[] = {"Off", "5ms", "10ms", "20ms"};
constexpr int lookaheadMilliseconds[] = {0, 5, 10, 20};
constexpr int lookaheadCount = static_cast<int>(std::size(lookaheadNames));
constexpr int lookaheadOff = 0;
static_assert(ChoiceTables::oneNamePerEntry(lookaheadNames, lookaheadMilliseconds),
              "every lookahead has one name, every name a lookahead");

constexpr const char* rearmNames[] = {"Now", "10ms", "25ms", "50ms", "100ms"};
constexpr int rearmMilliseconds[] = {0, 10, 25, 50, 100};
constexpr int rearmCount = static_cast<int>(std::size(rearmNames));
constexpr int rearmNow = 0;
static_assert(ChoiceTables::oneNamePerEntry(rearmNames, rearmMilliseconds),
              "every re-arm time has one name, every name a re-arm time");

// How the open device finds a hit: Classic counts loud samples, Drums follows
// both polarities and finds hits over the tails of earlier ones.
constexpr const char* detectNames[] = {"Classic", "Drums"};
constexpr int detectCount = static_cast<int>(std::size(detectNames));
constexpr int detectClassic = 0;
constexpr int detectDrums = 1;
static_assert(ChoiceTables::oneNamePerEntry<detectDrums + 1>(detectNames),
              "every detector has one name, every name a detector");

// The delay lines are sized for the largest lookahead at the rate given,
// up to the largest supported rate.
constexpr int largestLookaheadMilliseconds = 20;
constexpr int largestSampleRate = 384000;

constexpr bool isValidLookahead(int choice)
{
    return choice >= 0 && choice < lookaheadCount;
}

constexpr bool isValidRearm(int choice)
{
    return choice >= 0 && choice < rearmCount;
}

constexpr bool isValidDetect(int choice)
{
    return choice >= 0 && choice < detectCount;
}

// Whole samples for a time at a whole-hertz rate, rounded to the nearest
// (halves up).
constexpr int samplesFor(int milliseconds, int sampleRate)
{
    return static_cast<int>((static_cast<int64_t>(milliseconds) * sampleRate + 500) / 1000);
}

// The delay of a lookahead choice; 0 for Off and for a choice out of range.
constexpr int lookaheadSamples(int choice, int sampleRate)
{
    return isValidLookahead(choice) ? samplesFor(lookaheadMilliseconds[choice], sampleRate) : 0;
}

// The quiet time of a re-arm choice; 0 for Now and for a choice out of range.
constexpr int rearmSamples(int choice, int sampleRate)
{
    return isValidRearm(choice) ? samplesFor(rearmMilliseconds[choice], sampleRate) : 0;
}
} // namespace GroupChoices
