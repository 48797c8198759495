#pragma once

// The editor window's size: its default, its largest side, and the names of
// the per-user settings it is kept under.
namespace WindowFacts
{
constexpr int defaultWidth = 1238;
constexpr int defaultHeight = 236;
constexpr int largestSide = 16384;

constexpr const char* widthKey = "WindowsW";
constexpr const char* heightKey = "WindowsH";
} // namespace WindowFacts
