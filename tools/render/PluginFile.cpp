/*
 * Gives the loader an LV2 bundle through a symbolic link in a fresh temporary folder, and any
 * other plug-in under its own path. The destructor removes the folder and link, so the object must
 * outlive whatever was loaded from the path that use() sets.
 */
#include "PluginFile.h"

namespace mqrv::render
{
PluginFile::~PluginFile()
{
    if (privateFolder != juce::File())
        privateFolder.deleteRecursively(false); // the link only, not the bundle
}

bool PluginFile::use(const juce::File& plugin, juce::String& error)
{
    loaded = plugin;

    // A path that does not exist passes here too and reaches the loader unchanged.
    if (!plugin.hasFileExtension("lv2") || !plugin.exists())
        return true;

    if (!plugin.getChildFile("manifest.ttl").existsAsFile())
    {
        error = "the plug-in " + plugin.getFullPathName() +
                " is no LV2 bundle: an LV2 plug-in is a folder with a manifest.ttl";
        return false;
    }

    privateFolder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                        .getNonexistentChildFile("qrv-render-lv2-", "", false);

    if (!privateFolder.createDirectory())
    {
        error = "cannot make a folder for the plug-in in " +
                privateFolder.getParentDirectory().getFullPathName();
        // Forgets the folder that could not be made, so the destructor has nothing to delete.
        privateFolder = juce::File();
        return false;
    }

    const auto link = privateFolder.getChildFile(plugin.getFileName());

    if (!plugin.createSymbolicLink(link, false))
    {
        error = "cannot link the plug-in " + plugin.getFullPathName() + " into " +
                privateFolder.getFullPathName();
        return false;
    }

    loaded = link;
    return true;
}
} // namespace mqrv::render
