/*
 * Starts the render program as a child process and turns what it prints and writes into values a
 * test can compare. A typical test builds a BurstSignal, writes it with writeSignal into a folder
 * from freshWorkFolder, runs the program on it, then picks the summary apart with the RenderRun
 * methods. Device files go through readSound and soundingRuns, which give sample positions to hold
 * against the burst starts. Failures of the helpers are reported to the running test, so the
 * helpers must be called from inside one.
 */
#include "RenderRun.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace mqrv::test
{
std::string RenderRun::hitOrder() const
{
    std::smatch match;
    static const std::regex line("Hit order: ([^\\n]*)");
    return std::regex_search(output, match, line) ? match[1].str() : "(no hit order)";
}

int RenderRun::hitsOf(int device) const
{
    std::smatch match;
    // Built anew per call because the device number is part of it. The colon keeps device 1 from
    // matching "Device 12:", and stopping at "hit" accepts both "1 hit" and "5 hits".
    const std::regex line("Device " + std::to_string(device) + ": ([0-9]+) hit");
    return std::regex_search(output, match, line) ? std::stoi(match[1].str()) : -1;
}

int RenderRun::hitsOfAll(int devices) const
{
    // Each device from 1 to devices needs its line in the summary: hitsOf gives -1 for one
    // without, and that goes into the sum.
    int hits = 0;

    for (int device = 1; device <= devices; ++device)
        hits += hitsOf(device);

    return hits;
}

std::vector<std::string> RenderRun::advice() const
{
    std::vector<std::string> lines;
    static const std::regex line("Advice: ([^\\n]*)");

    // The iterator refers to output and line without copying them, so both must outlive the loop.
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        lines.push_back((*it)[1].str());

    return lines;
}

namespace
{
RenderRun runCommand(const juce::StringArray& command);
}

RenderRun runRender(const juce::StringArray& arguments)
{
    juce::StringArray command(MQRV_RENDER_PROGRAM);
    command.addArray(arguments);
    return runCommand(command);
}

RenderRun runRenderLimited(const juce::StringArray& arguments, juce::int64 largestFileBytes)
{
    // The shell's limit counts blocks of 512 bytes; a write past it fails
    // instead of ending the program.
    juce::StringArray command{"/bin/sh", "-c",
                              "trap '' XFSZ; ulimit -f " + juce::String(largestFileBytes / 512) +
                                  " && exec \"$0\" \"$@\"",
                              MQRV_RENDER_PROGRAM};
    // After the script, sh -c takes the next word as $0 and the rest as $@, so arguments with
    // spaces arrive unsplit. Because of exec, the exit code is the program's own.
    command.addArray(arguments);
    return runCommand(command);
}

namespace
{
RenderRun runCommand(const juce::StringArray& command)
{
    // The hosted plug-ins connect to an X display for their message thread
    // (":0" when DISPLAY is unset); a private display of another test that
    // goes away mid-run would end the program. A render needs no display.
    setenv("DISPLAY", ":4093", 1);

    RenderRun run;
    juce::ChildProcess process;

    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // The test goes on after this; exitCode stays -1, which a caller's check for 0 catches.
        ADD_FAILURE() << "cannot start " << MQRV_RENDER_PROGRAM;
        return run;
    }

    // Read before waiting: a child that fills the pipe blocks until someone empties it, and would
    // never finish.
    run.output = process.readAllProcessOutput().toStdString();

    if (!process.waitForProcessToFinish(120000))
    {
        process.kill();
        ADD_FAILURE() << "qrv-render did not finish";
        return run;
    }

    run.exitCode = static_cast<int>(process.getExitCode());
    return run;
}
} // namespace

BurstSignal BurstSignal::regular(int count, juce::int64 spacing, juce::int64 first)
{
    BurstSignal signal;

    for (int i = 0; i < count; ++i)
        signal.starts.push_back(first + i * spacing);

    // The last burst also gets its full spacing: 7 bursts 12000 apart from 3000 start last at
    // 75000, and the length is 87000.
    signal.length = first + count * spacing;
    return signal;
}

float BurstSignal::sample(juce::int64 position) const
{
    for (auto start : starts)
        if (position >= start && position < start + burstLength)
            return burstLevel;

    return background;
}

void writeSignal(const juce::File& file, const BurstSignal& signal, int channels, FileKind kind,
                 int bits)
{
    std::unique_ptr<juce::AudioFormat> format;

    if (kind == FileKind::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();

    // An output stream on an existing file appends to it, so old content has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr) << file.getFullPathName();
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), signal.sampleRate, static_cast<unsigned int>(channels), bits, {}, 0));
    ASSERT_NE(writer, nullptr);
    // The writer owns the stream only once it has been created; releasing before the check would
    // leak the stream on failure.
    stream.release();

    juce::AudioBuffer<float> buffer(channels, static_cast<int>(signal.length));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float left = signal.sample(i);

        for (int channel = 0; channel < channels; ++channel)
            buffer.setSample(channel, i, channel == 1 ? left * signal.rightGain : left);
    }

    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()));
}

Sound readSound(const juce::File& file)
{
    Sound sound;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return sound;
    }

    sound.sampleRate = reader->sampleRate;
    sound.bitsPerSample = reader->bitsPerSample;
    sound.floatingPoint = reader->usesFloatingPointData;
    sound.samples.setSize(static_cast<int>(reader->numChannels),
                          static_cast<int>(reader->lengthInSamples));
    reader->read(&sound.samples, 0, sound.samples.getNumSamples(), 0, true, true);
    return sound;
}

std::vector<SoundingRun> soundingRuns(const juce::AudioBuffer<float>& samples)
{
    // Ends are exclusive: 0, 0.5, 0.5, 0, 0.2 gives {1, 3} and {4, 5}. One sample that is zero in
    // all channels splits a run.
    std::vector<SoundingRun> runs;
    bool inRun = false;

    for (int i = 0; i < samples.getNumSamples(); ++i)
    {
        bool sounding = false;

        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
            sounding = sounding || samples.getSample(channel, i) != 0.0f;

        if (sounding && !inRun)
            runs.push_back({i, i + 1});
        else if (sounding)
            runs.back().end = i + 1;

        inRun = sounding;
    }

    return runs;
}

juce::Image readPicture(const juce::File& file)
{
    juce::FileInputStream stream(file);

    if (!stream.openedOk())
        return {};

    juce::PNGImageFormat png;
    return png.decodeImage(stream);
}

juce::File freshWorkFolder()
{
    // Counts up over the whole process, so that tests sharing it get separate folders.
    static int count = 0;
    const auto folder =
        juce::File(useTemporaryHome()).getChildFile("work-" + juce::String(++count));
    EXPECT_TRUE(folder.createDirectory());
    return folder;
}

juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& child : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                   juce::File::FollowSymlinks::no))
        names.add(child.getRelativePathFrom(folder));

    // The file system lists entries in no fixed order; sorting, with case counting, lets tests
    // compare whole lists.
    names.sort(false);
    return names;
}
} // namespace mqrv::test
