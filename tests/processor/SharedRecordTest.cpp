/*
 * Checks the one record that all processors in the process share, with its separate settings for
 * each group. The tests change it through one processor and look at it through another, or through
 * one created later. The record is tied to the framework's shutdown and not to any processor, so
 * values survive when the last processor closes.
 */
#include "EngineFixture.h"

namespace
{
using mqrv::test::EngineFixture;

class SharedRecord : public EngineFixture
{
};

TEST_F(SharedRecord, StartsWithTheInitialValuesInEverySlot)
{
    auto& r = record();

    for (int g = 0; g < MQRV_Singleton::numGroups; ++g)
    {
        SCOPED_TRACE(g);
        EXPECT_EQ(r.groups[g].lastDevice(), 0);
        EXPECT_EQ(openDevice(g), 0);
        EXPECT_EQ(r.groups[g].countEnd(), 0);
        EXPECT_EQ(r.groups[g].settings().threshold, 0.4f);
        EXPECT_EQ(r.groups[g].settings().attack, 0.001f);
        EXPECT_EQ(r.groups[g].settings().decay, 0.001f);
        EXPECT_EQ(r.groups[g].settings().hold, 0.2f);
        EXPECT_EQ(r.groups[g].settings().mode, MQRV_Singleton::Forward);
    }
}

TEST_F(SharedRecord, EveryProcessorAttachesToTheSameRecord)
{
    auto& a = addProcessor();
    auto& b = addProcessor(1);
    EXPECT_EQ(a.shared, b.shared);
    EXPECT_EQ(a.shared, MQRV_Singleton::getInstanceWithoutCreating());
}

TEST_F(SharedRecord, ThresholdMovedForOneInstanceIsWhatTheOtherDetectsAgainst)
{
    auto& a = addProcessor(0);
    auto& b = addProcessor(1);
    a.shared->groups[0].setThreshold(0.9f);
    a.shared->groups[0].setLastDevice(1);
    // The second device must be the open one, or it would be silent at either threshold and the
    // zero below would prove nothing.
    setOpenDevice(1);

    // 0.5 is loud at 0.4 but quiet at 0.9.
    EXPECT_EQ(process(b, 1000, 0.5f, 0.5f).getMagnitude(0, 0, 1000), 0.0f);
    b.shared->groups[0].setThreshold(0.4f);
    EXPECT_GT(process(b, 1000, 0.5f, 0.5f).getMagnitude(0, 0, 1000), 0.0f);
}

TEST_F(SharedRecord, OutlivesItsProcessorsUntilTheFrameworkShutsDown)
{
    // Differs from the initial 0.4, so a kept record can be told from a new one.
    addProcessor().shared->groups[3].setThreshold(0.77f);
    processors.clear();
    EXPECT_EQ(addProcessor().shared->groups[3].settings().threshold, 0.77f);

    // Processors hold a pointer to the record, so they have to go before it is deleted.
    processors.clear();
    // Does what the framework does at shutdown; the next processor then creates a new record with
    // initial values.
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ(MQRV_Singleton::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ(addProcessor().shared->groups[3].settings().threshold, 0.4f);
}
} // namespace
