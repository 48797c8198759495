#pragma once

#include "HostedPlugin.h"
#include "MessagePump.h"

namespace mqrv::test
{
// The latency that the host sees once the plug-in has reported it, or
// whatever it reports when it does not within a few seconds.
inline int reportedLatency(juce::AudioPluginInstance& instance, int expected)
{
    // An LV2 plug-in reports its latency through its latency port, which the
    // host reads after each processed block: blocks of silence, which leave
    // the gate as it is, let it speak.
    const bool throughPort = instance.getPluginDescription().pluginFormatName == "LV2";
    juce::AudioBuffer<float> silence(2, hostBlockSize);
    juce::MidiBuffer midi;

    pumpUntil(
        [&]
        {
            if (throughPort)
            {
                silence.clear();
                instance.processBlock(silence, midi);
            }

            return instance.getLatencySamples() == expected;
        });
    return instance.getLatencySamples();
}
} // namespace mqrv::test
