#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace mqrv::render
{
// One render of one file in a process of its own, so that a file that
// brings a plug-in down takes nothing else with it. Its standard output and
// standard error are collected as it runs.
class ChildRender
{
  public:
    ChildRender() = default;
    ~ChildRender();

    ChildRender(const ChildRender&) = delete;
    ChildRender& operator=(const ChildRender&) = delete;

    // Starts the program with the arguments; false with the reason in error.
    bool start(const juce::File& program, const juce::StringArray& arguments, juce::String& error);

    // The pipes to wait on while it runs; -1 once closed.
    int outputPipe() const { return outputFd; }
    int errorPipe() const { return errorFd; }

    // Reads what is there on either pipe, without waiting.
    void readAvailable();

    // True once it has exited and both pipes are read to their end.
    bool finished();

    // Asks it to stop, as Ctrl-C would.
    void stop();

    bool succeeded() const { return exited && exitCode == 0; }
    // "exit code 1", "killed by signal 11".
    juce::String howItEnded() const;

    const juce::String& output() const { return outputText; }
    const juce::String& errors() const { return errorText; }

    // Its largest resident memory, in kilobytes.
    long peakMemoryKb() const { return peakKb; }

  private:
    static bool drain(int& fd, juce::MemoryOutputStream& into);

    pid_t pid = -1;
    int outputFd = -1;
    int errorFd = -1;
    juce::MemoryOutputStream outputBytes;
    juce::MemoryOutputStream errorBytes;
    juce::String outputText;
    juce::String errorText;
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    long peakKb = 0;
};
} // namespace mqrv::render
