#pragma once

#include <PluginLoader.h>
#include <ProcessorChunk.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace mqrv::test
{
enum class Format
{
    vst3,
    vst2,
    lv2
};

// Every format built for this platform: LV2 where its bundle is built.
std::vector<Format> builtFormats();

const char* formatName(Format format);
juce::File pluginFile(Format format);

// The binary inside the built plug-in of that format.
juce::File pluginLibrary(Format format);

#if !JUCE_WINDOWS
// Fails the test unless the built library of that format is loaded, and no
// other library of the plug-in's name is.
void expectOnlyBuiltCopiesLoaded(Format format);
#endif

// The test-name suffix of a case of one format.
inline std::string formatCaseName(const testing::TestParamInfo<Format>& info)
{
    return formatName(info.param);
}

// The test-name suffix of a case of one format and one named case.
template <typename Case>
std::string formatAndCaseName(const testing::TestParamInfo<std::tuple<Format, Case>>& info)
{
    return std::string(formatName(std::get<0>(info.param))) + std::get<1>(info.param).name;
}

inline void PrintTo(Format format, std::ostream* out)
{
    *out << formatName(format);
}

constexpr double hostSampleRate = 44100.0;
constexpr int hostBlockSize = 256;

// A prepared instance of the built plug-in of that format; null (with a test
// failure) when the host cannot load it. On Linux it also checks that the
// build tree's copy is the one loaded.
std::unique_ptr<juce::AudioPluginInstance>
loadPlugin(Format format, double sampleRate = hostSampleRate, int blockSize = hostBlockSize);

// The processor's own state chunk as the plug-in hands it to the host: for
// VST3 the component state (the chunk followed by the client's private
// block), for VST2 the effect's chunk.
juce::MemoryBlock processorChunk(juce::AudioPluginInstance& instance, Format format);

// Restores a processor chunk through the host's normal restore path.
void setProcessorChunk(juce::AudioPluginInstance& instance, Format format,
                       const juce::MemoryBlock& chunk);

// The hosted "Trigger" parameter; the LV2 host puts a "Bypass" of its own
// ahead of it.
juce::AudioProcessorParameter* triggerParameter(juce::AudioPluginInstance& instance);

// Processes a constant stereo input in blocks of the given size and returns
// the whole output.
juce::AudioBuffer<float> processConstant(juce::AudioPluginInstance& instance, int numSamples,
                                         int blockSize, float level);

using mqrv::host::ChunkFields;
using mqrv::host::makeChunk;

std::string hexBytes(const void* data, size_t size);

// Points XDG_CONFIG_HOME at a new, empty folder and returns it.
juce::File useFreshConfigFolder();

// The settings file that the plug-in keeps under XDG_CONFIG_HOME.
juce::File settingsFile();
} // namespace mqrv::test
