/*
 * Shapes stereo audio with an attack, hold and decay envelope that starts when detection finds a
 * hit or the trigger is raised, and takes turns with the other devices of a group. processBlock
 * first lets device 0 move the turn on, then handles the trigger, then sends the block to
 * runStretch, through the delay line when a lookahead is set. runStretch switches between silence,
 * a start put off and the envelope at the exact sample. finishEnvelope raises the flag that passes
 * the turn on. Settings and turn are shared between instances as relaxed atomics; envelope and
 * detection state belongs to the instance.
 */
#include "MardonQrvAudioProcessor.h"

#include "GroupChoices.h"
#include "SettingsStore.h"

#include <algorithm>
#include <cmath>

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace
{
// Relaxed loads and stores are whole but set no order between fields, so one field's new value is
// no proof that another has arrived.
constexpr auto relaxed = std::memory_order_relaxed;

// Detection looks at this many samples at a time for a stretch that is all
// quiet, which moves the counter in one step.
constexpr int quietStretch = 32;

// Longer detection runs than this are older than any lookahead reaches.
constexpr int longestDetectRun = 1 << 24;

// Scales the samples from start on in place while none is above the level,
// sixteen at a time, in one pass; returns where it stopped: the first sixteen
// that hold a loud sample, or the last that are not a whole sixteen.
int silenceWhileQuiet(float* left, float* right, int start, int end, float level, float gain)
{
    // The test against the level is the one detect and waitToArm use, so a sample passed over here
    // would count as quiet there. Without SSE nothing is touched and start is returned, which
    // leaves all the work to the caller's general path.
    int i = start;
#if JUCE_USE_SSE_INTRINSICS
    const __m128 loudLevel = _mm_set1_ps(level);
    const __m128 scale = _mm_set1_ps(gain);

    for (; i + 16 <= end; i += 16)
    {
        __m128 l[4];
        __m128 r[4];
        __m128 loud = _mm_setzero_ps();

        for (int v = 0; v < 4; ++v)
        {
            l[v] = _mm_loadu_ps(left + i + 4 * v);
            r[v] = _mm_loadu_ps(right + i + 4 * v);
            loud = _mm_or_ps(
                loud, _mm_or_ps(_mm_cmpgt_ps(l[v], loudLevel), _mm_cmpgt_ps(r[v], loudLevel)));
        }

        // The sixteen are tested before any is written, so a group that holds a loud sample stays
        // unscaled and detection can still read it.
        if (_mm_movemask_ps(loud) != 0)
            break;

        for (int v = 0; v < 4; ++v)
        {
            _mm_storeu_ps(left + i + 4 * v, _mm_mul_ps(l[v], scale));
            _mm_storeu_ps(right + i + 4 * v, _mm_mul_ps(r[v], scale));
        }
    }
#else
    juce::ignoreUnused(left, right, end, level, gain);
#endif
    return i;
}

// Whether no sample of either channel is above the level.
bool isQuiet(const float* left, const float* right, int count, float level)
{
    // Gathered with a bitwise or and no early exit, which keeps branches out of the loop; callers
    // pass at most quietStretch samples.
    int loud = 0;

    for (int i = 0; i < count; ++i)
        loud |= static_cast<int>(left[i] > level) | static_cast<int>(right[i] > level);

    return loud == 0;
}
} // namespace

// A group number outside the record falls back to 0, so the result can index the shared arrays
// without a further check.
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
    random.setSeedRandomly();

    // addParameter takes ownership; the member stays a plain pointer, through which finishEnvelope
    // reports the end of a trigger to the host.
    triggerParameter = new MQRVParameter("Trigger", "Trigger", &triggerValue);
    addParameter(triggerParameter);

    readWindowSize();

    // Without a message loop nothing would run the checks; a host always has one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        latencyTimer.startTimer(latencyCheckMilliseconds);
}

MardonQrvAudioProcessor::~MardonQrvAudioProcessor()
{
    // The timer stops first so that no callback reaches an object being destroyed. Clearing the
    // master reference turns the weak references held by queued repaints into null.
    latencyTimer.stopTimer();
    masterReference.clear();
    writeSetting("WindowsW", juce::String(windowWidth.load(relaxed)));
    writeSetting("WindowsH", juce::String(windowHeight.load(relaxed)));
}

void MardonQrvAudioProcessor::readWindowSize()
{
    const auto storedWidth = readSetting("WindowsW", {});

    if (storedWidth.isNotEmpty())
    {
        // Text that is not a number reads as 0, and so does a missing height; the check below then
        // replaces width and height together with the defaults.
        windowWidth.store(storedWidth.getIntValue(), relaxed);
        windowHeight.store(readSetting("WindowsH", {}).getIntValue(), relaxed);
    }
    else
    {
        windowWidth.store(defaultWindowWidth, relaxed);
        windowHeight.store(defaultWindowHeight, relaxed);
        writeSetting("WindowsW", juce::String(defaultWindowWidth));
        writeSetting("WindowsH", juce::String(defaultWindowHeight));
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
    return "Mardon QRV";
}

void MardonQrvAudioProcessor::prepareToPlay(double newSampleRate, int)
{
    // A rate below 1 is not stored, so stepFor gets no 0 from here to divide by.
    if (newSampleRate >= 1.0)
        sampleRate.store(static_cast<int32_t>(newSampleRate), relaxed);

    // The line is sized for the longest lookahead on offer, so a new choice during playback needs
    // no new memory. Above largestSampleRate the size stops growing and lookaheadDelay caps the
    // delay instead.
    const int rate = std::min(sampleRate.load(relaxed), GroupChoices::largestSampleRate);
    delayLine.prepare(GroupChoices::samplesFor(GroupChoices::largestLookaheadMilliseconds, rate));
    delayLineLength.store(delayLine.getMaxDelay(), relaxed);
    delayLineStale = false;

    if (juce::MessageManager::existsAndIsCurrentThread())
        updateLatency();
}

// Gives both the delay that processBlock applies and the latency told to the host, so the two
// agree once updateLatency has run. The cap keeps reads inside the line when the rate or the
// choice asks for more than it holds.
int MardonQrvAudioProcessor::lookaheadDelay() const
{
    const int choice = shared->groups[activeGroup()].lookahead.load(relaxed);
    return std::min(GroupChoices::lookaheadSamples(choice, sampleRate.load(relaxed)),
                    delayLineLength.load(relaxed));
}

void MardonQrvAudioProcessor::updateLatency()
{
    const int delay = lookaheadDelay();

    if (delay != getLatencySamples())
        setLatencySamples(delay);
}

// Nothing is freed here; prepareToPlay sizes the delay line again.
void MardonQrvAudioProcessor::releaseResources() {}

bool MardonQrvAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
           layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

// Turns a knob into the change per sample. A full stage lasts 4 times the knob squared, in
// seconds: 0.5 at 48000 Hz gives 0.25 times 192000 = 48000 samples, one second, and 1.0 gives
// four. A knob under smallestStageKnob is raised to it, which bounds the step, and the raised
// value is stored back for the whole group.
float MardonQrvAudioProcessor::stepFor(std::atomic<float>& knob) const
{
    auto v = knob.load(relaxed);

    if (v < smallestStageKnob)
    {
        v = smallestStageKnob;
        knob.store(v, relaxed);
    }

    return 1.0f / (v * v * (static_cast<float>(sampleRate.load(relaxed)) * 4.0f));
}

// Goes back to gain 0 even when an envelope is running, so a trigger restarts it. Steps are worked
// out here and at stage changes, so a knob moved within its own stage takes effect the next time
// that stage begins.
void MardonQrvAudioProcessor::startEnvelope(GroupSettings& settings)
{
    envelopeGain = 0.0f;
    envelopeStage = Attack;
    envelopeStep = stepFor(settings.attack);
    envelopeStartedInBlock = true;
}

// processBlock calls this only when the device number is 0, which leaves the move to one place.
// The flag holds no count: envelopes that end before device 0's next block add up to a single
// move.
void MardonQrvAudioProcessor::advanceGroup(int group)
{
    auto& pending = shared->advancePending[group];

    if (!pending.load(relaxed))
        return;

    // Cleared before last is looked at, so a request in a group of one device is dropped and does
    // not wait for a second device to join.
    pending.store(false, relaxed);

    const int last = shared->lastDevice[group].load(relaxed);

    if (last <= 0)
        return;

    int device = shared->currentDevice[group].load(relaxed);

    switch (shared->groups[group].mode.load(relaxed))
    {
        case MQRV_Singleton::Forward:
            if (++device > last)
                device = 0;
            break;

        // With last = 2 the order is 0, 1, 2, 1, 0, 1. The direction is kept in this instance and
        // not in the shared record.
        case MQRV_Singleton::PingPong:
            if (last == 1)
            {
                device = device == 0 ? 1 : 0;
            }
            else if (pingPongForward)
            {
                if (++device > last)
                {
                    device = last - 1;
                    pingPongForward = false;
                }
            }
            else if (--device < 0)
            {
                device = 1;
                pingPongForward = true;
            }
            break;

        case MQRV_Singleton::Random:
        {
            // With last = 3, k runs from 0 to 4 and the limit turns 4 into 3, so device 3 comes up
            // in two draws out of five and the others in one each. The device that has just played
            // can be drawn again.
            const auto k = static_cast<int>(random.nextFloat() * static_cast<float>(last + 2));
            device = juce::jlimit(0, last, k);
            break;
        }

        default:
            break;
    }

    shared->currentDevice[group].store(device, relaxed);
}

void MardonQrvAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto rate = getSampleRate();

    if (rate >= 1.0)
        sampleRate.store(static_cast<int32_t>(rate), relaxed);

    const int group = activeGroup();

    // The move comes before followOpenDevice so that device 0 sees the new open device in the same
    // block. Both come before the buffer check, so an empty block still passes the turn on.
    if (deviceNumber.load(relaxed) == 0)
        advanceGroup(group);

    followOpenDevice(group);

    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    float* left = buffer.getWritePointer(0);
    float* right = buffer.getWritePointer(1);
    const int delay = lookaheadDelay();

    // A raised trigger starts the envelope on the block's first sample, after
    // that sample's detection.
    if (triggerValue.load(relaxed) > triggerLevel)
    {
        if (envelopeStage == Idle && samplesToStart < 0 && !waitingToArm && isListening(group))
            detect(left, right, 0, 1, group);

        triggerValue.store(triggerConsumed, relaxed);
        // A trigger works on a device that is neither open nor armed, and it replaces a start that
        // detection had put off. If that start were kept, a second envelope would follow once this
        // one ended.
        samplesToStart = -1;
        startEnvelope(shared->groups[group]);
    }

    if (delay == 0)
    {
        // Whatever the line holds now is older than a later lookahead may show.
        delayLineStale = true;
        // Input and output are the same pointers here, which is how runIdle recognises a block
        // without lookahead.
        runStretch({left, right, left, right, numSamples}, group, 0);
    }
    else
    {
        runDelayed(left, right, numSamples, group, delay);
    }

    publishLamps(group, numSamples);
}

void MardonQrvAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer,
                                                   juce::MidiBuffer& midi)
{
    // The signal stays delayed during bypass, so the latency told to the host remains true.
    // Envelope and detection state stand still, and a pending advance waits for device 0's next
    // processBlock.
    const int delay = lookaheadDelay();

    if (delay == 0 || buffer.getNumChannels() < 2)
    {
        delayLineStale = true;
        juce::AudioProcessor::processBlockBypassed(buffer, midi);
        return;
    }

    if (delayLineStale)
    {
        delayLine.clear();
        delayLineStale = false;
    }

    float* left = buffer.getWritePointer(0);
    float* right = buffer.getWritePointer(1);

    for (int index = 0; index < buffer.getNumSamples();)
    {
        const int count = delayLine.stretchFor(delay, buffer.getNumSamples() - index);
        // The line takes the samples first, since pull writes over the same part of the buffer.
        delayLine.push(left + index, right + index, count);
        delayLine.pull(left + index, right + index, count, delay);
        delayLine.advance(count);
        index += count;
    }
}

// The block through the delay line, stretch by stretch: the output is the
// delayed signal, detection reads the undelayed one.
void MardonQrvAudioProcessor::runDelayed(float* left, float* right, int numSamples, int group,
                                         int delay)
{
    if (delayLineStale)
    {
        delayLine.clear();
        delayLineStale = false;
    }

    for (int index = 0; index < numSamples;)
    {
        const int count = delayLine.stretchFor(delay, numSamples - index);
        float* l = left + index;
        float* r = right + index;

        // Fed before it is read, because both pull calls overwrite the block; detection then reads
        // the undelayed samples from the line.
        delayLine.push(l, r, count);

        // With nothing to detect or play, silencing is folded into the read. The test is repeated
        // for each stretch, so a device that becomes open in mid-block goes through runIdle from
        // the next stretch on.
        if (envelopeStage == Idle && samplesToStart < 0 && !isListening(group))
        {
            delayLine.pullScaled(l, r, count, delay, envelopeGain);
        }
        else
        {
            delayLine.pull(l, r, count, delay);
            runStretch({l, r, delayLine.inputLeft(), delayLine.inputRight(), count}, group, delay);
        }

        delayLine.advance(count);
        index += count;
    }
}

void MardonQrvAudioProcessor::runStretch(const Stretch& s, int group, int delay)
{
    int index = 0;

    // An envelope that ends inside the stretch gives way to detection on the very next sample. A
    // hit on the first sample leaves index where it is but starts the envelope or a wait, so the
    // loop still moves on.
    while (index < s.numSamples)
    {
        if (envelopeStage == Idle)
        {
            if (samplesToStart >= 0)
                runBeforeStart(s, index);
            else
                runIdle(s, index, group, delay);
        }

        if (index < s.numSamples && envelopeStage != Idle)
            runEnvelope(s.left, s.right, index, s.numSamples, group);
    }
}

// An envelope that starts and ends within one block still lights the lamp,
// for at least minimumLitMs from its start.
void MardonQrvAudioProcessor::publishLamps(int group, int numSamples)
{
    const bool playing = envelopeStage != Idle;

    if (envelopeStartedInBlock)
        litSamplesLeft = sampleRate.load(relaxed) * minimumLitMs / 1000;
    else
        litSamplesLeft = std::max(0, litSamplesLeft - numSamples);

    // playingAtBlockEnd still holds the previous block's state here, so the block in which an
    // envelope ends is shown lit. It must be updated after this line.
    envelopeLit.store(playingAtBlockEnd || playing || litSamplesLeft > 0, relaxed);
    openLight.store(!isListening(group) ? openLightOff
                    : waitingToArm      ? openLightWaiting
                                        : openLightArmed,
                    relaxed);
    envelopeStartedInBlock = false;
    playingAtBlockEnd = playing;
}

bool MardonQrvAudioProcessor::isOpenDevice(int group) const
{
    return shared->currentDevice[group].load(relaxed) == deviceNumber.load(relaxed);
}

// A threshold of exactly 1.0 switches detection off, while the trigger still works. Below that the
// level is the square of the threshold: 0.4 gives 0.16.
bool MardonQrvAudioProcessor::isListening(int group) const
{
    return shared->groups[group].threshold.load(relaxed) != 1.0f && isOpenDevice(group);
}

// A device that has just become its group's open device waits to arm.
void MardonQrvAudioProcessor::followOpenDevice(int group)
{
    // Acts only on the change from closed to open, so the repeated calls from processBlock and
    // runIdle do not restart a wait under way.
    const bool open = isOpenDevice(group);

    if (open && !wasOpen)
        beginWaitingToArm(group);

    wasOpen = open;
}

int MardonQrvAudioProcessor::rearmTime(int group) const
{
    return GroupChoices::rearmSamples(shared->groups[group].rearm.load(relaxed),
                                      sampleRate.load(relaxed));
}

void MardonQrvAudioProcessor::beginWaitingToArm(int group)
{
    // With a re-arm time of 0 there is no wait and detection can go on at once.
    if (rearmTime(group) > 0)
    {
        waitingToArm = true;
        quietRun = 0;
    }
}

// Counts quiet samples in a row from start on; returns the sample after the
// one that completes the re-arm time, where detection begins and the onset of
// a hit is searched from, or end.
int MardonQrvAudioProcessor::waitToArm(const float* left, const float* right, int start, int end,
                                       int group)
{
    const int needed = rearmTime(group);
    const float threshold = shared->groups[group].threshold.load(relaxed);
    const float level = threshold * threshold;
    int run = quietRun;
    int i = start;

    while (i < end && run < needed)
    {
        const int stretchEnd = std::min(i + quietStretch, end);

        if (isQuiet(left + i, right + i, stretchEnd - i, level))
        {
            // Takes no more than is still needed: with needed = 100 and run = 90, a quiet stretch
            // of 32 gives 10, and detection begins on the eleventh sample.
            const int taken = std::min(stretchEnd - i, needed - run);
            run += taken;
            i += taken;
            continue;
        }

        // One loud sample sets the run back to 0, so the quiet has to be unbroken; quietRun
        // carries it from block to block.
        for (; i < stretchEnd && run < needed; ++i)
            run = left[i] > level || right[i] > level ? 0 : run + 1;
    }

    quietRun = run;

    if (run >= needed)
    {
        waitingToArm = false;
        detectRun = 0;
    }

    return i;
}

// Counts loud and quiet samples from start on; returns the sample on which the
// count reaches its target, or end. Keeps the length of the run since the
// counter was last 0, up to the target sample or the end.
int MardonQrvAudioProcessor::detect(const float* left, const float* right, int start, int end,
                                    int group)
{
    const float threshold = shared->groups[group].threshold.load(relaxed);
    const float level = threshold * threshold;
    int counter = detectCounter;
    // Turns the run carried over from earlier calls back into an index, which may lie before this
    // buffer. With start = 0 and detectRun = 5 it is -6, and the run so far covers samples -5 to
    // -1.
    int lastZero = start - 1 - detectRun;

    for (int i = start; i < end;)
    {
        const int stretchEnd = std::min(i + quietStretch, end);

        if (isQuiet(left + i, right + i, stretchEnd - i, level))
        {
            // Gives the same result as counting one by one: a counter of 20 less 32 is -12, held
            // at 0, and the last sample of the stretch becomes the last zero.
            counter -= stretchEnd - i;

            if (counter <= 0)
            {
                counter = 0;
                lastZero = stretchEnd - 1;
            }

            i = stretchEnd;
            continue;
        }

        for (; i < stretchEnd; ++i)
        {
            if (left[i] > level || right[i] > level)
            {
                // One loud sample is undone by ten quiet ones, so loud samples have to come more
                // often than one in eleven for the count to climb.
                counter += 10;

                if (counter >= detectionTarget)
                {
                    detectCounter = counter;
                    detectRun = i - lastZero;
                    return i;
                }
            }
            else if (--counter <= 0)
            {
                counter = 0;
                lastZero = i;
            }
        }
    }

    detectCounter = counter;
    // The run goes on into the next call; the cap keeps a very long one from overflowing.
    detectRun = std::min(end - 1 - lastZero, longestDetectRun);
    return end;
}

// A stretch of quiet samples: it brings a waiting device nearer to arming,
// and takes the counter down, to 0 at the least.
void MardonQrvAudioProcessor::passQuiet(int count, int group)
{
    // Must leave the same state as waitToArm and detect would. With needed = 100, quietRun = 90
    // and count = 32, ten samples finish the wait and the other 22 are taken off the counter.
    if (waitingToArm)
    {
        const int needed = rearmTime(group);
        const int toArm = std::max(0, needed - quietRun);

        if (count < toArm)
        {
            quietRun += count;
            return;
        }

        quietRun = needed;
        waitingToArm = false;
        detectRun = 0;
        count -= toArm;
    }

    detectCounter -= count;

    if (detectCounter <= 0)
    {
        detectCounter = 0;
        detectRun = 0;
    }
    else
    {
        // The counter is still above 0, so the quiet samples belong to the run and move its onset
        // further back.
        detectRun = std::min(detectRun + count, longestDetectRun);
    }
}

// Silence while idle. Leaves index at the sample on which detection reaches
// its target (counted, not yet written) or at the end. The envelope then
// starts on the hit's onset in the delayed signal: the first sample of the
// detection run, or delay samples back when the run is longer.
void MardonQrvAudioProcessor::runIdle(const Stretch& s, int& index, int group, int delay)
{
    const int start = index;
    int end = s.numSamples;
    // The open device can change within a block, as device 0 may run on another thread. Looking
    // again here makes a device that has just become open wait to arm before it detects.
    followOpenDevice(group);

    int silenced = start;

    if (isListening(group))
    {
        int from = start;

        // Without lookahead the samples detection reads are the ones written
        // out: a quiet stretch at the start is counted and silenced in one pass.
        if (s.inputLeft == s.left)
        {
            const float threshold = shared->groups[group].threshold.load(relaxed);
            silenced = silenceWhileQuiet(s.left, s.right, start, s.numSamples,
                                         threshold * threshold, envelopeGain);
            passQuiet(silenced - start, group);
            from = silenced;
        }

        if (waitingToArm)
            from = waitToArm(s.inputLeft, s.inputRight, from, s.numSamples, group);

        // Tested anew because waitToArm may have just ended the wait; detection then reads on from
        // the sample it returned. If the wait goes on, end stays at the end of the stretch and all
        // of it is silenced.
        if (!waitingToArm)
            end = detect(s.inputLeft, s.inputRight, from, s.numSamples, group);
    }

    // Silencing comes after detection, since without lookahead both use the same memory. The
    // sample at end is left out: the envelope or runBeforeStart scales it, and doing it here would
    // wipe the hit's first audible sample.
    juce::FloatVectorOperations::multiply(s.left + silenced, envelopeGain, end - silenced);
    juce::FloatVectorOperations::multiply(s.right + silenced, envelopeGain, end - silenced);
    index = end;

    if (end == s.numSamples)
        return;

    // detectRun counts the hit's own sample, hence the 1. With the last zero at 99 and the hit at
    // 119 the run is 20 and the onset is 19 back. A delay of 64 gives a wait of 45, so the
    // envelope starts at 164, where the line puts out sample 100.
    const int onsetDistance = detectRun - 1;
    const int wait = delay - std::min(onsetDistance, delay);

    if (wait == 0)
        startEnvelope(shared->groups[group]);
    else
        samplesToStart = wait;
}

// Silence until the envelope that detection found starts.
void MardonQrvAudioProcessor::runBeforeStart(const Stretch& s, int& index)
{
    const int count = std::min(samplesToStart, s.numSamples - index);
    juce::FloatVectorOperations::multiply(s.left + index, envelopeGain, count);
    juce::FloatVectorOperations::multiply(s.right + index, envelopeGain, count);
    index += count;
    samplesToStart -= count;

    // When the wait runs out right at the end of a stretch, samplesToStart stays 0, which still
    // counts as put off, and the next stretch starts the envelope on its first sample.
    if (samplesToStart == 0 && index < s.numSamples)
    {
        samplesToStart = -1;
        startEnvelope(shared->groups[activeGroup()]);
    }
}

// Steps the envelope from index on; returns after the sample on which it ends,
// or at the end of the block.
void MardonQrvAudioProcessor::runEnvelope(float* left, float* right, int& index, int numSamples,
                                          int group)
{
    auto& settings = shared->groups[group];
    float gain = envelopeGain;
    float step = envelopeStep;
    float position = holdPosition;
    int stage = envelopeStage;
    int i = index;

    while (i < numSamples && stage != Idle)
    {
        switch (stage)
        {
            case Attack:
                gain += step;

                // The gain moves before the sample is scaled, and the stage ends on the sample
                // that would pass 1. A step of 0.25 gives 0.25, 0.5, 0.75, 1.0 and once more 1.0,
                // and that fifth sample changes the stage.
                if (gain > 1.0f)
                {
                    gain = 1.0f;

                    if (settings.hold.load(relaxed) > holdSkipLimit)
                    {
                        stage = Hold;
                        position = 0.0f;
                        step = stepFor(settings.hold);
                    }
                    else
                    {
                        stage = Decay;
                        step = stepFor(settings.decay);
                    }
                }
                break;

            case Hold:
                position += step;

                if (position > 1.0f)
                {
                    position = 1.0f;
                    stage = Decay;
                    step = stepFor(settings.decay);
                }
                break;

            // This is Decay, as the loop stops on Idle. The gain must end at exactly 0, because
            // the idle code silences by multiplying with envelopeGain.
            default:
                gain -= step;

                if (gain < 0.0f)
                {
                    gain = 0.0f;
                    step = 0.0f;
                    stage = Idle;
                }
                break;
        }

        left[i] *= gain;
        right[i] *= gain;
        ++i;
    }

    envelopeGain = gain;
    envelopeStep = step;
    holdPosition = position;
    envelopeStage = stage;
    index = i;

    if (stage == Idle)
        finishEnvelope(group);
}

void MardonQrvAudioProcessor::finishEnvelope(int group)
{
    // Raised whatever started the envelope, so a triggered device that is not open also moves the
    // group on. Until device 0 takes the flag, a device that is still open can detect again once
    // armed, with its count begun anew.
    shared->advancePending[group].store(true, relaxed);
    detectCounter = 0;
    detectRun = 0;
    beginWaitingToArm(group);

    if (notifyTriggerEnd.load(relaxed))
    {
        triggerParameter->setValueNotifyingHost(0.0f);
        notifyTriggerEnd.store(false, relaxed);
    }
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

    // setStateInformation refuses a whole chunk for one choice that is not on its list, so such a
    // choice is saved as 0.
    const int lookahead = settings.lookahead.load(relaxed);
    const int rearm = settings.rearm.load(relaxed);
    fields.lookahead =
        GroupChoices::isValidLookahead(lookahead) ? static_cast<int8_t>(lookahead) : 0;
    fields.rearm = GroupChoices::isValidRearm(rearm) ? static_cast<int8_t>(rearm) : 0;

    juce::MemoryOutputStream out(destData, false);
    StateChunk::write(fields, out);
}

void MardonQrvAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Null or empty data becomes a stream of length 0. The stream reads the caller's memory
    // without a copy, so it must not outlive this call.
    juce::MemoryInputStream in(data, data != nullptr && sizeInBytes > 0 ? (size_t)sizeInBytes : 0,
                               false);

    // The names bind by position, so their order has to match the members of what StateChunk::read
    // returns.
    const auto [device, group, last, mode, attack, hold, decay, threshold, lookahead, rearm] =
        StateChunk::read(in);

    // A chunk that names no group slot, holds a knob that is not a number or a
    // choice that is not on its list is damaged: it is ignored whole, so
    // nothing of the instance or the record changes.
    if (!MQRV_Singleton::isValidGroup(group) || !std::isfinite(attack) || !std::isfinite(hold) ||
        !std::isfinite(decay) || !std::isfinite(threshold) ||
        !GroupChoices::isValidLookahead(lookahead) || !GroupChoices::isValidRearm(rearm))
        return;

    // These settings belong to the group, so loading one device's state changes them for all its
    // devices, and the last state loaded wins. The fields are stored one by one, so a device that
    // is processing may briefly see old and new values mixed.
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

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updateLatency();

        if (auto* editor = getActiveEditor())
            editor->repaint();
    }
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        // Repainting belongs on the message thread. The processor may be gone by the time the call
        // runs, hence the weak reference.
        juce::MessageManager::callAsync(
            [safeThis = juce::WeakReference<MardonQrvAudioProcessor>(this)]
            {
                if (auto* processor = safeThis.get())
                    if (auto* editor = processor->getActiveEditor())
                        editor->repaint();
            });
    }
}
