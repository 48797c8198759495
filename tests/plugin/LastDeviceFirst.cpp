/*
 * Feeds one stereo track to several plug-in instances block by block, the highest index first
 * within each block, and gathers each one's left channel under its own index. They share one
 * buffer, which is therefore refilled before each device runs.
 */
#include "LastDeviceFirst.h"

#include <algorithm>

namespace mqrv::test
{
std::vector<std::vector<float>>
outputsLastDeviceFirst(const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& devices,
                       const juce::AudioBuffer<float>& track, int blockSize, int length,
                       HostPlayHead* playHead)
{
    std::vector<std::vector<float>> outputs(devices.size());
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
        for (size_t k = devices.size(); k-- > 0;)
        {
            if (playHead != nullptr)
                playHead->time = start;

            buffer.clear();
            // Not positive past the track's end, which leaves the cleared buffer silent: 1000
            // samples in blocks of 256 give 232 at 768 and -24 at 1024.
            const int count = std::min(blockSize, track.getNumSamples() - start);
            for (int channel = 0; channel < 2 && count > 0; ++channel)
                buffer.copyFrom(channel, 0, track, channel, start, count);

            devices[k]->processBlock(buffer, midi);
            outputs[k].insert(outputs[k].end(), buffer.getReadPointer(0),
                              buffer.getReadPointer(0) + blockSize);
        }

    return outputs;
}
} // namespace mqrv::test
