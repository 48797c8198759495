#include "Envelope.h"

#include "SampleOps.h"

#include <algorithm>
#include <array>

float Envelope::stepFor(float knob, int sampleRate) noexcept
{
    // Also a knob that is not a number counts as the smallest.
    const float v = knob >= smallestStageKnob ? knob : smallestStageKnob;
    const float step = 1.0f / (v * v * (static_cast<float>(sampleRate) * 4.0f));
    return std::max(step, EnvelopeFacts::smallestStep);
}

int64_t Envelope::lengthInSamples(const StageKnobs& knobs, int sampleRate) noexcept
{
    std::array<float, 1024> left{};
    std::array<float, 1024> right{};
    Envelope envelope;
    envelope.prepare(sampleRate);
    envelope.start(knobs);
    int64_t length = 0;

    while (!envelope.isIdle())
        length +=
            envelope.process(left.data(), right.data(), 0, static_cast<int>(left.size()), knobs);

    return length;
}

void Envelope::reset() noexcept
{
    gain_ = 0.0f;
    step_ = 0.0f;
    holdPosition = 0.0f;
    stage_ = Idle;
}

void Envelope::start(const StageKnobs& knobs) noexcept
{
    gain_ = 0.0f;
    stage_ = Attack;
    step_ = stepFor(knobs.attack, rate);
}

int Envelope::process(float* left, float* right, int start, int end,
                      const StageKnobs& knobs) noexcept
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

                    if (knobs.hold > holdSkipLimit)
                    {
                        stage = Hold;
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

    // The last sample is scaled by 0: silent, also for an input that is not
    // finite.
    if (stage == Idle && i > start)
    {
        left[i - 1] = SampleOps::silent(left[i - 1]);
        right[i - 1] = SampleOps::silent(right[i - 1]);
    }

    gain_ = gain;
    step_ = step;
    holdPosition = position;
    stage_ = stage;
    return i;
}
