// Many instances in three groups, processed on four threads while other
// threads play the control panel and the host's state calls, and instances
// come and go while a message thread runs their latency updates and the
// repaints of their restores.

#include "GroupChoices.h"
#include "MardonQrvAudioProcessor.h"
#include "MessageThread.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using ProcessorPtr = std::shared_ptr<MardonQrvAudioProcessor>;

// The host's list of live instances; the lock is the host's, never the processor's.
class InstanceList
{
  public:
    explicit InstanceList(size_t count) : slots(count) {}

    // Returns a shared copy, so the instance stays alive for the caller even if another thread
    // replaces the slot meanwhile.
    ProcessorPtr get(size_t i)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return slots[i];
    }

    void set(size_t i, ProcessorPtr p)
    {
        // Declared outside the locked scope, so that a processor whose last reference this is gets
        // destroyed after the mutex is released.
        ProcessorPtr old;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            old = std::exchange(slots[i], std::move(p));
        }
    }

    // Needs no lock, because the number of slots is fixed at construction and only their contents
    // change.
    size_t size() const { return slots.size(); }

  private:
    std::mutex mutex;
    std::vector<ProcessorPtr> slots;
};

// A knob value in thousandths, below steps.
float knob(std::mt19937& random, unsigned steps)
{
    // With 1001 steps the value runs from 0.0 to 1.0, with 100 steps from 0.0 to 0.099.
    return static_cast<float>(random() % steps) / 1000.0f;
}

constexpr int instancesPerThread = 3;
constexpr std::array<int, 4> blockSizes{1, 7, 512, 4096};

// Prepared for 4096 samples, the largest block any audio thread uses, so the smaller blocks fit as
// well.
ProcessorPtr makeInstance(int device, int group, double rate)
{
    auto p = std::make_shared<MardonQrvAudioProcessor>();
    p->setRateAndBufferSizeDetails(rate, 4096);
    p->prepareToPlay(rate, 4096);
    p->deviceNumber = device;
    p->groupNumber = group;
    return p;
}

// One host audio thread: processes its own instances with noise in its own
// block size, counts samples that are not finite, and now and then replaces
// an instance.
void playAudio(InstanceList& instances, size_t t, const std::atomic<bool>& running,
               std::atomic<int>& nonFinite)
{
    // The 512 entry runs as 64, so the four threads use blocks of 1, 7, 64 and 4096 samples.
    const int blockSize = blockSizes[t] == 512 ? 64 : blockSizes[t];
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 noise(static_cast<unsigned>(t));
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    int round = 0;

    while (running)
    {
        for (int k = 0; k < instancesPerThread; ++k)
        {
            // Thread t owns slots 3t to 3t + 2, for example 6, 7 and 8 for thread 2, so no two
            // audio threads process the same instance at once.
            const size_t slot = t * instancesPerThread + static_cast<size_t>(k);
            auto p = instances.get(slot);

            for (int i = 0; i < blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample(ch, i, sample(noise));

            p->processBlock(buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite(buffer.getSample(ch, i)))
                        ++nonFinite;
        }

        // Now and then the host removes an instance and adds a new one.
        if (++round % 200 == 0)
        {
            // Rounds 200, 400 and 600 replace this thread's third, second and first instance. The
            // old processor dies here, unless the panel or the state thread still holds it; then
            // the last holder destroys it.
            const size_t slot = t * instancesPerThread + static_cast<size_t>(round % 3);
            instances.set(slot, makeInstance(round % 4, round % 3, round % 2 ? 48000.0 : 96000.0));
        }
    }
}

// The control panel: random writes to the shared record and the processor's
// members, and hand triggers.
void playControlPanel(InstanceList& instances, const std::atomic<bool>& running)
{
    std::mt19937 random(7);
    while (running)
    {
        auto p = instances.get(random() % instances.size());
        const int group = p->groupNumber.load();
        auto& s = p->shared->groups[group];
        switch (random() % 10)
        {
            case 0:
                s.setThreshold(knob(random, 1001));
                break;
            case 1:
                s.setAttack(knob(random, 100));
                break;
            case 2:
                s.setHold(knob(random, 100));
                break;
            case 3:
                s.setDecay(knob(random, 100));
                break;
            case 4:
                s.setMode(static_cast<int>(random() % 3));
                break;
            case 5:
                s.setLastDevice(static_cast<int>(random() % 4));
                break;
            case 6:
                p->deviceNumber = static_cast<int>(random() % 4);
                break;
            case 7:
                s.setLookahead(static_cast<int>(random() % GroupChoices::lookaheadCount));
                p->latencyMayHaveChanged();
                break;
            case 8:
                s.setRearm(static_cast<int>(random() % GroupChoices::rearmCount));
                break;
            default:
                p->notifyTriggerEnd = true;
                p->triggerValue = 1.0f;
                p->triggerParameter->setValueNotifyingHost(1.0f);
                break;
        }
        std::this_thread::yield();
    }
}

// The host saving and restoring projects: one instance's chunk into another.
void saveAndRestoreProjects(InstanceList& instances, const std::atomic<bool>& running)
{
    std::mt19937 random(11);
    while (running)
    {
        // Both picks may be the same instance, which then restores its own chunk.
        auto from = instances.get(random() % instances.size());
        auto to = instances.get(random() % instances.size());
        juce::MemoryBlock chunk;
        from->getStateInformation(chunk);
        to->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        std::this_thread::yield();
    }
}

TEST(ThreadStress, SurvivesAHostileHost)
{
    juce::DeletedAtShutdown::deleteAll();
    const mqrv::test::MessageThread messages;
    InstanceList instances(blockSizes.size() * instancesPerThread);

    for (size_t i = 0; i < instances.size(); ++i)
        instances.set(i, makeInstance(static_cast<int>(i % 4), static_cast<int>(i % 3), 44100.0));

    std::atomic<bool> running{true};
    std::atomic<int> nonFinite{0};
    std::vector<std::thread> threads;

    for (size_t t = 0; t < blockSizes.size(); ++t)
    {
        threads.emplace_back([&, t] { playAudio(instances, t, running, nonFinite); });
    }

    threads.emplace_back([&] { playControlPanel(instances, running); });
    threads.emplace_back([&] { saveAndRestoreProjects(instances, running); });

    std::this_thread::sleep_for(std::chrono::seconds(3));
    running = false;

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(nonFinite.load(), 0);

    // Left to settle: three fresh devices of one group still hand hits round.
    std::vector<ProcessorPtr> group;
    for (int d = 0; d < 3; ++d)
    {
        group.push_back(makeInstance(d, 1, 44100.0));
        StateChunk::Fields fields;
        fields.device = static_cast<int8_t>(d);
        fields.group = 1;
        fields.lastDevice = 2;
        juce::MemoryOutputStream chunk;
        StateChunk::write(fields, chunk);
        group.back()->setStateInformation(chunk.getData(), static_cast<int>(chunk.getDataSize()));
    }
    group[0]->shared->groups[1].restart(0);

    std::vector<int> routedTo;
    juce::AudioBuffer<float> buffer(2, 400);
    juce::MidiBuffer midi;

    for (int hit = 0; hit < 4; ++hit)
        for (int block = 0; block < 40; ++block)
            for (int d = 0; d < 3; ++d)
            {
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill(buffer.getWritePointer(ch),
                                                      block == 0 ? 0.5f : 0.0f, 400);
                group[static_cast<size_t>(d)]->processBlock(buffer, midi);
                if (block == 0 && buffer.getMagnitude(0, 0, 400) > 0.0f)
                    routedTo.push_back(d);
            }

    EXPECT_EQ(routedTo, (std::vector<int>{0, 1, 2, 0}));

    group.clear();
    for (size_t i = 0; i < instances.size(); ++i)
        instances.set(i, nullptr);
    juce::DeletedAtShutdown::deleteAll();
}
} // namespace
