#pragma once

#include "DeviceNoticeList.h"
#include "GroupFacts.h"
#include "GroupSettings.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

// The process-wide record through which the instances of a group cooperate.
// Every field is a relaxed atomic: readers and writers on different threads
// never lock, and every load and store is whole.
static_assert(std::atomic<uint64_t>::is_always_lock_free &&
              std::atomic<int64_t>::is_always_lock_free);
static_assert(GroupFacts::numGroupSlots <= DeviceNotices::largestGroupCount);

class MQRV_Singleton : public juce::DeletedAtShutdown
{
  public:
    static constexpr int numGroups = GroupFacts::numGroupSlots;

    using Mode = GroupFacts::Mode;
    static constexpr Mode Forward = GroupFacts::Forward;
    static constexpr Mode PingPong = GroupFacts::PingPong;
    static constexpr Mode Random = GroupFacts::Random;

    MQRV_Singleton() = default;
    ~MQRV_Singleton() override;

    static bool isValidGroup(int group) noexcept { return group >= 0 && group < numGroups; }

    std::atomic<int32_t> lastDevice[numGroups]{};
    // Per group, whose turn it is: a GroupTurn, packed.
    std::atomic<uint64_t> turn[numGroups]{};
    // Per group, the end of the furthest block that one of its devices has
    // begun: the group's common count of samples.
    std::atomic<int64_t> sampleCount[numGroups]{};
    GroupSettings groups[numGroups];

    // Every device's notices, for the changes that concern many devices.
    DeviceNoticeList deviceNotices;

    JUCE_DECLARE_SINGLETON(MQRV_Singleton, false)
    JUCE_DECLARE_NON_COPYABLE(MQRV_Singleton)
};
