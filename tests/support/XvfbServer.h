#pragma once

#include <sys/types.h>

namespace mqrv::test
{
// A private X server for GUI tests, started only when no display is set. It
// holds none of the test's descriptors and dies with the test's process.
class XvfbServer
{
  public:
    XvfbServer() = default;
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb and points DISPLAY at it when DISPLAY is unset; returns
    // false when no display could be had.
    bool ensureDisplay();
    void stop();

    // The server's process, or -1 when none was started.
    pid_t processId() const;

  private:
    bool start(int displayNumber);

    pid_t pid = -1;
};

// Makes a bare X server safe for the framework's windows in a program that is
// not a framework application: thread support in Xlib, an error handler that
// does not exit the process, and the window-manager atoms the framework looks
// up only if they exist.
void prepareX11ForWindows();
} // namespace mqrv::test
