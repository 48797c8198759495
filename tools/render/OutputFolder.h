#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace mqrv::render
{
// The files one render writes into its output folder: device-1.wav ...,
// render.png and, when asked for, the hit map. Everything goes to hidden
// temporary files beside the targets first and replaces the targets only on
// commit, once every byte is known to be written, so a failed or interrupted
// run leaves nothing behind.
class OutputFolder
{
  public:
    // Each stem is a stereo WAV file of 32-bit float samples.
    static constexpr int stemChannels = 2;
    static constexpr int stemBits = 32;
    // A WAV file's sizes are 32-bit: its header and data stay under 4 GiB.
    static constexpr juce::int64 largestWavBytes = 0xffffffffLL;
    static constexpr juce::int64 stemHeaderAllowance = 4096;
    static constexpr juce::int64 mostStemFrames =
        (largestWavBytes - stemHeaderAllowance) / (stemChannels * stemBits / 8);

    // The hit map's files, beside the stems.
    enum class HitMapFile
    {
        table,  // hits.csv
        labels, // hits.txt, an Audacity label track
        midi    // hits.mid
    };
    static constexpr HitMapFile hitMapFiles[] = {HitMapFile::table, HitMapFile::labels,
                                                 HitMapFile::midi};

    // Checks the folder and the targets before anything is written; null with
    // the reason in error when the folder cannot be used, a target exists and
    // overwriting was not asked for, or a target is the input itself.
    static std::unique_ptr<OutputFolder> prepare(const juce::File& folder, int devices,
                                                 bool overwrite, const juce::File& input,
                                                 juce::String& error, bool hitMap = false);

    ~OutputFolder();

    juce::File deviceFile(int device) const;
    juce::File pictureFile() const;
    juce::File hitMapFile(HitMapFile kind) const;

    // Creates the folder if needed and opens one 32-bit float stereo WAV
    // writer per device.
    bool open(double sampleRate, juce::String& error);

    bool write(int device, const juce::AudioBuffer<float>& buffer, int count);

    // Where the picture is to be written before commit.
    juce::File pictureTemporary() const { return picture.getFile(); }

    // Writes a hit map file's temporary whole; false when it does not fit.
    bool writeHitMap(HitMapFile kind, const juce::MemoryBlock& content);

    // Completes every stem and checks that all of it reached the disk, then
    // moves every temporary file onto its target.
    bool commit(juce::String& error);

  private:
    OutputFolder(const juce::File& folderToUse, int devices, bool hitMap);

    // A stem's file, and the writer that fills it through a stream that
    // notes any write that fails.
    struct Stem
    {
        std::unique_ptr<juce::TemporaryFile> file;
        std::unique_ptr<juce::FileOutputStream> stream;
        std::unique_ptr<juce::AudioFormatWriter> writer;
        bool failed = false;
        juce::int64 end = 0; // the bytes the file is to hold
    };

    bool closeStems(juce::String& error);

    juce::File folder;
    std::vector<Stem> stems;
    juce::TemporaryFile picture;
    std::vector<std::unique_ptr<juce::TemporaryFile>> hitMap;
    bool createdFolder = false;
    bool committed = false;
};
} // namespace mqrv::render
