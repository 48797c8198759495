#include "StrayCopies.h"
#include "TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The plug-ins write their settings under a private folder, never into the
    // real user's configuration.
    const auto home = mqrv::test::useTemporaryHome();

    // That folder holds other copies of the plug-ins, as a musician's does;
    // every test loads the build tree's all the same.
    mqrv::test::StrayCopies::placeUnder(juce::File(home));

    // The test's main thread is the host's message thread.
    const juce::ScopedJuceInitialiser_GUI framework;

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
