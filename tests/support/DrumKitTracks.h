#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace mqrv::test
{
// Drum tracks built from the multi-sampled kits of Debian's hydrogen-drumkits,
// with the true onset of every hit known from where its samples are placed.
// A sample's onset is its first sample that reaches 1 % of its peak; the
// samples are placed from there on, so a stroke starts exactly on its sample.
// Strokes closer than hitGroupSeconds to the first stroke of a hit (a flam, a
// kick under a hat) belong to that hit.
enum class DrumTrackId
{
    kickSnare, // kick and snare, quarter notes at 120 bpm
    tightHats, // closed hi-hat, 16th notes at 140 bpm
    looseHats, // a loose hi-hat that rings into the next stroke, 16ths at 140 bpm
    toms,      // tom and floor tom, a 16th-note fill at 140 bpm
    groove,    // kick, snare, hats, ghost notes and a flam
    numTracks
};

constexpr double hitGroupSeconds = 0.030;

struct DrumHit
{
    int onset = 0;     // the first sample of the hit's first stroke
    int strokes = 1;   // strokes in the hit
    float peak = 0.0f; // the largest magnitude of the track within 10 ms of the onset
};

struct DrumTrack
{
    std::string name;
    double sampleRate = 44100.0;
    bool inverted = false;
    juce::AudioBuffer<float> samples;
    std::vector<DrumHit> hits;

    int length() const { return samples.getNumSamples(); }
};

// Where the kits are installed.
juce::File drumKitFolder();

// Whether both kits the tracks use are installed and readable.
bool drumKitsInstalled();

// Whether the kit's drumkit.xml is installed and names the instrument.
bool drumKitHas(const char* kit, const char* instrument);

// One stroke of an instrument of a kit, at a time in seconds, with a velocity
// from 0 to 1 that picks the kit's layer and scales it.
struct DrumStroke
{
    const char* kit;
    const char* instrument;
    double time;
    float velocity;
};

// A track of those strokes at the rate, a second longer than the last, built
// as buildDrumTrack builds its own; an empty track when a kit is missing.
DrumTrack buildStrokeTrack(const std::string& name, std::vector<DrumStroke> strokes,
                           double sampleRate, bool inverted);

// The shortest time between the onsets of two hits, in samples; the track's
// length when it has one hit or none.
int shortestGap(const DrumTrack& track);

const char* drumTrackName(DrumTrackId id);

// The track at the given rate, negated when inverted. Its loudest sample is at
// 0.9 at every rate; the hits are the same at every rate, each onset at the
// nearest sample of its time. An empty track when the kits are missing.
DrumTrack buildDrumTrack(DrumTrackId id, double sampleRate, bool inverted = false);
} // namespace mqrv::test
