#pragma once

// The knob filmstrips: the artwork renderer draws this many frames per knob,
// the image resources embed them and the look-and-feel picks one by value.
// resources/CMakeLists.txt reads the count from this line.
namespace KnobFrames
{
constexpr int count = 256;
} // namespace KnobFrames
