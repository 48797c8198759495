#include "StereoDelayLine.h"

#include <algorithm>

namespace
{
void exchangeChannel(float* __restrict samples, float* __restrict line,
                     const float* __restrict delayed, int count, float gain) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float input = samples[i];
        samples[i] = delayed[i] * gain;
        line[i] = input;
    }
}

void exchangeChannel(float* __restrict samples, float* __restrict line,
                     const float* __restrict delayed, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float input = samples[i];
        samples[i] = delayed[i];
        line[i] = input;
    }
}
} // namespace

void StereoDelayLine::prepare(int newMaxDelay)
{
    maxDelay = std::max(0, newMaxDelay);

    // Twice the delay: a stretch of up to the delay's length never reads
    // where it writes.
    const int needed = 2 * maxDelay;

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
    return std::min({wanted, delay, capacity - writePosition, capacity - readPosition(delay)});
}

void StereoDelayLine::exchange(float* left, float* right, int count, int delay) noexcept
{
    const int read = readPosition(delay);
    exchangeChannel(left, leftStore.data() + writePosition, leftStore.data() + read, count);
    exchangeChannel(right, rightStore.data() + writePosition, rightStore.data() + read, count);
}

void StereoDelayLine::exchangeScaled(float* left, float* right, int count, int delay,
                                     float gain) noexcept
{
    const int read = readPosition(delay);
    exchangeChannel(left, leftStore.data() + writePosition, leftStore.data() + read, count, gain);
    exchangeChannel(right, rightStore.data() + writePosition, rightStore.data() + read, count,
                    gain);
}

void StereoDelayLine::advance(int count) noexcept
{
    writePosition += count;

    if (writePosition >= capacity)
        writePosition -= capacity;
}
