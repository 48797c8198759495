#include "PluginLoader.h"

namespace mqrv::host
{
PluginLoader::PluginLoader()
{
    formats.addFormat(new juce::VST3PluginFormat());
    formats.addFormat(new juce::VSTPluginFormat());
}

juce::AudioPluginFormat* PluginLoader::formatFor(const juce::File& file) const
{
    const juce::String wanted = file.hasFileExtension("vst3") ? "VST3" : "VST";

    for (auto* format : formats.getFormats())
        if (format->getName() == wanted)
            return format;

    return nullptr;
}

juce::OwnedArray<juce::PluginDescription> PluginLoader::describe(const juce::File& file)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (auto* format = formatFor(file))
        format->findAllTypesForFile(found, file.getFullPathName());

    return found;
}

std::unique_ptr<juce::AudioPluginInstance>
PluginLoader::load(const juce::File& file, double sampleRate, int blockSize, juce::String& error)
{
    const auto found = describe(file);

    if (found.isEmpty())
    {
        error = "no plug-in found in " + file.getFullPathName();
        return nullptr;
    }

    auto instance = formats.createPluginInstance(*found.getFirst(), sampleRate, blockSize, error);

    if (instance != nullptr)
        instance->prepareToPlay(sampleRate, blockSize);

    return instance;
}
} // namespace mqrv::host
