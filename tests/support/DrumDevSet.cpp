#include "DrumDevSet.h"

namespace mqrv::test
{
namespace
{
constexpr double start = 0.1;
constexpr int heldOutEvery = 5;

// Each pattern at its tempo; the hits fall on the kit's instruments.
std::vector<DrumStroke> strokesOf(DevPattern pattern, const DevKit& kit)
{
    std::vector<DrumStroke> strokes;
    const char* k = kit.kit;

    switch (pattern)
    {
        case DevPattern::rock:
        {
            // Two bars: kick on 1, 3 and the "and" of 3, snare on 2 and 4;
            // the second bar adds a soft kick on the "and" of 4.
            const double beat = 60.0 / 120.0;
            for (int bar = 0; bar < 2; ++bar)
            {
                const double b = start + bar * 4 * beat;
                strokes.push_back({k, kit.kick, b, 1.0f});
                strokes.push_back({k, kit.snare, b + beat, 0.9f});
                strokes.push_back({k, kit.kick, b + 2 * beat, 0.9f});
                strokes.push_back({k, kit.kick, b + 2.5 * beat, 0.7f});
                strokes.push_back({k, kit.snare, b + 3 * beat, 1.0f});
                if (bar == 1)
                    strokes.push_back({k, kit.kick, b + 3.5 * beat, 0.6f});
            }
            break;
        }

        case DevPattern::hats:
        {
            // Two bars of 16ths; each loud stroke is followed by one at 0.6 of
            // its velocity, the accent on the beat, then on the "and".
            const double sixteenth = 60.0 / 140.0 / 4.0;
            const float first[] = {1.0f, 0.6f, 0.9f, 0.54f};
            const float second[] = {0.9f, 0.54f, 1.0f, 0.6f};
            for (int n = 0; n < 32; ++n)
                strokes.push_back(
                    {k, kit.hat, start + n * sixteenth, n < 16 ? first[n % 4] : second[n % 4]});
            break;
        }

        case DevPattern::toms:
        {
            // Two bars of 16ths: four mid toms then four on the floor tom, then
            // two and two, the strokes off the beat a little softer.
            const double sixteenth = 60.0 / 140.0 / 4.0;
            const float velocity[] = {0.95f, 0.8f, 0.9f, 0.8f};
            for (int n = 0; n < 32; ++n)
            {
                const bool floor = n < 16 ? (n / 4) % 2 == 1 : (n / 2) % 2 == 1;
                strokes.push_back(
                    {k, floor ? kit.floorTom : kit.tom, start + n * sixteenth, velocity[n % 4]});
            }
            break;
        }

        case DevPattern::groove:
        {
            // Two bars at 96 bpm: hats on the 8ths, kick on 1 and the "and" of
            // 3, snare on 2 and 4, ghost notes on the 16th before 2 and after
            // 3, and the last snare a flam whose grace note comes 22 ms early.
            const double beat = 60.0 / 96.0;
            for (int bar = 0; bar < 2; ++bar)
            {
                const double b = start + bar * 4 * beat;
                for (int e = 0; e < 8; ++e)
                    strokes.push_back({k, kit.hat, b + e * beat / 2, e % 2 == 0 ? 0.9f : 0.6f});
                strokes.push_back({k, kit.kick, b, 1.0f});
                strokes.push_back({k, kit.kick, b + 2.5 * beat, 0.85f});
                strokes.push_back({k, kit.snare, b + 0.75 * beat, 0.4f});
                strokes.push_back({k, kit.snare, b + 2.25 * beat, 0.45f});
                strokes.push_back({k, kit.snare, b + beat, 0.95f});
                if (bar == 1)
                    strokes.push_back({k, kit.snare, b + 3 * beat - 0.022, 0.5f});
                strokes.push_back({k, kit.snare, b + 3 * beat, 1.0f});
            }
            break;
        }

        case DevPattern::roll:
        {
            // A bar of 32nds at 120 bpm, from soft to full.
            const double thirtySecond = 60.0 / 120.0 / 8.0;
            constexpr int count = 32;
            for (int n = 0; n < count; ++n)
                strokes.push_back({k, kit.snare, start + n * thirtySecond,
                                   0.25f + 0.75f * static_cast<float>(n) / (count - 1)});
            break;
        }

        case DevPattern::doubleKick:
        {
            // Two bars of 16ths on the kick at 160 bpm, the beat accented.
            const double sixteenth = 60.0 / 160.0 / 4.0;
            const float velocity[] = {1.0f, 0.8f, 0.9f, 0.8f};
            for (int n = 0; n < 32; ++n)
                strokes.push_back({k, kit.kick, start + n * sixteenth, velocity[n % 4]});
            break;
        }

        case DevPattern::numPatterns:
            break;
    }

    return strokes;
}

bool kitPlays(const DevKit& kit, DevPattern pattern)
{
    switch (pattern)
    {
        case DevPattern::rock:
            return kit.kick != nullptr && kit.snare != nullptr;
        case DevPattern::hats:
            return kit.hat != nullptr;
        case DevPattern::toms:
            return kit.tom != nullptr && kit.floorTom != nullptr;
        case DevPattern::groove:
            return kit.kick != nullptr && kit.snare != nullptr && kit.hat != nullptr;
        case DevPattern::roll:
            return kit.snare != nullptr;
        case DevPattern::doubleKick:
            return kit.kick != nullptr;
        case DevPattern::numPatterns:
            break;
    }
    return false;
}
} // namespace

const std::vector<DevKit>& devKits()
{
    // The instruments as each kit's drumkit.xml names them. HardElectro1 has
    // no toms.
    static const std::vector<DevKit> kits = {
        {"BJA_Pacific", "BassDrum", "Snare", "Hi Hat Closed", "Tom", "Floor Tom"},
        {"Millo_MultiLayered3", "Kick", "Snare Rock", "Closed HH", "Tom Mid", "Tom Low"},
        {"VariBreaks", "VariBreaks Kick 1", "VariBreaks Snare 1", "VariBreaks Hat 1 Cl",
         "VariBreaks Tom Mid", "VariBreaks Tom Low"},
        {"Audiophob", "Kick", "Snare Rock", "Closed HH", "Tom Mid", "Tom Low"},
        {"HardElectro1", "Kick 1", "Snare", "Closed HH 1", nullptr, nullptr},
    };
    return kits;
}

const char* devPatternName(DevPattern pattern)
{
    switch (pattern)
    {
        case DevPattern::rock:
            return "Rock120";
        case DevPattern::hats:
            return "Hats140";
        case DevPattern::toms:
            return "Toms140";
        case DevPattern::groove:
            return "Groove96";
        case DevPattern::roll:
            return "Roll120";
        case DevPattern::doubleKick:
            return "DoubleKick160";
        case DevPattern::numPatterns:
            break;
    }
    return "";
}

std::string DevTrackId::name() const
{
    return std::string(devPatternName(pattern)) + "/" + devKits()[static_cast<size_t>(kit)].kit;
}

bool DevTrackId::heldOut() const
{
    return (static_cast<int>(pattern) + kit) % heldOutEvery == heldOutEvery - 1;
}

std::vector<DevTrackId> devTrackIds()
{
    std::vector<DevTrackId> ids;

    for (int p = 0; p < static_cast<int>(DevPattern::numPatterns); ++p)
        for (int k = 0; k < static_cast<int>(devKits().size()); ++k)
            if (kitPlays(devKits()[static_cast<size_t>(k)], static_cast<DevPattern>(p)))
                ids.push_back({static_cast<DevPattern>(p), k});

    return ids;
}

std::vector<std::string> skippedDevTracks()
{
    std::vector<std::string> skipped;

    for (int p = 0; p < static_cast<int>(DevPattern::numPatterns); ++p)
        for (int k = 0; k < static_cast<int>(devKits().size()); ++k)
            if (!kitPlays(devKits()[static_cast<size_t>(k)], static_cast<DevPattern>(p)))
                skipped.push_back(DevTrackId{static_cast<DevPattern>(p), k}.name());

    return skipped;
}

DrumTrack buildDevTrack(const DevTrackId& id, double sampleRate, bool inverted)
{
    const auto& kit = devKits()[static_cast<size_t>(id.kit)];

    if (!kitPlays(kit, id.pattern))
    {
        DrumTrack track;
        track.name = id.name();
        track.sampleRate = sampleRate;
        track.inverted = inverted;
        return track;
    }

    return buildStrokeTrack(id.name(), strokesOf(id.pattern, kit), sampleRate, inverted);
}
} // namespace mqrv::test
