// Writes the material of the README's qrv-render pictures into a folder: one
// kick, a kick and snare loop, and sixteenth-note hats.

#include "DrumLoop.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>

namespace
{
// Used both to generate the sounds and in the WAV header; the two must agree, or the files play at
// the wrong pitch and speed.
constexpr double rate = 44100.0;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Writes a stereo 24-bit WAV and returns false if the file cannot be opened or written. The writer
// is set to two channels whatever the buffer holds.
bool write(const juce::File& file, const juce::AudioBuffer<float>& sound)
{
    // A JUCE output stream on an existing file starts at its end, so without this a second run
    // would append to the old sound.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, 2, 24, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer owns the stream once it has been created; before that, a failed creation leaves
    // it to the unique_ptr. Releasing it here prevents a double delete.
    stream.release();
    return writer->writeFromAudioSampleBuffer(sound, 0, sound.getNumSamples());
}

// 0.2 s with one kick at 30 ms: a sine falling from 160 to 50 Hz.
juce::AudioBuffer<float> oneKick()
{
    juce::AudioBuffer<float> sound(2, static_cast<int>(0.2 * rate));
    // A new AudioBuffer is not zeroed, and the loop below starts only at sample 1323, so the
    // lead-in would hold garbage.
    sound.clear();
    const int start = static_cast<int>(0.03 * rate);

    for (int i = start; i < sound.getNumSamples(); ++i)
    {
        const auto t = static_cast<float>((i - start) / rate);
        // The integral of the frequency 50 + 110 * exp(-t / 0.03), which gives 160 Hz at t = 0 and
        // about 90 Hz after 30 ms. Multiplying the momentary frequency by t would give a different
        // sweep.
        const float phase = twoPi * (50.0f * t + 110.0f * 0.03f * (1.0f - std::exp(-t / 0.03f)));
        const float value = 0.9f * std::sin(phase) * std::exp(-t / 0.05f);
        sound.setSample(0, i, value);
        sound.setSample(1, i, value);
    }

    return sound;
}

// 64 sixteenth-note hats at 140 bpm, accented on the beat, over quiet noise.
juce::AudioBuffer<float> hats()
{
    constexpr int count = 64;
    const double step = 60.0 / 140.0 / 4.0;
    // 0.1 s of lead-in, 64 steps of about 107 ms and 0.2 s of tail, some 7.16 s. The last hat ends
    // near 6.91 s, so addSample below stays inside the buffer.
    juce::AudioBuffer<float> sound(2, static_cast<int>((0.1 + count * step + 0.2) * rate));
    // A fixed seed makes the file the same on each run.
    juce::Random noise(140);

    for (int i = 0; i < sound.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            sound.setSample(channel, i, 0.005f * (noise.nextFloat() * 2.0f - 1.0f));

    // Hats are added to the noise, so the noise has to be laid down first; its setSample would
    // erase them.
    for (int hat = 0; hat < count; ++hat)
    {
        const int start = static_cast<int>((0.1 + hat * step) * rate);
        const float level = hat % 4 == 0 ? 0.8f : 0.6f;

        for (int i = 0; i < static_cast<int>(0.06 * rate); ++i)
        {
            const auto t = static_cast<float>(i / rate);
            // One random value goes to both channels, which puts the hat in the centre, unlike the
            // noise floor with its separate values per channel.
            const float value = level * (noise.nextFloat() * 2.0f - 1.0f) * std::exp(-t / 0.012f);
            sound.addSample(0, start + i, value);
            sound.addSample(1, start + i, value);
        }
    }

    return sound;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mqrv_readme_material FOLDER\n");
        return 2;
    }

    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));

    // Stops at the first failure; files written before it stay in the folder.
    if (!folder.createDirectory() || !write(folder.getChildFile("kick.wav"), oneKick()) ||
        !write(folder.getChildFile("loop.wav"), mqrv::test::DrumLoop(rate).samples) ||
        !write(folder.getChildFile("hats.wav"), hats()))
    {
        std::fprintf(stderr, "mqrv_readme_material: cannot write into %s\n", argv[1]);
        return 1;
    }

    return 0;
}
