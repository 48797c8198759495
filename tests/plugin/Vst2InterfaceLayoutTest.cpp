// The VST2 interface layer that the plug-in and the hosting library are built
// with, checked against the VST 2.4 interface's own values and record layouts.
#include <gtest/gtest.h>

#include <cstddef>

namespace Vst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

namespace
{
TEST(Vst2InterfaceLayer, OpcodesThatFstLeavesOpenHaveTheirValues)
{
    struct Opcode
    {
        int value;
        int expected;
    };

    const Opcode opcodes[] = {
        {Vst2::effSetBypass, 44},
        {Vst2::effGetTailSize, 52},
        {Vst2::effIdle, 53},
        {Vst2::effKeysRequired, 57},
        {Vst2::effGetNumMidiInputChannels, 78},
        {Vst2::effGetNumMidiOutputChannels, 79},
        {Vst2::audioMasterIOChanged, 13},
        {Vst2::audioMasterUpdateDisplay, 42},
        {Vst2::kSpeakerArr51, 15},
        {Vst2::kVstPinIsActive | Vst2::kVstPinIsStereo | Vst2::kVstPinUseSpeaker, 7},
    };

    for (const auto& opcode : opcodes)
        EXPECT_EQ(opcode.value, opcode.expected);
}

TEST(Vst2InterfaceLayer, RecordsHaveTheInterfaceLayout)
{
    // Eight speakers inline: hosts and the framework size the record by them.
    EXPECT_EQ(sizeof(Vst2::VstSpeakerProperties), 112u);
    EXPECT_EQ(sizeof(Vst2::VstSpeakerArrangement), 8u + 8u * 112u);

    // The framework writes the labels' zero byte one past their lengths.
    EXPECT_EQ(sizeof(Vst2::VstPinProperties), 128u);
    EXPECT_EQ(offsetof(Vst2::VstPinProperties, shortLabel), 72u);

    EXPECT_EQ(sizeof(Vst2::VstTimeInfo), 88u);
    EXPECT_EQ(offsetof(Vst2::VstTimeInfo, smpteOffset), 72u);
    EXPECT_EQ(offsetof(Vst2::VstTimeInfo, smpteFrameRate), 76u);
    EXPECT_EQ(offsetof(Vst2::VstTimeInfo, flags), 84u);

    EXPECT_EQ(offsetof(Vst2::AEffect, flags), 56u);
    EXPECT_EQ(offsetof(Vst2::AEffect, initialDelay), 80u);
    EXPECT_EQ(offsetof(Vst2::AEffect, uniqueID), 112u);
    EXPECT_EQ(offsetof(Vst2::AEffect, processReplacing), 120u);
}
} // namespace
