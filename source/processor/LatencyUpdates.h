#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// The devices of the process that report a latency, each through its own
// asynchronous update. A change that may move the latency of any of them (a
// group's lookahead, a device's group) posts to all of them; each then
// reports its own on the message thread, once however many posts came.
// Never used on the audio thread: the list is guarded by a lock.
class LatencyUpdates
{
  public:
    void add(juce::AsyncUpdater& update)
    {
        const juce::ScopedLock lock(guard);
        updates.addIfNotAlreadyThere(&update);
    }

    void remove(juce::AsyncUpdater& update)
    {
        const juce::ScopedLock lock(guard);
        updates.removeFirstMatchingValue(&update);
    }

    // From any thread but the audio thread.
    void postToAll()
    {
        const juce::ScopedLock lock(guard);

        for (auto* update : updates)
            update->triggerAsyncUpdate();
    }

  private:
    juce::CriticalSection guard;
    juce::Array<juce::AsyncUpdater*> updates;
};
