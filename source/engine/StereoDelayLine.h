#pragma once

#include <vector>

// Delays a stereo signal by up to a fixed number of samples. The storage is
// sized once, off the audio thread; processing only moves a position in it.
// A stretch of the signal goes in with push and comes out, delayed, with
// pull; each stretch neither wraps around the storage nor overwrites a sample
// that its own pull still reads, so every call is one plain loop.
class StereoDelayLine
{
  public:
    // Room for delays up to maxDelay samples; keeps the storage when it is
    // already big enough. Clears the line.
    void prepare(int maxDelay);

    int getMaxDelay() const noexcept { return maxDelay; }

    void clear() noexcept;

    // How many of the next wanted samples one stretch can take at this delay.
    int stretchFor(int delay, int wanted) const noexcept;

    // Puts a stretch of input in; it stays readable through inputLeft and
    // inputRight until advance.
    void push(const float* left, const float* right, int count) noexcept;

    // The stretch's samples, delayed, into the signal: as they are, or scaled.
    void pull(float* left, float* right, int count, int delay) const noexcept;
    void pullScaled(float* left, float* right, int count, int delay, float gain) const noexcept;

    const float* inputLeft() const noexcept { return leftStore.data() + writePosition; }
    const float* inputRight() const noexcept { return rightStore.data() + writePosition; }

    void advance(int count) noexcept;

    // The input pushed before the current position, from back samples before
    // it (back up to the longest delay): as many of them as lie in one piece
    // of the storage, and where they are.
    int keptStretch(int back) const noexcept;
    const float* keptLeft(int back) const noexcept { return leftStore.data() + readPosition(back); }
    const float* keptRight(int back) const noexcept
    {
        return rightStore.data() + readPosition(back);
    }

  private:
    // The longest stretch beyond the delay that the storage leaves room for.
    static constexpr int longestStretch = 4096;

    int readPosition(int delay) const noexcept;

    std::vector<float> leftStore;
    std::vector<float> rightStore;
    int capacity = 0;
    int maxDelay = 0;
    int writePosition = 0;
};
