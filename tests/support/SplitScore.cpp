/*
 * Turns device outputs into stems and measures how well stems divide a track's hits. Taking the
 * latency off puts the stems on the input's time line, where the onsets are. Scoring makes two
 * passes: the first ties stems to hits by their starts and counts extra and early stems; the
 * second goes through the hits, uses those ties to count missed, split and weak ones, and measures
 * the attack energy kept.
 */
#include "SplitScore.h"

#include "SplitRule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace mqrv::test
{
namespace
{
// Sums squares over channels 0 and 1, so the track needs both. The range is cut to the track, and
// an empty or reversed one gives 0.
double energy(const DrumTrack& track, int from, int to)
{
    double sum = 0.0;

    for (int c = 0; c < 2; ++c)
    {
        const float* samples = track.samples.getReadPointer(c);
        for (int i = std::max(0, from); i < std::min(to, track.length()); ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
    }

    return sum;
}
} // namespace

SplitScore scoreSplit(const DrumTrack& track, const std::vector<StemSegment>& stems)
{
    // Rounds to the nearest sample: at 44100 Hz, 0.5 ms is 22 samples, 5 ms is 221 and 10 ms is
    // 441.
    const auto ms = [&](double milliseconds)
    { return static_cast<int>(milliseconds * track.sampleRate / 1000.0 + 0.5); };
    const int head = ms(SplitRule::headMs);
    const int allowedEarly = ms(SplitRule::earliestMs);
    const int belongsEarly = ms(5.0);

    SplitScore score;
    score.hits = static_cast<int>(track.hits.size());

    // The hit each stem starts on, or -1.
    std::vector<int> owner(stems.size(), -1);
    std::vector<double> startsMs;

    for (size_t s = 0; s < stems.size(); ++s)
    {
        // The window reaches further back than the allowed earliness, so a stem somewhat too early
        // is still tied to its hit. Where windows overlap, the later hit wins.
        for (size_t h = 0; h < track.hits.size(); ++h)
        {
            const int onset = track.hits[h].onset;
            if (stems[s].start >= onset - belongsEarly && stems[s].start < onset + head)
                owner[s] = static_cast<int>(h);
        }

        if (owner[s] >= 0)
            startsMs.push_back((stems[s].start - track.hits[static_cast<size_t>(owner[s])].onset) *
                               1000.0 / track.sampleRate);

        // At 44100 Hz with a single onset at 10000, a stem starting at 9970 is early, while one at
        // 9700 is extra.
        if (owner[s] < 0)
            ++score.extra;
        else if (stems[s].start < track.hits[static_cast<size_t>(owner[s])].onset - allowedEarly)
            ++score.early;
    }

    double keptSum = 0.0;

    for (size_t h = 0; h < track.hits.size(); ++h)
    {
        const int onset = track.hits[h].onset;
        std::vector<size_t> reaching;

        for (size_t s = 0; s < stems.size(); ++s)
            if (stems[s].start < onset + head && stems[s].end > onset)
                reaching.push_back(s);

        int owned = 0;
        for (size_t s = 0; s < stems.size(); ++s)
            owned += owner[s] == static_cast<int>(h) ? 1 : 0;

        // Missed means that nothing sounds in the hit's head either; a hit covered only by an
        // earlier stem that still runs counts as split below.
        if (owned == 0 && reaching.empty())
        {
            ++score.missed;
            continue;
        }
        // The size test must come first, as reaching may be empty here: a stem tied to the hit can
        // end before the onset.
        if (reaching.size() != 1 || owned != 1 || owner[reaching[0]] != static_cast<int>(h))
        {
            ++score.split;
            continue;
        }

        const auto& stem = stems[reaching[0]];
        // A silent head counts as fully kept, which also avoids dividing by zero.
        const double whole = energy(track, onset, onset + head);
        const double kept = whole > 0.0 ? energy(track, std::max(onset, stem.start),
                                                 std::min(onset + head, stem.end)) /
                                              whole
                                        : 1.0;
        keptSum += kept;
        score.keptLeast = std::min(score.keptLeast, kept);

        // An early stem was counted in the first pass and is not found here; if it is weak too, it
        // adds two errors.
        if (kept < SplitRule::keptShare)
            ++score.weak;
        else if (stem.start >= onset - allowedEarly)
            ++score.found;
    }

    if (!startsMs.empty())
    {
        // An even count takes the upper middle value, the third smallest of four. The call also
        // reorders startsMs, so the stored starts no longer follow the stems.
        std::nth_element(startsMs.begin(), startsMs.begin() + startsMs.size() / 2, startsMs.end());
        score.medianStartMs = startsMs[startsMs.size() / 2];
    }
    score.p90StartMs = quantile(startsMs, 0.9);
    score.startsMs = std::move(startsMs);

    // Weak and early hits were measured too, so they count in the mean.
    const int measured = score.hits - score.missed - score.split;
    score.keptMean = measured > 0 ? keptSum / measured : 0.0;
    return score;
}

std::vector<StemSegment> stemsFromOutput(const std::vector<float>& output, int device, int latency)
{
    // Zeros inside a played envelope (a silent input) shorter than this do
    // not end its stem.
    constexpr int longestGap = 64;
    std::vector<StemSegment> stems;
    int last = -longestGap - 1;

    for (int i = 0; i < static_cast<int>(output.size()); ++i)
    {
        if (output[static_cast<size_t>(i)] == 0.0f)
            continue;

        // Between two non-zero samples, 63 zeros keep the stem and 64 start a new one. With a
        // latency of 441, sound from output sample 441 through 1000 becomes start 0, end 560.
        if (stems.empty() || i - last > longestGap)
            stems.push_back({device, i - latency, i - latency + 1});

        stems.back().end = i - latency + 1;
        last = i;
    }

    return stems;
}

std::string describeScore(const SplitScore& score)
{
    char text[240];
    std::snprintf(text, sizeof(text),
                  "%d of %d hits; missed %d, in two stems %d, extra stems %d, early %d, weak %d; "
                  "kept attack mean %.1f %%, least %.1f %%; median start %+.2f ms",
                  score.found, score.hits, score.missed, score.split, score.extra, score.early,
                  score.weak, 100.0 * score.keptMean, 100.0 * score.keptLeast, score.medianStartMs);
    return text;
}

double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;

    // Of 7 values, a share of 0.9 gives 6.3, so rank 7, the largest. A share of 0 is raised to
    // rank 1; one above 1 would point past the end.
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(std::max<size_t>(rank, 1) - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}
std::vector<StemSegment> stemsFromOutputs(const std::vector<std::vector<float>>& outputs,
                                          int latency)
{
    std::vector<StemSegment> stems;

    for (size_t d = 0; d < outputs.size(); ++d)
    {
        const auto own = stemsFromOutput(outputs[d], static_cast<int>(d), latency);
        stems.insert(stems.end(), own.begin(), own.end());
    }

    // Merges the devices into one time order; stems with equal starts come in no fixed order.
    std::sort(stems.begin(), stems.end(),
              [](const StemSegment& a, const StemSegment& b) { return a.start < b.start; });
    return stems;
}
} // namespace mqrv::test
