/*
 * Plays the host for a group of plug-in instances: every device is fed the same input block by
 * block in a chosen order, and each one's output is collected in a stem of its own. A run points
 * the shared stems member at its local result, and process writes there. No lock guards this,
 * because a call for one device touches only that device's instance, block and stem, so two
 * threads can work on different devices at once. The hook before a block runs while the second
 * thread is idle, which leaves it free to unload, reload or skip devices. Two results can then be
 * compared bit for bit.
 */
#include "GroupHost.h"

#include "ReportedLatency.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

namespace mqrv::test
{
const char* hostOrderName(HostOrder order)
{
    switch (order)
    {
        case HostOrder::deviceOrder:
            return "DeviceOrder";
        case HostOrder::reversed:
            return "Reversed";
        case HostOrder::shuffled:
            return "Shuffled";
        case HostOrder::twoThreads:
            return "TwoThreads";
    }
    return "?";
}

// A host's second audio thread: runs one job per block while the first runs
// its own, and is done before the block ends.
class GroupHost::SecondThread
{
  public:
    SecondThread() : thread([this] { loop(); }) {}

    // Sets quit under the lock so that the loop cannot miss it between testing its condition and
    // going to sleep. A job not yet taken is dropped, since the loop looks at quit first; a
    // running one is finished before join returns.
    ~SecondThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Clears done under the same lock that stores the job, so a wait() that follows cannot take
    // the previous block's done for this one. There is one slot only: each start needs its wait
    // before the next.
    void start(std::function<void()> newJob)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job = std::move(newJob);
            done = false;
        }
        wake.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [this] { return done; });
    }

  private:
    void loop()
    {
        for (;;)
        {
            std::function<void()> current;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quit || job != nullptr; });

                if (quit)
                    return;

                // Emptying the slot makes the wait condition false again, so each job runs once.
                current = std::exchange(job, nullptr);
            }

            // Runs without the lock, so the other thread can enter wait() meanwhile.
            current();
            {
                const std::lock_guard<std::mutex> lock(mutex);
                done = true;
            }
            finished.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::function<void()> job;
    // Starts true, so a wait() before any job returns at once.
    bool done = true;
    bool quit = false;
    // Declared last: members are built in this order, and the loop uses the others as soon as the
    // thread starts.
    std::thread thread;
};

GroupHost::GroupHost(Format f, int count, ChunkFields chunkFields, double sampleRate, int size)
    : format(f), fields(chunkFields), rate(sampleRate), blockSize(size), numDevices(count),
      calledByHost(static_cast<size_t>(count), true),
      blocks(static_cast<size_t>(count), juce::AudioBuffer<float>(2, size))
{
    // A device that fails to load leaves a null slot, so an index stays equal to its device
    // number, and loaded stays false from then on.
    for (int d = 0; d < numDevices; ++d)
    {
        devices.push_back(loadDevice(d));
        loaded = loaded && devices.back() != nullptr;
    }
}

void GroupHost::setBlockSizes(std::vector<int> sizes)
{
    blockSizes = std::move(sizes);
}

void GroupHost::givePlayHead()
{
    playHead = std::make_unique<HostPlayHead>(rate);

    for (auto& device : devices)
        if (device != nullptr)
            device->setPlayHead(playHead.get());
}

GroupHost::~GroupHost()
{
    // Joins the thread first, so no job can still be using a device when its resources are
    // released.
    secondThread.reset();

    for (auto& device : devices)
        if (device != nullptr)
            device->releaseResources();
}

// All devices share the same fields except their place in the group: of three, the second gets
// device 1 and lastDevice 2.
std::unique_ptr<juce::AudioPluginInstance> GroupHost::loadDevice(int device)
{
    auto instance = loadPlugin(format, rate, blockSize);

    if (instance != nullptr)
    {
        auto deviceFields = fields;
        deviceFields.device = static_cast<int8_t>(device);
        deviceFields.lastDevice = static_cast<int8_t>(numDevices - 1);
        setProcessorChunk(*instance, format, makeChunk(deviceFields));
    }

    return instance;
}

// Empty slots count as matching; the check stops at the first device that reports something else.
bool GroupHost::awaitLatency(int samples)
{
    return std::all_of(devices.begin(), devices.end(),
                       [samples](auto& device) {
                           return device == nullptr || reportedLatency(*device, samples) == samples;
                       });
}

// The slot itself stays, so the other devices keep their numbers; process skips it, and its stem
// is silent from here on.
void GroupHost::unload(int device)
{
    auto& slot = devices[static_cast<size_t>(device)];

    if (slot != nullptr)
        slot->releaseResources();

    slot.reset();
}

void GroupHost::reload(int device)
{
    auto& slot = devices[static_cast<size_t>(device)];
    slot = loadDevice(device);

    // The play head is set per instance, so a new one has to be given it again.
    if (slot != nullptr && playHead != nullptr)
        slot->setPlayHead(playHead.get());
}

void GroupHost::setCalled(int device, bool called)
{
    calledByHost[static_cast<size_t>(device)] = called;
}

void GroupHost::process(int device, const juce::AudioBuffer<float>& input, int start, int count)
{
    const auto d = static_cast<size_t>(device);

    if (devices[d] == nullptr || !calledByHost[d])
        return;

    auto& block = blocks[d];
    // Gives the plug-in a buffer of exactly count samples, keeping the old allocation when that is
    // large enough.
    block.setSize(2, count, false, false, true);

    for (int channel = 0; channel < 2; ++channel)
        block.copyFrom(channel, 0, input, channel, start, count);

    if (apart && device > 0)
    {
        // Makes the input differ from device 0's in its bits by the least possible amount: one
        // float step towards zero, or for 0.0 the equal but differently stored -0.0.
        const float first = block.getSample(0, 0);
        block.setSample(0, 0, first == 0.0f ? -first : std::nextafter(first, 0.0f));
    }

    juce::MidiBuffer midi;
    devices[d]->processBlock(block, midi);

    for (int channel = 0; channel < 2; ++channel)
        (*stems)[d].copyFrom(channel, start, block, channel, 0, count);
}

Stems GroupHost::run(const juce::AudioBuffer<float>& input, HostOrder order,
                     const BlockHook& beforeBlock)
{
    const int length = input.getNumSamples();
    Stems out(static_cast<size_t>(numDevices), juce::AudioBuffer<float>(2, length));

    // A new buffer's contents are undefined, and devices that are skipped never write to theirs.
    for (auto& stem : out)
        stem.clear();

    stems = &out;
    std::vector<int> sequence(static_cast<size_t>(numDevices));
    std::iota(sequence.begin(), sequence.end(), 0);
    // The fixed seed repeats the same orders in every run.
    std::mt19937 shuffle(20);

    if (order == HostOrder::twoThreads && secondThread == nullptr)
        secondThread = std::make_unique<SecondThread>();

    size_t nextSize = 0;

    // A DAW calls its plug-ins with the transport parked before it plays.
    if (playHead != nullptr)
    {
        playHead->playing.store(false);
        playHead->time.store(0);
        Stems* kept = stems;
        // The parked block's output goes to a throwaway buffer, so the result holds only what is
        // played.
        Stems parked(static_cast<size_t>(numDevices), juce::AudioBuffer<float>(2, blockSize));
        juce::AudioBuffer<float> silence(2, blockSize);
        silence.clear();
        stems = &parked;

        for (int d = 0; d < numDevices; ++d)
            process(d, silence, 0, blockSize);

        stems = kept;
        playHead->playing.store(true);
    }

    for (int start = 0, count = 0; start < length; start += count)
    {
        // The sizes repeat in a cycle, and the last block is cut to fit: sizes 64 and 100 over 200
        // samples give 64, 100 and 36.
        const int size =
            blockSizes.empty() ? blockSize : blockSizes[nextSize++ % blockSizes.size()];
        count = std::min(size, length - start);

        if (beforeBlock)
            beforeBlock(start);

        if (playHead != nullptr)
            playHead->time.store(start);

        switch (order)
        {
            case HostOrder::deviceOrder:
                for (int d = 0; d < numDevices; ++d)
                    process(d, input, start, count);
                break;

            case HostOrder::reversed:
                for (int d = numDevices; --d >= 0;)
                    process(d, input, start, count);
                break;

            case HostOrder::shuffled:
                std::shuffle(sequence.begin(), sequence.end(), shuffle);
                for (int d : sequence)
                    process(d, input, start, count);
                break;

            case HostOrder::twoThreads:
                // The odd devices on the second thread, the even ones here.
                secondThread->start(
                    [&, start, count]
                    {
                        for (int d = 1; d < numDevices; d += 2)
                            process(d, input, start, count);
                    });
                for (int d = 0; d < numDevices; d += 2)
                    process(d, input, start, count);
                // Both halves must end before start, the hook or the play head's time moves on.
                secondThread->wait();
                break;
        }
    }

    stems = nullptr;
    return out;
}

// Compares bits, not values: 0.0 and -0.0 differ, while NaNs of the same pattern match.
testing::AssertionResult sameStems(const Stems& expected, const Stems& actual)
{
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << actual.size() << " stems, not " << expected.size();

    for (size_t d = 0; d < expected.size(); ++d)
    {
        const int length = expected[d].getNumSamples();

        if (actual[d].getNumSamples() != length)
            return testing::AssertionFailure() << "device " << d + 1 << " has another length";

        for (int channel = 0; channel < 2; ++channel)
        {
            const float* e = expected[d].getReadPointer(channel);
            const float* a = actual[d].getReadPointer(channel);

            if (std::memcmp(e, a, sizeof(float) * static_cast<size_t>(length)) == 0)
                continue;

            int i = 0;
            // Needs no bound, since the comparison above has already found a difference within the
            // length.
            while (std::memcmp(e + i, a + i, sizeof(float)) == 0)
                ++i;

            return testing::AssertionFailure()
                   << "device " << d + 1 << ", channel " << channel << ", sample " << i << ": "
                   << a[i] << " instead of " << e[i];
        }
    }

    return testing::AssertionSuccess();
}
} // namespace mqrv::test
