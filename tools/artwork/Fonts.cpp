/*
 * Hands out the two caption fonts from typefaces that are read from disk on first use and then
 * shared by later calls. available() reports whether both could be loaded.
 */
#include "Fonts.h"

namespace artwork
{
namespace
{
const char* const fontFolder = "/usr/share/fonts/truetype/dejavu/";

juce::Typeface::Ptr load(const char* fileName)
{
    juce::MemoryBlock data;
    if (!juce::File(juce::String(fontFolder) + fileName).loadFileAsData(data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

juce::Typeface::Ptr condensedBold()
{
    // The static keeps whatever the first load gave, a null result included, so a failed load is
    // not tried again.
    static const juce::Typeface::Ptr face = load("DejaVuSansCondensed-Bold.ttf");
    return face;
}

juce::Typeface::Ptr sansBold()
{
    static const juce::Typeface::Ptr face = load("DejaVuSans-Bold.ttf");
    return face;
}
} // namespace

juce::Font Fonts::caption(float height)
{
    return juce::Font(condensedBold()).withHeight(height);
}

juce::Font Fonts::heavy(float height)
{
    return juce::Font(sansBold()).withHeight(height);
}

bool Fonts::available()
{
    return condensedBold() != nullptr && sansBold() != nullptr;
}
} // namespace artwork
