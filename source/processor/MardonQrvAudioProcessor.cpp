#include "MardonQrvAudioProcessor.h"

#include "GroupChoices.h"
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
    masterReference.clear();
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

    engine.prepare(sampleRate.load(relaxed));
    handOver.rejoin();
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

bool MardonQrvAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Any arrangement of two channels is a stereo pair to the gate.
    return layouts.getMainInputChannelSet().size() == 2 &&
           layouts.getMainOutputChannelSet().size() == 2;
}

void MardonQrvAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    triggerRise.blockProcessed(buffer.getNumSamples());

    const auto rate = getSampleRate();

    if (rate >= 1.0)
        sampleRate.store(static_cast<int32_t>(rate), relaxed);

    const int group = activeGroup();
    auto snapshot = takeBlockSnapshot(group);
    const int numSamples = buffer.getNumSamples();

    const auto start = handOver.beginBlock(slotOf(group), deviceNumber.load(relaxed), numSamples,
                                           snapshot.lookaheadDelay, snapshot.mode, random);
    snapshot.open = handOver.isOpen();

    if (start.justOpened)
        engine.deviceOpened(snapshot);

    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    auto& knobs = shared->groups[group];

    if (start.catchUp > 0)
        engine.catchUp(start.catchUp, snapshot, knobs);

    const bool triggered = takeTrigger();
    const bool ended = engine.process(buffer.getWritePointer(0), buffer.getWritePointer(1),
                                      numSamples, snapshot, knobs, triggered, &handOver);
    handOver.endBlock(engine.hasFoundHit());
    snapshot.open = handOver.isOpen();

    if (ended)
        tellHostTriggerEnded();

    publishLamps(snapshot, numSamples);
}

void MardonQrvAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer,
                                                   juce::MidiBuffer& midi)
{
    triggerRise.blockProcessed(buffer.getNumSamples());

    // Without two channels the block passes as the framework passes it.
    const bool stereo = buffer.getNumChannels() >= 2;
    const int delay = stereo ? takeBlockSnapshot(activeGroup()).lookaheadDelay : 0;
    float* left = stereo ? buffer.getWritePointer(0) : nullptr;
    float* right = stereo ? buffer.getWritePointer(1) : nullptr;

    if (!engine.processBypassed(left, right, buffer.getNumSamples(), delay))
        juce::AudioProcessor::processBlockBypassed(buffer, midi);
}

// A raised "Trigger" is taken down to the consumed value, without telling the
// host.
bool MardonQrvAudioProcessor::takeTrigger() noexcept
{
    if (triggerValue.load(relaxed) <= triggerLevel)
        return false;

    triggerValue.store(triggerConsumed, relaxed);
    return true;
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
    snapshot.open =
        GroupTurn::unpack(shared->turn[group].load(relaxed)).open == deviceNumber.load(relaxed);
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
    return 1;
}

void MardonQrvAudioProcessor::setCurrentProgram(int) {}

const juce::String MardonQrvAudioProcessor::getProgramName(int)
{
    return "Init";
}

void MardonQrvAudioProcessor::changeProgramName(int, const juce::String&) {}

void MardonQrvAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const int group = activeGroup();
    const auto& settings = shared->groups[group];

    StateChunk::Fields fields;
    fields.device = static_cast<int8_t>(deviceNumber.load(relaxed));
    fields.group = static_cast<int8_t>(groupNumber.load(relaxed));
    fields.lastDevice = static_cast<int8_t>(shared->lastDevice[group].load(relaxed));
    fields.mode = static_cast<int8_t>(settings.mode.load(relaxed));
    fields.attack = settings.attack.load(relaxed);
    fields.hold = settings.hold.load(relaxed);
    fields.decay = settings.decay.load(relaxed);
    fields.threshold = settings.threshold.load(relaxed);

    const int lookahead = settings.lookahead.load(relaxed);
    const int rearm = settings.rearm.load(relaxed);
    fields.lookahead =
        GroupChoices::isValidLookahead(lookahead) ? static_cast<int8_t>(lookahead) : 0;
    fields.rearm = GroupChoices::isValidRearm(rearm) ? static_cast<int8_t>(rearm) : 0;
    const int detect = settings.detect.load(relaxed);
    fields.detect = GroupChoices::isValidDetect(detect) ? static_cast<int8_t>(detect) : 0;

    juce::MemoryOutputStream out(destData, false);
    StateChunk::write(fields, out);
}

void MardonQrvAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    juce::MemoryInputStream in(data, data != nullptr && sizeInBytes > 0 ? (size_t)sizeInBytes : 0,
                               false);

    const auto [device, group, last, mode, attack, hold, decay, threshold, lookahead, rearm,
                detect] = StateChunk::read(in);

    // A chunk that names no group slot, holds a knob that is not a number or a
    // choice that is not on its list is damaged: it is ignored whole, so
    // nothing of the instance or the record changes.
    if (!MQRV_Singleton::isValidGroup(group) || !std::isfinite(attack) || !std::isfinite(hold) ||
        !std::isfinite(decay) || !std::isfinite(threshold) ||
        !GroupChoices::isValidLookahead(lookahead) || !GroupChoices::isValidRearm(rearm) ||
        !GroupChoices::isValidDetect(detect))
        return;

    auto& settings = shared->groups[group];
    deviceNumber.store(device, relaxed);
    groupNumber.store(group, relaxed);
    shared->lastDevice[group].store(last, relaxed);
    settings.mode.store(mode, relaxed);
    settings.attack.store(attack, relaxed);
    settings.hold.store(hold, relaxed);
    settings.decay.store(decay, relaxed);
    settings.threshold.store(threshold, relaxed);
    settings.lookahead.store(lookahead, relaxed);
    settings.rearm.store(rearm, relaxed);
    settings.detect.store(detect, relaxed);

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
