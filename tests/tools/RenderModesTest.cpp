#include "RenderRun.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mqrv::test
{
namespace
{
constexpr int numBursts = 7;
constexpr juce::int64 spacing = 12000;

// The open device's detection adds 10 per loud sample from 0 and opens at
// 2000: the gate opens on the 200th sample of a burst. With lookahead it opens
// on the burst's first sample once the latency is taken out of the files.
constexpr juce::int64 detectionDelay = 199;

// Samples of gain 1 for a hold knob v at 44100 Hz: the opening sample and
// 4 v^2 seconds of hold; attack and decay of 0.001 take one sample each at
// gain 1 and 0.
constexpr juce::int64 holdSamples(double v)
{
    return static_cast<juce::int64>(4.0 * v * v * testRate + 0.5) + 1;
}

std::vector<int> devicesIn(const std::string& order)
{
    std::vector<int> devices;
    std::istringstream words(order);
    int device = 0;

    while (words >> device)
        devices.push_back(device);

    return devices;
}

struct ModeCase
{
    std::string description;
    std::vector<std::string> options;
    int devices;
    std::string order; // "random": any device per hit, as the summary says
    juce::int64 soundingLength;
    juce::int64 openingDelay = detectionDelay;
};

class RenderModes : public testing::TestWithParam<ModeCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// Each device's file sounds exactly where the hits that the summary gives it
// opened its gate, for as long as the envelope lasts, and nowhere else.
TEST_P(RenderModes, EachDeviceSoundsExactlyForItsHits)
{
    const auto& param = GetParam();
    const auto input = work.getChildFile("bursts.wav");
    const auto out = work.getChildFile("out");
    const auto signal = BurstSignal::regular(numBursts, spacing);
    writeSignal(input, signal, 2);

    juce::StringArray arguments{"--input",   input.getFullPathName(),
                                "--out",     out.getFullPathName(),
                                "--devices", juce::String(param.devices)};

    for (const auto& option : param.options)
        arguments.add(option);

    const auto run = runRender(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto order = run.hitOrder();
    std::vector<int> owners = devicesIn(order);

    if (param.order == "random")
    {
        ASSERT_EQ(owners.size(), static_cast<size_t>(numBursts)) << run.output;
        for (int owner : owners)
            EXPECT_TRUE(owner >= 1 && owner <= param.devices) << run.output;
    }
    else
        EXPECT_EQ(order, param.order) << run.output;

    for (int device = 1; device <= param.devices; ++device)
    {
        std::vector<SoundingRun> expected;

        for (size_t hit = 0; hit < owners.size(); ++hit)
            if (owners[hit] == device)
            {
                const auto start = signal.starts[hit] + param.openingDelay;
                expected.push_back({start, start + param.soundingLength});
            }

        EXPECT_EQ(run.hitsOf(device), static_cast<int>(expected.size())) << run.output;

        const auto sound = readSound(out.getChildFile("device-" + juce::String(device) + ".wav"));
        EXPECT_EQ(sound.samples.getNumSamples(), signal.length) << "device " << device;
        const auto runs = soundingRuns(sound.samples);
        ASSERT_EQ(runs.size(), expected.size()) << "device " << device << "\n" << run.output;

        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(runs[i].start, expected[i].start) << "device " << device << ", run " << i;
            EXPECT_NEAR(static_cast<double>(runs[i].end), static_cast<double>(expected[i].end), 2.0)
                << "device " << device << ", run " << i;
        }
    }
}

const auto defaultHold = holdSamples(0.2);

INSTANTIATE_TEST_SUITE_P(
    Modes, RenderModes,
    testing::Values(
        ModeCase{"Fwrd over 3 devices", {"--mode", "Fwrd"}, 3, "1 2 3 1 2 3 1", defaultHold},
        ModeCase{"Default mode is Fwrd", {}, 3, "1 2 3 1 2 3 1", defaultHold},
        ModeCase{"Fwrd over 4 devices in blocks of 100",
                 {"--block-size", "100"},
                 4,
                 "1 2 3 4 1 2 3",
                 defaultHold},
        ModeCase{"Fwrd over 1 device", {}, 1, "1 1 1 1 1 1 1", defaultHold},
        ModeCase{"PPng over 3 devices", {"--mode", "PPng"}, 3, "1 2 3 2 1 2 3", defaultHold},
        ModeCase{"PPng over 2 devices", {"--mode", "ppng"}, 2, "1 2 1 2 1 2 1", defaultHold},
        ModeCase{"Rnd over 3 devices", {"--mode", "Rnd"}, 3, "random", defaultHold},
        ModeCase{"VST2 Fwrd over 3 devices", {"--vst2"}, 3, "1 2 3 1 2 3 1", defaultHold},
        ModeCase{"VST2 PPng over 4 devices",
                 {"--vst2", "--mode", "PPng"},
                 4,
                 "1 2 3 4 3 2 1",
                 defaultHold},
        ModeCase{"Group G", {"--group", "G"}, 3, "1 2 3 1 2 3 1", defaultHold},
        ModeCase{"Shorter hold", {"--hold", "0.1"}, 3, "1 2 3 1 2 3 1", holdSamples(0.1)},
        ModeCase{"Threshold level just under the bursts",
                 {"--threshold", "0.94"},
                 3,
                 "1 2 3 1 2 3 1",
                 defaultHold},
        ModeCase{
            "Threshold level above the bursts", {"--threshold", "0.95"}, 3, "none", defaultHold},
        ModeCase{"Threshold 1 turns detection off", {"--threshold=1"}, 2, "none", defaultHold},
        // The bursts' level is -0.92 dBFS.
        ModeCase{"Threshold in dBFS just under the bursts",
                 {"--threshold-db", "-1"},
                 3,
                 "1 2 3 1 2 3 1",
                 defaultHold},
        ModeCase{"Threshold in dBFS just over the bursts",
                 {"--threshold-db=-0.9"},
                 3,
                 "none",
                 defaultHold},
        ModeCase{"Threshold of 0 dBFS turns detection off",
                 {"--threshold-db", "0"},
                 2,
                 "none",
                 defaultHold},
        ModeCase{"Lookahead 10 ms", {"--lookahead", "10"}, 3, "1 2 3 1 2 3 1", defaultHold, 0},
        ModeCase{"Lookahead 5 ms in blocks of 100",
                 {"--lookahead", "5", "--block-size", "100"},
                 4,
                 "1 2 3 4 1 2 3",
                 defaultHold,
                 0},
        ModeCase{"VST2 lookahead 20 ms",
                 {"--vst2", "--lookahead=20"},
                 2,
                 "1 2 1 2 1 2 1",
                 defaultHold,
                 0},
        ModeCase{"Lookahead off", {"--lookahead", "OFF"}, 3, "1 2 3 1 2 3 1", defaultHold},
        ModeCase{"Rearm 50 ms", {"--rearm", "50"}, 3, "1 2 3 1 2 3 1", defaultHold},
        // Drums finds a burst on its first loud sample, without lookahead too.
        ModeCase{"Drums", {"--detect", "Drums"}, 3, "1 2 3 1 2 3 1", defaultHold, 0},
        ModeCase{"Drums with lookahead 10 ms",
                 {"--detect=drums", "--lookahead", "10"},
                 2,
                 "1 2 1 2 1 2 1",
                 defaultHold,
                 0},
        ModeCase{"Rearm 25 ms with lookahead 10 ms",
                 {"--rearm=25", "--lookahead", "10"},
                 2,
                 "1 2 1 2 1 2 1",
                 defaultHold,
                 0}),
    caseName<ModeCase>);
// An envelope that lasts over the next burst, across silent input, is one
// hit: the summary counts envelopes, though each device's file sounds twice
// per envelope.
TEST(RenderHitCount, EnvelopeOverSilentInputCountsOnce)
{
    const auto work = freshWorkFolder();
    const auto input = work.getChildFile("bursts.wav");
    auto signal = BurstSignal::regular(32, 8000);
    signal.background = 0.0f;
    writeSignal(input, signal, 2);

    // A hold of 0.3 s covers the next burst, not the one after it.
    const auto run = runRender({"--input", input.getFullPathName(), "--out",
                                work.getChildFile("out").getFullPathName(), "--devices", "3",
                                "--threshold", "0.1", "--hold", "0.274"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    juce::StringArray order;

    for (int hit = 0; hit < 16; ++hit)
        order.add(juce::String(hit % 3 + 1));

    EXPECT_EQ(run.hitOrder(), order.joinIntoString(" ").toStdString()) << run.output;

    for (const auto& [device, hits] : {std::pair{1, 6}, std::pair{2, 5}, std::pair{3, 5}})
    {
        EXPECT_EQ(run.hitsOf(device), hits) << run.output;
        const auto sound =
            readSound(work.getChildFile("out/device-" + juce::String(device) + ".wav"));
        EXPECT_EQ(soundingRuns(sound.samples).size(), static_cast<size_t>(2 * hits))
            << "device " << device;
    }
}

// The summary names the group's detector, lookahead and re-arm time, the latency it
// took out of the files, and the knobs with the threshold's level in dBFS and
// the stages' times.
TEST(RenderSummaryLine, ShowsLookaheadAndRearm)
{
    const auto work = freshWorkFolder();
    const auto input = work.getChildFile("bursts.wav");
    writeSignal(input, BurstSignal::regular(2, spacing), 2);

    const auto run = runRender({"--input", input.getFullPathName(), "--out",
                                work.getChildFile("out").getFullPathName(), "--rearm", "25",
                                "--lookahead", "10", "--detect", "drums"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(
                  "detect Drums, mode Fwrd, re-arm 25 ms, lookahead 10 ms (latency of 441 samples"),
              std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("Knobs: threshold 0.4 (-15.9 dBFS), attack 0.001 (0.004 ms), hold 0.2 "
                        "(160 ms), decay 0.001 (0.004 ms)\n"),
        std::string::npos)
        << run.output;
}
} // namespace
} // namespace mqrv::test
