#pragma once

#include "GroupFacts.h"

#include <atomic>
#include <cstdint>

// One group's settings, shared by every device of the group. Relaxed atomics:
// the panel writes them on the message thread while the audio threads read.
struct GroupSettings
{
    std::atomic<float> threshold{GroupFacts::Defaults::threshold};
    std::atomic<float> attack{GroupFacts::Defaults::attack};
    std::atomic<float> decay{GroupFacts::Defaults::decay};
    std::atomic<float> hold{GroupFacts::Defaults::hold};
    std::atomic<int32_t> mode{GroupFacts::Defaults::mode};
    std::atomic<int32_t> lookahead{0};
    std::atomic<int32_t> rearm{0};
    std::atomic<int32_t> detect{0}; // GroupChoices::detectClassic
};
