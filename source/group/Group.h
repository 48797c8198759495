#pragma once

#include "ChoiceSamples.h"
#include "GroupSettings.h"
#include "GroupSnapshot.h"
#include "GroupTurn.h"
#include "RandomSource.h"

#include <array>
#include <atomic>
#include <cstdint>

static_assert(std::atomic<uint64_t>::is_always_lock_free &&
              std::atomic<int64_t>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

// One group of devices: its part of the record shared by the devices of the
// process, and the only code that reads or writes it. Every value is a
// lock-free atomic, and the group keeps their rules:
// - a setting is valid before it is stored (GroupSettings::isValid);
// - the open device lies within the group's total;
// - the group's count of samples only grows;
// - the audio thread reads the settings once a block, in a snapshot, and
//   writes none of them.
class Group
{
  public:
    Group() = default;

    //==========================================================================
    // Settings: the panel and the state restore write them, off the audio
    // thread. A value that the panel could not store is refused: nothing
    // changes, and the call returns false.

    GroupSettings settings() const noexcept;

    // Stores every value, or none when one of them is not valid.
    bool store(const GroupSettings& values) noexcept;

    bool setThreshold(float value) noexcept { return setKnob(threshold, value); }
    bool setAttack(float value) noexcept { return setKnob(attack, value); }
    bool setHold(float value) noexcept { return setKnob(hold, value); }
    bool setDecay(float value) noexcept { return setKnob(decay, value); }
    bool setMode(int32_t value) noexcept;
    bool setLookahead(int32_t choice) noexcept;
    bool setRearm(int32_t choice) noexcept;
    bool setDetect(int32_t choice) noexcept;
    // A lower total moves an open device beyond it to the first device.
    bool setLastDevice(int32_t value) noexcept;

    int32_t lastDevice() const noexcept { return lastDevice_.load(relaxed); }

    //==========================================================================
    // Audio thread

    // The settings that a block runs with, its choices looked up in samples.
    GroupSnapshot snapshot(const ChoiceSamples& samples) const noexcept;

    // Whose turn it is.
    GroupTurn turn() const noexcept { return GroupTurn::unpack(turn_.load(relaxed)); }

    // The group starts again with this device open, as if it always had been;
    // refused for a device beyond the total.
    bool restart(int32_t device) noexcept;

    // Moves the turn on from sample by steps moves of the mode, unless a turn
    // from that sample or a later one is already in the record. Returns the
    // turn in the record afterwards.
    GroupTurn handOverFrom(int64_t sample, int steps, int32_t mode, RandomSource& random) noexcept;

    // The end of the furthest block that a device of the group has begun.
    int64_t countEnd() const noexcept { return count.load(relaxed); }

    // Moves the count on to end when it lies further.
    void reachCount(int64_t end) noexcept;

    // The group starts again from its first device at sample of the count,
    // unless a turn from that sample or a later one is already in the
    // record: another device of the group started it again there and may
    // have handed over since. Devices are taken to hear the same track again.
    void restartFrom(int64_t sample) noexcept;

    // Writes the turn unless one from its sample or a later one is already in
    // the record, with its open device within the total. Returns the turn in
    // the record afterwards.
    GroupTurn offerTurn(GroupTurn next) noexcept;

    // Whether every device of the group hears the same track: true until
    // two devices' prints of the same block differ, or a device leaves the
    // common split, and again from a restart.
    bool fedAlike() const noexcept { return fedAlike_.load(relaxed); }
    // Whether, besides, two devices' prints of a block were found equal.
    bool knownFedAlike() const noexcept { return fedAlike() && matched.load(relaxed); }

    // Publishes the device's print of its block (InputPrint); before is its
    // print of the block before. Every device of the group compares the
    // others' prints of that block with its own: each device has published
    // it by then, whatever the host's order, so every device of a block
    // comes to the same answer. Returns fedAlike().
    bool compareInput(int32_t device, uint64_t print, uint64_t before) noexcept;

    // Whether a device's latest print is this one, or has this tag.
    bool holdsPrint(uint64_t print) const noexcept;
    bool holdsPrintTagged(uint64_t tag) const noexcept;

    // A device that plays outside the common split, as a "Trigger" does.
    void leaveCommonSplit() noexcept { fedAlike_.store(false, relaxed); }

    //==========================================================================
    // The device after current by the mode, within a group whose highest
    // device is last.
    static int32_t nextDevice(int32_t current, int32_t last, int32_t mode, bool& pingPongForward,
                              RandomSource& random) noexcept;

  private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    bool setKnob(std::atomic<float>& knob, float value) noexcept;

    template <typename Value>
    static bool storeIf(bool valid, std::atomic<Value>& setting, Value value) noexcept
    {
        if (valid)
            setting.store(value, relaxed);

        return valid;
    }
    // Moves an open device beyond last to the first device.
    void keepTurnWithin(int32_t last) noexcept;
    // The turn in the record after a move of it to open.
    GroupTurn turnAfterMoveTo(int32_t open) noexcept;

    std::atomic<float> threshold{GroupFacts::Defaults::threshold};
    std::atomic<float> attack{GroupFacts::Defaults::attack};
    std::atomic<float> decay{GroupFacts::Defaults::decay};
    std::atomic<float> hold{GroupFacts::Defaults::hold};
    std::atomic<int32_t> mode_{GroupFacts::Defaults::mode};
    std::atomic<int32_t> lookahead{GroupChoices::lookaheadOff};
    std::atomic<int32_t> rearm{GroupChoices::rearmNow};
    std::atomic<int32_t> detect{GroupChoices::detectClassic};
    // The total less one. Stored and read in order with the turn, so that a
    // hand-over and a lower total never leave the open device beyond it.
    std::atomic<int32_t> lastDevice_{0};
    // A GroupTurn, packed.
    std::atomic<uint64_t> turn_{0};
    std::atomic<int64_t> count{0};
    std::atomic<bool> fedAlike_{true};
    std::atomic<bool> matched{false};
    // Each device's latest print, and the one before.
    std::array<std::atomic<uint64_t>, GroupFacts::numDevices> prints{};
    std::array<std::atomic<uint64_t>, GroupFacts::numDevices> printsBefore{};
};

// The block's way into the group is inline: at small blocks a call costs as
// much as the reads.
inline GroupSnapshot Group::snapshot(const ChoiceSamples& samples) const noexcept
{
    const float t = threshold.load(relaxed);

    GroupSnapshot s;
    s.level = GroupFacts::levelFor(t);
    s.detecting = !GroupFacts::isDetectionOff(t);
    s.mode = mode_.load(relaxed);
    s.lastDevice = lastDevice_.load(relaxed);
    s.rearmSamples = samples.rearm(rearm.load(relaxed));
    s.lookaheadDelay = samples.lookahead(lookahead.load(relaxed));
    s.sampleRate = samples.sampleRate();
    s.detect = detect.load(relaxed);
    s.knobs.attack = attack.load(relaxed);
    s.knobs.hold = hold.load(relaxed);
    s.knobs.decay = decay.load(relaxed);
    return s;
}

inline void Group::reachCount(int64_t end) noexcept
{
    int64_t furthest = count.load(relaxed);

    while (furthest < end && !count.compare_exchange_weak(furthest, end, relaxed))
    {
    }
}
