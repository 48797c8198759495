#include "HostedPlugin.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include "TestEnvironment.h"
#endif

#include <cstdlib>

namespace mqrv::test
{

const char* formatName(Format format)
{
    return format == Format::vst3 ? "VST3" : "VST2";
}

juce::File pluginFile(Format format)
{
    return juce::File(format == Format::vst3 ? MQRV_VST3_BUNDLE : MQRV_VST2_LIBRARY);
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(Format format, double sampleRate,
                                                      int blockSize)
{
    mqrv::host::PluginLoader loader;
    juce::String error;
    auto instance = loader.load(pluginFile(format), sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << formatName(format) << " did not load: " << error;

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

std::string hexBytes(const void* data, size_t size)
{
    return juce::String::toHexString(data, static_cast<int>(size)).toStdString();
}

#if !JUCE_WINDOWS
// The settings file of the Linux build; on Windows the size lives in the registry.
juce::File useFreshConfigFolder()
{
    static int count = 0;
    const auto folder =
        juce::File(useTemporaryHome()).getChildFile("config-" + juce::String(++count));
    folder.createDirectory();
    setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    return folder;
}

juce::File settingsFile()
{
    return juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {}))
        .getChildFile("Mardon/Mardon QRV/settings.conf");
}
#endif
} // namespace mqrv::test
