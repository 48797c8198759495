#pragma once

#include <vector>

// Delays a stereo signal by up to a fixed number of samples. The storage is
// sized once, off the audio thread; processing only moves a position in it.
// Each call works on a stretch that neither wraps around the storage nor
// reads a sample written in the same call, so its loops are plain and
// vectorise.
class StereoDelayLine
{
  public:
    // Room for delays up to maxDelay samples; keeps the storage when it is
    // already big enough. Clears the line.
    void prepare(int maxDelay);

    int getMaxDelay() const noexcept { return maxDelay; }

    void clear() noexcept;

    // How many of the next wanted samples one call can take at this delay.
    int stretchFor(int delay, int wanted) const noexcept;

    // Swaps a stretch of the signal with the line: the samples come out
    // delayed, and the undelayed input stays readable through inputLeft and
    // inputRight until advance.
    void exchange(float* left, float* right, int count, int delay) noexcept;

    // Like exchange, and scales what comes out.
    void exchangeScaled(float* left, float* right, int count, int delay, float gain) noexcept;

    const float* inputLeft() const noexcept { return leftStore.data() + writePosition; }
    const float* inputRight() const noexcept { return rightStore.data() + writePosition; }

    void advance(int count) noexcept;

  private:
    int readPosition(int delay) const noexcept;

    std::vector<float> leftStore;
    std::vector<float> rightStore;
    int capacity = 0;
    int maxDelay = 0;
    int writePosition = 0;
};
