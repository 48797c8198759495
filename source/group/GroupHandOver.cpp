#include "GroupHandOver.h"

#include <algorithm>
#include <utility>

void GroupHandOver::rejoin() noexcept
{
    count.reset();
}

void GroupHandOver::reset() noexcept
{
    count.reset();
    putOffTo = noPutOff;
    owed = 0;
    heldUntil = noHold;
    held = false;
    open = true;
    wasOpen = true;
}

// Samples of kept input before the block that a device which has just
// become open was open for without knowing it.
int GroupHandOver::catchUpFor(int delay) const noexcept
{
    const int64_t start = count.blockStart();

    if (delay <= 0 || turn.since >= start)
        return 0;

    return static_cast<int>(
        start - std::max({turn.since, count.keptFrom(), start - static_cast<int64_t>(delay)}));
}

bool GroupHandOver::reachChange(int index, bool found, bool counting) noexcept
{
    const int64_t at = count.blockStart() + index;

    if (putOffTo != noPutOff && at >= putOffTo)
    {
        if (found)
            keepTurn();
        else if (counting)
            putOffTo = heldUntil = count.blockEnd();
        else
            handOverAt(std::exchange(putOffTo, noPutOff));
    }

    follow(index);
    const bool justOpened = open && !wasOpen;
    wasOpen = open;
    return justOpened;
}

void GroupHandOver::envelopeEnded(int index) noexcept
{
    // A hit found while a hand-over was put off has kept the turn.
    if (putOffTo != noPutOff)
        keepTurn();

    if (lastDevice <= 0)
        return;

    const int64_t after = count.blockStart() + index;
    const int64_t end = count.blockEnd();
    if (lookaheadDelay == 0)
    {
        handOverAt(end);
        heldUntil = end;
    }
    else if (const int64_t latest = end - lookaheadDelay; latest > after)
    {
        putOffTo = latest;
        heldUntil = latest;
    }
    else
    {
        handOverAt(after);
        heldUntil = after;
    }

    follow(index);
    wasOpen = open;
}

void GroupHandOver::endPutOff(bool found) noexcept
{
    if (found)
        keepTurn();
    else
        handOverAt(count.blockEnd());

    putOffTo = noPutOff;
}

// The device has played, on time, a hit that came before the device it was to
// hand over to could hear it: the turn stays, and the next hand-over moves
// the group on once more, so that the order of the mode keeps its step with
// the hits.
void GroupHandOver::keepTurn() noexcept
{
    putOffTo = noPutOff;
    owed = std::min(owed + 1, mostOwed);
}

// Moves the group's turn on from the sample by the mode, unless another
// hand-over from that sample or a later one is already in the record.
void GroupHandOver::handOverAt(int64_t sample) noexcept
{
    turn = group->handOverFrom(sample, owed + 1, mode, *random);
    owed = 0;
}
