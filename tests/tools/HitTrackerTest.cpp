/*
 * Checks how HitTracker turns device outputs into hits with a start, an end and a device. The
 * table-driven test draws sounds into a silent buffer, feeds it to a new tracker in blocks of
 * several sizes and expects the same hits each time. Its cases cover silence, single channels, the
 * minimum gap, the envelope length and the Drums detector. A separate test checks that hits of
 * several devices come out in order of time.
 */
#include "HitTracker.h"
#include "CaseName.h"
#include "GroupChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mqrv::render
{
namespace
{
// The cases are written in terms of this constant, so they stay on the boundary if the minimum
// changes.
constexpr int gap = HitTracker::minimumGap;

// A stretch of sound in one device's output: from start, count samples.
struct Sound
{
    int start;
    int count;
    // Which channels sound: 1 left, 2 right, 3 both.
    int channels = 3;
    float value = 0.5f;
};

// The end is excluded: 50 samples from 100 give {100, 150}.
struct Expected
{
    juce::int64 start;
    juce::int64 end;
};

struct HitCase
{
    const char* description;
    std::vector<Sound> sounds;
    std::vector<Expected> hits;
    // Samples from an envelope's first to its last: a sound that begins
    // sooner after a hit's start is still that hit's envelope.
    juce::int64 envelopeLength = 1;
    int detect = GroupChoices::detectClassic;
};

// Each sound must fit within length, as setSample does not extend the buffer. Where sounds overlap
// on a channel, the later one in the list replaces the earlier.
juce::AudioBuffer<float> outputOf(const std::vector<Sound>& sounds, int length)
{
    juce::AudioBuffer<float> output(2, length);
    output.clear();

    for (const auto& sound : sounds)
        for (int i = sound.start; i < sound.start + sound.count; ++i)
        {
            // The channel number is used as two bits, so 3 passes both this test and the next.
            if ((sound.channels & 1) != 0)
                output.setSample(0, i, sound.value);
            if ((sound.channels & 2) != 0)
                output.setSample(1, i, sound.value);
        }

    return output;
}

class HitTracking : public ::testing::TestWithParam<HitCase>
{
};

// The output goes in in blocks of several sizes: a hit found is the same
// whichever block its samples came in.
TEST_P(HitTracking, FindsTheHitsWhateverTheBlocks)
{
    const auto& c = GetParam();
    // Gives the silent case some samples to feed, and the loop below leaves two minimum gaps of
    // silence after the last sound.
    int length = 2 * gap;

    for (const auto& sound : c.sounds)
        length = std::max(length, sound.start + sound.count + 2 * gap);

    const auto output = outputOf(c.sounds, length);

    // One sample at a time puts a block edge at each position, 333 puts edges at uneven places,
    // and the full length has no inner edge.
    for (const int blockSize : {1, 64, 333, length})
    {
        HitTracker tracker(1, c.envelopeLength, c.detect);
        juce::AudioBuffer<float> block(2, blockSize);

        for (int position = 0; position < length; position += blockSize)
        {
            // The last block may be shorter, and the rest of the buffer then still holds samples
            // of the block before. The tracker is given count so that it can tell them apart.
            const int count = std::min(blockSize, length - position);
            block.copyFrom(0, 0, output, 0, position, count);
            block.copyFrom(1, 0, output, 1, position, count);
            tracker.add(0, block, count, position);
        }

        const auto hits = tracker.hitsInOrder();
        // Stops here on a wrong count, because the loop below indexes both lists by the same i.
        ASSERT_EQ(hits.size(), c.hits.size()) << "block size " << blockSize;
        EXPECT_EQ(tracker.hitsOf(0), static_cast<int>(c.hits.size()));

        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ(hits[i].start, c.hits[i].start) << "hit " << i << ", block " << blockSize;
            EXPECT_EQ(hits[i].end, c.hits[i].end) << "hit " << i << ", block " << blockSize;
            EXPECT_EQ(hits[i].device, 0);
        }
    }
}

// The first sound of the gap cases ends at 150, so a second one at 150 + gap - 1 follows only gap
// - 1 silent samples and joins it. An envelope of 200 + gap from 100 lasts through 299 + gap and
// takes in the sound at 150 + gap; one of 50 + gap ends at 149 + gap, just before it. In the Drums
// cases, 60 samples from 100 end at 159, so a sound at 159 belongs to the hit and one at 160
// starts another after a single silent sample.
INSTANTIATE_TEST_SUITE_P(
    Outputs, HitTracking,
    ::testing::Values(
        HitCase{"silence", {}, {}}, HitCase{"one sound", {{100, 50}}, {{100, 150}}},
        HitCase{"a sound on the first sample", {{0, 10}}, {{0, 10}}},
        HitCase{"a single sample", {{500, 1}}, {{500, 501}}},
        HitCase{"left channel only", {{100, 50, 1}}, {{100, 150}}},
        HitCase{"right channel only", {{100, 50, 2}}, {{100, 150}}},
        HitCase{"negative samples", {{100, 50, 3, -0.25f}}, {{100, 150}}},
        HitCase{"a gap one short of the minimum is one hit",
                {{100, 50}, {150 + gap - 1, 20}},
                {{100, 150 + gap - 1 + 20}}},
        HitCase{"a gap of the minimum is two hits",
                {{100, 50}, {150 + gap, 20}},
                {{100, 150}, {150 + gap, 150 + gap + 20}}},
        HitCase{"three hits", {{0, 5}, {1000, 5}, {2000, 5}}, {{0, 5}, {1000, 1005}, {2000, 2005}}},
        HitCase{"a sound inside the envelope after silence is that envelope",
                {{100, 50}, {150 + gap, 20}},
                {{100, 150 + gap + 20}},
                200 + gap},
        HitCase{"a sound after the envelope is a new hit",
                {{100, 50}, {150 + gap, 20}},
                {{100, 150}, {150 + gap, 150 + gap + 20}},
                50 + gap},
        // The Drums detector can open the device again on the sample after
        // its envelope's last (of gain 0): envelopes of 60 samples from 100.
        HitCase{"drums: a sound on the sample after the envelope is a new hit",
                {{100, 59}, {160, 20}},
                {{100, 159}, {160, 180}},
                60,
                GroupChoices::detectDrums},
        HitCase{"drums: a sound before the envelope has ended is that envelope",
                {{100, 20}, {159, 1}},
                {{100, 160}},
                60,
                GroupChoices::detectDrums},
        HitCase{"drums: envelopes back to back",
                {{100, 59}, {160, 59}, {220, 59}},
                {{100, 159}, {160, 219}, {220, 279}},
                60,
                GroupChoices::detectDrums}),
    test::caseName<HitCase>);

TEST(HitTracker, OrdersTheHitsOfAllDevicesByTime)
{
    // Three devices with one-sample envelopes, so only the silence between sounds separates the
    // hits.
    HitTracker tracker(3, 1);
    const int length = 3000;

    // Device 2 plays first, then 0, then 2 again, then 1.
    tracker.add(0, outputOf({{1000, 10}}, length), length, 0);
    // Each device's whole output goes in before the next one's, so the order of adding differs
    // from the order of time: the earliest hit, at 10, is in the output added last.
    tracker.add(1, outputOf({{2500, 10}}, length), length, 0);
    tracker.add(2, outputOf({{10, 10}, {2000, 10}}, length), length, 0);

    std::vector<int> order;
    std::vector<juce::int64> starts;

    for (const auto& hit : tracker.hitsInOrder())
    {
        order.push_back(hit.device);
        starts.push_back(hit.start);
    }

    // Device 2 appears on both sides of device 0, which a list merely grouped by device could not
    // give.
    EXPECT_EQ(order, (std::vector<int>{2, 0, 2, 1}));
    EXPECT_EQ(starts, (std::vector<juce::int64>{10, 1000, 2000, 2500}));
    // The counts per device must still hold after the hits are merged, and they add up to the four
    // above.
    EXPECT_EQ(tracker.hitsOf(0), 1);
    EXPECT_EQ(tracker.hitsOf(1), 1);
    EXPECT_EQ(tracker.hitsOf(2), 2);
}
} // namespace
} // namespace mqrv::render
