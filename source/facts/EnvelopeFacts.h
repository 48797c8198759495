#pragma once

// The knob limits of the Attack-Hold-Decay envelope: each stage lasts 4·v²
// seconds for its knob value v.
namespace EnvelopeFacts
{
// Stage knobs below this count as this, and are stored back so.
constexpr float smallestStageKnob = 0.0001f;
// A hold knob at or below this skips the hold stage.
constexpr float holdSkipLimit = 0.0002f;
} // namespace EnvelopeFacts
