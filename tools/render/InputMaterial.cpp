/*
 * Opens the sound that a render feeds to its devices and hands it out in stereo blocks, either
 * from a file or from generated material. open() refuses what cannot be used, then measures how
 * many frames the file really holds and passes that to the private constructor, which sets the
 * length. A null reader marks the built-in material, and read() branches on it. read() also counts
 * the samples it silences, so warnings() tells the whole story once the input has been read
 * through.
 */
#include "InputMaterial.h"

#include "BuiltInMaterial.h"
#include "InputLength.h"

#include <cmath>

namespace mqrv::render
{
namespace
{
// The rate must not be zero; open() has checked its range before calling this. 66150 samples at
// 44100 Hz give "1.50 s".
juce::String secondsText(juce::int64 samples, double rate)
{
    return juce::String(static_cast<double>(samples) / rate, 2) + " s";
}

// The frames the file holds; -1 when that cannot be told.
juce::int64 heldLength(const juce::File& file, const juce::AudioFormatReader& reader)
{
    if (reader.getFormatName() == juce::FlacAudioFormat().getFormatName())
        return InputLength::heldInFlac(file);

    // A frame is one sample of each channel: stereo at 24 bits gives 2 * 24 / 8 = 6 bytes.
    const int bytesPerFrame = static_cast<int>(reader.numChannels * reader.bitsPerSample / 8);
    return InputLength::heldInWav(file, bytesPerFrame);
}
} // namespace

// The length comes from the generated buffer and the claimed length from the length, so these
// members must stay declared in this order. Both are equal here, so no header warning arises.
InputMaterial::InputMaterial()
    : generated(BuiltInMaterial::generate()), sampleRate(BuiltInMaterial::sampleRate),
      length(generated.getNumSamples()), claimedLength(length), description("built-in drum hits")
{
}

// The reader is declared first in the class, so it has been moved in by the time the other members
// ask it for their values. The smaller length wins: 48000 claimed with 30000 held gives 30000.
InputMaterial::InputMaterial(std::unique_ptr<juce::AudioFormatReader> fileReader,
                             const juce::File& file, juce::int64 held)
    : reader(std::move(fileReader)), sampleRate(reader->sampleRate),
      length(juce::jmin(reader->lengthInSamples, held)), claimedLength(reader->lengthInSamples),
      description(file.getFileName())
{
}

std::unique_ptr<InputMaterial> InputMaterial::open(const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
    {
        error = "the input " + path + " is a folder, not a WAV or FLAC file";
        return nullptr;
    }
    if (!file.existsAsFile())
    {
        error = "the input " + path + " does not exist";
        return nullptr;
    }
    if (!file.hasReadAccess())
    {
        error = "cannot read the input " + path + ": permission denied";
        return nullptr;
    }

    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::FlacAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));

    if (reader == nullptr)
    {
        const auto encoding = InputLength::wavEncoding(file);
        error = encoding.isNotEmpty()
                    ? "cannot read the input " + path + ": it is a " + encoding +
                          " WAV file, which qrv-render does not read; save it as 16, 24 or "
                          "32-bit integer or 32-bit float"
                    : "cannot read the input " + path + ": it is not a WAV or FLAC file";
        return nullptr;
    }

    const auto channels = static_cast<int>(reader->numChannels);

    if (channels != 1 && channels != 2)
    {
        error = "the input " + path + " has " + juce::String(channels) +
                " channels; qrv-render takes mono or stereo files";
        return nullptr;
    }
    // Written as a negated range so that a rate that is NaN, for which both comparisons are false,
    // is refused too.
    if (!(reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
    {
        error = "the input " + path + " has a sample rate of " + juce::String(reader->sampleRate) +
                " Hz; qrv-render takes 1000 to 768000 Hz";
        return nullptr;
    }

    const auto held = heldLength(file, *reader);

    // Zero frames held means an empty file, while a negative count means one that cannot be
    // measured; the two get different messages.
    if (reader->lengthInSamples <= 0 || held == 0)
    {
        error = "the input " + path + " holds no samples";

        if (reader->lengthInSamples > 0)
            error << " (its header claims "
                  << secondsText(reader->lengthInSamples, reader->sampleRate) << ")";
        return nullptr;
    }
    if (held < 0)
    {
        error = "cannot read the input " + path + ": it is damaged";
        return nullptr;
    }

    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<InputMaterial>(new InputMaterial(std::move(reader), file, held));
}

void InputMaterial::read(juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    // The buffer copy does no bounds handling of its own, so start + count must stay within
    // getLength().
    if (reader == nullptr)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom(channel, 0, generated, channel, static_cast<int>(start), count);
        return;
    }

    // A mono reader fills the second channel with the first.
    reader->read(&block, 0, count, start, true, true);

    for (int channel = 0; channel < 2; ++channel)
    {
        float* samples = block.getWritePointer(channel);

        for (int i = 0; i < count; ++i)
            if (!std::isfinite(samples[i]))
            {
                // The channels are scanned one after the other, so a later find can lie earlier in
                // time: frame 500 on the left, then frame 20 on the right, leaves 20.
                if (firstNonFinite < 0 || start + i < firstNonFinite)
                    firstNonFinite = start + i;
                ++nonFinite;
                samples[i] = 0.0f;
            }
    }
}

juce::StringArray InputMaterial::warnings() const
{
    juce::StringArray lines;

    if (length < claimedLength)
        lines.add("the header of " + description + " claims " +
                  secondsText(claimedLength, sampleRate) + " but the file holds " +
                  secondsText(length, sampleRate) + "; the input ends there");

    if (nonFinite > 0)
        lines.add(description + " holds " + juce::String(nonFinite) +
                  (nonFinite == 1 ? " sample" : " samples") +
                  " that are not finite numbers (NaN or infinity), the first at " +
                  juce::String(static_cast<double>(firstNonFinite) / sampleRate, 3) +
                  " s; they are read as silence");

    return lines;
}
} // namespace mqrv::render
