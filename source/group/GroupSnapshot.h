#pragma once

#include "ChoiceSamples.h"
#include "GroupChoices.h"
#include "GroupSettings.h"

#include <atomic>
#include <cstdint>

// The group's settings that a block runs with, read once at its start: a knob
// moved during the block takes effect from the next one.
struct GroupSnapshot
{
    // A sample above this level (the threshold squared) is loud.
    float level = 0.0f;
    // Whether detection is on: the threshold is not the one that detects
    // nothing.
    bool detecting = false;
    // Whether this device is the group's open device; set by the hand-over.
    bool open = false;
    int32_t mode = GroupFacts::Defaults::mode;
    // Quiet samples in a row that the re-arm time asks for; 0 when off.
    int rearmSamples = 0;
    // The lookahead's delay in samples, as far as the delay line holds it.
    int lookaheadDelay = 0;
    int sampleRate = 44100;
    // Whether the Drums detector finds the hits, not the counting one.
    bool drums = false;

    // Whether the device counts its input: open, with detection on.
    bool listening() const noexcept { return detecting && open; }

    // The choices in samples come from a table for the block's rate.
    static GroupSnapshot read(const GroupSettings& settings, const ChoiceSamples& samples) noexcept
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        const float threshold = settings.threshold.load(relaxed);

        GroupSnapshot s;
        s.level = threshold * threshold;
        s.detecting = threshold != GroupFacts::detectionOffThreshold;
        s.mode = settings.mode.load(relaxed);
        s.rearmSamples = samples.rearm(settings.rearm.load(relaxed));
        s.lookaheadDelay = samples.lookahead(settings.lookahead.load(relaxed));
        s.sampleRate = samples.sampleRate();
        s.drums = settings.detect.load(relaxed) == GroupChoices::detectDrums;
        return s;
    }

    // The choices worked out for this rate and delay line.
    static GroupSnapshot read(const GroupSettings& settings, int sampleRate,
                              int longestDelay) noexcept
    {
        ChoiceSamples samples;
        samples.follow(sampleRate, longestDelay);
        return read(settings, samples);
    }
};
