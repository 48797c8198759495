#include "MardonQrvAudioProcessor.h"

#include "FlushDenormals.h"
#include "GroupChoices.h"
#include "GroupChunk.h"
#include "ProductFacts.h"
#include "SettingsStore.h"
#include "WindowFacts.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

int MardonQrvAudioProcessor::activeGroup() const
{
    const int group = groupNumber.load(relaxed);
    return MQRV_Singleton::isValidGroup(group) ? group : 0;
}

bool MardonQrvAudioProcessor::isUsableWindowSize(int width, int height)
{
    return width > 0 && height > 0 && width <= maximumWindowSide && height <= maximumWindowSide;
}

MardonQrvAudioProcessor::MardonQrvAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    shared = MQRV_Singleton::getInstance();
    random.setSeed(juce::Random().nextInt64());

    triggerParameter = new MQRVParameter("Trigger", "Trigger", &triggerValue);
    triggerParameter->rise = &triggerRise;
    addParameter(triggerParameter);

    readWindowSize();
    notices =
        DeviceNotices::create([this](DeviceNotices::Notices posted) { handleNotices(posted); });
    shared->deviceNotices.add(notices);
}

MardonQrvAudioProcessor::~MardonQrvAudioProcessor()
{
    // Waits for a notice that the message thread is handling: it may still be
    // inside this device.
    shared->deviceNotices.remove(*notices);
    notices->close();
    writeSetting(WindowFacts::widthKey, juce::String(windowWidth.load(relaxed)));
    writeSetting(WindowFacts::heightKey, juce::String(windowHeight.load(relaxed)));
}

void MardonQrvAudioProcessor::readWindowSize()
{
    const auto storedWidth = readSetting(WindowFacts::widthKey, {});

    if (storedWidth.isNotEmpty())
    {
        windowWidth.store(storedWidth.getIntValue(), relaxed);
        windowHeight.store(readSetting(WindowFacts::heightKey, {}).getIntValue(), relaxed);
    }
    else
    {
        windowWidth.store(defaultWindowWidth, relaxed);
        windowHeight.store(defaultWindowHeight, relaxed);
        writeSetting(WindowFacts::widthKey, juce::String(defaultWindowWidth));
        writeSetting(WindowFacts::heightKey, juce::String(defaultWindowHeight));
    }

    if (!isUsableWindowSize(windowWidth.load(relaxed), windowHeight.load(relaxed)))
    {
        windowWidth.store(defaultWindowWidth, relaxed);
        windowHeight.store(defaultWindowHeight, relaxed);
    }
}

juce::String MardonQrvAudioProcessor::readSetting(const juce::String& valueName,
                                                  const juce::String& defaultText) const
{
    // The store falls back to the default when the key or the value is missing
    // or the value is empty.
    return SettingsStore().getValue(valueName, defaultText);
}

void MardonQrvAudioProcessor::writeSetting(const juce::String& valueName,
                                           const juce::String& text) const
{
    SettingsStore().setValue(valueName, text);
}

const juce::String MardonQrvAudioProcessor::getName() const
{
    return ProductFacts::name;
}

void MardonQrvAudioProcessor::prepareToPlay(double newSampleRate, int maximumBlockSize)
{
    triggerRise.setCycleLength(maximumBlockSize);

    if (newSampleRate >= 1.0)
        sampleRate.store(static_cast<int32_t>(newSampleRate), relaxed);

    // The engine starts afresh: no envelope, count, wait or start of before.
    engine.prepare(sampleRate.load(relaxed));
    handOver.rejoin();
    playbackStart.reset();
    delayLineLength.store(engine.longestDelay(), relaxed);

    // The new rate moves this device's latency only.
    if (juce::MessageManager::existsAndIsCurrentThread())
        updateLatency();
    else
        notices->post(DeviceNotices::latency);
}

int MardonQrvAudioProcessor::lookaheadDelay() const
{
    return takeSnapshot(activeGroup()).lookaheadDelay;
}

void MardonQrvAudioProcessor::updateLatency()
{
    const int delay = lookaheadDelay();

    if (delay != getLatencySamples())
        setLatencySamples(delay);
}

void MardonQrvAudioProcessor::latencyMayHaveChanged()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        updateLatency();

    shared->deviceNotices.postToAll(DeviceNotices::latency);
}

void MardonQrvAudioProcessor::groupSettingsEdited()
{
    tellHostStateChanged();
    shared->deviceNotices.postToAll(DeviceNotices::groupSettingsChanged(activeGroup()),
                                    notices.get());
}

void MardonQrvAudioProcessor::tellHostStateChanged()
{
    updateHostDisplay(juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged(true));
}

void MardonQrvAudioProcessor::handleNotices(DeviceNotices::Notices posted)
{
    if ((posted & DeviceNotices::latency) != 0)
        updateLatency();

    if ((posted & DeviceNotices::groupSettingsChanged(activeGroup())) != 0)
        tellHostStateChanged();

    if ((posted & DeviceNotices::repaint) != 0)
        if (auto* editor = getActiveEditor())
            editor->repaint();
}

void MardonQrvAudioProcessor::releaseResources() {}

void MardonQrvAudioProcessor::reset()
{
    engine.reset();
    handOver.rejoin();
    playbackStart.reset();
}

bool MardonQrvAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Any arrangement of two channels is a stereo pair to the gate.
    return layouts.getMainInputChannelSet().size() == 2 &&
           layouts.getMainOutputChannelSet().size() == 2;
}

void MardonQrvAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const FlushDenormals flushDenormals;
    triggerRise.blockProcessed(buffer.getNumSamples());

    const auto rate = getSampleRate();

    if (rate >= 1.0)
        sampleRate.store(static_cast<int32_t>(rate), relaxed);

    const int group = activeGroup();
    auto snapshot = takeBlockSnapshot(group);
    const int numSamples = buffer.getNumSamples();
    auto& record = shared->groups[group];
    const int32_t device = deviceNumber.load(relaxed);

    // Playback from the same place gives the same stems: every device starts
    // afresh where the transport starts or jumps.
    const auto playback = playbackStart.read(getPlayHead(), numSamples);
    const bool restarts = playback == PlaybackStart::Start::transport;

    if (restarts)
        engine.reset();

    const bool stereo = buffer.getNumChannels() >= 2 && numSamples > 0;
    float* left = stereo ? buffer.getWritePointer(0) : nullptr;
    float* right = stereo ? buffer.getWritePointer(1) : nullptr;
    const auto start =
        handOver.beginBlock(record, snapshot, device, numSamples, random, restarts, left, right);
    snapshot.open = handOver.isOpen();

    if (!stereo)
    {
        if (start.justOpened)
            engine.deviceOpened(snapshot);
        return;
    }

    const bool triggered = takeTrigger();
    bool ended = false;

    if (!processInCommonSplit(left, right, numSamples, snapshot, record, device,
                              playback != PlaybackStart::Start::none, triggered, ended))
    {
        if (start.justOpened)
            engine.deviceOpened(snapshot);

        if (start.catchUp > 0)
            engine.catchUp(start.catchUp, snapshot);

        ended = engine.process(left, right, numSamples, snapshot, triggered, &handOver);
        handOver.endBlock(engine.hasFoundHit());
        snapshot.open = handOver.isOpen();
    }

    if (ended)
        tellHostTriggerEnded();

    publishLamps(snapshot, numSamples);
}

// A group of several devices that hear the same track runs the common split
// until the devices' prints of a block differ, or a "Trigger" plays one
// device alone; then the shared turn, from where the split left it.
bool MardonQrvAudioProcessor::processInCommonSplit(float* left, float* right, int numSamples,
                                                   GroupSnapshot& snapshot, Group& record,
                                                   int32_t device, bool joins, bool triggered,
                                                   bool& ended) noexcept
{
    if (snapshot.lastDevice <= 0)
    {
        inCommonSplit = false;
        lastPrint = InputPrint::none;
        return false;
    }

    if (triggered)
        record.leaveCommonSplit();

    const uint64_t print = InputPrint::of(left, right, numSamples, handOver.blockStart());
    const bool alike = record.compareInput(device, print, lastPrint);
    lastPrint = print;

    if (!alike)
    {
        inCommonSplit = false;
        return false;
    }

    // A device that joins takes the group's turn as the record has it at the
    // block's start; after a restart, the first device. One that the host
    // left uncalled starts afresh: what it played before is past.
    const int64_t blockStart = handOver.blockStart();

    if (handOver.joinedAtBlock())
        engine.reset();

    if (joins || !inCommonSplit || handOver.joinedAtBlock())
        splitTurn.join(record.turn(), blockStart);
    else if (splitTurn.follow(record.turn(), blockStart))
        engine.dropOthersEnvelope(snapshot);

    inCommonSplit = true;
    ended = engine.processMirrored(left, right, numSamples, snapshot, record, blockStart, splitTurn,
                                   device);
    snapshot.open = splitTurn.open() == device;
    return true;
}

void MardonQrvAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer,
                                                   juce::MidiBuffer& midi)
{
    triggerRise.blockProcessed(buffer.getNumSamples());
    // Back from bypass, the device joins the common split afresh.
    inCommonSplit = false;
    lastPrint = InputPrint::none;

    // Without two channels the block passes as the framework passes it.
    const bool stereo = buffer.getNumChannels() >= 2;
    const int delay = stereo ? takeBlockSnapshot(activeGroup()).lookaheadDelay : 0;
    float* left = stereo ? buffer.getWritePointer(0) : nullptr;
    float* right = stereo ? buffer.getWritePointer(1) : nullptr;

    if (!engine.processBypassed(left, right, buffer.getNumSamples(), delay))
        juce::AudioProcessor::processBlockBypassed(buffer, midi);
}

// A raised "Trigger" is taken down to the consumed value, without telling the
// host. The exchange takes exactly the value it replaces, so a press written
// after the take is there for the next block.
bool MardonQrvAudioProcessor::takeTrigger() noexcept
{
    if (triggerValue.load(relaxed) <= triggerLevel)
        return false;

    return triggerValue.exchange(triggerConsumed, relaxed) > triggerLevel;
}

void MardonQrvAudioProcessor::tellHostTriggerEnded()
{
    if (notifyTriggerEnd.load(relaxed))
    {
        triggerParameter->setOwnValueNotifyingHost(0.0f);
        notifyTriggerEnd.store(false, relaxed);
    }
}

// An envelope that starts and ends within one block still lights the lamp,
// for at least minimumLitMs from its start.
void MardonQrvAudioProcessor::publishLamps(const GroupSnapshot& group, int numSamples) noexcept
{
    const bool playing = engine.isPlaying();

    if (engine.startedInBlock())
        litSamplesLeft = group.sampleRate * minimumLitMs / 1000;
    else
        litSamplesLeft = std::max(0, litSamplesLeft - numSamples);

    envelopeLit.store(playingAtBlockEnd || playing || litSamplesLeft > 0, relaxed);
    openLight.store(!group.listening()        ? openLightOff
                    : engine.isWaitingToArm() ? openLightWaiting
                                              : openLightArmed,
                    relaxed);
    playingAtBlockEnd = playing;
    lampsPublished.store(true, relaxed);
}

// A fresh device that is its group's open device counts as armed: it does
// not wait to arm.
void MardonQrvAudioProcessor::publishOpenLightBeforeAudio()
{
    if (lampsPublished.load(relaxed))
        return;

    const int group = activeGroup();
    auto snapshot = takeSnapshot(group);
    snapshot.open = shared->groups[group].turn().open == deviceNumber.load(relaxed);
    openLight.store(snapshot.listening() ? openLightArmed : openLightOff, relaxed);
}

double MardonQrvAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool MardonQrvAudioProcessor::acceptsMidi() const
{
    return false;
}

bool MardonQrvAudioProcessor::producesMidi() const
{
    return false;
}

bool MardonQrvAudioProcessor::hasEditor() const
{
    return true;
}

int MardonQrvAudioProcessor::getNumPrograms()
{
    return 1;
}

int MardonQrvAudioProcessor::getCurrentProgram()
{
    return 0;
}

void MardonQrvAudioProcessor::setCurrentProgram(int) {}

const juce::String MardonQrvAudioProcessor::getProgramName(int)
{
    return "Init";
}

void MardonQrvAudioProcessor::changeProgramName(int, const juce::String&) {}

void MardonQrvAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto fields = GroupChunk::fieldsOf(deviceNumber.load(relaxed), groupNumber.load(relaxed),
                                             shared->groups[activeGroup()].settings());
    juce::MemoryOutputStream out(destData, false);
    StateChunk::write(fields, out);
}

void MardonQrvAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // A chunk that does not hold the first settings whole, names no group slot
    // or device, or holds a value that no panel can store is damaged: it is
    // ignored whole, so nothing of the instance or the record changes.
    if (data == nullptr || sizeInBytes < StateChunk::size)
        return;

    juce::MemoryInputStream in(data, static_cast<size_t>(sizeInBytes), false);
    const auto fields = StateChunk::read(in);

    if (!MQRV_Singleton::isValidGroup(fields.group) || !GroupFacts::isValidDevice(fields.device) ||
        !shared->groups[fields.group].store(GroupChunk::settingsOf(fields)))
        return;

    deviceNumber.store(fields.device, relaxed);
    groupNumber.store(fields.group, relaxed);

    latencyMayHaveChanged();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* editor = getActiveEditor())
            editor->repaint();
    }
    else
    {
        notices->post(DeviceNotices::repaint);
    }
}
