#include "GroupHandOver.h"

#include "GroupFacts.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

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

    if (lastDevice->load(relaxed) <= 0)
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
    const int32_t last = lastDevice->load(relaxed);
    uint64_t word = turnWord->load(relaxed);

    for (;;)
    {
        const auto current = GroupTurn::unpack(word);

        if (current.since >= sample)
        {
            turn = current;
            owed = 0;
            return;
        }

        GroupTurn next;
        next.since = sample;
        next.before = current.open;
        next.pingPongForward = current.pingPongForward;
        next.open = current.open;

        for (int step = 0; step <= owed; ++step)
            next.open = nextDevice(next.open, last, next.pingPongForward);

        if (turnWord->compare_exchange_weak(word, next.pack(), relaxed))
        {
            turn = next;
            owed = 0;
            return;
        }
    }
}

int32_t GroupHandOver::nextDevice(int32_t current, int32_t last, bool& pingPongForward) noexcept
{
    int32_t d = current;

    switch (mode)
    {
        case GroupFacts::Forward:
            if (++d > last)
                d = 0;
            break;

        case GroupFacts::PingPong:
            if (last == 1)
            {
                d = d == 0 ? 1 : 0;
            }
            else if (pingPongForward)
            {
                if (++d > last)
                {
                    d = last - 1;
                    pingPongForward = false;
                }
            }
            else if (--d < 0)
            {
                d = 1;
                pingPongForward = true;
            }
            break;

        case GroupFacts::Random:
        {
            // last + 2 buckets for last + 1 devices: the last device takes two.
            const auto k = static_cast<int>(random->nextFloat() * static_cast<float>(last + 2));
            d = std::clamp(k, 0, last);
            break;
        }

        default:
            break;
    }

    return d;
}
