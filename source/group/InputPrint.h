#pragma once

#include <cstdint>
#include <cstring>

// A short print of a block of stereo input, tagged with the block's place on
// the group's count, for telling whether the devices of a group hear the same
// track. Equal blocks at the same place give equal prints; blocks that differ
// in any sample's bits almost never do.
namespace InputPrint
{
constexpr int tagBits = 24;
constexpr int printBits = 64 - tagBits;
constexpr uint64_t printMask = (uint64_t{1} << printBits) - 1;
// A device that has printed no block yet.
constexpr uint64_t none = 0;

// Four lanes of a multiplicative hash over the samples' bits, left and right
// apart, folded into the print's bits with the tag above them.
inline uint64_t of(const float* left, const float* right, int numSamples,
                   int64_t blockStart) noexcept
{
    // The 32-bit FNV prime and offset basis.
    constexpr uint32_t prime = 16777619u;
    uint32_t lanes[4] = {2166136261u, 2166136261u ^ 1u, 2166136261u ^ 2u, 2166136261u ^ 3u};
    int i = 0;

    for (; i + 1 < numSamples; i += 2)
    {
        uint32_t bits[4];
        std::memcpy(&bits[0], left + i, 8);
        std::memcpy(&bits[2], right + i, 8);

        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = (lanes[lane] ^ bits[lane]) * prime;
    }

    for (; i < numSamples; ++i)
    {
        uint32_t l = 0;
        uint32_t r = 0;
        std::memcpy(&l, left + i, 4);
        std::memcpy(&r, right + i, 4);
        lanes[0] = (lanes[0] ^ l) * prime;
        lanes[2] = (lanes[2] ^ r) * prime;
    }

    const uint64_t low = lanes[0] ^ (uint64_t{lanes[1]} << 7) ^ (uint64_t{lanes[2]} << 13);
    const uint64_t folded = low ^ (uint64_t{lanes[3]} << 8) ^ static_cast<uint64_t>(numSamples);
    const auto tag = static_cast<uint64_t>(blockStart) & ((uint64_t{1} << tagBits) - 1);
    const uint64_t print = (tag << printBits) | (folded & printMask);
    // 0 stands for no print yet.
    return print != none ? print : 1;
}

inline uint64_t tagOf(uint64_t print) noexcept
{
    return print >> printBits;
}
} // namespace InputPrint
