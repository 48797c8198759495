#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::test
{
// Copies of the built plug-ins where a musician's machine keeps another
// build's: in HOME's ~/.vst3, ~/.vst and ~/.lv2, and in a folder named by
// LV2_PATH. The build makes the copies once (MQRV_STRAY_COPIES); no test may
// load any of them.
class StrayCopies
{
  public:
    // Links home's plug-in folders to the copies and points LV2_PATH at the
    // folder of another copy.
    static void placeUnder(const juce::File& home);
};
} // namespace mqrv::test
