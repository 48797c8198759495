#include "ProcessorChunk.h"

namespace mqrv::host
{
namespace
{
const char* const componentTag = "IComponent";

juce::MemoryBlock componentState(const juce::XmlElement& state)
{
    juce::MemoryBlock data;

    if (auto* child = state.getChildByName(componentTag))
        data.fromBase64Encoding(child->getAllSubText());

    return data;
}

std::unique_ptr<juce::XmlElement> hostState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    return juce::AudioProcessor::getXmlFromBinary(saved.getData(),
                                                  static_cast<int>(saved.getSize()));
}
} // namespace

juce::MemoryBlock makeChunk(const ChunkFields& fields)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out(chunk, false);
    StateChunk::write(fields, out);
    out.flush();
    return chunk;
}

bool ProcessorChunk::isVst2(juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "VST";
}

juce::MemoryBlock ProcessorChunk::read(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock chunk;

    if (isVst2(instance))
    {
        juce::VSTPluginFormat::getChunkData(&instance, chunk, false);
        return chunk;
    }

    if (auto xml = hostState(instance))
        chunk = componentState(*xml);

    return chunk;
}

bool ProcessorChunk::restore(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    if (isVst2(instance))
        return juce::VSTPluginFormat::setChunkData(&instance, chunk.getData(),
                                                   static_cast<int>(chunk.getSize()), false);

    // The component state keeps the client's private block behind the chunk:
    // the new chunk replaces only the processor's part of a state the plug-in
    // saved itself.
    auto xml = hostState(instance);

    if (xml == nullptr)
        return false;

    auto* child = xml->getChildByName(componentTag);
    auto state = componentState(*xml);

    if (child == nullptr || state.getSize() < chunk.getSize())
        return false;

    state.copyFrom(chunk.getData(), 0, chunk.getSize());
    child->deleteAllTextElements();
    child->addTextElement(state.toBase64Encoding());

    juce::MemoryBlock newState;
    juce::AudioProcessor::copyXmlToBinary(*xml, newState);
    instance.setStateInformation(newState.getData(), static_cast<int>(newState.getSize()));
    return true;
}
} // namespace mqrv::host
