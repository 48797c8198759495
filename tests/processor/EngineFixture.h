#pragma once

#include "MardonQrvAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mqrv::test
{
// Processors in one process as a host would have them, with the shared record
// started fresh for every test.
class EngineFixture : public ::testing::Test
{
  protected:
    void SetUp() override { juce::DeletedAtShutdown::deleteAll(); }

    void TearDown() override
    {
        processors.clear();
        juce::DeletedAtShutdown::deleteAll();
    }

    MardonQrvAudioProcessor& addProcessor(int device = 0, int group = 0, double rate = 44100.0)
    {
        processors.push_back(std::make_unique<MardonQrvAudioProcessor>());
        auto& p = *processors.back();
        p.setRateAndBufferSizeDetails(rate, 512);
        p.prepareToPlay(rate, 512);
        p.deviceNumber = device;
        p.groupNumber = group;
        return p;
    }

    // Processes one block of a constant stereo input and returns the output.
    static juce::AudioBuffer<float> process(MardonQrvAudioProcessor& p, int numSamples,
                                            float left = 1.0f, float right = 1.0f)
    {
        juce::AudioBuffer<float> buffer(2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample(0, i, left);
            buffer.setSample(1, i, right);
        }

        juce::MidiBuffer midi;
        p.processBlock(buffer, midi);
        return buffer;
    }

    // The gain that was applied to each sample of a unit input.
    static std::vector<float> gains(MardonQrvAudioProcessor& p, int numSamples, float level = 1.0f)
    {
        const auto out = process(p, numSamples, level, level);
        std::vector<float> result;

        for (int i = 0; i < numSamples; ++i)
            result.push_back(out.getSample(0, i) / level);

        return result;
    }

    MQRV_Singleton& record() { return *MQRV_Singleton::getInstance(); }

    // The group's open device after its latest hand-over.
    int openDevice(int group = 0) { return record().groups[group].turn().open; }

    // Makes the device the group's open device, as if it always had been.
    void setOpenDevice(int device, int group = 0)
    {
        ASSERT_TRUE(record().groups[group].restart(device)) << "device " << device;
    }

    std::vector<std::unique_ptr<MardonQrvAudioProcessor>> processors;
};
} // namespace mqrv::test
