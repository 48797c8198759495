/*
 * Moves a processor's state chunk between plain bytes and a hosted instance by way of the state
 * the instance saves for its host. The plug-in's format name picks one of three paths: VST2 goes
 * through the format class, LV2 works on text inside the saved state, and anything else is treated
 * as XML with a component state. For the last two, restoring starts from a fresh save, so that
 * everything around the chunk goes back unchanged.
 */
#include "ProcessorChunk.h"

#include <cstring>

namespace mqrv::host
{
namespace
{
const char* const componentTag = "IComponent";

// The VST3 client ends the component state with its private block: eight zero
// bytes, the block's data, its length as a 64-bit integer, and this mark.
const char* const privateBlockMark = "JUCEPrivateData";

// Gives an empty block when the state has no such child element.
juce::MemoryBlock componentState(const juce::XmlElement& state)
{
    juce::MemoryBlock data;

    if (auto* child = state.getChildByName(componentTag))
        data.fromBase64Encoding(child->getAllSubText());

    return data;
}

// The LV2 client keeps the processor's state in one string property of the
// host's saved state, in the framework's base-64 text.
const char* const lv2StateProperty = ":StateString>";

// Half-open range of character positions; a start of -1 means that nothing was found.
struct QuotedRange
{
    int start = -1;
    int end = -1;
};

// In the text :StateString> "4.ab" the property is found at 0 and the opening quote at 14, so the
// range is 15 to 19, without the quotes.
QuotedRange lv2StateText(const juce::String& saved)
{
    const auto property = saved.indexOf(lv2StateProperty);

    if (property < 0)
        return {};

    // A missing quote gives -1 + 1 = 0, which is why the next step tests for start > 0.
    const auto start = saved.indexOfChar(property, '"') + 1;
    const auto end = start > 0 ? saved.indexOfChar(start, '"') : -1;
    return end > start ? QuotedRange{start, end} : QuotedRange{};
}

juce::String savedText(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    return saved.toString();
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
    // Flushing trims the block, which the stream may have grown beyond what was written, before it
    // is returned.
    out.flush();
    return chunk;
}

bool ProcessorChunk::isVst2(juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "VST";
}

size_t ProcessorChunk::privateBlockSize(const juce::MemoryBlock& state)
{
    const size_t markLength = std::strlen(privateBlockMark);
    const size_t size = state.getSize();
    const auto* bytes = static_cast<const char*>(state.getData());

    // The size test comes first, so the comparison cannot start before the data. With the 15-byte
    // mark the smallest block is 15 + 2 * 8 = 31 bytes.
    if (size < markLength + 2 * sizeof(juce::int64) ||
        std::memcmp(bytes + size - markLength, privateBlockMark, markLength) != 0)
        return 0;

    juce::int64 dataLength = 0;
    std::memcpy(&dataLength, bytes + size - markLength - sizeof(juce::int64), sizeof(dataLength));
    dataLength = static_cast<juce::int64>(
        juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint64>(dataLength)));
    // Ten bytes of private data make a block of 41 bytes.
    const size_t blockSize = markLength + 2 * sizeof(juce::int64) + static_cast<size_t>(dataLength);

    // A length that is negative or reaches past the state counts as no block, so callers can
    // subtract the result from the size.
    return dataLength >= 0 && blockSize <= size ? blockSize : 0;
}

bool ProcessorChunk::isLv2(juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "LV2";
}

juce::MemoryBlock ProcessorChunk::read(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock chunk;

    if (isVst2(instance))
    {
        // False selects the whole bank and not a single preset; restore passes the same flag.
        juce::VSTPluginFormat::getChunkData(&instance, chunk, false);
        return chunk;
    }

    if (isLv2(instance))
    {
        const auto saved = savedText(instance);
        const auto range = lv2StateText(saved);

        if (range.start >= 0)
            chunk.fromBase64Encoding(saved.substring(range.start, range.end));

        return chunk;
    }

    if (auto xml = hostState(instance))
        chunk = componentState(*xml);

    chunk.setSize(chunk.getSize() - privateBlockSize(chunk));
    return chunk;
}

bool ProcessorChunk::restore(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    if (isVst2(instance))
        return juce::VSTPluginFormat::setChunkData(&instance, chunk.getData(),
                                                   static_cast<int>(chunk.getSize()), false);

    if (isLv2(instance))
    {
        const auto saved = savedText(instance);
        const auto range = lv2StateText(saved);

        if (range.start < 0)
            return false;

        // The range excludes both quotes, so they stay around the new text.
        const auto changed =
            saved.substring(0, range.start) + chunk.toBase64Encoding() + saved.substring(range.end);
        instance.setStateInformation(changed.toRawUTF8(),
                                     static_cast<int>(changed.getNumBytesAsUTF8()));
        return true;
    }

    // The component state keeps the client's private block behind the chunk:
    // the new chunk replaces only the processor's part of a state the plug-in
    // saved itself.
    auto xml = hostState(instance);

    if (xml == nullptr)
        return false;

    auto* child = xml->getChildByName(componentTag);
    auto state = componentState(*xml);

    if (child == nullptr)
        return false;

    const size_t privateSize = privateBlockSize(state);
    juce::MemoryBlock newComponentState(chunk);
    newComponentState.append(
        static_cast<const char*>(state.getData()) + state.getSize() - privateSize, privateSize);
    state = newComponentState;
    // The old text has to go first, because reading joins all text inside the element.
    child->deleteAllTextElements();
    child->addTextElement(state.toBase64Encoding());

    juce::MemoryBlock newState;
    juce::AudioProcessor::copyXmlToBinary(*xml, newState);
    instance.setStateInformation(newState.getData(), static_cast<int>(newState.getSize()));
    return true;
}
} // namespace mqrv::host
