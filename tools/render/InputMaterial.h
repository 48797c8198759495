#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace mqrv::render
{
// The stereo sound that every device of the group receives: a WAV or FLAC
// file read as it goes (mono duplicated to both channels), or the built-in
// material. A file is as long as what it holds, whatever its header claims,
// and a sample that is not a finite number is read as silence.
class InputMaterial
{
  public:
    // The built-in material.
    InputMaterial();

    // A file; null with the reason in error when it cannot be used.
    static std::unique_ptr<InputMaterial> open(const juce::File& file, juce::String& error);

    double getSampleRate() const { return sampleRate; }
    juce::int64 getLength() const { return length; }
    juce::String getDescription() const { return description; }

    // Fills both channels of the first count samples of block with the
    // material from start on.
    void read(juce::AudioBuffer<float>& block, juce::int64 start, int count);

    // What the user should know about the input: a header that claims more
    // than the file holds, samples that are not numbers. One line each.
    juce::StringArray warnings() const;

  private:
    InputMaterial(std::unique_ptr<juce::AudioFormatReader> fileReader, const juce::File& file,
                  juce::int64 heldLength);

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> generated;
    double sampleRate = 0.0;
    juce::int64 length = 0;
    juce::int64 claimedLength = 0;
    juce::String description;
    juce::int64 nonFinite = 0;
    juce::int64 firstNonFinite = -1;
};
} // namespace mqrv::render
