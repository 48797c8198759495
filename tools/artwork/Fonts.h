#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// The typefaces of the captions, loaded from the files of Debian's DejaVu font
// packages (fonts-dejavu-core, fonts-dejavu-extra), never from the system's
// font configuration, so the text looks the same on every machine.
class Fonts
{
  public:
    static juce::Font caption(float height); // DejaVu Sans Condensed Bold
    static juce::Font heavy(float height);   // DejaVu Sans Bold
    static bool available();
};
} // namespace artwork
