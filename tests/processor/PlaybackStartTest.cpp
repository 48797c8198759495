/*
 * Feeds PlaybackStart a scripted play-head, one state per block, and checks which blocks it
 * reports as a start and of which kind. The results are gathered into one letter per block, so a
 * failure shows the whole run at once. The detector carries state from block to block, which is
 * why the order of the states matters and why each case uses a new one. A device start belongs to
 * the first block after construction or a reset, a transport start to a later change in what the
 * host plays.
 */
#include "PlaybackStart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using Start = PlaybackStart::Start;

// A host's play-head for one block: no time, or a time, playing or not.
struct HeadState
{
    std::optional<int64_t> time;
    bool playing = true;
};

class FakeHead final : public juce::AudioPlayHead
{
  public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;

        // Without a time the field stays unset, which is how a host reports that it has none.
        if (state.time)
            info.setTimeInSamples(*state.time);

        info.setIsPlaying(state.playing);
        return info;
    }

    HeadState state;
};

constexpr int block = 256;
constexpr char resetMark = 'R';

struct StartCase
{
    // Used unchanged as the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Per block, the play-head; a reset between blocks where resets says.
    std::vector<HeadState> heads;
    std::string resets;
    // Per block: '-' no start, 'T' the transport's, 'D' the device's own.
    std::string starts;
};

class PlaybackStarts : public testing::TestWithParam<StartCase>
{
};

TEST_P(PlaybackStarts, AreFoundWhereTheHostPlaysFromElsewhere)
{
    const auto& c = GetParam();
    PlaybackStart start;
    FakeHead head;
    std::string found;

    for (size_t b = 0; b < c.heads.size(); ++b)
    {
        // A reset comes before the read of the same block, so "..R." affects the third one. The
        // size check lets a case leave the string short or empty.
        if (b < c.resets.size() && c.resets[b] == resetMark)
            start.reset();

        head.state = c.heads[b];
        const auto result = start.read(&head, block);
        found += result == Start::transport ? 'T' : result == Start::device ? 'D' : '-';
    }

    EXPECT_EQ(found, c.starts);
}

// Not playing either, and yet the first block counts as a device start: without a time the playing
// flag does not prevent it.
const HeadState noTime{std::nullopt, false};

// In the jump ahead, 256 plus one block of 256 makes 512 the expected time, so 9000 is a start,
// while 9256 simply follows on from it. A repeated time is no start, and neither is the step to
// 1024 after it.
INSTANTIATE_TEST_SUITE_P(
    Hosts, PlaybackStarts,
    testing::Values(
        StartCase{
            "NoPlayHeadTimeStartsAfterEachReset", {noTime, noTime, noTime, noTime}, "..R.", "D-D-"},
        StartCase{"PreparedWhilePlayingJoins", {{0}, {256}, {512}, {768}}, "", "D---"},
        StartCase{"PlayingOnIsOneStart", {{0, false}, {0}, {256}, {512}}, "", "-T--"},
        StartCase{"AJumpBackIsAStart", {{0, false}, {0}, {256}, {0}, {256}}, "", "-T-T-"},
        StartCase{"AJumpAheadIsAStart", {{0, false}, {0}, {256}, {9000}, {9256}}, "", "-T-T-"},
        StartCase{"StoppedIsNoStart", {{0, false}, {0, false}, {0, false}}, "", "---"},
        StartCase{"PlayAfterStopIsAStart",
                  {{0, false}, {0}, {256}, {512, false}, {512, false}, {512}, {768}},
                  "",
                  "-T---T-"},
        StartCase{"AResetWhilePlayingJoins", {{0, false}, {0}, {256}, {512}}, "...R", "-T-D"},
        StartCase{"ATimeNotMovedOnIsNoStart",
                  {{0, false}, {0}, {256}, {256}, {256}, {1024}},
                  "",
                  "-T----"},
        StartCase{"AJumpBackToTheLastTimeAfterMovingOnIsAStart",
                  {{0, false}, {0}, {256}, {512}, {512}, {0}},
                  "",
                  "-T---T"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PlaybackStart, AHostWithoutAPlayHeadIsOneWithoutTime)
{
    PlaybackStart start;
    EXPECT_EQ(start.read(nullptr, block), Start::device);
    // The second block must stay quiet, or a host without a play-head would start anew on every
    // block.
    EXPECT_EQ(start.read(nullptr, block), Start::none);
}
} // namespace
