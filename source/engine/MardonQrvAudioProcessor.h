#pragma once

#include "MQRVParameter.h"
#include "MQRV_Singleton.h"
#include "StateChunk.h"
#include "StereoDelayLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// One device of a group: a gate that multiplies its stereo input by an
// Attack-Hold-Decay envelope, and hands the group's open device on when its
// envelope runs out.
class MardonQrvAudioProcessor : public juce::AudioProcessor
{
  public:
    enum EnvelopeStage
    {
        Attack = 0,
        Hold = 1,
        Decay = 2,
        Idle = 3
    };

    enum OpenLight
    {
        openLightOff = 0,
        openLightArmed = 1,
        openLightWaiting = 2
    };

    static constexpr int defaultWindowWidth = 1238;
    static constexpr int defaultWindowHeight = 236;
    static constexpr int maximumWindowSide = 16384;
    static constexpr int stateChunkSize = StateChunk::size;
    static constexpr int detectionTarget = 2000;
    static constexpr float smallestStageKnob = 0.0001f;
    static constexpr float holdSkipLimit = 0.0002f;
    static constexpr float triggerLevel = 0.8f;
    static constexpr float triggerConsumed = 0.1f;

    // The trigger pad's lamp stays lit at least this long, so that an envelope
    // shorter than the editor's poll still shows.
    static constexpr int minimumLitMs = 50;

    MardonQrvAudioProcessor();
    ~MardonQrvAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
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

    // The group slot the instance works on: groupNumber, or the first group
    // for a value that no selector or state chunk can give.
    int activeGroup() const;

    // The delay that the group's lookahead asks for at the current rate, in
    // samples, as far as the delay lines hold it.
    int lookaheadDelay() const;

    // Tells the host the latency of the group's lookahead when it differs from
    // what was reported. Message thread only: the host hears of it at once.
    void updateLatency();

    // Whether a window of this size can be shown and dragged: neither side is
    // zero, negative or beyond maximumWindowSide.
    static bool isUsableWindowSize(int width, int height);

    // The per-user settings of the program, by value name.
    juce::String readSetting(const juce::String& valueName, const juce::String& defaultText) const;
    void writeSetting(const juce::String& valueName, const juce::String& text) const;

    std::atomic<int32_t> sampleRate{44100};
    std::atomic<int32_t> deviceNumber{0};
    std::atomic<int32_t> groupNumber{0};
    bool pingPongForward = true;
    juce::Random random;
    float envelopeGain = 0.0f;
    float envelopeStep = 0.0f;
    float holdPosition = 0.0f;
    int32_t envelopeStage = Idle;
    int32_t detectCounter = 0;
    // Samples detected since the counter was last 0: the run that a hit's
    // onset is searched in.
    int32_t detectRun = 0;
    // Samples left before an envelope that detection has found starts on the
    // hit's onset in the delayed signal; -1 when none is waiting.
    int32_t samplesToStart = -1;
    // With a re-arm time, an open device that has just become open, or whose
    // envelope has just ended, counts no loud samples until its input has been
    // quiet for that time: the quiet samples in a row so far.
    bool waitingToArm = false;
    int32_t quietRun = 0;
    // Whether the device was its group's open device when it last looked; a
    // fresh device counts as open, so that it does not wait.
    bool wasOpen = true;
    MQRV_Singleton* shared = nullptr;
    MQRVParameter* triggerParameter = nullptr;
    std::atomic<float> triggerValue{0.0f};
    std::atomic<bool> notifyTriggerEnd{false};
    std::atomic<int32_t> windowWidth{0};
    std::atomic<int32_t> windowHeight{0};
    std::atomic<bool> envelopeLit{false};
    std::atomic<int32_t> openLight{0};

  private:
    // The signal of one stretch of a block: the samples written out, and the
    // undelayed input that detection reads (the same samples without lookahead).
    struct Stretch
    {
        float* left;
        float* right;
        const float* inputLeft;
        const float* inputRight;
        int numSamples;
    };

    class LatencyTimer : public juce::Timer
    {
      public:
        explicit LatencyTimer(MardonQrvAudioProcessor& p) : processor(p) {}
        void timerCallback() override { processor.updateLatency(); }

      private:
        MardonQrvAudioProcessor& processor;
    };

    static constexpr int latencyCheckMilliseconds = 50;

    void advanceGroup(int group);
    float stepFor(std::atomic<float>& knob) const;
    void startEnvelope(GroupSettings& settings);
    bool isListening(int group) const;
    bool isOpenDevice(int group) const;
    void followOpenDevice(int group);
    // The quiet samples in a row that the group's re-arm time asks for at the
    // current rate; 0 when re-arm is off.
    int rearmTime(int group) const;
    void beginWaitingToArm(int group);
    int waitToArm(const float* left, const float* right, int start, int end, int group);
    int detect(const float* left, const float* right, int start, int end, int group);
    void passQuiet(int count, int group);
    void runStretch(const Stretch& s, int group, int delay);
    void runDelayed(float* left, float* right, int numSamples, int group, int delay);
    void runBeforeStart(const Stretch& s, int& index);
    void runIdle(const Stretch& s, int& index, int group, int delay);
    void runEnvelope(float* left, float* right, int& index, int numSamples, int group);
    void finishEnvelope(int group);
    void readWindowSize();

    // Writes envelopeLit (the envelope played during the block) and openLight
    // (an OpenLight value) for the panel, once at the end of each block.
    void publishLamps(int group, int numSamples);

    StereoDelayLine delayLine;
    std::atomic<int32_t> delayLineLength{0};
    bool delayLineStale = true;
    LatencyTimer latencyTimer{*this};

    bool envelopeStartedInBlock = false;
    bool playingAtBlockEnd = false;
    int32_t litSamplesLeft = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MardonQrvAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MardonQrvAudioProcessor)
};
