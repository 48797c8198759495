#pragma once

// The knob limits of the Attack-Hold-Decay envelope: each stage lasts 4·v²
// seconds for its knob value v.
namespace EnvelopeFacts
{
// Stage knobs below this count as this.
constexpr float smallestStageKnob = 0.0001f;
// The smallest step that takes a stage's float from 1 past 1: 2^-23, one unit
// in the last place at 1. The knobs' range gives larger steps at every rate up
// to 2 MHz (1 / (4 × 2^-23) samples a second), so only a rate beyond that meets
// it.
constexpr float smallestStep = 1.0f / 8388608.0f;
// A hold knob at or below this skips the hold stage.
constexpr float holdSkipLimit = 0.0002f;
} // namespace EnvelopeFacts
