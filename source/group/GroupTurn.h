#pragma once

#include <cstdint>

// Whose turn it is in a group: the open device, the sample of the group's
// count from which it is open, the device that was open before that sample,
// and the direction of the ping-pong advance. The shared record keeps it in
// one word, so a device reads and writes all of it at once.
struct GroupTurn
{
    int64_t since = 0;
    int32_t open = 0;
    int32_t before = 0;
    bool pingPongForward = true;

    int32_t openAt(int64_t sample) const noexcept { return sample >= since ? open : before; }

    // Bits 0-7 the open device, 8-15 the one before (both as signed bytes,
    // the range of a stored device number), bit 16 set for a ping-pong on its
    // way back, bits 17-63 the sample from earliestSample on. A word of 0 is
    // device 0, open from the earliest sample, going forward.
    uint64_t pack() const noexcept
    {
        return (static_cast<uint64_t>(since - earliestSample) << sinceShift) |
               (pingPongForward ? 0u : backwardBit) |
               (static_cast<uint64_t>(static_cast<uint8_t>(before)) << 8) |
               static_cast<uint64_t>(static_cast<uint8_t>(open));
    }

    static GroupTurn unpack(uint64_t word) noexcept
    {
        GroupTurn turn;
        turn.since = static_cast<int64_t>(word >> sinceShift) + earliestSample;
        turn.open = static_cast<int8_t>(static_cast<uint8_t>(word & 0xff));
        turn.before = static_cast<int8_t>(static_cast<uint8_t>((word >> 8) & 0xff));
        turn.pingPongForward = (word & backwardBit) == 0;
        return turn;
    }

    // The turn in which one device is open from the start.
    static GroupTurn openFromStart(int32_t device) noexcept
    {
        GroupTurn turn;
        turn.since = earliestSample;
        turn.open = device;
        turn.before = device;
        return turn;
    }

    static constexpr int sinceShift = 17;
    static constexpr uint64_t backwardBit = uint64_t{1} << 16;
    static constexpr int64_t earliestSample = -(int64_t{1} << (63 - sinceShift));
};
