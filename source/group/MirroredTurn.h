#pragma once

#include "Group.h"
#include "GroupTurn.h"
#include "RandomSource.h"

#include <cstdint>

// The group's turn as one device works it out from its own input. Every
// device of a group fed the same track runs the same split: one detector, one
// envelope, and this turn, each device playing the envelopes that fall to it.
// What every device works out alike needs no device to wait for another, so
// the stems do not depend on the host's order, threads or blocks.
//
// Each move is also offered to the group's record, from the sample of the
// group's count it happens on. The first device to reach a move writes it;
// the others find it there and take the device it names, and a move in the
// record that a device did not make is taken at its next block, so that
// devices whose settings or input differ for a moment agree again.
class MirroredTurn
{
  public:
    // The seed of the random mode's sequence: every device draws the same.
    static constexpr int64_t randomSeed = 1;

    // The group starts again from this device; the random sequence too.
    void restart(int32_t device) noexcept
    {
        open_ = device;
        pingPongForward = true;
        random.setSeed(randomSeed);
    }

    // Takes the group's turn at the sample, for a device that joins a group
    // already under way.
    void join(const GroupTurn& turn, int64_t sample) noexcept
    {
        restart(turn.openAt(sample));
        pingPongForward = turn.pingPongForward;
    }

    int32_t open() const noexcept { return open_; }

    // At a block's start: a move in the record from before the block that
    // this device did not work out alike (a lower total, or a device that
    // joined late) is taken over, so that the devices agree again.
    // Returns whether the open device changed.
    bool follow(const GroupTurn& record, int64_t blockStart) noexcept
    {
        if (record.since > blockStart || record.open == open_)
            return false;

        open_ = record.open;
        pingPongForward = record.pingPongForward;
        return true;
    }

    // The envelope that ran out hands over from sample: the next device by
    // the mode, or the one that the record names for the same move, written
    // by a device that reached it first.
    void handOver(Group& group, int64_t sample, int32_t mode, int32_t lastDevice) noexcept
    {
        GroupTurn next;
        next.since = sample;
        next.before = open_;
        next.pingPongForward = pingPongForward;
        next.open = Group::nextDevice(open_, lastDevice, mode, next.pingPongForward, random);
        open_ = next.open;
        pingPongForward = next.pingPongForward;

        const GroupTurn held = group.offerTurn(next);

        if (held.since == sample)
        {
            open_ = held.open;
            pingPongForward = held.pingPongForward;
        }
    }

  private:
    RandomSource random;
    int32_t open_ = 0;
    bool pingPongForward = true;
};
