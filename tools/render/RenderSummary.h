#pragma once

#include "HitTracker.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace mqrv::render
{
// The short report at the end of a render: what went in, which device took
// which hit, and where the files are.
struct RenderSummary
{
    juce::String inputDescription;
    double seconds = 0.0;
    double sampleRate = 0.0;
    juce::String formatName;
    juce::File plugin;
    int devices = 0;
    juce::String group;
    juce::String mode;
    juce::String lookahead;
    juce::String rearm;
    juce::String detect;
    juce::StringArray knobs; // "threshold 0.4 (-15.9 dBFS)", "attack ...", ...
    int latency = 0;         // samples, taken out of the device files
    int shift = 0;           // samples of silence before the input, taken out too
    std::vector<HitTracker::Hit> hits;
    std::vector<int> hitsPerDevice;
    std::vector<juce::File> deviceFiles;
    juce::File picture;
    juce::String pictureNote; // what the picture shows, when not the whole input
    double renderSeconds = 0.0;
    juce::StringArray advice; // one line each, without the "Advice: " lead

    juce::String text() const;
};
} // namespace mqrv::render
