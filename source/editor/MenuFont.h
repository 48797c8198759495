#pragma once

#include <juce_graphics/juce_graphics.h>

// The Verdana face at a given height, or the framework's default face where
// Verdana is not installed (a missing face would otherwise draw no glyphs).
juce::Font makeVerdanaFont(float height);
