#pragma once

#include "GateEngine.h"
#include "GroupHandOver.h"
#include "InputPrint.h"
#include "MQRVParameter.h"
#include "MQRV_Singleton.h"
#include "MirroredTurn.h"
#include "PlaybackStart.h"
#include "RandomSource.h"
#include "StateChunk.h"
#include "TriggerRise.h"
#include "WindowFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

// One device of a group as a plug-in: the "Trigger" parameter, the state
// chunk, the shared record, the reported latency, the panel's lamps and the
// window size around the gate engine, which does the audio work.
class MardonQrvAudioProcessor : public juce::AudioProcessor
{
  public:
    using EnvelopeStage = Envelope::Stage;
    static constexpr EnvelopeStage Attack = Envelope::Attack;
    static constexpr EnvelopeStage Hold = Envelope::Hold;
    static constexpr EnvelopeStage Decay = Envelope::Decay;
    static constexpr EnvelopeStage Idle = Envelope::Idle;

    enum OpenLight
    {
        openLightOff = 0,
        openLightArmed = 1,
        openLightWaiting = 2
    };

    static constexpr int defaultWindowWidth = WindowFacts::defaultWidth;
    static constexpr int defaultWindowHeight = WindowFacts::defaultHeight;
    static constexpr int maximumWindowSide = WindowFacts::largestSide;
    static constexpr int stateChunkSize = StateChunk::size;
    static constexpr float triggerLevel = 0.8f;
    static constexpr float triggerConsumed = 0.1f;

    // The trigger pad's lamp stays lit at least this long, so that an envelope
    // shorter than the editor's poll still shows.
    static constexpr int minimumLitMs = 50;

    MardonQrvAudioProcessor();
    ~MardonQrvAudioProcessor() override;

    //==========================================================================
    // Audio thread

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    // The engine's state, for a look from outside between blocks.
    const GateEngine& gate() const noexcept { return engine; }

    // The draw of the random hand-over.
    RandomSource random;

    //==========================================================================
    // Shared with the audio thread (atomics)

    std::atomic<int32_t> sampleRate{44100};
    std::atomic<int32_t> deviceNumber{0};
    std::atomic<int32_t> groupNumber{0};
    std::atomic<float> triggerValue{0.0f};
    // Set by the panel's Trigger button: the host hears when the envelope ends.
    std::atomic<bool> notifyTriggerEnd{false};
    std::atomic<int32_t> windowWidth{0};
    std::atomic<int32_t> windowHeight{0};
    // Written once at the end of each block for the panel: whether the
    // envelope played during the block, and an OpenLight value.
    std::atomic<bool> envelopeLit{false};
    std::atomic<int32_t> openLight{0};

    // The group slot the instance works on: groupNumber, or the first group
    // for a value that no selector or state chunk can give.
    int activeGroup() const;

    // The delay that the group's lookahead asks for at the current rate, in
    // samples, as far as the delay lines hold it.
    int lookaheadDelay() const;

    //==========================================================================
    // Message thread, and the threads on which the host sets up, saves and
    // restores the instance

    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    // Idle, nothing counted or kept, and a fresh place on the group's count.
    void reset() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Whether a window of this size can be shown and dragged: neither side is
    // zero, negative or beyond maximumWindowSide.
    static bool isUsableWindowSize(int width, int height);

    // Tells the host the latency of the group's lookahead when it differs from
    // what was reported. The host hears of it at once.
    void updateLatency();

    // After a change that may move the latency of a group's devices (its
    // lookahead, a device's group): this device reports its latency at once
    // when called on the message thread, and every device of the process
    // through its notices. Any thread but the audio thread.
    void latencyMayHaveChanged();

    // After the panel's edit of a group setting or of this device's number or
    // group: the host of this device hears at once that the state changed,
    // and the host of every other device of the group when its notice runs.
    // Message thread; a restore does not call it.
    void groupSettingsEdited();

    // The token through which this device's notices reach the message thread.
    std::shared_ptr<DeviceNotices> deviceNotices() const { return notices; }

    // Until the first block has run, sets openLight from the shared record,
    // so that an editor opened before any audio shows it.
    void publishOpenLightBeforeAudio();

    // The record shared by the devices of the process; not owned.
    MQRV_Singleton* shared = nullptr;
    // Owned by the base class.
    MQRVParameter* triggerParameter = nullptr;

    // Tells the host's rises of "Trigger" from its held values.
    TriggerRise triggerRise{triggerLevel};

  private:
    // Audio thread

    // The block's snapshot, its choices looked up in the audio thread's table.
    GroupSnapshot takeBlockSnapshot(int group) noexcept
    {
        blockChoices.follow(sampleRate.load(std::memory_order_relaxed),
                            delayLineLength.load(std::memory_order_relaxed));
        return shared->groups[group].snapshot(blockChoices);
    }
    bool takeTrigger() noexcept;
    void tellHostTriggerEnded();
    // Writes envelopeLit and openLight for the panel.
    void publishLamps(const GroupSnapshot& group, int numSamples) noexcept;

    // The block through the common split, every device working out the whole
    // group's split from its own input; false when the group falls back on
    // the shared turn.
    bool processInCommonSplit(float* left, float* right, int numSamples, GroupSnapshot& snapshot,
                              Group& record, int32_t device, bool joins, bool triggered,
                              bool& ended) noexcept;

    GateEngine engine;
    GroupHandOver handOver;
    PlaybackStart playbackStart;
    MirroredTurn splitTurn;
    // The print of the last block, and its place on the count.
    uint64_t lastPrint = InputPrint::none;
    bool inCommonSplit = false;
    ChoiceSamples blockChoices;
    bool playingAtBlockEnd = false;
    int32_t litSamplesLeft = 0;
    std::atomic<bool> lampsPublished{false};

    // Shared with the audio thread
    std::atomic<int32_t> delayLineLength{0};

    // Off the audio thread: the group's snapshot, its choices worked out afresh.
    GroupSnapshot takeSnapshot(int group) const noexcept
    {
        ChoiceSamples choices;
        choices.follow(sampleRate.load(std::memory_order_relaxed),
                       delayLineLength.load(std::memory_order_relaxed));
        return shared->groups[group].snapshot(choices);
    }

    // Message thread
    void handleNotices(DeviceNotices::Notices posted);
    void tellHostStateChanged();
    void readWindowSize();
    // The per-user settings of the program, by value name.
    juce::String readSetting(const juce::String& valueName, const juce::String& defaultText) const;
    void writeSetting(const juce::String& valueName, const juce::String& text) const;

    // Listed in the shared record from construction to destruction, and
    // closed first in the destructor.
    std::shared_ptr<DeviceNotices> notices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MardonQrvAudioProcessor)
};
