#pragma once

#include "MessagePump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace mqrv::test
{
// A thread that becomes the framework's message thread and dispatches its
// messages until destroyed, as a host's message loop does. The message
// manager goes with it.
class MessageThread
{
  public:
    MessageThread()
        : thread(
              [this]
              {
                  juce::MessageManager::getInstance();
                  started = true;

                  while (running)
                  {
                      while (running && juce::dispatchNextMessageOnSystemQueue(true))
                      {
                      }

                      std::this_thread::sleep_for(std::chrono::microseconds(200));
                  }

                  juce::MessageManager::deleteInstance();
              })
    {
        while (!started)
            std::this_thread::yield();
    }

    ~MessageThread()
    {
        running = false;
        thread.join();
    }

    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // Runs the call on the message thread and waits for it.
    template <typename Call> void run(Call&& call) const
    {
        std::atomic<bool> done{false};
        juce::MessageManager::callAsync(
            [&]
            {
                call();
                done = true;
            });

        while (!done)
            std::this_thread::yield();
    }

  private:
    std::atomic<bool> started{false};
    std::atomic<bool> running{true};
    std::thread thread;
};
} // namespace mqrv::test
