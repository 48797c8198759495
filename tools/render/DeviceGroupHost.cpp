#include "DeviceGroupHost.h"

#include "GroupChoices.h"

#include <PluginLoader.h>
#include <ProcessorChunk.h>

#include <algorithm>

namespace juce
{
// The framework's own step of its message loop on Linux.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace mqrv::render
{
namespace
{
constexpr juce::uint32 latencyWaitMilliseconds = 3000;
} // namespace

std::unique_ptr<DeviceGroupHost> DeviceGroupHost::create(const juce::File& pluginFile,
                                                         const RenderOptions& options,
                                                         double sampleRate, juce::String& error)
{
    if (!pluginFile.exists())
    {
        error = "the plug-in " + pluginFile.getFullPathName() + " does not exist";
        return nullptr;
    }

    std::unique_ptr<DeviceGroupHost> host(new DeviceGroupHost());
    mqrv::host::PluginLoader loader;

    for (int device = 0; device < options.devices; ++device)
    {
        juce::String reason;
        auto instance = loader.load(pluginFile, sampleRate, options.blockSize, reason);

        if (instance == nullptr)
        {
            error = "cannot load the plug-in " + pluginFile.getFullPathName() + ": " + reason;
            return nullptr;
        }

        mqrv::host::ChunkFields fields;
        fields.device = static_cast<int8_t>(device);
        fields.group = static_cast<int8_t>(options.group);
        fields.lastDevice = static_cast<int8_t>(options.devices - 1);
        fields.mode = static_cast<int8_t>(options.mode);
        fields.attack = options.attack;
        fields.hold = options.hold;
        fields.decay = options.decay;
        fields.threshold = options.threshold;
        fields.lookahead = static_cast<int8_t>(options.lookahead);
        fields.rearm = static_cast<int8_t>(options.rearm);

        if (!mqrv::host::ProcessorChunk::restore(*instance, mqrv::host::makeChunk(fields)))
        {
            error = "the plug-in " + pluginFile.getFullPathName() +
                    " did not take the settings of device " + juce::String(device + 1);
            return nullptr;
        }

        if (instance->getTotalNumInputChannels() < 2 || instance->getTotalNumOutputChannels() < 2)
        {
            error = "the plug-in " + pluginFile.getFullPathName() + " is not stereo in, stereo out";
            return nullptr;
        }

        host->devices.push_back(std::move(instance));
    }

    host->awaitLatencies(
        GroupChoices::lookaheadSamples(options.lookahead, static_cast<int>(sampleRate)));
    return host;
}

void DeviceGroupHost::awaitLatencies(int expected)
{
    const auto reported = [this, expected]
    {
        return std::all_of(devices.begin(), devices.end(),
                           [expected](const auto& device)
                           { return device->getLatencySamples() == expected; });
    };
    const auto deadline = juce::Time::getMillisecondCounter() + latencyWaitMilliseconds;

    while (!reported() && juce::Time::getMillisecondCounter() < deadline)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }

        juce::Thread::sleep(1);
    }

    latencies.clear();

    for (const auto& device : devices)
        latencies.push_back(std::max(0, device->getLatencySamples()));
}

int DeviceGroupHost::getLargestLatency() const
{
    return latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
}

DeviceGroupHost::~DeviceGroupHost()
{
    for (auto& device : devices)
        device->releaseResources();
}

void DeviceGroupHost::process(const juce::AudioBuffer<float>& input, int count,
                              std::vector<juce::AudioBuffer<float>>& outputs)
{
    outputs.resize(devices.size());

    for (size_t device = 0; device < devices.size(); ++device)
    {
        auto& buffer = outputs[device];
        auto& instance = *devices[device];
        const int channels = juce::jmax(2, instance.getTotalNumInputChannels(),
                                        instance.getTotalNumOutputChannels());
        buffer.setSize(channels, count, false, false, true);
        buffer.clear();

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom(channel, 0, input, channel, 0, count);

        instance.processBlock(buffer, midi);
    }
}
} // namespace mqrv::render
