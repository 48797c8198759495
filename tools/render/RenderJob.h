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
    RenderJob(const RenderOptions& options, const juce::File& defaultVst3,
              const juce::File& defaultVst2);

    // True when every file was written; the summary then holds the report,
    // otherwise error holds the reason.
    bool run(juce::String& summary, juce::String& error);

  private:
    RenderOptions options;
    juce::File pluginFile;
};
} // namespace mqrv::render
