#pragma once

#include "StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace mqrv::host
{
using ChunkFields = StateChunk::Fields;

// The processor's state chunk with these fields.
juce::MemoryBlock makeChunk(const ChunkFields& fields);

// Moves a hosted instance's processor chunk in and out through the host's
// normal save and restore path: for VST3 the component state (the chunk
// followed by the client's private block, which stays as the plug-in saved
// it), for VST2 the effect's chunk, for LV2 the client's state property in
// the host's saved state.
class ProcessorChunk
{
  public:
    // The processor's own chunk as the plug-in hands it to the host, without
    // the VST3 client's private block.
    static juce::MemoryBlock read(juce::AudioPluginInstance& instance);

    // Restores a chunk as a host restoring a project does; false when the
    // instance's saved state cannot be read.
    static bool restore(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);

  private:
    static bool isVst2(juce::AudioPluginInstance& instance);
    static bool isLv2(juce::AudioPluginInstance& instance);

    // The length of the VST3 client's private block at the end of a
    // component state, 0 when there is none.
    static size_t privateBlockSize(const juce::MemoryBlock& state);
};
} // namespace mqrv::host
