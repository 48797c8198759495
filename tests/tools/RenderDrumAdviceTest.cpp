#include "RenderRun.h"

#include "CaseName.h"
#include "DrumKitTracks.h"

#include <gtest/gtest.h>

#include <regex>

namespace mqrv::test
{
namespace
{
void writeTrack(const juce::File& file, const DrumTrack& track)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), track.sampleRate, 1, 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    stream.release();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(track.samples, 0, track.length()));
}

struct DrumAdviceCase
{
    std::string description;
    DrumTrackId track;
    std::vector<std::string> options;
    bool advised; // the hits come inside the envelopes: a hold is advised
};

class RenderDrumAdvice : public testing::TestWithParam<DrumAdviceCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// On recorded drums the advice counts the detector's own hits: a clean split
// gets none, and a split whose envelopes outlast the gaps gets a hold that
// takes every hit on a second render.
TEST_P(RenderDrumAdvice, FollowsTheDetector)
{
    if (!drumKitsInstalled())
        GTEST_SKIP() << "the drum kits are not installed";

    const auto& param = GetParam();
    const auto track = buildDrumTrack(param.track, 44100.0);
    const auto input = work.getChildFile("track.wav");
    writeTrack(input, track);
    const int expected = static_cast<int>(track.hits.size());
    juce::StringArray arguments{
        "--input", input.getFullPathName(), "--devices", "3", "--detect", "drums", "--overwrite"};

    for (const auto& option : param.options)
        arguments.add(option);

    auto first = arguments;
    first.addArray({"--out", work.getChildFile("first").getFullPathName()});
    const auto run = runRender(first);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto advice = run.advice();

    if (!param.advised)
    {
        EXPECT_TRUE(advice.empty()) << run.output;
        EXPECT_EQ(run.hitsOfAll(3), expected) << run.output;
        return;
    }

    ASSERT_EQ(advice.size(), 1u) << run.output;
    EXPECT_NE(advice[0].find("hits that the Drums detector finds"), std::string::npos) << advice[0];
    std::smatch match;
    ASSERT_TRUE(std::regex_search(advice[0], match, std::regex("--hold ([0-9.]+)$"))) << advice[0];

    auto again = arguments;
    again.addArray(
        {"--hold", match[1].str(), "--out", work.getChildFile("again").getFullPathName()});
    const auto advised = runRender(again);
    ASSERT_EQ(advised.exitCode, 0) << advised.output;
    EXPECT_TRUE(advised.advice().empty()) << advised.output;
    EXPECT_EQ(advised.hitsOfAll(3), expected) << advised.output;
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, RenderDrumAdvice,
    testing::Values(
        // 16ths at 140 bpm are 107 ms apart.
        DrumAdviceCase{
            "Tight hats with a hold of 40 ms", DrumTrackId::tightHats, {"--hold", "0.1"}, false},
        DrumAdviceCase{
            "Loose hats with a hold of 40 ms", DrumTrackId::looseHats, {"--hold", "0.1"}, false},
        // A hand-over back to device 1 waits for the next block.
        DrumAdviceCase{"Tight hats with a hold of 40 ms in blocks of 2048",
                       DrumTrackId::tightHats,
                       {"--hold", "0.1", "--block-size", "2048"},
                       false},
        DrumAdviceCase{
            "Tight hats with the default hold of 160 ms", DrumTrackId::tightHats, {}, true},
        DrumAdviceCase{
            "Loose hats with the default hold of 160 ms", DrumTrackId::looseHats, {}, true},
        // Quarter notes at 120 bpm are 500 ms apart.
        DrumAdviceCase{
            "Kick and snare with the default hold of 160 ms", DrumTrackId::kickSnare, {}, false}),
    caseName<DrumAdviceCase>);
} // namespace
} // namespace mqrv::test
