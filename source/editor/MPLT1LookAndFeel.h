#pragma once

#include "KnobFrames.h"
#include "OnDemandImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The plug-in's picture-based look: knobs from two filmstrips, buttons as a
// pad image, combo boxes without chrome, and Verdana pop-up menus. Tells
// controls apart only by their component IDs ("THR", "LOGO", "?", "LARGE").
// Each image is decoded the first time it is drawn.
class MPLT1LookAndFeel : public juce::LookAndFeel_V4
{
  public:
    static constexpr int numKnobFrames = KnobFrames::count;

    MPLT1LookAndFeel();
    ~MPLT1LookAndFeel() override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;

    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                   int standardMenuItemHeight, int& idealWidth,
                                   int& idealHeight) override;

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                          juce::Slider& slider) override;

    // The filmstrip frame shown for a slider position; positions outside
    // [0, 1] (and NaN) show the nearest end frame.
    static int frameIndexFor(float sliderPosProportional);

    // Frame 0 .. 255 of a filmstrip, and pad 0 (off) or 1 (on), decoded now
    // if they have not been drawn yet.
    const juce::Image& knobMediumFrame(int index) { return knobMediumFrames.get((size_t)index); }
    const juce::Image& knobBigFrame(int index) { return knobBigFrames.get((size_t)index); }
    const juce::Image& buttonImage(int index) { return buttonImages.get((size_t)index); }

  private:
    void drawPopupMenuSeparator(juce::Graphics& g, const juce::Rectangle<int>& area);

    static OnDemandImages::Sources filmstrip(int firstPosition);
    static OnDemandImages::Sources pads();

    OnDemandImages knobMediumFrames;
    OnDemandImages knobBigFrames;
    OnDemandImages buttonImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MPLT1LookAndFeel)
};
