#pragma once

#include "GroupFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace mqrv::host
{
// The fields of the processor's 21-byte state chunk.
struct ChunkFields
{
    int8_t device = 0;
    int8_t group = 0;
    int8_t lastDevice = 0;
    int8_t mode = 0;
    float attack = GroupFacts::Defaults::attack;
    float hold = GroupFacts::Defaults::hold;
    float decay = GroupFacts::Defaults::decay;
    float threshold = GroupFacts::Defaults::threshold;
};

// The chunk bytes: format 1, device, group, lastDevice, mode, then the
// little-endian floats attack, hold, decay, threshold.
juce::MemoryBlock makeChunk(const ChunkFields& fields);

// Moves a hosted instance's processor chunk in and out through the host's
// normal save and restore path: for VST3 the component state (the chunk
// followed by the client's private block), for VST2 the effect's chunk.
class ProcessorChunk
{
  public:
    // The processor's own chunk as the plug-in hands it to the host.
    static juce::MemoryBlock read(juce::AudioPluginInstance& instance);

    // Restores a chunk as a host restoring a project does; false when the
    // instance's saved state has no room for it.
    static bool restore(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);

  private:
    static bool isVst2(juce::AudioPluginInstance& instance);
};
} // namespace mqrv::host
