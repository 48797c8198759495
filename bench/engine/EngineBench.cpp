// Times the gate's block processing per stereo frame, beside two floors: a
// constant multiply of both channels and a plain per-sample gate.

#include "MardonQrvAudioProcessor.h"
#include "PlainGate.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Median nanoseconds per frame of running one block, over repeated runs.
double nanosecondsPerFrame(int blockSize, const std::function<void()>& runBlock)
{
    const int blocksPerRun = std::max(1, 262144 / blockSize);
    std::vector<double> runs;

    for (int warm = 0; warm < blocksPerRun; ++warm)
        runBlock();

    for (int run = 0; run < 31; ++run)
    {
        const auto start = Clock::now();

        for (int b = 0; b < blocksPerRun; ++b)
            runBlock();

        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        runs.push_back(elapsed.count() / (blocksPerRun * static_cast<double>(blockSize)));
    }

    std::nth_element(runs.begin(), runs.begin() + 15, runs.end());
    return runs[15];
}

struct Case
{
    const char* name;
    // Once, before the timing, and before every block.
    std::function<void(MardonQrvAudioProcessor&, juce::AudioBuffer<float>&)> setUp;
    std::function<void(MardonQrvAudioProcessor&, juce::AudioBuffer<float>&)> prepare;
};

void fill(juce::AudioBuffer<float>& buffer, float level)
{
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), level,
                                          buffer.getNumSamples());
}

// Loud samples between quiet ones, never enough of them to find a hit: each
// loud one adds what the quiet ones after it take away.
void fillLoudNeverAHit(juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, i % 11 == 0 ? 0.5f : 0.0f);
}

// Quiet input with a loud sample now and then, more often than the longest
// re-arm time: a waiting device never arms.
void fillQuietNeverArmed(juce::AudioBuffer<float>& buffer, int64_t& frame)
{
    fill(buffer, 0.01f);

    for (int i = 0; i < buffer.getNumSamples(); ++i, ++frame)
        if (frame % 2048 == 0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample(ch, i, 0.5f);
}
} // namespace

// Arguments, both optional: a part of the case names to run, and one block
// size, any size.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    const int onlyBlockSize = argc > 2 ? std::atoi(argv[2]) : 0;

    const auto nothing = [](MardonQrvAudioProcessor&, juce::AudioBuffer<float>&) {};
    const auto fillQuiet = [](MardonQrvAudioProcessor&, juce::AudioBuffer<float>& b)
    { fill(b, 0.01f); };
    const auto fillLoud = [](MardonQrvAudioProcessor&, juce::AudioBuffer<float>& b)
    { fillLoudNeverAHit(b); };
    const auto longKnobs = [](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>&)
    {
        auto& group = p.shared->groups[0];
        group.setAttack(1.0f);
        group.setHold(1.0f);
        group.setDecay(1.0f);
    };
    // Started again as soon as it has ended and its lamp is out.
    const auto runEnvelope = [](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
    {
        fill(b, 0.5f);
        if (!p.envelopeLit.load())
            p.triggerValue = 1.0f;
    };
    const auto closeDevice = [](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
    {
        fill(b, 0.5f);
        p.deviceNumber = 1;
    };
    // An open device waiting to arm: the longest re-arm time, after an
    // envelope of a few samples.
    const auto startWaiting = [](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
    {
        auto& group = p.shared->groups[0];
        group.setRearm(4);
        group.setAttack(0.0f);
        group.setHold(0.0f);
        group.setDecay(0.0f);
        p.triggerValue = 1.0f;
        fill(b, 0.5f);
        juce::MidiBuffer midi;
        p.processBlock(b, midi);
    };
    auto frame = std::make_shared<int64_t>(0);
    const auto fillWaitingQuiet = [frame](MardonQrvAudioProcessor&, juce::AudioBuffer<float>& b)
    { fillQuietNeverArmed(b, *frame); };
    const auto fillWaitingLoud = [](MardonQrvAudioProcessor&, juce::AudioBuffer<float>& b)
    { fill(b, 0.5f); };
    // The same with a lookahead of 10 ms.
    const auto withLookahead = [](auto setUp)
    {
        return [setUp](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
        {
            p.shared->groups[0].setLookahead(2);
            setUp(p, b);
        };
    };

    // A group of two whose envelopes, of a sample per stage, are started by
    // hand in every block: every block hands the group over.
    const auto shortKnobs = [](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>&)
    {
        auto& group = p.shared->groups[0];
        p.shared->groups[0].setLastDevice(1);
        group.setThreshold(1.0f);
        group.setAttack(0.0f);
        group.setHold(0.0f);
        group.setDecay(0.0f);
    };
    const auto endEveryBlock = [](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
    {
        fill(b, 0.01f);
        p.triggerValue = 1.0f;
    };
    // Every other block the device learns at its start that the group has
    // been its own for 200 samples, and catches up on them; in between the
    // group is another device's.
    auto takeOvers = std::make_shared<int64_t>(0);
    const auto takeOverEveryOtherBlock =
        [takeOvers](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
    {
        fill(b, 0.01f);
        auto& group = p.shared->groups[0];
        group.setLastDevice(1);
        group.restart(1);

        // Device 0 is open from 200 samples before the block.
        if (++*takeOvers % 2 == 0)
        {
            RandomSource unused;
            group.handOverFrom(group.countEnd() - 200, 1, GroupFacts::Forward, unused);
        }
    };
    // The Drums detector; steady loud input stands no higher than its own past,
    // so it never finds a hit.
    const auto withDrums = [](auto setUp)
    {
        return [setUp](MardonQrvAudioProcessor& p, juce::AudioBuffer<float>& b)
        {
            p.shared->groups[0].setDetect(1);
            setUp(p, b);
        };
    };
    const auto fillSteadyLoud = [](MardonQrvAudioProcessor&, juce::AudioBuffer<float>& b)
    { fill(b, 0.5f); };

    const std::vector<Case> cases{
        {"open device idle, quiet input", nothing, fillQuiet},
        {"open device idle, loud input", nothing, fillLoud},
        {"envelope running", longKnobs, runEnvelope},
        {"device that is not open", nothing, closeDevice},
        {"lookahead: open idle, quiet input", withLookahead(nothing), fillQuiet},
        {"lookahead: open idle, loud input", withLookahead(nothing), fillLoud},
        {"lookahead: envelope running", withLookahead(longKnobs), runEnvelope},
        {"lookahead: device that is not open", withLookahead(nothing), closeDevice},
        {"re-arm: open waiting, quiet input", startWaiting, fillWaitingQuiet},
        {"re-arm: open waiting, loud input", startWaiting, fillWaitingLoud},
        {"hand-over every block", shortKnobs, endEveryBlock},
        {"lookahead: hand-over every block", withLookahead(shortKnobs), endEveryBlock},
        {"lookahead: taking over, every 2nd", withLookahead(nothing), takeOverEveryOtherBlock},
        {"drums: open idle, quiet input", withDrums(nothing), fillQuiet},
        {"drums: open idle, loud input", withDrums(nothing), fillSteadyLoud},
        {"drums: device that is not open", withDrums(nothing), closeDevice},
        {"drums lookahead: open idle, quiet", withDrums(withLookahead(nothing)), fillQuiet},
        {"drums lookahead: open idle, loud", withDrums(withLookahead(nothing)), fillSteadyLoud},
        {"drums lookahead: not open", withDrums(withLookahead(nothing)), closeDevice},
        {"drums lookahead: taking over, 2nd", withDrums(withLookahead(nothing)),
         takeOverEveryOtherBlock},
    };

    std::printf("ns per stereo frame (median of 31 runs)\n");
    std::printf("%-34s %6s %9s %12s %12s\n", "case", "block", "ns/frame", "x multiply",
                "x plain gate");

    // The sizes a host commonly uses, or the one given.
    const std::vector<int> blockSizes =
        onlyBlockSize > 0 ? std::vector<int>{onlyBlockSize} : std::vector<int>{32, 512, 4096};

    for (int blockSize : blockSizes)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;

        fill(buffer, 0.5f);
        volatile float unity = 1.0f; // keeps the samples steady and the multiply in the loop
        const double multiplyFloor = nanosecondsPerFrame(blockSize,
                                                         [&]
                                                         {
                                                             const float gain = unity;
                                                             for (int ch = 0; ch < 2; ++ch)
                                                             {
                                                                 float* samples =
                                                                     buffer.getWritePointer(ch);
                                                                 for (int i = 0; i < blockSize; ++i)
                                                                     samples[i] *= gain;
                                                             }
                                                         });

        mqrv::bench::PlainGate gate;
        gate.stepLength = 1.0f / (4.0f * 44100.0f);
        const double gateFloor = nanosecondsPerFrame(
            blockSize,
            [&]
            {
                fill(buffer, 0.5f);
                gate.process(buffer.getWritePointer(0), buffer.getWritePointer(1), blockSize);
            });
        const double fillCost = nanosecondsPerFrame(blockSize, [&] { fill(buffer, 0.5f); });

        std::printf("%-34s %6d %9.3f %12s %12s\n", "floor: constant multiply", blockSize,
                    multiplyFloor, "1.00", "");
        std::printf("%-34s %6d %9.3f %12s %12s\n", "floor: plain per-sample gate", blockSize,
                    gateFloor - fillCost, "", "1.00");

        for (const auto& c : cases)
        {
            if (std::string(c.name).find(only) == std::string::npos)
                continue;

            juce::DeletedAtShutdown::deleteAll();
            // On the heap, as a host has it: the timing then does not hang on
            // where the object lands on this stack.
            const auto owned = std::make_unique<MardonQrvAudioProcessor>();
            auto& processor = *owned;
            processor.setRateAndBufferSizeDetails(44100.0, blockSize);
            processor.prepareToPlay(44100.0, blockSize);
            c.setUp(processor, buffer);

            const double ns = nanosecondsPerFrame(blockSize,
                                                  [&]
                                                  {
                                                      c.prepare(processor, buffer);
                                                      processor.processBlock(buffer, midi);
                                                  }) -
                              fillCost;

            std::printf("%-34s %6d %9.3f %12.2f %12.2f\n", c.name, blockSize, ns,
                        ns / multiplyFloor, ns / (gateFloor - fillCost));
        }
    }

    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
