#pragma once

#include "CountingDetector.h"
#include "DrumsDetector.h"
#include "Envelope.h"
#include "GroupSettings.h"
#include "GroupSnapshot.h"
#include "Lookahead.h"
#include "RearmWait.h"

// The gate of one device without the plug-in around it: detection, the
// re-arm wait, the lookahead and the envelope, run over a block in this
// order, stretch by stretch. The block's group settings come in a snapshot;
// the stage knobs are read from the group when a stage begins (and a knob
// below the smallest is stored back there).
class GateEngine
{
  public:
    // Sizes the lookahead for the rate; off the audio thread.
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
    bool process(float* left, float* right, int numSamples, const GroupSnapshot& group,
                 GroupSettings& knobs, bool triggered) noexcept;

    // A bypassed block: only the lookahead's delay, so that the output keeps
    // its latency. Returns false, touching no sample, when the delay is 0.
    bool processBypassed(float* left, float* right, int numSamples, int delay) noexcept;

    bool isPlaying() const noexcept { return !envelope_.isIdle(); }
    bool startedInBlock() const noexcept { return started; }
    bool isWaitingToArm() const noexcept { return rearm.isWaiting(); }

    const Envelope& envelope() const noexcept { return envelope_; }
    const CountingDetector& detector() const noexcept { return detector_; }

  private:
    // The signal of one stretch of a block: the samples written out, and the
    // undelayed input that detection reads (the same samples without lookahead).
    struct Stretch
    {
        float* left;
        float* right;
        const float* inputLeft;
        const float* inputRight;
        int numSamples;
    };

    void startEnvelope(GroupSettings& knobs) noexcept;
    void runDelayed(float* left, float* right, int numSamples, const GroupSnapshot& group,
                    GroupSettings& knobs) noexcept;
    void runStretch(const Stretch& s, const GroupSnapshot& group, GroupSettings& knobs,
                    int delay) noexcept;
    void runIdle(const Stretch& s, int& index, const GroupSnapshot& group, GroupSettings& knobs,
                 int delay) noexcept;
    void runBeforeStart(const Stretch& s, int& index, GroupSettings& knobs) noexcept;
    void runEnvelope(const Stretch& s, int& index, const GroupSnapshot& group,
                     GroupSettings& knobs) noexcept;
    void passQuiet(int count, const GroupSnapshot& group) noexcept;
    // Whether the device counts its input now: open, detecting, and not
    // waiting for the hand-over after its own envelope.
    bool listens(const GroupSnapshot& group) const noexcept
    {
        return group.listening() && !awaitingHandOver;
    }
    int detect(const float* left, const float* right, int from, int end,
               const GroupSnapshot& group) noexcept;
    int onsetDistance(const GroupSnapshot& group) const noexcept;

    CountingDetector detector_;
    DrumsDetector drums;
    // The Drums detector starts afresh when listening starts again.
    bool drumsHeardLast = false;
    bool awaitingHandOver = false;
    RearmWait rearm;
    Lookahead lookahead;
    Envelope envelope_;
    bool started = false;
    bool ended = false;
};
