#include "TestEnvironment.h"
#include "XvfbServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A display (a private Xvfb when none is set) and the framework's GUI
// initialised on the main thread, which becomes the message thread.
class GuiEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb.ensureDisplay()) << "no X display and Xvfb could not be started";
        mqrv::test::prepareX11ForWindows();
        framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        framework.reset();
        xvfb.stop();
    }

  private:
    mqrv::test::XvfbServer xvfb;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
};
} // namespace

int main(int argc, char** argv)
{
    // Settings written by the code under test go to a private folder, never to
    // the real user's configuration.
    mqrv::test::useTemporaryHome();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GuiEnvironment);
    return RUN_ALL_TESTS();
}
