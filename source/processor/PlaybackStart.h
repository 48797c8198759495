#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// Where playback starts from the host's point of view: the transport starts,
// or its play-head lies elsewhere than the end of the last block. Every device
// of a group reads the same play-head, so all of them see the same starts,
// whatever order the host runs them in.
class PlaybackStart
{
  public:
    enum class Start
    {
        // The block follows the last one.
        none,
        // The transport started or jumped: the group starts again.
        transport,
        // The first block after the device was prepared or reset, unless the
        // transport starts then: the device joins the group.
        device
    };

    // The next block is the first after a prepare or a reset.
    void reset() noexcept { afterReset = true; }

    // Reads the play-head for a block of numSamples. On the audio thread.
    Start read(juce::AudioPlayHead* head, int numSamples) noexcept
    {
        const bool first = afterReset;
        afterReset = false;

        juce::Optional<juce::AudioPlayHead::PositionInfo> position;

        if (head != nullptr)
            position = head->getPosition();

        const auto time = position ? position->getTimeInSamples() : juce::Optional<int64_t>{};

        if (!time)
        {
            wasPlaying = false;
            return first ? Start::device : Start::none;
        }

        // A stopped transport starts nothing: a live input still splits.
        if (!position->getIsPlaying())
        {
            wasPlaying = false;
            return Start::none;
        }

        // A host that splits its buffer without moving the time on gives the
        // last block's time again: the blocks still follow on.
        const bool repeated = wasPlaying && *time == last && *time != next;
        const bool starts = !wasPlaying || (*time != next && !repeated);
        wasPlaying = true;
        last = *time;
        next = (repeated ? next : *time) + numSamples;

        // A device prepared while the transport plays joins the others where
        // they are: its own start is no start of the transport.
        if (first)
            return Start::device;

        return starts ? Start::transport : Start::none;
    }

  private:
    int64_t next = 0;
    int64_t last = 0;
    bool wasPlaying = false;
    bool afterReset = true;
};
