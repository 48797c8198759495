#include "DrumSignal.h"
#include "GroupChoices.h"
#include "HostedPlugin.h"
#include "ReportedLatency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mqrv::test
{
namespace
{
const DrumSignal referenceSignal{{{1000, DrumSignal::Shape::continuous},
                                  {6000, DrumSignal::Shape::alternating},
                                  {11000, DrumSignal::Shape::continuous},
                                  {16000, DrumSignal::Shape::alternating},
                                  {21000, DrumSignal::Shape::continuous}},
                                 32768};
constexpr int referenceTriggerBlock = 100;

// Two devices of one group fed the reference signal block by block, device 1
// triggered by hand once; every output sample of both, device by device and
// channel by channel.
std::vector<float> renderReference(Format format)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;

    for (int8_t d = 0; d < 2; ++d)
    {
        devices.push_back(loadPlugin(format));
        if (devices.back() == nullptr)
            return {};
        setProcessorChunk(*devices.back(), format,
                          makeChunk({d, 0, 1, 0, 0.05f, 0.02f, 0.03f, 0.4f}));
    }

    const int length = referenceSignal.length;
    std::vector<float> out(static_cast<size_t>(2 * 2 * length));
    juce::AudioBuffer<float> buffer(2, hostBlockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += hostBlockSize)
    {
        if (start / hostBlockSize == referenceTriggerBlock)
            triggerParameter(*devices[1])->setValue(1.0f);

        for (size_t d = 0; d < devices.size(); ++d)
        {
            referenceSignal.fill(buffer, start);
            devices[d]->processBlock(buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                std::memcpy(
                    &out[(d * 2 + static_cast<size_t>(channel)) * static_cast<size_t>(length) +
                         static_cast<size_t>(start)],
                    buffer.getReadPointer(channel), sizeof(float) * hostBlockSize);
        }
    }

    return out;
}

juce::File referenceFile()
{
    return juce::File(MQRV_PLUGIN_REFERENCE_DIR).getChildFile("gate-two-devices.f32.gz");
}

std::vector<float> readReference()
{
    juce::FileInputStream file(referenceFile());
    juce::GZIPDecompressorInputStream in(&file, false);
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes);
    std::vector<float> values(bytes.getSize() / sizeof(float));
    std::memcpy(values.data(), bytes.getData(), values.size() * sizeof(float));
    return values;
}

void writeReference(const std::vector<float>& values)
{
    referenceFile().deleteFile();
    juce::FileOutputStream file(referenceFile());
    juce::GZIPCompressorOutputStream out(file, 9);
    out.write(values.data(), values.size() * sizeof(float));
}

class LookaheadOff : public testing::TestWithParam<Format>
{
};

// Where the stored reference shows the fault of a device that went on
// counting the rest of its own hit after its envelope, before the group had
// handed over: it carried that count into its next turn and opened that much
// early on the rest of a long burst. Counting nothing until the hand-over, the
// device now opens there 200 loud samples after its turn begins.
struct MendedStretch
{
    int device;
    int referenceStart; // the envelope's first sample in the reference
    int start;          // and now
};

constexpr MendedStretch mendedStretches[] = {{0, 12208, 12231}, {1, 22199, 22215}};
constexpr int referenceEnvelopeLength = 670;

// The gate with lookahead off gives exactly the output of the gate before
// lookahead existed, and reports no latency, apart from the mended stretches:
// there the envelope is the same length and starts later.
// MQRV_WRITE_REFERENCE=1 stores a new reference instead.
TEST_P(LookaheadOff, OutputIsBitIdenticalToTheStoredReference)
{
    const auto out = renderReference(GetParam());
    ASSERT_FALSE(out.empty());

    if (std::getenv("MQRV_WRITE_REFERENCE") != nullptr)
    {
        writeReference(out);
        GTEST_SKIP() << "wrote " << referenceFile().getFullPathName();
    }

    const auto reference = readReference();
    ASSERT_EQ(reference.size(), out.size());
    const int length = referenceSignal.length;

    for (int row = 0; row < 4; ++row) // device by device, channel by channel
    {
        const int device = row / 2;
        const auto at = [&](const std::vector<float>& values, int i)
        { return values[static_cast<size_t>(row * length + i)]; };
        const auto* mended =
            std::find_if(std::begin(mendedStretches), std::end(mendedStretches),
                         [&](const MendedStretch& m) { return m.device == device; });
        int differing = 0;

        for (int i = 0; i < length; ++i)
        {
            if (mended != std::end(mendedStretches) && i >= mended->referenceStart &&
                i < mended->start + referenceEnvelopeLength)
            {
                const bool sounds =
                    i >= mended->start && i < mended->start + referenceEnvelopeLength;
                const bool sounded = i >= mended->referenceStart &&
                                     i < mended->referenceStart + referenceEnvelopeLength;
                differing += (at(out, i) != 0.0f) != sounds ? 1 : 0;
                differing += (at(reference, i) != 0.0f) != sounded ? 1 : 0;
                continue;
            }

            differing += at(out, i) != at(reference, i) ? 1 : 0;
        }

        EXPECT_EQ(differing, 0) << "device " << device << ", channel " << row % 2;
    }

    // The reference holds every hit and the trigger, on both devices.
    const auto sounding = std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
    EXPECT_GT(sounding, 10000);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, LookaheadOff, testing::ValuesIn(builtFormats()),
                         formatCaseName);

// Runs the signal through the devices block by block, like a host running
// their tracks; returns each device's left channel.
std::vector<std::vector<float>>
runDevices(const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& devices,
           const DrumSignal& signal, int blockSize = hostBlockSize)
{
    std::vector<std::vector<float>> outputs(devices.size());
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < signal.length; start += blockSize)
        for (size_t d = 0; d < devices.size(); ++d)
        {
            signal.fill(buffer, start);
            devices[d]->processBlock(buffer, midi);
            outputs[d].insert(outputs[d].end(), buffer.getReadPointer(0),
                              buffer.getReadPointer(0) + blockSize);
        }

    return outputs;
}

int firstSounding(const std::vector<float>& samples, int from = 0)
{
    for (int i = from; i < static_cast<int>(samples.size()); ++i)
        if (samples[static_cast<size_t>(i)] != 0.0f)
            return i;

    return -1;
}

// Samples from the first loud sample of a burst to the one on which
// detection reaches its target: +10 per loud sample, -1 per quiet one, 2000.
int detectionRun(DrumSignal::Shape shape)
{
    return shape == DrumSignal::Shape::continuous ? 199 : 444;
}

struct AlignmentCase
{
    Format format;
    double rate;
    int lookahead; // choice
    DrumSignal::Shape shape;
};

void PrintTo(const AlignmentCase& c, std::ostream* out)
{
    *out << formatName(c.format) << " " << c.rate << " Hz, "
         << GroupChoices::lookaheadNames[c.lookahead]
         << (c.shape == DrumSignal::Shape::continuous ? ", continuous" : ", alternating");
}

class LookaheadAlignment : public testing::TestWithParam<AlignmentCase>
{
};

// With the latency removed, the gated output starts on the burst's first loud
// sample, unless detection took longer than the lookahead to find the burst:
// then it starts the lookahead's length before the sample detection found it
// on. While open, the output is the input delayed by the latency.
TEST_P(LookaheadAlignment, OutputStartsOnTheBurstsFirstLoudSample)
{
    const auto& c = GetParam();
    auto instance = loadPlugin(c.format, c.rate, hostBlockSize);
    ASSERT_NE(instance, nullptr);

    ChunkFields fields;
    fields.lookahead = static_cast<int8_t>(c.lookahead);
    setProcessorChunk(*instance, c.format, makeChunk(fields));

    const int latency = GroupChoices::lookaheadSamples(c.lookahead, static_cast<int>(c.rate));
    ASSERT_EQ(reportedLatency(*instance, latency), latency);

    constexpr int burstStart = 3001;
    const DrumSignal signal{{{burstStart, c.shape}}, 8192};
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;
    devices.push_back(std::move(instance));
    const auto out = runDevices(devices, signal)[0];

    const int expected = burstStart + std::max(0, detectionRun(c.shape) - latency);
    EXPECT_EQ(firstSounding(out) - latency, expected);

    for (int i = expected; i < expected + 200; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i + latency)], signal.sample(i, 0)) << "at " << i;
}

std::vector<AlignmentCase> alignmentCases()
{
    std::vector<AlignmentCase> cases;

    for (auto format : builtFormats())
        for (double rate : {44100.0, 48000.0, 96000.0})
            for (int lookahead = 1; lookahead < GroupChoices::lookaheadCount; ++lookahead)
                for (auto shape : {DrumSignal::Shape::continuous, DrumSignal::Shape::alternating})
                    cases.push_back({format, rate, lookahead, shape});

    return cases;
}

INSTANTIATE_TEST_SUITE_P(FormatsRatesAndChoices, LookaheadAlignment,
                         testing::ValuesIn(alignmentCases()),
                         [](const auto& testInfo)
                         {
                             const auto& c = testInfo.param;
                             return std::string(formatName(c.format)) + "_" +
                                    std::to_string(static_cast<int>(c.rate)) + "Hz_" +
                                    GroupChoices::lookaheadNames[c.lookahead] +
                                    (c.shape == DrumSignal::Shape::continuous ? "_continuous"
                                                                              : "_alternating");
                         });

class LookaheadHost : public testing::TestWithParam<Format>
{
  protected:
    std::unique_ptr<juce::AudioPluginInstance> loadDevice(int8_t device, int8_t lastDevice,
                                                          int8_t lookahead)
    {
        auto instance = loadPlugin(GetParam());

        if (instance != nullptr)
        {
            ChunkFields fields;
            fields.device = device;
            fields.lastDevice = lastDevice;
            fields.lookahead = lookahead;
            setProcessorChunk(*instance, GetParam(), makeChunk(fields));
        }

        return instance;
    }

    static constexpr int tenMilliseconds = 441;
};

// Three devices with a 10 ms lookahead take the bursts in turn, and each
// stem starts on its burst's first sample once the latency is removed.
TEST_P(LookaheadHost, GroupOfThreeHandsHitsOverAndTheStemsLineUp)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;

    for (int8_t d = 0; d < 3; ++d)
    {
        devices.push_back(loadDevice(d, 2, 2));
        ASSERT_NE(devices.back(), nullptr);
    }

    for (auto& device : devices)
        ASSERT_EQ(reportedLatency(*device, tenMilliseconds), tenMilliseconds);

    const int starts[] = {2000, 10000, 18000, 26000};
    DrumSignal signal{{}, 32768};

    for (int start : starts)
        signal.bursts.push_back({start, DrumSignal::Shape::continuous});

    const auto outputs = runDevices(devices, signal);
    const size_t owners[] = {0, 1, 2, 0};

    for (size_t hit = 0; hit < 4; ++hit)
    {
        const int from = starts[hit] + tenMilliseconds;

        for (size_t d = 0; d < devices.size(); ++d)
        {
            const auto& out = outputs[d];
            const bool sounds = std::any_of(out.begin() + from, out.begin() + from + 4000,
                                            [](float v) { return v != 0.0f; });
            EXPECT_EQ(sounds, d == owners[hit]) << "hit " << hit << ", device " << d;
        }

        EXPECT_EQ(firstSounding(outputs[owners[hit]], from - tenMilliseconds), from)
            << "hit " << hit;
    }
}

// Bypassed with the lookahead on, the plug-in passes its input delayed by the
// latency it reports, sample for sample, so the host's compensation holds.
TEST_P(LookaheadHost, BypassDelaysTheInputByTheLatency)
{
    auto instance = loadDevice(0, 0, 3);
    ASSERT_NE(instance, nullptr);
    constexpr int twentyMilliseconds = 882;
    ASSERT_EQ(reportedLatency(*instance, twentyMilliseconds), twentyMilliseconds);
    instance->getBypassParameter()->setValueNotifyingHost(1.0f);

    const DrumSignal signal{{{500, DrumSignal::Shape::continuous}}, 4096};
    juce::AudioBuffer<float> buffer(2, hostBlockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < signal.length; start += hostBlockSize)
    {
        signal.fill(buffer, start);
        instance->processBlock(buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < hostBlockSize; ++i)
            {
                const int at = start + i - twentyMilliseconds;
                ASSERT_EQ(buffer.getSample(channel, i), at < 0 ? 0.0f : signal.sample(at, channel))
                    << "channel " << channel << ", sample " << start + i;
            }
    }
}

// A new setting reaches the latency of every device of the group, panels
// closed; the output stays finite while it changes, and devices added later,
// or left after others are removed, report the group's setting.
TEST_P(LookaheadHost, ChangedSettingReachesEveryDeviceOfTheGroup)
{
    auto first = loadDevice(0, 1, 1);
    auto second = loadDevice(1, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(reportedLatency(*second, 221), 221);

    const DrumSignal signal{{{300, DrumSignal::Shape::alternating}}, 2048};
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;
    devices.push_back(std::move(first));
    devices.push_back(std::move(second));

    for (int8_t lookahead : {int8_t{3}, int8_t{0}, int8_t{2}})
    {
        const auto outputs = runDevices(devices, signal);
        ChunkFields fields;
        fields.lastDevice = 1;
        fields.lookahead = lookahead;
        setProcessorChunk(*devices[0], GetParam(), makeChunk(fields));
        const auto more = runDevices(devices, signal, 64);

        for (const auto& run : {outputs, more})
            for (const auto& out : run)
                EXPECT_TRUE(
                    std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));

        const int latency = GroupChoices::lookaheadSamples(lookahead, 44100);
        for (auto& device : devices)
            EXPECT_EQ(reportedLatency(*device, latency), latency);
    }

    devices.erase(devices.begin());
    devices.push_back(loadPlugin(GetParam()));
    ASSERT_NE(devices.back(), nullptr);

    for (auto& device : devices)
        EXPECT_EQ(reportedLatency(*device, tenMilliseconds), tenMilliseconds);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, LookaheadHost, testing::ValuesIn(builtFormats()),
                         formatCaseName);
} // namespace
} // namespace mqrv::test
