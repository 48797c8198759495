#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace mqrv::render
{
// A few seconds of drum-like hits over quiet noise, made in code: kicks and
// snares at different spacings and levels, and one hit too soft to open the
// gate, so that the hand-over from device to device shows.
class BuiltInMaterial
{
  public:
    static constexpr double sampleRate = 44100.0;

    static juce::AudioBuffer<float> generate();
};
} // namespace mqrv::render
