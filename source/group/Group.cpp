/*
 * Holds one group's settings, turn and input prints in atomics that threads share without a lock.
 * The turn is a single packed word: handOverFrom, restartFrom and offerTurn read it, work out a
 * new one and swap it in only if the word has not changed meanwhile, else they start over from the
 * word now there. A turn's since settles which writer wins. After the swap handOverFrom and
 * offerTurn look at the total again, as setLastDevice looks at the turn after storing the total.
 * compareInput publishes the prints and draws from them whether the devices hear the same track.
 */
#include "Group.h"

#include "InputPrint.h"

#include <algorithm>

namespace
{
// The total and the turn are stored and read in one order across threads: a
// hand-over that moves the turn from an old total then sees the new total, or
// the lowered total's check sees the new turn.
constexpr auto ordered = std::memory_order_seq_cst;
} // namespace

// Each value is loaded on its own, so a copy taken while another thread stores settings may hold
// some from before and some from after.
GroupSettings Group::settings() const noexcept
{
    GroupSettings values;
    values.threshold = threshold.load(relaxed);
    values.attack = attack.load(relaxed);
    values.decay = decay.load(relaxed);
    values.hold = hold.load(relaxed);
    values.mode = mode_.load(relaxed);
    values.lastDevice = lastDevice_.load(relaxed);
    values.lookahead = lookahead.load(relaxed);
    values.rearm = rearm.load(relaxed);
    values.detect = detect.load(relaxed);
    return values;
}

bool Group::store(const GroupSettings& values) noexcept
{
    if (!values.isValid())
        return false;

    threshold.store(values.threshold, relaxed);
    attack.store(values.attack, relaxed);
    decay.store(values.decay, relaxed);
    hold.store(values.hold, relaxed);
    mode_.store(values.mode, relaxed);
    lookahead.store(values.lookahead, relaxed);
    rearm.store(values.rearm, relaxed);
    detect.store(values.detect, relaxed);
    // The total goes through its own setter because a lower one must also bring the open device
    // back within it.
    return setLastDevice(values.lastDevice);
}

bool Group::setKnob(std::atomic<float>& knob, float value) noexcept
{
    return storeIf(GroupSettings::isValidKnob(value), knob, value);
}

bool Group::setMode(int32_t value) noexcept
{
    return storeIf(GroupSettings::isValidMode(value), mode_, value);
}

bool Group::setLookahead(int32_t choice) noexcept
{
    return storeIf(GroupChoices::isValidLookahead(choice), lookahead, choice);
}

bool Group::setRearm(int32_t choice) noexcept
{
    return storeIf(GroupChoices::isValidRearm(choice), rearm, choice);
}

bool Group::setDetect(int32_t choice) noexcept
{
    return storeIf(GroupChoices::isValidDetect(choice), detect, choice);
}

bool Group::setLastDevice(int32_t value) noexcept
{
    if (!GroupSettings::isValidLastDevice(value))
        return false;

    // The total must be stored before the turn is checked: a hand-over that still used the old
    // total is then caught here or by its own check in turnAfterMoveTo.
    lastDevice_.store(value, ordered);
    keepTurnWithin(value);
    return true;
}

// The first device opens from the furthest sample a device of the group has
// begun, so that no device hears again what it has played.
void Group::keepTurnWithin(int32_t last) noexcept
{
    uint64_t word = turn_.load(ordered);

    for (;;)
    {
        auto current = GroupTurn::unpack(word);

        if (current.open >= 0 && current.open <= last)
            return;

        GroupTurn next = current;
        // The turn's start never moves back. With device 5 open since 1000, a count of 4096 and
        // last lowered to 2, device 0 opens from 4096; had the turn begun at 5000, it would keep
        // 5000.
        next.since = std::max(current.since, count.load(relaxed));
        next.before = current.open;
        next.open = 0;

        if (turn_.compare_exchange_weak(word, next.pack(), ordered, relaxed))
            return;
    }
}

// A total lowered while the turn moved on brings the open device back
// within it.
GroupTurn Group::turnAfterMoveTo(int32_t open) noexcept
{
    if (const int32_t lowered = lastDevice_.load(ordered); open > lowered)
        keepTurnWithin(lowered);

    // Read afresh, since the check above or another device may have replaced the turn just
    // written.
    return turn();
}

bool Group::restart(int32_t device) noexcept
{
    if (device < 0 || device > lastDevice_.load(ordered))
        return false;

    // A plain store, not a swap: this restart replaces whatever turn is there, even one from a
    // later sample. The total is then read again, as it may have been lowered since the check
    // above.
    turn_.store(GroupTurn::openFromStart(device).pack(), ordered);
    keepTurnWithin(lastDevice_.load(ordered));
    return true;
}

GroupTurn Group::handOverFrom(int64_t sample, int steps, int32_t mode,
                              RandomSource& random) noexcept
{
    uint64_t word = turn_.load(relaxed);

    for (;;)
    {
        const auto current = GroupTurn::unpack(word);

        // Devices that hand over at the same sample move the turn once: the first to write wins
        // and the others get its turn back.
        if (current.since >= sample)
            return current;

        const int32_t last = lastDevice_.load(ordered);
        GroupTurn next;
        next.since = sample;
        next.before = current.open;
        next.pingPongForward = current.pingPongForward;
        next.open = current.open;

        // Extra steps pass over devices without opening them. Forward with last 3, device 3 open
        // and 2 steps goes 3, 0, 1: device 1 opens, and before stays 3.
        for (int step = 0; step < steps; ++step)
            next.open = nextDevice(next.open, last, mode, next.pingPongForward, random);

        if (turn_.compare_exchange_weak(word, next.pack(), ordered, relaxed))
            return turnAfterMoveTo(next.open);
    }
}

int32_t Group::nextDevice(int32_t current, int32_t last, int32_t mode, bool& pingPongForward,
                          RandomSource& random) noexcept
{
    // A group of one device: the only device stays open.
    if (last <= 0)
        return 0;

    int32_t d = current;

    switch (mode)
    {
        case GroupFacts::Forward:
            if (++d > last)
                d = 0;
            break;

        case GroupFacts::PingPong:
            // Two devices simply alternate, and the direction is left as it was.
            if (last == 1)
            {
                d = d == 0 ? 1 : 0;
            }
            else if (pingPongForward)
            {
                if (++d > last)
                {
                    // The end device gets one turn, not two: with last 3 the order runs 0, 1, 2,
                    // 3, 2, 1, 0, 1.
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
            const auto k = static_cast<int>(random.nextFloat() * static_cast<float>(last + 2));
            // With last 2 there are four buckets, 0 to 3, and bucket 3 falls back to device 2. The
            // open device can be drawn again.
            d = std::clamp(k, 0, last);
            break;
        }

        default:
            break;
    }

    // An open device beyond a lowered total comes back within it.
    return std::clamp(d, 0, last);
}

void Group::restartFrom(int64_t sample) noexcept
{
    uint64_t word = turn_.load(ordered);

    for (;;)
    {
        if (GroupTurn::unpack(word).since >= sample)
            return;

        GroupTurn fresh;
        fresh.since = sample;

        if (turn_.compare_exchange_weak(word, fresh.pack(), ordered, relaxed))
            break;
    }

    // Reached only by the device whose swap succeeded. One that finds the restart already made
    // returns above, so it does not wipe what the prints have shown since.
    fedAlike_.store(true, relaxed);
    matched.store(false, relaxed);
}

GroupTurn Group::offerTurn(GroupTurn next) noexcept
{
    uint64_t word = turn_.load(relaxed);

    for (;;)
    {
        const auto current = GroupTurn::unpack(word);

        if (current.since >= next.since)
            return current;

        if (turn_.compare_exchange_weak(word, next.pack(), ordered, relaxed))
            return turnAfterMoveTo(next.open);
    }
}

bool Group::compareInput(int32_t device, uint64_t print, uint64_t before) noexcept
{
    if (!GroupFacts::isValidDevice(device))
        return fedAlike();

    const auto slot = static_cast<size_t>(device);
    // The print before stays readable while the new one is written: a
    // device that reads the new print also reads the one before.
    printsBefore[slot].store(prints[slot].load(relaxed), relaxed);
    // The release pairs with the acquire load below, which is what makes the older print, written
    // just before, visible to the reader.
    prints[slot].store(print, std::memory_order_release);

    // The print is published even when there is nothing to compare, because the other devices and
    // the holdsPrint searches still need it.
    if (!fedAlike() || before == InputPrint::none)
        return fedAlike();

    const uint64_t tag = InputPrint::tagOf(before);
    const int32_t last = lastDevice_.load(relaxed);
    bool anyMatch = false;

    // Both prints of each other device are tried, as it may or may not have begun the current
    // block yet. The tag picks out the one for the same block as before.
    for (int32_t other = 0; other <= last; ++other)
    {
        if (other == device)
            continue;

        // A print of another block, or none yet, tells nothing.
        for (const uint64_t theirs :
             {prints[static_cast<size_t>(other)].load(std::memory_order_acquire),
              printsBefore[static_cast<size_t>(other)].load(relaxed)})
        {
            if (theirs == InputPrint::none || InputPrint::tagOf(theirs) != tag)
                continue;

            if (theirs != before)
            {
                // One difference settles it for the group, and only restartFrom sets the flag
                // again.
                fedAlike_.store(false, relaxed);
                return false;
            }

            anyMatch = true;
        }
    }

    // Finding no print to compare also returns true, but only a real match lets knownFedAlike()
    // hold.
    if (anyMatch)
        matched.store(true, relaxed);

    return true;
}

bool Group::holdsPrint(uint64_t print) const noexcept
{
    for (const auto& slot : prints)
        if (slot.load(relaxed) == print)
            return true;

    return false;
}

bool Group::holdsPrintTagged(uint64_t tag) const noexcept
{
    // Slots without a print are skipped, so that a device that has published nothing never counts
    // as a match.
    for (const auto& slot : prints)
        if (const uint64_t print = slot.load(relaxed);
            print != InputPrint::none && InputPrint::tagOf(print) == tag)
            return true;

    return false;
}
