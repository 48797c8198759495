#include "GateEngine.h"

#include "SampleOps.h"

#include <algorithm>

void GateEngine::prepare(int sampleRate)
{
    lookahead.prepare(sampleRate);
    detectors.prepare(sampleRate);
    reset();
}

void GateEngine::reset() noexcept
{
    detectors.reset();
    rearm.reset();
    lookahead.reset();
    envelope_.reset();
    opensAtNextBlock = false;
    ownEnvelope = true;
    mirroredLast = false;
    openInSplit = false;
    started = false;
    ended = false;
}

bool GateEngine::processMirrored(float* left, float* right, int numSamples,
                                 const GroupSnapshot& group, Group& record, int64_t blockStart,
                                 MirroredTurn& turn, int32_t device) noexcept
{
    started = false;
    ended = false;
    handOver = nullptr;
    mirror = {&turn, &record, blockStart, device};
    open = true;
    held = false;
    changeAt = GroupHandOver::noChange;
    envelope_.prepare(group.sampleRate);
    chooseDetector(group);

    if (opensAtNextBlock)
    {
        opensAtNextBlock = false;
        deviceOpened(group);
    }

    runBlock(left, right, numSamples, group);

    mirroredLast = true;
    openInSplit = turn.open() == device;
    mirror = {};
    return ended;
}

void GateEngine::dropOthersEnvelope(const GroupSnapshot& group) noexcept
{
    if (ownEnvelope || (envelope_.isIdle() && !lookahead.isStartScheduled()))
        return;

    envelope_.reset();
    lookahead.cancelStart();
    detector_->reset();
    rearm.begin(group.rearmSamples);
    ownEnvelope = true;
}

void GateEngine::leaveCommonSplit() noexcept
{
    if (!mirroredLast)
        return;

    mirroredLast = false;
    opensAtNextBlock = false;

    if (!ownEnvelope)
        envelope_.reset();

    // A hit found for another device does not start here.
    if (!openInSplit)
        lookahead.cancelStart();

    ownEnvelope = true;
}

void GateEngine::deviceOpened(const GroupSnapshot& group) noexcept
{
    rearm.begin(group.rearmSamples);
}

void GateEngine::catchUp(int back, const GroupSnapshot& group) noexcept
{
    const int delay = group.lookaheadDelay;
    back = std::min(back, delay);
    chooseDetector(group);
    lookahead.useDelay(delay);

    if (back <= 0 || hasFoundHit() || !group.detecting)
        return;

    const auto& line = lookahead.delayLine();
    // The kept input is the first the device listens to since it was last
    // open.
    detector_->stopListening();

    while (back > 0)
    {
        const int count = line.keptStretch(back);
        const float* left = line.keptLeft(back);
        const float* right = line.keptRight(back);
        int from = 0;

        if (rearm.isWaiting())
        {
            from = rearm.process(left, right, 0, count, group.level, group.rearmSamples,
                                 detector_->hearsEitherPolarity());

            if (!rearm.isWaiting())
                detector_->listenAfresh();
            detector_->stopListening();
        }

        if (!rearm.isWaiting())
        {
            if (detector_->wantsPriming())
                prime(from - back, nullptr, nullptr, delay);

            const int found = detect(left, right, from, count, group);

            if (found < count)
            {
                if (lookahead.scheduleStart(detector_->onsetDistance(), delay, back - found))
                    startEnvelope(group.knobs);
                return;
            }
        }

        back -= count;
    }
}

int GateEngine::untilChange(const Stretch& s, int index) const noexcept
{
    return std::min(s.numSamples, changeAt - s.offset) - index;
}

// At or after the sample from which the hand-over may change the device's
// openness.
void GateEngine::followHandOver(const Stretch& s, int index, const GroupSnapshot& group) noexcept
{
    const bool counting = detector_->count() > 0;

    if (handOver->reachChange(s.offset + index, hasFoundHit(), counting))
        deviceOpened(group);

    open = handOver->isOpen();
    held = handOver->isHeld();
    changeAt = handOver->nextChange();
}

bool GateEngine::processBypassed(float* left, float* right, int numSamples, int delay) noexcept
{
    lookahead.useDelay(delay);

    if (delay == 0)
        return false;

    auto& line = lookahead.delayLine();

    for (int index = 0; index < numSamples;)
    {
        const int count = line.stretchFor(delay, numSamples - index);
        line.push(left + index, right + index, count);
        line.pull(left + index, right + index, count, delay);
        line.advance(count);
        index += count;
    }

    return true;
}

void GateEngine::startEnvelope(const StageKnobs& knobs) noexcept
{
    envelope_.start(knobs);
    ownEnvelope = mirror.turn == nullptr || mirror.turn->open() == mirror.device;
    started = ownEnvelope;
}

// The block through the delay line, stretch by stretch: the output is the
// delayed signal, read from the line where it is written out, and detection
// reads the undelayed one.
void GateEngine::runDelayed(float* left, float* right, int numSamples,
                            const GroupSnapshot& group) noexcept
{
    const int delay = group.lookaheadDelay;
    auto& line = lookahead.delayLine();

    for (int index = 0; index < numSamples;)
    {
        const int count = line.stretchFor(delay, numSamples - index);
        float* l = left + index;
        float* r = right + index;
        const Stretch s{l,
                        r,
                        line.keptLeft(delay),
                        line.keptRight(delay),
                        line.inputLeft(),
                        line.inputRight(),
                        count,
                        index};

        line.push(l, r, count);

        if (envelope_.isIdle() && !lookahead.isStartScheduled() && !listening(group) &&
            untilChange(s, 0) == count)
        {
            detector_->stopListening();
            line.pullScaled(l, r, count, delay, envelope_.gain());
        }
        else
        {
            runStretch(s, group, delay);
        }

        line.advance(count);
        index += count;
    }
}

// Silence while idle. Leaves index at the sample on which detection finds a
// hit (counted, not yet written) or at the end. The envelope then starts on
// the hit's onset in the delayed signal: the first sample of the detection
// run, or delay samples back when the run is longer.
void GateEngine::runIdle(const Stretch& s, int& index, const GroupSnapshot& group,
                         int delay) noexcept
{
    const int start = index;
    const float gain = envelope_.gain();
    const int stop = start + untilChange(s, start);
    int end = stop;
    int silenced = start;

    if (!listening(group))
        detector_->stopListening();

    if (listening(group))
    {
        int from = start;

        // Without lookahead the samples detection reads are the ones written
        // out: a quiet stretch at the start is counted and silenced in one pass,
        // by a detector that counts quiet stretches.
        if (s.inputLeft == s.left && detector_->countsQuietStretches())
        {
            silenced =
                SampleOps::silenceWhileQuiet(s.left, s.right, start, stop, group.level, gain);
            passQuiet(silenced - start, group);
            from = silenced;
        }

        if (rearm.isWaiting())
        {
            // Quiet means quiet either way for a detector that hears either
            // polarity.
            from = rearm.process(s.inputLeft, s.inputRight, from, stop, group.level,
                                 group.rearmSamples, detector_->hearsEitherPolarity());

            if (!rearm.isWaiting())
                detector_->listenAfresh();
            detector_->stopListening();
        }

        if (!rearm.isWaiting())
        {
            if (delay > 0 && detector_->wantsPriming())
                prime(from, s.inputLeft, s.inputRight, delay);

            end = detect(s.inputLeft, s.inputRight, from, stop, group);
        }
    }

    scaleOut(s, silenced, end - silenced, gain);
    index = end;

    if (end == stop)
        return;

    if (lookahead.scheduleStart(detector_->onsetDistance(), delay))
        startEnvelope(group.knobs);
}

void GateEngine::chooseDetector(const GroupSnapshot& group) noexcept
{
    Detector& chosen = detectors.chosen(group.detect);

    if (&chosen == detector_)
        return;

    detector_ = &chosen;
    chosen.reset();
}

int GateEngine::detect(const float* left, const float* right, int from, int end,
                       const GroupSnapshot& group) noexcept
{
    return detector_->find(left, right, from, end, group.level);
}

// So a device that starts to listen right after the hit before it, as after
// a hand-over, hears that hit's tail as the past and finds the next hit from
// the first sample it listens to.
void GateEngine::prime(int start, const float* left, const float* right, int delay) noexcept
{
    const auto& line = lookahead.delayLine();
    const int keptEnd = std::min(start, 0);
    int from = start - std::min(detector_->primingLength(), delay);

    detector_->startPriming();

    while (from < keptEnd)
    {
        const int back = -from;
        const int piece = std::min(line.keptStretch(back), keptEnd - from);
        detector_->prime(line.keptLeft(back), line.keptRight(back), piece);
        from += piece;
    }

    if (from < start)
        detector_->prime(left + from, right + from, start - from);
}

void GateEngine::scaleOut(const Stretch& s, int index, int count, float gain) noexcept
{
    if (s.sourceLeft == s.left)
    {
        SampleOps::multiply(s.left + index, gain, count);
        SampleOps::multiply(s.right + index, gain, count);
        return;
    }

    SampleOps::copyWithMultiply(s.left + index, s.sourceLeft + index, gain, count);
    SampleOps::copyWithMultiply(s.right + index, s.sourceRight + index, gain, count);
}

// Silence until the envelope that detection found starts.
void GateEngine::runBeforeStart(const Stretch& s, int& index, const GroupSnapshot& group) noexcept
{
    const int count = lookahead.passBeforeStart(s.numSamples - index);
    scaleOut(s, index, count, envelope_.gain());
    index += count;

    if (index < s.numSamples && lookahead.takeDueStart())
        startEnvelope(group.knobs);
}

// Steps the envelope from index on, up to the sample on which it ends or the
// end of the stretch. An envelope that ends clears the count and begins the
// re-arm wait.
void GateEngine::runEnvelope(const Stretch& s, int& index, const GroupSnapshot& group) noexcept
{
    // Another device's envelope runs here unheard.
    index = ownEnvelope ? envelope_.process(s.sourceLeft, s.sourceRight, s.left, s.right, index,
                                            s.numSamples, group.knobs)
                        : envelope_.processSilenced(s.sourceLeft, s.sourceRight, s.left, s.right,
                                                    index, s.numSamples, group.knobs);

    if (!envelope_.isIdle())
        return;

    ended = ended || ownEnvelope;
    detector_->reset();
    rearm.begin(group.rearmSamples);

    if (mirror.turn != nullptr)
    {
        mirror.turn->handOver(*mirror.record, mirror.blockStart + s.offset + index, group.mode,
                              group.lastDevice);
        ownEnvelope = true;

        // Without lookahead the next device opens at the next block, and
        // nothing of this one counts meanwhile.
        if (group.lookaheadDelay == 0)
        {
            held = true;
            opensAtNextBlock = true;
        }
        return;
    }

    // The rest of the hit is no new one: in a group of several devices the
    // hand-over holds the device from counting until the group has moved on.
    if (handOver != nullptr)
    {
        handOver->envelopeEnded(s.offset + index);
        open = handOver->isOpen();
        held = handOver->isHeld();
        changeAt = handOver->nextChange();
    }
}

// A stretch of quiet samples: it brings a waiting device nearer to arming,
// and takes the count down.
void GateEngine::passQuiet(int count, const GroupSnapshot& group) noexcept
{
    if (rearm.isWaiting())
    {
        count = rearm.passQuiet(count, group.rearmSamples);

        if (rearm.isWaiting())
            return;

        detector_->listenAfresh();
    }

    detector_->passQuiet(count);
}
