#pragma once

#include <cstdint>

// The component IDs by which the look-and-feel tells the panel's controls
// apart, and the colour behind the panel picture. The panel, the
// look-and-feel and the artwork renderer read them from here.
namespace PanelIds
{
constexpr const char* thresholdKnob = "THR";
constexpr const char* logoButton = "LOGO";
constexpr const char* helpButton = "?";
constexpr const char* largeButton = "LARGE";

constexpr uint32_t backgroundArgb = 0xff222121;
} // namespace PanelIds
