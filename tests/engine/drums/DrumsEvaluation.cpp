// Splits the drum tracks with the Drums detector and with the counting rule
// of the Classic detector, in a model of a group of devices (an envelope per
// hit, the hand-over on the next block, lookahead taken from the delay line),
// and prints how well each splits every track over a sweep of thresholds.
// For tuning the detector; the built plug-ins are tested elsewhere.
//
// Usage: mqrv_drums_evaluation [devices] [lookahead ms] [block size]
//        mqrv_drums_evaluation devset [track name part]
//        mqrv_drums_evaluation hits <track name> <kHz> <level dB> [inv]
// devset scores the development set by the split rule (SplitRule.h), priming
// on the delay line as the engine does.
// hits prints one track hit by hit at one level, with the peaks of the
// quarter milliseconds around each hit (MQRV_PROFILE_BACK of them before it;
// with MQRV_PROFILE_CHANGES the energy of their changes);
// MQRV_TRACE=1 prints where each device starts listening and finds its hit.
// MQRV_WRITE_TRACKS=folder writes the tracks as WAV files instead.

#include "DrumDevSet.h"
#include "DrumKitTracks.h"
#include "DrumsDetector.h"
#include "RuleSweep.h"
#include "SplitScore.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace mqrv::test;

namespace
{
struct Envelope
{
    float hold;          // knob
    float decay;         // knob
    float attack = 0.0f; // knob
};

// Each track's envelope: long enough for the hit's attack, short enough to end
// before the next hit with the hand-over and the lookahead added.
Envelope envelopeFor(DrumTrackId id)
{
    switch (id)
    {
        case DrumTrackId::kickSnare:
            return {0.3f, 0.1f};
        case DrumTrackId::groove:
            return {0.15f, 0.07f};
        default:
            return {0.12f, 0.07f};
    }
}

int knobSamples(float knob, double rate)
{
    return static_cast<int>(4.0 * knob * knob * rate);
}

// The Classic rule: +10 for a sample above the level on either channel
// (signed), -1 otherwise, found at 2000; the onset is where the count last
// stood at 0.
struct ClassicRule
{
    int counter = 0;
    int run = 0;

    void restart()
    {
        counter = 0;
        run = 0;
    }

    int process(const float* l, const float* r, int start, int end, float level)
    {
        for (int i = start; i < end; ++i)
        {
            if (l[i] > level || r[i] > level)
            {
                counter += 10;
                ++run;
                if (counter >= 2000)
                    return i;
            }
            else if (--counter <= 0)
            {
                counter = 0;
                run = 0;
            }
            else
            {
                ++run;
            }
        }
        return end;
    }

    int onsetDistance() const { return run - 1; }
};

struct Model
{
    int devices = 2;
    int lookaheadMs = 10;
    int blockSize = 512;
};

template <typename Rule>
std::vector<StemSegment> split(const DrumTrack& track, Rule& rule, float threshold,
                               const Envelope& envelope, const Model& model, bool primeFromLine)
{
    const double rate = track.sampleRate;
    const int delay = static_cast<int>(std::lround(model.lookaheadMs * rate / 1000.0));
    const int length = 1 + knobSamples(envelope.attack, rate) + knobSamples(envelope.hold, rate) +
                       knobSamples(envelope.decay, rate);
    const float* l = track.samples.getReadPointer(0);
    const float* r = track.samples.getReadPointer(1);
    const float level = threshold * threshold;

    std::vector<StemSegment> stems;
    int device = 0;
    int listenFrom = 0;

    while (listenFrom < track.length())
    {
        rule.restart();

        if constexpr (std::is_same_v<Rule, DrumsDetector>)
            if (primeFromLine && delay > 0)
            {
                const int from = std::max(0, listenFrom - std::min(delay, rule.primingLength()));
                rule.prime(l + from, r + from, listenFrom - from);
            }

        const int found = rule.process(l, r, listenFrom, track.length(), level);

        if (found >= track.length())
            break;

        const int back = std::min(rule.onsetDistance(), delay);
        if (std::getenv("MQRV_TRACE") != nullptr)
            std::printf("listen %.2f found %.2f back %.2f\n", listenFrom * 1000.0 / rate,
                        found * 1000.0 / rate, rule.onsetDistance() * 1000.0 / rate);
        const int start = found - back; // in the input's time
        stems.push_back({device, start, start + length});

        // The envelope ends delay samples later in real time; the group hands
        // over at the start of the next block.
        const int endsAt = start + length + delay;
        listenFrom = (endsAt / model.blockSize + 1) * model.blockSize;
        device = (device + 1) % model.devices;
    }

    return stems;
}

struct Sweep
{
    float low = 0.0f;  // threshold knob
    float high = 0.0f; // threshold knob
    double widthDb = 0.0;
    SplitScore atBest;
    float best = 0.0f;
};

// The thresholds from -48 dB to 0 dB of level in 0.5 dB steps; the widest
// run that splits without an error.
Sweep sweep(const std::function<SplitScore(float)>& scoreAt)
{
    Sweep result;
    double runStart = 0.0;
    bool inRun = false;
    SplitScore bestScore;
    int bestErrors = 1 << 30;

    for (double db = -48.0; db <= 0.001; db += 0.5)
    {
        const auto t = static_cast<float>(std::sqrt(std::pow(10.0, db / 20.0)));
        const auto score = scoreAt(t);

        if (score.errors() < bestErrors)
        {
            bestErrors = score.errors();
            bestScore = score;
            result.best = t;
        }

        if (score.errors() == 0)
        {
            if (!inRun)
                runStart = db;
            inRun = true;
            if (db - runStart >= result.widthDb)
            {
                result.widthDb = db - runStart;
                result.low = static_cast<float>(std::sqrt(std::pow(10.0, runStart / 20.0)));
                result.high = t;
                result.atBest = score;
                result.best = static_cast<float>(std::sqrt(std::pow(10.0, (runStart + db) / 40.0)));
            }
        }
        else
        {
            inRun = false;
        }
    }

    if (result.widthDb == 0.0 && !(result.high > 0.0f))
        result.atBest = bestScore;

    return result;
}

struct DevTotals
{
    int tracks = 0;
    int passing = 0;
    int hits = 0;
    int missed = 0;
    int extra = 0;
};

// The development set by the split rule, in the model: per track the widest
// run of thresholds, the least kept attack and the stems' starts at its
// middle; totals for the tuned part and the held-out part apart.
int scoreDevSet(const char* only, bool primeFromLine)
{
    using namespace mqrv::test::SplitRule;
    DevTotals totals[2]; // tuned, held out

    std::printf("development set; %d and %d devices, Fwrd, lookahead %d ms, blocks of %d; a "
                "track passes over at least %.0f dB of %.0f dB steps\n",
                deviceCounts[0], deviceCounts[1], GroupChoices::lookaheadMilliseconds[lookahead],
                blockSize, widestRunDb, stepDb);
    std::printf("%-34s %-5s %-3s %-14s %5s %7s %8s %8s %6s %-7s %s\n", "track", "kHz", "inv",
                "range", "width", "kept", "median", "p90", "hold", "verdict", "held out");

    for (const auto& id : devTrackIds())
    {
        if (only != nullptr && id.name().find(only) == std::string::npos)
            continue;

        for (const double rate : devRates)
            for (const bool inverted : {false, true})
            {
                const auto track = buildDevTrack(id, rate, inverted);
                if (track.length() == 0)
                {
                    std::printf("%-34s not installed\n", id.name().c_str());
                    continue;
                }

                const auto knobs = ruleEnvelopeFor(track);
                const Envelope envelope{knobs.hold, knobs.decay, knobs.attack};
                DrumsDetector drums;
                drums.prepare(rate);

                const auto result = sweepRule(
                    track,
                    [&](float threshold, int devices)
                    {
                        const Model model{devices, GroupChoices::lookaheadMilliseconds[lookahead],
                                          blockSize};
                        return split(track, drums, threshold, envelope, model, primeFromLine);
                    });

                std::printf("%-34s %-5.1f %-3s %-14s %5.0f %6.1f%% %+8.2f %+8.2f %6.3f %-7s %s\n",
                            id.name().c_str(), rate / 1000.0, inverted ? "inv" : "",
                            describeRange(result).c_str(), result.widthDb(),
                            100.0 * result.keptLeast, result.medianStartMs, result.p90StartMs,
                            knobs.hold, result.holds() ? "pass" : "FAIL",
                            id.heldOut() ? "held out" : "");
                if (std::getenv("MQRV_DEVSET_DETAIL") != nullptr)
                    std::printf("%s", result.detail.c_str());

                auto& total = totals[id.heldOut() ? 1 : 0];
                ++total.tracks;
                total.passing += result.holds() ? 1 : 0;
                total.hits += result.hits;
                total.missed += result.missed;
                total.extra += result.extra;
            }
    }

    for (int part = 0; part < 2; ++part)
        std::printf("%-9s %3d of %3d tracks pass; at each track's chosen threshold, over every "
                    "device count, %d hits missed of %d, %d extra stems\n",
                    part == 0 ? "tuned:" : "held out:", totals[part].passing, totals[part].tracks,
                    totals[part].missed, totals[part].hits, totals[part].extra);

    for (const auto& name : skippedDevTracks())
        std::printf("skipped: %s (the kit lacks an instrument)\n", name.c_str());

    return 0;
}

// Quarter milliseconds before the hit that the profile shows: 3 ms, or
// MQRV_PROFILE_BACK.
int profileBack()
{
    const char* back = std::getenv("MQRV_PROFILE_BACK");
    return back != nullptr ? std::atoi(back) : 12;
}

// The peaks of the quarter milliseconds around a sample, in dB of the level
// ref, from 3 ms before to 6 ms after it.
std::string profileAround(const DrumTrack& track, int at, float ref)
{
    const int block = std::max(1, static_cast<int>(track.sampleRate / 4000.0));
    const bool changes = std::getenv("MQRV_PROFILE_CHANGES") != nullptr;
    const auto measure = [&](int b)
    {
        double value = 0.0;
        for (int i = at + b * block; i < at + (b + 1) * block; ++i)
            if (i >= 1 && i < track.length())
                for (int c = 0; c < 2; ++c)
                {
                    const double x = track.samples.getSample(c, i);
                    const double d = x - track.samples.getSample(c, i - 1);
                    value = changes ? value + d * d : std::max(value, std::abs(x));
                }
        return value;
    };
    // Changes in dB of the loudest block of the first 6 ms.
    double loudest = 0.0;
    for (int b = 0; b < 24 && changes; ++b)
        loudest = std::max(loudest, measure(b));
    std::string text;
    for (int b = -profileBack(); b < 24; ++b)
    {
        const double value = measure(b);
        const double db = value <= 0.0 ? -99.0
                          : changes    ? 10.0 * std::log10(value / loudest)
                                       : 20.0 * std::log10(value / ref);
        char cell[8];
        std::snprintf(cell, sizeof(cell), b == 0 ? "|%3.0f" : " %3.0f", std::max(-99.0, db));
        text += cell;
    }
    return text;
}

// Hit by hit, one track of the development set split at one level in dB by
// two devices: where each stem starts against its hit, what it keeps, and
// the quarter milliseconds around the hit; then every stem on no hit.
int showHits(const std::string& name, double rate, bool inverted, double levelDb)
{
    using namespace mqrv::test::SplitRule;
    for (const auto& id : devTrackIds())
    {
        if (id.name() != name)
            continue;
        const auto track = buildDevTrack(id, rate, inverted);
        const auto knobs = ruleEnvelopeFor(track);
        const Envelope envelope{knobs.hold, knobs.decay, knobs.attack};
        DrumsDetector drums;
        drums.prepare(rate);
        const Model model{2, GroupChoices::lookaheadMilliseconds[lookahead], blockSize};
        const auto stems = split(track, drums, thresholdFor(levelDb), envelope, model, true);
        const double ms = 1000.0 / rate;
        std::vector<bool> used(stems.size(), false);

        for (size_t h = 0; h < track.hits.size(); ++h)
        {
            const auto& hit = track.hits[h];
            const int next = h + 1 < track.hits.size() ? track.hits[h + 1].onset : track.length();
            std::string where = "missed";
            for (size_t s = 0; s < stems.size(); ++s)
                if (stems[s].start >= hit.onset - static_cast<int>(5.0 / ms) &&
                    stems[s].start < std::min(next - static_cast<int>(5.0 / ms),
                                              hit.onset + static_cast<int>(10.0 / ms)))
                {
                    char text[32];
                    std::snprintf(text, sizeof(text), "%+6.2f ms",
                                  (stems[s].start - hit.onset) * ms);
                    where = text;
                    used[s] = true;
                }
            std::printf("%3zu %8.1f ms peak %5.1f dB %-10s %s\n", h, hit.onset * ms,
                        20.0 * std::log10(hit.peak), where.c_str(),
                        profileAround(track, hit.onset, hit.peak).c_str());
        }
        for (size_t s = 0; s < stems.size(); ++s)
            if (!used[s])
                std::printf("extra %8.1f ms          %s\n", stems[s].start * ms,
                            profileAround(track, stems[s].start, 1.0f).c_str());
        return 0;
    }
    std::printf("no track %s\n", name.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 4 && std::strcmp(argv[1], "hits") == 0)
        return showHits(argv[2], 1000.0 * std::atof(argv[3]), argc > 5, std::atof(argv[4]));
    if (argc > 1 && std::strcmp(argv[1], "devset") == 0)
    {
        if (!drumKitsInstalled())
        {
            std::printf("the drum kits are not installed\n");
            return 1;
        }
        // Listening primes on the lookahead's delay line, as the engine's
        // does.
        return scoreDevSet(argc > 2 ? argv[2] : nullptr, true);
    }

    Model model;
    if (argc > 1)
        model.devices = std::atoi(argv[1]);
    if (argc > 2)
        model.lookaheadMs = std::atoi(argv[2]);
    if (argc > 3)
        model.blockSize = std::atoi(argv[3]);
    // Listening primes on what it hears first; with MQRV_PRIME_FROM_LINE on
    // the lookahead's delay line, as the engine's does.
    const bool primeFromLine = std::getenv("MQRV_PRIME_FROM_LINE") != nullptr;

    if (!drumKitsInstalled())
    {
        std::printf("the drum kits are not installed\n");
        return 1;
    }

    std::printf("%d devices, lookahead %d ms, blocks of %d\n", model.devices, model.lookaheadMs,
                model.blockSize);

    if (const char* folder = std::getenv("MQRV_WRITE_TRACKS"))
    {
        // MQRV_WRITE_TRACKS=folder: every track at 44.1 kHz as a 24-bit WAV,
        // as it is and inverted, for qrv-render.
        for (int t = 0; t < 2 * static_cast<int>(DrumTrackId::numTracks); ++t)
        {
            const bool inverted = t % 2 == 1;
            const auto track = buildDrumTrack(static_cast<DrumTrackId>(t / 2), 44100.0, inverted);
            const auto file = juce::File(folder).getChildFile(
                track.name + (inverted ? "-inverted" : "") + ".wav");
            file.deleteFile();
            auto stream = file.createOutputStream();
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(stream.get(), 44100.0, 2, 24, {}, 0));
            if (writer == nullptr)
                return 1;
            stream.release();
            writer->writeFromAudioSampleBuffer(track.samples, 0, track.length());
            std::printf("%s\n", file.getFullPathName().toRawUTF8());
        }
        return 0;
    }

    if (const char* show = std::getenv("MQRV_SHOW"))
    {
        // MQRV_SHOW=track,threshold: the hits and the Drums stems of one
        // track.
        const int t = std::atoi(show);
        const float threshold = static_cast<float>(std::atof(std::strchr(show, ',') + 1));
        const auto id = static_cast<DrumTrackId>(t);
        // MQRV_SHOW_RATE: the track's rate, 44.1 kHz unless given.
        const double rate =
            std::getenv("MQRV_SHOW_RATE") ? std::atof(std::getenv("MQRV_SHOW_RATE")) : 44100.0;
        const auto track = buildDrumTrack(id, rate);
        DrumsDetector drums;
        drums.prepare(rate);
        const auto stems = split(track, drums, threshold, envelopeFor(id), model, primeFromLine);
        for (const auto& hit : track.hits)
            std::printf("hit %8d peak %.3f\n", hit.onset, hit.peak);
        for (const auto& stem : stems)
            std::printf("stem %d %8d..%8d\n", stem.device, stem.start, stem.end);
        std::printf("%s\n", describeScore(scoreSplit(track, stems)).c_str());
        return 0;
    }

    for (int t = 0; t < static_cast<int>(DrumTrackId::numTracks); ++t)
        for (double rate : {44100.0, 96000.0})
            for (bool inverted : {false, true})
            {
                const auto id = static_cast<DrumTrackId>(t);
                const auto track = buildDrumTrack(id, rate, inverted);
                const auto envelope = envelopeFor(id);

                DrumsDetector drums;
                drums.prepare(rate);
                ClassicRule classic;

                const auto drumsSweep = sweep(
                    [&](float threshold) {
                        return scoreSplit(
                            track, split(track, drums, threshold, envelope, model, primeFromLine));
                    });
                const auto classicSweep = sweep(
                    [&](float threshold) {
                        return scoreSplit(track,
                                          split(track, classic, threshold, envelope, model, false));
                    });

                for (const auto* s : {&classicSweep, &drumsSweep})
                    std::printf("%-14s %5.1f kHz %-8s %-7s range %5.1f dB (t %.3f..%.3f) at "
                                "t %.3f: %s\n",
                                track.name.c_str(), rate / 1000.0, inverted ? "inverted" : "",
                                s == &drumsSweep ? "Drums" : "Classic", s->widthDb, s->low, s->high,
                                s->best, describeScore(s->atBest).c_str());
            }

    return 0;
}
