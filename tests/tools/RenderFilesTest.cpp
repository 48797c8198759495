/*
 * Runs the renderer on good input and checks what it leaves behind and prints: the device files,
 * the picture, the help text and the progress bar. Two tables vary the input format and the number
 * of devices; the remaining tests share a plain fixture. Each test has its own work folder, where
 * it writes its input signal, runs the program and then reads the outputs back from disk. Most
 * checks on sound files come after the exit code, because a failed run leaves no files to read.
 */
#include "RenderRun.h"

#include "CaseName.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>

namespace mqrv::test
{
namespace
{
// For the tests without a table; the parameterised suites need fixtures of their own type.
class RenderFiles : public testing::Test
{
  protected:
    juce::File work = freshWorkFolder();
};

struct InputCase
{
    std::string description;
    int channels;
    double sampleRate;
    FileKind kind;
    // Bit depth of the input only; the device files are expected as 32-bit float whatever it is.
    int bits;
    float rightGain; // of the input's right channel; mono inputs are duplicated
};

class RenderInputs : public testing::TestWithParam<InputCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// Every device file is a stereo 32-bit float WAV at the input's rate and
// length, with the input's channels kept apart (a mono input on both).
TEST_P(RenderInputs, DeviceFilesKeepRateLengthAndChannels)
{
    const auto& param = GetParam();
    const auto input = work.getChildFile(param.kind == FileKind::wav ? "input.wav" : "input.flac");
    // The spacing is in samples, so it shrinks in time as the rate grows: at 96 kHz 20000 samples
    // are 208 ms, still longer than the default envelope of 160 ms. Each burst therefore finds a
    // free device, and the order is 1 2 1 2.
    auto signal = BurstSignal::regular(4, 20000);
    signal.sampleRate = param.sampleRate;
    // A mono input goes to both sides alike, so the row's own gain does not count there.
    signal.rightGain = param.channels == 1 ? 1.0f : param.rightGain;
    writeSignal(input, signal, param.channels, param.kind, param.bits);
    // The outputs go into the same folder as the input, so its bytes are kept to show that the run
    // left it alone.
    juce::MemoryBlock inputBytes;
    ASSERT_TRUE(input.loadFileAsData(inputBytes));

    const auto run = runRender(
        {"--input", input.getFullPathName(), "--out", work.getFullPathName(), "--devices", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.hitOrder(), "1 2 1 2") << run.output;

    juce::MemoryBlock after;
    EXPECT_TRUE(input.loadFileAsData(after));
    EXPECT_EQ(after, inputBytes) << "the input changed";

    for (int device = 1; device <= 2; ++device)
    {
        const auto sound = readSound(work.getChildFile("device-" + juce::String(device) + ".wav"));
        EXPECT_EQ(sound.sampleRate, param.sampleRate);
        EXPECT_EQ(sound.bitsPerSample, 32u);
        EXPECT_TRUE(sound.floatingPoint);
        ASSERT_EQ(sound.samples.getNumChannels(), 2);
        EXPECT_EQ(sound.samples.getNumSamples(), signal.length);

        // Silence would pass the comparison of the channels below, since 0 is 0 at any gain.
        // Counting the samples that are not zero rules that out.
        int sounding = 0;

        for (int i = 0; i < sound.samples.getNumSamples(); ++i)
        {
            const float left = sound.samples.getSample(0, i);
            const float right = sound.samples.getSample(1, i);
            sounding += left != 0.0f ? 1 : 0;
            // The tolerance leaves room for rounding in a 16-bit input, whose step is about
            // 0.00003. The assertion ends the test at the first bad sample instead of reporting
            // thousands.
            ASSERT_NEAR(right, left * signal.rightGain, 1.0e-4f) << "sample " << i;
        }

        EXPECT_GT(sounding, 0) << "device " << device << " never sounded";
    }
}

// The stereo rows use a right gain other than 1, so that swapped or mixed channels show: at 0.5,
// swapped channels would make the right twice the left.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RenderInputs,
    testing::Values(InputCase{"Mono WAV", 1, 44100.0, FileKind::wav, 24, 1.0f},
                    InputCase{"Stereo WAV at 48 kHz", 2, 48000.0, FileKind::wav, 16, 0.5f},
                    InputCase{"Stereo float WAV", 2, 44100.0, FileKind::wav, 32, 0.25f},
                    InputCase{"Stereo FLAC", 2, 44100.0, FileKind::flac, 16, 0.5f},
                    InputCase{"Mono FLAC at 96 kHz", 1, 96000.0, FileKind::flac, 24, 1.0f}),
    caseName<InputCase>);

struct PictureCase
{
    std::string description;
    int devices;
    // Grows by 102 pixels per device on a base of 254: 254 + 3 * 102 = 560. A change to the height
    // of a lane or to the rest of the picture has to be carried into every row.
    int height;
};

class RenderPictures : public testing::TestWithParam<PictureCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// The built-in material goes to every device in turn, and the picture is a
// PNG 1200 pixels wide with one lane per device.
TEST_P(RenderPictures, BuiltInMaterialGivesAPictureWithOneLanePerDevice)
{
    const auto& param = GetParam();
    const auto out = work.getChildFile("out");
    // Without --input the program renders its built-in material.
    const auto run =
        runRender({"--out", out.getFullPathName(), "--devices", juce::String(param.devices)});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto picture = out.getChildFile("render.png");
    EXPECT_NE(run.output.find("Picture: " + picture.getFullPathName().toStdString()),
              std::string::npos)
        << run.output;

    juce::FileInputStream stream(picture);
    ASSERT_TRUE(stream.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE(png.canUnderstand(stream));
    // canUnderstand has already read from the stream, so decoding must start again from the
    // beginning.
    stream.setPosition(0);
    const auto image = png.decodeImage(stream);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 1200);
    EXPECT_EQ(image.getHeight(), param.height);

    // Forward order over every device, and more than one round of it.
    const auto order = run.hitOrder();
    juce::StringArray expected;

    // Three rounds, but at most 12 hits: one device gives "1 1 1", five devices give "1 2 3 4 5 1
    // 2 3 4 5 1 2".
    for (int hit = 0; hit < 3 * param.devices && hit < 12; ++hit)
        expected.add(juce::String(hit % param.devices + 1));

    // Only the start of the order is compared, so the material may hold more hits. With fewer,
    // substr returns a shorter text and the check fails.
    EXPECT_EQ(order.substr(0, static_cast<size_t>(expected.joinIntoString(" ").length())),
              expected.joinIntoString(" ").toStdString())
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(Pictures, RenderPictures,
                         testing::Values(PictureCase{"One device", 1, 356},
                                         PictureCase{"Three devices", 3, 560},
                                         PictureCase{"Five devices", 5, 764}),
                         caseName<PictureCase>);

// --overwrite replaces the outputs of an earlier run with the new ones.
TEST_F(RenderFiles, OverwriteReplacesEarlierOutputs)
{
    const auto input = work.getChildFile("bursts.wav");
    writeSignal(input, BurstSignal::regular(3, 12000), 2);
    const juce::StringArray common{"--input", input.getFullPathName(), "--out",
                                   work.getChildFile("out").getFullPathName()};

    // A threshold of 1 turns detection off, so the first run writes silent files. Any sound found
    // later must come from the second run.
    auto silent = common;
    silent.addArray({"--threshold", "1"});
    ASSERT_EQ(runRender(silent).exitCode, 0);
    EXPECT_TRUE(soundingRuns(readSound(work.getChildFile("out/device-1.wav")).samples).empty());

    auto again = common;
    again.add("--overwrite");
    const auto run = runRender(again);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Three bursts over the default three devices give each device one.
    EXPECT_EQ(soundingRuns(readSound(work.getChildFile("out/device-1.wav")).samples).size(), 1u);
    // The exact list also shows that no temporary file is left over.
    EXPECT_EQ(namesIn(work.getChildFile("out")),
              juce::StringArray({"device-1.wav", "device-2.wav", "device-3.wav", "render.png"}));
}

// --help gives every option's default, and each stage knob's default as a
// time too.
TEST_F(RenderFiles, HelpGivesEveryDefault)
{
    const auto run = runRender({"--help"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Each option's entry: its line and the indented lines under it, as one.
    std::map<std::string, std::string> entries;
    std::string current;

    for (const auto& line : juce::StringArray::fromLines(juce::String(run.output)))
    {
        // Two spaces and a double dash start an entry; lines indented by four or more continue it.
        // Joining them with single spaces lets the searches below find a default that was wrapped
        // onto the next line. Text before the first option is skipped because current is still
        // empty.
        if (line.startsWith("  --"))
        {
            // Keeps the name and drops the value's placeholder; a line without a space is kept
            // whole.
            current = line.trim().upToFirstOccurrenceOf(" ", false, false).toStdString();
            entries[current] = line.trim().toStdString();
        }
        else if (!current.empty() && line.startsWith("    "))
            entries[current] += " " + line.trim().toStdString();
    }

    for (const char* name : {"--input", "--out", "--overwrite", "--devices", "--group", "--mode",
                             "--threshold", "--attack", "--hold", "--decay", "--lookahead",
                             "--rearm", "--detect", "--view", "--block-size", "--vst2", "--plugin"})
    {
        // Must come before entries[name], which would add an empty entry for a missing option.
        ASSERT_EQ(entries.count(name), 1u) << name << "\n" << run.output;
        EXPECT_NE(entries[name].find("(default "), std::string::npos) << entries[name];
    }

    // The level follows the square of the knob: 0.4 squared is 0.16, or -15.9 dBFS.
    EXPECT_NE(entries["--threshold"].find("(default 0.4, -15.9 dBFS)"), std::string::npos)
        << entries["--threshold"];
    EXPECT_NE(entries["--attack"].find("(default 0.001, 0.004 ms)"), std::string::npos)
        << entries["--attack"];
    // The stage times fit 4000 ms times the square of the knob: 0.2 gives 160 ms and 0.001 gives
    // 0.004 ms.
    EXPECT_NE(entries["--hold"].find("(default 0.2, 160 ms)"), std::string::npos)
        << entries["--hold"];
    EXPECT_NE(entries["--decay"].find("(default 0.001, 0.004 ms)"), std::string::npos)
        << entries["--decay"];
    EXPECT_NE(entries["--detect"].find("(default classic)"), std::string::npos)
        << entries["--detect"];
    // Checked apart from the list above, which demands a default in every entry; here the entry
    // only has to exist.
    EXPECT_EQ(entries.count("--threshold-db"), 1u) << run.output;
}

// Long inputs show a progress bar on standard error; short ones do not.
TEST_F(RenderFiles, ProgressBarOnlyForLongInputs)
{
    for (const bool longInput : {false, true})
    {
        // At 8000 Hz a spacing of 8000 samples is one second, so twelve bursts span 11 s from
        // first to last and two span 1 s, while the files stay small.
        auto signal = BurstSignal::regular(longInput ? 12 : 2, 8000);
        signal.sampleRate = 8000.0;
        const auto input = work.getChildFile(longInput ? "long.wav" : "short.wav");
        writeSignal(input, signal, 2);

        // Each input gets an output folder of its own, "short" or "long"; a shared one would make
        // the second run refuse to replace the first run's files.
        const auto run =
            runRender({"--input", input.getFullPathName(), "--out",
                       work.getChildFile(input.getFileNameWithoutExtension()).getFullPathName()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("100%") != std::string::npos, longInput) << run.output;
    }
}
} // namespace
} // namespace mqrv::test
