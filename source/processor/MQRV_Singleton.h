#pragma once

#include "DeviceNoticeList.h"
#include "Group.h"
#include "GroupFacts.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// The process-wide record through which the instances of a group cooperate:
// its holder, one per loaded plug-in module. Each group keeps its own part
// and its rules; readers and writers on different threads never lock.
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

    Group groups[numGroups];

    // Every device's notices, for the changes that concern many devices.
    DeviceNoticeList deviceNotices;

    JUCE_DECLARE_SINGLETON(MQRV_Singleton, false)
    JUCE_DECLARE_NON_COPYABLE(MQRV_Singleton)
};
