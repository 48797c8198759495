/*
 * Keeps each channel in a circular store of capacity samples, with one write position shared by
 * both. A caller asks stretchFor for a length, then calls push, pull or pullScaled, and advance,
 * in that order, until its block is used up. The copies check no bounds, so they rely on that
 * length.
 */
#include "StereoDelayLine.h"

#include "SampleOps.h"

#include <algorithm>

void StereoDelayLine::prepare(int newMaxDelay)
{
    maxDelay = std::max(0, newMaxDelay);
    const int needed = maxDelay + longestStretch;

    // Storage only grows; a smaller maximum keeps the larger capacity, and wrapping follows
    // capacity, not maxDelay.
    if (needed > capacity)
    {
        leftStore.assign(static_cast<size_t>(needed), 0.0f);
        rightStore.assign(static_cast<size_t>(needed), 0.0f);
        capacity = needed;
    }

    clear();
}

void StereoDelayLine::clear() noexcept
{
    std::fill(leftStore.begin(), leftStore.end(), 0.0f);
    std::fill(rightStore.begin(), rightStore.end(), 0.0f);
    writePosition = 0;
}

int StereoDelayLine::readPosition(int delay) const noexcept
{
    const int position = writePosition - delay;
    return position < 0 ? position + capacity : position;
}

int StereoDelayLine::stretchFor(int delay, int wanted) const noexcept
{
    // With capacity 5056, delay 960 and write position 100, the read starts at 4196, so 1000
    // wanted samples are cut to 860.
    return std::min(
        {wanted, capacity - delay, capacity - writePosition, capacity - readPosition(delay)});
}

void StereoDelayLine::push(const float* left, const float* right, int count) noexcept
{
    SampleOps::copy(leftStore.data() + writePosition, left, count);
    SampleOps::copy(rightStore.data() + writePosition, right, count);
}

void StereoDelayLine::pull(float* left, float* right, int count, int delay) const noexcept
{
    const int read = readPosition(delay);
    SampleOps::copy(left, leftStore.data() + read, count);
    SampleOps::copy(right, rightStore.data() + read, count);
}

void StereoDelayLine::pullScaled(float* left, float* right, int count, int delay,
                                 float gain) const noexcept
{
    const int read = readPosition(delay);
    SampleOps::copyWithMultiply(left, leftStore.data() + read, gain, count);
    SampleOps::copyWithMultiply(right, rightStore.data() + read, gain, count);
}

void StereoDelayLine::advance(int count) noexcept
{
    writePosition += count;

    // One subtraction is enough, because a stretch ends at the end of the store at the latest.
    if (writePosition >= capacity)
        writePosition -= capacity;
}

int StereoDelayLine::keptStretch(int back) const noexcept
{
    return std::min(back, capacity - readPosition(back));
}
