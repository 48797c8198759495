#include "Group.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct RefusalCase
{
    const char* description;
    std::function<bool(Group&)> edit;
};

class GroupRefuses : public ::testing::TestWithParam<RefusalCase>
{
};

// A value that no panel can store is refused, and the group keeps what it
// held: nothing that a damaged chunk or a stray call brings reaches the audio
// threads.
TEST_P(GroupRefuses, AValueThatNoPanelCanStore)
{
    Group group;
    const auto before = group.settings();
    const auto turn = group.turn();

    EXPECT_FALSE(GetParam().edit(group));

    const auto after = group.settings();
    EXPECT_EQ(after.threshold, before.threshold);
    EXPECT_EQ(after.attack, before.attack);
    EXPECT_EQ(after.hold, before.hold);
    EXPECT_EQ(after.decay, before.decay);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.lastDevice, before.lastDevice);
    EXPECT_EQ(after.lookahead, before.lookahead);
    EXPECT_EQ(after.rearm, before.rearm);
    EXPECT_EQ(after.detect, before.detect);
    EXPECT_EQ(group.turn().pack(), turn.pack());
}

// Every setting of a whole store is looked at before any is stored.
GroupSettings validWith(const std::function<void(GroupSettings&)>& damage)
{
    GroupSettings s;
    s.threshold = 0.3f;
    s.lastDevice = 3;
    s.mode = GroupFacts::PingPong;
    damage(s);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Values, GroupRefuses,
    ::testing::Values(
        RefusalCase{"threshold above one", [](Group& g) { return g.setThreshold(1.01f); }},
        RefusalCase{"threshold below zero", [](Group& g) { return g.setThreshold(-0.1f); }},
        RefusalCase{"threshold not a number", [](Group& g) { return g.setThreshold(notANumber); }},
        RefusalCase{"attack of twenty", [](Group& g) { return g.setAttack(20.0f); }},
        RefusalCase{"attack infinite", [](Group& g) { return g.setAttack(infinity); }},
        RefusalCase{"hold of fifty", [](Group& g) { return g.setHold(50.0f); }},
        RefusalCase{"decay below zero", [](Group& g) { return g.setDecay(-infinity); }},
        RefusalCase{"mode seven", [](Group& g) { return g.setMode(7); }},
        RefusalCase{"mode below zero", [](Group& g) { return g.setMode(-1); }},
        RefusalCase{"last device beyond twelve", [](Group& g) { return g.setLastDevice(100); }},
        RefusalCase{"last device below zero", [](Group& g) { return g.setLastDevice(-3); }},
        RefusalCase{"lookahead off the list", [](Group& g) { return g.setLookahead(4); }},
        RefusalCase{"re-arm off the list", [](Group& g) { return g.setRearm(-1); }},
        RefusalCase{"detector off the list", [](Group& g) { return g.setDetect(2); }},
        RefusalCase{"restart beyond the total", [](Group& g) { return g.restart(1); }},
        RefusalCase{"a whole store with one bad knob", [](Group& g)
                    { return g.store(validWith([](GroupSettings& s) { s.decay = 2.0f; })); }},
        RefusalCase{"a whole store with a bad mode", [](Group& g)
                    { return g.store(validWith([](GroupSettings& s) { s.mode = 3; })); }},
        RefusalCase{"a whole store with a bad total", [](Group& g)
                    { return g.store(validWith([](GroupSettings& s) { s.lastDevice = 12; })); }}),
    mqrv::test::caseName<RefusalCase>);

TEST(Group, StoresEveryValueThePanelOffers)
{
    Group group;
    EXPECT_TRUE(group.setThreshold(1.0f));
    EXPECT_TRUE(group.setAttack(0.0f));
    EXPECT_TRUE(group.setMode(GroupFacts::Random));
    EXPECT_TRUE(group.setLastDevice(GroupFacts::numDevices - 1));
    EXPECT_TRUE(group.setLookahead(GroupChoices::lookaheadCount - 1));
    EXPECT_TRUE(group.setRearm(GroupChoices::rearmCount - 1));
    EXPECT_TRUE(group.setDetect(GroupChoices::detectDrums));

    const auto s = group.settings();
    EXPECT_EQ(s.threshold, 1.0f);
    EXPECT_EQ(s.attack, 0.0f);
    EXPECT_EQ(s.mode, GroupFacts::Random);
    EXPECT_EQ(s.lastDevice, GroupFacts::numDevices - 1);
    EXPECT_EQ(s.detect, GroupChoices::detectDrums);

    // A threshold of one detects nothing; the snapshot says so.
    const auto snapshot = group.snapshot(ChoiceSamples());
    EXPECT_FALSE(snapshot.detecting);
    EXPECT_EQ(snapshot.knobs.attack, 0.0f);
}

// Instance 3 of 3 removed and the total set to 2: the open device beyond the
// new total would never open again, so the first device opens, from the
// furthest sample a device of the group has begun.
TEST(Group, ALowerTotalBringsTheOpenDeviceWithinIt)
{
    Group group;
    ASSERT_TRUE(group.setLastDevice(2));
    ASSERT_TRUE(group.restart(2));
    group.reachCount(4096);

    ASSERT_TRUE(group.setLastDevice(1));
    EXPECT_EQ(group.turn().open, 0);
    EXPECT_EQ(group.turn().since, 4096);
    EXPECT_EQ(group.turn().openAt(4096), 0);

    // An open device within the total stays.
    ASSERT_TRUE(group.setLastDevice(2));
    ASSERT_TRUE(group.restart(1));
    ASSERT_TRUE(group.setLastDevice(1));
    EXPECT_EQ(group.turn().open, 1);
}

// Whatever the mode and the device it starts from, the next device lies
// within the total.
TEST(Group, TheNextDeviceLiesWithinTheTotal)
{
    RandomSource random;

    for (int32_t mode : {0, 1, 2, 5})
        for (int32_t last = 0; last < GroupFacts::numDevices; ++last)
            for (int32_t current = -1; current <= GroupFacts::numDevices; ++current)
                for (bool forward : {true, false})
                {
                    bool direction = forward;
                    const auto next = Group::nextDevice(current, last, mode, direction, random);
                    EXPECT_GE(next, 0) << mode << " " << last << " " << current;
                    EXPECT_LE(next, last) << mode << " " << last << " " << current;
                }
}
} // namespace
