#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <limits>

namespace mqrv::test
{
namespace
{
// The first sample at which either channel is not silent, or -1.
int firstOpenSample(const juce::AudioBuffer<float>& output)
{
    for (int i = 0; i < output.getNumSamples(); ++i)
        if (output.getSample(0, i) != 0.0f || output.getSample(1, i) != 0.0f)
            return i;

    return -1;
}

class GateThroughHost : public testing::TestWithParam<Format>
{
};

TEST_P(GateThroughHost, QuietInputStaysSilent)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(firstOpenSample(processConstant(*instance, 4096, hostBlockSize, 0.01f)), -1);
}

// Each sample above the level (0.4 squared) adds 10 to the count, which
// opens the gate at 2000: on the 200th loud sample, both channels at once.
TEST_P(GateThroughHost, LoudInputOpensOnTheTwoHundredthSample)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);

    const auto output = processConstant(*instance, 1024, hostBlockSize, 0.2f);
    EXPECT_EQ(firstOpenSample(output), 199);
    EXPECT_NE(output.getSample(0, 199), 0.0f);
    EXPECT_NE(output.getSample(1, 199), 0.0f);
}

// At threshold 1.0 nothing is detected; the trigger still opens the gate.
TEST_P(GateThroughHost, ThresholdOneOpensOnlyByHand)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);
    setProcessorChunk(*instance, GetParam(), makeChunk({0, 0, 0, 0, 0.001f, 0.2f, 0.001f, 1.0f}));

    EXPECT_EQ(firstOpenSample(processConstant(*instance, 4096, hostBlockSize, 0.99f)), -1);

    auto* trigger = triggerParameter(*instance);
    ASSERT_NE(trigger, nullptr);
    trigger->setValue(1.0f);
    EXPECT_EQ(firstOpenSample(processConstant(*instance, 1024, hostBlockSize, 0.99f)), 0);
}

// A closed device writes zeros, whatever its input: a sample that is not
// finite times a gain of 0 would be one that is not a number. The open
// device is closed too while nothing opens it (an infinite input is loud,
// and opens it); with lookahead the zeros come from the delay line.
TEST_P(GateThroughHost, NonFiniteInputLeavesEveryClosedDeviceSilent)
{
    struct Closed
    {
        const char* what;
        int8_t device;
        int8_t lookahead;
        bool open;
    };

    for (const auto& c : {Closed{"not open", 1, 0, false}, Closed{"open and idle", 0, 0, true},
                          Closed{"not open, with lookahead", 1, 2, false},
                          Closed{"open and idle, with lookahead", 0, 2, true}})
        for (float input :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity()})
        {
            if (c.open && input > 0.0f)
                continue;

            auto instance = loadPlugin(GetParam());
            ASSERT_NE(instance, nullptr);
            ChunkFields fields;
            fields.device = c.device;
            fields.lastDevice = 1;
            fields.lookahead = c.lookahead;
            setProcessorChunk(*instance, GetParam(), makeChunk(fields));

            const auto output = processConstant(*instance, 4096, hostBlockSize, input);
            int notZero = 0;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    notZero += output.getSample(channel, i) != 0.0f;

            EXPECT_EQ(notZero, 0) << c.what << ", input " << input;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, GateThroughHost, testing::ValuesIn(builtFormats()),
                         formatCaseName);
} // namespace
} // namespace mqrv::test
