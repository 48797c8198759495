#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own step of its message loop on Linux.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace mqrv::test
{
// Runs the message loop on this (the message) thread for a while.
inline void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;

    do
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }

        juce::Thread::sleep(1);
    } while (juce::Time::getMillisecondCounter() < end);
}

// Runs the message loop until the condition holds or the time runs out;
// returns the condition.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pumpMessages(5);
    }

    return true;
}
} // namespace mqrv::test
