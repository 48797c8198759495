#include "DetectorFindings.h"

#include "GroupChoices.h"
#include "GroupFacts.h"

#include <algorithm>
#include <array>

namespace mqrv::render
{
DetectorFindings::DetectorFindings(int detect, float threshold, double sampleRate)
    : drums(detect == GroupChoices::detectDrums), detecting(!GroupFacts::isDetectionOff(threshold)),
      level(GroupFacts::levelFor(threshold))
{
    counting.prepare(static_cast<int>(sampleRate));
    drumsDetector.prepare(sampleRate);
    strokeSamples = DrumsDetector::strokeBlocks * drumsDetector.getBlockLength();
}

void DetectorFindings::add(const juce::AudioBuffer<float>& input, int count, juce::int64 position)
{
    if (!detecting || count <= 0)
        return;

    const float* left = input.getReadPointer(0);
    const float* right = input.getReadPointer(1);

    if (drums)
        addDrums(left, right, count, position);
    else
        addClassic(left, right, count, position);
}

void DetectorFindings::addClassic(const float* left, const float* right, int count,
                                  juce::int64 position)
{
    for (int from = 0; from < count;)
    {
        const int found = counting.process(left, right, from, count, level);

        if (found == count)
            return;

        const juce::int64 at = position + found;
        const juce::int64 onset = at - counting.onsetDistance();

        // A run that began right after the last finding is that hit still
        // sounding: the count never fell back to 0 in between.
        if (onset > lastFound + 1)
            list.push_back({onset, at});

        lastFound = at;
        holdCount();
        from = found + 1;
    }
}

// The count starts again just under its target, as if it stopped there while
// the hit lasts: the hit's own loud samples keep it there, and only once
// they have ended does it fall back to 0 and a new run begin.
void DetectorFindings::holdCount()
{
    static const std::array<float, DetectionFacts::loudSamplesForAHit - 1> loud = []
    {
        std::array<float, DetectionFacts::loudSamplesForAHit - 1> samples{};
        samples.fill(2.0f); // above every level
        return samples;
    }();

    counting.reset();
    counting.process(loud.data(), loud.data(), 0, static_cast<int>(loud.size()), level);
}

void DetectorFindings::addDrums(const float* left, const float* right, int count,
                                juce::int64 position)
{
    for (int from = 0; from < count;)
    {
        // The stroke just found is heard as the past: no stroke begins in it.
        if (position + from < deafUntil)
        {
            const int deaf = static_cast<int>(
                std::min<juce::int64>(count - from, deafUntil - (position + from)));
            drumsDetector.prime(left + from, right + from, deaf);
            from += deaf;
            continue;
        }

        const DrumsDetector before = drumsDetector;
        const int found = drumsDetector.process(left, right, from, count, level);

        if (found == count)
            return;

        const juce::int64 at = position + found;
        list.push_back({at - drumsDetector.onsetDistance(), at});

        // Back to just before the hit, which the stroke's time then follows.
        drumsDetector = before;
        drumsDetector.process(left, right, from, found, level);
        deafUntil = at + strokeSamples;
        from = found;
    }
}
} // namespace mqrv::render
