/*
 * Parses the command line and runs either a render of several files or a single one in this
 * process. The summary goes to standard output, while errors and warnings go to standard error.
 * LibraryRun starts this program again for each file and reads those streams, so the prefixes
 * printed here must stay equal to the ones it looks for.
 */
#include "LibraryRun.h"
#include "PluginLocation.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "SilentLogger.h"
#include "StopRequest.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
int fail(const juce::String& message, int code)
{
    std::fprintf(stderr, "qrv-render: %s\n", message.toRawUTF8());
    return code;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    const auto parsed =
        mqrv::render::OptionParser::parse(arguments, juce::File::getCurrentWorkingDirectory());

    // Exit code 2 sets a command line that cannot be parsed apart from a render that failed, which
    // gives 1.
    if (!parsed.ok())
        return fail(parsed.error, 2);

    if (parsed.options.showHelp)
    {
        std::fputs(mqrv::render::OptionParser::usage().toRawUTF8(), stdout);
        return 0;
    }

    // Interrupted, a render gives up and leaves no temporary file behind.
    mqrv::render::StopRequest::install();

    // Decided before the framework starts: the plug-ins are hosted in the processes that
    // LibraryRun launches, not in this one.
    if (mqrv::render::rendersLibrary(parsed.options))
        return mqrv::render::LibraryRun(parsed.options, arguments).run();

    // The plug-ins are hosted on this thread, the host's message thread.
    const juce::ScopedJuceInitialiser_GUI framework;
    const mqrv::render::SilentLogger quiet;

    const mqrv::render::PluginLocation location(mqrv::render::PluginLocation::forThisProgram());
    const auto programFolder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    juce::StringArray searched;

    // These paths serve the error message below; the search itself is location.find().
    for (const auto& candidate : location.installedCandidates(parsed.options.format))
        searched.add(candidate.getFullPathName());

    mqrv::render::RenderJob job(parsed.options, location.find(parsed.options.format, programFolder),
                                "no installed plug-in found (looked for " +
                                    searched.joinIntoString(" and ") +
                                    "); install the package or give --plugin");
    juce::String summary;
    juce::String error;

    const bool written = job.run(summary, error);

    // Printed before the outcome is looked at, so a failed render still shows its warnings.
    for (const auto& warning : job.getWarnings())
        std::fprintf(stderr, "qrv-render: warning: %s\n", warning.toRawUTF8());

    // A render that was stopped wrote nothing; one that finished before the
    // signal came has its files.
    if (!written)
        return fail(error, mqrv::render::StopRequest::requested()
                               ? mqrv::render::StopRequest::exitCode()
                               : 1);

    std::fputs(summary.toRawUTF8(), stdout);
    return 0;
}
