// A GUI test that crashes with its private Xvfb running: the test runner's
// pipe closes as soon as the test dies, and the server goes with it.
//   mqrv_xvfb_crash_tests --start-xvfb-and-abort   (the crashing test)

#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr const char* crashOption = "--start-xvfb-and-abort";
std::string ownPath;

// Starts the private server, tells its process id on stdout and aborts.
int startXvfbAndAbort()
{
    unsetenv("DISPLAY");
    mqrv::test::XvfbServer xvfb;

    if (!xvfb.ensureDisplay())
        return 1;

    std::printf("%d\n", static_cast<int>(xvfb.processId()));
    std::fflush(stdout);
    std::abort();
}

// Reads what the crashing test writes until the pipe closes or the time runs
// out; returns whether it closed.
bool readUntilClosed(int fd, std::string& text, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;

    while (std::chrono::steady_clock::now() < end)
    {
        pollfd wait{fd, POLLIN, 0};

        if (poll(&wait, 1, 50) <= 0)
            continue;

        char buffer[256];
        const auto count = read(fd, buffer, sizeof buffer);

        if (count <= 0)
            return true;

        text.append(buffer, static_cast<size_t>(count));
    }

    return false;
}

// Waits for the orphaned server, which this process adopts as subreaper.
bool reaped(pid_t server, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;

    while (std::chrono::steady_clock::now() < end)
    {
        if (waitpid(server, nullptr, WNOHANG) == server)
            return true;

        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    return false;
}

TEST(XvfbCrash, AbortedTestClosesItsPipeAndTakesTheServerAlong)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);

    // The runner's view: the test's stdout and stderr are one pipe.
    const pid_t test = fork();
    ASSERT_GE(test, 0);

    if (test == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(ownPath.c_str(), ownPath.c_str(), crashOption, static_cast<char*>(nullptr));
        _exit(127);
    }

    close(out[1]);
    std::string text;
    const bool closed = readUntilClosed(out[0], text, std::chrono::seconds(10));
    close(out[0]);

    int status = 0;
    ASSERT_EQ(waitpid(test, &status, 0), test);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << text;
    EXPECT_TRUE(closed) << "the pipe stayed open after the test died";

    const pid_t server = static_cast<pid_t>(std::atoi(text.c_str()));
    ASSERT_GT(server, 0) << "no server started: " << text;

    if (!reaped(server, std::chrono::seconds(5)))
    {
        ADD_FAILURE() << "the server outlived the test";
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], crashOption) == 0)
        return startXvfbAndAbort();

    char path[4096] = {};

    if (readlink("/proc/self/exe", path, sizeof path - 1) <= 0)
        return 1;

    ownPath = path;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
