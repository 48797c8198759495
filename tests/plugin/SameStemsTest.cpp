#include "DrumKitTracks.h"
#include "GroupChoices.h"
#include "GroupHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The same track gives the same stems, bit for bit, whatever the host's block
// sizes, its order and threads, where the track starts, and how often it is
// played, through the built plug-ins of every format, with either detector.
namespace mqrv::test
{
namespace
{
constexpr int numDevices = 3;
constexpr int8_t lookaheadTen = 2; // choice
constexpr int largestBlock = 8192;
constexpr double rate = 44100.0;
// Enough of each track for a dozen hits and more.
constexpr double trackSeconds = 2.5;

struct TrackCase
{
    DrumTrackId id;
    float threshold;
    float hold;
    float decay;
};

// 16th hats at 140 bpm, and kick and snare, with envelopes that end before
// the next hit.
const TrackCase tracks[] = {
    {DrumTrackId::tightHats, 0.22f, 0.12f, 0.07f},
    {DrumTrackId::kickSnare, 0.18f, 0.3f, 0.1f},
};

const Format formats[] = {Format::vst3, Format::vst2, Format::lv2};

ChunkFields fieldsFor(const TrackCase& track, int8_t detect, int8_t lookahead = lookaheadTen)
{
    ChunkFields fields;
    fields.detect = detect;
    fields.attack = 0.001f;
    fields.hold = track.hold;
    fields.decay = track.decay;
    fields.threshold = track.threshold;
    fields.lookahead = lookahead;
    return fields;
}

const juce::AudioBuffer<float>& trackSamples(DrumTrackId id)
{
    static std::map<DrumTrackId, juce::AudioBuffer<float>> built;
    auto found = built.find(id);

    if (found == built.end())
    {
        const auto track = buildDrumTrack(id, rate);
        const int length = std::min(track.length(), static_cast<int>(trackSeconds * rate));
        juce::AudioBuffer<float> samples(2, std::max(0, length));

        for (int channel = 0; channel < 2 && length > 0; ++channel)
            samples.copyFrom(channel, 0, track.samples, channel, 0, length);

        found = built.emplace(id, std::move(samples)).first;
    }

    return found->second;
}

// The input after shift samples of silence.
juce::AudioBuffer<float> delayed(const juce::AudioBuffer<float>& input, int shift)
{
    juce::AudioBuffer<float> out(2, input.getNumSamples() + shift);
    out.clear();

    for (int channel = 0; channel < 2; ++channel)
        out.copyFrom(channel, shift, input, channel, 0, input.getNumSamples());

    return out;
}

// The stems from sample from on.
Stems from(const Stems& stems, int first)
{
    Stems out;

    for (const auto& stem : stems)
    {
        juce::AudioBuffer<float> kept(2, stem.getNumSamples() - first);

        for (int channel = 0; channel < 2; ++channel)
            kept.copyFrom(channel, 0, stem, channel, first, kept.getNumSamples());

        out.push_back(std::move(kept));
    }

    return out;
}

// Per hit, from its onset (latency samples later in the stems) to the next
// hit's: the devices whose stems sound, or with loudest the one that sounds
// most; a digit per device, '-' for none.
std::string devicesPerHit(const Stems& stems, const std::vector<DrumHit>& hits, int length,
                          int latency = 0, bool loudest = false)
{
    std::string opened;

    for (size_t h = 0; h < hits.size() && hits[h].onset < length; ++h)
    {
        const int from = hits[h].onset + latency;
        const int to = std::min(h + 1 < hits.size() ? hits[h + 1].onset + latency : length, length);
        std::string these;
        float most = 0.0f;

        for (size_t d = 0; d < stems.size(); ++d)
        {
            const float level = stems[d].getRMSLevel(0, from, to - from);

            if (level > 0.0f && !loudest)
                these += static_cast<char>('1' + d);
            else if (level > most)
                these = std::string(1, static_cast<char>('1' + d));

            most = std::max(most, level);
        }

        opened += (these.empty() ? std::string("-") : these) + " ";
    }

    return opened;
}

// A run of block sizes as a host that changes its buffer might give them.
const std::vector<int> varyingSizes = {512, 7, 1024, 64, 1, 441, 8192, 100, 333, 4096, 16};

// Every block size, and the varying run, in every host order.
struct Run
{
    std::string name;
    std::vector<int> sizes;
    HostOrder order;
};

std::vector<Run> everyRun()
{
    std::vector<Run> runs;

    for (const auto& [name, sizes] :
         std::vector<std::pair<std::string, std::vector<int>>>{{"Block1", {1}},
                                                               {"Block16", {16}},
                                                               {"Block64", {64}},
                                                               {"Block100", {100}},
                                                               {"Block441", {441}},
                                                               {"Block512", {512}},
                                                               {"Block1024", {1024}},
                                                               {"Block4096", {4096}},
                                                               {"Block8192", {8192}},
                                                               {"Varying", varyingSizes}})
        for (const auto order : allHostOrders)
            runs.push_back({name + hostOrderName(order), sizes, order});

    return runs;
}

using StemParam = std::tuple<Format, int8_t, TrackCase>;

std::string stemCaseName(const testing::TestParamInfo<StemParam>& tested)
{
    const auto& [format, detect, track] = tested.param;
    return std::string(formatName(format)) + GroupChoices::detectNames[detect] +
           drumTrackName(track.id);
}

class SameStems : public testing::TestWithParam<StemParam>
{
  protected:
    void SetUp() override
    {
        if (!drumKitsInstalled())
            GTEST_SKIP() << "hydrogen-drumkits is not installed";
    }

    // A fresh group, the input block by block.
    Stems render(const juce::AudioBuffer<float>& input, std::vector<int> sizes, HostOrder order,
                 int8_t lookahead = lookaheadTen)
    {
        const auto& [format, detect, track] = GetParam();
        GroupHost host(format, numDevices, fieldsFor(track, detect, lookahead), rate, largestBlock);

        if (!host.isLoaded())
            return {};

        host.setBlockSizes(std::move(sizes));
        return host.run(input, order);
    }

    const juce::AudioBuffer<float>& input() const
    {
        return trackSamples(std::get<2>(GetParam()).id);
    }
};

// Every block size, varying sizes, every order and two threads: the stems of
// 512-sample blocks in device order.
TEST_P(SameStems, WhateverTheBlocksAndTheOrder)
{
    const auto expected = render(input(), {512}, HostOrder::deviceOrder);
    ASSERT_FALSE(expected.empty());

    // Every hit opens its device, in turn: its stem sounds most over the hit.
    const auto track = buildDrumTrack(std::get<2>(GetParam()).id, rate);
    const int length = input().getNumSamples();
    const auto opened =
        devicesPerHit(expected, track.hits, length,
                      GroupChoices::lookaheadSamples(lookaheadTen, static_cast<int>(rate)), true);
    std::string inTurn;

    for (size_t hit = 0; inTurn.size() < opened.size(); ++hit)
        inTurn += std::to_string(hit % numDevices + 1) + " ";

    EXPECT_EQ(opened, inTurn);

    for (const auto& run : everyRun())
        EXPECT_TRUE(sameStems(expected, render(input(), run.sizes, run.order))) << run.name;
}

// The track after k samples of silence: the stems, k samples later.
TEST_P(SameStems, WhereverTheTrackStarts)
{
    const auto expected = render(input(), {512}, HostOrder::deviceOrder);
    ASSERT_FALSE(expected.empty());

    for (const int shift : {1, 37, 272, 441, 772, 4095})
        EXPECT_TRUE(sameStems(
            expected, from(render(delayed(input(), shift), {512}, HostOrder::reversed), shift)))
            << "shift " << shift;
}

// Without lookahead the group hands over at the next block: the track whole
// blocks later gives the stems as many blocks later.
TEST_P(SameStems, WithoutLookaheadWholeBlocksLater)
{
    const auto expected =
        render(input(), {512}, HostOrder::deviceOrder, GroupChoices::lookaheadOff);
    ASSERT_FALSE(expected.empty());

    for (const int shift : {512, 1024, 4096})
        EXPECT_TRUE(
            sameStems(expected, from(render(delayed(input(), shift), {512}, HostOrder::reversed,
                                            GroupChoices::lookaheadOff),
                                     shift)))
            << "shift " << shift;
}

// Without lookahead, the track any number of samples later: every hit opens
// the same device, and no tail opens one.
// Drums only: the Classic count starts again at the block the hand-over
// waits for, so which hits it finds follows the block grid.
class SameHitsWithoutLookahead : public SameStems
{
};

TEST_P(SameHitsWithoutLookahead, WhereverTheTrackStarts)
{
    const auto track = buildDrumTrack(std::get<2>(GetParam()).id, rate);
    const int length = input().getNumSamples();
    const auto expected =
        devicesPerHit(render(input(), {512}, HostOrder::deviceOrder, GroupChoices::lookaheadOff),
                      track.hits, length);

    for (const int shift : {1, 37, 272, 441, 772})
        EXPECT_EQ(devicesPerHit(from(render(delayed(input(), shift), {512}, HostOrder::reversed,
                                            GroupChoices::lookaheadOff),
                                     shift),
                                track.hits, length),
                  expected)
            << "shift " << shift;
}

// Played twice in one process, the play-head back at 0 between, and again by
// a fresh group: the same stems each time.
TEST_P(SameStems, EveryTimeItPlays)
{
    const auto& [format, detect, track] = GetParam();
    const auto played = [&](GroupHost& host)
    {
        host.givePlayHead();
        return host.run(input(), HostOrder::reversed);
    };

    GroupHost host(format, numDevices, fieldsFor(track, detect), rate, 512);
    ASSERT_TRUE(host.isLoaded());
    const auto first = played(host);
    EXPECT_TRUE(sameStems(first, played(host))) << "played again";

    GroupHost fresh(format, numDevices, fieldsFor(track, detect), rate, 512);
    ASSERT_TRUE(fresh.isLoaded());
    EXPECT_TRUE(sameStems(first, played(fresh))) << "a fresh group";
}

INSTANTIATE_TEST_SUITE_P(FormatsDetectorsAndTracks, SameStems,
                         testing::Combine(testing::ValuesIn(formats),
                                          testing::Values(GroupChoices::detectClassic,
                                                          GroupChoices::detectDrums),
                                          testing::ValuesIn(tracks)),
                         stemCaseName);

INSTANTIATE_TEST_SUITE_P(FormatsAndTracks, SameHitsWithoutLookahead,
                         testing::Combine(testing::ValuesIn(formats),
                                          testing::Values(GroupChoices::detectDrums),
                                          testing::ValuesIn(tracks)),
                         stemCaseName);
} // namespace
} // namespace mqrv::test
