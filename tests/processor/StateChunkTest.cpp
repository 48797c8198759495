/*
 * Checks the binary chunk in which a processor saves its state and from which it restores it. The
 * first 21 bytes are fixed: a format byte, device, group, last device and mode, then attack, hold,
 * decay and threshold as four-byte floats from offset 5. Up to three optional bytes follow for
 * lookahead, re-arm and detect. Saving reads the shared record's group that the instance belongs
 * to; restoring first judges the whole chunk and then either applies it or changes nothing. The
 * helpers build variants of the default chunk, so that each case differs only in the bytes it is
 * about.
 */
#include "CaseName.h"
#include "EngineFixture.h"

#include <cstring>

namespace
{
using mqrv::test::EngineFixture;

const std::vector<uint8_t> freshChunk{0x01, 0x00, 0x00, 0x00, 0x00, 0x6f, 0x12,
                                      0x83, 0x3a, 0xcd, 0xcc, 0x4c, 0x3e, 0x6f,
                                      0x12, 0x83, 0x3a, 0xcd, 0xcc, 0xcc, 0x3e};

std::vector<uint8_t> saved(MardonQrvAudioProcessor& p)
{
    juce::MemoryBlock block;
    // Filled beforehand to show that saving replaces the block's content and does not append to
    // it. 13 is the length of the text without its terminator.
    block.append("stale content", 13);
    p.getStateInformation(block);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    // Copies the bytes out, since the block is destroyed on return.
    return {bytes, bytes + block.getSize()};
}

void restore(MardonQrvAudioProcessor& p, const std::vector<uint8_t>& chunk)
{
    p.setStateInformation(chunk.data(), static_cast<int>(chunk.size()));
}

// Takes the chunk by value, so the shared default chunk stays unchanged.
std::vector<uint8_t> withFloat(std::vector<uint8_t> chunk, size_t offset, float value)
{
    // Copied bytewise because offsets such as 5 are not aligned for a float.
    std::memcpy(chunk.data() + offset, &value, sizeof(float));
    return chunk;
}

class StateChunk : public EngineFixture
{
  protected:
    // Everything that a restore may change, for comparing before and after.
    std::vector<float> snapshot(MardonQrvAudioProcessor& p)
    {
        // Everything becomes a float so that one vector comparison covers it all; the integers are
        // small enough to convert exactly.
        std::vector<float> values{static_cast<float>(p.deviceNumber.load()),
                                  static_cast<float>(p.groupNumber.load())};
        // Includes every group, so a restore that writes to the wrong one is noticed too.
        for (const auto& group : record().groups)
        {
            const auto g = group.settings();
            values.insert(values.end(),
                          {g.threshold, g.attack, g.decay, g.hold, static_cast<float>(g.mode),
                           static_cast<float>(g.lastDevice), static_cast<float>(g.lookahead),
                           static_cast<float>(g.rearm), static_cast<float>(g.detect)});
        }
        return values;
    }
};

TEST_F(StateChunk, FreshInstanceSavesTheDefaultBytes)
{
    auto& p = addProcessor();
    EXPECT_EQ(saved(p), freshChunk);
}

TEST_F(StateChunk, SaveWritesTheInstancesGroup)
{
    // Device 3 in group 2. With the last device 5 and mode 1 set below, bytes 1 to 4 become 3, 2,
    // 5 and 1; distinct neighbours would reveal swapped fields.
    auto& p = addProcessor(3, 2);
    auto& g = record().groups[2];
    record().groups[2].setLastDevice(5);
    g.setMode(1);
    g.setAttack(0.25f);
    g.setHold(0.5f);
    g.setDecay(0.75f);
    g.setThreshold(1.0f);

    // Little-endian floats: 0.25, 0.5, 0.75, 1.0.
    const std::vector<uint8_t> expected{0x01, 0x03, 0x02, 0x05, 0x01, 0x00, 0x00,
                                        0x80, 0x3e, 0x00, 0x00, 0x00, 0x3f, 0x00,
                                        0x00, 0x40, 0x3f, 0x00, 0x00, 0x80, 0x3f};
    EXPECT_EQ(saved(p), expected);
}

TEST_F(StateChunk, RestoreMovesTheInstanceAndSetsOnlyItsNewGroup)
{
    auto& p = addProcessor(3, 2);
    // Set in the group the instance is about to leave, where the restore must not touch it.
    record().groups[2].setThreshold(0.9f);
    record().groups[2].setLastDevice(4);
    // Set in the group the chunk names, where the restore must replace it with the chunk's 0.4.
    record().groups[0].setThreshold(0.1f);

    restore(p, freshChunk);

    EXPECT_EQ(p.deviceNumber.load(), 0);
    EXPECT_EQ(p.groupNumber.load(), 0);
    EXPECT_EQ(record().groups[0].settings().threshold, 0.4f);
    EXPECT_EQ(record().groups[2].settings().threshold, 0.9f);
    EXPECT_EQ(record().groups[2].lastDevice(), 4);
}

TEST_F(StateChunk, RoundTripsTheKnobsBitForBit)
{
    auto& a = addProcessor(1, 4);
    auto& g = record().groups[4];
    g.setAttack(0.123456789f);
    // The very next float after 0.2; any rounding or detour through text on the way would lose the
    // difference.
    g.setHold(std::nextafter(0.2f, 1.0f));
    g.setDecay(1e-7f);
    g.setThreshold(0.999999f);
    const auto chunk = saved(a);

    // Every instance closed and the framework shut down: b starts from a
    // fresh record, which only the chunk fills.
    processors.clear();
    juce::DeletedAtShutdown::deleteAll();
    auto& b = addProcessor();
    restore(b, chunk);
    EXPECT_EQ(saved(b), chunk);
    EXPECT_EQ(b.groupNumber.load(), 4);
    EXPECT_EQ(b.deviceNumber.load(), 1);
}

// A device beyond the group's total is a state the panel can leave: it is
// restored, and that device stays silent.
TEST_F(StateChunk, ADeviceBeyondTheTotalIsKept)
{
    auto& p = addProcessor();
    auto chunk = freshChunk;
    chunk[1] = 5;
    chunk[3] = 2;
    restore(p, chunk);
    EXPECT_EQ(p.deviceNumber.load(), 5);
    EXPECT_EQ(record().groups[0].lastDevice(), 2);
    EXPECT_EQ(saved(p), chunk);
    EXPECT_EQ(process(p, 4000).getMagnitude(0, 0, 4000), 0.0f);
}

struct ShortChunkCase
{
    size_t length;
    // The expected device tells the outcomes apart: 5 is what the instance had, 2 is what the
    // chunk carries.
    int device;
    float attack;
    float threshold;
};

class ShortChunk : public StateChunk, public ::testing::WithParamInterface<ShortChunkCase>
{
};

// A chunk that does not hold the first settings whole is damaged: it is
// ignored whole, and the instance keeps what it had.
TEST_P(ShortChunk, OnlyWholeFirstSettingsAreRead)
{
    auto& p = addProcessor(5, 0);
    auto chunk = freshChunk;
    chunk[1] = 0x02;
    // Growing the chunk appends zero bytes. At length 40 the three optional settings are therefore
    // 0, which is valid, and the bytes after them are ignored.
    chunk.resize(GetParam().length);
    // An empty chunk is passed as a null pointer with size 0, which must be handled like any other
    // short one.
    p.setStateInformation(chunk.empty() ? nullptr : chunk.data(), static_cast<int>(chunk.size()));

    EXPECT_EQ(p.deviceNumber.load(), GetParam().device);
    EXPECT_EQ(p.groupNumber.load(), 0);
    EXPECT_EQ(record().groups[0].settings().attack, GetParam().attack);
    EXPECT_EQ(record().groups[0].settings().threshold, GetParam().threshold);
}

// The limit lies between 20 and 21 bytes: at 20 the last float lacks a byte and the chunk is
// refused, at 21 it is accepted.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortChunk,
    ::testing::Values(ShortChunkCase{0, 5, 0.001f, 0.4f}, ShortChunkCase{1, 5, 0.001f, 0.4f},
                      ShortChunkCase{2, 5, 0.001f, 0.4f}, ShortChunkCase{8, 5, 0.001f, 0.4f},
                      ShortChunkCase{9, 5, 0.001f, 0.4f}, ShortChunkCase{20, 5, 0.001f, 0.4f},
                      ShortChunkCase{21, 2, 0.001f, 0.4f}, ShortChunkCase{40, 2, 0.001f, 0.4f}));

struct DamagedChunkCase
{
    const char* description;
    std::vector<uint8_t> chunk;
};

class DamagedChunk : public StateChunk, public ::testing::WithParamInterface<DamagedChunkCase>
{
};

TEST_P(DamagedChunk, IsIgnoredWhole)
{
    auto& p = addProcessor(2, 1);
    // Unlike the default chunk's value, so even a partial restore would show up in the comparison.
    record().groups[1].setThreshold(0.3f);
    record().groups[1].setLastDevice(2);
    const auto before = snapshot(p);
    // Taken in addition to the snapshot, so that the state is compared as the host would store it
    // as well.
    const auto savedBefore = saved(p);

    restore(p, GetParam().chunk);

    EXPECT_EQ(snapshot(p), before);
    EXPECT_EQ(saved(p), savedBefore);
    // The instance must still be able to process audio after refusing the chunk.
    EXPECT_EQ(process(p, 64).getNumSamples(), 64);
}

std::vector<uint8_t> withGroup(uint8_t group)
{
    auto chunk = freshChunk;
    chunk[2] = group;
    return chunk;
}

std::vector<uint8_t> withByte(size_t offset, uint8_t value)
{
    auto chunk = freshChunk;
    chunk[offset] = value;
    return chunk;
}

// The lookahead choice is byte 21, directly after the fixed part.
std::vector<uint8_t> withLookahead(uint8_t choice)
{
    auto chunk = freshChunk;
    chunk.push_back(choice);
    return chunk;
}

// Settings are known by position alone, so the re-arm byte at 22 always needs a lookahead byte
// before it.
std::vector<uint8_t> withRearm(uint8_t lookahead, uint8_t rearm)
{
    auto chunk = withLookahead(lookahead);
    chunk.push_back(rearm);
    return chunk;
}

// Detect is byte 23 and needs both bytes before it.
std::vector<uint8_t> withDetect(uint8_t lookahead, uint8_t rearm, uint8_t detect)
{
    auto chunk = withRearm(lookahead, rearm);
    chunk.push_back(detect);
    return chunk;
}

// The small fields are signed bytes, so 0xff means -1 and 0x80 means -128. Most cases break a
// single field of an otherwise good chunk, because one bad value has to reject everything: in
// withRearm(7, 2) the re-arm choice is valid, but the lookahead before it is not.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DamagedChunk,
    ::testing::Values(
        DamagedChunkCase{"group nine", withGroup(9)},
        DamagedChunkCase{"group minus one", withGroup(0xff)},
        DamagedChunkCase{"group 127", withGroup(0x7f)},
        DamagedChunkCase{"device minus three", withByte(1, 0xfd)},
        DamagedChunkCase{"device twelve", withByte(1, 12)},
        DamagedChunkCase{"last device 100", withByte(3, 100)},
        DamagedChunkCase{"last device twelve", withByte(3, 12)},
        DamagedChunkCase{"last device minus two", withByte(3, 0xfe)},
        DamagedChunkCase{"mode three", withByte(4, 3)},
        DamagedChunkCase{"mode seven", withByte(4, 7)},
        DamagedChunkCase{"mode minus 128", withByte(4, 0x80)},
        DamagedChunkCase{"attack of twenty", withFloat(freshChunk, 5, 20.0f)},
        DamagedChunkCase{"attack of a million", withFloat(freshChunk, 5, 1e6f)},
        DamagedChunkCase{"hold of fifty", withFloat(freshChunk, 9, 50.0f)},
        DamagedChunkCase{"decay below zero", withFloat(freshChunk, 13, -0.5f)},
        DamagedChunkCase{"threshold above one", withFloat(freshChunk, 17, 1.5f)},
        DamagedChunkCase{"empty", {}}, DamagedChunkCase{"one byte", {0x01}},
        DamagedChunkCase{"twenty bytes",
                         std::vector<uint8_t>(freshChunk.begin(), freshChunk.end() - 1)},
        DamagedChunkCase{"attack not a number",
                         withFloat(freshChunk, 5, std::numeric_limits<float>::quiet_NaN())},
        DamagedChunkCase{"hold infinite",
                         withFloat(freshChunk, 9, std::numeric_limits<float>::infinity())},
        DamagedChunkCase{"threshold minus infinity",
                         withFloat(freshChunk, 17, -std::numeric_limits<float>::infinity())},
        DamagedChunkCase{"lookahead four", withLookahead(4)},
        DamagedChunkCase{"lookahead 255", withLookahead(0xff)},
        DamagedChunkCase{"rearm five", withRearm(0, 5)},
        DamagedChunkCase{"rearm 255", withRearm(1, 0xff)},
        DamagedChunkCase{"good rearm after a bad lookahead", withRearm(7, 2)},
        DamagedChunkCase{"detect two", withDetect(0, 0, 2)},
        DamagedChunkCase{"detect 255", withDetect(2, 1, 0xff)},
        DamagedChunkCase{"good detect after a bad rearm", withDetect(0, 9, 1)}),
    mqrv::test::caseName<DamagedChunkCase>);

TEST_F(StateChunk, LastGroupSlotIsReachableOnlyThroughAChunk)
{
    auto& p = addProcessor();
    // Group 8 is the highest one accepted; 9 is among the damaged chunks above.
    restore(p, withGroup(8));
    EXPECT_EQ(p.groupNumber.load(), 8);
    EXPECT_EQ(record().groups[8].settings().threshold, 0.4f);
    EXPECT_EQ(saved(p), withGroup(8));
}

TEST_F(StateChunk, FormatByteIsIgnored)
{
    auto& p = addProcessor();
    auto chunk = withGroup(3);
    // An arbitrary format byte must not cause a refusal; the group in byte 2 still takes effect.
    chunk[0] = 0x42;
    restore(p, chunk);
    EXPECT_EQ(p.groupNumber.load(), 3);
}

struct LaterSettingsCase
{
    const char* description;
    std::vector<uint8_t> chunk;
    int lookahead;
    int rearm;
    // What the instance saves after the restore, which can be shorter than the chunk it was given.
    std::vector<uint8_t> saved;
    // Has a default so that cases without a detect byte can leave it out.
    int detect = 0;
};

class LaterSettings : public StateChunk, public ::testing::WithParamInterface<LaterSettingsCase>
{
};

// The lookahead and re-arm bytes follow the 21 bytes only as far as the last
// setting that is not at its default; shorter chunks restore them Off. The
// instance saves what it restored.
TEST_P(LaterSettings, RestoresAndSavesTheChoices)
{
    const auto& c = GetParam();
    auto& p = addProcessor();
    // All three start away from 0, so a chunk without their bytes has to reset them actively;
    // leaving them alone would fail the checks.
    record().groups[0].setLookahead(2);
    record().groups[0].setRearm(3);
    record().groups[0].setDetect(1);
    restore(p, c.chunk);

    EXPECT_EQ(record().groups[0].settings().lookahead, c.lookahead);
    EXPECT_EQ(record().groups[0].settings().rearm, c.rearm);
    EXPECT_EQ(record().groups[0].settings().detect, c.detect);
    EXPECT_EQ(saved(p), c.saved);
}

// Trailing zeros are dropped on saving: withDetect(2, 0, 0) has 24 bytes and comes back as the 22
// of withLookahead(2). Zeros in front of a set value stay, so withDetect(0, 0, 1) keeps all 24,
// because without them the 1 would be read as a lookahead choice.
INSTANTIATE_TEST_SUITE_P(
    Chunks, LaterSettings,
    ::testing::Values(
        LaterSettingsCase{"old chunk restores off", freshChunk, 0, 0, freshChunk},
        LaterSettingsCase{"five", withLookahead(1), 1, 0, withLookahead(1)},
        LaterSettingsCase{"ten", withLookahead(2), 2, 0, withLookahead(2)},
        LaterSettingsCase{"twenty", withLookahead(3), 3, 0, withLookahead(3)},
        LaterSettingsCase{"explicit lookahead off", withLookahead(0), 0, 0, freshChunk},
        LaterSettingsCase{"lookahead chunk restores off", withLookahead(2), 2, 0, withLookahead(2)},
        LaterSettingsCase{"rearm alone keeps the lookahead byte", withRearm(0, 1), 0, 1,
                          withRearm(0, 1)},
        LaterSettingsCase{"both", withRearm(3, 4), 3, 4, withRearm(3, 4)},
        LaterSettingsCase{"explicit offs shrink to 21", withRearm(0, 0), 0, 0, freshChunk},
        LaterSettingsCase{"drums alone keeps both bytes before it", withDetect(0, 0, 1), 0, 0,
                          withDetect(0, 0, 1), 1},
        LaterSettingsCase{"drums with lookahead", withDetect(2, 0, 1), 2, 0, withDetect(2, 0, 1),
                          1},
        LaterSettingsCase{"explicit classic shrinks", withDetect(2, 0, 0), 2, 0, withLookahead(2),
                          0}),
    mqrv::test::caseName<LaterSettingsCase>);
} // namespace
