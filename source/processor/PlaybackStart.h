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
        // A host without a play-head's time: the first block after the device
        // was prepared or reset.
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
            hasNext = false;
            return first ? Start::device : Start::none;
        }

        const bool playing = position->getIsPlaying();
        const bool starts = playing && (!wasPlaying || !hasNext || *time != next);
        wasPlaying = playing;
        next = *time + numSamples;
        hasNext = true;
        return starts ? Start::transport : Start::none;
    }

  private:
    int64_t next = 0;
    bool hasNext = false;
    bool wasPlaying = false;
    bool afterReset = true;
};
