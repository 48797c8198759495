/*
 * Renders several files by starting this same program once per file and watching the processes
 * from a single loop. Each pass starts renders while there is room, passes on a stop request,
 * waits on the pipes of the running ones, and collects those that have ended. What a render
 * printed is parsed back into a few summary lines, so the texts searched for here must match what
 * a single render prints. The summary is printed at the end in the order of the inputs, whatever
 * order the renders finished in.
 */
#include "LibraryRun.h"

#include "ChildRender.h"
#include "LibraryInputs.h"
#include "StopRequest.h"
#include "Terminal.h"

#include <poll.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace mqrv::render
{
namespace
{
// The longest one wait on the pipes lasts, so that a stop request or the end of a process is
// noticed even when nothing is printed.
constexpr int pollMilliseconds = 200;
const char* const messagePrefix = "qrv-render: ";
// It begins with messagePrefix, so a search for error messages has to exclude it explicitly.
const char* const warningPrefix = "qrv-render: warning: ";

// What one file's render came to.
struct FileResult
{
    juce::String name;
    bool written = false;
    juce::StringArray lines; // the summary's few lines for the file
};

juce::String durationText(double seconds)
{
    // Rounded before it is split, so 59.6 seconds become "1 min 0 s" and never "60 s".
    const int whole = juce::roundToInt(seconds);

    if (whole < 60)
        return juce::String(whole) + " s";

    return juce::String(whole / 60) + " min " + juce::String(whole % 60) + " s";
}

// The result of a finished render from what it printed.
FileResult resultOf(const LibraryInputs::Entry& entry, const ChildRender& child)
{
    FileResult result;
    result.name = entry.input.getFileName();
    result.written = child.succeeded();
    juce::StringArray hits;

    // The count is the word after the first ": ", so "Device 1: 12 hits" adds "12". Advice lines
    // are kept whole and indented under the file's headline.
    for (const auto& line : juce::StringArray::fromLines(child.output()))
        if (line.startsWith("Device ") && line.contains(" hit"))
            hits.add(line.fromFirstOccurrenceOf(": ", false, false)
                         .upToFirstOccurrenceOf(" ", false, false));
        else if (line.startsWith("Advice: "))
            result.lines.add("  " + line);

    for (const auto& line : juce::StringArray::fromLines(child.errors()))
        if (line.startsWith(warningPrefix))
            result.lines.insert(0, "  warning: " +
                                       line.fromFirstOccurrenceOf(warningPrefix, false, false));

    if (result.written)
    {
        // The headline is inserted last so that it ends up above the warnings and the advice.
        result.lines.insert(0, result.name + ": hits per device " + hits.joinIntoString(" ") +
                                   ", in " + entry.outputFolder.getFullPathName());
        return result;
    }

    // Each matching line replaces the one before, so the last error message printed becomes the
    // reason. A render that printed none is described by how its process ended.
    juce::String reason;

    for (const auto& line : juce::StringArray::fromLines(child.errors()))
        if (line.startsWith(messagePrefix) && !line.startsWith(warningPrefix))
            reason = line.fromFirstOccurrenceOf(messagePrefix, false, false);

    if (reason.isEmpty())
        reason = "the render ended with " + child.howItEnded();

    result.lines.insert(0, result.name + ": FAILED: " + reason);
    return result;
}

// The progress line on a terminal: files done, and the time left at the pace
// so far.
class LibraryProgress
{
  public:
    explicit LibraryProgress(int totalFiles)
        : total(totalFiles), shown(standardErrorIsTerminal()),
          started(juce::Time::getMillisecondCounterHiRes())
    {
    }

    // Clears the line on any way out of run(); after an explicit clear() this does nothing.
    ~LibraryProgress() { clear(); }

    void update(int done, int failed)
    {
        if (!shown)
            return;

        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        juce::String line;
        line << "rendering: " << done << " of " << total << " files done";

        if (failed > 0)
            line << ", " << failed << " failed";

        // With no file done there is no pace to go by, and the division would be by zero. With 3
        // of 12 done after 30 seconds, 30 / 3 * 9 gives "about 1 min 30 s left". Failed files
        // count as done.
        if (done > 0 && done < total)
            line << ", about " << durationText(elapsed / done * (total - done)) << " left";

        // Returns to the start of the line and pads to 78 columns, so that a shorter text wipes
        // out what a longer one left.
        std::fprintf(stderr, "\r%-78s", line.toRawUTF8());
        std::fflush(stderr);
    }

    void clear()
    {
        if (!shown)
            return;

        std::fprintf(stderr, "\r%-78s\r", "");
        std::fflush(stderr);
        shown = false;
    }

  private:
    int total;
    bool shown;
    double started;
};

// The options that argumentsFor() drops together with their values. An option missing here is
// passed on to each render as it was given.
bool takesValues(const juce::String& name)
{
    return name == "--input" || name == "--out" || name == "--jobs";
}
} // namespace

LibraryRun::LibraryRun(const RenderOptions& optionsToUse, const juce::StringArray& given)
    : options(optionsToUse), arguments(given)
{
}

juce::StringArray LibraryRun::argumentsFor(const juce::StringArray& given, const juce::File& input,
                                           const juce::File& outputFolder)
{
    juce::StringArray kept;

    // Given "--input a.wav b.wav --jobs 4 --overwrite", the loop keeps just "--overwrite"; the
    // input and output folder of the one file are then added at the end.
    for (int i = 0; i < given.size(); ++i)
    {
        const auto name = given[i].upToFirstOccurrenceOf("=", false, false);

        if (!takesValues(name))
        {
            kept.add(given[i]);
            continue;
        }

        // In the form "--out=path" the value is part of the same argument, so nothing after it is
        // skipped.
        if (given[i].containsChar('='))
            continue;

        // --input takes every path up to the next option, the others one.
        if (name == "--input")
            while (i + 1 < given.size() && !given[i + 1].startsWith("--"))
                ++i;
        else if (i + 1 < given.size() && !given[i + 1].startsWith("--"))
            ++i;
    }

    kept.addArray({"--input", input.getFullPathName(), "--out", outputFolder.getFullPathName()});
    return kept;
}

int LibraryRun::run()
{
    // The entries are a reference into library, which therefore has to live as long as the loop
    // below.
    const LibraryInputs library(options.inputs, options.outputFolder);
    const auto& entries = library.entries();

    if (entries.empty())
    {
        for (const auto& line : library.emptyFolders())
            std::fprintf(stderr, "%s%s\n", messagePrefix, line.toRawUTF8());
        return 1;
    }

    // The renders run at once and each makes its own folder in this one: made
    // here first, no two of them race to make it.
    if (const auto made = options.outputFolder.createDirectory(); made.failed())
    {
        std::fprintf(stderr, "%scannot create the output folder %s: %s\n", messagePrefix,
                     options.outputFolder.getFullPathName().toRawUTF8(),
                     made.getErrorMessage().toRawUTF8());
        return 1;
    }

    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    // Without a positive number of jobs, as many renders run at once as the system reports
    // processors.
    const int jobs = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Both vectors share the index of entries. A null in running means that the file has not
    // started, could not start or is finished; a result stays at its file's place.
    std::vector<std::unique_ptr<ChildRender>> running(entries.size());
    std::vector<FileResult> results(entries.size());
    size_t next = 0;
    int active = 0;
    int finished = 0;
    int failed = 0;
    long peakKb = 0;
    LibraryProgress progress(static_cast<int>(entries.size()));
    progress.update(0, 0);

    while (finished < static_cast<int>(entries.size()))
    {
        // New renders while there is room, unless asked to stop.
        while (!StopRequest::requested() && active < jobs && next < entries.size())
        {
            const auto& entry = entries[next];
            auto child = std::make_unique<ChildRender>();
            juce::String error;

            if (child->start(program, argumentsFor(arguments, entry.input, entry.outputFolder),
                             error))
            {
                running[next] = std::move(child);
                ++active;
            }
            else
            {
                // A render that could not start never becomes active, so it is counted as finished
                // here; otherwise the loop would wait for it forever.
                results[next] = {entry.input.getFileName(),
                                 false,
                                 {entry.input.getFileName() + ": FAILED: " + error}};
                ++finished;
                ++failed;
            }
            ++next;
        }

        // No new render starts from here on. Every pass calls stop() again on those still running,
        // and the loop goes on collecting them until none is active.
        if (StopRequest::requested())
        {
            for (auto& child : running)
                if (child != nullptr)
                    child->stop();

            if (active == 0)
                break;
        }

        // The list is built anew on each pass, since renders come and go and a pipe that has ended
        // reports a negative descriptor.
        std::vector<pollfd> fds;

        for (const auto& child : running)
            if (child != nullptr)
                for (const int fd : {child->outputPipe(), child->errorPipe()})
                    if (fd >= 0)
                        fds.push_back({fd, POLLIN, 0});

        if (!fds.empty())
            ::poll(fds.data(), fds.size(), pollMilliseconds);

        for (size_t i = 0; i < running.size(); ++i)
        {
            auto& child = running[i];

            if (child == nullptr)
                continue;

            // Read on every pass, whatever poll() returned: a render whose pipe filled up would
            // block and never end.
            child->readAvailable();

            // A result is taken when both pipes have ended and the process has too, so that no
            // output is missed and the exit status is known.
            if (child->outputPipe() >= 0 || child->errorPipe() >= 0 || !child->finished())
                continue;

            // The result and the peak memory are read from the child, so both come before the
            // reset that destroys it.
            results[i] = resultOf(entries[i], *child);
            failed += results[i].written ? 0 : 1;
            peakKb = juce::jmax(peakKb, child->peakMemoryKb());
            child.reset();
            --active;
            ++finished;
        }

        progress.update(finished, failed);
    }

    // The progress line has to go before the messages and the summary are printed, or they would
    // start on top of it.
    progress.clear();

    if (StopRequest::requested())
    {
        std::fprintf(stderr, "%sstopped; the files under way were not written\n", messagePrefix);
        return StopRequest::exitCode();
    }

    juce::StringArray failedNames;
    int written = 0;

    for (size_t i = 0; i < results.size(); ++i)
    {
        for (const auto& line : results[i].lines)
            std::printf("%s\n", line.toRawUTF8());

        if (results[i].written)
            ++written;
        else
            failedNames.add(results[i].name);
    }

    for (const auto& line : library.emptyFolders())
    {
        std::printf("%s\n", line.toRawUTF8());
        // Cuts the path out of the line that LibraryInputs wrote, so both search texts have to
        // match its wording.
        failedNames.add(line.fromFirstOccurrenceOf("the input ", false, false)
                            .upToFirstOccurrenceOf(" is a folder", false, false));
    }

    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    std::printf("%d of %d files written in %s, %d at a time", written,
                static_cast<int>(entries.size()), durationText(seconds).toRawUTF8(), jobs);

    if (library.skipped() > 0)
        std::printf("; %d other %s skipped", library.skipped(),
                    library.skipped() == 1 ? "file" : "files");

    // Adding 512 rounds to the nearest MB: 1535 KB gives 1 and 1536 KB gives 2.
    std::printf("; largest render process %ld MB\n", (peakKb + 512) / 1024);
    std::fflush(stdout);

    if (failedNames.isEmpty())
        return 0;

    // Empty folders are among the failed names, so they count in the total too: 10 files and 1
    // empty folder, with 1 file failing, give "2 of 11".
    std::fprintf(stderr, "%s%d of %d files failed: %s\n", messagePrefix, failedNames.size(),
                 static_cast<int>(entries.size()) + library.emptyFolders().size(),
                 failedNames.joinIntoString(", ").toRawUTF8());
    return 1;
}
} // namespace mqrv::render
