#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// Flushes the stream and tells whether the file holds every byte up to end:
// the framework's flush drops a short write, as on a full disk, without a
// word.
inline bool flushedWhole(juce::FileOutputStream& stream, juce::int64 end)
{
    stream.flush();
    return stream.getStatus().wasOk() && stream.getFile().getSize() == end;
}
} // namespace mqrv::render
