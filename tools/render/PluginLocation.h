#pragma once

#include "RenderOptions.h"

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// Which plug-in file a render loads when no --plugin is given: the one built
// beside the program when it runs from its build tree, otherwise the installed
// one, first in the user's plug-in folder, then in the system's.
class PluginLocation
{
  public:
    struct Folders
    {
        juce::File buildTree; // the folder the program was built into
        juce::File builtVst3;
        juce::File builtVst2;
        juce::File home;
        juce::File systemPrefix;
    };

    explicit PluginLocation(Folders folders);

    // The folders this program was built with, for the running program.
    static Folders forThisProgram();

    // The file to load for that format, given where the program runs from;
    // none when no installed plug-in exists.
    juce::File find(PluginFormat format, const juce::File& programFolder) const;

    // Where an installed plug-in of that format is looked for, in order.
    juce::Array<juce::File> installedCandidates(PluginFormat format) const;

  private:
    Folders folders;
};
} // namespace mqrv::render
