#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The test's main thread is the host's message thread.
    const juce::ScopedJuceInitialiser_GUI framework;

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
