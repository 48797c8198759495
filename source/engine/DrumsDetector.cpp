#include "DrumsDetector.h"

#include "ForceInline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using BlockStats = DrumsDetector::BlockStats;

float DrumsDetector::History::before(const float* samples, int i, int lag) const
{
    return i >= lag ? samples[i - lag] : last[static_cast<size_t>(historyLength + i - lag)];
}

void DrumsDetector::History::follow(const float* samples, int count)
{
    if (count >= historyLength)
    {
        std::memcpy(last.data(), samples + count - historyLength, sizeof(last));
        return;
    }

    // A few samples: the history moves on by hand, where a copy would call
    // into the library.
    std::array<float, historyLength> next;

    for (int k = 0; k < historyLength; ++k)
    {
        const int from = k + count;
        next[static_cast<size_t>(k)] =
            from < historyLength ? last[static_cast<size_t>(from)] : samples[from - historyLength];
    }

    last = next;
}

// Over count samples from a block's first, one by one, in the lanes that the
// grouped reading sums.
BlockStats DrumsDetector::statsOf(const float* left, const float* right, int count) const
{
    BlockStats stats;
    EnergyLanes lanes{};

    for (int i = 0; i < count; ++i)
    {
        const float dl = left[i] - pastLeft.before(left, i, changeLag);
        const float dr = right[i] - pastRight.before(right, i, changeLag);
        const float change = dl * dl + dr * dr;
        stats.peak = std::max(stats.peak, std::max(std::abs(left[i]), std::abs(right[i])));
        lanes[static_cast<size_t>(i % energyLanes)] += change;
    }

    stats.energy = foldLanes(lanes);
    return stats;
}

MQRV_FORCE_INLINE BlockStats DrumsDetector::wholeBlockStats(const float* left, const float* right,
                                                            bool pastReadable) const
{
    return groupedStats(left, right, blockGroups, lastGroupLanes, pastReadable);
}

// Over groups of four samples, of which the last has lanes that count.
MQRV_FORCE_INLINE BlockStats DrumsDetector::groupedStats(const float* left, const float* right,
                                                         int groups, int lanesInLast,
                                                         bool pastReadable) const
{
#if defined(__SSE2__)
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const auto changesSquared = [](__m128 l, __m128 pl, __m128 r, __m128 pr)
    {
        const __m128 cl = _mm_sub_ps(l, pl);
        const __m128 cr = _mm_sub_ps(r, pr);
        return _mm_add_ps(_mm_mul_ps(cl, cl), _mm_mul_ps(cr, cr));
    };
    const auto magnitudes = [magnitudeMask](__m128 l, __m128 r)
    { return _mm_max_ps(_mm_and_ps(l, magnitudeMask), _mm_and_ps(r, magnitudeMask)); };

    // The first group's samples a lag back start in the block before: the
    // history's newest lanes, then the block's first ones.
    const auto lagged = [this](__m128 past, __m128 first)
    {
        const __m128i p = _mm_castps_si128(past);
        const __m128i f = _mm_castps_si128(first);
        switch (changeLag)
        {
            case 1:
                return _mm_castsi128_ps(_mm_or_si128(_mm_srli_si128(p, 12), _mm_slli_si128(f, 4)));
            case 2:
                return _mm_castsi128_ps(_mm_or_si128(_mm_srli_si128(p, 8), _mm_slli_si128(f, 8)));
            case 3:
                return _mm_castsi128_ps(_mm_or_si128(_mm_srli_si128(p, 4), _mm_slli_si128(f, 12)));
            default:
                return past;
        }
    };

    __m128 l = _mm_loadu_ps(left);
    __m128 r = _mm_loadu_ps(right);
    // Where the samples before the block are readable, they are the
    // history's, without the wait for the history that the block before
    // wrote.
    __m128 pl = pastReadable ? _mm_loadu_ps(left - changeLag)
                             : lagged(_mm_loadu_ps(pastLeft.last.data()), l);
    __m128 pr = pastReadable ? _mm_loadu_ps(right - changeLag)
                             : lagged(_mm_loadu_ps(pastRight.last.data()), r);
    int i = 0;

    __m128 peaks = _mm_setzero_ps();
    __m128 energies = _mm_setzero_ps();

    for (int group = 1; group < groups; ++group)
    {
        peaks = _mm_max_ps(peaks, magnitudes(l, r));
        energies = _mm_add_ps(energies, changesSquared(l, pl, r, pr));
        i += 4;
        l = _mm_loadu_ps(left + i);
        r = _mm_loadu_ps(right + i);
        pl = _mm_loadu_ps(left + i - changeLag);
        pr = _mm_loadu_ps(right + i - changeLag);
    }

    alignas(16) static constexpr uint32_t laneMasks[5][4] = {
        {0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}, {~0u, ~0u, ~0u, ~0u}};
    const __m128 lanes = _mm_load_ps(reinterpret_cast<const float*>(laneMasks[lanesInLast]));
    peaks = _mm_max_ps(peaks, _mm_and_ps(lanes, magnitudes(l, r)));
    energies = _mm_add_ps(energies, _mm_and_ps(lanes, changesSquared(l, pl, r, pr)));

    // Lanes 0 to 3 folded in pairs, as foldLanes() does.
    static_assert(energyLanes == 4);
    peaks = _mm_max_ps(peaks, _mm_movehl_ps(peaks, peaks));
    peaks = _mm_max_ss(peaks, _mm_shuffle_ps(peaks, peaks, _MM_SHUFFLE(1, 1, 1, 1)));
    energies = _mm_add_ps(energies, _mm_movehl_ps(energies, energies));
    energies = _mm_add_ss(energies, _mm_shuffle_ps(energies, energies, _MM_SHUFFLE(1, 1, 1, 1)));
    return {_mm_cvtss_f32(peaks), _mm_cvtss_f32(energies)};
#else
    (void)pastReadable;
    return statsOf(left, right, 4 * (groups - 1) + lanesInLast);
#endif
}

void DrumsDetector::prepare(double sampleRate)
{
    blockLength =
        std::max(1, static_cast<int>(std::lround(blockMilliseconds * sampleRate / 1000.0)));
    blockGroups = (blockLength + 3) / 4;
    changeLag = std::clamp(static_cast<int>(std::lround(changeMicroseconds * sampleRate / 1.0e6)),
                           1, History::historyLength);
    lastGroupLanes = blockLength - 4 * (blockGroups - 1);
    restart();
}

void DrumsDetector::restart()
{
    pastLeft = {};
    pastRight = {};
    heardAny = false;
    blockPeak = 0.0f;
    blockLanes = {};
    blockFill = 0;
    blockAttack = -1;
    // The rings are read only back to the first block since restart, and
    // the spans only once priming has filled them.
    lastBlockEnergy = 0.0f;
    earlierBlockEnergy = 0.0f;
    blocksDone = 0;
    spansDone = 0;
    spanPeak = 0.0f;
    spanEnergy = 0.0f;
    recentEnergy = 0.0f;
    recentPeak = std::numeric_limits<float>::infinity();
    reference = 0.0f;
    riseReference = 0.0f;
    primedPeak = 0.0f;
    primedLeft = 0;
    referenceEnergy = 0.0f;
    referenceTotal = 0.0f;
    referenceBlocks = 1;
    strokeLeft = 0;
    strokePeak = 0.0f;
    heard = 0;
    primed = 0;
    blocksSinceRestart = 0;
    priming = true;
    hearingPrimed = false;
    primingPeak = 0.0f;
    primingEnergy = 0.0f;
    foundOnsetDistance = 0;
    keptCount = 0;
}

float DrumsDetector::changeEnergy(float left, float right)
{
    if (!heardAny)
    {
        pastLeft.last.fill(left);
        pastRight.last.fill(right);
        heardAny = true;
    }

    const auto back = static_cast<size_t>(History::historyLength - changeLag);
    const float dl = left - pastLeft.last[back];
    const float dr = right - pastRight.last[back];
    pastLeft.follow(&left, 1);
    pastRight.follow(&right, 1);
    return dl * dl + dr * dr;
}

float DrumsDetector::followSample(float left, float right)
{
    const float change = changeEnergy(left, right);
    if (blockAttack < 0 && standsOut(change))
        blockAttack = blockFill;
    blockLanes[static_cast<size_t>(blockFill % energyLanes)] += change;
    return std::max(std::abs(left), std::abs(right));
}

bool DrumsDetector::standsOut(float change) const
{
    return change * static_cast<float>(blockLength) > attackChangeRatio * lastBlockEnergy;
}

bool DrumsDetector::attackCounts(float energy) const
{
    return energy > attackChangeRatio * lastBlockEnergy;
}

// The first sample of a whole block whose change stands out, or -1.
int DrumsDetector::attackIn(const float* left, const float* right, int count,
                            bool pastReadable) const
{
    for (int i = 0; i < count; ++i)
    {
        const float dl =
            left[i] - (pastReadable ? left[i - changeLag] : pastLeft.before(left, i, changeLag));
        const float dr = right[i] - (pastReadable ? right[i - changeLag]
                                                  : pastRight.before(right, i, changeLag));
        if (standsOut(dl * dl + dr * dr))
            return i;
    }

    return -1;
}

MQRV_FORCE_INLINE void DrumsDetector::takeWholeBlock(const float* left, const float* right,
                                                     const BlockStats& stats, bool beginsStroke)
{
    const int attack = attackCounts(stats.energy) ? attackIn(left, right, blockLength) : -1;
    pastLeft.follow(left, blockLength);
    pastRight.follow(right, blockLength);
    finishBlock(stats.peak, stats.energy, attack, beginsStroke);
}

int DrumsDetector::startAfterSilence(const float* left, const float* right, int start, int end)
{
    int i = start;
    while (i < end && left[i] == 0.0f && right[i] == 0.0f)
        ++i;

    // As long a silence as priming hears tells what is there: nothing, and
    // the first sound's change is taken from it. A shorter one tells nothing.
    if (i < end && heard + (i - start) >= int64_t{primingBlocks} * blockLength)
    {
        heardAny = true;
        if (priming)
            endPriming();
    }

    return i;
}

// Samples before listening tell what is there; no stroke begins in them.
// Each block is taken as listening takes it, so that priming in pieces ends
// where priming in one piece does.
void DrumsDetector::prime(const float* left, const float* right, int count) noexcept
{
    hearingPrimed = true;

    for (int i = heardAny ? 0 : startAfterSilence(left, right, 0, count); i < count; ++i)
    {
        if (blockFill == 0 && heardAny && i + blockLength <= count)
        {
            takeWholeBlock(left + i, right + i,
                           i + 4 * blockGroups <= count ? wholeBlockStats(left + i, right + i)
                                                        : statsOf(left + i, right + i, blockLength),
                           false);
            i += blockLength - 1;
            continue;
        }

        blockPeak = std::max(blockPeak, followSample(left[i], right[i]));

        if (++blockFill == blockLength)
            finishFilledBlock();
    }

    hearingPrimed = false;
    heard += count;

    // What was primed last is what is sounding as listening starts: until
    // it is in the reference stretch, rises are judged against it too.
    if (!priming)
    {
        constexpr int gapBlocks = referenceGapSpans * blocksPerSpan;
        primedPeak = blockPeak;
        for (int64_t k = 1; k <= std::min<int64_t>(gapBlocks, blocksDone); ++k)
            primedPeak = std::max(primedPeak, blockPeaks[blockSlot(k)]);
        primedLeft = gapBlocks;
        riseReference = std::max(reference, primedPeak);
    }
    primed = heard;
}

// The floors of whether a sample's magnitude, or the millisecond that ends in
// the current block with its energy so far, rises over what is left of the
// past; RiseFloors::rises() is the rule, for every path. A rise in
// energy counts where the magnitude reaches above the past's too: a rattle
// inside a low drum's loud tail is no stroke. A rise in magnitude counts
// where the energy does not fall far under the past's most: a low tail that
// swells, without a stroke's attack, is no stroke. So does a smaller rise in
// magnitude that is sudden, far over the last half millisecond: a soft stroke
// in a ring, which a swelling tail never is.
DrumsDetector::RiseFloors DrumsDetector::riseFloors() const
{
    return {riseRatio * riseReference, riseEnergyShare * referenceEnergy,
            energyRiseMagnitudeRatio * riseReference, suddenRiseRatio * recentPeak,
            energyRiseRatio * referenceEnergy};
}

bool DrumsDetector::rises(float magnitude, float energySoFar) const
{
    return !priming && !hearingPrimed && riseFloors().rises(magnitude, recentEnergy + energySoFar);
}

void DrumsDetector::beginStroke(int blocks)
{
    strokeLeft = blocks;
    strokePeak = 0.0f;
}

int DrumsDetector::process(const float* left, const float* right, int start, int end, float level)
{
    // Whether a whole block can hold no hit: none of it is above the level,
    // or no stroke is under way or begins in it.
    const auto holdsNoHit = [this, level](const BlockStats& stats, bool beginsStroke)
    { return !(stats.peak > level) || (strokeLeft == 0 && !beginsStroke); };
    // Whole blocks from here on are read in groups of four.
    const int lastGroupedStart = end - 4 * blockGroups;

    const int first = heardAny ? start : startAfterSilence(left, right, start, end);
    // From here on the samples a lag back are ones heard, the history's.
    const int pastFrom = first + changeLag;

    for (int i = first; i < end;)
    {
        // Such blocks are taken in one pass each.
        if (blockFill == 0 && heardAny)
        {
            if (keptCount > 0)
            {
                i += completeKept(left + i, right + i, end - i, level);
                continue;
            }

            bool taken = false;
            // The blocks taken here read the samples before them from the
            // call where they can, and the history follows them at the end.
            int followedTo = i;
            const auto followHistory = [&]
            {
                pastLeft.follow(left + followedTo, i - followedTo);
                pastRight.follow(right + followedTo, i - followedTo);
                followedTo = i;
            };

            while (i <= lastGroupedStart)
            {
                const bool pastReadable = i >= pastFrom;
                if (!pastReadable && i > followedTo)
                    followHistory();
                const auto stats = wholeBlockStats(left + i, right + i, pastReadable);
                const bool beginsStroke = strokeLeft == 0 && rises(stats.peak, stats.energy);
                if (!holdsNoHit(stats, beginsStroke))
                    break;
                const int attack = attackCounts(stats.energy)
                                       ? attackIn(left + i, right + i, blockLength, pastReadable)
                                       : -1;
                finishBlock(stats.peak, stats.energy, attack, beginsStroke);
                i += blockLength;
                taken = true;
            }

            if (i > followedTo)
                followHistory();

            if (i > lastGroupedStart && i + blockLength <= end)
            {
                const auto stats = statsOf(left + i, right + i, blockLength);
                const bool beginsStroke = strokeLeft == 0 && rises(stats.peak, stats.energy);
                if (holdsNoHit(stats, beginsStroke))
                {
                    takeWholeBlock(left + i, right + i, stats, beginsStroke);
                    i += blockLength;
                    continue;
                }
            }

            if (taken)
                continue;

            // The start of a block at the end of the call waits for the rest
            // of it, where none of it is above the level.
            if (end - i < blockLength && keep(left + i, right + i, end - i, level))
            {
                i = end;
                continue;
            }
        }

        const int piece = std::min(end - i, blockLength - blockFill);
        const int found = followPiece(left + i, right + i, piece, level);

        if (found >= 0)
        {
            heard += i + found - start;
            foundOnsetDistance = onsetDistanceFor(level, heard - primed);
            heard += 1;
            ++blockFill;
            return i + found;
        }

        i += piece;

        if (blockFill == blockLength)
            finishFilledBlock();
    }

    heard += end - start;
    return end;
}

bool DrumsDetector::keep(const float* left, const float* right, int count, float level)
{
    // The whole block is read in groups of four.
    if (blockLength + 3 > keptRoom)
        return false;

    // A copy by hand: a library call costs more than these few samples. A
    // sample above the level is a hit where a stroke is under way; where none
    // is, only once one begins, on a sample above the smallest magnitude of
    // riseFloors(). Samples none of which is above the larger of the two are
    // either all at most the level or all too low to begin a stroke. The
    // loudest leaves out a magnitude that is not a number, as the comparison
    // of each would.
    const float hitFloor = strokeLeft == 0 && !priming && !hearingPrimed
                               ? std::max(level, riseFloors().smallMagnitude)
                               : level;
    float loudest = -std::numeric_limits<float>::infinity();
    int i = 0;
#if defined(__SSE2__)
    // In fours, each lane as the samples one by one: _mm_max_ps(b, a) is
    // std::max(a, b).
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 loudestLanes = _mm_set1_ps(loudest);

    for (; i + 4 <= count; i += 4)
    {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        _mm_storeu_ps(keptLeft.data() + keptCount + i, l);
        _mm_storeu_ps(keptRight.data() + keptCount + i, r);
        const __m128 magnitude =
            _mm_max_ps(_mm_and_ps(r, magnitudeMask), _mm_and_ps(l, magnitudeMask));
        loudestLanes = _mm_max_ps(magnitude, loudestLanes);
    }

    alignas(16) float lanes[4];
    _mm_store_ps(lanes, loudestLanes);
    loudest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif

    for (; i < count; ++i)
    {
        const auto slot = static_cast<size_t>(keptCount + i);
        keptLeft[slot] = left[i];
        keptRight[slot] = right[i];
        loudest = std::max(loudest, std::max(std::abs(left[i]), std::abs(right[i])));
    }

    if (loudest > hitFloor)
        return false;

    keptCount += count;
    return true;
}

// The samples that follow the kept ones, from a call's first on: the block
// is taken whole where it holds no hit, as if its samples had come in one
// call. A block with a change that is not a number, whose figures a whole
// reading takes otherwise, or that may hold a hit is taken as the samples
// would have been: the kept ones one by one, then the call's. Returns the
// samples of the call taken.
int DrumsDetector::completeKept(const float* left, const float* right, int count, float level)
{
    const int rest = blockLength - keptCount;

    if (count < rest)
    {
        if (keep(left, right, count, level))
            return count;

        releaseKept(level);
        return 0;
    }

    // In fours where the call holds them: what lies past the block is room
    // that the whole reading leaves out.
    int i = 0;
    for (; i < rest && i + 4 <= count; i += 4)
    {
        std::memcpy(keptLeft.data() + keptCount + i, left + i, 4 * sizeof(float));
        std::memcpy(keptRight.data() + keptCount + i, right + i, 4 * sizeof(float));
    }
    for (; i < rest; ++i)
    {
        keptLeft[static_cast<size_t>(keptCount + i)] = left[i];
        keptRight[static_cast<size_t>(keptCount + i)] = right[i];
    }

    const auto stats = wholeBlockStats(keptLeft.data(), keptRight.data());
    const bool beginsStroke = strokeLeft == 0 && rises(stats.peak, stats.energy);

    if (stats.energy == stats.energy &&
        (!(stats.peak > level) || (strokeLeft == 0 && !beginsStroke)))
    {
        takeWholeBlock(keptLeft.data(), keptRight.data(), stats, beginsStroke);
        keptCount = 0;
        return rest;
    }

    releaseKept(level);
    return 0;
}

// The kept samples one by one, as they would have been taken: none of them
// is above the level, so no hit is found on them.
void DrumsDetector::releaseKept(float level)
{
    const int count = keptCount;
    keptCount = 0;
    followPiece(keptLeft.data(), keptRight.data(), count, level);
}

// Sample by sample into the block being filled, count samples that it holds
// room for; returns the index of the sample on which a hit above the level is
// found, with the samples up to it taken and the block's fill at it, or -1
// with all of them taken. Every sample is taken as followSample() takes it,
// and a stroke begins where rises() says, the figures kept locally for the
// piece.
int DrumsDetector::followPiece(const float* left, const float* right, int count, float level)
{
    if (!heardAny)
    {
        pastLeft.last.fill(left[0]);
        pastRight.last.fill(right[0]);
        heardAny = true;
    }

    const float attackThreshold = attackChangeRatio * lastBlockEnergy;
    const auto length = static_cast<float>(blockLength);
    const bool listening = !priming && !hearingPrimed;
    const RiseFloors floors = riseFloors();
    EnergyLanes lanes = blockLanes;
    float peak = blockPeak;
    int attack = blockAttack;
    int fill = blockFill;
    int found = -1;
    int j = 0;

    for (; j < count; ++j)
    {
        const float dl = left[j] - pastLeft.before(left, j, changeLag);
        const float dr = right[j] - pastRight.before(right, j, changeLag);
        const float change = dl * dl + dr * dr;

        if (attack < 0 && change * length > attackThreshold)
            attack = fill;

        lanes[static_cast<size_t>(fill % energyLanes)] += change;
        const float magnitude = std::max(std::abs(left[j]), std::abs(right[j]));

        if (strokeLeft == 0 && listening &&
            floors.rises(magnitude, recentEnergy + foldLanes(lanes)))
            beginStroke(strokeBlocks);

        peak = std::max(peak, magnitude);

        if (strokeLeft > 0)
        {
            strokePeak = std::max(strokePeak, foldLanes(lanes));

            if (magnitude > level)
            {
                found = j++;
                break;
            }
        }

        ++fill;
    }

    pastLeft.follow(left, j);
    pastRight.follow(right, j);
    blockLanes = lanes;
    blockPeak = peak;
    blockAttack = attack;
    blockFill = fill;
    return found;
}

// The block filled sample by sample, and a fresh one.
void DrumsDetector::finishFilledBlock()
{
    const float energy = blockEnergy();
    finishBlock(blockPeak, energy, attackCounts(energy) ? blockAttack : -1,
                strokeLeft == 0 && rises(blockPeak, energy));
    blockPeak = 0.0f;
    blockLanes = {};
    blockFill = 0;
    blockAttack = -1;
}

// A full block: into the block rings, and into the span it completes. A full
// span moves the reference stretch on. Priming ends once its blocks are heard:
// what it heard stands for everything before.
MQRV_FORCE_INLINE void DrumsDetector::finishBlock(float peak, float energy, int attack,
                                                  bool beginsStroke)
{
    if (strokeLeft > 0)
    {
        strokePeak = std::max(strokePeak, energy);
        --strokeLeft;
    }
    else if (beginsStroke)
    {
        beginStroke(strokeBlocks - 1);
        strokePeak = energy;
    }

    if (primedLeft > 0 && !hearingPrimed && --primedLeft == 0)
        riseReference = reference;

    if (priming)
    {
        primingPeak = std::max(primingPeak, peak);
        primingEnergy = std::max(primingEnergy, recentEnergy + energy);
    }

    const auto slot = blockSlot(0);
    blockPeaks[slot] = peak;
    blockEnergies[slot] = energy;
    blockAttacks[slot] = std::max(0, attack);
    ++blocksDone;
    spanPeak = std::max(spanPeak, peak);
    spanEnergy += energy;

    // Blocks never heard are empty.
    static_assert(blocksPerSpan == 4);
    recentEnergy = energy + lastBlockEnergy + earlierBlockEnergy;
    earlierBlockEnergy = lastBlockEnergy;
    lastBlockEnergy = energy;
    // Until a whole reference stretch is heard, a ring's past is not known
    // well enough to tell a sudden rise from its flicker.
    static_assert(suddenBlocks == 2);
    recentPeak = blocksDone >= longestPrimingBlocks ? std::max(peak, blockPeaks[blockSlot(2)])
                                                    : std::numeric_limits<float>::infinity();

    if (blocksDone % blocksPerSpan == 0)
    {
        const auto newest = spanSlot(0);
        spanPeaks[newest] = spanPeaks[newest + spanRing] = spanPeak;
        spanEnergies[newest] = spanEnergies[newest + spanRing] = spanEnergy;
        ++spansDone;
        spanPeak = 0.0f;
        spanEnergy = 0.0f;

        if (!priming)
            updateReference();
    }

    if (priming && ++blocksSinceRestart >= primingBlocks)
        endPriming();
}

void DrumsDetector::endPriming()
{
    priming = false;
    spanPeaks.fill(primingPeak);
    spanEnergies.fill(primingEnergy);
    reference = primingPeak;
    riseReference = reference;
    primedLeft = 0;
    referenceEnergy = primingEnergy;
    referenceTotal = primingEnergy;
    referenceBlocks = blocksPerSpan;
}

void DrumsDetector::updateReference()
{
    // The oldest span of the stretch, and the stretch from it on in one piece.
    const size_t first = spanSlot(referenceGapSpans + referenceSpans);
    const float* peaks = spanPeaks.data() + first;
    const float* energies = spanEnergies.data() + first;
    static_assert(referenceSpans % 4 == 0);
#if defined(__SSE2__)
    __m128 largest = _mm_setzero_ps();
    __m128 most = _mm_setzero_ps();
    __m128 sum = _mm_setzero_ps();

    for (int k = 0; k < referenceSpans; k += 4)
    {
        const __m128 e = _mm_loadu_ps(energies + k);
        largest = _mm_max_ps(largest, _mm_loadu_ps(peaks + k));
        most = _mm_max_ps(most, e);
        sum = _mm_add_ps(sum, e);
    }

    float lanes[3][4];
    _mm_storeu_ps(lanes[0], largest);
    _mm_storeu_ps(lanes[1], most);
    _mm_storeu_ps(lanes[2], sum);
    reference = std::max(std::max(lanes[0][0], lanes[0][1]), std::max(lanes[0][2], lanes[0][3]));
    referenceEnergy =
        std::max(std::max(lanes[1][0], lanes[1][1]), std::max(lanes[1][2], lanes[1][3]));
    const float total = (lanes[2][0] + lanes[2][1]) + (lanes[2][2] + lanes[2][3]);
#else
    // The lanes of the grouped sum, folded as it folds them.
    std::array<float, 4> lanes{};
    reference = 0.0f;
    referenceEnergy = 0.0f;

    for (int k = 0; k < referenceSpans; ++k)
    {
        reference = std::max(reference, peaks[k]);
        referenceEnergy = std::max(referenceEnergy, energies[k]);
        lanes[static_cast<size_t>(k % 4)] += energies[k];
    }

    const float total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#endif
    referenceTotal = total;
    referenceBlocks = referenceSpans * blocksPerSpan;
    riseReference = primedLeft > 0 ? std::max(reference, primedPeak) : reference;
}

// Walks back from the found sample through the blocks of the stroke's attack:
// every block since the stroke began, a soft first stroke under the level
// too, and before them those that stand above what was there before, in
// magnitude or in energy. One quieter block between two louder ones does not
// end the walk. Over a bright tail, a hi-hat's ring, a stroke's first blocks
// may be no louder than the tail's loudest moments: the walk goes on through
// the blocks that stand above its average and within 8 dB of the stroke's
// loudest so far. The first block counts from the sample where its change
// stands out. Never reaches back before listening started.
int DrumsDetector::onsetDistanceFor(float level, int64_t listened) const
{
    const float averageEnergy = referenceEnergy / static_cast<float>(blocksPerSpan);
    const float peakFloor = std::max(tailFloorRatio * reference, silenceFloorRatio * level);
    const float attackFloor = attackFloorRatio * strokePeak;
    const float energyFloor = std::max(energyTailFloorRatio * averageEnergy, attackFloor);
    // The blocks since the stroke began are its own, the one it began in too.
    const int64_t strokeBlocksBack = std::min<int64_t>(strokeBlocks - strokeLeft, blocksDone);
    // The earliest block of the attack, counted back from the current one.
    int64_t earliest = 0;
    int quiet = 0;
    int64_t k = 1;

    for (; k <= longestOnsetBlocks && k <= blocksDone; ++k)
    {
        const auto slot = blockSlot(k);

        if (k <= strokeBlocksBack || blockPeaks[slot] > peakFloor ||
            blockEnergies[slot] > energyFloor)
        {
            earliest = k;
            quiet = 0;
        }
        else if (++quiet > quietBlocksInOnset)
        {
            break;
        }
    }

    const auto spanLength = static_cast<float>(blocksPerSpan * blockLength);
    if (referenceEnergy > brightTailRatio * spanLength * reference * reference)
    {
        const float referenceMean = referenceTotal / static_cast<float>(referenceBlocks);
        const float brightFloor = std::max(brightTailFloorRatio * referenceMean, attackFloor);
        quiet = 0;

        // Bounded by the stroke's own loudest magnitude so far.
        float strokeMagnitude = blockPeak;
        for (int64_t b = 1; b <= strokeBlocksBack; ++b)
            strokeMagnitude = std::max(strokeMagnitude, blockPeaks[blockSlot(b)]);
        const float brightPeakFloor = brightStrokeShare * strokeMagnitude;

        for (k = earliest + 1; k <= longestOnsetBlocks && k <= blocksDone; ++k)
        {
            if (blockEnergies[blockSlot(k)] > brightFloor &&
                blockPeaks[blockSlot(k)] > brightPeakFloor)
            {
                earliest = k;
                quiet = 0;
            }
            else if (++quiet > quietBlocksInOnset)
            {
                break;
            }
        }
    }

    const int64_t distance =
        earliest > 0 ? blockFill + earliest * blockLength - blockAttacks[blockSlot(earliest)]
                     : blockFill - std::max(0, blockAttack);

    return static_cast<int>(std::min(distance, std::max<int64_t>(0, listened)));
}

// The next find() restarts: once is enough.
void DrumsDetector::reset() noexcept
{
    heardLast = false;
    foundOnsetDistance = 0;
}

int DrumsDetector::find(const float* left, const float* right, int start, int end,
                        float level) noexcept
{
    if (!heardLast)
        restart();

    const int found = process(left, right, start, end, level);
    heardLast = found == end;
    return found;
}

void DrumsDetector::startPriming() noexcept
{
    restart();
    heardLast = true;
}
