/*
 * Links three hidden plug-in folders under a home folder to prepared copies, then names another
 * copy's folder in the environment.
 */
#include "StrayCopies.h"

#include <cstdlib>

namespace mqrv::test
{
void StrayCopies::placeUnder(const juce::File& home)
{
    const juce::File copies(MQRV_STRAY_COPIES);

    for (const auto* folder : {".vst3", ".vst", ".lv2"})
        copies.getChildFile(folder).createSymbolicLink(home.getChildFile(folder), true);

    // The final 1 replaces an LV2_PATH that is already set.
    setenv("LV2_PATH", copies.getChildFile("lv2-path").getFullPathName().toRawUTF8(), 1);
}
} // namespace mqrv::test
