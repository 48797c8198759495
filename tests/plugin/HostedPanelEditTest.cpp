// An edit on the panel of a hosted device, by mouse through the X server:
// the host of that device and of another device of its group hear of a
// change of the state beside the parameters, the host of another group
// hears nothing.

#include "HostedPlugin.h"
#include "MessagePump.h"
#include "PanelLayout.h"
#include "StateHost.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace mqrv::test
{
namespace
{
// The deepest, largest window under the given one: the plug-in's own.
Window innermostWindow(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;

    // A failed query or a window without children ends the descent; the list is then null, so
    // there is nothing to free.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0 || count == 0)
        return window;

    Window inner = window;
    // Starts below any area, so the first viewable child is taken. With no viewable child, the
    // window itself is the answer.
    int largest = -1;

    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};

        // IsViewable means that the child and all its ancestors are mapped, so a hidden window
        // can't win by its size.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;

        const int area = attributes.width * attributes.height;

        // The largest child wins at each level and only its subtree counts: a deeper window under
        // a smaller sibling is dropped.
        if (area > largest)
        {
            largest = area;
            inner = innermostWindow(display, children[i]);
        }
    }

    XFree(children);
    return inner;
}

// Mouse input sent to one window, as the server delivers a user's.
class WindowMouse
{
  public:
    WindowMouse(Display* d, Window w) : display(d), window(w) {}

    void drag(int x, int y, int dy)
    {
        send(ButtonPress, x, y, 0);

        // Multiplies before dividing so that the last step lands exactly on the target: a dy of
        // -60 gives offsets -7, -15, -22, -30, -37, -45, -52 and -60.
        for (int i = 1; i <= 8; ++i)
            send(MotionNotify, x, y + dy * i / 8, Button1Mask);

        // The state of an X button event tells the buttons held just before it: none at the press,
        // button 1 at the release.
        send(ButtonRelease, x, y + dy, Button1Mask);
    }

  private:
    void send(int type, int x, int y, unsigned state)
    {
        XEvent event{};
        int rootX = 0, rootY = 0;
        Window child = 0;
        // An event carries its position relative to the root window too, which the server does not
        // fill in for a sent event.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                              &child);

        if (type == MotionNotify)
        {
            event.xmotion = {};
            event.xmotion.type = MotionNotify;
            event.xmotion.display = display;
            event.xmotion.window = window;
            event.xmotion.root = DefaultRootWindow(display);
            event.xmotion.x = x;
            event.xmotion.y = y;
            event.xmotion.x_root = rootX;
            event.xmotion.y_root = rootY;
            event.xmotion.state = state;
            event.xmotion.same_screen = True;
            // The mask picks the clients that receive the event by what they selected; with
            // propagation on, it climbs to an ancestor if none selected it on this window.
            XSendEvent(display, window, True, PointerMotionMask | ButtonMotionMask, &event);
        }
        else
        {
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.x_root = rootX;
            event.xbutton.y_root = rootY;
            event.xbutton.state = state;
            event.xbutton.button = Button1;
            event.xbutton.same_screen = True;
            XSendEvent(display, window, True,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }

        // XSendEvent only buffers the request on this connection. Without the flush the messages
        // could be pumped before the server has the event.
        XFlush(display);
        pumpMessages(10);
    }

    Display* display;
    Window window;
};

class HostedPanelEdit : public testing::TestWithParam<Format>
{
};

TEST_P(HostedPanelEdit, KnobDragTellsTheHostsOfTheGroup)
{
    const auto format = GetParam();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> devices;
    // Devices 0 and 1 share group 1; device 2 alone is in group 2 and serves as the control.
    const int groups[] = {1, 1, 2};

    for (int d = 0; d < 3; ++d)
    {
        devices.push_back(loadPlugin(format));
        ASSERT_NE(devices.back(), nullptr);
        ChunkFields fields;
        fields.device = static_cast<int8_t>(d);
        fields.group = static_cast<int8_t>(groups[d]);
        fields.lastDevice = 1;
        setProcessorChunk(*devices.back(), format, makeChunk(fields));
    }

    std::vector<std::unique_ptr<StateHost>> hosts;

    for (auto& device : devices)
    {
        hosts.push_back(std::make_unique<StateHost>());
        device->addListener(hosts.back().get());
    }

    // The hosts hear some changes only as the devices process.
    const auto pumpAndProcess = [&]
    {
        for (auto& device : devices)
            processConstant(*device, 64, 64, 0.0f);
        pumpMessages(10);
    };
    const auto heard = [&](int d) { return hosts[static_cast<size_t>(d)]->changes.load(); };

    std::unique_ptr<juce::AudioProcessorEditor> editor(devices[0]->createEditor());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(0, 0);
    // Creates the native window, so it has to come before getPeer() below.
    editor->addToDesktop(0);
    editor->setVisible(true);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window panel = 0;
    XWindowAttributes attributes{};
    const auto top = (Window)(juce::pointer_sized_uint)editor->getPeer()->getNativeHandle();

    // The plug-in's window appears once the host has embedded it.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            // Keeps the devices running while it polls. The size left in attributes by the last
            // round later scales the knob's position.
            pumpAndProcess();
            panel = innermostWindow(display, top);
            return panel != top && XGetWindowAttributes(display, panel, &attributes) != 0 &&
                   attributes.width > 100;
        }));
    pumpMessages(200);

    // Lets notices caused by the restored chunks and the opening editor arrive before the counts
    // are cleared, so that what is counted afterwards comes from the drag.
    for (int i = 0; i < 10; ++i)
        pumpAndProcess();

    for (auto& host : hosts)
        host->changes = 0;

    // Taken from device 1, not the edited device 0, so a difference later shows that the edit
    // itself reached the rest of the group.
    const auto before = processorChunk(*devices[1], format);

    const auto& knob = PanelLayout::placeOf(PanelLayout::thresholdKnob);
    WindowMouse mouse(display, panel);
    // The knob's place is a fraction of the panel, so its centre scales with the window: x 0.25
    // and w 0.1 in a width of 400 would give 120. The negative dy drags upwards.
    mouse.drag(static_cast<int>(static_cast<float>(attributes.width) * (knob.x + knob.w / 2)),
               static_cast<int>(static_cast<float>(attributes.height) * (knob.y + knob.h / 2)),
               -60);

    EXPECT_TRUE(pumpUntil(
        [&]
        {
            pumpAndProcess();
            return heard(0) > 0 && heard(1) > 0;
        }))
        << "edited device heard " << heard(0) << ", its group's other device " << heard(1);

    // A count of zero means little right after the others have heard, so a late notice to device 2
    // gets ten more rounds to show up.
    for (int i = 0; i < 10; ++i)
        pumpAndProcess();

    EXPECT_EQ(heard(2), 0) << "a device of another group heard of the edit";
    EXPECT_NE(processorChunk(*devices[1], format), before) << "the drag moved no setting";

    // The editor must go before the processor it belongs to.
    editor.reset();
    pumpMessages(50);
    XCloseDisplay(display);

    // The hosts are declared after the devices and so destroyed first; a listener left registered
    // would be a dangling pointer in its device.
    for (size_t d = 0; d < devices.size(); ++d)
        devices[d]->removeListener(hosts[d].get());
}

// VST2 hosting reports no state change beside the parameters.
INSTANTIATE_TEST_SUITE_P(StateReportingFormats, HostedPanelEdit,
                         testing::Values(Format::vst3, Format::lv2), formatCaseName);
} // namespace
} // namespace mqrv::test
