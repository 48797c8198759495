#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace mqrv::render
{
// The files one render writes into its output folder: device-1.wav ... and
// render.png. Everything goes to hidden temporary files beside the targets
// first and replaces the targets only on commit, so a failed run leaves
// nothing behind.
class OutputFolder
{
  public:
    // Checks the folder and the targets before anything is written; null with
    // the reason in error when the folder cannot be used, a target exists and
    // overwriting was not asked for, or a target is the input itself.
    static std::unique_ptr<OutputFolder> prepare(const juce::File& folder, int devices,
                                                 bool overwrite, const juce::File& input,
                                                 juce::String& error);

    ~OutputFolder();

    juce::File deviceFile(int device) const;
    juce::File pictureFile() const;

    // Creates the folder if needed and opens one 32-bit float stereo WAV
    // writer per device.
    bool open(double sampleRate, juce::String& error);

    bool write(int device, const juce::AudioBuffer<float>& buffer, int count);

    // Where the picture is to be written before commit.
    juce::File pictureTemporary() const { return picture.getFile(); }

    // Moves every temporary file onto its target.
    bool commit(juce::String& error);

  private:
    OutputFolder(const juce::File& folderToUse, int devices);

    juce::File folder;
    std::vector<std::unique_ptr<juce::TemporaryFile>> stems;
    std::vector<std::unique_ptr<juce::AudioFormatWriter>> writers;
    juce::TemporaryFile picture;
    bool createdFolder = false;
    bool committed = false;
};
} // namespace mqrv::render
