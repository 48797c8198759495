#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

// One group's settings, shared by every device of the group.
struct GroupSettings
{
    std::atomic<float> threshold{0.4f};
    std::atomic<float> attack{0.001f};
    std::atomic<float> decay{0.001f};
    std::atomic<float> hold{0.2f};
    std::atomic<int32_t> mode{0};
};

// The process-wide record through which the instances of a group cooperate.
// Every field is a relaxed atomic: readers and writers on different threads
// never lock, and every load and store is whole.
class MQRV_Singleton : public juce::DeletedAtShutdown
{
  public:
    static constexpr int numGroups = 9;

    enum Mode
    {
        Forward = 0,
        PingPong = 1,
        Random = 2
    };

    MQRV_Singleton() = default;
    ~MQRV_Singleton() override;

    static bool isValidGroup(int group) noexcept { return group >= 0 && group < numGroups; }

    std::atomic<int32_t> lastDevice[numGroups]{};
    std::atomic<int32_t> currentDevice[numGroups]{};
    std::atomic<bool> advancePending[numGroups]{};
    GroupSettings groups[numGroups];

    JUCE_DECLARE_SINGLETON(MQRV_Singleton, false)
    JUCE_DECLARE_NON_COPYABLE(MQRV_Singleton)
};
