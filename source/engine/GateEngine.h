#pragma once

#include "Detector.h"
#include "Detectors.h"
#include "Envelope.h"
#include "ForceInline.h"
#include "GroupHandOver.h"
#include "GroupSnapshot.h"
#include "Lookahead.h"
#include "MirroredTurn.h"
#include "RearmWait.h"

// The gate of one device without the plug-in around it: detection, the
// re-arm wait, the lookahead and the envelope, run over a block in this
// order, stretch by stretch. The block's group settings, the stage knobs
// among them, come in a snapshot: the engine reads nothing else of the group
// and writes nothing to it.
class GateEngine
{
  public:
    // Sizes the lookahead for the rate, off the audio thread, and resets.
    void prepare(int sampleRate);

    // Idle, nothing counted, no wait, an empty delay line.
    void reset() noexcept;

    // The longest lookahead delay the engine holds, in samples.
    int longestDelay() const noexcept { return lookahead.longestDelay(); }

    // The device has just become its group's open device: it waits to arm.
    void deviceOpened(const GroupSnapshot& group) noexcept;

    // Processes a block in place. With triggered (the "Trigger" value went
    // up) the envelope starts on the block's first sample, after that
    // sample's detection. Returns whether an envelope ran out in the block.
    // With a hand-over, the device is open where the hand-over says, which
    // may change within the block, and an envelope that runs out tells it;
    // without one, where the snapshot says.
    bool process(float* left, float* right, int numSamples, const GroupSnapshot& group,
                 bool triggered, GroupHandOver* groupHandOver = nullptr) noexcept;

    // The device's share of the whole group's split, worked out from its own
    // input as every device of a group fed the same track works it out: the
    // engine listens all the time, as the open device would, and plays the
    // envelopes of the hits that fall to device; those of other devices it
    // runs silently. An envelope that runs out hands the turn over, from the
    // sample after its last one with lookahead, and from the next block's
    // start without. Starts on the block's first sample of the group's count
    // blockStart, for the turn's moves in the record.
    bool processMirrored(float* left, float* right, int numSamples, const GroupSnapshot& group,
                         Group& record, int64_t blockStart, MirroredTurn& turn,
                         int32_t device) noexcept;

    // The common split's turn moved to another device without a hand-over:
    // an envelope of another device stops, handing nothing over.
    void dropOthersEnvelope(const GroupSnapshot& group) noexcept;

    // Before a block: detection over the last back samples of kept input, up
    // to the lookahead's delay, which the device was open for without knowing
    // it. A hit found there starts its envelope on its onset in the delayed
    // signal, or on the block's first sample when that has passed.
    void catchUp(int back, const GroupSnapshot& group) noexcept;

    // Whether a hit is found and waits for its onset, or its envelope plays.
    bool hasFoundHit() const noexcept
    {
        return !envelope_.isIdle() || lookahead.isStartScheduled();
    }

    // A bypassed block: only the lookahead's delay, so that the output keeps
    // its latency. Returns false, touching no sample, when the delay is 0.
    bool processBypassed(float* left, float* right, int numSamples, int delay) noexcept;

    bool isPlaying() const noexcept { return !envelope_.isIdle(); }
    bool startedInBlock() const noexcept { return started; }
    bool isWaitingToArm() const noexcept { return rearm.isWaiting(); }

    const Envelope& envelope() const noexcept { return envelope_; }
    // The detector of the last block.
    const Detector& detector() const noexcept { return *detector_; }

  private:
    // The signal of one stretch of a block: the samples written out, the
    // ones they are made of (the delayed signal in the delay line), and the
    // undelayed input that detection reads (all three the same samples
    // without lookahead).
    struct Stretch
    {
        float* left;
        float* right;
        const float* sourceLeft;
        const float* sourceRight;
        const float* inputLeft;
        const float* inputRight;
        int numSamples;
        // Where the stretch starts in the block.
        int offset;
    };

    // Whether the device counts its input now: open, detecting, and not held
    // after its own envelope until the group has handed over.
    bool listening(const GroupSnapshot& group) const noexcept
    {
        return group.detecting && open && !held;
    }
    // The samples of the stretch from index on before the device's openness
    // may change.
    int untilChange(const Stretch& s, int index) const noexcept;
    void followHandOver(const Stretch& s, int index, const GroupSnapshot& group) noexcept;

    void startEnvelope(const StageKnobs& knobs) noexcept;
    // Back from the common split: an envelope of another device stops.
    void leaveCommonSplit() noexcept;
    void runDelayed(float* left, float* right, int numSamples, const GroupSnapshot& group) noexcept;
    // The block through the delay line when there is one, stretch by stretch.
    MQRV_FORCE_INLINE void runBlock(float* left, float* right, int numSamples,
                                    const GroupSnapshot& group) noexcept;
    MQRV_FORCE_INLINE void runStretch(const Stretch& s, const GroupSnapshot& group,
                                      int delay) noexcept;
    void runIdle(const Stretch& s, int& index, const GroupSnapshot& group, int delay) noexcept;
    void runBeforeStart(const Stretch& s, int& index, const GroupSnapshot& group) noexcept;
    void runEnvelope(const Stretch& s, int& index, const GroupSnapshot& group) noexcept;
    // The stretch's output from index on: count samples of its source scaled
    // by gain.
    static void scaleOut(const Stretch& s, int index, int count, float gain) noexcept;
    void passQuiet(int count, const GroupSnapshot& group) noexcept;
    // The block's detector, by the snapshot's detect choice; one that takes
    // over from another starts afresh.
    void chooseDetector(const GroupSnapshot& group) noexcept;
    // The detector over the input from from on: the sample on which it finds
    // a hit, or end.
    int detect(const float* left, const float* right, int from, int end,
               const GroupSnapshot& group) noexcept;
    // With lookahead, a detector that wants priming starts afresh on the
    // input sample start of the delay line (0: the current stretch's first
    // sample, whose input is left and right; negative: kept input before it),
    // and first hears what the line keeps before that sample.
    void prime(int start, const float* left, const float* right, int delay) noexcept;

    Detectors detectors;
    Detector* detector_ = &detectors.chosen(GroupChoices::detectClassic);
    RearmWait rearm;
    Lookahead lookahead;
    Envelope envelope_;
    // The hand-over of the block being processed, if any.
    GroupHandOver* handOver = nullptr;
    // The common split of the block being processed, if any: the turn, the
    // device's number, the group's record and the block's place on its count.
    struct Mirror
    {
        MirroredTurn* turn = nullptr;
        Group* record = nullptr;
        int64_t blockStart = 0;
        int32_t device = 0;
    };
    Mirror mirror;
    // Without lookahead, the turn has moved on within the last block: the
    // open device waits to arm from the next block's start.
    bool opensAtNextBlock = false;
    bool ownEnvelope = true;
    // The last block ran in the common split, and ended with the device open
    // in it.
    bool mirroredLast = false;
    bool openInSplit = false;
    bool open = false;
    bool held = false;
    // The sample of the block from which the hand-over may change the
    // device's openness; GroupHandOver::noChange without one.
    int changeAt = GroupHandOver::noChange;
    bool started = false;
    bool ended = false;
};

// A block's way into the engine is inline, and its stretch loop inlined into
// it: at small blocks the calls cost as much as the block's own work.
inline bool GateEngine::process(float* left, float* right, int numSamples,
                                const GroupSnapshot& group, bool triggered,
                                GroupHandOver* groupHandOver) noexcept
{
    started = false;
    ended = false;
    handOver = groupHandOver;
    open = handOver != nullptr ? handOver->isOpen() : group.open;
    held = handOver != nullptr && handOver->isHeld();
    changeAt = handOver != nullptr ? handOver->nextChange() : GroupHandOver::noChange;
    envelope_.prepare(group.sampleRate);
    chooseDetector(group);
    leaveCommonSplit();

    if (triggered)
    {
        if (envelope_.isIdle() && !lookahead.isStartScheduled() && !rearm.isWaiting() &&
            listening(group))
            detect(left, right, 0, 1, group);

        lookahead.cancelStart();
        startEnvelope(group.knobs);
    }

    runBlock(left, right, numSamples, group);

    handOver = nullptr;
    return ended;
}

inline void GateEngine::runBlock(float* left, float* right, int numSamples,
                                 const GroupSnapshot& group) noexcept
{
    const int delay = group.lookaheadDelay;
    lookahead.useDelay(delay);

    if (delay == 0)
        runStretch({left, right, left, right, left, right, numSamples, 0}, group, 0);
    else
        runDelayed(left, right, numSamples, group);
}

inline void GateEngine::runStretch(const Stretch& s, const GroupSnapshot& group, int delay) noexcept
{
    int index = 0;

    while (index < s.numSamples)
    {
        if (s.offset + index >= changeAt)
            followHandOver(s, index, group);

        if (envelope_.isIdle())
        {
            if (lookahead.isStartScheduled())
                runBeforeStart(s, index, group);
            else
                runIdle(s, index, group, delay);
        }

        if (index < s.numSamples && !envelope_.isIdle())
            runEnvelope(s, index, group);
    }
}
