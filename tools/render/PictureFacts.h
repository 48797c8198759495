#pragma once

#include <juce_core/juce_core.h>

#include <iterator>

// The layout of qrv-render's picture, which the picture and its tests share.
namespace mqrv::render::PictureFacts
{
constexpr int width = 1200;
constexpr int margin = 16;

// The waveforms: one pixel column each, right of the label gutter.
constexpr int waveformLeft = 128;
constexpr int waveformColumns = 1040;

constexpr int titleHeight = 46;
constexpr int laneGap = 6;

// Inputs longer than this, drawn without a chosen stretch, get a strip of the
// whole input above a detail of their first seconds.
constexpr double longInputSeconds = 20.0;
constexpr double detailSeconds = 10.0;
constexpr int overviewHeight = 56;

// The band above the input lane: one mark per hit in its device's colour,
// from the hit's first column on, up to a column before the next hit's.
constexpr int markBandHeight = 14;
constexpr int markTop = 2;
constexpr int markHeight = 10;

// Hits are numbered in the input lane only when every hit drawn has this many
// columns to the next one.
constexpr int numberedSpacing = 16;

constexpr int inputHeight = 150;
constexpr int laneHeight = 96;
constexpr int axisHeight = 30;

// The drawn stretch's frame in the overview strip.
constexpr juce::uint32 stretchColour = 0xffffffff;

constexpr juce::uint32 deviceColours[] = {0xff4fc3f7, 0xffff7a90, 0xff9ccc65, 0xffba68c8,
                                          0xffffd54f, 0xff4db6ac, 0xffff8a65, 0xff7986cb,
                                          0xffe57373, 0xffaed581, 0xfff06292, 0xff90a4ae};

constexpr juce::uint32 deviceColour(int device)
{
    return deviceColours[static_cast<size_t>(device) % std::size(deviceColours)];
}

constexpr int overviewTop()
{
    return titleHeight;
}

constexpr int markBandTop(bool overview)
{
    return titleHeight + (overview ? overviewHeight + laneGap : 0);
}

constexpr int inputTop(bool overview)
{
    return markBandTop(overview) + markBandHeight;
}

constexpr int height(int devices, bool overview)
{
    return inputTop(overview) + inputHeight + devices * (laneHeight + laneGap) + laneGap +
           axisHeight + margin / 2;
}

// The horizontal position of a sample in a picture of the stretch from..to.
constexpr double xFor(juce::int64 sample, juce::int64 from, juce::int64 to)
{
    const auto length = static_cast<double>(to > from ? to - from : 1);
    return waveformLeft + static_cast<double>(sample - from) / length * waveformColumns;
}
} // namespace mqrv::render::PictureFacts
