#pragma once

#include <PluginLoader.h>
#include <ProcessorChunk.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace mqrv::test
{
enum class Format
{
    vst3,
    vst2
};

const char* formatName(Format format);
juce::File pluginFile(Format format);

inline void PrintTo(Format format, std::ostream* out)
{
    *out << formatName(format);
}

constexpr double hostSampleRate = 44100.0;
constexpr int hostBlockSize = 256;

// A prepared instance of the built plug-in of that format; null (with a test
// failure) when the host cannot load it.
std::unique_ptr<juce::AudioPluginInstance>
loadPlugin(Format format, double sampleRate = hostSampleRate, int blockSize = hostBlockSize);

// The processor's own state chunk as the plug-in hands it to the host: for
// VST3 the component state (the chunk followed by the client's private
// block), for VST2 the effect's chunk.
juce::MemoryBlock processorChunk(juce::AudioPluginInstance& instance, Format format);

// Restores a processor chunk through the host's normal restore path.
void setProcessorChunk(juce::AudioPluginInstance& instance, Format format,
                       const juce::MemoryBlock& chunk);

using mqrv::host::ChunkFields;
using mqrv::host::makeChunk;

std::string hexBytes(const void* data, size_t size);

// Points XDG_CONFIG_HOME at a new, empty folder and returns it.
juce::File useFreshConfigFolder();

// The settings file that the plug-in keeps under XDG_CONFIG_HOME.
juce::File settingsFile();
} // namespace mqrv::test
