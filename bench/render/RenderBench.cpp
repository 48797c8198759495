// Times a group of hosted devices rendering the built-in material block by
// block, the inner loop of qrv-render, for both formats and a few block sizes
// and group sizes. Reports the median over repeated runs as times real time.

#include "BuiltInMaterial.h"
#include "DeviceGroupHost.h"
#include "SilentLogger.h"
#include "TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using mqrv::render::PluginFormat;

// Divides the material's length in seconds by the median run time, so ten seconds of audio
// rendered in half a second gives 20. A group that cannot be loaded gives 0, which the table
// prints as an ordinary row while the remaining cases go on.
double realTimeFactor(PluginFormat format, int devices, int blockSize, int lookahead,
                      const juce::AudioBuffer<float>& material)
{
    mqrv::render::RenderOptions options;
    options.format = format;
    options.devices = devices;
    options.blockSize = blockSize;
    options.lookahead = lookahead;
    const juce::File plugin(format == PluginFormat::vst3 ? MQRV_VST3_BUNDLE : MQRV_VST2_LIBRARY);

    juce::String error;
    auto group = mqrv::render::DeviceGroupHost::create(
        plugin, options, mqrv::render::BuiltInMaterial::sampleRate, error);

    if (group == nullptr)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", plugin.getFullPathName().toRawUTF8(),
                     error.toRawUTF8());
        return 0.0;
    }

    juce::AudioBuffer<float> block(2, blockSize);
    std::vector<juce::AudioBuffer<float>> outputs;
    const int length = material.getNumSamples();
    std::vector<double> runs;

    // One group serves all eleven runs, so the cost of loading the plug-ins stays outside the
    // timing.
    for (int run = 0; run < 11; ++run)
    {
        const auto start = Clock::now();

        for (int position = 0; position < length; position += blockSize)
        {
            // The last block may be short: 1000 samples in blocks of 512 give counts of 512 and
            // 488. The buffer keeps its full size, so what lies past the count is left from the
            // block before, and the count must go to the group with it.
            const int count = std::min(blockSize, length - position);

            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom(channel, 0, material, channel, position, count);

            group->process(block, count, outputs);
        }

        const std::chrono::duration<double> elapsed = Clock::now() - start;
        runs.push_back(elapsed.count());
    }

    // Index 5 is the middle of eleven, so a few runs slowed by other work do not move the result.
    // Only that element is sure to be in its sorted place afterwards.
    std::nth_element(runs.begin(), runs.begin() + 5, runs.end());
    return length / mqrv::render::BuiltInMaterial::sampleRate / runs[5];
}
} // namespace

int main()
{
    // The plug-ins keep their settings under a private folder.
    mqrv::test::useTemporaryHome();
    // Stands before the first group is created and outlives them all, since each group is gone
    // when its call returns.
    const juce::ScopedJuceInitialiser_GUI framework;
    const mqrv::render::SilentLogger quiet;
    const auto material = mqrv::render::BuiltInMaterial::generate();

    std::printf("Group rendering of %.1f s of built-in material, times real time (median of 11)\n",
                material.getNumSamples() / mqrv::render::BuiltInMaterial::sampleRate);
    std::printf("%-6s %8s %8s %10s %14s\n", "format", "devices", "block", "lookahead",
                "x real time");

    // Makes 24 rows, each with a newly loaded group. The lookahead values are choices that
    // lookaheadName turns into text, not lengths.
    for (const auto format : {PluginFormat::vst3, PluginFormat::vst2})
        for (const int devices : {3, 12})
            for (const int blockSize : {64, 512, 4096})
                for (const int lookahead : {0, 2})
                    std::printf("%-6s %8d %8d %10s %14.0f\n",
                                format == PluginFormat::vst3 ? "VST3" : "VST2", devices, blockSize,
                                mqrv::render::lookaheadName(lookahead).toRawUTF8(),
                                realTimeFactor(format, devices, blockSize, lookahead, material));

    return 0;
}
