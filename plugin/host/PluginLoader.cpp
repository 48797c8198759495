/*
 * Finds the plug-ins in a file and opens the first of them, ready to play. The file's extension
 * picks the hosting format, the format describes what the file holds, and load creates an instance
 * from the first description. The LV2 format joins the list when first needed and stays there for
 * later calls.
 */
#include "PluginLoader.h"

#include "Lv2SearchPath.h"

namespace mqrv::host
{
// The format manager takes ownership of the formats added to it.
PluginLoader::PluginLoader()
{
    formats.addFormat(new juce::VST3PluginFormat());
    formats.addFormat(new juce::VSTPluginFormat());
}

juce::AudioPluginFormat* PluginLoader::formatFor(const juce::File& file)
{
    // Any extension other than these two, or none at all, counts as VST.
    const juce::String wanted = file.hasFileExtension("vst3")  ? "VST3"
                                : file.hasFileExtension("lv2") ? "LV2"
                                                               : "VST";

    for (auto* format : formats.getFormats())
        if (format->getName() == wanted)
            return format;

#if JUCE_PLUGINHOST_LV2
    // The LV2 hosting is made only for a loader that opens an LV2 bundle.
    if (wanted == "LV2")
    {
        formats.addFormat(new juce::LV2PluginFormat());
        // A format is added at the end of the list, so the last one is the one just made. Later
        // calls find it in the loop above.
        return formats.getFormat(formats.getNumFormats() - 1);
    }
#endif

    // An LV2 bundle gets here when LV2 hosting is not built in; describe then finds nothing and
    // load reports an error.
    return nullptr;
}

juce::OwnedArray<juce::PluginDescription> PluginLoader::describe(const juce::File& file)
{
    juce::OwnedArray<juce::PluginDescription> found;

    auto* format = formatFor(file);

    if (format == nullptr)
        return found;

    if (format->getName() != "LV2")
    {
        format->findAllTypesForFile(found, file.getFullPathName());
        return found;
    }

    // LV2 plug-ins are known by URI: only the bundle's folder is searched, and
    // of the plug-ins found there those that the bundle's manifest names are
    // kept.
    const auto manifest = file.getChildFile("manifest.ttl").loadFileAsString();
    const auto folder = file.getParentDirectory();
    // Opened after formatFor, so the load a new LV2 format does on its own still gets an empty
    // path. It must live through both the search and the descriptions below.
    const Lv2SearchPath::Scope onlyThisFolder(folder);

    // The angle brackets make the whole URI match: "urn:x:gate" is not found in a manifest that
    // names only "<urn:x:gate2>".
    for (const auto& uri : format->searchPathsForPlugins(
             juce::FileSearchPath(folder.getFullPathName()), false, false))
        if (manifest.contains("<" + uri + ">"))
            format->findAllTypesForFile(found, uri);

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

    // On failure this returns null with the reason in error, and the caller gets both.
    auto instance = formats.createPluginInstance(*found.getFirst(), sampleRate, blockSize, error);

    if (instance != nullptr)
        instance->prepareToPlay(sampleRate, blockSize);

    return instance;
}
} // namespace mqrv::host
