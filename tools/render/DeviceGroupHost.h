#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace mqrv::render
{
// The plug-in loaded once per device of one group in this process, each
// instance restored from the state chunk a host would keep for it, and run
// block by block in device order.
class DeviceGroupHost
{
  public:
    // Null with the reason in error when the plug-in cannot be loaded or
    // restored.
    static std::unique_ptr<DeviceGroupHost> create(const juce::File& pluginFile,
                                                   const RenderOptions& options, double sampleRate,
                                                   juce::String& error);

    ~DeviceGroupHost();

    DeviceGroupHost(const DeviceGroupHost&) = delete;
    DeviceGroupHost& operator=(const DeviceGroupHost&) = delete;

    // The latency that device reported to this host, in samples.
    int getLatency(int device) const { return latencies[static_cast<size_t>(device)]; }
    int getLargestLatency() const;

    // Sends one block of input to every device, device 0 first; outputs[d]
    // receives device d's output, resized to the block's length.
    void process(const juce::AudioBuffer<float>& input, int count,
                 std::vector<juce::AudioBuffer<float>>& outputs);

  private:
    DeviceGroupHost() = default;

    // Hears each device's latency notification.
    class LatencyListener : public juce::AudioProcessorListener
    {
      public:
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor* processor,
                                   const ChangeDetails& details) override;

        int notifications = 0;
    };

    // The devices report a new latency through a notification of the host,
    // which may come during their restore or later from their message loop:
    // runs this thread's message loop until every device has reported the
    // expected latency, for at most a few seconds. False, with the reason in
    // error, when one does not.
    bool awaitLatencies(int expected, juce::String& error);

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;
    LatencyListener latencyListener;
    std::vector<int> latencies;
    juce::MidiBuffer midi;
};
} // namespace mqrv::render
