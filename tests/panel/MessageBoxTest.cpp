/*
 * Opens the about and help boxes by clicking their buttons, checks the title, the wording and the
 * single button, and dismisses them. The boxes are windows of the desktop and not children of the
 * panel, so the tests look for them there and pump messages until one appears or is gone. The
 * second test destroys the editor while its box is open and expects the box to remain and to close
 * as usual.
 */
#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using mqrv::test::EditorWindow;
using mqrv::test::pumpMessages;
using mqrv::test::pumpUntil;

// Gives the first alert window on the desktop, or null. It can't tell whose box it is, so a test
// has to see its own box gone before it ends.
juce::AlertWindow* findMessageBox()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box =
                dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            return box;

    return nullptr;
}

struct BoxCase
{
    const char* name;
    bool logo;
    const char* title;
    const char* text;
};

[[maybe_unused]] void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class MessageBoxTest : public testing::TestWithParam<BoxCase>
{
};

// Clicking returns at once: the box is shown without a modal loop and closes
// itself when dismissed, leaving the editor working.
TEST_P(MessageBoxTest, ButtonShowsItsBoxWithTheFixedText)
{
    const auto& c = GetParam();
    MardonQrvAudioProcessor processor;
    EditorWindow editor(processor);
    auto& panel = editor.panel();

    editor.click(c.logo ? *panel.logoButton : *panel.helpButton);
    ASSERT_TRUE(pumpUntil([] { return findMessageBox() != nullptr; }));

    auto* box = findMessageBox();
    EXPECT_EQ(box->getName(), c.title);
    EXPECT_EQ(c.logo ? NewComponent::aboutText() : NewComponent::helpText(), c.text);
    EXPECT_EQ(box->getNumButtons(), 1);

    // Ends the box with the result 1, as a button would; messages have to run before the window is
    // sure to be gone.
    box->exitModalState(1);
    ASSERT_TRUE(pumpUntil([] { return findMessageBox() == nullptr; }));

    // An edit that still reaches the group shows that the dismissed box no longer blocks the
    // editor.
    panel.attackKnob->setValue(0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.shared->groups[0].settings().attack, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    testing::Values(
        BoxCase{"about", true, "Mardon QRV 2026 - https://www.mardon.com",
                "Created by Orrin Vesk\nVersion: 1.0.2"},
        BoxCase{"help", false, "Mardon QRV Help",
                "This is a Gate effect but with extra options that allow you to use it with "
                "multiple Buses/FX-routers.\nIf you are using for more than one output be sure to "
                "select the right total of devices and also set a different device# for each "
                "instance. You can also split by groups by using the group selection. If you want "
                "to manually select which device will trigger set the Thresould to MAX (full "
                "right). The Envelope uses the Attack, Hold and Decay values. The Threshould is "
                "used to set the level on which any sound above triggers the envelope."}),
    [](const auto& param) { return std::string(param.param.name); });

// Closing the editor while a box is open leaves the box working on its own.
TEST(MessageBoxLifetimeTest, BoxOutlivesTheEditor)
{
    MardonQrvAudioProcessor processor;
    auto editor = std::make_unique<EditorWindow>(processor);
    editor->click(*editor->panel().helpButton);
    ASSERT_TRUE(pumpUntil([] { return findMessageBox() != nullptr; }));

    editor.reset();
    // Gives anything that would close the box along with the editor time to run before the box is
    // looked for.
    pumpMessages(20);

    auto* box = findMessageBox();
    ASSERT_NE(box, nullptr);
    box->exitModalState(1);
    EXPECT_TRUE(pumpUntil([] { return findMessageBox() == nullptr; }));
}
} // namespace
