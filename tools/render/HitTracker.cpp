/*
 * Splits each device's output into hits as the blocks arrive, then merges the devices' lists into
 * one sorted by time. The last sounding sample and the hits so far are kept per device between
 * calls, so a hit may run across blocks, and one device's blocks must be added in order.
 */
#include "HitTracker.h"

#include <algorithm>
#include <cmath>

namespace mqrv::render
{
HitTracker::HitTracker(int devices, juce::int64 length, int detect)
    : states(static_cast<size_t>(devices)), envelopeLength(length),
      shortestGap(detect == GroupChoices::detectDrums ? 0 : minimumGap)
{
}

void HitTracker::add(int device, const juce::AudioBuffer<float>& output, int count,
                     juce::int64 position)
{
    auto& state = states[static_cast<size_t>(device)];
    const float* left = output.getReadPointer(0);
    const float* right = output.getReadPointer(1);

    for (int i = 0; i < count; ++i)
    {
        // A sample that is not a number sounds nothing.
        const float magnitude = std::max(std::abs(left[i]), std::abs(right[i]));

        if (!(magnitude > 0.0f) || !std::isfinite(magnitude))
            continue;

        const juce::int64 at = position + i;

        // Both the silence and the envelope's length must have passed. With a length of 1000 and a
        // hit from sample 500, sound at 1499 still extends it. The first sound opens a hit even at
        // sample 0, since lastSound starts at -minimumGap - 1, so back() below has a hit to work
        // on.
        if (at - state.lastSound > shortestGap &&
            (state.hits.empty() || at - state.hits.back().start >= envelopeLength))
            state.hits.push_back({at, at + 1, device, magnitude});
        else
        {
            state.hits.back().end = at + 1;
            state.hits.back().peak = std::max(state.hits.back().peak, magnitude);
        }

        state.lastSound = at;
    }
}

std::vector<HitTracker::Hit> HitTracker::hitsInOrder() const
{
    std::vector<Hit> all;

    for (const auto& state : states)
        all.insert(all.end(), state.hits.begin(), state.hits.end());

    // Stable, so hits that start on the same sample stay in device order.
    std::stable_sort(all.begin(), all.end(),
                     [](const Hit& a, const Hit& b) { return a.start < b.start; });
    return all;
}

int HitTracker::hitsOf(int device) const
{
    return static_cast<int>(states[static_cast<size_t>(device)].hits.size());
}
} // namespace mqrv::render
