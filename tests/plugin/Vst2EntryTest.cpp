// The VST2 library through its raw entry point, with the interface's record and
// opcodes declared here from the VST 2.4 interface itself, independent of the
// definitions the plug-in was built with.
#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Effect;

using HostCallback = intptr_t (*)(Effect*, int32_t, int32_t, intptr_t, void*, float);
using Dispatcher = intptr_t (*)(Effect*, int32_t, int32_t, intptr_t, void*, float);
using Process = void (*)(Effect*, float**, float**, int32_t);
using EntryPoint = Effect* (*)(HostCallback);

// The plug-in hands out a pointer to this record and the tests read it in place, so the order and
// width of the fields must match the interface. With 8-byte pointers, magic and its padding take 8
// bytes, the four function pointers 32 and the four counts 16, which puts flags at offset 56. A
// changed field shifts all that follow it.
struct Effect
{
    int32_t magic;
    Dispatcher dispatcher;
    Process process;
    void (*setParameter)(Effect*, int32_t, float);
    float (*getParameter)(Effect*, int32_t);
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    Process processReplacing;
    void (*processDoubleReplacing)(Effect*, double**, double**, int32_t);
    char future[56];
};

// Four floats, a 64-byte name, the type and 28 spare bytes make 112 bytes, the stride of the array
// below.
struct SpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};

// The eight speakers lie inline, so the record is 8 + 8 * 112 = 904 bytes however many channels
// numChannels claims.
struct SpeakerArrangement
{
    int32_t type;
    int32_t numChannels;
    SpeakerProperties speakers[8];
};

constexpr int32_t speakerArrMono = 0;
constexpr int32_t speakerArrStereo = 1;
constexpr int32_t speakerArr51 = 15;

enum Opcode : int32_t
{
    effOpen = 0,
    effClose = 1,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effGetPlugCategory = 35,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetVstVersion = 58,
    effSetSpeakerArrangement = 42,
    effGetSpeakerArrangement = 69,
};

constexpr int32_t audioMasterVersion = 1;

// A global, because the host callback is a plain function pointer with no room for test state. A
// test that changes it must do so before open(), which passes the callback to the plug-in.
intptr_t hostVersion = 2400;

// Every request other than the version query gets 0.
intptr_t hostCallback(Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? hostVersion : 0;
}

// Each test gets a fresh library handle and entry point, but no effect until it calls open(). The
// effect is kept in a member so that TearDown can close it even when an assertion ends the test
// early.
class Vst2Entry : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Undoes the 0 that the version test leaves behind, since the global outlives each
        // fixture.
        hostVersion = 2400;
        library = std::make_unique<mqrv::test::PluginLibrary>(MQRV_VST2_LIBRARY);
        ASSERT_TRUE(library->isOpen()) << library->error();
        entry = library->find<EntryPoint>("VSTPluginMain");
        ASSERT_NE(entry, nullptr);
    }

    void TearDown() override
    {
        // There is nothing to close when SetUp failed, the test never called open() or the entry
        // point returned null.
        if (effect != nullptr)
            dispatch(effClose);

        // The framework's threads stay with the module, so it stays loaded.
    }

    // Returns null when the entry point refuses, and then sends no effOpen. Tests assert on the
    // result first, because the helpers below use the effect without a check.
    Effect* open()
    {
        effect = entry(hostCallback);

        if (effect != nullptr)
            dispatch(effOpen);

        return effect;
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // The buffer starts as zeros, so an opcode that writes nothing yields an empty string rather
    // than stray bytes.
    std::string text(int32_t opcode)
    {
        std::array<char, 256> buffer{};
        dispatch(opcode, 0, 0, buffer.data());
        return buffer.data();
    }

    // One block of a quiet tone through processReplacing; the largest
    // difference between output and input.
    float processTone()
    {
        constexpr int frames = 256;
        std::vector<float> inLeft(frames), inRight(frames), outLeft(frames), outRight(frames);

        for (int i = 0; i < frames; ++i)
        {
            // A 16-sample sawtooth: i % 16 - 8 runs from -8 to 7, so the left input runs from -0.1
            // to 0.0875. The right input is its negative, so swapped channels would show up as a
            // difference too.
            inLeft[static_cast<size_t>(i)] = 0.1f * static_cast<float>((i % 16) - 8) / 8.0f;
            inRight[static_cast<size_t>(i)] = -inLeft[static_cast<size_t>(i)];
        }

        float* inputs[] = {inLeft.data(), inRight.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        effect->processReplacing(effect, inputs, outputs, frames);

        float difference = 0.0f;

        // Silent output gives the input's peak, 0.1, and an exact copy gives 0. The tests' limit
        // of 0.05 lies halfway between.
        for (size_t i = 0; i < frames; ++i)
            difference = std::max(
                {difference, std::abs(outLeft[i] - inLeft[i]), std::abs(outRight[i] - inRight[i])});

        return difference;
    }

    std::unique_ptr<mqrv::test::PluginLibrary> library;
    EntryPoint entry = nullptr;
    Effect* effect = nullptr;
};

TEST_F(Vst2Entry, EffectRecordDescribesTheStereoEffect)
{
    ASSERT_NE(open(), nullptr);

    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 1);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->uniqueID, 0x4D515256);
    EXPECT_EQ(effect->version, 0x10000);
    // The whole word is compared, so one flag gained or lost fails the test.
    EXPECT_EQ(effect->flags, 0x231);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_NE(effect->processReplacing, nullptr);
}

// With no effect returned, open() skips effOpen and TearDown skips effClose.
TEST_F(Vst2Entry, HostAnsweringZeroToTheVersionQueryGetsNoEffect)
{
    hostVersion = 0;
    EXPECT_EQ(open(), nullptr);
}

TEST_F(Vst2Entry, AnswersIdentityAndCapabilityQueries)
{
    ASSERT_NE(open(), nullptr);

    EXPECT_EQ(dispatch(effGetPlugCategory), 1);
    EXPECT_EQ(dispatch(effGetVendorVersion), 0x10000);
    EXPECT_EQ(dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(text(effGetEffectName), "Mardon QRV");
    EXPECT_EQ(text(effGetProductString), "Mardon QRV");
    EXPECT_EQ(text(effGetVendorString), "Mardon Dot Com");
}

// By the interface's convention 1 means yes, -1 means no and 0 means the plug-in does not know the
// capability.
struct CanDoCase
{
    const char* capability;
    intptr_t answer;
};

// Vst2Entry already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Vst2CanDo : public Vst2Entry, public testing::WithParamInterface<CanDoCase>
{
};

TEST_P(Vst2CanDo, AnswersTheCapability)
{
    ASSERT_NE(open(), nullptr);
    // The dispatcher takes a non-const pointer, so the query passes a writable copy instead of the
    // literal.
    std::string capability = GetParam().capability;
    EXPECT_EQ(dispatch(effCanDo, 0, 0, capability.data()), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Capabilities, Vst2CanDo,
    testing::Values(CanDoCase{"bypass", 1}, CanDoCase{"receiveVstEvents", -1},
                    CanDoCase{"receiveVstMidiEvent", -1}, CanDoCase{"receiveVstMidiEvents", -1},
                    CanDoCase{"sendVstEvents", -1}, CanDoCase{"sendVstMidiEvent", -1},
                    CanDoCase{"sendVstMidiEvents", -1}, CanDoCase{"noSuchCapability", 0}),
    [](const auto& testInfo)
    {
        // Turns "bypass" into the case name "Bypass". GoogleTest accepts only letters, digits and
        // underscores here, and each name must be unique, so a capability with other characters
        // would need converting.
        std::string name = testInfo.param.capability;
        name[0] = static_cast<char>(std::toupper(name[0]));
        return name;
    });

TEST_F(Vst2Entry, AnswersTheTailSizeQuery)
{
    ASSERT_NE(open(), nullptr);
    // The tail is zero; the opcode reaches the client's tail handler, which
    // answers with the tail in samples.
    EXPECT_EQ(dispatch(effGetTailSize), 0);
}

TEST_F(Vst2Entry, SetBypassOpcodePassesAudioUnchanged)
{
    ASSERT_NE(open(), nullptr);
    // The rate travels in the float argument and the block size in the integer one. Both are set
    // before effMainsChanged starts processing, and 256 matches the frames that processTone()
    // sends.
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effSetBlockSize, 0, 256);
    dispatch(effMainsChanged, 0, 1);

    // The closed gate silences the tone.
    EXPECT_GT(processTone(), 0.05f);

    EXPECT_EQ(dispatch(effSetBypass, 0, 1), 1);
    // Exactly zero: bypass has to copy the samples, without gain or rounding.
    EXPECT_EQ(processTone(), 0.0f);

    EXPECT_EQ(dispatch(effSetBypass, 0, 0), 1);
    // The tone is silenced again, which shows that bypass can be switched off as well as on.
    EXPECT_GT(processTone(), 0.05f);

    dispatch(effMainsChanged, 0, 0);
}
} // namespace

namespace
{
// Type and channel count are separate fields so that a case can make them disagree, as with a
// stereo type that claims 6 channels.
struct ArrangementCase
{
    const char* name;
    int32_t inputType;
    int32_t inputChannels;
    int32_t outputType;
    int32_t outputChannels;
    intptr_t answer;
};

class Vst2SpeakerArrangement : public Vst2Entry, public testing::WithParamInterface<ArrangementCase>
{
  protected:
    static SpeakerArrangement arrangement(int32_t type, int32_t channels)
    {
        SpeakerArrangement result;
        // Clears the inline speakers and their names as well, so the plug-in reads no
        // indeterminate bytes.
        std::memset(&result, 0, sizeof(result));
        result.type = type;
        result.numChannels = channels;
        return result;
    }
};

TEST_P(Vst2SpeakerArrangement, OnlyStereoInStereoOutIsAcceptedAndTheLayoutStaysStereo)
{
    const auto& request = GetParam();
    ASSERT_NE(open(), nullptr);

    auto input = arrangement(request.inputType, request.inputChannels);
    auto output = arrangement(request.outputType, request.outputChannels);
    // The input arrangement's address goes in the integer argument and the output's in the pointer
    // argument.
    EXPECT_EQ(dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output),
              request.answer);

    // For this query the plug-in fills in pointers to arrangements, so it is given the addresses
    // of two pointers. They start as null so that a side left unanswered is caught below.
    SpeakerArrangement* current[2] = {nullptr, nullptr};
    dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&current[0]), &current[1]);

    // Checked after refused requests too: a refusal must leave both sides stereo.
    for (auto* side : current)
    {
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->type, speakerArrStereo);
        EXPECT_EQ(side->numChannels, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Vst2SpeakerArrangement,
    testing::Values(ArrangementCase{"StereoToStereo", speakerArrStereo, 2, speakerArrStereo, 2, 1},
                    ArrangementCase{"MonoToMono", speakerArrMono, 1, speakerArrMono, 1, 0},
                    ArrangementCase{"StereoToSix", speakerArrStereo, 2, speakerArr51, 6, 0},
                    ArrangementCase{"CountDisagreesWithType", speakerArrStereo, 6, speakerArrStereo,
                                    2, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
} // namespace
