#include "HostedPlugin.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include "TestEnvironment.h"
#endif

#include <cstdlib>

namespace mqrv::test
{
namespace
{
juce::MemoryBlock componentState(const juce::XmlElement& state)
{
    juce::MemoryBlock data;

    if (auto* child = state.getChildByName("IComponent"))
        data.fromBase64Encoding(child->getAllSubText());

    return data;
}
} // namespace

const char* formatName(Format format)
{
    return format == Format::vst3 ? "VST3" : "VST2";
}

juce::File pluginFile(Format format)
{
    return juce::File(format == Format::vst3 ? MQRV_VST3_BUNDLE : MQRV_VST2_LIBRARY);
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(Format format)
{
    mqrv::host::PluginLoader loader;
    juce::String error;
    auto instance = loader.load(pluginFile(format), hostSampleRate, hostBlockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << formatName(format) << " did not load: " << error;

    return instance;
}

juce::MemoryBlock processorChunk(juce::AudioPluginInstance& instance, Format format)
{
    juce::MemoryBlock chunk;

    if (format == Format::vst2)
    {
        juce::VSTPluginFormat::getChunkData(&instance, chunk, false);
        return chunk;
    }

    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                          static_cast<int>(hostState.getSize())))
        chunk = componentState(*xml);

    return chunk;
}

void setProcessorChunk(juce::AudioPluginInstance& instance, Format format,
                       const juce::MemoryBlock& chunk)
{
    if (format == Format::vst2)
    {
        juce::VSTPluginFormat::setChunkData(&instance, chunk.getData(),
                                            static_cast<int>(chunk.getSize()), false);
        return;
    }

    // The component state keeps the client's private block behind the chunk:
    // the new chunk replaces only the processor's part of a state the
    // plug-in saved itself.
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                      static_cast<int>(hostState.getSize()));
    ASSERT_NE(xml, nullptr);

    auto state = componentState(*xml);
    ASSERT_GE(state.getSize(), chunk.getSize());
    state.copyFrom(chunk.getData(), 0, chunk.getSize());

    auto* child = xml->getChildByName("IComponent");
    ASSERT_NE(child, nullptr);
    child->deleteAllTextElements();
    child->addTextElement(state.toBase64Encoding());

    juce::MemoryBlock newState;
    juce::AudioProcessor::copyXmlToBinary(*xml, newState);
    instance.setStateInformation(newState.getData(), static_cast<int>(newState.getSize()));
}

juce::MemoryBlock makeChunk(const ChunkFields& fields)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out(chunk, false);
    out.writeByte(1);
    out.writeByte(static_cast<char>(fields.device));
    out.writeByte(static_cast<char>(fields.group));
    out.writeByte(static_cast<char>(fields.lastDevice));
    out.writeByte(static_cast<char>(fields.mode));
    out.writeFloat(fields.attack);
    out.writeFloat(fields.hold);
    out.writeFloat(fields.decay);
    out.writeFloat(fields.threshold);
    out.flush();
    return chunk;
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
