#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The open light beside the device number. The panel picture shows it unlit;
// this lays the lit or the dimmed (waiting to arm) lamp over the picture, and
// nothing while it is off. Clicks go through to the panel.
class OpenLightLamp : public juce::Component
{
  public:
    OpenLightLamp();

    // One of the processor's OpenLight values; any other shows off. Repaints
    // only when what it shows changes.
    void setState(int openLight);
    int getState() const noexcept { return state; }

    void paint(juce::Graphics& g) override;

  private:
    int state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpenLightLamp)
};
