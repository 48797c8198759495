/*
 * Gives the plug-in tests one way to find, load and drive the built plug-in in each format.
 * Build-time paths select the bundle or library, and loadPlugin opens it through the host's
 * loader, checking on platforms other than Windows which binary was mapped. The remaining helpers
 * work on the loaded instance: they move its state chunk, find its trigger parameter or run audio
 * through it. The settings helpers share the XDG_CONFIG_HOME variable, so useFreshConfigFolder has
 * to run before settingsFile for the path to lie in the new folder.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include "MappedFiles.h"
#include "ProductFacts.h"
#include "TestEnvironment.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace mqrv::test
{

std::vector<Format> builtFormats()
{
#ifdef MQRV_LV2_BUNDLE
    return {Format::vst3, Format::vst2, Format::lv2};
#else
    return {Format::vst3, Format::vst2};
#endif
}

const char* formatName(Format format)
{
    switch (format)
    {
        case Format::vst3:
            return "VST3";
        case Format::vst2:
            return "VST2";
        case Format::lv2:
            return "LV2";
    }
    return "?";
}

juce::File pluginFile(Format format)
{
    switch (format)
    {
        case Format::vst3:
            return juce::File(MQRV_VST3_BUNDLE);
        case Format::vst2:
            return juce::File(MQRV_VST2_LIBRARY);
        case Format::lv2:
#ifdef MQRV_LV2_BUNDLE
            return juce::File(MQRV_LV2_BUNDLE);
#else
            // Without an LV2 build there is no path to give, so the caller gets an empty File.
            break;
#endif
    }
    return {};
}

juce::File pluginLibrary(Format format)
{
    switch (format)
    {
        case Format::vst3:
            return juce::File(MQRV_VST3_LIBRARY);
        case Format::vst2:
            return juce::File(MQRV_VST2_LIBRARY);
        case Format::lv2:
#ifdef MQRV_LV2_LIBRARY
            return juce::File(MQRV_LV2_LIBRARY);
#else
            break;
#endif
    }
    return {};
}

#if !JUCE_WINDOWS
// Compares the files mapped into this process with the built libraries' full paths, so the plug-in
// must still be loaded when this runs.
void expectOnlyBuiltCopiesLoaded(Format format)
{
    const auto mapped = mappedFiles();
    const auto wanted = pluginLibrary(format).getFullPathName().toStdString();
    EXPECT_EQ(mapped.count(wanted), 1u) << formatName(format) << " is not loaded from " << wanted;

    // Libraries of the other built formats are allowed too, since an earlier load in the same
    // process may have left them mapped.
    std::set<std::string> built;

    for (auto each : builtFormats())
        built.insert(pluginLibrary(each).getFullPathName().toStdString());

    for (const auto& path : mapped)
        if (path.find(ProductFacts::name) != std::string::npos && built.count(path) == 0)
            ADD_FAILURE() << "a copy of the plug-in other than the built one is loaded: " << path;
}
#endif

// A failed load is recorded without ending the test, so callers must check for null before using
// the instance.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(Format format, double sampleRate,
                                                      int blockSize)
{
    mqrv::host::PluginLoader loader;
    juce::String error;
    auto instance = loader.load(pluginFile(format), sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << formatName(format) << " did not load: " << error;
#if !JUCE_WINDOWS
    else
        expectOnlyBuiltCopiesLoaded(format);
#endif

    return instance;
}

juce::MemoryBlock processorChunk(juce::AudioPluginInstance& instance, Format)
{
    return mqrv::host::ProcessorChunk::read(instance);
}

void setProcessorChunk(juce::AudioPluginInstance& instance, Format format,
                       const juce::MemoryBlock& chunk)
{
    EXPECT_TRUE(mqrv::host::ProcessorChunk::restore(instance, chunk))
        << formatName(format) << " state has no room for the chunk";
}

// Searches by name because the position differs by host: index 0 in VST3 and VST2, but 1 in LV2.
// Returns null if no parameter matches.
juce::AudioProcessorParameter* triggerParameter(juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName(64) == "Trigger")
            return parameter;

    return nullptr;
}

// The block size must be above zero, or the loop would never advance.
juce::AudioBuffer<float> processConstant(juce::AudioPluginInstance& instance, int numSamples,
                                         int blockSize, float level)
{
    juce::AudioBuffer<float> output(2, numSamples);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int count = std::min(blockSize, numSamples - start);
        // The last block may be short: 1000 samples in blocks of 256 give three full blocks and
        // one of 232. The final argument keeps the memory already allocated when the size shrinks.
        block.setSize(2, count, false, false, true);

        // processBlock writes its result over the input, so the constant level is filled in again
        // for each block.
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill(block.getWritePointer(channel), level, count);

        instance.processBlock(block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom(channel, start, block, channel, 0, count);
    }

    return output;
}

// Bytes come out as lower-case pairs separated by spaces, so 0x0A 0xFF reads "0a ff".
std::string hexBytes(const void* data, size_t size)
{
    return juce::String::toHexString(data, static_cast<int>(size)).toStdString();
}

#if !JUCE_WINDOWS
// The settings file of the Linux build; on Windows the size lives in the registry.
juce::File useFreshConfigFolder()
{
    // Counts calls within the process, so successive folders are config-1, config-2 and so on.
    static int count = 0;
    const auto folder =
        juce::File(useTemporaryHome()).getChildFile("config-" + juce::String(++count));
    folder.createDirectory();
    setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    return folder;
}

juce::File settingsFile()
{
    // Reads the variable on every call, so the path follows the latest useFreshConfigFolder.
    return juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {}))
        .getChildFile("Mardon/Mardon QRV/settings.conf");
}
#endif
} // namespace mqrv::test
