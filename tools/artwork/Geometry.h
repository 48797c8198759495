#pragma once

#include "KnobFrames.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace artwork
{
constexpr float pi = juce::MathConstants<float>::pi;

// Angles run clockwise from straight up, as on a clock face.
constexpr float travelStart = -pi * 2.0f / 3.0f; // lower left, the minimum
constexpr float travelEnd = pi * 2.0f / 3.0f;    // lower right, the maximum
constexpr int framesPerKnob = KnobFrames::count;

// The pointer's angle in frame index 0 .. framesPerKnob - 1.
inline float pointerAngle(int frameIndex)
{
    return travelStart + (travelEnd - travelStart) * static_cast<float>(frameIndex) /
                             static_cast<float>(framesPerKnob - 1);
}

// The light falls from the upper left onto everything.
constexpr float lightAngle = -pi / 4.0f;

// Unit vector on screen (y down) for a clockwise-from-up angle.
inline juce::Point<float> direction(float angle)
{
    return {std::sin(angle), -std::cos(angle)};
}

// Sizes of the two knobs inside their square frames, in frame pixels.
struct KnobShape
{
    int side;         // frame width and height
    float bodyRadius; // outer edge of the knob
    float scaleInner; // where the panel's scale ticks start
    float scaleOuter; // where the long ticks end
};

constexpr KnobShape mediumKnob{189, 60.0f, 66.0f, 80.0f};
constexpr KnobShape bigKnob{330, 108.0f, 118.0f, 142.0f};

inline juce::Colour grey(float level, float alpha = 1.0f)
{
    return juce::Colour::fromFloatRGBA(level, level, level, alpha);
}
} // namespace artwork
