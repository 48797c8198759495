#include "XvfbServer.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mqrv::test
{
namespace
{
// Xlib's default handler ends the process on a protocol error; returning from this one lets the
// program go on.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The descriptor on which the server writes its display number.
constexpr int displayFd = 3;

// Closes every descriptor from the one given up; async-signal-safe.
void closeFrom(int first)
{
    if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0) == 0)
        return;

    for (long fd = first, last = sysconf(_SC_OPEN_MAX); fd < last; ++fd)
        close(static_cast<int>(fd));
}

// Blocks until a newline, end of file or a read error. An empty result means that the server never
// reported a display.
std::string readDisplayNumber(int fd)
{
    std::string number;
    char c = 0;

    while (read(fd, &c, 1) == 1 && c != '\n')
        number += c;

    return number;
}
} // namespace

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::ensureDisplay()
{
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != 0)
        return true;

    // Never display 0: a program given no DISPLAY falls back to ":0", and must
    // not find a test's server there that goes away under it.
    const int first = 200 + static_cast<int>(getpid() % 600);

    // The first number depends on the process id, so that test programs running side by side tend
    // not to compete: process 1234 tries 234 to 283.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const int number = first + attempt;

        if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
            continue;

        // Another server can still take the number after the lock check. Xvfb then fails to start
        // and the next number is tried.
        if (start(number))
        {
            setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
            return true;
        }
    }

    return false;
}

bool XvfbServer::start(int number)
{
    int fds[2];

    if (pipe(fds) != 0)
        return false;

    // Everything the child needs is made before the fork: after it, in a
    // program with threads, only async-signal-safe calls are allowed.
    const std::string display = ":" + std::to_string(number);
    const std::string fd = std::to_string(displayFd);
    const pid_t parent = getpid();

    pid = fork();

    if (pid == 0)
    {
        // The server dies with the test, and holds none of its descriptors:
        // a test that crashes leaves no server behind and no pipe open for
        // the test runner to wait on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);

        if (getppid() != parent)
            _exit(127);

        if (dup2(fds[1], displayFd) < 0)
            _exit(127);

        const int quiet = open("/dev/null", O_RDWR);

        if (quiet < 0)
            _exit(127);

        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        closeFrom(displayFd + 1);

        execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
               "3200x1200x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }

    close(fds[1]);

    if (pid < 0)
    {
        close(fds[0]);
        return false;
    }

    // The server writes its display number once it accepts connections, and
    // closes the pipe unwritten when it cannot start.
    const auto written = readDisplayNumber(fds[0]);
    close(fds[0]);

    if (written.empty())
    {
        stop();
        return false;
    }

    return true;
}

pid_t XvfbServer::processId() const
{
    return pid;
}

void XvfbServer::stop()
{
    // The guard matters because kill() treats 0 and -1 as groups of processes, not as one child.
    if (pid <= 0)
        return;

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

void prepareX11ForWindows()
{
    // Has to come before the other Xlib calls in the process.
    XInitThreads();
    XSetErrorHandler(ignoreXError);

    Display* display = XOpenDisplay(nullptr);

    if (display == nullptr)
        return;

    static const char* const atoms[] = {"WM_PROTOCOLS",
                                        "WM_TAKE_FOCUS",
                                        "WM_DELETE_WINDOW",
                                        "WM_CHANGE_STATE",
                                        "WM_STATE",
                                        "_NET_WM_PING",
                                        "_NET_WM_WINDOW_TYPE",
                                        "_NET_WM_WINDOW_TYPE_NORMAL",
                                        "_NET_WM_WINDOW_TYPE_COMBO",
                                        "_NET_WM_STATE",
                                        "_NET_WM_STATE_HIDDEN",
                                        "_NET_WM_STATE_FULLSCREEN",
                                        "_NET_WM_STATE_SKIP_TASKBAR",
                                        "_NET_WM_ALLOWED_ACTIONS",
                                        "_NET_WM_ACTION_MOVE",
                                        "_NET_WM_ACTION_RESIZE",
                                        "_NET_WM_ACTION_CLOSE",
                                        "_NET_WM_ACTION_MINIMIZE",
                                        "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                        "_NET_WM_ACTION_MAXIMIZE_VERT",
                                        "_NET_WM_ACTION_FULLSCREEN",
                                        "_NET_FRAME_EXTENTS",
                                        "_NET_WORKAREA",
                                        "_MOTIF_WM_HINTS",
                                        "_WIN_HINTS",
                                        "KWM_WIN_DECORATION",
                                        "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"};

    // False means that a missing atom is created. Atoms belong to the server, so they outlast this
    // connection.
    for (const char* name : atoms)
        XInternAtom(display, name, False);

    XSync(display, False);
    XCloseDisplay(display);
}
} // namespace mqrv::test
