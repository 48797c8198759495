// Times the built plug-ins as a host calls them: the framework's VST3, VST2 and
// LV2 hosting, one open device, a block at a time on a loop of the built-in
// drum material. Beside them the plain per-sample gate, and Debian's abGate
// (LV2, one channel) hosted the same way where it is installed, switched on. Pin it to a core for
// steady figures: taskset -c 2 build/bench/mqrv_plugin_bench

#include "BuiltInMaterial.h"
#include "PlainGate.h"
#include "PluginLoader.h"
#include "ProcessorChunk.h"
#include "TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = mqrv::render::BuiltInMaterial::sampleRate;
constexpr const char* abGateBundle = "/usr/lib/lv2/abGate.lv2";

// Median nanoseconds per frame of running the material through block by
// block, over repeated runs.
double nanosecondsPerFrame(const juce::AudioBuffer<float>& material, int blockSize,
                           const std::function<void(juce::AudioBuffer<float>&)>& runBlock)
{
    juce::AudioBuffer<float> block(2, blockSize);
    const int length = material.getNumSamples() / blockSize * blockSize;
    std::vector<double> runs;

    for (int run = 0; run < 12; ++run)
    {
        const auto start = Clock::now();

        for (int position = 0; position < length; position += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom(channel, 0, material, channel, position, blockSize);

            runBlock(block);
        }

        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;

        // The first run warms the caches up.
        if (run > 0)
            runs.push_back(elapsed.count() / length);
    }

    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

double timeInstance(juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& material,
                    int blockSize)
{
    juce::MidiBuffer midi;
    return nanosecondsPerFrame(material, blockSize,
                               [&](juce::AudioBuffer<float>& block)
                               { instance.processBlock(block, midi); });
}

struct Setting
{
    const char* name;
    int8_t detect;
    int8_t lookahead;
    // The group's highest device: with 2, the instance works out the split of
    // a group of three fed alike, as each of its devices does.
    int8_t lastDevice = 0;
};

constexpr Setting settings[] = {{"Classic", 0, 0},
                                {"Classic, lookahead 10 ms", 0, 2},
                                {"Drums", 1, 0},
                                {"Drums, lookahead 10 ms", 1, 2},
                                {"Classic, 1 of 3, lookahead 10 ms", 0, 2, 2},
                                {"Drums, 1 of 3", 1, 0, 2},
                                {"Drums, 1 of 3, lookahead 10 ms", 1, 2, 2}};

struct Format
{
    const char* name;
    const char* file;
};

constexpr Format formats[] = {
    {"VST3", MQRV_VST3_BUNDLE}, {"VST2", MQRV_VST2_LIBRARY}, {"LV2", MQRV_LV2_BUNDLE}};
} // namespace

// Arguments, both optional: a part of "format case" to run, and one block
// size, any size.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    const int onlyBlockSize = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::vector<int> blockSizes =
        onlyBlockSize > 0 ? std::vector<int>{onlyBlockSize} : std::vector<int>{64, 512};

    mqrv::test::useTemporaryHome();
    const juce::ScopedJuceInitialiser_GUI framework;
    mqrv::host::PluginLoader loader;

    // The material at a level that the default threshold splits.
    const auto material = mqrv::render::BuiltInMaterial::generate();

    std::printf("ns per stereo frame, median of 11 runs over %.1f s of drums at %.0f Hz\n",
                material.getNumSamples() / rate, rate);
    std::printf("%-6s %-32s %6s %9s %13s %9s\n", "format", "case", "block", "ns/frame",
                "x plain gate", "x abGate");

    for (int blockSize : blockSizes)
    {
        mqrv::bench::PlainGate plain;
        const double plainTime = nanosecondsPerFrame(
            material, blockSize,
            [&](juce::AudioBuffer<float>& block)
            { plain.process(block.getWritePointer(0), block.getWritePointer(1), blockSize); });
        std::printf("%-6s %-32s %6d %9.3f %13.2f %9s\n", "-", "plain per-sample gate", blockSize,
                    plainTime, 1.0, "");

        double abGateTime = 0.0;
        juce::String error;

        if (juce::File(abGateBundle).isDirectory())
        {
            if (auto abGate = loader.load(juce::File(abGateBundle), rate, blockSize, error))
            {
                // Its switch starts off, which passes the input through.
                for (auto* parameter : abGate->getParameters())
                    if (parameter->getName(64) == "Switch")
                        parameter->setValue(1.0f);

                abGateTime = timeInstance(*abGate, material, blockSize);
                std::printf("%-6s %-32s %6d %9.3f %13.2f %9.2f\n", "LV2", "abGate (mono)",
                            blockSize, abGateTime, abGateTime / plainTime, 1.0);
            }
            else
            {
                std::printf("abGate: %s\n", error.toRawUTF8());
            }
        }
        else
        {
            std::printf("abGate is not installed (%s)\n", abGateBundle);
        }

        for (const auto& format : formats)
            for (const auto& setting : settings)
            {
                if ((std::string(format.name) + " " + setting.name).find(only) == std::string::npos)
                    continue;

                auto instance = loader.load(juce::File(format.file), rate, blockSize, error);

                if (instance == nullptr)
                {
                    std::printf("%s: %s\n", format.name, error.toRawUTF8());
                    continue;
                }

                mqrv::host::ChunkFields fields;
                fields.detect = setting.detect;
                fields.lookahead = setting.lookahead;
                fields.lastDevice = setting.lastDevice;
                mqrv::host::ProcessorChunk::restore(*instance, mqrv::host::makeChunk(fields));

                const double time = timeInstance(*instance, material, blockSize);
                char versusAbGate[16] = "";

                if (abGateTime > 0.0)
                    std::snprintf(versusAbGate, sizeof(versusAbGate), "%.2f", time / abGateTime);

                std::printf("%-6s %-32s %6d %9.3f %13.2f %9s\n", format.name, setting.name,
                            blockSize, time, time / plainTime, versusAbGate);
            }
    }

    return 0;
}
