#pragma once

namespace mqrv::render
{
// Ctrl-C, SIGTERM and SIGHUP ask the program to stop: the render loop sees
// the request and gives up, so that its temporary files go away.
namespace StopRequest
{
// Catches the signals from now on.
void install();

// The signal that asked to stop; 0 while none has.
int signalNumber();

inline bool requested()
{
    return signalNumber() != 0;
}

// The exit code of a program stopped by that signal: 128 plus its number.
int exitCode();
} // namespace StopRequest
} // namespace mqrv::render
