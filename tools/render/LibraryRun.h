#pragma once

#include "RenderOptions.h"

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// A render of several files: each file goes through a render of its own, in
// a process of its own, several at a time, into its own folder under --out.
// A file that fails stops nothing else; the summary names it.
class LibraryRun
{
  public:
    // arguments: the command line as given, from which each file's render
    // takes every option but the inputs, the output folder and the jobs.
    LibraryRun(const RenderOptions& options, const juce::StringArray& arguments);

    // Renders every file; the program's exit code: 0 when every file was
    // written, 1 when one failed, 128 plus the signal when stopped.
    int run();

    // The arguments of one file's render.
    static juce::StringArray argumentsFor(const juce::StringArray& arguments,
                                          const juce::File& input, const juce::File& outputFolder);

  private:
    RenderOptions options;
    juce::StringArray arguments;
};
} // namespace mqrv::render
