/*
 * Notes a stop signal in a flag that the program polls, so that the handler itself does no other
 * work.
 */
#include "StopRequest.h"

#include <csignal>

namespace mqrv::render::StopRequest
{
namespace
{
volatile std::sig_atomic_t received = 0;

extern "C" void noteSignal(int signal)
{
    received = signal;
}
} // namespace

void install()
{
    std::signal(SIGINT, noteSignal);
    std::signal(SIGTERM, noteSignal);
#if defined(SIGHUP)
    std::signal(SIGHUP, noteSignal);
#endif
}

int signalNumber()
{
    return received;
}

int exitCode()
{
    // SIGINT is 2 and gives 130.
    return 128 + received;
}
} // namespace mqrv::render::StopRequest
