#pragma once

#include "GroupFacts.h"

#include <cstdint>

// The processor's state chunk, the one layout that the processor, the hosting
// library and the tests write and read: a format byte, the device, the group,
// the group's last device and its mode, one byte each, then the little-endian
// floats attack, hold, decay and threshold. Settings added later follow, a
// byte each, only as far as the last one that is not at its default (0), so a
// chunk of the first settings alone stays the same 21 bytes and a reader of
// those stops before the rest.
namespace StateChunk
{
constexpr int8_t format = 1;
constexpr int size = 5 + 4 * 4;
constexpr int lookaheadOffset = size;
constexpr int rearmOffset = lookaheadOffset + 1;
constexpr int detectOffset = rearmOffset + 1;

struct Fields
{
    int8_t device = 0;
    int8_t group = 0;
    int8_t lastDevice = 0;
    int8_t mode = GroupFacts::Defaults::mode;
    float attack = GroupFacts::Defaults::attack;
    float hold = GroupFacts::Defaults::hold;
    float decay = GroupFacts::Defaults::decay;
    float threshold = GroupFacts::Defaults::threshold;
    int8_t lookahead = 0; // choice; 0 off
    int8_t rearm = 0;     // choice; 0 off
    int8_t detect = 0;    // choice; 0 Classic
};

// Writes into a stream of the framework's kind (writeByte, writeFloat
// little-endian).
template <typename OutputStream> void write(const Fields& fields, OutputStream& out)
{
    out.writeByte(static_cast<char>(format));
    out.writeByte(static_cast<char>(fields.device));
    out.writeByte(static_cast<char>(fields.group));
    out.writeByte(static_cast<char>(fields.lastDevice));
    out.writeByte(static_cast<char>(fields.mode));
    out.writeFloat(fields.attack);
    out.writeFloat(fields.hold);
    out.writeFloat(fields.decay);
    out.writeFloat(fields.threshold);

    if (fields.lookahead != 0 || fields.rearm != 0 || fields.detect != 0)
        out.writeByte(static_cast<char>(fields.lookahead));

    if (fields.rearm != 0 || fields.detect != 0)
        out.writeByte(static_cast<char>(fields.rearm));

    if (fields.detect != 0)
        out.writeByte(static_cast<char>(fields.detect));
}

// The format byte is not looked at. A field that the stream does not hold
// whole reads as 0, so a later setting missing from the chunk reads as off.
template <typename InputStream> Fields read(InputStream& in)
{
    Fields fields;
    in.readByte();
    fields.device = static_cast<int8_t>(in.readByte());
    fields.group = static_cast<int8_t>(in.readByte());
    fields.lastDevice = static_cast<int8_t>(in.readByte());
    fields.mode = static_cast<int8_t>(in.readByte());
    fields.attack = in.readFloat();
    fields.hold = in.readFloat();
    fields.decay = in.readFloat();
    fields.threshold = in.readFloat();
    fields.lookahead = static_cast<int8_t>(in.readByte());
    fields.rearm = static_cast<int8_t>(in.readByte());
    fields.detect = static_cast<int8_t>(in.readByte());
    return fields;
}
} // namespace StateChunk
