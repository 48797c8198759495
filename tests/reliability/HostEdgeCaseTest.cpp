// What hosts do to a plug-in that a gentle host does not: odd rates and block
// sizes, rate changes, empty and non-finite blocks, processing before
// preparing, editors opened while audio runs, instances removed in any order.

#include "HostedPlugin.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace mqrv::test
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadAt(Format format, double rate, int blockSize)
{
    mqrv::host::PluginLoader loader;
    juce::String error;
    auto instance = loader.load(pluginFile(format), rate, blockSize, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

void trigger(juce::AudioPluginInstance& instance)
{
    auto* parameter = triggerParameter(instance);
    ASSERT_NE(parameter, nullptr);
    parameter->setValue(1.0f);
}

// Processes numSamples of a constant input in blocks and returns channel 0's
// output. The default input lies below the default threshold, so that only
// the trigger opens the gate.
std::vector<float> run(juce::AudioPluginInstance& instance, int numSamples, int blockSize,
                       float level = 0.1f)
{
    const auto output = processConstant(instance, numSamples, blockSize, level);
    return {output.getReadPointer(0), output.getReadPointer(0) + numSamples};
}

int countOpen(const std::vector<float>& out)
{
    return static_cast<int>(
        std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; }));
}

struct RateCase
{
    Format format;
    double rate;
    int blockSize;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << formatName(c.format) << " " << c.rate << " Hz, blocks of " << c.blockSize;
}

class RatesAndBlocks : public testing::TestWithParam<RateCase>
{
};

// The default envelope holds for 4 x 0.2 x 0.2 = 0.16 s, at every rate and block size.
TEST_P(RatesAndBlocks, TriggeredEnvelopeLastsItsTime)
{
    const auto& c = GetParam();
    auto instance = loadAt(c.format, c.rate, c.blockSize);
    ASSERT_NE(instance, nullptr);

    trigger(*instance);
    const auto out = run(*instance, static_cast<int>(0.2 * c.rate), c.blockSize);
    // The hold's position adds up in single precision, which drifts by a few
    // samples over the long holds of high rates.
    const double expected = 0.16 * c.rate + 1.0;
    EXPECT_NEAR(countOpen(out), expected, std::max(2.0, expected * 0.0002));
    EXPECT_EQ(out.back(), 0.0f);
}

std::vector<RateCase> rateCases()
{
    std::vector<RateCase> cases;
    for (auto format : builtFormats())
        for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
            for (int block : {1, 512})
                cases.push_back({format, rate, block});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RatesAndBlocks, testing::ValuesIn(rateCases()));

class HostEdgeCase : public testing::TestWithParam<Format>
{
};

TEST_P(HostEdgeCase, APrepareAtANewRateStartsAfreshAndTimesTheNextEnvelope)
{
    auto instance = loadAt(GetParam(), 44100.0, 256);
    ASSERT_NE(instance, nullptr);

    trigger(*instance);
    auto out = run(*instance, 1024, 256);
    instance->releaseResources();
    instance->prepareToPlay(96000.0, 256);
    const auto rest = run(*instance, 20000, 256);
    out.insert(out.end(), rest.begin(), rest.end());
    // A release and a prepare start the device afresh: the envelope under way
    // plays no further, in every format.
    EXPECT_NEAR(countOpen(out), 1024, 2);

    trigger(*instance);
    EXPECT_NEAR(countOpen(run(*instance, 20000, 256)), 0.16 * 96000.0 + 1.0, 2.0);
}

TEST_P(HostEdgeCase, ReleaseThenPrepareAgainKeepsWorking)
{
    auto instance = loadAt(GetParam(), 48000.0, 128);
    ASSERT_NE(instance, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        instance->releaseResources();
        instance->prepareToPlay(48000.0, 128);
        trigger(*instance);
        EXPECT_NEAR(countOpen(run(*instance, 9000, 128)), 0.16 * 48000.0 + 1.0, 2.0);
    }
}

TEST_P(HostEdgeCase, EmptyBlocksChangeNothing)
{
    auto instance = loadAt(GetParam(), 44100.0, 64);
    ASSERT_NE(instance, nullptr);

    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer midi;
    for (int i = 0; i < 10; ++i)
        instance->processBlock(empty, midi);

    trigger(*instance);
    instance->processBlock(empty, midi);
    EXPECT_NEAR(countOpen(run(*instance, 8000, 64)), 7057, 2);
}

TEST_P(HostEdgeCase, NonFiniteInputDoesNotPoisonLaterBlocks)
{
    auto instance = loadAt(GetParam(), 44100.0, 64);
    ASSERT_NE(instance, nullptr);

    run(*instance, 640, 64, std::numeric_limits<float>::quiet_NaN());
    run(*instance, 640, 64, std::numeric_limits<float>::infinity());
    run(*instance, 640, 64, -std::numeric_limits<float>::infinity());

    trigger(*instance);
    const auto out = run(*instance, 8000, 64);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_NEAR(countOpen(out), 7057, 2);
}

TEST_P(HostEdgeCase, OutputHasNoSubnormalNumbers)
{
    auto instance = loadAt(GetParam(), 44100.0, 256);
    ASSERT_NE(instance, nullptr);

    ChunkFields slow;
    slow.attack = 0.5f;
    slow.decay = 0.5f;
    slow.hold = 0.01f;
    setProcessorChunk(*instance, GetParam(), makeChunk(slow));

    // Tiny input times the small gains of a slow attack and decay.
    trigger(*instance);
    const auto out = run(*instance, 44100 * 2 + 2000, 256, 1.0e-34f);
    EXPECT_GT(countOpen(out), 0);
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; }),
              0);
}

// A VST3 host may process before it activates the component; a VST2 host never
// processes before it resumes the effect, which the framework's VST2 host does
// only when it prepares.
TEST(HostEdgeCaseVst3, ProcessingBeforePrepareIsHarmless)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile(found, pluginFile(Format::vst3).getFullPathName());

    ASSERT_FALSE(found.isEmpty());
    juce::String error;
    auto instance = formats.createPluginInstance(*found[0], 44100.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.5f, 512);
    instance->processBlock(buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            EXPECT_TRUE(std::isfinite(buffer.getSample(ch, i)));

    instance->prepareToPlay(44100.0, 512);
    trigger(*instance);
    EXPECT_NEAR(countOpen(run(*instance, 8000, 512)), 7057, 2);
}

TEST_P(HostEdgeCase, EditorOpensAndClosesWhileAudioRuns)
{
    auto instance = loadAt(GetParam(), 44100.0, 128);
    ASSERT_NE(instance, nullptr);

    std::atomic<bool> running{true};
    std::atomic<int> nonFinite{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 128);
            juce::MidiBuffer midi;
            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.5f, 128);
                instance->processBlock(buffer, midi);
                for (int i = 0; i < 128; ++i)
                    if (!std::isfinite(buffer.getSample(0, i)))
                        ++nonFinite;
            }
        });

    for (int i = 0; i < 5; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpMessages(150);
        EXPECT_GT(editor->getWidth(), 0);
        editor.reset();
        pumpMessages(20);
    }

    running = false;
    audio.join();
    EXPECT_EQ(nonFinite.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HostEdgeCase, testing::ValuesIn(builtFormats()),
                         formatCaseName);

struct RemovalCase
{
    Format format;
    std::vector<int> order; // devices, in the order the host removes them
};

void PrintTo(const RemovalCase& c, std::ostream* out)
{
    *out << formatName(c.format) << " removing";
    for (int d : c.order)
        *out << " " << d;
}

class RemovalOrder : public testing::TestWithParam<RemovalCase>
{
};

// Three devices of one group; the host removes them one by one, and the
// others go on: each still plays a triggered envelope.
TEST_P(RemovalOrder, OthersGoOnAfterEachRemoval)
{
    const auto& c = GetParam();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;

    for (int d = 0; d < 3; ++d)
    {
        devices.push_back(loadAt(c.format, 44100.0, 256));
        ASSERT_NE(devices.back(), nullptr);
        ChunkFields fields;
        fields.device = static_cast<int8_t>(d);
        fields.lastDevice = 2;
        setProcessorChunk(*devices.back(), c.format, makeChunk(fields));
    }

    for (int removed : c.order)
    {
        devices[static_cast<size_t>(removed)].reset();

        for (auto& device : devices)
        {
            if (device == nullptr)
                continue;
            trigger(*device);
            EXPECT_NEAR(countOpen(run(*device, 8000, 256, 0.01f)), 7057, 2);
        }
    }
}

std::vector<RemovalCase> removalCases()
{
    std::vector<RemovalCase> cases;
    for (auto format : builtFormats())
        for (const auto& order : {std::vector<int>{0, 1, 2}, std::vector<int>{1, 0, 2},
                                  std::vector<int>{2, 1, 0}, std::vector<int>{1, 2, 0}})
            cases.push_back({format, order});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RemovalOrder, testing::ValuesIn(removalCases()));
} // namespace
} // namespace mqrv::test
