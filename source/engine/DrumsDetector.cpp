#include "DrumsDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The largest magnitude of either channel over count samples.
float peakOf(const float* left, const float* right, int count)
{
    float peak = 0.0f;
    int i = 0;
#if defined(__SSE2__)
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 peaks = _mm_setzero_ps();

    for (; i + 4 <= count; i += 4)
    {
        peaks = _mm_max_ps(peaks, _mm_and_ps(_mm_loadu_ps(left + i), magnitudeMask));
        peaks = _mm_max_ps(peaks, _mm_and_ps(_mm_loadu_ps(right + i), magnitudeMask));
    }

    float lanes[4];
    _mm_storeu_ps(lanes, peaks);
    peak = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif
    for (; i < count; ++i)
        peak = std::max(peak, std::max(std::abs(left[i]), std::abs(right[i])));

    return peak;
}
} // namespace

void DrumsDetector::prepare(double sampleRate)
{
    blockLength =
        std::max(1, static_cast<int>(std::lround(blockMilliseconds * sampleRate / 1000.0)));
    restart();
}

void DrumsDetector::restart()
{
    blockPeak = 0.0f;
    blockFill = 0;
    blockPeaks.fill(0.0f);
    spanPeaks.fill(0.0f);
    blocksDone = 0;
    spansDone = 0;
    spanPeak = 0.0f;
    reference = 0.0f;
    heard = 0;
    primed = 0;
    blocksSinceRestart = 0;
    priming = true;
    primingPeak = 0.0f;
    foundOnsetDistance = 0;
}

void DrumsDetector::prime(const float* left, const float* right, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float magnitude = std::max(std::abs(left[i]), std::abs(right[i]));
        blockPeak = std::max(blockPeak, magnitude);

        if (++blockFill == blockLength)
            finishBlock();
    }

    heard += count;
    primed = heard;
}

float DrumsDetector::triggerLevel(float level) const
{
    return priming ? std::numeric_limits<float>::infinity()
                   : std::max(level, riseRatio * reference);
}

int DrumsDetector::process(const float* left, const float* right, int start, int end, float level)
{
    float trigger = triggerLevel(level);
    float peak = blockPeak;
    int fill = blockFill;

    for (int i = start; i < end;)
    {
        // A whole block that stays under the trigger level is taken in one
        // pass.
        if (fill == 0 && i + blockLength <= end)
        {
            const float wholePeak = peakOf(left + i, right + i, blockLength);

            if (!(wholePeak > trigger))
            {
                blockPeak = wholePeak;
                finishBlock();
                i += blockLength;
                trigger = triggerLevel(level);
                continue;
            }
        }

        const float magnitude = std::max(std::abs(left[i]), std::abs(right[i]));

        if (magnitude > trigger)
        {
            blockPeak = peak;
            blockFill = fill;
            heard += i - start;
            foundOnsetDistance = onsetDistanceFor(level, heard - primed);
            return i;
        }

        peak = std::max(peak, magnitude);
        ++i;

        if (++fill == blockLength)
        {
            blockPeak = peak;
            finishBlock();
            peak = 0.0f;
            fill = 0;
            trigger = triggerLevel(level);
        }
    }

    blockPeak = peak;
    blockFill = fill;
    heard += end - start;
    return end;
}

// A full block: into the block ring, and into the span it completes. A full
// span moves the reference stretch on. Priming ends once its blocks are heard:
// what it heard stands for everything before.
void DrumsDetector::finishBlock()
{
    blockPeaks[static_cast<size_t>(blocksDone % fineRing)] = blockPeak;
    ++blocksDone;
    spanPeak = std::max(spanPeak, blockPeak);
    primingPeak = std::max(primingPeak, blockPeak);
    blockPeak = 0.0f;
    blockFill = 0;

    if (blocksDone % blocksPerSpan == 0)
    {
        spanPeaks[static_cast<size_t>(spansDone % spanRing)] = spanPeak;
        ++spansDone;
        spanPeak = 0.0f;

        if (!priming)
        {
            float largest = 0.0f;

            for (int k = referenceGapSpans; k < referenceGapSpans + referenceSpans; ++k)
                largest = std::max(
                    largest,
                    spanPeaks[static_cast<size_t>((spansDone - 1 - k + spanRing) % spanRing)]);

            reference = largest;
        }
    }

    if (priming && ++blocksSinceRestart >= primingBlocks)
    {
        priming = false;
        spanPeaks.fill(primingPeak);
        reference = primingPeak;
    }
}

// Walks back from the found sample through the blocks that stand above what
// was there before; one quieter block between two louder ones (a zero
// crossing of a low drum) does not end the walk. Never reaches back before
// listening started.
int DrumsDetector::onsetDistanceFor(float level, int64_t listened) const
{
    const float tailFloor = tailFloorRatio * reference;
    const float floor = std::max(tailFloor, level * silenceFloorRatio);
    int64_t distance = 0;

    if (blockFill == 0 || blockPeak > floor)
    {
        distance = blockFill;
        int quiet = 0;

        for (int k = 1; k <= longestOnsetBlocks && k <= blocksDone; ++k)
        {
            const float peak = blockPeaks[static_cast<size_t>((blocksDone - k) % fineRing)];

            if (peak > floor)
            {
                distance += static_cast<int64_t>(quiet + 1) * blockLength;
                quiet = 0;
            }
            else if (++quiet > quietBlocksInOnset)
            {
                break;
            }
        }
    }

    // Over a tail the stroke's first samples lie under what is left of it:
    // when the block before the walk's first one already stands above what is
    // left, the hit starts there.
    const int64_t walked = (distance - blockFill) / blockLength + 1;
    if (tailFloor > level * silenceFloorRatio && walked <= blocksDone &&
        blockPeaks[static_cast<size_t>((blocksDone - walked) % fineRing)] > reference)
        distance += blockLength;

    return static_cast<int>(std::min(distance, std::max<int64_t>(0, listened)));
}
