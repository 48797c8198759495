/*
 * Runs the renderer on inputs and options it must refuse, and checks the exit code, the message
 * and that the work folder is unchanged. Each case carries a function that prepares the folder and
 * returns the arguments. The test calls that function first, then records the names and contents
 * it finds, runs the renderer and compares. That order matters, because the files a case sets up
 * belong to the state that has to survive.
 */
#include "RenderRun.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace mqrv::test
{
namespace
{
// One row of the table. The preparation is a function and not a ready list because the paths
// depend on a work folder that exists only once the test runs.
struct BadCase
{
    std::string description;
    // Prepares the work folder and gives the arguments.
    std::function<juce::StringArray(const juce::File& work)> arrange;
    // A part of the expected output, not the whole of it, so a row can leave out the folder in
    // front of a file name.
    std::string message;
};

class RenderBadInput : public testing::TestWithParam<BadCase>
{
  protected:
    // GoogleTest builds a new fixture object for each case, so each one asks for its own folder
    // and does not see the files of another.
    juce::File work = freshWorkFolder();
};

// Gives a case a valid input, so that what it adds through "more" is the reason for the refusal.
juce::StringArray withGoodInput(const juce::File& work, const juce::StringArray& more)
{
    const auto input = work.getChildFile("bursts.wav");
    // The --view rows depend on the length of this signal: their messages quote it as 0.61 s, and
    // one view starts at 0.6125 s, just past the end. Changing the burst count or the spacing
    // means revisiting those rows.
    writeSignal(input, BurstSignal::regular(2, 12000), 2);
    // The output folder is named but not created, so a case may leave it missing, make it
    // beforehand or put a file in its place.
    juce::StringArray arguments{"--input", input.getFullPathName(), "--out",
                                work.getChildFile("out").getFullPathName()};
    // The additions go last. The row that gives "--threshold" without a value relies on this,
    // since an argument after it could be taken for the value.
    arguments.addArray(more);
    return arguments;
}

// Wraps plain arguments for rows that need no files of their own.
std::function<juce::StringArray(const juce::File&)> options(juce::StringArray more)
{
    // Captures the list by value, because the returned function is called long after this one has
    // returned.
    return [more](const juce::File& work) { return withGoodInput(work, more); };
}

// Each bad input exits non-zero with a message that says what is wrong, and
// leaves the work folder exactly as it was: no output, no temporary files,
// and files that were there untouched.
TEST_P(RenderBadInput, FailsWithItsMessageAndWritesNothing)
{
    const auto& param = GetParam();
    // Has to come before the names are read: it writes the input files, which would otherwise look
    // like leftovers of the render.
    const auto arguments = param.arrange(work);

    const auto namesBefore = namesIn(work);
    // Runs parallel to namesBefore: entry i describes name i, as the word "folder" or as a hash of
    // the file's text. The loop after the run builds its strings in the same way, so the two must
    // be changed together.
    juce::StringArray contentsBefore;

    for (const auto& name : namesBefore)
        contentsBefore.add(work.getChildFile(name).isDirectory()
                               ? "folder"
                               : juce::String::toHexString(
                                     work.getChildFile(name).loadFileAsString().hashCode64()));

    const auto run = runRender(arguments);
    EXPECT_NE(run.exitCode, 0) << run.output;
    // Searches the collected output for the message and prints both on a mismatch, as the exit
    // code alone would not tell one refusal from another.
    EXPECT_NE(run.output.find(param.message), std::string::npos)
        << "expected: " << param.message << "\ngot: " << run.output;
    // A refused run must not report a picture, even if it also prints the right message and fails.
    EXPECT_EQ(run.output.find("Picture:"), std::string::npos) << run.output;

    // Catches added and removed names; the loop below catches files that kept their name but
    // changed their content.
    EXPECT_EQ(namesIn(work), namesBefore);

    for (int i = 0; i < namesBefore.size(); ++i)
    {
        // Goes by the names from before the run, so the index stays valid for contentsBefore even
        // if the run added or removed something.
        const auto file = work.getChildFile(namesBefore[i]);
        EXPECT_EQ(file.isDirectory()
                      ? juce::String("folder")
                      : juce::String::toHexString(file.loadFileAsString().hashCode64()),
                  contentsBefore[i])
            << namesBefore[i] << " changed";
    }
}

// Rows that are only about an option use options(); the others prepare files in a lambda. A lambda
// that returns a braced list has to state juce::StringArray as its return type, because the
// compiler cannot deduce one from braces. Those that return an existing StringArray can leave it
// out.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RenderBadInput,
    testing::Values(
        BadCase{"Missing input file",
                [](const juce::File& work) -> juce::StringArray
                {
                    // Builds the whole argument list itself, as withGoodInput would add a valid
                    // input. The file named here is not created.
                    return {"--input", work.getChildFile("missing.wav").getFullPathName(), "--out",
                            work.getChildFile("out").getFullPathName()};
                },
                "missing.wav does not exist"},
        BadCase{"Input that is no sound file",
                [](const juce::File& work) -> juce::StringArray
                {
                    const auto input = work.getChildFile("notes.wav");
                    // Begins with the four letters of a real WAV file and has the matching
                    // extension, so neither of these is enough to be accepted.
                    input.replaceWithText("RIFF but not really a sound file\n");
                    return {"--input", input.getFullPathName(), "--out",
                            work.getChildFile("out").getFullPathName()};
                },
                "notes.wav: it is not a WAV or FLAC file"},
        BadCase{"Input that is a folder",
                [](const juce::File& work) -> juce::StringArray
                {
                    // The work folder itself serves as the input: the path exists, so the refusal
                    // has to come from its being a folder.
                    return {"--input", work.getFullPathName(), "--out",
                            work.getChildFile("out").getFullPathName()};
                },
                "is a folder, not a WAV or FLAC file"},
        BadCase{"Six channel input",
                [](const juce::File& work) -> juce::StringArray
                {
                    const auto input = work.getChildFile("surround.wav");
                    // A regular burst signal apart from its six channels, so the channel count is
                    // what gets refused.
                    writeSignal(input, BurstSignal::regular(2, 12000), 6);
                    return {"--input", input.getFullPathName(), "--out",
                            work.getChildFile("out").getFullPathName()};
                },
                "has 6 channels; qrv-render takes mono or stereo files"},
        BadCase{"Existing output",
                [](const juce::File& work)
                {
                    // The folder must exist before a file can be placed in it.
                    work.getChildFile("out").createDirectory();
                    // The clash is with the second device, not the first. A renderer that looked
                    // for existing files only while writing would already have made device-1.wav
                    // by then.
                    work.getChildFile("out/device-2.wav").replaceWithText("keep me");
                    return withGoodInput(work, {});
                },
                "device-2.wav already exists; use --overwrite to replace it"},
        BadCase{"Existing picture",
                [](const juce::File& work)
                {
                    work.getChildFile("out").createDirectory();
                    // Here no device file is in the way, so the picture has to be checked for on
                    // its own account.
                    work.getChildFile("out/render.png").replaceWithText("keep me");
                    return withGoodInput(work, {});
                },
                "render.png already exists; use --overwrite to replace it"},
        BadCase{"Output that is the input, even with overwrite",
                [](const juce::File& work) -> juce::StringArray
                {
                    const auto out = work.getChildFile("out");
                    out.createDirectory();
                    // The input has the name of the first device's output and lies in the output
                    // folder, so rendering would replace the source while it is still needed. The
                    // --overwrite below shows that the permission to replace files does not extend
                    // to the input.
                    const auto input = out.getChildFile("device-1.wav");
                    writeSignal(input, BurstSignal::regular(2, 12000), 2);
                    return {"--input", input.getFullPathName(), "--out", out.getFullPathName(),
                            "--overwrite"};
                },
                "device-1.wav is the input file; choose another output folder"},
        BadCase{"Output folder that is a file",
                [](const juce::File& work)
                {
                    const auto arguments = withGoodInput(work, {});
                    // Takes the name that withGoodInput has just passed as --out, so the path
                    // exists but cannot hold any files.
                    work.getChildFile("out").replaceWithText("a file");
                    return arguments;
                },
                "out is a file"},
        BadCase{"Missing plug-in", options({"--plugin", "/nonexistent/Mardon QRV.vst3"}),
                "the plug-in /nonexistent/Mardon QRV.vst3 does not exist"},
        BadCase{"Plug-in file that is no plug-in",
                [](const juce::File& work)
                {
                    // The file exists, so the case gets past the check for a missing plug-in and
                    // fails on loading. Its content is plain text, which no loader can open as a
                    // library.
                    const auto fake = work.getChildFile("fake.so");
                    fake.replaceWithText("not a library");
                    return withGoodInput(work, {"--plugin", fake.getFullPathName(), "--vst2"});
                },
                "cannot load the plug-in"},
        BadCase{"Too many devices", options({"--devices", "13"}),
                "--devices takes a whole number from 1 to 12, not '13'"},
        BadCase{"No devices", options({"--devices", "0"}),
                "--devices takes a whole number from 1 to 12, not '0'"},
        BadCase{"Devices not a number", options({"--devices", "three"}),
                "--devices takes a whole number from 1 to 12, not 'three'"},
        BadCase{"Unknown mode", options({"--mode", "Fast"}),
                "--mode takes Fwrd, PPng or Rnd, not 'Fast'"},
        BadCase{"Threshold above 1", options({"--threshold", "1.5"}),
                "--threshold takes a knob value from 0 to 1, not '1.5'"},
        BadCase{"Negative attack", options({"--attack=-0.1"}),
                "--attack takes a knob value from 0 to 1, not '-0.1'"},
        BadCase{"Hold not a number", options({"--hold", "nan"}),
                "--hold takes a knob value from 0 to 1, not 'nan'"},
        BadCase{"Decay with trailing text", options({"--decay", "0.5s"}),
                "--decay takes a knob value from 0 to 1, not '0.5s'"},
        BadCase{"Empty threshold", options({"--threshold="}),
                "--threshold takes a knob value from 0 to 1, not ''"},
        BadCase{"Option without its value", options({"--threshold"}),
                "--threshold needs a value: a knob value from 0 to 1"},
        BadCase{"Option followed by another option", options({"--block-size", "--overwrite"}),
                "--block-size needs a value: a whole number of samples from 1 to 16384"},
        BadCase{"Block size 0", options({"--block-size", "0"}),
                "--block-size takes a whole number of samples from 1 to 16384, not '0'"},
        BadCase{"Group letter out of range", options({"--group", "H"}),
                "--group takes a group letter from A to G, not 'H'"},
        BadCase{"Lookahead not on the list", options({"--lookahead", "15"}),
                "--lookahead takes off, 5, 10 or 20 (milliseconds), not '15'"},
        BadCase{"Lookahead with its unit", options({"--lookahead", "10ms"}),
                "--lookahead takes off, 5, 10 or 20 (milliseconds), not '10ms'"},
        BadCase{"Rearm not on the list", options({"--rearm", "20"}),
                "--rearm takes off, 10, 25, 50 or 100 (milliseconds), not '20'"},
        BadCase{"Threshold in dBFS above 0", options({"--threshold-db", "3"}),
                "--threshold-db takes a level in dBFS from -120 to 0, not '3'"},
        BadCase{"Threshold in dBFS with its unit", options({"--threshold-db", "-18dB"}),
                "--threshold-db takes a level in dBFS from -120 to 0, not '-18dB'"},
        BadCase{"Threshold given twice over", options({"--threshold", "0.3", "--threshold-db=-20"}),
                "--threshold and --threshold-db give the same setting; give only one of them"},
        BadCase{"View that ends before it starts", options({"--view", "0.5:0.2"}),
                "--view takes START:END in seconds with END after START, e.g. 60:70, not "
                "'0.5:0.2'"},
        BadCase{"View of no length", options({"--view", "0.3:0.3"}),
                "--view takes START:END in seconds with END after START, e.g. 60:70, not "
                "'0.3:0.3'"},
        BadCase{"View not of numbers", options({"--view", "start:end"}),
                "--view takes START:END in seconds with END after START, e.g. 60:70, not "
                "'start:end'"},
        BadCase{"View of one number", options({"--view", "10"}),
                "--view takes START:END in seconds with END after START, e.g. 60:70, not '10'"},
        BadCase{"View from before the start", options({"--view", "-1:0.5"}),
                "--view takes START:END in seconds with END after START, e.g. 60:70, not "
                "'-1:0.5'"},
        BadCase{"View beyond the input", options({"--view", "0.2:2"}),
                "--view 0.2:2 goes beyond the end of the input (0.61 s)"},
        BadCase{"View wholly after the input", options({"--view=5:6"}),
                "--view 5:6 goes beyond the end of the input (0.61 s)"},
        BadCase{"View that starts after the input", options({"--view", "0.6125:0.614"}),
                "--view 0.6125:0.614 starts at or after the end of the input (0.61 s)"},
        BadCase{"Header-only WAV that claims 2 s",
                [](const juce::File& work) -> juce::StringArray
                {
                    // 44 bytes: a 16-bit stereo header whose data chunk claims 2 s.
                    juce::MemoryOutputStream header;
                    header.write("RIFF", 4);
                    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the
                    // format chunk and 8 for the data chunk's header make 36, plus the claimed
                    // 352800 bytes of samples.
                    header.writeInt(36 + 352800);
                    header.write("WAVEfmt ", 8);
                    // Two 16-bit fields are packed into one little-endian integer, the first in
                    // the low half. 0x20001 is format 1 (PCM) with 2 channels, and 0x100004 is 4
                    // bytes per frame with 16 bits per sample. The byte rate is 44100 * 4 =
                    // 176400.
                    for (const int field : {16, 0x20001, 44100, 176400, 0x100004})
                        header.writeInt(field);
                    header.write("data", 4);
                    // 352800 bytes at 176400 bytes per second give the 2.00 s in the message. No
                    // sample is written after this.
                    header.writeInt(352800);
                    const auto input = work.getChildFile("empty.wav");
                    input.replaceWithData(header.getData(), header.getDataSize());
                    return {"--input", input.getFullPathName(), "--out",
                            work.getChildFile("out").getFullPathName()};
                },
                "empty.wav holds no samples (its header claims 2.00 s)"},
        BadCase{"64-bit float WAV",
                [](const juce::File& work) -> juce::StringArray
                {
                    juce::MemoryOutputStream file;
                    file.write("RIFF", 4);
                    // The 1600 bytes are 200 mono samples of 8 bytes, which the loop below does
                    // write, so the sizes in this header are true.
                    file.writeInt(36 + 1600);
                    file.write("WAVEfmt ", 8);
                    // Packed like the header above: 0x10003 is format 3 (IEEE float) with 1
                    // channel, and 0x400008 is 8 bytes per frame with 64 bits per sample. The byte
                    // rate is 44100 * 8 = 352800.
                    for (const int field : {16, 0x10003, 44100, 352800, 0x400008})
                        file.writeInt(field);
                    file.write("data", 4);
                    file.writeInt(1600);
                    // Writes a sine of amplitude 0.5, so the file is complete and within range,
                    // and its sample format is left as the reason for the refusal.
                    for (int i = 0; i < 200; ++i)
                        file.writeDouble(0.5 * std::sin(i * 0.1));
                    const auto input = work.getChildFile("double.wav");
                    input.replaceWithData(file.getData(), file.getDataSize());
                    return {"--input", input.getFullPathName(), "--out",
                            work.getChildFile("out").getFullPathName()};
                },
                "double.wav: it is a 64-bit float WAV file, which qrv-render does not read"},
        BadCase{"LV2 plug-in that is no bundle",
                [](const juce::File& work)
                {
                    const auto fake = work.getChildFile("fake.lv2");
                    // An empty folder: it has the extension of an LV2 bundle but lacks the
                    // manifest.ttl that the message asks for.
                    fake.createDirectory();
                    return withGoodInput(work, {"--plugin", fake.getFullPathName()});
                },
                "fake.lv2 is no LV2 bundle: an LV2 plug-in is a folder with a manifest.ttl"},
        BadCase{"Detect not on the list", options({"--detect", "snare"}),
                "--detect takes classic or drums, not 'snare'"},
        BadCase{"Unknown option", options({"--speed", "2"}), "unknown option '--speed'"},
        BadCase{"Value given to a flag", options({"--overwrite=yes"}),
                "unknown option '--overwrite=yes'"}),
    caseName<BadCase>);
} // namespace
} // namespace mqrv::test
