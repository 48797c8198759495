#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// How many sample frames a sound file really holds, read from the file
// itself rather than from the length its header claims.
namespace InputLength
{
// A WAV file: the bytes after the start of its data chunk, in whole frames
// of that many bytes; -1 when the file has no data chunk.
juce::int64 heldInWav(const juce::File& file, int bytesPerFrame);

// A FLAC file: the frames that decode without error, up to the first that
// does not; -1 when the file does not decode at all.
juce::int64 heldInFlac(const juce::File& file);

// What a WAV file's format chunk says, for files the framework cannot read:
// "64-bit float", "24-bit integer", ...; empty when it is no WAV file.
juce::String wavEncoding(const juce::File& file);
} // namespace InputLength
} // namespace mqrv::render
