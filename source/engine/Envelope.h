#pragma once

#include "EnvelopeFacts.h"
#include "GroupSnapshot.h"

#include <cstdint>

// The Attack-Hold-Decay gain of one device. Each stage lasts 4·v² seconds for
// its knob value v; the step of a stage is worked out when the stage begins,
// from the block's knobs and the rate of that moment.
class Envelope
{
  public:
    enum Stage : int32_t
    {
        Attack = 0,
        Hold = 1,
        Decay = 2,
        Idle = 3
    };

    static constexpr float smallestStageKnob = EnvelopeFacts::smallestStageKnob;
    static constexpr float holdSkipLimit = EnvelopeFacts::holdSkipLimit;

    // The per-sample step of a stage for its knob. A knob below the smallest
    // counts as the smallest; a step too small to move the gain counts as the
    // smallest that does, so every stage ends.
    static float stepFor(float knob, int sampleRate) noexcept;

    // How many samples an envelope with these knobs plays at this rate, from
    // its first sample to the one on which it ends.
    static int64_t lengthInSamples(const StageKnobs& knobs, int sampleRate) noexcept;

    // The rate at which the stages that begin from now on are timed; a stage
    // under way keeps its step. Cheap: the audio thread calls it every block.
    void prepare(int sampleRate) noexcept { rate = sampleRate; }

    // Idle, gain 0.
    void reset() noexcept;

    // Starts the attack from gain 0, also over a running envelope.
    void start(const StageKnobs& knobs) noexcept;

    // Scales the samples from start on by the gain, a step each; returns the
    // sample after the one on which the envelope ends, or end. The sample on
    // which it ends is silent, whatever its input.
    int process(float* left, float* right, int start, int end, const StageKnobs& knobs) noexcept
    {
        return process(left, right, left, right, start, end, knobs);
    }

    // The same from the input samples into the output ones, which may be
    // the same: the output from start on is the input scaled.
    int process(const float* inLeft, const float* inRight, float* left, float* right, int start,
                int end, const StageKnobs& knobs) noexcept;

    // The same for an envelope that plays unheard: each sample scaled is
    // silenced too, keeping its sign alone, as SampleOps::silent does.
    int processSilenced(const float* inLeft, const float* inRight, float* left, float* right,
                        int start, int end, const StageKnobs& knobs) noexcept;

    bool isIdle() const noexcept { return stage_ == Idle; }
    Stage stage() const noexcept { return static_cast<Stage>(stage_); }
    float gain() const noexcept { return gain_; }
    float step() const noexcept { return step_; }

  private:
    template <bool silenced>
    int run(const float* inLeft, const float* inRight, float* left, float* right, int start,
            int end, const StageKnobs& knobs) noexcept;

    float gain_ = 0.0f;
    float step_ = 0.0f;
    float holdPosition = 0.0f;
    int32_t stage_ = Idle;
    int rate = 44100;
};
