/*
 * Runs OptionParser on argument lists built in memory and checks either the one value a case is
 * about or the option named in a refusal. Both tables go through parsed(), which hands the
 * arguments to the parser together with a fixed work folder. An accepted case then reads the
 * result through its Field function, which turns the value into text so that numbers, switches and
 * paths can share one table. A refused case looks at the error text instead.
 */
#include "CaseName.h"
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mqrv::render
{
namespace
{
// One field of the options, as text, so that a table can name what it expects.
using Field = std::function<juce::String(const RenderOptions&)>;

const Field devices = [](const RenderOptions& o) { return juce::String(o.devices); };
// Groups count from A as 0, so the argument "g" is expected as "6".
const Field group = [](const RenderOptions& o) { return juce::String(o.group); };
// Shows the mode by its enum number, so reordering the enum changes the expected texts: PPng is
// "1" and Rnd is "2".
const Field mode = [](const RenderOptions& o) { return juce::String(static_cast<int>(o.mode)); };
const Field threshold = [](const RenderOptions& o) { return juce::String(o.threshold); };
const Field attack = [](const RenderOptions& o) { return juce::String(o.attack); };
// Holds a position in the list off, 5, 10, 20 and not the milliseconds, so "--lookahead 20" is
// expected as "3".
const Field lookahead = [](const RenderOptions& o) { return juce::String(o.lookahead); };
// A list position as well: in off, 10, 25, 50, 100 the last entry is "4".
const Field rearm = [](const RenderOptions& o) { return juce::String(o.rearm); };
const Field detect = [](const RenderOptions& o) { return juce::String(o.detect); };
const Field blockSize = [](const RenderOptions& o) { return juce::String(o.blockSize); };
// Any format other than vst2 reads as "vst3" here.
const Field vst2 = [](const RenderOptions& o)
{ return juce::String(o.format == PluginFormat::vst2 ? "vst2" : "vst3"); };
const Field overwrite = [](const RenderOptions& o) { return juce::String(o.overwrite ? 1 : 0); };
const Field input = [](const RenderOptions& o) { return o.input.getFullPathName(); };
const Field output = [](const RenderOptions& o) { return o.outputFolder.getFullPathName(); };
// Joins the paths in their stored order, so one comparison covers both how many inputs there are
// and their sequence. Keep spaces out of the file names in the table, since a space is the
// separator.
const Field inputs = [](const RenderOptions& o)
{
    juce::StringArray paths;
    for (const auto& file : o.inputs)
        paths.add(file.getFullPathName());
    return paths.joinIntoString(" ");
};
const Field jobs = [](const RenderOptions& o) { return juce::String(o.jobs); };
const Field hitMap = [](const RenderOptions& o) { return juce::String(o.hitMap ? 1 : 0); };

// A juce::File is just a path, so this folder need not exist for the parser to resolve names
// against it.
const juce::File work("/tmp/qrv-work");

// The arguments as the command line gives them, read from the work folder.
OptionParser::Result parsed(const std::vector<const char*>& arguments)
{
    juce::StringArray line;

    for (const char* argument : arguments)
        line.add(argument);

    return OptionParser::parse(line, work);
}

struct ParseCase
{
    const char* description;
    std::vector<const char*> arguments;
    Field field;
    // Compared as text, so it has to be written the way juce::String prints the value: the
    // argument "2.5e-1" is expected as "0.25".
    juce::String expected;
};

class AcceptedOption : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(AcceptedOption, LandsInItsField)
{
    const auto& c = GetParam();
    const auto result = parsed(c.arguments);

    // Stops the case on a refusal, since the options of a failed parse say nothing about the
    // field.
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(c.field(result.options), c.expected);
}

// The rows mix the two spellings, "--devices 1" and "--devices=12", and take the ends of the
// ranges. A list after --input runs up to the next option, and a second --input adds to the first.
// The default of 0 jobs can be had only by leaving the option out, because the table of refusals
// below has "--jobs 0" in it.
INSTANTIATE_TEST_SUITE_P(
    Options, AcceptedOption,
    ::testing::Values(
        ParseCase{"no arguments, three devices", {}, devices, "3"},
        ParseCase{
            "no arguments, the default output folder", {}, output, "/tmp/qrv-work/qrv-render-out"},
        ParseCase{"one device", {"--devices", "1"}, devices, "1"},
        ParseCase{"twelve devices", {"--devices=12"}, devices, "12"},
        ParseCase{"group in lower case", {"--group", "g"}, group, "6"},
        ParseCase{"mode in any case", {"--mode", "ppng"}, mode, "1"},
        ParseCase{"random mode", {"--mode=Rnd"}, mode, "2"},
        ParseCase{"threshold of 1", {"--threshold", "1"}, threshold, "1"},
        ParseCase{"threshold of 0", {"--threshold", "0"}, threshold, "0"},
        ParseCase{"attack in exponent form", {"--attack", "2.5e-1"}, attack, "0.25"},
        ParseCase{"lookahead off", {"--lookahead", "OFF"}, lookahead, "0"},
        ParseCase{"longest lookahead", {"--lookahead", "20"}, lookahead, "3"},
        ParseCase{"longest re-arm", {"--rearm=100"}, rearm, "4"},
        ParseCase{"no arguments, the classic detector", {}, detect, "0"},
        ParseCase{"detect in any case", {"--detect", "DRUMS"}, detect, "1"},
        ParseCase{"shortest block", {"--block-size", "1"}, blockSize, "1"},
        ParseCase{"longest block", {"--block-size", "16384"}, blockSize, "16384"},
        ParseCase{"the VST2 plug-in", {"--vst2"}, vst2, "vst2"},
        ParseCase{"overwrite", {"--overwrite"}, overwrite, "1"},
        ParseCase{
            "relative input", {"--input", "drums/kick.wav"}, input, "/tmp/qrv-work/drums/kick.wav"},
        ParseCase{"absolute output", {"--out", "/tmp/elsewhere"}, output, "/tmp/elsewhere"},
        ParseCase{"several inputs after one --input",
                  {"--input", "a.wav", "b.flac", "--devices", "2"},
                  inputs,
                  "/tmp/qrv-work/a.wav /tmp/qrv-work/b.flac"},
        ParseCase{"--input given twice",
                  {"--input=a.wav", "--input", "b.wav"},
                  inputs,
                  "/tmp/qrv-work/a.wav /tmp/qrv-work/b.wav"},
        ParseCase{"the first of several inputs",
                  {"--input", "a.wav", "b.wav"},
                  input,
                  "/tmp/qrv-work/a.wav"},
        ParseCase{"no arguments, one job per core", {}, jobs, "0"},
        ParseCase{"most jobs", {"--jobs", "256"}, jobs, "256"},
        ParseCase{"no arguments, no hit map", {}, hitMap, "0"},
        ParseCase{"hit map", {"--hit-map"}, hitMap, "1"}),
    test::caseName<ParseCase>);

struct RefusedCase
{
    const char* description;
    // Near misses need care with rounding: 1.0000001 becomes about 1.00000012 as a float, so it is
    // still above 1, while 1e400 is too large even for a double.
    std::vector<const char*> arguments;
    // The option that the message names.
    const char* named;
};

class RefusedOption : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedOption, NamesTheOption)
{
    const auto& c = GetParam();
    const auto result = parsed(c.arguments);

    // Does not stop the case, so the message is checked and printed as well when the parser
    // wrongly accepts the arguments.
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains(c.named)) << result.error;
}

// The edges of each range; the program's own tests run the common mistakes.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOption,
    ::testing::Values(
        RefusedCase{"thirteen devices", {"--devices=13"}, "--devices"},
        RefusedCase{"devices with a sign", {"--devices", "+3"}, "--devices"},
        RefusedCase{"devices beyond an int", {"--devices", "99999999999"}, "--devices"},
        RefusedCase{"block one too long", {"--block-size", "16385"}, "--block-size"},
        RefusedCase{"two group letters", {"--group", "AB"}, "--group"},
        RefusedCase{"threshold just above 1", {"--threshold", "1.0000001"}, "--threshold"},
        RefusedCase{"threshold out of the float range", {"--threshold", "1e400"}, "--threshold"},
        RefusedCase{"infinite attack", {"--attack", "inf"}, "--attack"},
        RefusedCase{"empty input path", {"--input="}, "--input"},
        RefusedCase{"rearm value given to lookahead", {"--lookahead", "100"}, "--lookahead"},
        RefusedCase{"detect by its number", {"--detect", "1"}, "--detect"},
        RefusedCase{"no jobs", {"--jobs", "0"}, "--jobs"},
        RefusedCase{"one job too many", {"--jobs", "257"}, "--jobs"},
        RefusedCase{"a value given to the hit map", {"--hit-map=yes"}, "--hit-map"}),
    test::caseName<RefusedCase>);
} // namespace
} // namespace mqrv::render
