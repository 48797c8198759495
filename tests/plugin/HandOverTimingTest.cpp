#include "GroupChoices.h"
#include "GroupHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace mqrv::test
{
namespace
{
constexpr int numDevices = 3;
constexpr float holdKnob = 0.09f;
constexpr float decayKnob = 0.06f;

// Samples an envelope of these knobs lasts at the rate, to within a sample or
// two: the attack's one sample, then hold and decay.
int envelopeLength(double rate)
{
    const auto stage = [rate](float v) { return static_cast<int>(std::ceil(4.0 * v * v * rate)); };
    return 1 + stage(holdKnob) + stage(decayKnob);
}

// Hits about 60 ms apart, each a loud stretch and a quiet tail; each hit
// begins a few samples after the envelope of the one before ends in the
// delayed output, so a device that starts to listen late finds a shorter
// run, or none.
struct HitTrain
{
    HitTrain(double rate, int latency, int numHits = 10)
    {
        constexpr int gaps[] = {4, 23, 9, 40, 15, 31, 6, 18, 27, 12};
        constexpr int loudLength = 300;
        const int spacing = envelopeLength(rate) + latency;
        int onset = 1000;

        for (int hit = 0; hit < numHits; ++hit)
        {
            onsets.push_back(onset);
            onset += spacing + gaps[hit % std::size(gaps)];
        }

        samples.setSize(2, onset + 4000);
        samples.clear();

        for (int first : onsets)
            for (int i = 0; i < spacing; ++i)
            {
                const float tail = 0.15f * std::exp(-static_cast<float>(i) / 600.0f) *
                                   std::sin(0.05f * static_cast<float>(i));
                samples.setSample(0, first + i, i < loudLength ? 0.7f : tail);
                samples.setSample(1, first + i, i < loudLength ? 0.6f : -tail);
            }
    }

    // The hit whose stretch of the output, latency samples after its input,
    // holds the sample; -1 before the first.
    int hitAt(int sample, int latency) const
    {
        int hit = -1;

        while (hit + 1 < static_cast<int>(onsets.size()) &&
               onsets[static_cast<size_t>(hit + 1)] + latency <= sample)
            ++hit;

        return hit;
    }

    std::vector<int> onsets;
    juce::AudioBuffer<float> samples;
};

ChunkFields groupFields(int8_t mode, int8_t lookahead, int8_t detect)
{
    ChunkFields fields;
    fields.mode = mode;
    fields.detect = detect;
    fields.attack = 0.001f;
    fields.hold = holdKnob;
    fields.decay = decayKnob;
    fields.threshold = 0.4f;
    fields.lookahead = lookahead;
    return fields;
}

struct Setting
{
    Format format;
    int8_t mode;
    double rate;
    int8_t lookahead;
    int8_t detect = 0; // choice; 0 Classic

    bool operator<(const Setting& other) const
    {
        return std::tie(format, mode, rate, lookahead, detect) <
               std::tie(other.format, other.mode, other.rate, other.lookahead, other.detect);
    }
};

int latencyOf(const Setting& s)
{
    return GroupChoices::lookaheadSamples(s.lookahead, static_cast<int>(s.rate));
}

using GroupHook = std::function<void(GroupHost& host, int64_t start)>;

// The hit train through a fresh group of three, block by block; the hook runs
// before every block.
// Devices that hear the same track work out the split alike; fed apart, they
// share the group's turn.
enum class Feed
{
    alike,
    // Alike, with a play-head that plays from the start.
    alikePlaying,
    apart
};

// Fed apart, the group finds out from the first block's prints, and runs
// that block as devices fed alike do: the track comes after a block of
// silence, taken out of the stems, so that every hit meets the shared turn.
Stems render(const Setting& s, int blockSize, HostOrder order, int numHits = 10,
             const GroupHook& beforeBlock = {}, Feed feed = Feed::alike)
{
    GroupHost host(s.format, numDevices, groupFields(s.mode, s.lookahead, s.detect), s.rate,
                   blockSize);

    if (!host.isLoaded())
        return {};

    if (feed == Feed::apart)
        host.feedApart();

    if (feed == Feed::alikePlaying)
        host.givePlayHead();

    EXPECT_TRUE(host.awaitLatency(latencyOf(s)));
    GroupHost::BlockHook hook;

    const int lead = feed == Feed::apart ? blockSize : 0;

    if (beforeBlock)
        hook = [&](int64_t start) { beforeBlock(host, start - lead); };

    const auto train = HitTrain(s.rate, latencyOf(s), numHits).samples;
    juce::AudioBuffer<float> input(2, train.getNumSamples() + lead);
    input.clear();

    for (int channel = 0; channel < 2; ++channel)
        input.copyFrom(channel, lead, train, channel, 0, train.getNumSamples());

    auto stems = host.run(input, order, hook);

    for (auto& stem : stems)
    {
        juce::AudioBuffer<float> kept(2, train.getNumSamples());

        for (int channel = 0; channel < 2; ++channel)
            kept.copyFrom(channel, 0, stem, channel, lead, train.getNumSamples());

        stem = std::move(kept);
    }

    return stems;
}

// The stems of one sample per block in device order, once per setting.
const Stems& sampleBySample(const Setting& s)
{
    static std::map<Setting, Stems> rendered;
    auto found = rendered.find(s);

    if (found == rendered.end())
        found = rendered.emplace(s, render(s, 1, HostOrder::deviceOrder)).first;

    return found->second;
}

// Samples of the stem that sound, as a check that a run is not silent.
int64_t soundingSamples(const Stems& stems)
{
    int64_t count = 0;

    for (const auto& stem : stems)
        for (int i = 0; i < stem.getNumSamples(); ++i)
            count += stem.getSample(0, i) != 0.0f ? 1 : 0;

    return count;
}

const Format stemFormats[] = {Format::vst3, Format::vst2, Format::lv2};

struct ModeName
{
    int8_t mode;
    const char* name;
    int8_t detect = 0; // choice; 0 Classic
};

// Drums too: the device handed over to catches up with the group's detector.
const ModeName stemModes[] = {{0, "Fwrd"}, {1, "PPng"}, {0, "FwrdDrums", 1}};

struct BlockCase
{
    const char* name;
    double rate;
    int8_t lookahead; // choice
    int blockSize;
};

const BlockCase blockCases[] = {
    {"Block1", 44100.0, 2, 1},
    {"Block16", 44100.0, 2, 16},
    {"Block100", 44100.0, 2, 100},
    {"Block441", 44100.0, 2, 441},
    {"Block512At48kHz20ms", 48000.0, 3, 512},
};

using LookaheadParam = std::tuple<Format, ModeName, BlockCase, HostOrder>;

class HandOverWithLookahead : public testing::TestWithParam<LookaheadParam>
{
};

// With lookahead, the device handed over to listens from the sample after the
// hand-over whatever the block size and the host's order: every stem is the
// one of a host that runs one sample at a time in device order.
TEST_P(HandOverWithLookahead, StemsAreThoseOfOneSampleBlocksInDeviceOrder)
{
    const auto& [format, mode, block, order] = GetParam();
    const Setting setting{format, mode.mode, block.rate, block.lookahead, mode.detect};
    const auto& expected = sampleBySample(setting);
    ASSERT_FALSE(expected.empty());
    ASSERT_GT(soundingSamples(expected), 10000);

    EXPECT_TRUE(sameStems(expected, render(setting, block.blockSize, order)));
}

std::string lookaheadCaseName(const testing::TestParamInfo<LookaheadParam>& tested)
{
    const auto& [format, mode, block, order] = tested.param;
    return std::string(formatName(format)) + mode.name + block.name + hostOrderName(order);
}

INSTANTIATE_TEST_SUITE_P(FormatsModesBlocksAndOrders, HandOverWithLookahead,
                         testing::Combine(testing::ValuesIn(stemFormats),
                                          testing::ValuesIn(stemModes),
                                          testing::ValuesIn(blockCases),
                                          testing::ValuesIn(allHostOrders)),
                         lookaheadCaseName);

// A fingerprint of every sample of every stem, bit for bit (FNV-1a).
uint64_t fingerprint(const Stems& stems)
{
    uint64_t hash = 14695981039346656037u;

    for (const auto& stem : stems)
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < stem.getNumSamples(); ++i)
            {
                uint32_t bits = 0;
                const float value = stem.getSample(channel, i);
                std::memcpy(&bits, &value, sizeof bits);
                hash = (hash ^ bits) * 1099511628211u;
            }

    return hash;
}

struct ModeStems
{
    ModeName mode;
    // The stems of a host that runs the devices in order.
    uint64_t deviceOrderFingerprint;
};

// Those of the hand-over at device 0's next block with a device that counts
// nothing after its envelope until then: in Fwrd a device no longer takes the
// rest of its own hit again before the hand-over.
const ModeStems lookaheadOffStems[] = {{{0, "Fwrd"}, 0x5fc9aa1f10d69cb1u},
                                       {{1, "PPng"}, 0x1c8d63b1124fb6d9u}};

using OffParam = std::tuple<Format, ModeStems, HostOrder>;

class HandOverWithoutLookahead : public testing::TestWithParam<OffParam>
{
};

// Without lookahead the group hands over at the start of the block after the
// one in which the envelope ended, for every device whatever the host's
// order: the stems of a host that runs the devices in order.
TEST_P(HandOverWithoutLookahead, EveryOrderGivesTheStemsOfDeviceOrder)
{
    const auto& [format, mode, order] = GetParam();
    const Setting setting{format, mode.mode.mode, 44100.0, 0};
    const auto stems = render(setting, 512, order);
    ASSERT_FALSE(stems.empty());
    ASSERT_GT(soundingSamples(stems), 10000);
    EXPECT_EQ(fingerprint(stems), mode.deviceOrderFingerprint);
}

std::string offCaseName(const testing::TestParamInfo<OffParam>& tested)
{
    const auto& [format, mode, order] = tested.param;
    return std::string(formatName(format)) + mode.mode.name + hostOrderName(order);
}

INSTANTIATE_TEST_SUITE_P(FormatsModesAndOrders, HandOverWithoutLookahead,
                         testing::Combine(testing::ValuesIn(stemFormats),
                                          testing::ValuesIn(lookaheadOffStems),
                                          testing::ValuesIn(allHostOrders)),
                         offCaseName);

// Per hit of the train, the devices whose output opens while that hit's
// stretch of the output lasts, with the sample each opens on: an opening is a
// sounding sample after at least 64 silent ones.
struct Opening
{
    int device;
    int sample;
};

std::vector<std::vector<Opening>> openingsPerHit(const Stems& stems, const HitTrain& train,
                                                 int latency)
{
    std::vector<std::vector<Opening>> perHit(train.onsets.size());

    for (size_t d = 0; d < stems.size(); ++d)
    {
        int silent = 64;

        for (int i = 0; i < stems[d].getNumSamples(); ++i)
        {
            if (stems[d].getSample(0, i) == 0.0f && stems[d].getSample(1, i) == 0.0f)
            {
                ++silent;
                continue;
            }

            if (const int hit = train.hitAt(i, latency); silent >= 64 && hit >= 0)
                perHit[static_cast<size_t>(hit)].push_back({static_cast<int>(d), i});

            silent = 0;
        }
    }

    return perHit;
}

// The device that opened on each hit, 1-based, "-" for none and "*" for more
// than one: "1 2 3 - - 3 1".
std::string openers(const std::vector<std::vector<Opening>>& perHit)
{
    std::string result;

    for (const auto& hit : perHit)
    {
        result += result.empty() ? "" : " ";
        result += hit.empty()       ? "-"
                  : hit.size() == 1 ? std::to_string(hit.front().device + 1)
                                    : "*";
    }

    return result;
}

// With lookahead, the device handed over to listens from the sample after the
// hand-over with either detector: each hit, a few samples after the envelope
// before it, opens the next device (the Drums detector first hears the tail
// before that sample as what is already there).
TEST(HandOverWithLookahead, EveryHitOpensTheNextDeviceWithEitherDetector)
{
    for (const auto format : stemFormats)
        for (const int8_t detect : {int8_t{0}, int8_t{1}})
        {
            const Setting setting{format, 0, 44100.0, 2, detect};
            const HitTrain train(setting.rate, latencyOf(setting));
            EXPECT_EQ(openers(openingsPerHit(sampleBySample(setting), train, latencyOf(setting))),
                      "1 2 3 1 2 3 1 2 3 1")
                << formatName(format) << " detect " << int{detect};
        }
}

constexpr int longBlockHits = 30;

using OrderParam = std::tuple<Format, HostOrder>;

std::string orderCaseName(const testing::TestParamInfo<OrderParam>& tested)
{
    return std::string(formatName(std::get<0>(tested.param))) +
           hostOrderName(std::get<1>(tested.param));
}

class HandOverInLongBlocks : public testing::TestWithParam<OrderParam>
{
};

// Blocks longer than the lookahead, devices fed apart: the device whose
// envelope ended counts nothing until the hand-over, a lookahead before its
// block's end, and the device handed over to catches up from there as far as
// its delay line reaches. A hit that comes between the two goes to no device.
// No hit opens two devices, whatever the host's order; hits open on their
// onset, or on the first sample of the block where that has passed, and more
// of them than when the group handed over at device 0's next block (12 of
// the 30, each on the same sample where both open it).
TEST_P(HandOverInLongBlocks, NoHitOpensTwiceOrLaterThanBefore)
{
    const auto& [format, order] = GetParam();
    const Setting setting{format, 0, 44100.0, 2};
    const HitTrain train(setting.rate, latencyOf(setting), longBlockHits);
    const auto perHit = openingsPerHit(render(setting, 4096, order, longBlockHits, {}, Feed::apart),
                                       train, latencyOf(setting));

    // Where each hit opens a device, in any order; -1: none.
    const int opened[longBlockHits] = {1441,  -1, 6482,  -1,    -1, 14067, 16605, -1,
                                       21643, -1, 26696, -1,    -1, 34253, 36864, -1,
                                       41860, -1, 46898, 49432, -1, 54462, -1,    59508,
                                       -1,    -1, 67115, 69632, -1, 74687};
    constexpr size_t openedAtTheNextBlock = 12;
    size_t openings = 0;

    for (size_t hit = 0; hit < perHit.size(); ++hit)
    {
        ASSERT_LE(perHit[hit].size(), 1u) << "hit " << hit << ": " << openers(perHit);
        openings += perHit[hit].size();

        if (opened[hit] >= 0)
        {
            ASSERT_EQ(perHit[hit].size(), 1u) << "hit " << hit << ": " << openers(perHit);
            EXPECT_EQ(perHit[hit].front().sample, opened[hit]) << "hit " << hit;
        }
    }

    EXPECT_GT(openings, openedAtTheNextBlock) << openers(perHit);
}

INSTANTIATE_TEST_SUITE_P(FormatsAndOrders, HandOverInLongBlocks,
                         testing::Combine(testing::ValuesIn(stemFormats),
                                          testing::ValuesIn(allHostOrders)),
                         orderCaseName);

class GroupChangesWhilePlaying : public testing::TestWithParam<OrderParam>
{
  protected:
    static constexpr int blockSize = 256;
    const Setting setting{std::get<0>(GetParam()), 0, 44100.0, 2};
    const int latency = latencyOf(setting);
    const HitTrain train{setting.rate, latency, longBlockHits};

    // The first block start at or after the sample.
    static int64_t blockAt(int64_t sample)
    {
        return (sample + blockSize - 1) / blockSize * blockSize;
    }

    // The first block start after the hit's output has sounded for a while.
    int64_t whilePlaying(int hit) const
    {
        return blockAt(train.onsets[static_cast<size_t>(hit)] + latency + 400);
    }

    std::string run(const GroupHook& hook, Feed feed)
    {
        const auto stems =
            render(setting, blockSize, std::get<1>(GetParam()), longBlockHits, hook, feed);
        return stems.empty() ? std::string() : openers(openingsPerHit(stems, train, latency));
    }
};

// A device that the host calls again, or adds back, takes its place on the
// group's count as if another device of the group had begun the same block
// before it: nothing in the record tells that apart from the host running it
// first. When the host does run it first (reversed order, or two threads at
// once), it counts a block behind until the host runs it after another
// device, and a hand-over to it meanwhile comes a block late and can miss a
// hit that follows at once. Either way the group waits for it and goes on
// round from it; no hit opens two devices.
void expectGroupGoesRound(const std::string& opened, const std::string& before, HostOrder order)
{
    ASSERT_EQ(opened.substr(0, before.size()), before) << opened;
    auto after = opened.substr(before.size());
    EXPECT_EQ(after.find('*'), std::string::npos) << opened;

    if (order != HostOrder::reversed && order != HostOrder::twoThreads)
    {
        EXPECT_EQ(after.find('-'), std::string::npos) << opened;
    }

    after.erase(std::remove(after.begin(), after.end(), '-'), after.end());
    after.erase(std::remove(after.begin(), after.end(), ' '), after.end());
    EXPECT_EQ(after, std::string("312312312312312312312312312312").substr(0, after.size()))
        << opened;
    EXPECT_GE(after.size(), 16u) << opened;
}

// The hits in turn over three devices, with '-' for those of an absent one.
std::string inTurn(int hits, const std::function<bool(int hit)>& absent)
{
    std::string opened;

    for (int hit = 0; hit < hits; ++hit)
        opened += (hit > 0 ? " " : "") +
                  (absent(hit) ? std::string("-") : std::to_string(hit % numDevices + 1));

    return opened;
}

// Device 3 leaves while device 2 plays hit 5 and comes back before hit 8.
// Fed apart, the group waits for it; fed alike, only its hit 6 is lost.
TEST_P(GroupChangesWhilePlaying, RemovedDeviceAddedBackTakesItsTurn)
{
    const auto removal = whilePlaying(4);
    const auto comeBack = blockAt(train.onsets[7] - 1000);
    const GroupHook hook = [&](GroupHost& host, int64_t start)
    {
        if (start == removal)
            host.unload(2);
        if (start == comeBack)
            host.reload(2);
    };

    expectGroupGoesRound(run(hook, Feed::apart), "1 2 3 1 2 - - ", std::get<1>(GetParam()));
    EXPECT_EQ(run(hook, Feed::alike), inTurn(longBlockHits, [](int hit) { return hit == 5; }));
}

// Device 3 added back while device 2 plays hit 8 and the transport plays: it
// joins the group where it stands, and the group does not start again.
TEST_P(GroupChangesWhilePlaying, DeviceAddedWhileTheTransportPlaysJoins)
{
    const auto removal = whilePlaying(4);
    const auto comeBack = whilePlaying(7);
    const GroupHook hook = [&](GroupHost& host, int64_t start)
    {
        if (start == removal)
            host.unload(2);
        if (start == comeBack)
            host.reload(2);
    };

    EXPECT_EQ(run(hook, Feed::alikePlaying),
              inTurn(longBlockHits, [](int hit) { return hit == 5; }));
}

// The host stops calling device 2 in the middle of its envelope on hit 5 and
// calls it again two hits later. Fed apart, the rest of the envelope plays
// then (in hit 7's stretch), and the hand-over comes back to the group; fed
// alike, the others go on without it, and it joins again at once.
TEST_P(GroupChangesWhilePlaying, DeviceTheHostStopsCallingHandsOverWhenCalledAgain)
{
    const auto stop = whilePlaying(4);
    const auto resume = blockAt(train.onsets[6] + latency);
    const GroupHook hook = [&](GroupHost& host, int64_t start)
    {
        if (start == stop)
            host.setCalled(1, false);
        if (start == resume)
            host.setCalled(1, true);
    };

    expectGroupGoesRound(run(hook, Feed::apart), "1 2 3 1 2 - 2 ", std::get<1>(GetParam()));
    EXPECT_EQ(run(hook, Feed::alike), inTurn(longBlockHits, [](int) { return false; }));
}

INSTANTIATE_TEST_SUITE_P(FormatsAndOrders, GroupChangesWhilePlaying,
                         testing::Combine(testing::ValuesIn(stemFormats),
                                          testing::ValuesIn(allHostOrders)),
                         orderCaseName);
} // namespace
} // namespace mqrv::test
