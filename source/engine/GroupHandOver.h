#pragma once

#include "RandomSource.h"

#include <atomic>
#include <cstdint>

// One group's entries in the shared record that the hand-over works on.
struct GroupSlot
{
    std::atomic<int32_t>& lastDevice;
    std::atomic<int32_t>& currentDevice;
    std::atomic<bool>& advancePending;
};

// The device's part in its group's hand-over. A device whose envelope has run
// out raises the group's pending flag; the group's device 0, at the start of
// its next block, clears it and moves the open device on by the group's mode.
class GroupHandOver
{
  public:
    // Forward for ping-pong; a fresh device counts as open.
    void reset() noexcept;

    // At the start of a block of the group's device 0: the pending advance.
    void advance(GroupSlot slot, int32_t mode, RandomSource& random) noexcept;

    // At the start of every block: whether this device is the group's open
    // device, and whether it has just become so.
    struct Openness
    {
        bool open;
        bool justOpened;
    };
    Openness followOpenDevice(GroupSlot slot, int32_t deviceNumber) noexcept
    {
        const bool open = slot.currentDevice.load(std::memory_order_relaxed) == deviceNumber;
        const bool justOpened = open && !wasOpen;
        wasOpen = open;
        return {open, justOpened};
    }

    // After a block in which the device's envelope ran out.
    static void envelopeEnded(GroupSlot slot) noexcept
    {
        slot.advancePending.store(true, std::memory_order_relaxed);
    }

  private:
    bool pingPongForward = true;
    bool wasOpen = true;
};
