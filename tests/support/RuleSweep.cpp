/*
 * Finds the thresholds at which a track splits without a fault, then measures the split at one of
 * them. The sweep runs the caller's split function over the grid, counts faults from the score and
 * the device order, and looks for the longest run of fault-free thresholds. It splits again at the
 * run's middle, or at a fallback threshold, and gathers the figures over the device counts.
 */
#include "RuleSweep.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace mqrv::test
{
namespace
{
// The rule's faults in one split: those of the score, and one for stems out
// of the devices' order.
int faults(const SplitScore& score, const std::vector<StemSegment>& stems, int devices)
{
    return score.errors() + (inDeviceOrder(stems, devices) ? 0 : 1);
}
} // namespace

RuleEnvelope ruleEnvelopeFor(const DrumTrack& track)
{
    RuleEnvelope envelope;
    // The gap comes in samples and holdFor takes seconds. At 44100 Hz a gap of 22050 samples is
    // 0.5 s, so the whole envelope is to last 0.3 s.
    envelope.hold = SplitRule::holdFor(shortestGap(track) / track.sampleRate);
    return envelope;
}

bool inDeviceOrder(const std::vector<StemSegment>& stems, int devices)
{
    auto sorted = stems;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const StemSegment& a, const StemSegment& b) { return a.start < b.start; });

    // With 2 devices the sorted stems must read 0, 1, 0, 1 and so on; stems with equal starts keep
    // the order they came in, and an empty list passes.
    for (size_t s = 0; s < sorted.size(); ++s)
        if (sorted[s].device != static_cast<int>(s % static_cast<size_t>(devices)))
            return false;

    return true;
}

RuleResult sweepRule(const DrumTrack& track, const SplitAt& splitAt)
{
    constexpr int steps = SplitRule::gridSize();
    std::vector<bool> passes(steps, false);
    std::vector<int> errors(steps, 0);

    for (int step = 0; step < steps; ++step)
    {
        const float threshold = SplitRule::thresholdFor(SplitRule::gridDb(step));

        for (const int devices : SplitRule::deviceCounts)
        {
            const auto stems = splitAt(threshold, devices);
            errors[static_cast<size_t>(step)] += faults(scoreSplit(track, stems), stems, devices);

            // One failing device count rules the threshold out, so the stored count may cover only
            // part of the device counts.
            if (errors[static_cast<size_t>(step)] > 0)
                break;
        }

        passes[static_cast<size_t>(step)] = errors[static_cast<size_t>(step)] == 0;
    }

    RuleResult result;
    int bestLow = -1;
    int bestHigh = -1;
    int at = 0;

    for (int step = 0; step < steps; ++step)
    {
        if (!passes[static_cast<size_t>(step)])
            continue;

        int end = step;
        while (end + 1 < steps && passes[static_cast<size_t>(end + 1)])
            ++end;

        // Strictly longer, so of two equal runs the one at lower thresholds stays.
        if (bestLow < 0 || end - step > bestHigh - bestLow)
        {
            bestLow = step;
            bestHigh = end;
        }
        step = end;
    }

    if (bestLow >= 0)
    {
        result.found = true;
        result.lowDb = SplitRule::gridDb(bestLow);
        result.highDb = SplitRule::gridDb(bestHigh);
        // The halving rounds down: a run from step 10 to 17 gives step 13, which is -35 dB.
        at = (bestLow + bestHigh) / 2;
    }
    else
    {
        // No threshold passed: take the fewest errors, the lowest threshold among equals.
        at = static_cast<int>(std::min_element(errors.begin(), errors.end()) - errors.begin());
    }

    result.atDb = SplitRule::gridDb(at);
    result.keptLeast = 1.0;
    std::vector<double> starts;

    // There is no early exit here, so the errors can exceed those the sweep stored for this
    // threshold.
    for (const int devices : SplitRule::deviceCounts)
    {
        const auto stems = splitAt(SplitRule::thresholdFor(result.atDb), devices);
        const auto score = scoreSplit(track, stems);
        result.hits += score.hits;
        result.missed += score.missed;
        result.extra += score.extra;
        result.errors += faults(score, stems, devices);
        result.keptLeast = std::min(result.keptLeast, score.keptLeast);
        starts.insert(starts.end(), score.startsMs.begin(), score.startsMs.end());
        result.detail += std::to_string(devices) + " devices: " + describeScore(score) +
                         (inDeviceOrder(stems, devices) ? "" : "; out of order") + "\n";
    }

    result.medianStartMs = quantile(starts, 0.5);
    result.p90StartMs = quantile(starts, 0.9);
    return result;
}

std::string describeRange(const RuleResult& result)
{
    if (!result.found)
        return "none";

    char text[48];
    std::snprintf(text, sizeof(text), "%.0f..%.0f dB", result.lowDb, result.highDb);
    return text;
}
} // namespace mqrv::test
