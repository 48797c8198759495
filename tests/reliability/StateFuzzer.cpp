// Feeds arbitrary bytes to the state restore of a processor, then processes a
// block and checks that a save and restore round-trips.

#include "GroupChoices.h"
#include "MardonQrvAudioProcessor.h"
#include "TestEnvironment.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
juce::MemoryBlock saved(MardonQrvAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// Everything a restore may change: the instance's numbers and every group slot.
std::vector<float> snapshot(MardonQrvAudioProcessor& p)
{
    std::vector<float> values{static_cast<float>(p.deviceNumber.load()),
                              static_cast<float>(p.groupNumber.load())};

    for (int g = 0; g < MQRV_Singleton::numGroups; ++g)
    {
        const auto& s = p.shared->groups[g];
        values.insert(values.end(), {s.settings().threshold, s.settings().attack, s.settings().hold,
                                     s.settings().decay, static_cast<float>(s.settings().mode),
                                     static_cast<float>(s.settings().lookahead),
                                     static_cast<float>(p.shared->groups[g].lastDevice())});
    }

    return values;
}

// The restore accepts a chunk whose group byte names a slot, whose knobs are
// numbers and whose lookahead, re-arm and detect bytes, where there are any,
// are choices.
bool isAcceptable(const uint8_t* data, size_t size)
{
    const int group = size > 2 ? static_cast<int8_t>(data[2]) : 0;
    const size_t lookaheadOffset = StateChunk::lookaheadOffset;
    const size_t rearmOffset = StateChunk::rearmOffset;
    const size_t detectOffset = StateChunk::detectOffset;

    if (!MQRV_Singleton::isValidGroup(group) ||
        (size > lookaheadOffset && !GroupChoices::isValidLookahead(data[lookaheadOffset])) ||
        (size > rearmOffset && !GroupChoices::isValidRearm(data[rearmOffset])) ||
        (size > detectOffset && !GroupChoices::isValidDetect(data[detectOffset])))
        return false;

    for (size_t offset = 5; offset + 4 <= size && offset < 21; offset += 4)
    {
        float f;
        std::memcpy(&f, data + offset, 4);
        if (!std::isfinite(f))
            return false;
    }

    return true;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

MardonQrvAudioProcessor* processor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mqrv::test::useTemporaryHome();
    processor = new MardonQrvAudioProcessor();
    processor->setRateAndBufferSizeDetails(44100.0, 64);
    processor->prepareToPlay(44100.0, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = *processor;
    const auto before = snapshot(p);

    p.setStateInformation(data, static_cast<int>(size));

    if (!isAcceptable(data, size))
        check(snapshot(p) == before);

    check(MQRV_Singleton::isValidGroup(p.groupNumber.load()));

    // A block of finite input gives finite output, whatever the settings.
    juce::AudioBuffer<float> buffer(2, 64);
    for (int i = 0; i < 64; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample(ch, i, size > 0 ? (data[(i + ch) % size] - 128) / 128.0f : 0.5f);

    p.triggerValue = size > 0 && data[0] > 200 ? 1.0f : 0.0f;
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            check(std::isfinite(buffer.getSample(ch, i)));

    const auto first = saved(p);
    // The chunk ends after its last setting that is not at its default.
    const auto& settings = p.shared->groups[p.groupNumber.load()];
    const size_t later = settings.settings().detect != 0      ? 3u
                         : settings.settings().rearm != 0     ? 2u
                         : settings.settings().lookahead != 0 ? 1u
                                                              : 0u;
    check(first.getSize() == MardonQrvAudioProcessor::stateChunkSize + later);
    p.setStateInformation(first.getData(), static_cast<int>(first.getSize()));
    check(saved(p) == first);
    return 0;
}
