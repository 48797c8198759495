#pragma once

#include "Group.h"
#include "GroupCount.h"
#include "GroupSnapshot.h"
#include "GroupTurn.h"
#include "RandomSource.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

// The device's part in its group's hand-over, on the group's common count of
// samples. A device whose envelope runs out moves the group's turn on by the
// mode, from a sample that does not depend on the host's blocks or order:
// - without lookahead, from the start of the block after the one in which the
//   envelope ended;
// - with lookahead, from the sample after the envelope's last one. A device
//   that learns of its turn only at its next block (the host ran it first)
//   catches up on the input it keeps for the lookahead. When a block is
//   longer than the lookahead, the device whose envelope ended stays open
//   until the lookahead's length before its block's end (and on to the
//   block's end while its count is above 0), so that the next device, which
//   may learn of its turn only at its next block, can still catch up from
//   there. Should the device play a hit meanwhile, it keeps the turn, and
//   the next hand-over moves the group on once more for it.
// In a group of several devices, a device whose envelope has ended is held
// from counting until the sample from which its hand-over moves the group
// on (isHeld), so that the rest of the same hit opens nothing: in blocks
// longer than the lookahead, hits before that sample go to no device.
// Each device reads the turn at the start of each block, and follows the
// changes it makes itself within the block. Several ends that hand over from
// the same sample move the group once.
class GroupHandOver
{
  public:
    static constexpr int noChange = INT_MAX;

    // Joins the group afresh at the next block; a fresh device counts as
    // open.
    void reset() noexcept;

    // Joins the group's count afresh at the next block, as after a pause.
    void rejoin() noexcept;

    struct BlockStart
    {
        // The device has become the open device at the block's start.
        bool justOpened;
        // Samples of kept input before the block that the device is open for
        // and has not listened to yet.
        int catchUp;
    };

    // At the start of every block: places it on the group's count and reads
    // the group's turn. The snapshot gives the block's mode, total and
    // lookahead.
    // With restarts, the group starts again from its first device at the
    // block's start (Group::restartFrom), and the device's part in it too.
    // The block's input, where given, places a device that joins (GroupCount).
    BlockStart beginBlock(Group& blockGroup, const GroupSnapshot& snapshot, int32_t deviceNumber,
                          int numSamples, RandomSource& source, bool restarts = false,
                          const float* left = nullptr, const float* right = nullptr) noexcept
    {
        // A device that moves to another group joins that group's count.
        if (group != &blockGroup)
        {
            count.reset();
            heldUntil = noHold;
            group = &blockGroup;
        }

        count.beginBlock(blockGroup, numSamples, left, right);
        if (restarts)
        {
            blockGroup.restartFrom(count.blockStart());
            heldUntil = noHold;
            owed = 0;
        }
        random = &source;
        device = deviceNumber;
        mode = snapshot.mode;
        lastDevice = snapshot.lastDevice;
        const int delay = snapshot.lookaheadDelay;
        lookaheadDelay = delay;
        putOffTo = noPutOff;
        turn = blockGroup.turn();

        const int64_t start = count.blockStart();
        open = turn.openAt(start) == device;
        change = turn.since > start && turn.since < count.blockEnd()
                     ? static_cast<int>(turn.since - start)
                     : noChange;
        followHold(start);

        if (open == wasOpen)
            return {false, 0};

        wasOpen = open;
        return {open, open ? catchUpFor(delay) : 0};
    }

    // Whether the device is open at the sample of the block last reached.
    bool isOpen() const noexcept { return open; }

    // Whether the device's envelope has ended and the group has not yet
    // handed over from it at the sample of the block last reached: it counts
    // nothing.
    bool isHeld() const noexcept { return held; }

    // The sample of the block from which the device's openness may change;
    // noChange when it stays for the rest of the block.
    int nextChange() const noexcept { return change; }

    // The block's processing has reached index, at or after nextChange. found:
    // a hit is found or its envelope plays; counting: the count is above 0.
    // Returns whether the device has just become open.
    bool reachChange(int index, bool found, bool counting) noexcept;

    // The envelope ran out on the sample before index.
    void envelopeEnded(int index) noexcept;

    // After the block's last sample.
    void endBlock(bool found) noexcept
    {
        if (putOffTo != noPutOff)
            endPutOff(found);
    }

    int64_t blockStart() const noexcept { return count.blockStart(); }
    // Whether the block joined the group's count afresh: the first after a
    // reset, or after the host left the device uncalled for a while.
    bool joinedAtBlock() const noexcept { return count.joinedAtBlock(); }

  private:
    void handOverAt(int64_t sample) noexcept;
    void endPutOff(bool found) noexcept;
    void keepTurn() noexcept;
    int catchUpFor(int delay) const noexcept;

    // Openness at the block's sample index, and where it changes next.
    void follow(int index) noexcept
    {
        const int64_t at = count.blockStart() + index;
        open = turn.openAt(at) == device;
        change = noChange;

        if (turn.since > at && turn.since < count.blockEnd())
            change = static_cast<int>(turn.since - count.blockStart());

        if (putOffTo != noPutOff && putOffTo > at)
            change = std::min(change, static_cast<int>(putOffTo - count.blockStart()));

        followHold(at);
    }

    // Whether the hold is on at the sample of the count, and where it ends
    // within the block.
    void followHold(int64_t at) noexcept
    {
        held = heldUntil > at;

        if (held && heldUntil < count.blockEnd())
            change = std::min(change, static_cast<int>(heldUntil - count.blockStart()));
    }

    GroupCount count;
    Group* group = nullptr;
    RandomSource* random = nullptr;
    GroupTurn turn;
    int32_t device = 0;
    int32_t mode = 0;
    int32_t lastDevice = 0;
    int lookaheadDelay = 0;
    int change = noChange;
    // A hand-over put off to this sample of the count; noPutOff when none is.
    static constexpr int64_t noPutOff = std::numeric_limits<int64_t>::min();
    int64_t putOffTo = noPutOff;
    // Hand-overs that hits played while one was put off have kept back.
    static constexpr int mostOwed = 1 << 16;
    int owed = 0;
    // The sample of the count from which a device whose envelope has ended
    // counts again: where its hand-over moves the group on.
    static constexpr int64_t noHold = std::numeric_limits<int64_t>::min();
    int64_t heldUntil = noHold;
    bool held = false;
    bool open = true;
    bool wasOpen = true;
};
