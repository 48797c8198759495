/*
 * Measures whether audio processing allocates or locks, by replacing the global allocation
 * operators and pthread_mutex_lock with versions that count. The counting flag is raised only
 * around each processing call, so the tests' own buffers and setup do not show up. Outside that
 * window the replacements just pass on to malloc, free and the real lock. The counters are global,
 * so work done by another thread during a block is counted too.
 */
#include "EngineFixture.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations and mutex locks made while counting is switched on.
namespace
{
// Atomic because any thread may allocate or lock. These are initialised at compile time, so
// allocations made by static constructors before main can already use them.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<int> locks{0};

void* countedAllocation(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);

    // malloc may return null for a size of zero, which would look like a failure, while operator
    // new must return a real pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return countedAllocation(size);
}

void* operator new[](std::size_t size)
{
    return countedAllocation(size);
}

// Memory from the operators above comes from malloc, so each form of delete has to hand it to
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    using Lock = int (*)(pthread_mutex_t*);
    // RTLD_NEXT skips this definition and finds the library's own; a plain call by name would
    // recurse without end.
    static const auto real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));

    if (counting.load(std::memory_order_relaxed))
        locks.fetch_add(1, std::memory_order_relaxed);

    return real(mutex);
}

namespace
{
using mqrv::test::EngineFixture;

class RealTimeSafety : public EngineFixture
{
  protected:
    // Processes the prepared buffer in blocks and returns {allocations, locks}.
    std::pair<int, int> countWhileProcessing(MardonQrvAudioProcessor& p, int blocks, float level,
                                             bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        // Cleared on each call, so that the returned pair covers only these blocks.
        allocations = 0;
        locks = 0;

        for (int b = 0; b < blocks; ++b)
        {
            // Processing writes its output into the same buffer, so the input level has to be
            // restored before each block.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), level, 512);

            counting = true;
            if (bypassed)
                p.processBlockBypassed(buffer, midi);
            else
                p.processBlock(buffer, midi);
            counting = false;
        }

        return {allocations.load(), locks.load()};
    }
};

TEST_F(RealTimeSafety, ProcessingAllocatesNothingAndTakesNoLock)
{
    auto& d0 = addProcessor(0);
    auto& d1 = addProcessor(1);
    // Puts both devices in the group's turn, so that hand-overs between them are part of the
    // measurement.
    record().groups[0].setLastDevice(1);
    record().groups[0].setMode(MQRV_Singleton::Random);

    // Hits, envelopes, hand-overs and the idle device, over many blocks.
    EXPECT_EQ(countWhileProcessing(d0, 200, 0.6f), std::make_pair(0, 0));
    EXPECT_EQ(countWhileProcessing(d1, 200, 0.6f), std::make_pair(0, 0));

    d1.triggerValue = 1.0f;
    EXPECT_EQ(countWhileProcessing(d1, 40, 0.0f), std::make_pair(0, 0));
    EXPECT_EQ(countWhileProcessing(d0, 40, 0.0f), std::make_pair(0, 0));
}

TEST_F(RealTimeSafety, LookaheadAndItsChangesAllocateNothingAndTakeNoLock)
{
    auto& d0 = addProcessor(0);
    auto& d1 = addProcessor(1);
    record().groups[0].setLastDevice(1);

    // The order moves the choices both down and up, so that growing as well as shrinking the
    // lookahead is covered.
    for (int choice : {3, 1, 0, 2})
    {
        record().groups[0].setLookahead(choice);
        record().groups[0].setRearm(choice);
        EXPECT_EQ(countWhileProcessing(d0, 100, 0.6f), std::make_pair(0, 0));
        EXPECT_EQ(countWhileProcessing(d1, 100, 0.6f), std::make_pair(0, 0));
        EXPECT_EQ(countWhileProcessing(d1, 10, 0.6f, true), std::make_pair(0, 0));
    }
}

TEST_F(RealTimeSafety, OnlyTheHostNotificationLocks)
{
    auto& p = addProcessor();
    record().groups[0].setThreshold(1.0f);
    // Requests a notification at the end of the trigger; processing clears the flag once it has
    // dealt with it.
    p.notifyTriggerEnd = true;
    p.triggerValue = 1.0f;

    const auto [allocated, locked] = countWhileProcessing(p, 40, 0.0f);
    EXPECT_EQ(allocated, 0);
    EXPECT_GE(locked, 1); // the framework's listener lock
    EXPECT_FALSE(p.notifyTriggerEnd.load());
}
} // namespace
