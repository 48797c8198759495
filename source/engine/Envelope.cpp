/*
 * Scales stereo samples in place by a gain that climbs linearly to 1, may stay there, then falls
 * linearly to 0. start() sets up the attack, and process() carries gain, step and stage from call
 * to call, reading a knob only when a stage begins.
 */
#include "Envelope.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

float Envelope::stepFor(std::atomic<float>& knob, int sampleRate) noexcept
{
    auto v = knob.load(relaxed);

    // Keeps the divisor below above zero; the raised value is stored back into the shared knob.
    if (v < smallestStageKnob)
    {
        v = smallestStageKnob;
        knob.store(v, relaxed);
    }

    // A knob of 0.5 at 44100 Hz gives 1 / (0.25 * 176400), so 44100 steps, one second.
    return 1.0f / (v * v * (static_cast<float>(sampleRate) * 4.0f));
}

void Envelope::reset() noexcept
{
    gain_ = 0.0f;
    step_ = 0.0f;
    holdPosition = 0.0f;
    stage_ = Idle;
}

void Envelope::start(GroupSettings& knobs) noexcept
{
    gain_ = 0.0f;
    stage_ = Attack;
    step_ = stepFor(knobs.attack, rate);
}

int Envelope::process(float* left, float* right, int start, int end, GroupSettings& knobs) noexcept
{
    float gain = gain_;
    float step = step_;
    float position = holdPosition;
    int stage = stage_;
    int i = start;

    while (i < end && stage != Idle)
    {
        switch (stage)
        {
            case Attack:
                gain += step;

                if (gain > 1.0f)
                {
                    gain = 1.0f;

                    if (knobs.hold.load(relaxed) > holdSkipLimit)
                    {
                        stage = Hold;
                        // start() leaves the previous hold's position in place, so it is cleared
                        // here.
                        position = 0.0f;
                        step = stepFor(knobs.hold, rate);
                    }
                    else
                    {
                        stage = Decay;
                        step = stepFor(knobs.decay, rate);
                    }
                }
                break;

            case Hold:
                position += step;

                if (position > 1.0f)
                {
                    position = 1.0f;
                    stage = Decay;
                    step = stepFor(knobs.decay, rate);
                }
                break;

            default:
                gain -= step;

                // The sample that crosses zero is still written, as silence; later ones stay
                // untouched for the caller.
                if (gain < 0.0f)
                {
                    gain = 0.0f;
                    step = 0.0f;
                    stage = Idle;
                }
                break;
        }

        left[i] *= gain;
        right[i] *= gain;
        ++i;
    }

    gain_ = gain;
    step_ = step;
    holdPosition = position;
    stage_ = stage;
    return i;
}
