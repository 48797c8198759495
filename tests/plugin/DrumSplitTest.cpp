#include "DrumKitTracks.h"
#include "GroupChoices.h"
#include "HostedPlugin.h"
#include "LastDeviceFirst.h"
#include "SplitScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace mqrv::test
{
namespace
{
constexpr int8_t lookaheadTen = 2; // choice

// A track with the envelope that fits its hits (long enough for the attack,
// ended before the next hit with the lookahead and a block of hand-over
// added) and a threshold inside the range that splits it.
struct TrackSetup
{
    DrumTrackId id;
    float threshold;
    float hold;
    float decay;
};

const std::vector<TrackSetup> splitTracks = {
    {DrumTrackId::kickSnare, 0.18f, 0.3f, 0.1f},   {DrumTrackId::tightHats, 0.22f, 0.12f, 0.07f},
    {DrumTrackId::groove, 0.12f, 0.15f, 0.07f},    {DrumTrackId::toms, 0.2f, 0.12f, 0.07f},
    {DrumTrackId::looseHats, 0.22f, 0.12f, 0.07f},
};

using Group = std::vector<std::unique_ptr<juce::AudioPluginInstance>>;

Group loadGroup(Format format, double rate, int devices)
{
    Group group;

    for (int d = 0; d < devices; ++d)
    {
        group.push_back(loadPlugin(format, rate));
        if (group.back() == nullptr)
            return {};
    }

    return group;
}

void configure(const Group& group, Format format, const TrackSetup& setup, float threshold,
               int8_t detect)
{
    for (size_t d = 0; d < group.size(); ++d)
    {
        ChunkFields fields;
        fields.device = static_cast<int8_t>(d);
        fields.lastDevice = static_cast<int8_t>(group.size() - 1);
        fields.threshold = threshold;
        fields.hold = setup.hold;
        fields.decay = setup.decay;
        fields.lookahead = lookaheadTen;
        fields.detect = detect;
        setProcessorChunk(*group[d], format, makeChunk(fields));
    }
}

// The track through every device block by block, the last device first, as
// a host may run them; each device's stems with the lookahead's latency
// taken out, and a second of silence after it so that every envelope ends.
std::vector<StemSegment> split(const Group& group, const DrumTrack& track)
{
    const int latency =
        GroupChoices::lookaheadSamples(lookaheadTen, static_cast<int>(track.sampleRate));
    const int length = track.length() + static_cast<int>(track.sampleRate);
    const auto outputs = outputsLastDeviceFirst(group, track.samples, hostBlockSize, length);
    return stemsFromOutputs(outputs, latency);
}

struct SplitCase
{
    Format format;
    int devices;
    double rate;
    bool inverted;
    TrackSetup setup;
};

std::string splitCaseName(const testing::TestParamInfo<SplitCase>& info)
{
    const auto& c = info.param;
    return std::string(formatName(c.format)) + drumTrackName(c.setup.id) +
           std::to_string(c.devices) + "Devices" + std::to_string(static_cast<int>(c.rate)) +
           (c.inverted ? "Inverted" : "");
}

std::vector<SplitCase> splitCases()
{
    std::vector<SplitCase> cases;
    for (const auto format : builtFormats())
    {
        if (format == Format::vst2)
            continue;
        for (const auto& setup : splitTracks)
            for (const int devices : {2, 3})
                for (const double rate : {44100.0, 96000.0})
                    for (const bool inverted : {false, true})
                        cases.push_back({format, devices, rate, inverted, setup});
    }
    return cases;
}

class DrumSplit : public testing::TestWithParam<SplitCase>
{
};

// With Drums, every hit of the track lands in exactly one stem, the stems
// in the forward order of the devices; each stem starts no earlier than
// 0.5 ms before its hit and keeps 95 % of the hit's first 10 ms; nothing
// else sounds in any stem.
TEST_P(DrumSplit, EveryHitInExactlyOneStem)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";
    const auto& c = GetParam();
    const auto track = buildDrumTrack(c.setup.id, c.rate, c.inverted);
    const auto group = loadGroup(c.format, c.rate, c.devices);
    ASSERT_EQ(static_cast<int>(group.size()), c.devices);
    configure(group, c.format, c.setup, c.setup.threshold, GroupChoices::detectDrums);

    const auto stems = split(group, track);
    const auto score = scoreSplit(track, stems);
    EXPECT_EQ(score.errors(), 0) << describeScore(score);
    EXPECT_EQ(score.found, score.hits) << describeScore(score);

    for (size_t s = 0; s < stems.size(); ++s)
        EXPECT_EQ(stems[s].device, static_cast<int>(s) % c.devices) << "stem " << s;
}

INSTANTIATE_TEST_SUITE_P(Tracks, DrumSplit, testing::ValuesIn(splitCases()), splitCaseName);

// With the threshold knob fully right the Drums detector finds nothing either,
// in either polarity, even where the hits reach beyond full scale: every stem
// stays silent.
TEST(DrumSplitThreshold, OneDetectsNothing)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";
    const auto group = loadGroup(Format::vst3, 44100.0, 2);
    ASSERT_EQ(group.size(), 2u);
    configure(group, Format::vst3, splitTracks[0], 1.0f, GroupChoices::detectDrums);

    for (const bool inverted : {false, true})
    {
        auto track = buildDrumTrack(DrumTrackId::kickSnare, 44100.0, inverted);
        track.samples.applyGain(2.0f);
        EXPECT_TRUE(split(group, track).empty()) << (inverted ? "inverted" : "");
    }
}

struct SweepResult
{
    double low = 0.0; // level, dB
    double high = 0.0;
    bool found = false; // a threshold splits it
    double best = 0.0;  // the range's middle, or the threshold of fewest errors
    SplitScore atBest;
};

// The widest run of thresholds, in steps of 1 dB of the level, that splits
// the track without an error.
SweepResult sweep(const Group& group, Format format, const DrumTrack& track,
                  const TrackSetup& setup, int8_t detect)
{
    SweepResult result;
    double runStart = 0.0;
    bool inRun = false;
    double width = -1.0;
    int fewestErrors = std::numeric_limits<int>::max();

    for (double db = -48.0; db <= -1.0; db += 1.0)
    {
        const auto threshold = static_cast<float>(std::pow(10.0, db / 40.0));
        configure(group, format, setup, threshold, detect);
        const auto score = scoreSplit(track, split(group, track));

        if (score.errors() < fewestErrors)
        {
            fewestErrors = score.errors();
            result.best = db;
            result.atBest = score;
        }

        if (score.errors() == 0)
        {
            if (!inRun)
                runStart = db;
            inRun = true;
            if (db - runStart > width)
            {
                width = db - runStart;
                result.low = runStart;
                result.high = db;
            }
        }
        else
        {
            inRun = false;
        }
    }

    result.found = width >= 0.0;
    if (result.found)
    {
        result.best = (result.low + result.high) / 2.0;
        configure(group, format, setup, static_cast<float>(std::pow(10.0, result.best / 40.0)),
                  detect);
        result.atBest = scoreSplit(track, split(group, track));
    }
    return result;
}

// The range of thresholds that splits each track without an error, Classic
// beside Drums, through two devices of the VST3 plug-in at 44.1 kHz; Drums
// splits every track over at least 6 dB.
TEST(DrumSplitSweep, DrumsSplitsEachTrackOverAWideRangeOfThresholds)
{
    ASSERT_TRUE(drumKitsInstalled()) << "hydrogen-drumkits is not installed";
    const auto group = loadGroup(Format::vst3, 44100.0, 2);
    ASSERT_EQ(group.size(), 2u);

    std::printf("%-14s %-7s %-36s %s\n", "track", "detect", "range of the level (knob)",
                "at the range's middle, or where fewest errors");

    for (const auto& setup : splitTracks)
    {
        const auto track = buildDrumTrack(setup.id, 44100.0);

        for (const int8_t detect : {int8_t{0}, int8_t{1}})
        {
            const auto r = sweep(group, Format::vst3, track, setup, detect);
            char range[64];
            std::snprintf(range, sizeof(range), "none; fewest errors at %3.0f dB", r.best);
            if (r.found)
                std::snprintf(range, sizeof(range), "%3.0f..%3.0f dB (t %.2f..%.2f) %2.0f dB",
                              r.low, r.high, std::pow(10.0, r.low / 40.0),
                              std::pow(10.0, r.high / 40.0), r.high - r.low);
            std::printf("%-14s %-7s %-36s %s\n", drumTrackName(setup.id),
                        GroupChoices::detectNames[detect], range, describeScore(r.atBest).c_str());

            if (detect == GroupChoices::detectDrums)
            {
                EXPECT_GE(r.high - r.low, 6.0) << drumTrackName(setup.id);
            }
        }
    }
}
} // namespace
} // namespace mqrv::test
