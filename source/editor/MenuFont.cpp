/*
 * Searches the installed typefaces for Verdana on the first call only and reuses that answer
 * afterwards.
 */
#include "MenuFont.h"

namespace
{
bool isVerdanaInstalled()
{
    static const bool installed = juce::Font::findAllTypefaceNames().contains("Verdana");
    return installed;
}
} // namespace

juce::Font makeVerdanaFont(float height)
{
    if (isVerdanaInstalled())
        return juce::Font("Verdana", "Normal", height);

    return juce::Font(height);
}
