// Times qrv-render on a folder of 50 one-minute tracks through 3 devices,
// one file at a time and one per core, and reports the wall time of each
// and the peak memory of the program and of its largest render process.

#include "BuiltInMaterial.h"
#include "TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Handed to posix_spawn in run, so the render process starts with this process's environment,
// including the DISPLAY that main sets.
extern char** environ;

namespace
{
constexpr int tracks = 50;
constexpr double trackSeconds = 60.0;

// One minute of the built-in material over and over, a little different
// for each track.
bool writeTrack(const juce::File& file, const juce::AudioBuffer<float>& material, int index)
{
    const double rate = mqrv::render::BuiltInMaterial::sampleRate;
    const int length = static_cast<int>(trackSeconds * rate);
    juce::AudioBuffer<float> track(2, length);
    // Each track starts 4410 samples further into the material than the one before, so index 3
    // starts at 13230, wrapped round if the material is shorter than that.
    const int offset = (index * 4410) % material.getNumSamples();

    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
            track.setSample(channel, i,
                            material.getSample(channel, (i + offset) % material.getNumSamples()));

    // An output stream on an existing file appends to it, so an old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        stream == nullptr ? nullptr : wav.createWriterFor(stream.get(), rate, 2, 24, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer now owns the stream and deletes it; without the release it would be freed twice.
    // Where no writer was made, the stream is still ours and is freed on return.
    stream.release();
    return writer->writeFromAudioSampleBuffer(track, 0, length);
}

struct Timed
{
    // These defaults are what a failed spawn returns; the empty summary then makes main report a
    // failed render.
    double seconds = 0.0;
    long programKb = 0;
    std::string summary;
};

// Runs the program with its output in a file; the wall time and the
// program's own peak memory.
Timed run(const std::vector<std::string>& arguments, const juce::File& log)
{
    // argv needs writable, null-terminated strings, so the arguments are copied. The pointers lead
    // into these copies, which must not be resized or destroyed before the spawn.
    std::vector<std::string> texts(arguments);
    std::vector<char*> argv;

    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output must be opened on the log before standard error is duplicated from it, or
    // the errors would miss the log. O_TRUNC keeps an earlier run's summary from being read as
    // this one's.
    posix_spawn_file_actions_addopen(&actions, 1, log.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    Timed timed;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;

    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return timed;

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    timed.seconds = elapsed.count();
    // In kilobytes on Linux; main divides by 1024 for MB.
    timed.programKb = usage.ru_maxrss;
    timed.summary = log.loadFileAsString().toStdString();
    return timed;
}
} // namespace

int main()
{
    mqrv::test::useTemporaryHome();
    setenv("DISPLAY", ":4093", 1);
    // createTempFile only picks an unused name, so the directory still has to be created.
    const auto work = juce::File::createTempFile("qrv-library-bench");
    work.createDirectory();
    const auto folder = work.getChildFile("tracks");
    folder.createDirectory();
    const auto material = mqrv::render::BuiltInMaterial::generate();

    for (int i = 0; i < tracks; ++i)
        if (!writeTrack(
                folder.getChildFile("track-" + juce::String(i + 1).paddedLeft('0', 2) + ".wav"),
                material, i))
        {
            std::fprintf(stderr, "cannot write the tracks into %s\n",
                         folder.getFullPathName().toRawUTF8());
            return 1;
        }

    const int cores = juce::SystemStats::getNumCpus();
    std::printf("qrv-render on %d tracks of %.0f s each, 3 devices (VST3), %d cores\n", tracks,
                trackSeconds, cores);
    std::printf("%6s %10s %14s %18s %20s\n", "jobs", "seconds", "x real time", "program peak MB",
                "largest render MB");

    for (const int jobs : {1, cores})
    {
        const auto out = work.getChildFile("out-" + juce::String(jobs));
        const auto timed =
            run({MQRV_RENDER_PROGRAM, "--input", folder.getFullPathName().toStdString(), "--out",
                 out.getFullPathName().toStdString(), "--jobs", std::to_string(jobs)},
                work.getChildFile("log.txt"));
        std::smatch match;
        // The dot does not match a line break, so the counts and the memory figure must stand on
        // one line of the log.
        const bool found = std::regex_search(timed.summary, match,
                                             std::regex("(\\d+) of (\\d+) files written.*"
                                                        "largest render process (\\d+) MB"));

        // The exit status is not consulted: success means that both counts agree, so "49 of 50"
        // fails.
        if (!found || match[1] != match[2])
        {
            std::fprintf(stderr, "the render failed:\n%s\n", timed.summary.c_str());
            work.deleteRecursively();
            return 1;
        }

        // Audio time over wall time: 50 tracks of 60 s are 3000 s, so a run of 100 s prints 30.
        std::printf("%6d %10.2f %14.0f %18.0f %20s\n", jobs, timed.seconds,
                    tracks * trackSeconds / timed.seconds,
                    static_cast<double>(timed.programKb) / 1024.0, match[3].str().c_str());
        out.deleteRecursively();
    }

    work.deleteRecursively();
    return 0;
}
