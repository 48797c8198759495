#include "DrumDevSet.h"
#include "GroupChoices.h"
#include "HostedPlugin.h"
#include "LastDeviceFirst.h"
#include "RuleSweep.h"
#include "SplitRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// The development set through the built plug-ins, held to the split rule
// (SplitRule.h): each track's widest run of thresholds is printed; the tracks
// the rule holds on today must go on passing.
namespace mqrv::test
{
namespace
{
// The tracks the rule holds on with the Drums detector today, at both
// polarities, as "pattern/kit@rate in kHz".
const std::set<std::string> passingToday = {
    "Rock120/Millo_MultiLayered3@44",
    "Rock120/VariBreaks@44",
    "Rock120/Audiophob@44",
    "Rock120/HardElectro1@44",
    "Hats140/BJA_Pacific@44",
    "Hats140/VariBreaks@44",
    "Hats140/Audiophob@44",
    "Hats140/HardElectro1@44",
    "Toms140/BJA_Pacific@44",
    "Toms140/Millo_MultiLayered3@44",
    "Toms140/VariBreaks@44",
    "Toms140/Audiophob@44",
    "Groove96/Millo_MultiLayered3@44",
    "Groove96/VariBreaks@44",
    "Groove96/Audiophob@44",
    "Groove96/HardElectro1@44",
    "Roll120/Audiophob@44",
    "DoubleKick160/BJA_Pacific@44",
    "DoubleKick160/Millo_MultiLayered3@44",
    "DoubleKick160/HardElectro1@44",
    "Rock120/BJA_Pacific@96",
    "Rock120/Millo_MultiLayered3@96",
    "Rock120/VariBreaks@96",
    "Rock120/Audiophob@96",
    "Rock120/HardElectro1@96",
    "Hats140/VariBreaks@96",
    "Hats140/Audiophob@96",
    "Hats140/HardElectro1@96",
    "Toms140/BJA_Pacific@96",
    "Toms140/Millo_MultiLayered3@96",
    "Toms140/VariBreaks@96",
    "Toms140/Audiophob@96",
    "Groove96/Millo_MultiLayered3@96",
    "Groove96/VariBreaks@96",
    "Groove96/Audiophob@96",
    "Groove96/HardElectro1@96",
    "Roll120/Audiophob@96",
    "DoubleKick160/BJA_Pacific@96",
    "DoubleKick160/Millo_MultiLayered3@96",
    "DoubleKick160/HardElectro1@96",
};

std::string caseKey(const DevTrackId& id, double rate)
{
    return id.name() + "@" + std::to_string(static_cast<int>(rate / 1000.0));
}

struct Group
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;
    // Plays from each block's first sample, so that every split plays the
    // track from its start, as a host does.
    std::unique_ptr<HostPlayHead> transport;
};

Group loadGroup(Format format, double rate, int count)
{
    Group group;
    group.transport = std::make_unique<HostPlayHead>(rate);

    for (int d = 0; d < count; ++d)
    {
        group.devices.push_back(loadPlugin(format, rate, SplitRule::blockSize));
        if (group.devices.back() == nullptr)
            return {};
        group.devices.back()->setPlayHead(group.transport.get());
    }

    return group;
}

void configure(const Group& group, Format format, const RuleEnvelope& envelope, float threshold)
{
    const auto& devices = group.devices;

    for (size_t d = 0; d < devices.size(); ++d)
    {
        ChunkFields fields;
        fields.device = static_cast<int8_t>(d);
        fields.lastDevice = static_cast<int8_t>(devices.size() - 1);
        fields.mode = SplitRule::mode;
        fields.attack = envelope.attack;
        fields.hold = envelope.hold;
        fields.decay = envelope.decay;
        fields.threshold = threshold;
        fields.lookahead = SplitRule::lookahead;
        fields.detect = GroupChoices::detectDrums;
        setProcessorChunk(*devices[d], format, makeChunk(fields));
    }
}

// The track through every device in the rule's blocks, the last device first,
// and on until the lookahead's latency has passed; each device's stems in the
// input's time.
std::vector<StemSegment> split(const Group& group, const DrumTrack& track)
{
    const auto& devices = group.devices;
    const int latency =
        GroupChoices::lookaheadSamples(SplitRule::lookahead, static_cast<int>(track.sampleRate));
    const int length = track.length() + latency;
    const auto outputs = outputsLastDeviceFirst(devices, track.samples, SplitRule::blockSize,
                                                length, group.transport.get());
    return stemsFromOutputs(outputs, latency);
}

// Where the group of that many devices is among the rule's device counts.
size_t groupIndex(int devices)
{
    size_t index = 0;
    while (index + 1 < std::size(SplitRule::deviceCounts) &&
           SplitRule::deviceCounts[index] != devices)
        ++index;
    return index;
}

struct DevSetCase
{
    Format format;
    double rate;
    bool inverted;
};

void PrintTo(const DevSetCase& c, std::ostream* out)
{
    *out << formatName(c.format) << " " << c.rate << (c.inverted ? " inverted" : "");
}

std::string devSetCaseName(const testing::TestParamInfo<DevSetCase>& info)
{
    const auto& c = info.param;
    return std::string(formatName(c.format)) + std::to_string(static_cast<int>(c.rate)) +
           (c.inverted ? "Inverted" : "");
}

std::vector<DevSetCase> devSetCases()
{
    std::vector<DevSetCase> cases;
    for (const auto format : builtFormats())
    {
        if (format == Format::vst2)
            continue;
        for (const double rate : devRates)
            for (const bool inverted : {false, true})
                cases.push_back({format, rate, inverted});
    }
    return cases;
}

class DevSetSplit : public testing::TestWithParam<DevSetCase>
{
};

// Every track of the set, swept over the rule's grid at 2 and 3 devices: the
// widest run of thresholds is printed, and a track of the table that no
// longer passes fails.
TEST_P(DevSetSplit, HoldsTheRuleWhereItHeldBefore)
{
    if (!drumKitsInstalled())
        GTEST_SKIP() << "hydrogen-drumkits is not installed";

    const auto& c = GetParam();
    std::vector<Group> groups;
    for (const int devices : SplitRule::deviceCounts)
    {
        groups.push_back(loadGroup(c.format, c.rate, devices));
        ASSERT_EQ(static_cast<int>(groups.back().devices.size()), devices);
    }

    std::printf("%-38s %-14s %5s %7s %8s %8s %s\n", "track", "range", "width", "kept", "median",
                "p90", "verdict");

    for (const auto& id : devTrackIds())
    {
        const auto track = buildDevTrack(id, c.rate, c.inverted);
        ASSERT_GT(track.length(), 0) << id.name() << ": a kit of the set is not installed";
        const auto envelope = ruleEnvelopeFor(track);

        const auto result = sweepRule(track,
                                      [&](float threshold, int devices)
                                      {
                                          const auto& group = groups[groupIndex(devices)];
                                          configure(group, c.format, envelope, threshold);
                                          return split(group, track);
                                      });

        const bool expected = passingToday.count(caseKey(id, c.rate)) > 0;
        const char* verdict = result.holds() ? (expected ? "pass" : "pass, not in the table")
                                             : (expected ? "FAIL" : "fails, as today");
        std::printf("%-38s %-14s %5.0f %6.1f%% %+8.2f %+8.2f %s%s\n", caseKey(id, c.rate).c_str(),
                    describeRange(result).c_str(), result.widthDb(), 100.0 * result.keptLeast,
                    result.medianStartMs, result.p90StartMs, verdict,
                    id.heldOut() ? " (held out)" : "");

        if (!result.holds())
            std::printf("%s", result.detail.c_str());

        if (expected)
        {
            EXPECT_TRUE(result.holds()) << caseKey(id, c.rate) << " at " << result.atDb << " dB:\n"
                                        << result.detail;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DevSetSplit, testing::ValuesIn(devSetCases()), devSetCaseName);

// A name in the table that is no track of the set would hold nothing.
TEST(DevSetTable, NamesOnlyTracksOfTheSet)
{
    std::set<std::string> tracks;
    for (const auto& id : devTrackIds())
        for (const double rate : devRates)
            tracks.insert(caseKey(id, rate));

    for (const auto& name : passingToday)
        EXPECT_EQ(tracks.count(name), 1u) << name;
}
} // namespace
} // namespace mqrv::test
