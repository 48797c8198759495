/*
 * Loads one plug-in instance per device of a group, restores each from a chunk that holds the
 * shared settings, and then runs them all on the same stereo input. create() validates the
 * settings first, loads and restores the devices in order, and waits for their latencies last, so
 * the host it returns already has them recorded and can go straight to process(). The latency
 * listener links these steps: it counts notifications from before the first restore, and
 * awaitLatencies() uses that count to tell when to look at the devices again.
 */
#include "DeviceGroupHost.h"

#include "GroupChoices.h"
#include "GroupChunk.h"

#include <PluginLoader.h>
#include <ProcessorChunk.h>

#include <algorithm>

namespace mqrv::render
{
namespace
{
// The error text below gives this in whole seconds by integer division, so 3000 reads as 3 s while
// 2500 would read as 2 s.
constexpr int latencyWaitMilliseconds = 3000;
constexpr int messageLoopSliceMilliseconds = 5;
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

    // The group's settings, as every device's chunk carries them; the group
    // refuses what no panel can store, and so does the render.
    GroupSettings settings;
    settings.threshold = options.threshold;
    settings.attack = options.attack;
    settings.hold = options.hold;
    settings.decay = options.decay;
    settings.mode = options.mode;
    // Counted from 0: a group of 4 devices has last device 3.
    settings.lastDevice = options.devices - 1;
    settings.lookahead = options.lookahead;
    settings.rearm = options.rearm;
    settings.detect = options.detect;

    if (!settings.isValid())
    {
        error = "the settings are not ones a group of devices takes";
        return nullptr;
    }

    // Each instance is given a pointer to this host's listener, so the host sits on the heap,
    // where its address stays the same when ownership passes to the caller. It is also declared
    // before the instances, so on an early return a half-set-up instance is destroyed first, while
    // the listener still exists.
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

        // Listening before the restore, which may report the latency at once.
        instance->addListener(&host->latencyListener);

        const auto fields = GroupChunk::fieldsOf(device, options.group, settings);

        if (!mqrv::host::ProcessorChunk::restore(*instance, mqrv::host::makeChunk(fields)))
        {
            error = "the plug-in " + pluginFile.getFullPathName() +
                    " did not take the settings of device " + juce::String(device + 1);
            return nullptr;
        }

        // process() writes channels 0 and 1 of each device as its stereo input, and callers read
        // stereo back, so fewer on either side is refused here.
        if (instance->getTotalNumInputChannels() < 2 || instance->getTotalNumOutputChannels() < 2)
        {
            error = "the plug-in " + pluginFile.getFullPathName() + " is not stereo in, stereo out";
            return nullptr;
        }

        // From here on the host's destructor detaches the listener and releases the device, also
        // when a later device fails to load.
        host->devices.push_back(std::move(instance));
    }

    if (!host->awaitLatencies(
            GroupChoices::lookaheadSamples(options.lookahead, static_cast<int>(sampleRate)), error))
        return nullptr;

    return host;
}

void DeviceGroupHost::LatencyListener::audioProcessorChanged(juce::AudioProcessor*,
                                                             const ChangeDetails& details)
{
    if (details.latencyChanged)
        ++notifications;
}

bool DeviceGroupHost::awaitLatencies(int expected, juce::String& error)
{
    // Finds the first device whose latency is not the expected one; end() means that all agree.
    const auto firstLate = [this, expected]
    {
        return std::find_if(devices.begin(), devices.end(),
                            [expected](const auto& device)
                            { return device->getLatencySamples() != expected; });
    };
    const auto deadline =
        juce::Time::getMillisecondCounter() + (juce::uint32)latencyWaitMilliseconds;
    // Looks again only after a notification.
    while (firstLate() != devices.end())
    {
        // The inner loop ends when this count changes or the time is up. A notification that
        // leaves some device late brings the outer loop round again under the same deadline, so
        // the limit covers the whole group and not each device.
        const int seen = latencyListener.notifications;

        while (seen == latencyListener.notifications)
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
            {
                const auto late = firstLate();
                error = "device " + juce::String(late - devices.begin() + 1) +
                        " did not report its latency of " + juce::String(expected) +
                        " samples within " + juce::String(latencyWaitMilliseconds / 1000) +
                        " s (it reports " + juce::String((*late)->getLatencySamples()) + ")";
                return false;
            }

            // A notification posted to the message loop arrives only while that loop runs, so a
            // plain sleep would wait in vain. JUCE wants this called on the message thread. The
            // short slice lets the deadline be checked between turns.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(messageLoopSliceMilliseconds);
        }
    }

    // Copied once, after all devices agree: getLatency() and getLargestLatency() answer from this
    // list and do not follow a later change.
    latencies.clear();

    for (const auto& device : devices)
        latencies.push_back(device->getLatencySamples());

    return true;
}

int DeviceGroupHost::getLargestLatency() const
{
    // On an empty list max_element returns end(), which must not be dereferenced, hence the 0.
    return latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
}

DeviceGroupHost::~DeviceGroupHost()
{
    // Members are destroyed in reverse order of declaration, so latencyListener goes before
    // devices. Without this detaching, the instances would hold a pointer to a dead listener while
    // they are being destroyed.
    for (auto& device : devices)
    {
        device->removeListener(&latencyListener);
        device->releaseResources();
    }
}

void DeviceGroupHost::process(const juce::AudioBuffer<float>& input, int count,
                              std::vector<juce::AudioBuffer<float>>& outputs)
{
    outputs.resize(devices.size());

    for (size_t device = 0; device < devices.size(); ++device)
    {
        auto& buffer = outputs[device];
        auto& instance = *devices[device];
        // processBlock() works in place, so the buffer needs room for the larger of the two sides:
        // 4 inputs and 2 outputs need 4 channels.
        const int channels = juce::jmax(2, instance.getTotalNumInputChannels(),
                                        instance.getTotalNumOutputChannels());
        buffer.setSize(channels, count, false, false, true);
        // setSize() is told to reuse the memory and not to clear it, so the last block's output
        // may still be there. Clearing keeps it out of the channels past the first two, which get
        // no input.
        buffer.clear();

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom(channel, 0, input, channel, 0, count);

        instance.processBlock(buffer, midi);
    }
}
} // namespace mqrv::render
