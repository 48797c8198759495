#pragma once

#include "HitTracker.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace mqrv::render
{
// The hits of a render as files for a DAW, one hit each, numbered in order of
// time: a table (hits.csv), an Audacity label track (hits.txt) and a Standard
// MIDI File (hits.mid) with one track per device.
namespace HitMap
{
// The MIDI file: device 1 plays note 36, each further device the next note
// up, on channel 1; a note starts on its hit's first sample and lasts as long
// as the hit. The first track holds the tempo map: 120 beats per minute in
// 4/4 throughout, at 960 ticks per beat, so a tick is 1/1920 s.
constexpr int firstNote = 36;
constexpr int midiChannel = 1;
constexpr int ticksPerBeat = 960;
constexpr int beatsPerMinute = 120;
constexpr double ticksPerSecond = ticksPerBeat * beatsPerMinute / 60.0;
// A note's velocity follows its hit's peak: 1 at this level or under, 127
// at 0 dBFS, evenly in decibels between.
constexpr double quietestVelocityDb = -60.0;

constexpr const char* tableHeader =
    "hit,device,onset_sample,onset_seconds,peak_dbfs,length_samples";

int velocityFor(float peak);

juce::MemoryBlock table(const std::vector<HitTracker::Hit>& hits, double sampleRate);
juce::MemoryBlock labels(const std::vector<HitTracker::Hit>& hits, double sampleRate);
juce::MemoryBlock midi(const std::vector<HitTracker::Hit>& hits, int devices, double sampleRate);
} // namespace HitMap
} // namespace mqrv::render
