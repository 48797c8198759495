#pragma once

#include "CountingDetector.h"
#include "DrumsDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace mqrv::render
{
// The hits that the group's detector finds in the whole input, found by the
// plug-in's own detector code (CountingDetector for Classic, DrumsDetector
// for Drums) listening to all of it, as an open device would that never plays
// an envelope. Classic counts a new hit only once its count has fallen back to 0
// since the last one; Drums listens again once the stroke it found has had
// its time, hearing the samples before as the past.
class DetectorFindings
{
  public:
    struct Finding
    {
        juce::int64 onset = 0; // the hit's first sample, as the detector places it
        juce::int64 found = 0; // the sample on which the detector found it
    };

    DetectorFindings(int detect, float threshold, double sampleRate);

    // The input for the samples from position on, in order.
    void add(const juce::AudioBuffer<float>& input, int count, juce::int64 position);

    const std::vector<Finding>& findings() const { return list; }

  private:
    void addClassic(const float* left, const float* right, int count, juce::int64 position);
    void holdCount();
    void addDrums(const float* left, const float* right, int count, juce::int64 position);

    bool drums;
    bool detecting;
    float level;
    CountingDetector counting;
    DrumsDetector drumsDetector;
    // Classic: the sample of the last finding.
    juce::int64 lastFound = -2;
    // Drums: the sample from which it listens again after a hit, and the
    // samples a stroke's hit may be found in after the stroke begins.
    juce::int64 deafUntil = 0;
    int strokeSamples = 0;
    std::vector<Finding> list;
};
} // namespace mqrv::render
