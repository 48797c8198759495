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

// Eight lanes of a multiplicative hash over the samples' bits, two samples of
// a channel a word, left and right apart, folded into the print's bits with
// the tag above them. Each word is multiplied in and the lane turned, so that
// a change in any bit, a sign's too, spreads to the low bits that the next
// word's multiply spreads on: two blocks of which one is the other with a
// channel's polarity inverted print apart.
namespace Detail
{
constexpr int lanes = 8;
constexpr uint64_t multiplier = 0x9e3779b97f4a7c15u;
constexpr int turn = 29;

inline uint64_t mix(uint64_t lane, uint64_t word) noexcept
{
    const uint64_t product = (lane ^ word) * multiplier;
    return (product << turn) | (product >> (64 - turn));
}

inline uint64_t wordAt(const float* samples) noexcept
{
    uint64_t word = 0;
    std::memcpy(&word, samples, sizeof(word));
    return word;
}

inline uint64_t sampleAt(const float* samples) noexcept
{
    uint32_t bits = 0;
    std::memcpy(&bits, samples, sizeof(bits));
    return bits;
}
} // namespace Detail

inline uint64_t of(const float* left, const float* right, int numSamples,
                   int64_t blockStart) noexcept
{
    using namespace Detail;
    uint64_t lane[lanes];

    for (int k = 0; k < lanes; ++k)
        lane[k] = multiplier * static_cast<uint64_t>(k + 1);

    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
        for (int k = 0; k < 4; ++k)
        {
            lane[k] = mix(lane[k], wordAt(left + i + 2 * k));
            lane[4 + k] = mix(lane[4 + k], wordAt(right + i + 2 * k));
        }

    for (int k = 0; i + 2 <= numSamples; i += 2, ++k)
    {
        lane[k] = mix(lane[k], wordAt(left + i));
        lane[4 + k] = mix(lane[4 + k], wordAt(right + i));
    }

    if (i < numSamples)
    {
        lane[3] = mix(lane[3], sampleAt(left + i));
        lane[7] = mix(lane[7], sampleAt(right + i));
    }

    uint64_t folded = static_cast<uint64_t>(numSamples);

    for (const uint64_t l : lane)
        folded = mix(folded, l);

    // A last mix brings the high bits, the best mixed, down into the print.
    folded ^= folded >> 31;
    folded *= multiplier;
    folded ^= folded >> 29;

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
