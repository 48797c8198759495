#pragma once

#include <cstdint>
#include <limits>

// A 48-bit linear congruential sequence of floats in [0, 1), for the random
// hand-over; the same sequence for the same seed on every platform.
class RandomSource
{
  public:
    void setSeed(int64_t newSeed) noexcept { seed = newSeed; }

    float nextFloat() noexcept
    {
        seed = static_cast<int64_t>(((static_cast<uint64_t>(seed) * 0x5deece66dULL) + 11) &
                                    0xffffffffffffULL);
        const auto bits = static_cast<uint32_t>(seed >> 16);
        const float result = static_cast<float>(bits) / 4294967296.0f;
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

  private:
    int64_t seed = 1;
};
