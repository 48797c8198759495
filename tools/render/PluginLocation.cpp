/*
 * Chooses the plug-in file from a set of folders handed to the constructor. find compares the
 * program's folder with the build tree first, then takes the first of installedCandidates that
 * exists. forThisProgram fills the folders from macros set at build time, except the home folder,
 * which the system gives at run time.
 */
#include "PluginLocation.h"

namespace mqrv::render
{
namespace
{
juce::String installedName(PluginFormat format)
{
    return format == PluginFormat::vst3 ? MQRV_VST3_FILE_NAME : MQRV_VST2_FILE_NAME;
}

juce::String userFolder(PluginFormat format)
{
    return format == PluginFormat::vst3 ? MQRV_USER_VST3_FOLDER : MQRV_USER_VST2_FOLDER;
}

juce::String systemFolder(PluginFormat format)
{
    return format == PluginFormat::vst3 ? MQRV_SYSTEM_VST3_FOLDER : MQRV_SYSTEM_VST2_FOLDER;
}
} // namespace

PluginLocation::PluginLocation(Folders foldersToUse) : folders(std::move(foldersToUse)) {}

PluginLocation::Folders PluginLocation::forThisProgram()
{
    return {juce::File(MQRV_RENDER_BUILD_FOLDER), juce::File(MQRV_BUILT_VST3),
            juce::File(MQRV_BUILT_VST2),
            juce::File::getSpecialLocation(juce::File::userHomeDirectory),
            juce::File(MQRV_SYSTEM_PREFIX)};
}

juce::Array<juce::File> PluginLocation::installedCandidates(PluginFormat format) const
{
    return {folders.home.getChildFile(userFolder(format)).getChildFile(installedName(format)),
            folders.systemPrefix.getChildFile(systemFolder(format))
                .getChildFile(installedName(format))};
}

juce::File PluginLocation::find(PluginFormat format, const juce::File& programFolder) const
{
    // From the build tree the built file is returned without a look at the disk, so a missing
    // build does not fall back to an installed plug-in.
    if (programFolder == folders.buildTree)
        return format == PluginFormat::vst3 ? folders.builtVst3 : folders.builtVst2;

    for (const auto& candidate : installedCandidates(format))
        if (candidate.exists())
            return candidate;

    return {};
}
} // namespace mqrv::render
