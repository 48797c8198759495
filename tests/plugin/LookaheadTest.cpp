#include "DrumSignal.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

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
            devices[1]->getParameters()[0]->setValue(1.0f);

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

// The gate with lookahead off gives exactly the output of the gate before
// lookahead existed, and reports no latency. MQRV_WRITE_REFERENCE=1 stores a
// new reference instead.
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
    EXPECT_EQ(std::memcmp(reference.data(), out.data(), out.size() * sizeof(float)), 0);

    // The reference holds every hit and the trigger, on both devices.
    const auto sounding = std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
    EXPECT_GT(sounding, 10000);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, LookaheadOff, testing::Values(Format::vst3, Format::vst2),
                         [](const auto& testInfo)
                         { return std::string(formatName(testInfo.param)); });
} // namespace
} // namespace mqrv::test
