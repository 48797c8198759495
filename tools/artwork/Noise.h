#pragma once

#include <cmath>
#include <cstdint>

namespace artwork
{
// Deterministic value noise: a fixed integer hash of the lattice point, so the
// same coordinates always give the same texture.
class Noise
{
  public:
    explicit constexpr Noise(std::uint32_t textureSalt) : salt(textureSalt) {}

    // In [0, 1) at the integer lattice point.
    float lattice(int x, int y) const
    {
        std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                          static_cast<std::uint32_t>(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        return static_cast<float>(h >> 8) / 16777216.0f;
    }

    // Smoothly interpolated between lattice points, in [0, 1).
    float smooth(float x, float y) const
    {
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const int ix = static_cast<int>(fx);
        const int iy = static_cast<int>(fy);
        const float tx = fade(x - fx);
        const float ty = fade(y - fy);
        const float top = mix(lattice(ix, iy), lattice(ix + 1, iy), tx);
        const float bottom = mix(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), tx);
        return mix(top, bottom, ty);
    }

    // Sum of octaves, roughly in [0, 1).
    float fractal(float x, float y, int octaves) const
    {
        float sum = 0.0f;
        float weight = 0.5f;
        float total = 0.0f;
        for (int i = 0; i < octaves; ++i)
        {
            sum += weight * Noise(salt + static_cast<std::uint32_t>(i) * 977u).smooth(x, y);
            total += weight;
            x *= 2.0f;
            y *= 2.0f;
            weight *= 0.5f;
        }
        return sum / total;
    }

  private:
    static float fade(float t) { return t * t * (3.0f - 2.0f * t); }
    static float mix(float a, float b, float t) { return a + (b - a) * t; }

    std::uint32_t salt;
};
} // namespace artwork
