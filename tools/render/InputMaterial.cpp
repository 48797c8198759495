/*
 * Supplies stereo blocks from one of two sources, a generated buffer held in memory or an audio
 * file read on demand. open does the checks for a file and builds the object only once they have
 * passed; a null reader marks the generated source, and read chooses by it.
 */
#include "InputMaterial.h"

#include "BuiltInMaterial.h"

namespace mqrv::render
{
InputMaterial::InputMaterial()
    : generated(BuiltInMaterial::generate()), sampleRate(BuiltInMaterial::sampleRate),
      length(generated.getNumSamples()), description("built-in drum hits")
{
}

InputMaterial::InputMaterial(std::unique_ptr<juce::AudioFormatReader> fileReader,
                             const juce::File& file)
    : reader(std::move(fileReader)), sampleRate(reader->sampleRate),
      length(reader->lengthInSamples), description(file.getFileName())
{
}

std::unique_ptr<InputMaterial> InputMaterial::open(const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();

    // Tested first because existsAsFile is also false for a folder, which would then be reported
    // as missing.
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

    // The manager owns the formats registered with it. It picks them by file extension, so a WAV
    // file under a foreign extension gets no reader.
    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::FlacAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));

    if (reader == nullptr)
    {
        error = "cannot read the input " + path + ": it is not a WAV or FLAC file";
        return nullptr;
    }

    const auto channels = static_cast<int>(reader->numChannels);

    if (channels != 1 && channels != 2)
    {
        error = "the input " + path + " has " + juce::String(channels) +
                " channels; qrv-render takes mono or stereo files";
        return nullptr;
    }
    // Written as a negated range so that a rate that is not a number is refused too.
    if (!(reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
    {
        error = "the input " + path + " has a sample rate of " + juce::String(reader->sampleRate) +
                " Hz; qrv-render takes 1000 to 768000 Hz";
        return nullptr;
    }
    if (reader->lengthInSamples <= 0)
    {
        error = "the input " + path + " holds no samples";
        return nullptr;
    }

    return std::unique_ptr<InputMaterial>(new InputMaterial(std::move(reader), file));
}

void InputMaterial::read(juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    // The generated buffer is indexed by int and copied as is, so start + count must stay within
    // getLength() and block needs two channels.
    if (reader == nullptr)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom(channel, 0, generated, channel, static_cast<int>(start), count);
        return;
    }

    // A mono reader fills the second channel with the first.
    reader->read(&block, 0, count, start, true, true);
}
} // namespace mqrv::render
