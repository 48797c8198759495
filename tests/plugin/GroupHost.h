#pragma once

#include "HostPlayHead.h"
#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mqrv::test
{
// The orders in which a host runs the devices of a group within one block:
// the device order, the reverse, a new shuffle every block, or on two threads
// at once, as DAWs with parallel processing do.
enum class HostOrder
{
    deviceOrder,
    reversed,
    shuffled,
    twoThreads
};

const char* hostOrderName(HostOrder order);

constexpr HostOrder allHostOrders[] = {HostOrder::deviceOrder, HostOrder::reversed,
                                       HostOrder::shuffled, HostOrder::twoThreads};

// One stereo stem per device.
using Stems = std::vector<juce::AudioBuffer<float>>;

// The devices of one group, loaded from the built plug-in of one format, fed
// the same input block by block in a host order.
class GroupHost
{
  public:
    // Every device of the group; fields.device and fields.lastDevice are set
    // per device.
    GroupHost(Format format, int numDevices, ChunkFields fields, double sampleRate, int blockSize);
    ~GroupHost();

    bool isLoaded() const { return loaded; }

    // Waits until every device reports this latency to the host.
    bool awaitLatency(int samples);

    // Called before each block with the block's first sample; may change which
    // devices the host calls (an unset slot is not called).
    using BlockHook = std::function<void(int64_t start)>;

    // The input through every device, block by block in the given order.
    Stems run(const juce::AudioBuffer<float>& input, HostOrder order,
              const BlockHook& beforeBlock = {});

    // Blocks of these sizes in turn, each at most the block size the host was
    // made with, in place of that size.
    void setBlockSizes(std::vector<int> sizes);

    // A play-head for every device: playing, at each block's first sample of
    // the run, so that every run plays from the start again.
    void givePlayHead();

    // Each device after the first hears the input changed in the last bit
    // of a sample a block, as devices that hear different tracks.
    void feedApart() { apart = true; }

    // Replaces the device in that slot by a new instance, or removes it.
    void unload(int device);
    void reload(int device);
    void setCalled(int device, bool called);

  private:
    class SecondThread;

    std::unique_ptr<juce::AudioPluginInstance> loadDevice(int device);
    void process(int device, const juce::AudioBuffer<float>& input, int start, int count);

    Format format;
    ChunkFields fields;
    double rate;
    int blockSize;
    int numDevices;
    bool loaded = true;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;
    std::vector<bool> calledByHost;
    std::vector<juce::AudioBuffer<float>> blocks;
    Stems* stems = nullptr;
    std::unique_ptr<SecondThread> secondThread;
    std::vector<int> blockSizes;
    std::unique_ptr<HostPlayHead> playHead;
    bool apart = false;
};

// Stems that are equal sample for sample, bit for bit; a description of the
// first difference otherwise.
testing::AssertionResult sameStems(const Stems& expected, const Stems& actual);
} // namespace mqrv::test
