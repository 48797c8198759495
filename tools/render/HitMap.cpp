/*
 * Turns a list of hits into the bytes of a comma-separated table, a tab-separated label track or a
 * MIDI file, each returned in memory for the caller to store. The table and the labels number the
 * hits in the order given, so the list must already be sorted by time and be the same for both if
 * their numbers are to agree. The MIDI builder goes through the list once per device instead and
 * gives each device its own track.
 */
#include "HitMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace mqrv::render::HitMap
{
namespace
{
double seconds(juce::int64 sample, double rate)
{
    return static_cast<double>(sample) / rate;
}

juce::String peakDb(float peak)
{
    // The peak must be above 0 for the logarithm to be finite.
    return juce::String(20.0 * std::log10(static_cast<double>(peak)), 2);
}

juce::MemoryBlock asBlock(const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

double tickOf(juce::int64 sample, double rate)
{
    // MIDI files store whole ticks: sample 24000 at 48000 Hz is 0.5 s, which is tick 960.
    return std::round(seconds(sample, rate) * ticksPerSecond);
}
} // namespace

int velocityFor(float peak)
{
    // Negated so that a peak that is not a number also ends here, before the logarithm.
    if (!(peak > 0.0f))
        return 1;

    const double db = 20.0 * std::log10(static_cast<double>(peak));
    // 0 at the quietest level and 1 at 0 dBFS. A peak of 0.5 is -6.02 dB, a share of 0.9, which
    // gives 1 + 113 = 114. The limit below holds peaks above full scale at 127.
    const double share = (db - quietestVelocityDb) / -quietestVelocityDb;
    return juce::jlimit(1, 127, 1 + static_cast<int>(std::lround(126.0 * share)));
}

juce::MemoryBlock table(const std::vector<HitTracker::Hit>& hits, double sampleRate)
{
    juce::String text;
    text << tableHeader << "\n";
    int number = 0;

    for (const auto& hit : hits)
        text << ++number << "," << hit.device + 1 << "," << hit.start << ","
             << juce::String(seconds(hit.start, sampleRate), 6) << "," << peakDb(hit.peak) << ","
             << (hit.end - hit.start) << "\n";

    return asBlock(text);
}

juce::MemoryBlock labels(const std::vector<HitTracker::Hit>& hits, double sampleRate)
{
    juce::String text;
    int number = 0;

    for (const auto& hit : hits)
        text << juce::String(seconds(hit.start, sampleRate), 6) << "\t"
             << juce::String(seconds(hit.end, sampleRate), 6) << "\t" << ++number << ": device "
             << hit.device + 1 << "\n";

    return asBlock(text);
}

juce::MemoryBlock midi(const std::vector<HitTracker::Hit>& hits, int devices, double sampleRate)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerBeat);

    juce::MidiMessageSequence tempo;
    tempo.addEvent(juce::MidiMessage::textMetaEvent(3, "Tempo"));
    // The tempo event takes microseconds per beat: 60000000 / 120 = 500000.
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / beatsPerMinute));
    // 4/4 with the usual 24 clocks a click and 8 32nds a beat.
    const juce::uint8 fourFour[] = {0xff, 0x58, 0x04, 4, 2, 24, 8};
    tempo.addEvent(juce::MidiMessage(fourFour, sizeof(fourFour)));
    file.addTrack(tempo);

    for (int device = 0; device < devices; ++device)
    {
        juce::MidiMessageSequence track;
        track.addEvent(juce::MidiMessage::textMetaEvent(3, "Device " + juce::String(device + 1)));
        const int note = firstNote + device;

        for (const auto& hit : hits)
        {
            if (hit.device != device)
                continue;

            const double on = tickOf(hit.start, sampleRate);
            // At least one tick long: a hit of 5 samples at 48000 Hz is shorter than a tick, and
            // its note could otherwise end on the tick it starts on.
            const double off = juce::jmax(on + 1.0, tickOf(hit.end, sampleRate));
            track.addEvent(juce::MidiMessage::noteOn(
                               midiChannel, note, static_cast<juce::uint8>(velocityFor(hit.peak))),
                           on);
            track.addEvent(juce::MidiMessage::noteOff(midiChannel, note), off);
        }

        track.updateMatchedPairs();
        file.addTrack(track);
    }

    juce::MemoryOutputStream out;
    // Type 1: the tracks play together, under the tempo map in the first.
    file.writeTo(out, 1);
    return out.getMemoryBlock();
}
} // namespace mqrv::render::HitMap
