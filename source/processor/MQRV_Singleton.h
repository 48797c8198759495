#pragma once

#include "Group.h"
#include "GroupFacts.h"
#include "LatencyUpdates.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// The process-wide record through which the instances of a group cooperate:
// its holder, one per loaded plug-in module. Each group keeps its own part
// and its rules; readers and writers on different threads never lock.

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

    // Every device's latency update, for the changes that may move it.
    LatencyUpdates latencyUpdates;

    JUCE_DECLARE_SINGLETON(MQRV_Singleton, false)
    JUCE_DECLARE_NON_COPYABLE(MQRV_Singleton)
};
