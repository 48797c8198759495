#pragma once

#include "Detector.h"
#include "GroupChoices.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Finds the hits of drums in the input of the listening device.
//
// Both channels and both polarities count. The detector follows two things,
// in blocks of a quarter millisecond: each sample's magnitude (the larger of
// its two channels), which the level of the threshold is set against, and the
// energy of the input's changes from sample to sample, which stands for a
// stroke's attack: a stick or a fresh hit on a cymbal is rich in it, a
// ringing tail less, a low drum's tail hardly at all.
//
// A stroke begins where either rises clearly over a stretch of the recent
// past that ends a few milliseconds back, what is left of an earlier hit: a
// sample's magnitude over the largest magnitude, with the energy not far
// under the most; the last millisecond's energy over the most that any
// millisecond held, with the magnitude a little above the largest too; or
// the magnitude a little above the largest and far above the last half
// millisecond, a soft stroke in a ring. A decaying tail never rises above its
// own past, so it never counts. For a while after a stroke begins, its first
// sample above the level is its hit. The hit's first sample lies where the
// stroke began, or before it where the blocks before fall back to what was
// there before; within its block, from the sample whose change stands out.
//
// Listening starts fresh after restart(): the first few milliseconds only
// show what is already sounding, unless the samples before it are handed in
// with prime(). Every time is in milliseconds, so that every rate finds the
// same hits. Std-only; it never allocates.
//
// The hits found are the same however the input is cut into calls: every
// path sums a block's energy in one order, four lanes by each sample's place
// in the block modulo four, folded in pairs. Silence before listening, exact
// zeros on both channels up to the first sample that is not, is not heard:
// blocks and every count start at the first sound, so silence before the
// input moves every hit by its length and nothing else. Silence as long as
// priming, heard or primed, tells that nothing sounds before the first sound:
// priming ends on it, and the first sound rises out of it; a shorter one is
// as if it were not there.
//
// As a device's detector it hears what the device listens to as one stretch:
// it restarts where listening starts afresh, and with lookahead it is primed
// with the kept input before that; until the last of it reaches the
// reference stretch, rises are judged against it too.
class DrumsDetector final : public Detector
{
  public:
    DrumsDetector() noexcept : Detector(false, true) {}

    // The tuned values split the drum tracks in the sweep of the evaluation
    // program (DrumsEvaluation) and in the split tests through the plug-ins.
    // A track named is one that the sweep splits worse with the value in
    // brackets.

    // A quarter millisecond, for KickSnare120 (0.2 ms) and LooseHats140
    // (0.3 ms).
    static constexpr double blockMilliseconds = 0.25;
    // The changes are taken over one sample at 44.1 kHz, 1e6 / 44100
    // microseconds to a tenth, so that they weigh the spectrum alike at every
    // rate; over two samples LooseHats140 loses nearly half its hits.
    static constexpr double changeMicroseconds = 22.7;
    // Spans of a millisecond.
    static constexpr int blocksPerSpan = static_cast<int>(1.0 / blockMilliseconds);
    // The reference stretch: 5 ms back, for Toms140 (7 ms) and KickSnare120
    // (3 ms), and 12 ms long, for KickSnare120 (8 ms) and LooseHats140 (16 ms).
    static constexpr int referenceGapSpans = 5;
    static constexpr int referenceSpans = 12;
    // 3 ms, for Toms140 (2 ms).
    static constexpr int primingBlocks = 3 * blocksPerSpan;
    // The samples before listening that priming uses at most: the whole
    // reference stretch, 17 ms, so that a slow tail's swing sets the reference.
    static constexpr int longestPrimingBlocks =
        (referenceGapSpans + referenceSpans) * blocksPerSpan;
    // How far a stroke rises over the past: its magnitude over the largest
    // magnitude, its last millisecond's energy over the most of any. 4 dB
    // finds every stroke of Toms140's fill, where 6 dB misses every other;
    // 3.4 dB, for LooseHats140 (4 dB).
    static constexpr float riseRatio = 1.6f;       // 4 dB
    static constexpr float energyRiseRatio = 2.2f; // 3.4 dB
    // A rise in magnitude counts where the last millisecond's energy is at
    // least this share of the most of any in the past: a low tail that swells
    // back without a stroke's attack opens no device. On the development set
    // it widens DoubleKick160/HardElectro1 from 8 to 45 dB and
    // Rock120/BJA_Pacific at 96 kHz from 5 to 20 dB; the sweep finds the
    // same from 0.7 to 0.9, and with 1.0 misses strokes of the held-out
    // tracks.
    static constexpr float riseEnergyShare = 0.8f; // -1 dB
    // How far a block of a stroke's attack stands above the past: in
    // magnitude, and in energy over the past's average block: 3 dB places
    // the onsets over a tail in the split tests of KickSnare120, TightHats140
    // and GhostsAndFlam; the sweep finds the same hits from 2 to 4 dB in
    // magnitude.
    static constexpr float tailFloorRatio = 1.41f;      // 3 dB
    static constexpr float energyTailFloorRatio = 2.0f; // 3 dB
    // A rise in energy alone counts where the magnitude stands this far above
    // the past's largest too, for LooseHats140 (3.2 dB); so a rattle inside a
    // kick's tail is no stroke.
    static constexpr float energyRiseMagnitudeRatio = 1.3f; // 2.3 dB
    // A rise of that much in magnitude alone counts where it is sudden: this
    // far over the largest magnitude of the last half millisecond's blocks.
    // It finds the soft strokes in the ring of Hats140/BJA_Pacific and keeps
    // every range of the development set, where the sweep misses 164 strokes
    // of 4832, 304 with 1.5 (3.5 dB) and 428 without it; 1.25 (1.9 dB)
    // narrows the range of Toms140/Millo_MultiLayered3 at 96 kHz.
    static constexpr float suddenRiseRatio = 1.3f; // 2.3 dB
    static constexpr int suddenBlocks = 2;
    // A tail is bright, rich in changes like a ringing hi-hat, where the
    // energy of a sample's change reaches this share of the largest magnitude
    // squared, for KickSnare120 and GhostsAndFlam (0.015); a stroke's attack
    // over it holds the blocks above this share of its average block, for
    // LooseHats140 (0.4 dB).
    static constexpr float brightTailRatio = 0.023f;
    static constexpr float brightTailFloorRatio = 1.2f; // 0.8 dB
    // Through a bright tail the walk back takes blocks no more than 8 dB under
    // the stroke's loudest magnitude so far: the ring of Roll120's snare
    // passes the first test too, and with 0.3 (10 dB) or less the walk
    // starts its stems early; with 0.7 (3 dB) Groove96's stems start late.
    static constexpr float brightStrokeShare = 0.4f; // -8 dB
    // Over silence, the blocks of a stroke's attack reach an eighth of the
    // level in magnitude, or this share of its loudest block's energy; the
    // sweep finds the same hits with half or twice the one, a third or three
    // times the other.
    static constexpr float silenceFloorRatio = 1.0f / 8.0f;
    static constexpr float attackFloorRatio = 0.001f; // -30 dB
    // How long after a stroke begins its first sample above the level is its
    // hit; the sweep finds the same hits from 7 to 14 ms.
    static constexpr int strokeBlocks = 10 * blocksPerSpan;
    // The walk back to a hit's first sample reaches as far as the longest
    // lookahead, the most that an onset can lie back in the delayed signal.
    static constexpr int longestOnsetBlocks =
        GroupChoices::largestLookaheadMilliseconds * blocksPerSpan;
    // Quieter blocks in a row that the walk back to a hit's first sample
    // passes: a low drum's zero crossing; LooseHats140 loses hats with 0 or 2.
    static constexpr int quietBlocksInOnset = 1;
    // How far a sample's change stands above the block before's average where
    // an attack begins; the sweep finds the same hits from 4.5 to 7.5 dB.
    static constexpr float attackChangeRatio = 4.0f; // 6 dB

    void prepare(double sampleRate);

    // Forgets the past: the next samples are the first that it hears.
    void restart();

    // Hands in samples that sounded just before listening starts, after
    // restart(): they tell what is already there, and no hit is found in them.
    void prime(const float* left, const float* right, int count) noexcept override;

    // Follows the samples from start on; returns the index of the sample on
    // which a hit above the level is found, or end.
    int process(const float* left, const float* right, int start, int end, float level);

    // After a hit was found: the samples from its first sample to the one it
    // was found on, 0 when it was found on its first sample.
    int onsetDistance() const noexcept override { return foundOnsetDistance; }

    int getBlockLength() const { return blockLength; }

    // The samples before listening starts that priming can use.
    int primingLength() const noexcept override { return longestPrimingBlocks * blockLength; }

    // A device's detector: process() after a restart() where the samples do
    // not follow the last ones heard.
    void reset() noexcept override;
    int find(const float* left, const float* right, int start, int end,
             float level) noexcept override;
    void listenAfresh() noexcept override { heardLast = false; }
    void stopListening() noexcept override { heardLast = false; }
    bool wantsPriming() const noexcept override { return !heardLast; }
    void startPriming() noexcept override;

    struct BlockStats
    {
        float peak = 0.0f;   // the largest magnitude of either channel
        float energy = 0.0f; // of the changes from sample to sample
    };

    // A block's energy is summed in lanes by each sample's place in the block
    // modulo this, and the lanes folded in pairs.
    static constexpr int energyLanes = 4;
    using EnergyLanes = std::array<float, energyLanes>;
    static float foldLanes(const EnergyLanes& lanes)
    {
        return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
    }

  private:
    static constexpr int fineRing = 128;
    static constexpr int spanRing = 32;
    static_assert(longestOnsetBlocks < fineRing);
    static_assert(changeMicroseconds > 1.0e6 / 44100.0 - 0.05 &&
                  changeMicroseconds < 1.0e6 / 44100.0 + 0.05);
    static_assert(blocksPerSpan * blockMilliseconds == 1.0);
    static_assert(referenceGapSpans + referenceSpans < spanRing);
    static_assert((fineRing & (fineRing - 1)) == 0 && (spanRing & (spanRing - 1)) == 0);

    // The ring slots of the block and of the span so many back from the
    // newest; 1 is the newest.
    size_t blockSlot(int64_t back) const
    {
        return static_cast<size_t>(blocksDone - back) & (fineRing - 1);
    }
    size_t spanSlot(int64_t back) const
    {
        return static_cast<size_t>(spansDone - back) & (spanRing - 1);
    }

    // The change over the lag, squared, summed over both channels.
    float changeEnergy(float left, float right);
    // One sample into the block being filled: its change's energy, and where
    // its attack begins; returns the sample's magnitude.
    float followSample(float left, float right);
    // Whether a sample's change stands far above the block before.
    bool standsOut(float change) const;
    // Whether a full block of this energy, far above the block before, keeps
    // where its attack begins.
    bool attackCounts(float energy) const;
    // pastReadable: as for wholeBlockStats().
    int attackIn(const float* left, const float* right, int count, bool pastReadable = false) const;
    // The first sample from start on that is not silent on both channels, or
    // end; the silence before it is not heard, but as long as priming it ends
    // priming.
    int startAfterSilence(const float* left, const float* right, int start, int end);
    // What priming heard stands for everything before.
    void endPriming();
    // A full block, with where its attack begins and whether a stroke
    // begins in it.
    void finishBlock(float peak, float energy, int attack, bool beginsStroke);
    void finishFilledBlock();
    // A whole block's figures, from the samples on; those up to the end of
    // its last group of four are readable.
    // pastReadable: the samples a lag before the first are readable and
    // the ones heard.
    BlockStats wholeBlockStats(const float* left, const float* right,
                               bool pastReadable = false) const;
    BlockStats statsOf(const float* left, const float* right, int count) const;
    BlockStats groupedStats(const float* left, const float* right, int groups, int lanesInLast,
                            bool pastReadable) const;
    // The largest of each measure over the reference stretch.
    void updateReference();
    // A whole block at once, with its figures worked out.
    void takeWholeBlock(const float* left, const float* right, const BlockStats& stats,
                        bool beginsStroke);
    // What a stroke's beginning rises over, worked out once for a stretch of
    // samples: a magnitude with the millisecond's energy that it ends.
    struct RiseFloors
    {
        float magnitude = 0.0f;
        float magnitudeEnergy = 0.0f; // the energy not far under the most
        // The smallest magnitude that may begin a stroke, where it is sudden
        // or its energy rises too.
        float smallMagnitude = 0.0f;
        float sudden = 0.0f;
        float energy = 0.0f;

        bool rises(float sampleMagnitude, float millisecondEnergy) const
        {
            return (sampleMagnitude > magnitude && millisecondEnergy > magnitudeEnergy) ||
                   (sampleMagnitude > smallMagnitude &&
                    (sampleMagnitude > sudden || millisecondEnergy > energy));
        }
    };
    RiseFloors riseFloors() const;
    bool rises(float magnitude, float energySoFar) const;
    int followPiece(const float* left, const float* right, int count, float level);
    // The first samples of a block, at the end of a call, kept until the
    // next call brings the rest; false, keeping nothing, where one of them
    // may be a hit or they do not fit.
    bool keep(const float* left, const float* right, int count, float level);
    int completeKept(const float* left, const float* right, int count, float level);
    void releaseKept(float level);
    void beginStroke(int blocks);
    int onsetDistanceFor(float level, int64_t listened) const;

    int blockLength = 11;
    // Samples back that a change is taken over.
    int changeLag = 1;
    // A whole block read in groups of four: how many, and the lanes of the
    // last one that belong to the block.
    int blockGroups = 3;
    int lastGroupLanes = 3;

    // The last samples heard, oldest first, for the changes to the next ones.
    struct History
    {
        static constexpr int historyLength = 4;
        std::array<float, historyLength> last{};

        // The sample lag before samples[i], from the history while i is
        // within the lag.
        float before(const float* samples, int i, int lag) const;
        // Takes in count samples that follow.
        void follow(const float* samples, int count);
    };
    History pastLeft;
    History pastRight;
    // Whether the samples before the next one are known since restart: a
    // sound was heard, or a silence as long as priming.
    bool heardAny = false;

    // The block being filled: its largest magnitude and its energy so far,
    // and how many samples it holds.
    float blockPeak = 0.0f;
    EnergyLanes blockLanes{};
    int blockFill = 0;
    float blockEnergy() const { return foldLanes(blockLanes); }
    int blockAttack = -1;
    // Each recent block's largest magnitude and energy, and each recent
    // span's, newest at the count modulo the ring.
    std::array<float, fineRing> blockPeaks{};
    std::array<float, fineRing> blockEnergies{};
    // Where in each recent block its attack begins: in a block whose energy
    // stands far above the block before, the first sample whose change does;
    // 0 for a block without one.
    std::array<int, fineRing> blockAttacks{};
    // Each span is kept twice, at its slot and a ring further on, so that any
    // stretch of the ring lies in one piece.
    std::array<float, 2 * spanRing> spanPeaks{};
    std::array<float, 2 * spanRing> spanEnergies{};
    int64_t blocksDone = 0;
    int64_t spansDone = 0;
    float spanPeak = 0.0f;
    float spanEnergy = 0.0f;
    // The energy of the blocks before the current one that make a span with
    // it, of the newest block alone, and of the one before it.
    float recentEnergy = 0.0f;
    // The largest magnitude of the newest suddenBlocks blocks.
    float recentPeak = 0.0f;
    float lastBlockEnergy = 0.0f;
    float earlierBlockEnergy = 0.0f;
    // What is left of the past: the largest magnitude and the most energy of
    // a span over the reference stretch.
    float reference = 0.0f;
    float referenceEnergy = 0.0f;
    // What a rise in magnitude is judged against: the reference, and for a
    // while after priming the last of what was primed.
    float riseReference = 0.0f;
    float primedPeak = 0.0f;
    int primedLeft = 0;
    // The average block's energy over the stretch is the total over the
    // blocks, divided only where an onset is looked for.
    float referenceTotal = 0.0f;
    int referenceBlocks = 1;

    // Blocks left of the stroke that began last, and its loudest block's
    // energy.
    int strokeLeft = 0;
    float strokePeak = 0.0f;

    // Samples heard since restart, the silence before the first sound too, of
    // those the ones handed in by prime(), and the most of each measure while
    // priming.
    int64_t heard = 0;
    int64_t primed = 0;
    int blocksSinceRestart = 0;
    bool priming = true;
    bool hearingPrimed = false;
    float primingPeak = 0.0f;
    float primingEnergy = 0.0f;

    int foundOnsetDistance = 0;

    // Whether the last samples heard were the ones just before the next.
    bool heardLast = false;

    // The first samples of the next block, heard in an earlier call and not
    // yet taken: blockFill is 0 and the history ends before them. Room for
    // a block of the highest rates, read in groups of four.
    static constexpr int keptRoom = 128;
    std::array<float, keptRoom> keptLeft{};
    std::array<float, keptRoom> keptRight{};
    int keptCount = 0;
};
