#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace mqrv::test
{
// The result of running the built qrv-render once.
struct RenderRun
{
    int exitCode = -1;
    std::string output; // standard output and standard error together

    // The summary's "Hit order:" line, e.g. "1 2 3 1".
    std::string hitOrder() const;

    // The summary's hit count for device (1-based); -1 when not reported.
    int hitsOf(int device) const;

    // The hits of devices 1 to devices together.
    int hitsOfAll(int devices) const;

    // The text of every "Advice:" line, in order.
    std::vector<std::string> advice() const;
};

// Runs qrv-render with these arguments (no shell) and waits for it.
RenderRun runRender(const juce::StringArray& arguments);

// The same with no file it writes allowed past that many bytes (a multiple
// of 512), as on a disk that fills up: a write beyond fails.
RenderRun runRenderLimited(const juce::StringArray& arguments, juce::int64 largestFileBytes);

constexpr double testRate = 44100.0;
constexpr float burstLevel = 0.9f;
constexpr float backgroundLevel = 0.05f;
constexpr int burstLength = 600;

// Bursts of burstLevel over a steady backgroundLevel (below every threshold
// used here, so the output sounds exactly while a gate is open).
struct BurstSignal
{
    std::vector<juce::int64> starts;
    juce::int64 length = 0;
    double sampleRate = testRate;
    float rightGain = 1.0f; // the right channel is the left times this
    float background = backgroundLevel;

    // count bursts, spacing samples apart, the first at first.
    static BurstSignal regular(int count, juce::int64 spacing, juce::int64 first = 3000);

    float sample(juce::int64 position) const;
};

enum class FileKind
{
    wav,
    flac
};

// Writes the signal with the given number of channels (each channel beyond
// the first two repeats the left).
void writeSignal(const juce::File& file, const BurstSignal& signal, int channels,
                 FileKind kind = FileKind::wav, int bits = 24);

struct Sound
{
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::AudioBuffer<float> samples;
};

// Reads a WAV file whole; fails the test when it cannot.
Sound readSound(const juce::File& file);

struct SoundingRun
{
    juce::int64 start = 0;
    juce::int64 end = 0; // one past the last sounding sample
};

// The stretches where either channel is not exactly zero.
std::vector<SoundingRun> soundingRuns(const juce::AudioBuffer<float>& samples);

// Decodes a PNG file; an invalid image when it cannot.
juce::Image readPicture(const juce::File& file);

// A new, empty folder under the test's private home.
juce::File freshWorkFolder();

// Every file in a folder, hidden ones included, as names.
juce::StringArray namesIn(const juce::File& folder);
} // namespace mqrv::test
