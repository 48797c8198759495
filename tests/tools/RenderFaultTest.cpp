#include "RenderRun.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <thread>
#include <tuple>

extern char** environ;

namespace mqrv::test
{
namespace
{
constexpr juce::int64 wavHeaderBytes = 44;

// A canonical 44-byte WAV header.
juce::MemoryBlock wavHeader(int format, int channels, int bits, juce::uint32 dataBytes)
{
    juce::MemoryOutputStream out;
    const int frameBytes = channels * bits / 8;
    out.write("RIFF", 4);
    out.writeInt(static_cast<int>(36 + dataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(static_cast<short>(format));
    out.writeShort(static_cast<short>(channels));
    out.writeInt(static_cast<int>(testRate));
    out.writeInt(static_cast<int>(testRate) * frameBytes);
    out.writeShort(static_cast<short>(frameBytes));
    out.writeShort(static_cast<short>(bits));
    out.write("data", 4);
    out.writeInt(static_cast<int>(dataBytes));
    return out.getMemoryBlock();
}

// Where a WAV file's data chunk starts: the byte after its size field.
juce::int64 dataStart(const juce::File& wav)
{
    juce::MemoryBlock bytes;
    wav.loadFileAsData(bytes);
    const auto* data = static_cast<const char*>(bytes.getData());

    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
        if (std::memcmp(data + i, "data", 4) == 0)
            return static_cast<juce::int64>(i + 8);

    return -1;
}

// Every file under the folder, hidden ones included, as paths from it.
juce::StringArray everythingUnder(const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                  juce::File::FollowSymlinks::no))
        names.add(file.getRelativePathFrom(folder));

    names.sort(false);
    return names;
}

juce::StringArray renderOf(const juce::File& input, const juce::File& out)
{
    return {"--input", input.getFullPathName(), "--out", out.getFullPathName()};
}

juce::int64 samplesIn(const juce::File& wav)
{
    return readSound(wav).samples.getNumSamples();
}

// --- The output disk fills up -------------------------------------------

struct FullDiskCase
{
    std::string description;
    BurstSignal signal;
    // The largest file allowed, from the sizes of a complete stem and picture.
    std::function<juce::int64(juce::int64 stem, juce::int64 picture)> limit;
};

class RenderFullDisk : public testing::TestWithParam<FullDiskCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// A write that fails anywhere, the last bytes of a stem or the picture's end
// included, fails the run: a message, a non-zero exit, no summary, and no
// file left in the output folder.
TEST_P(RenderFullDisk, FailsAndLeavesNothing)
{
    const auto& param = GetParam();
    const auto input = work.getChildFile("bursts.wav");
    writeSignal(input, param.signal, 2);
    const auto whole = work.getChildFile("whole");
    const auto room = runRender(renderOf(input, whole));
    ASSERT_EQ(room.exitCode, 0) << room.output;
    const auto limit = param.limit(whole.getChildFile("device-1.wav").getSize(),
                                   whole.getChildFile("render.png").getSize());
    ASSERT_GE(limit, 512);
    const auto out = work.getChildFile("out");

    const auto run = runRenderLimited(renderOf(input, out), limit);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Picture:"), std::string::npos) << run.output;
    EXPECT_FALSE(out.exists()) << everythingUnder(out).joinIntoString(", ");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, RenderFullDisk,
    testing::Values(
        FullDiskCase{"Full in the middle of the stems", BurstSignal::regular(4, 12000),
                     [](juce::int64 stem, juce::int64) { return stem / 2 / 512 * 512; }},
        // The last block of each stem is written as the file closes.
        FullDiskCase{"Full at the end of the stems", BurstSignal::regular(4, 12000),
                     [](juce::int64 stem, juce::int64) { return (stem - 1) / 512 * 512; }},
        // Stems of a few KB under a picture of more.
        FullDiskCase{"Full while the picture is written", BurstSignal::regular(1, 100, 100),
                     [](juce::int64 stem, juce::int64 picture)
                     { return (stem + (picture - stem) / 2) / 512 * 512; }}),
    caseName<FullDiskCase>);

// A real small disk, where the test may mount one.
TEST(RenderFullTmpfs, FailsAndLeavesNothing)
{
    const auto work = freshWorkFolder();
    const auto disk = work.getChildFile("disk");
    ASSERT_TRUE(disk.createDirectory());

    if (geteuid() != 0 ||
        mount("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=640k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";

    const auto signal = BurstSignal::regular(4, 6000); // stems of 216 KB
    const auto input = work.getChildFile("bursts.wav");
    writeSignal(input, signal, 2);
    const auto out = disk.getChildFile("out");
    const auto run = runRender(renderOf(input, out));
    const auto left = everythingUnder(disk);
    umount(disk.getFullPathName().toRawUTF8());

    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    EXPECT_TRUE(left.isEmpty()) << left.joinIntoString(", ");
}

// --- Stopped by a signal ------------------------------------------------

struct StopCase
{
    std::string description;
    int signal;
    bool library; // a folder of files, rendered two at a time
};

class RenderStopped : public testing::TestWithParam<StopCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// Ctrl-C or SIGTERM during a render ends it with 128 plus the signal and
// leaves no file, hidden or not; a render of a folder passes the signal on
// to the renders of its files.
TEST_P(RenderStopped, LeavesNothingBehind)
{
    const auto folder = work.getChildFile("loops");
    ASSERT_TRUE(folder.createDirectory());
    const auto long1 = folder.getChildFile("long.wav");
    writeSignal(long1, BurstSignal::regular(100, 20000), 2); // 45 s
    ASSERT_TRUE(long1.copyFileTo(folder.getChildFile("long-2.wav")));
    const auto input = GetParam().library ? folder : long1;
    const auto out = work.getChildFile("out");
    const auto log = work.getChildFile("log.txt");

    std::vector<std::string> texts{MQRV_RENDER_PROGRAM,
                                   "--input",
                                   input.getFullPathName().toStdString(),
                                   "--out",
                                   out.getFullPathName().toStdString(),
                                   "--devices",
                                   "12",
                                   "--block-size",
                                   "1"};
    std::vector<char*> argv;

    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    setenv("DISPLAY", ":4093", 1);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once the stems are being written.
    for (int wait = 0; wait < 1000 && everythingUnder(out).isEmpty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    EXPECT_FALSE(everythingUnder(out).isEmpty()) << "no temporary files seen";
    kill(pid, GetParam().signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(WIFEXITED(status)) << log.loadFileAsString();
    EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal) << log.loadFileAsString();
    EXPECT_TRUE(log.loadFileAsString().contains("stopped")) << log.loadFileAsString();
    EXPECT_TRUE(everythingUnder(out).isEmpty()) << everythingUnder(out).joinIntoString(", ");

    if (!GetParam().library)
    {
        EXPECT_FALSE(out.exists());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderStopped,
                         testing::Values(StopCase{"Ctrl-C", SIGINT, false},
                                         StopCase{"SIGTERM", SIGTERM, false},
                                         StopCase{"SIGTERM to a folder's render", SIGTERM, true}),
                         caseName<StopCase>);

// --- Headers that claim more than the file holds -------------------------

struct LyingHeaderCase
{
    std::string description;
    FileKind kind;
    // Damages the written file; returns the samples it still holds, or
    // a share of them for a cut FLAC (-1: about half).
    std::function<juce::int64(const juce::File&, juce::int64 length)> damage;
};

class RenderLyingHeader : public testing::TestWithParam<LyingHeaderCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// The input is as long as what the file holds: the render warns, says the
// length it read, and writes stems of that length.
TEST_P(RenderLyingHeader, ReadsWhatTheFileHolds)
{
    const auto& param = GetParam();
    const auto signal = BurstSignal::regular(4, 12000);
    const auto input =
        work.getChildFile(param.kind == FileKind::wav ? "bursts.wav" : "bursts.flac");
    writeSignal(input, signal, 2, param.kind, 16);
    const auto held = param.damage(input, signal.length);
    const auto out = work.getChildFile("out");

    const auto run = runRender(renderOf(input, out));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(
        run.output.find("warning: the header of " + input.getFileName().toStdString() + " claims"),
        std::string::npos)
        << run.output;
    const auto written = samplesIn(out.getChildFile("device-1.wav"));

    if (held >= 0)
        EXPECT_EQ(written, held);
    else
    {
        EXPECT_GT(written, signal.length / 4);
        EXPECT_LT(written, signal.length * 3 / 4);
    }

    const auto seconds = juce::String(static_cast<double>(written) / testRate, 2) + " s";
    EXPECT_NE(run.output.find("Input: " + input.getFileName().toStdString() + ", " +
                              seconds.toStdString()),
              std::string::npos)
        << run.output;
}

void patchBytes(const juce::File& file, juce::int64 at, const std::vector<juce::uint8>& bytes)
{
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(out.setPosition(at));
    out.write(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RenderLyingHeader,
    testing::Values(
        LyingHeaderCase{"WAV data size of 4 GiB", FileKind::wav,
                        [](const juce::File& file, juce::int64 length)
                        {
                            patchBytes(file, dataStart(file) - 4, {0xff, 0xff, 0xff, 0xff});
                            return length;
                        }},
        LyingHeaderCase{"WAV cut short", FileKind::wav,
                        [](const juce::File& file, juce::int64 length)
                        {
                            const auto start = dataStart(file);
                            juce::FileOutputStream out(file);
                            out.setPosition(start + length * 2); // half of the frames
                            out.truncate();
                            return length / 2;
                        }},
        // The STREAMINFO's 36-bit total starts in the low bits of its 14th byte.
        LyingHeaderCase{"FLAC length of 2^36-1", FileKind::flac,
                        [](const juce::File& file, juce::int64 length)
                        {
                            juce::MemoryBlock bytes;
                            file.loadFileAsData(bytes);
                            const auto high = static_cast<juce::uint8>(bytes[8 + 13]);
                            patchBytes(
                                file, 8 + 13,
                                {static_cast<juce::uint8>(high | 0x0f), 0xff, 0xff, 0xff, 0xff});
                            return length;
                        }},
        LyingHeaderCase{"FLAC cut in half", FileKind::flac,
                        [](const juce::File& file, juce::int64)
                        {
                            juce::FileOutputStream out(file);
                            out.setPosition(file.getSize() / 2);
                            out.truncate();
                            return juce::int64(-1);
                        }}),
    caseName<LyingHeaderCase>);

// --- Samples that are not numbers ---------------------------------------

// NaN and infinity in the quiet and inside a burst: a warning, the hits of
// the same input without them, and stems that are those of that input.
TEST(RenderNonFiniteInput, WarnsAndCountsNoPhantomHits)
{
    const auto work = freshWorkFolder();
    const auto signal = BurstSignal::regular(8, 6000);
    const auto clean = work.getChildFile("clean.wav");
    const auto damaged = work.getChildFile("damaged.wav");
    writeSignal(clean, signal, 2, FileKind::wav, 32);

    auto sound = readSound(clean).samples;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // In the quiet between bursts, on either channel, and inside the third.
    const std::vector<std::tuple<int, int, float>> bad{
        {0, 1000, nan},
        {1, 5000, inf},
        {0, 7000, -inf},
        {1, 20000, nan},
        {0, static_cast<int>(signal.starts[2]) + 10, nan},
        {0, 40000, nan}};

    for (const auto& [channel, at, value] : bad)
    {
        sound.setSample(channel, at, value);
    }

    {
        damaged.deleteFile();
        auto stream = damaged.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.release(), testRate, 2, 32, {}, 0));
        ASSERT_NE(writer, nullptr);
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sound, 0, sound.getNumSamples()));
    }

    // The clean input with the same samples at 0: what the render reads.
    for (const auto& [channel, at, value] : bad)
        sound.setSample(channel, at, 0.0f);

    const auto zeroed = work.getChildFile("zeroed.wav");
    {
        auto stream = zeroed.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.release(), testRate, 2, 32, {}, 0));
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sound, 0, sound.getNumSamples()));
    }

    const auto run = runRender(renderOf(damaged, work.getChildFile("damaged-out")));
    const auto reference = runRender(renderOf(zeroed, work.getChildFile("zeroed-out")));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(reference.exitCode, 0) << reference.output;

    EXPECT_NE(run.output.find("warning: damaged.wav holds 6 samples that are not finite numbers "
                              "(NaN or infinity), the first at 0.023 s"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.hitOrder(), reference.hitOrder());

    for (int device = 1; device <= 3; ++device)
    {
        const auto name = "device-" + juce::String(device) + ".wav";
        const auto stem = readSound(work.getChildFile("damaged-out").getChildFile(name)).samples;
        const auto expected = readSound(work.getChildFile("zeroed-out").getChildFile(name)).samples;
        ASSERT_EQ(stem.getNumSamples(), expected.getNumSamples());

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ(std::memcmp(stem.getReadPointer(channel), expected.getReadPointer(channel),
                                  sizeof(float) * static_cast<size_t>(stem.getNumSamples())),
                      0)
                << name;
    }
}

// --- Stems too long for a WAV file --------------------------------------

// An input whose stems would pass 4 GiB is refused before anything is
// written. The input is a sparse file of 8-bit mono silence.
TEST(RenderHugeInput, RefusedUpFront)
{
    const auto work = freshWorkFolder();
    const auto input = work.getChildFile("long.wav");
    const juce::uint32 frames = 540000000u; // 3.4 hours
    {
        juce::FileOutputStream out(input);
        ASSERT_TRUE(out.openedOk());
        const auto header = wavHeader(1, 1, 8, frames);
        out.write(header.getData(), header.getSize());
    }
    ASSERT_EQ(
        truncate(input.getFullPathName().toRawUTF8(), static_cast<off_t>(wavHeaderBytes + frames)),
        0);

    const auto out = work.getChildFile("out");
    const auto run = runRender(renderOf(input, out));
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("its stems would pass 4 GiB"), std::string::npos) << run.output;
    EXPECT_FALSE(out.exists());
}

// --- Plug-in formats ----------------------------------------------------

// The summary names the format of the file loaded, whatever --vst2 says.
TEST(RenderPluginFormat, NamedAfterTheFileLoaded)
{
    const auto work = freshWorkFolder();
    const auto vst3 = runRender({"--out", work.getChildFile("a").getFullPathName()});
    ASSERT_EQ(vst3.exitCode, 0) << vst3.output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(vst3.output, match, std::regex("Plug-in: ([^\\n]*)")));

    const auto run = runRender(
        {"--vst2", "--plugin", match[1].str(), "--out", work.getChildFile("b").getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("3 devices (VST3)"), std::string::npos) << run.output;
}

// An LV2 bundle is loaded without its neighbours being read: one beside it
// whose manifest is broken goes unnoticed.
TEST(RenderLv2Bundle, ReadsNoNeighbour)
{
    const auto work = freshWorkFolder();
    const juce::File bundle(MQRV_LV2_BUNDLE);
    const auto linked = work.getChildFile(bundle.getFileName());
    ASSERT_TRUE(bundle.createSymbolicLink(linked, true));
    const auto neighbour = work.getChildFile("broken.lv2");
    ASSERT_TRUE(neighbour.createDirectory());
    neighbour.getChildFile("manifest.ttl").replaceWithText("@prefix lv2: <broken\n<>>>");

    const auto run = runRender({"--plugin", linked.getFullPathName(), "--out",
                                work.getChildFile("out").getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("3 devices (LV2)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("broken"), std::string::npos) << run.output;
}
} // namespace
} // namespace mqrv::test
