#pragma once

#include "EnvelopeFacts.h"
#include "GroupChoices.h"
#include "GroupFacts.h"

#include <cmath>
#include <cstdint>

// One group's settings as values: what every device of the group shares, the
// panel edits and a state chunk carries.
struct GroupSettings
{
    float threshold = GroupFacts::Defaults::threshold;
    float attack = GroupFacts::Defaults::attack;
    float decay = GroupFacts::Defaults::decay;
    float hold = GroupFacts::Defaults::hold;
    int32_t mode = GroupFacts::Defaults::mode;
    // The highest device number of the group: its total less one.
    int32_t lastDevice = 0;
    int32_t lookahead = GroupChoices::lookaheadOff;
    int32_t rearm = GroupChoices::rearmNow;
    int32_t detect = GroupChoices::detectClassic;

    // A knob holds a finite value from 0 to 1.
    static bool isValidKnob(float value) noexcept
    {
        return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
    }
    static bool isValidMode(int32_t value) noexcept
    {
        return value >= 0 && value < GroupFacts::numModes;
    }
    static bool isValidLastDevice(int32_t value) noexcept
    {
        return GroupFacts::isValidDevice(value);
    }

    // Whether every value is one that the panel can store.
    bool isValid() const noexcept
    {
        return isValidKnob(threshold) && isValidKnob(attack) && isValidKnob(decay) &&
               isValidKnob(hold) && isValidMode(mode) && isValidLastDevice(lastDevice) &&
               GroupChoices::isValidLookahead(lookahead) && GroupChoices::isValidRearm(rearm) &&
               GroupChoices::isValidDetect(detect);
    }
};
