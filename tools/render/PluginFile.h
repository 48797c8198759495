#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// The plug-in file as the loader gets it. An LV2 bundle is loaded through a
// private folder that holds only a link to it, since the LV2 hosting reads
// every bundle of the folder it is given: the bundle's neighbours stay
// unread.
class PluginFile
{
  public:
    PluginFile() = default;
    ~PluginFile();

    PluginFile(const PluginFile&) = delete;
    PluginFile& operator=(const PluginFile&) = delete;

    // False with the reason in error when the file is an LV2 bundle that
    // cannot be used.
    bool use(const juce::File& plugin, juce::String& error);

    // What the loader is to open.
    juce::File toLoad() const { return loaded; }

  private:
    juce::File loaded;
    juce::File privateFolder;
};
} // namespace mqrv::render
