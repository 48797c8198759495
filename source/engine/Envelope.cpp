#include "Envelope.h"

#include "SampleOps.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The sample scaled, and silenced too where the envelope plays unheard.
template <bool silenced> float scaled(float sample, float gain) noexcept
{
    return silenced ? SampleOps::silent(sample * gain) : sample * gain;
}

// Steps a stage's value (the gain, or the hold's position) on by
// signedStep, four samples at a time, and scales each input sample into
// the output by the value it reaches (scaledByValue) or by gain. Each
// four's values are guessed, as the value before them and as many of one
// increment as the sample lies after it, and each guess is checked against
// the very sum that the sample-by-sample loop takes, bit for bit: the run
// holds exactly the values that loop gives. It stops before the first
// sample whose guess fails or whose value ends the stage (above 1 rising,
// below 0 falling), or where a whole four no longer fits; returns that
// sample.
template <bool rising, bool scaledByValue, bool silenced>
int steadyRun(const float* inLeft, const float* inRight, float* left, float* right, int i, int end,
              float& value, float signedStep, float gain) noexcept
{
#if defined(__SSE2__)
    if (i + 4 > end)
        return i;

    // The increment that the next step takes, exact for values within a
    // factor of two of each other; the guesses run on from the run's first
    // value by whole numbers of it.
    const float increment = (value + signedStep) - value;
    const __m128 first = _mm_set1_ps(value);
    const __m128 stride = _mm_set1_ps(4.0f * increment);
    __m128 offsets = _mm_mul_ps(_mm_set_ps(4.0f, 3.0f, 2.0f, 1.0f), _mm_set1_ps(increment));
    const __m128 steps = _mm_set1_ps(signedStep);
    const __m128 limit = _mm_set1_ps(rising ? 1.0f : 0.0f);
    const __m128 fixed = _mm_set1_ps(gain);
    // A product silenced keeps its sign alone, as SampleOps::silent does.
    const __m128 signOnly = _mm_set1_ps(-0.0f);
    const auto product = [signOnly](__m128 samples, __m128 scale)
    {
        const __m128 p = _mm_mul_ps(samples, scale);
        return silenced ? _mm_and_ps(p, signOnly) : p;
    };
    __m128 last = first;
    __m128 next = first;
    int good = 0xf;

    for (; i + 4 <= end; i += 4)
    {
        next = _mm_add_ps(first, offsets);
        // The value before each of the four steps: the last one, then the
        // guesses.
        const __m128 before =
            _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(next), 4)), last);
        const __m128i stepped = _mm_castps_si128(_mm_add_ps(before, steps));
        const __m128 exact = _mm_castsi128_ps(_mm_cmpeq_epi32(stepped, _mm_castps_si128(next)));
        const __m128 ends = rising ? _mm_cmpgt_ps(next, limit) : _mm_cmplt_ps(next, limit);
        good = _mm_movemask_ps(_mm_andnot_ps(ends, exact));

        if (good != 0xf)
            break;

        const __m128 scale = scaledByValue ? next : fixed;
        _mm_storeu_ps(left + i, product(_mm_loadu_ps(inLeft + i), scale));
        _mm_storeu_ps(right + i, product(_mm_loadu_ps(inRight + i), scale));
        last = _mm_shuffle_ps(next, next, _MM_SHUFFLE(3, 3, 3, 3));
        offsets = _mm_add_ps(offsets, stride);
    }

    value = _mm_cvtss_f32(last);

    if (good != 0xf)
    {
        // The samples before the first whose guess fails, one by one.
        alignas(16) float values[4];
        _mm_store_ps(values, next);
        int k = 0;

        for (; (good & (1 << k)) != 0; ++k)
        {
            value = values[k];
            left[i + k] = scaled<silenced>(inLeft[i + k], scaledByValue ? value : gain);
            right[i + k] = scaled<silenced>(inRight[i + k], scaledByValue ? value : gain);
        }

        i += k;
    }
#else
    (void)inLeft;
    (void)inRight;
    (void)left;
    (void)right;
    (void)end;
    (void)value;
    (void)signedStep;
    (void)gain;
#endif
    return i;
}
} // namespace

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

int Envelope::process(const float* inLeft, const float* inRight, float* left, float* right,
                      int start, int end, const StageKnobs& knobs) noexcept
{
    return run<false>(inLeft, inRight, left, right, start, end, knobs);
}

int Envelope::processSilenced(const float* inLeft, const float* inRight, float* left, float* right,
                              int start, int end, const StageKnobs& knobs) noexcept
{
    return run<true>(inLeft, inRight, left, right, start, end, knobs);
}

template <bool silenced>
int Envelope::run(const float* inLeft, const float* inRight, float* left, float* right, int start,
                  int end, const StageKnobs& knobs) noexcept
{
    float gain = gain_;
    float step = step_;
    float position = holdPosition;
    int stage = stage_;
    int i = start;

    while (i < end && stage != Idle)
    {
        // Whole fours within the stage at once, then one sample by itself:
        // where the run stopped, or where the stage ends.
        switch (stage)
        {
            case Attack:
                i = steadyRun<true, true, silenced>(inLeft, inRight, left, right, i, end, gain,
                                                    step, gain);
                break;
            case Hold:
                i = steadyRun<true, false, silenced>(inLeft, inRight, left, right, i, end, position,
                                                     step, gain);
                break;
            default:
                i = steadyRun<false, true, silenced>(inLeft, inRight, left, right, i, end, gain,
                                                     -step, gain);
                break;
        }

        if (i == end)
            break;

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

        left[i] = scaled<silenced>(inLeft[i], gain);
        right[i] = scaled<silenced>(inRight[i], gain);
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
