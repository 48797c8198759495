/*
 * Runs a program as a child process and collects its output, error text and exit status without a
 * thread of its own. start spawns it with both streams on pipes; repeated calls to finished then
 * empty the pipes and, once both have ended, reap the child and fill in the results. A child not
 * yet reaped at destruction is sent SIGTERM and waited for.
 */
#include "ChildRender.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace mqrv::render
{
ChildRender::~ChildRender()
{
    if (pid > 0 && !exited)
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    for (const int fd : {outputFd, errorFd})
        if (fd >= 0)
            ::close(fd);
}

bool ChildRender::start(const juce::File& program, const juce::StringArray& arguments,
                        juce::String& error)
{
    int out[2];
    int err[2];

    if (::pipe(out) != 0)
    {
        error = "cannot start a render: " + juce::String(std::strerror(errno));
        return false;
    }
    if (::pipe(err) != 0)
    {
        error = "cannot start a render: " + juce::String(std::strerror(errno));
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);

    std::vector<std::string> texts{program.getFullPathName().toStdString()};

    for (const auto& argument : arguments)
        texts.push_back(argument.toStdString());

    // argv points into texts, so texts must be complete first: a later push_back could move the
    // strings and leave the pointers dangling.
    std::vector<char*> argv;

    for (auto& text : texts)
        argv.push_back(text.data());

    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid, texts[0].c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends must close after the spawn: while one is open, read never reports
    // the end of the stream and finished never reaches wait4.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    outputFd = out[0];
    errorFd = err[0];

    for (const int fd : {outputFd, errorFd})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    // posix_spawn returns its error number instead of setting errno. With pid at -1, stop and the
    // destructor signal nothing.
    if (spawned != 0)
    {
        pid = -1;
        error = "cannot start " + program.getFullPathName() + ": " +
                juce::String(std::strerror(spawned));
        return false;
    }

    return true;
}

// Reads all that is there now. False means the stream is still open but empty for the moment; true
// means it has ended or failed, and fd is then -1, so a repeated call returns at once.
bool ChildRender::drain(int& fd, juce::MemoryOutputStream& into)
{
    if (fd < 0)
        return true;

    char buffer[4096];

    for (;;)
    {
        const auto got = ::read(fd, buffer, sizeof(buffer));

        if (got > 0)
        {
            into.write(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;

        ::close(fd);
        fd = -1;
        return true;
    }
}

void ChildRender::readAvailable()
{
    drain(outputFd, outputBytes);
    drain(errorFd, errorBytes);
}

bool ChildRender::finished()
{
    readAvailable();

    if (outputFd >= 0 || errorFd >= 0 || pid <= 0)
        return pid <= 0 && outputFd < 0 && errorFd < 0;

    if (!exited)
    {
        int status = 0;
        rusage usage{};

        if (::wait4(pid, &status, 0, &usage) != pid)
            return false;

        // A reaped pid can be given to another process, so stop and the destructor check this flag
        // before they signal.
        exited = true;
        peakKb = usage.ru_maxrss;

        if (WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            signal = WTERMSIG(status);

        // Converted only now, when all bytes are in, since a UTF-8 character can be split between
        // two reads.
        outputText = outputBytes.toUTF8();
        errorText = errorBytes.toUTF8();
    }

    return true;
}

void ChildRender::stop()
{
    if (pid > 0 && !exited)
        ::kill(pid, SIGTERM);
}

juce::String ChildRender::howItEnded() const
{
    if (signal != 0)
        return "killed by signal " + juce::String(signal);

    return "exit code " + juce::String(exitCode);
}
} // namespace mqrv::render
