#include "GateEngine.h"

#include "SampleOps.h"

void GateEngine::prepare(int sampleRate)
{
    lookahead.prepare(sampleRate);
    drums.prepare(sampleRate);
}

void GateEngine::reset() noexcept
{
    detector_.reset();
    drums.restart();
    drumsHeardLast = false;
    awaitingHandOver = false;
    rearm.reset();
    lookahead.reset();
    envelope_.reset();
    started = false;
    ended = false;
}

void GateEngine::deviceOpened(const GroupSnapshot& group) noexcept
{
    rearm.begin(group.rearmSamples);
}

bool GateEngine::process(float* left, float* right, int numSamples, const GroupSnapshot& group,
                         GroupSettings& knobs, bool triggered) noexcept
{
    started = false;
    ended = false;
    envelope_.prepare(group.sampleRate);

    // The hand-over after this device's envelope has happened.
    if (!group.handOverPending)
        awaitingHandOver = false;

    if (triggered)
    {
        if (envelope_.isIdle() && !lookahead.isStartScheduled() && !rearm.isWaiting() &&
            listens(group))
            detect(left, right, 0, 1, group);

        lookahead.cancelStart();
        startEnvelope(knobs);
    }

    const int delay = group.lookaheadDelay;
    lookahead.useDelay(delay);

    if (delay == 0)
        runStretch({left, right, left, right, numSamples}, group, knobs, 0);
    else
        runDelayed(left, right, numSamples, group, knobs);

    return ended;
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

void GateEngine::startEnvelope(GroupSettings& knobs) noexcept
{
    envelope_.start(knobs);
    started = true;
}

// The block through the delay line, stretch by stretch: the output is the
// delayed signal, detection reads the undelayed one.
void GateEngine::runDelayed(float* left, float* right, int numSamples, const GroupSnapshot& group,
                            GroupSettings& knobs) noexcept
{
    const int delay = group.lookaheadDelay;
    auto& line = lookahead.delayLine();

    for (int index = 0; index < numSamples;)
    {
        const int count = line.stretchFor(delay, numSamples - index);
        float* l = left + index;
        float* r = right + index;

        line.push(l, r, count);

        if (envelope_.isIdle() && !lookahead.isStartScheduled() && !listens(group))
        {
            drumsHeardLast = false;
            line.pullScaled(l, r, count, delay, envelope_.gain());
        }
        else
        {
            line.pull(l, r, count, delay);
            runStretch({l, r, line.inputLeft(), line.inputRight(), count}, group, knobs, delay);
        }

        line.advance(count);
        index += count;
    }
}

void GateEngine::runStretch(const Stretch& s, const GroupSnapshot& group, GroupSettings& knobs,
                            int delay) noexcept
{
    int index = 0;

    while (index < s.numSamples)
    {
        if (envelope_.isIdle())
        {
            if (lookahead.isStartScheduled())
                runBeforeStart(s, index, knobs);
            else
                runIdle(s, index, group, knobs, delay);
        }

        if (index < s.numSamples && !envelope_.isIdle())
            runEnvelope(s, index, group, knobs);
    }
}

// Silence while idle. Leaves index at the sample on which detection finds a
// hit (counted, not yet written) or at the end. The envelope then starts on
// the hit's onset in the delayed signal: the first sample of the detection
// run, or delay samples back when the run is longer.
void GateEngine::runIdle(const Stretch& s, int& index, const GroupSnapshot& group,
                         GroupSettings& knobs, int delay) noexcept
{
    const int start = index;
    const float gain = envelope_.gain();
    int end = s.numSamples;
    int silenced = start;

    if (!listens(group))
        drumsHeardLast = false;

    if (listens(group))
    {
        int from = start;

        // Without lookahead the samples detection reads are the ones written
        // out: a quiet stretch at the start is counted and silenced in one pass.
        // The Drums detector hears every sample.
        if (s.inputLeft == s.left && !group.drums)
        {
            silenced = SampleOps::silenceWhileQuiet(s.left, s.right, start, s.numSamples,
                                                    group.level, gain);
            passQuiet(silenced - start, group);
            from = silenced;
        }

        if (rearm.isWaiting())
        {
            // Quiet means quiet either way for the Drums detector.
            from = rearm.process(s.inputLeft, s.inputRight, from, s.numSamples, group.level,
                                 group.rearmSamples, group.drums);

            if (!rearm.isWaiting())
                detector_.restartRun();
            drumsHeardLast = false;
        }

        if (!rearm.isWaiting())
            end = detect(s.inputLeft, s.inputRight, from, s.numSamples, group);
    }

    SampleOps::multiply(s.left + silenced, gain, end - silenced);
    SampleOps::multiply(s.right + silenced, gain, end - silenced);
    index = end;

    if (end == s.numSamples)
        return;

    if (lookahead.scheduleStart(onsetDistance(group), delay))
        startEnvelope(knobs);
}

int GateEngine::detect(const float* left, const float* right, int from, int end,
                       const GroupSnapshot& group) noexcept
{
    if (!group.drums)
        return detector_.process(left, right, from, end, group.level);

    if (!drumsHeardLast)
        drums.restart();

    const int found = drums.process(left, right, from, end, group.level);
    drumsHeardLast = found == end;
    return found;
}

int GateEngine::onsetDistance(const GroupSnapshot& group) const noexcept
{
    return group.drums ? drums.onsetDistance() : detector_.onsetDistance();
}

// Silence until the envelope that detection found starts.
void GateEngine::runBeforeStart(const Stretch& s, int& index, GroupSettings& knobs) noexcept
{
    const int count = lookahead.passBeforeStart(s.numSamples - index);
    SampleOps::multiply(s.left + index, envelope_.gain(), count);
    SampleOps::multiply(s.right + index, envelope_.gain(), count);
    index += count;

    if (index < s.numSamples && lookahead.takeDueStart())
        startEnvelope(knobs);
}

// Steps the envelope from index on, up to the sample on which it ends or the
// end of the stretch. An envelope that ends clears the count and begins the
// re-arm wait.
void GateEngine::runEnvelope(const Stretch& s, int& index, const GroupSnapshot& group,
                             GroupSettings& knobs) noexcept
{
    index = envelope_.process(s.left, s.right, index, s.numSamples, knobs);

    if (!envelope_.isIdle())
        return;

    ended = true;
    // The rest of the hit is no new one: in a group of several devices the
    // device counts nothing more until the group has handed over.
    awaitingHandOver = group.handsOver;
    drumsHeardLast = false;
    detector_.reset();
    rearm.begin(group.rearmSamples);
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

        detector_.restartRun();
    }

    detector_.passQuiet(count);
}
