#pragma once

#include "RenderOptions.h"

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// One render from options to files: input, device group, outputs, picture
// and summary, in that order. Nothing is written before every check passed.
class RenderJob
{
  public:
    // defaultPlugin: the file to load when the options name none; none when
    // no plug-in was found, with the folders searched in notFound.
    RenderJob(const RenderOptions& options, const juce::File& defaultPlugin,
              const juce::String& notFound);

    // True when every file was written; the summary then holds the report,
    // otherwise error holds the reason.
    bool run(juce::String& summary, juce::String& error);

    // What the user should know about the input, found on the way.
    const juce::StringArray& getWarnings() const { return warnings; }

  private:
    juce::StringArray warnings;
    RenderOptions options;
    juce::File pluginFile;
    juce::String notFound;
};
} // namespace mqrv::render
