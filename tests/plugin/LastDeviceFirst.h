#pragma once

#include "HostPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace mqrv::test
{
// The track through every device in blocks of blockSize, the last device first
// as a host may run them, for length samples (silence after the track's end);
// each device's first channel. A play-head, where given, stands at each
// block's first sample.
std::vector<std::vector<float>>
outputsLastDeviceFirst(const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& devices,
                       const juce::AudioBuffer<float>& track, int blockSize, int length,
                       HostPlayHead* playHead = nullptr);
} // namespace mqrv::test
