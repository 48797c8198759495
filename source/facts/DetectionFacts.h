#pragma once

// How the gate finds a hit: each loud sample adds loudScore to a count and
// each quiet one takes one away (never below 0); a hit is found when the count
// reaches target.
namespace DetectionFacts
{
constexpr int loudScore = 10;
constexpr int target = 2000;

// So a hit takes this many loud samples in a row, and one device's envelopes
// never start closer together.
constexpr int loudSamplesForAHit = target / loudScore;
static_assert(loudSamplesForAHit * loudScore == target);
} // namespace DetectionFacts
