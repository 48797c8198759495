/*
 * Renders one generated burst signal twice, first with a shift of 0 and then with the case's
 * shift, and compares the two devices' stems byte for byte. The unshifted run is the reference, so
 * no expected audio is stored. A second test passes unusable shift values and expects the run to
 * fail with a message about the option.
 */
#include "RenderRun.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace mqrv::test
{
namespace
{
constexpr int hits = 12;

struct ShiftCase
{
    const char* description;
    const char* shift;
    std::vector<juce::String> options;
};

class RenderShift : public testing::TestWithParam<ShiftCase>
{
};

// Silence before the input, taken out of the files again: the stems are
// those of the input alone, as long as it and no longer. The detectors hear
// the same hits wherever they start; without lookahead a shift of whole
// blocks keeps the hand-over's place, with it any shift does.
TEST_P(RenderShift, ShiftedStemsAreThoseOfTheInput)
{
    const auto& c = GetParam();
    const auto work = freshWorkFolder();
    const auto input = work.getChildFile("bursts.wav");
    writeSignal(input, BurstSignal::regular(hits, 9000), 2);

    juce::MemoryBlock stems[2][2];
    const char* shifts[] = {"0", c.shift};

    for (int s = 0; s < 2; ++s)
    {
        const auto out = work.getChildFile(juce::String("out-") + shifts[s]);
        juce::StringArray arguments{"--input",   input.getFullPathName(),
                                    "--out",     out.getFullPathName(),
                                    "--devices", "2",
                                    "--shift",   shifts[s]};
        // Both runs get the case's options, so only the shift and the output folder differ between
        // them.
        for (const auto& option : c.options)
            arguments.add(option);

        const auto run = runRender(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.hitsOfAll(2), hits) << run.output;
        // Only the second run may report a shift. Without this check, a renderer that ignored the
        // option would give equal stems and pass.
        EXPECT_EQ(run.output.find("shifted by") != std::string::npos, s == 1) << run.output;

        for (int device = 0; device < 2; ++device)
            ASSERT_TRUE(out.getChildFile("device-" + juce::String(device + 1) + ".wav")
                            .loadFileAsData(stems[s][device]));
    }

    // Whole files are compared, header and samples, so a stem of another length fails too.
    for (int device = 0; device < 2; ++device)
        EXPECT_TRUE(stems[0][device] == stems[1][device]) << "device " << device + 1;
}

// 370 is ten blocks of 37, so it needs no lookahead. 4095 is 40 blocks of 100 and 95 samples over,
// which moves the hits within their blocks, so that case has lookahead.
INSTANTIATE_TEST_SUITE_P(
    Shifts, RenderShift,
    testing::Values(ShiftCase{"two whole blocks", "1024", {}},
                    ShiftCase{"whole blocks of 37", "370", {"--block-size", "37"}},
                    ShiftCase{"one sample in blocks of one", "1", {"--block-size", "1"}},
                    ShiftCase{"any shift with lookahead", "37", {"--lookahead", "10"}},
                    ShiftCase{"any shift with lookahead, drums",
                              "441",
                              {"--lookahead", "10", "--detect", "drums"}},
                    ShiftCase{"a long shift with lookahead, drums",
                              "4095",
                              {"--lookahead", "20", "--detect", "drums", "--block-size", "100"}}),
    caseName<ShiftCase>);

TEST(RenderShift, RefusesAShiftOutOfRange)
{
    const auto work = freshWorkFolder();

    for (const char* shift : {"-1", "x", "230400001"})
    {
        const auto run =
            runRender({"--out", work.getChildFile("out").getFullPathName(), "--shift", shift});
        EXPECT_NE(run.exitCode, 0) << shift;
        // The message must name the option, so a run that fails for another reason does not pass.
        EXPECT_NE(run.output.find("--shift"), std::string::npos) << run.output;
    }
}
} // namespace
} // namespace mqrv::test
