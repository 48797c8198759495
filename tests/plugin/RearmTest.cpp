#include "DrumLoop.h"
#include "GroupChoices.h"
#include "HostedPlugin.h"
#include "ReportedLatency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mqrv::test
{
namespace
{
constexpr float defaultThreshold = 0.4f;

std::vector<std::unique_ptr<juce::AudioPluginInstance>>
loadGroup(Format format, double rate, int devices, int8_t rearm, int8_t lookahead = 0,
          float hold = GroupFacts::Defaults::hold)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> group;

    for (int8_t d = 0; d < devices; ++d)
    {
        group.push_back(loadPlugin(format, rate));

        if (group.back() == nullptr)
            return {};

        ChunkFields fields;
        fields.device = d;
        fields.lastDevice = static_cast<int8_t>(devices - 1);
        fields.hold = hold;
        fields.lookahead = lookahead;
        fields.rearm = rearm;
        setProcessorChunk(*group.back(), format, makeChunk(fields));
    }

    return group;
}

// Every device's left channel for the whole input, block by block, device 0
// first, with each device's reported latency taken out.
std::vector<std::vector<float>>
runGroup(const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& group,
         const juce::AudioBuffer<float>& input, int latency = 0)
{
    std::vector<std::vector<float>> outputs(group.size());
    juce::AudioBuffer<float> buffer(2, hostBlockSize);
    juce::MidiBuffer midi;
    const int length = input.getNumSamples();

    for (int start = 0; start < length + latency; start += hostBlockSize)
        for (size_t d = 0; d < group.size(); ++d)
        {
            buffer.clear();
            for (int channel = 0; channel < 2; ++channel)
                if (start < length)
                    buffer.copyFrom(channel, 0, input, channel, start,
                                    std::min(hostBlockSize, length - start));

            group[d]->processBlock(buffer, midi);
            outputs[d].insert(outputs[d].end(), buffer.getReadPointer(0),
                              buffer.getReadPointer(0) + hostBlockSize);
        }

    for (auto& out : outputs)
        out.erase(out.begin(), out.begin() + latency);

    return outputs;
}

int firstSounding(const std::vector<float>& out, int from, int to)
{
    for (int i = from; i < std::min(to, static_cast<int>(out.size())); ++i)
        if (out[static_cast<size_t>(i)] != 0.0f)
            return i;

    return -1;
}

// Per hit of the loop, the devices (1-based) that sound while it lasts, in the
// order they start: "1 2 | 1 | ...".
std::string devicesPerHit(const std::vector<std::vector<float>>& outputs, const DrumLoop& loop)
{
    std::string result;

    for (int hit = 0; hit < DrumLoop::numHits; ++hit)
    {
        const int from = loop.hitStart(hit);
        const int to = hit + 1 < DrumLoop::numHits ? loop.hitStart(hit + 1) : loop.length();
        std::vector<std::pair<int, int>> starts;

        for (size_t d = 0; d < outputs.size(); ++d)
            if (const int start = firstSounding(outputs[d], from, to); start >= 0)
                starts.push_back({start, static_cast<int>(d) + 1});

        std::sort(starts.begin(), starts.end());
        result += hit == 0 ? "" : " | ";

        for (size_t i = 0; i < starts.size(); ++i)
            result += (i == 0 ? "" : " ") + std::to_string(starts[i].second);
    }

    return result;
}

// The stretches of sound that are more than 200 silent samples apart: two
// envelopes of one device are always further apart than that.
int envelopes(const std::vector<float>& out)
{
    int count = 0;
    int lastSound = -1000;

    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        if (out[static_cast<size_t>(i)] != 0.0f)
        {
            count += i - lastSound > 200 ? 1 : 0;
            lastSound = i;
        }

    return count;
}

struct LoopCase
{
    const char* name;
    int8_t rearm;
    const char* devicesPerHit;
    std::pair<int, int> envelopes;
};

void PrintTo(const LoopCase& c, std::ostream* out)
{
    *out << c.name;
}

class RearmLoop : public testing::TestWithParam<std::tuple<Format, LoopCase>>
{
};

// The kick and snare loop through two devices at the default knobs: without
// re-arm the kick's tail, still loud when device 1's envelope ends, opens
// device 2, and the split drifts; a device whose envelope ended counts nothing
// until the hand-over, so none opens twice on one hit. With 25 ms each hit
// opens exactly one device, in turn.
TEST_P(RearmLoop, KickTailGoesToTheNextDeviceOnlyWithoutRearm)
{
    const auto& [format, c] = GetParam();
    const DrumLoop loop(hostSampleRate);
    const auto group = loadGroup(format, hostSampleRate, 2, c.rearm);
    ASSERT_EQ(group.size(), 2u);

    const auto outputs = runGroup(group, loop.samples);
    EXPECT_EQ(devicesPerHit(outputs, loop), c.devicesPerHit);
    EXPECT_EQ(std::make_pair(envelopes(outputs[0]), envelopes(outputs[1])), c.envelopes);
}

const LoopCase loopCases[] = {
    {"RearmOff", 0, "1 2 | 1 | 2 1 | 2 | 1 2 | 1 | 2 1 | 2", {6, 6}},
    {"Rearm25", 2, "1 | 2 | 1 | 2 | 1 | 2 | 1 | 2", {4, 4}},
};

INSTANTIATE_TEST_SUITE_P(EveryFormat, RearmLoop,
                         testing::Combine(testing::ValuesIn(builtFormats()),
                                          testing::ValuesIn(loopCases)),
                         formatAndCaseName<LoopCase>);

class RearmHost : public testing::TestWithParam<Format>
{
};

// With a lookahead of 20 ms as well, each hit's stem starts on the hit's first
// loud sample once the latency is taken out.
TEST_P(RearmHost, WithLookaheadTheStemsStartOnTheHitsFirstSamples)
{
    const DrumLoop loop(hostSampleRate);
    const auto group = loadGroup(GetParam(), hostSampleRate, 2, 2, 3);
    ASSERT_EQ(group.size(), 2u);

    constexpr int latency = 882;
    for (const auto& device : group)
        ASSERT_EQ(reportedLatency(*device, latency), latency);

    const auto outputs = runGroup(group, loop.samples, latency);
    EXPECT_EQ(devicesPerHit(outputs, loop), "1 | 2 | 1 | 2 | 1 | 2 | 1 | 2");

    for (int hit = 0; hit < DrumLoop::numHits; ++hit)
    {
        const auto& stem = outputs[static_cast<size_t>(hit % 2)];
        EXPECT_EQ(firstSounding(stem, loop.hitStart(hit), loop.length()),
                  loop.firstLoudSample(hit, defaultThreshold))
            << "hit " << hit;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RearmHost, testing::ValuesIn(builtFormats()), formatCaseName);

struct QuietCase
{
    Format format;
    double rate;
    int8_t rearm;
};

void PrintTo(const QuietCase& c, std::ostream* out)
{
    *out << formatName(c.format) << " " << c.rate << " Hz, " << GroupChoices::rearmNames[c.rearm];
}

class RearmQuietCount : public testing::TestWithParam<QuietCase>
{
};

// One device; its first envelope ends while its input stays loud until
// sample Q. It arms on sample Q + R + 1 after R quiet samples (R the re-arm
// time): a burst from there opens it on the burst's 200th sample; a burst
// one sample earlier breaks the quiet run and opens nothing.
TEST_P(RearmQuietCount, ArmsOnTheFirstSampleAfterTheQuietTime)
{
    const auto& c = GetParam();
    const int quiet = GroupChoices::rearmSamples(c.rearm, static_cast<int>(c.rate));
    constexpr int loudUntil = 6000; // Q

    for (const int gap : {quiet, quiet - 1})
    {
        const auto group = loadGroup(c.format, c.rate, 1, c.rearm, 0, 0.02f);
        ASSERT_EQ(group.size(), 1u);

        const int burst = loudUntil + 1 + gap;
        juce::AudioBuffer<float> input(2, burst + 2000);
        input.clear();
        for (int channel = 0; channel < 2; ++channel)
        {
            juce::FloatVectorOperations::fill(input.getWritePointer(channel, 1000), 0.6f,
                                              loudUntil + 1 - 1000);
            juce::FloatVectorOperations::fill(input.getWritePointer(channel, burst), 0.6f, 400);
        }

        const auto out = runGroup(group, input)[0];
        const int second = firstSounding(out, loudUntil + 1, static_cast<int>(out.size()));
        EXPECT_EQ(second, gap == quiet ? burst + 199 : -1) << "quiet gap of " << gap;
    }
}

std::vector<QuietCase> quietCases()
{
    std::vector<QuietCase> cases;

    for (auto format : builtFormats())
        for (double rate : {44100.0, 96000.0})
            for (int8_t rearm = 1; rearm < GroupChoices::rearmCount; ++rearm)
                cases.push_back({format, rate, rearm});

    return cases;
}

INSTANTIATE_TEST_SUITE_P(FormatsRatesAndChoices, RearmQuietCount, testing::ValuesIn(quietCases()),
                         [](const auto& testInfo)
                         {
                             const auto& c = testInfo.param;
                             return std::string(formatName(c.format)) + "_" +
                                    std::to_string(static_cast<int>(c.rate)) + "Hz_" +
                                    GroupChoices::rearmNames[c.rearm];
                         });
} // namespace
} // namespace mqrv::test
