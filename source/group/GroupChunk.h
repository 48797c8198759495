/*
 * Converts between a group's settings and the chunk's fields, one function each way, so a setting
 * added to the chunk has to be copied in both.
 */
#pragma once

#include "GroupSettings.h"
#include "StateChunk.h"

#include <cstdint>

// A device's state chunk fields: its number, its group slot and the group's
// settings, and the settings back from a chunk.
namespace GroupChunk
{
// Whole numbers narrow to one byte each, so they have to lie within -128 to 127 to come back
// unchanged.
inline StateChunk::Fields fieldsOf(int32_t device, int32_t group, const GroupSettings& settings)
{
    StateChunk::Fields fields;
    fields.device = static_cast<int8_t>(device);
    fields.group = static_cast<int8_t>(group);
    fields.lastDevice = static_cast<int8_t>(settings.lastDevice);
    fields.mode = static_cast<int8_t>(settings.mode);
    fields.attack = settings.attack;
    fields.hold = settings.hold;
    fields.decay = settings.decay;
    fields.threshold = settings.threshold;
    fields.lookahead = static_cast<int8_t>(settings.lookahead);
    fields.rearm = static_cast<int8_t>(settings.rearm);
    fields.detect = static_cast<int8_t>(settings.detect);
    return fields;
}

// Copies without checking; Group::store is what refuses values that are not valid. The device and
// group numbers are no settings and stay behind in the fields.
inline GroupSettings settingsOf(const StateChunk::Fields& fields)
{
    GroupSettings settings;
    settings.threshold = fields.threshold;
    settings.attack = fields.attack;
    settings.decay = fields.decay;
    settings.hold = fields.hold;
    settings.mode = fields.mode;
    settings.lastDevice = fields.lastDevice;
    settings.lookahead = fields.lookahead;
    settings.rearm = fields.rearm;
    settings.detect = fields.detect;
    return settings;
}
} // namespace GroupChunk
