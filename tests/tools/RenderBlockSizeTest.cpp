#include "RenderRun.h"

#include <gtest/gtest.h>

namespace mqrv::test
{
namespace
{
// 64 hi-hat hits in 16th notes at 120 bpm, through two devices with a 20 ms
// lookahead and a hold of 20 ms: each hit begins some 3700 samples after the
// envelope of the one before ends, less than a block of 4096, so a device
// that started to listen at the next block's start would find it late.
TEST(RenderBlockSize, StemsWithLookaheadAreTheSameForSmallAndLargeBlocks)
{
    constexpr int hits = 64;
    const auto work = freshWorkFolder();
    const auto input = work.getChildFile("sixteenths.wav");
    writeSignal(input, BurstSignal::regular(hits, 5512), 2);

    juce::MemoryBlock stems[2][2];
    const char* blockSizes[] = {"64", "4096"};

    for (int b = 0; b < 2; ++b)
    {
        const auto out = work.getChildFile(juce::String("out-") + blockSizes[b]);
        const auto run = runRender({"--input", input.getFullPathName(), "--out",
                                    out.getFullPathName(), "--devices", "2", "--lookahead", "20",
                                    "--hold", "0.07", "--block-size", blockSizes[b]});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.hitsOf(1), hits / 2) << run.output;
        EXPECT_EQ(run.hitsOf(2), hits / 2) << run.output;

        for (int device = 0; device < 2; ++device)
            ASSERT_TRUE(out.getChildFile("device-" + juce::String(device + 1) + ".wav")
                            .loadFileAsData(stems[b][device]));
    }

    for (int device = 0; device < 2; ++device)
        EXPECT_TRUE(stems[0][device] == stems[1][device]) << "device " << device + 1;
}
} // namespace
} // namespace mqrv::test
