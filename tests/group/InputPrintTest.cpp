#include "InputPrint.h"
#include "CaseName.h"
#include "Group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{
struct Block
{
    std::vector<float> left;
    std::vector<float> right;
};

// A block of a drum-like signal: a decaying tone on both channels, the right
// one a little apart, no sample 0.
Block blockOf(int length)
{
    Block block{std::vector<float>(static_cast<size_t>(length)),
                std::vector<float>(static_cast<size_t>(length))};

    for (int i = 0; i < length; ++i)
    {
        const float decay = std::exp(-0.01f * static_cast<float>(i));
        block.left[static_cast<size_t>(i)] =
            0.8f * decay * std::sin(0.3f * static_cast<float>(i) + 0.1f);
        block.right[static_cast<size_t>(i)] =
            0.7f * decay * std::sin(0.31f * static_cast<float>(i) + 0.2f);
    }

    return block;
}

void invert(std::vector<float>& samples)
{
    for (auto& s : samples)
        s = -s;
}

uint64_t printOf(const Block& block, int64_t start = 4096)
{
    return InputPrint::of(block.left.data(), block.right.data(),
                          static_cast<int>(block.left.size()), start);
}

// A change to a block that a device fed another track could hear.
struct ChangeCase
{
    const char* description;
    std::function<void(Block&)> change;
};

const ChangeCase changes[] = {
    {"left inverted", [](Block& b) { invert(b.left); }},
    {"right inverted", [](Block& b) { invert(b.right); }},
    {"both inverted", [](Block& b) { invert(b.left), invert(b.right); }},
    {"channels swapped", [](Block& b) { std::swap(b.left, b.right); }},
    {"last sample's sign", [](Block& b) { b.right.back() = -b.right.back(); }},
    {"first and last samples' signs",
     [](Block& b) { b.left.front() = -b.left.front(), b.left.back() = -b.left.back(); }},
    {"a lowest bit",
     [](Block& b)
     {
         auto& sample = b.left[b.left.size() / 2];
         sample = std::nextafter(sample, 1.0f);
     }},
    {"left a sample later",
     [](Block& b) { std::rotate(b.left.begin(), b.left.begin() + 1, b.left.end()); }},
};

constexpr int lengths[] = {1, 2, 3, 7, 8, 9, 64, 511, 512};

class InputPrintTellsApart : public ::testing::TestWithParam<ChangeCase>
{
};

// Blocks that differ in any sample's bits print apart at every block length
// (a block of one sample a sample later is the same block),
// also where one is the other with a channel's polarity inverted: such a
// device hears another track for a detector that hears one polarity.
TEST_P(InputPrintTellsApart, BlocksThatDiffer)
{
    for (const int length : lengths)
    {
        const auto block = blockOf(length);
        auto changed = block;
        GetParam().change(changed);

        if (changed.left == block.left && changed.right == block.right)
            continue;

        EXPECT_NE(printOf(block), printOf(changed)) << length << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, InputPrintTellsApart, ::testing::ValuesIn(changes),
                         mqrv::test::caseName<ChangeCase>);

// The same block at the same place prints alike; at another place apart, and
// the print is never the one that stands for none.
TEST(InputPrint, EqualBlocksAtOnePlacePrintAlike)
{
    for (const int length : lengths)
    {
        const auto block = blockOf(length);
        EXPECT_EQ(printOf(block, 100), printOf(blockOf(length), 100)) << length;
        EXPECT_NE(printOf(block, 100), printOf(block, 101)) << length;
        EXPECT_NE(printOf(block, 100), InputPrint::none);
        EXPECT_EQ(InputPrint::tagOf(printOf(block, 100)), 100u);
    }

    // Silence prints too, and a zero of the other sign apart.
    const Block silence{std::vector<float>(512, 0.0f), std::vector<float>(512, 0.0f)};
    auto otherZero = silence;
    otherZero.right[100] = -0.0f;
    EXPECT_NE(printOf(silence, 0), InputPrint::none);
    EXPECT_NE(printOf(silence, 0), printOf(otherZero, 0));
}

// Two devices of a group, one fed the track with the left channel's polarity
// inverted: from their prints of the first block on, the group no longer
// counts them as fed alike. Fed the same, it does.
TEST(InputPrint, AnInvertedChannelIsAnotherTrackForTheGroup)
{
    for (const bool inverted : {false, true})
    {
        Group group;
        ASSERT_TRUE(group.setLastDevice(1));
        uint64_t before[2] = {InputPrint::none, InputPrint::none};

        for (int64_t start = 0; start < 4 * 512; start += 512)
            for (int32_t device = 0; device < 2; ++device)
            {
                auto block = blockOf(512);
                if (inverted && device == 1)
                    invert(block.left);

                const uint64_t print = printOf(block, start);
                group.compareInput(device, print, before[device]);
                before[device] = print;
            }

        EXPECT_EQ(group.fedAlike(), !inverted) << (inverted ? "inverted" : "the same");
        EXPECT_EQ(group.knownFedAlike(), !inverted);
    }
}
} // namespace
