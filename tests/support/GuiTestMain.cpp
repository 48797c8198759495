#include "TestEnvironment.h"
#include "XvfbServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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
// Each test starts with no stored settings, as on a first run, even when a
// single process runs many tests.
class FreshSettingsPerTest : public testing::EmptyTestEventListener
{
  public:
    void OnTestStart(const testing::TestInfo&) override
    {
        const auto folder = mqrv::test::useTemporaryHome() + "/config-" + std::to_string(++count);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }

  private:
    int count = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // Settings written by the code under test go to a private folder, never to
    // the real user's configuration.
    mqrv::test::useTemporaryHome();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GuiEnvironment);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest);
    return RUN_ALL_TESTS();
}
