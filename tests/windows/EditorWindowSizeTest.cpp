// The editor's window size through both deliverables, with real windows: the
// plug-in's window opens at the size in the registry, and its corner handle,
// dragged with input from the mouse, changes the size that goes back to the
// registry when the instance goes.
#include "HostedPlugin.h"
#include "MessagePump.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mqrv::test
{
namespace
{
const char* const keyPath = "HKEY_CURRENT_USER\\Software\\Mardon\\Mardon QRV";

juce::String storedText(const char* name)
{
    return juce::WindowsRegistry::getValue(juce::String(keyPath) + "\\" + name, "<missing>");
}

// The host's window for the plug-in's editor, on the desktop, and the
// plug-in's own window inside it.
class HostedEditor
{
  public:
    explicit HostedEditor(juce::AudioPluginInstance& instance)
        : editor(instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpUntil([this] { return editor->isShowing() && pluginWindow() != nullptr; });
        pumpMessages(50);
    }

    ~HostedEditor()
    {
        editor.reset();
        pumpMessages(20);
    }

    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    juce::AudioProcessorEditor* get() const { return editor.get(); }

    // The innermost child window: the plug-in's editor.
    HWND pluginWindow() const
    {
        auto* peer = editor != nullptr ? editor->getPeer() : nullptr;

        if (peer == nullptr)
            return nullptr;

        HWND window = static_cast<HWND>(peer->getNativeHandle());
        HWND inner = nullptr;

        while ((window = GetWindow(window, GW_CHILD)) != nullptr)
            inner = window;

        return inner;
    }

    juce::Rectangle<int> pluginWindowSize() const
    {
        RECT area{};
        GetClientRect(pluginWindow(), &area);
        return {0, 0, area.right - area.left, area.bottom - area.top};
    }

    // A left-button drag in the plug-in's window, from and to points in its
    // client coordinates, as input from the mouse. The button goes up once the
    // window has followed the pointer, or after a while.
    void drag(juce::Point<int> from, juce::Point<int> to, const std::function<bool()>& followed,
              int steps = 8)
    {
        moveTo(from);
        button(MOUSEEVENTF_LEFTDOWN);

        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps);

        pumpUntil(followed, 3000);
        button(MOUSEEVENTF_LEFTUP);
    }

  private:
    void moveTo(juce::Point<int> local)
    {
        POINT at{local.x, local.y};
        ClientToScreen(pluginWindow(), &at);
        SetCursorPos(at.x, at.y);
        pumpMessages(40);
    }

    void button(DWORD flags)
    {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
        pumpMessages(40);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

class EditorWindowSize : public testing::TestWithParam<Format>
{
  protected:
    void SetUp() override { juce::WindowsRegistry::deleteKey(keyPath); }
};

TEST_P(EditorWindowSize, OpensAtTheDefaultSizeOnTheFirstRun)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);

    HostedEditor editor(*instance);
    ASSERT_NE(editor.get(), nullptr);
    ASSERT_NE(editor.pluginWindow(), nullptr);

    EXPECT_EQ(editor.pluginWindowSize(), juce::Rectangle<int>(1238, 236));
    EXPECT_EQ(editor.get()->getLocalBounds(), juce::Rectangle<int>(1238, 236));
}

TEST_P(EditorWindowSize, CornerDragIsStoredAndOpensTheNextInstance)
{
    {
        auto instance = loadPlugin(GetParam());
        ASSERT_NE(instance, nullptr);
        HostedEditor editor(*instance);
        ASSERT_NE(editor.pluginWindow(), nullptr);

        // The handle fills the window's bottom-right 24 by 24 pixels.
        const juce::Rectangle<int> dragged(2476, 472);
        editor.drag({1226, 224}, {1226 + 1238, 224 + 236},
                    [&] { return editor.pluginWindowSize() == dragged; });

        EXPECT_EQ(editor.pluginWindowSize(), dragged);
        EXPECT_EQ(editor.get()->getLocalBounds(), dragged);
    }

    EXPECT_EQ(storedText("WindowsW"), "2476");
    EXPECT_EQ(storedText("WindowsH"), "472");

    auto next = loadPlugin(GetParam());
    ASSERT_NE(next, nullptr);
    HostedEditor editor(*next);
    ASSERT_NE(editor.pluginWindow(), nullptr);
    EXPECT_EQ(editor.pluginWindowSize(), juce::Rectangle<int>(2476, 472));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, EditorWindowSize, testing::Values(Format::vst3, Format::vst2),
                         [](const auto& testInfo)
                         { return std::string(formatName(testInfo.param)); });
} // namespace
} // namespace mqrv::test
