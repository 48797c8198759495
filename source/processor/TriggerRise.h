#pragma once

#include <atomic>
#include <cstdint>

// Follows the values that the host writes into "Trigger" and tells a new cue
// from a held value written again. A host that plays an automation lane
// re-sends the lane's value once per audio cycle; a value above the trigger
// level that comes within a cycle of the host's last one above it holds the
// lane up and must not start another envelope. A value above the level after
// one at or below it, or after a cycle or more without one, is a cue: a lane
// that rises, or a host button pressed again. The plug-in's own writes (its
// reset after a trigger, the panel's button, the value it reports at an
// envelope's end) never come here, so they neither end a hold nor begin one.
class TriggerRise
{
  public:
    explicit TriggerRise(float level) noexcept : triggerLevel(level) {}

    // The longest audio cycle of the host in samples, from its prepare call.
    void setCycleLength(int samples) noexcept
    {
        cycleLength.store(samples > 0 ? samples : 1, std::memory_order_relaxed);
    }

    // Audio thread, after each block.
    void blockProcessed(int numSamples) noexcept
    {
        processed.fetch_add(numSamples, std::memory_order_relaxed);
    }

    // Takes a value the host writes; true when it holds the lane up, so that
    // it must not start an envelope. Any thread.
    bool continuesHold(float value) noexcept
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        const int64_t now = processed.load(relaxed);
        const int64_t last = lastHigh.exchange(value > triggerLevel ? now : none, relaxed);
        return value > triggerLevel && last != none && now - last <= cycleLength.load(relaxed);
    }

  private:
    static constexpr int64_t none = -1;

    const float triggerLevel;
    std::atomic<int> cycleLength{1024};
    // Samples processed so far, and their count at the host's last value above
    // the level (none after one at or below it).
    std::atomic<int64_t> processed{0};
    std::atomic<int64_t> lastHigh{none};
};
