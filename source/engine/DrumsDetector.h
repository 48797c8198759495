#pragma once

#include <array>
#include <cstdint>

// Finds the hits of drums in the input of the listening device.
//
// Both channels and both polarities count: each sample is the larger
// magnitude of its two channels. The input is followed in blocks of a quarter
// millisecond. A hit is found on the first sample that is above the level of
// the threshold and more than 1.6 times (4 dB) what the input reached over a
// stretch of the recent past ending a few milliseconds back: what is left of
// an earlier hit's tail. A decaying tail never rises above its own past, so it
// never counts; a new stroke over it does as soon as it stands clearly above.
// The hit's first sample lies where the blocks before the found one fall back
// to what was there before (the tail, or an eighth of the threshold's level
// over silence).
//
// Listening starts fresh after restart(): the first few milliseconds only
// show what is already sounding, unless the samples before it are handed in
// with prime(). Every time is in milliseconds, so that every rate finds the
// same hits. Std-only; it never allocates.
class DrumsDetector
{
  public:
    static constexpr double blockMilliseconds = 0.25;
    static constexpr int blocksPerSpan = 4; // spans of a millisecond
    static constexpr int referenceGapSpans = 5;
    static constexpr int referenceSpans = 12;
    static constexpr int primingBlocks = 12; // 3 ms
    static constexpr float riseRatio = 1.6f;
    static constexpr float silenceFloorRatio = 0.125f;
    static constexpr float tailFloorRatio = 1.41f;
    static constexpr int longestOnsetBlocks = 80; // 20 ms
    // Quieter blocks in a row that the walk back to a hit's first sample
    // passes: the zero crossings of a low drum.
    static constexpr int quietBlocksInOnset = 1;

    void prepare(double sampleRate);

    // Forgets the past: the next samples are the first that it hears.
    void restart();

    // Hands in samples that sounded just before listening starts, after
    // restart(): they tell what is already there, and no hit is found in them.
    void prime(const float* left, const float* right, int count);

    // Follows the samples from start on; returns the index of the sample on
    // which a hit above the level is found, or end.
    int process(const float* left, const float* right, int start, int end, float level);

    // After a hit was found: the samples from its first sample to the one it
    // was found on, 0 when it was found on its first sample.
    int onsetDistance() const { return foundOnsetDistance; }

    int getBlockLength() const { return blockLength; }

    // The samples before listening starts that priming takes to end.
    int primingLength() const { return primingBlocks * blockLength; }

  private:
    static constexpr int fineRing = 128;
    static constexpr int spanRing = 32;
    static_assert(longestOnsetBlocks < fineRing);
    static_assert(referenceGapSpans + referenceSpans < spanRing);

    void finishBlock();
    float triggerLevel(float level) const;
    int onsetDistanceFor(float level, int64_t listened) const;

    int blockLength = 11;

    // The block being filled: its largest magnitude so far, before the
    // current sample, and how many samples it holds.
    float blockPeak = 0.0f;
    int blockFill = 0;
    // Largest magnitude of each recent block and of each recent span, newest
    // at the count modulo the ring.
    std::array<float, fineRing> blockPeaks{};
    std::array<float, spanRing> spanPeaks{};
    int64_t blocksDone = 0;
    int64_t spansDone = 0;
    float spanPeak = 0.0f;
    // What is left of the past: the largest magnitude over the reference
    // stretch.
    float reference = 0.0f;

    // Samples heard since restart, of those the ones handed in by prime(),
    // and the largest magnitude while priming.
    int64_t heard = 0;
    int64_t primed = 0;
    int blocksSinceRestart = 0;
    bool priming = true;
    float primingPeak = 0.0f;

    int foundOnsetDistance = 0;
};
