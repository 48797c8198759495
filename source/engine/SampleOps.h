#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#define MQRV_SAMPLE_OPS_SSE 1
#else
#define MQRV_SAMPLE_OPS_SSE 0
#endif

#include <algorithm>

// The few loops over a stretch of stereo samples that the gate's pieces share.
// A sample is loud when it is above the level; negative samples never are.
namespace SampleOps
{
// A sample scaled by a gain of 0: 0 of its sign, as the product is for a
// finite sample, and 0 also for one that is not finite, where the product is
// not a number. A closed device is silent, whatever its input.
inline float silent(float sample) noexcept
{
    return std::copysign(0.0f, sample);
}

inline void multiply(float* samples, float gain, int count) noexcept
{
    if (gain == 0.0f)
    {
        for (int i = 0; i < count; ++i)
            samples[i] = silent(samples[i]);
        return;
    }

    for (int i = 0; i < count; ++i)
        samples[i] *= gain;
}

inline void copy(float* dest, const float* source, int count) noexcept
{
    std::copy(source, source + count, dest);
}

inline void copyWithMultiply(float* dest, const float* source, float gain, int count) noexcept
{
    if (gain == 0.0f)
    {
        for (int i = 0; i < count; ++i)
            dest[i] = silent(source[i]);
        return;
    }

    for (int i = 0; i < count; ++i)
        dest[i] = source[i] * gain;
}

inline bool isLoud(const float* left, const float* right, int i, float level) noexcept
{
    return left[i] > level || right[i] > level;
}

// The same for a sample of either polarity: its magnitude above the level.
inline bool isLoudEitherWay(const float* left, const float* right, int i, float level) noexcept
{
    return std::abs(left[i]) > level || std::abs(right[i]) > level;
}

inline bool isQuietEitherWay(const float* left, const float* right, int count, float level) noexcept
{
    int loud = 0;

    for (int i = 0; i < count; ++i)
        loud |= static_cast<int>(std::abs(left[i]) > level) |
                static_cast<int>(std::abs(right[i]) > level);

    return loud == 0;
}

// Whether no sample of either channel is above the level.
inline bool isQuiet(const float* left, const float* right, int count, float level) noexcept
{
    int loud = 0;

    for (int i = 0; i < count; ++i)
        loud |= static_cast<int>(left[i] > level) | static_cast<int>(right[i] > level);

    return loud == 0;
}

// Scales the samples from start on in place while none is above the level,
// sixteen at a time, in one pass; returns where it stopped: the first sixteen
// that hold a loud sample, or the last that are not a whole sixteen. A sample
// that is not a number is never loud; a gain of 0 silences it too.
inline int silenceWhileQuiet(float* left, float* right, int start, int end, float level,
                             float gain) noexcept
{
    int i = start;
#if MQRV_SAMPLE_OPS_SSE
    const __m128 loudLevel = _mm_set1_ps(level);
    const __m128 scale = _mm_set1_ps(gain);
    // A gain of 0 keeps the sign alone, as silent() does.
    const __m128 signOnly = _mm_set1_ps(-0.0f);
    const bool closed = gain == 0.0f;

    for (; i + 16 <= end; i += 16)
    {
        __m128 l[4];
        __m128 r[4];
        __m128 loud = _mm_setzero_ps();

        for (int v = 0; v < 4; ++v)
        {
            l[v] = _mm_loadu_ps(left + i + 4 * v);
            r[v] = _mm_loadu_ps(right + i + 4 * v);
            loud = _mm_or_ps(
                loud, _mm_or_ps(_mm_cmpgt_ps(l[v], loudLevel), _mm_cmpgt_ps(r[v], loudLevel)));
        }

        if (_mm_movemask_ps(loud) != 0)
            break;

        for (int v = 0; v < 4; ++v)
        {
            _mm_storeu_ps(left + i + 4 * v,
                          closed ? _mm_and_ps(l[v], signOnly) : _mm_mul_ps(l[v], scale));
            _mm_storeu_ps(right + i + 4 * v,
                          closed ? _mm_and_ps(r[v], signOnly) : _mm_mul_ps(r[v], scale));
        }
    }
#else
    (void)left;
    (void)right;
    (void)end;
    (void)level;
    (void)gain;
#endif
    return i;
}
} // namespace SampleOps
