#include "CaseName.h"
#include "EngineFixture.h"

namespace
{
using mqrv::test::EngineFixture;

// One device whose envelopes, started by hand, end within a block; the
// sequence of open devices that its hand-overs produce.
class GroupAdvance : public EngineFixture
{
  protected:
    std::vector<int> openDevices(int mode, int last, int advances, int start = 0)
    {
        auto& p = processors.empty() ? addProcessor() : *processors.front();
        auto& group = record().groups[0];
        record().groups[0].setLastDevice(last);
        group.setMode(mode);
        // Stages of one sample each, and no detection of their own.
        group.setAttack(0.0f);
        group.setHold(0.0f);
        group.setDecay(0.0f);
        group.setThreshold(1.0f);
        setOpenDevice(start);

        std::vector<int> sequence{openDevice()};

        for (int i = 0; i < advances; ++i)
        {
            p.triggerValue = 1.0f;
            process(p, 8, 0.0f, 0.0f);
            sequence.push_back(openDevice());
        }

        return sequence;
    }
};

struct SequenceCase
{
    const char* description;
    int mode;
    int last;
    std::vector<int> expected;
};

class AdvanceSequence : public GroupAdvance, public ::testing::WithParamInterface<SequenceCase>
{
};

TEST_P(AdvanceSequence, MovesTheOpenDevice)
{
    const auto& c = GetParam();
    EXPECT_EQ(openDevices(c.mode, c.last, static_cast<int>(c.expected.size()) - 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AdvanceSequence,
    ::testing::Values(SequenceCase{"forward over three", 0, 2, {0, 1, 2, 0, 1, 2, 0}},
                      SequenceCase{"ping pong over four", 1, 3, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
                      SequenceCase{"ping pong over two", 1, 1, {0, 1, 0, 1, 0}},
                      SequenceCase{"ping pong over three", 1, 2, {0, 1, 2, 1, 0, 1, 2}},
                      SequenceCase{"single device stays", 0, 0, {0, 0, 0}},
                      SequenceCase{"single device in ping pong stays", 1, 0, {0, 0, 0}},
                      SequenceCase{"single device at random stays", 2, 0, {0, 0, 0}}),
    mqrv::test::caseName<SequenceCase>);

// Instance 3 of 3 removed while its envelope plays, and the total set to 2:
// the first device opens at once, and the next hit plays through it.
TEST_F(GroupAdvance, ALowerTotalOpensTheFirstDeviceAtOnce)
{
    auto& d0 = addProcessor(0);
    auto& d1 = addProcessor(1);
    record().groups[0].setLastDevice(2);
    setOpenDevice(2);

    for (auto* p : {&d0, &d1})
        EXPECT_EQ(process(*p, 4000, 0.5f, 0.5f).getMagnitude(0, 0, 4000), 0.0f);

    ASSERT_TRUE(record().groups[0].setLastDevice(1));
    EXPECT_EQ(openDevice(), 0);

    // Quiet until the removed device's envelope has run out.
    for (int block = 0; block < 60; ++block)
        for (auto* p : {&d0, &d1})
            process(*p, 4000, 0.0f, 0.0f);

    EXPECT_GT(process(d0, 4000, 0.5f, 0.5f).getMagnitude(0, 0, 4000), 0.0f);
    EXPECT_EQ(process(d1, 4000, 0.5f, 0.5f).getMagnitude(0, 0, 4000), 0.0f);
}

TEST_F(GroupAdvance, RandomFavoursTheLastDevice)
{
    auto& p = addProcessor();
    p.random.setSeed(12345);
    const auto sequence = openDevices(2, 1, 30000);
    const auto ones = std::count(sequence.begin() + 1, sequence.end(), 1);
    EXPECT_NEAR(static_cast<double>(ones) / 30000.0, 2.0 / 3.0, 0.015);
}

TEST_F(GroupAdvance, RandomStaysWithinTheGroup)
{
    auto& p = addProcessor();
    p.random.setSeed(99);
    const auto sequence = openDevices(2, 4, 5000);
    std::vector<int> counts(5, 0);

    for (auto d : sequence)
    {
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 4);
        ++counts[static_cast<size_t>(d)];
    }

    // Six buckets: devices 0 to 3 take one each, device 4 two.
    EXPECT_NEAR(counts[4] / 5001.0, 2.0 / 6.0, 0.03);
    EXPECT_NEAR(counts[0] / 5001.0, 1.0 / 6.0, 0.03);
}

// The device whose envelope ends hands the group on; no device 0 is needed.
TEST_F(GroupAdvance, AGroupWithoutDeviceZeroHandsOver)
{
    addProcessor(1);
    EXPECT_EQ(openDevices(0, 2, 2, 1), (std::vector<int>{1, 2, 0}));
}

// Three devices fed the same hits, processed in device order as a host would.
TEST_F(GroupAdvance, HitsAreRoutedRoundTheGroup)
{
    for (int d = 0; d < 3; ++d)
        addProcessor(d);
    record().groups[0].setLastDevice(2);

    std::vector<int> routedTo;

    for (int hit = 0; hit < 4; ++hit)
    {
        // A hit: 400 loud samples, then silence long enough for the envelope to end.
        for (int block = 0; block < 40; ++block)
        {
            const float level = block == 0 ? 0.5f : 0.0f;
            int opened = -1;

            for (int d = 0; d < 3; ++d)
            {
                const auto out = process(*processors[d], 400, level, level);
                if (out.getMagnitude(0, 0, 400) > 0.0f)
                    opened = d;
            }

            if (block == 0)
                routedTo.push_back(opened);
            else
                EXPECT_TRUE(opened < 0 || opened == routedTo.back());
        }
    }

    EXPECT_EQ(routedTo, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(GroupAdvance, GroupsAreIsolated)
{
    auto& a = addProcessor(0, 0);
    auto& b = addProcessor(0, 1);
    record().groups[0].setLastDevice(1);
    record().groups[1].setLastDevice(1);
    record().groups[1].setThreshold(1.0f);

    a.triggerValue = 1.0f;
    process(a, 10000);
    process(a, 1);
    process(b, 1);

    EXPECT_EQ(openDevice(0), 1);
    EXPECT_EQ(openDevice(1), 0);
    EXPECT_EQ(record().groups[1].settings().threshold, 1.0f);
    EXPECT_EQ(record().groups[0].settings().threshold, 0.4f);
}

TEST_F(GroupAdvance, MissingOpenDeviceKeepsTheGroupSilentUntilATrigger)
{
    auto& d0 = addProcessor(0);
    auto& d1 = addProcessor(1);
    record().groups[0].setLastDevice(3);
    setOpenDevice(3); // no such device loaded

    for (auto* p : {&d0, &d1})
        EXPECT_EQ(process(*p, 4000, 0.5f, 0.5f).getMagnitude(0, 0, 4000), 0.0f);

    d1.triggerValue = 1.0f;
    process(d1, 10000, 0.0f, 0.0f);
    process(d0, 1, 0.0f, 0.0f);
    EXPECT_EQ(openDevice(), 0);
}
} // namespace
