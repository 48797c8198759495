/*
 * Draws the editor's controls from embedded images and sets the fonts and layout of its menus and
 * combo boxes. The constructor lists the image sources for two knob filmstrips and the button
 * pads; the drawing methods then pick a frame by slider position or a pad by toggle state.
 * Component IDs decide which slider uses the big filmstrip, which button gets the larger font and
 * which buttons get no background.
 */
#include "MPLT1LookAndFeel.h"

#include "MenuFont.h"
#include "PanelIds.h"

#include <BinaryData.h>

namespace
{
// The position counts through the embedded resource list, so the order of the resources matters.
// Outside the list the source stays at its defaults; otherwise the lookup also fills in the size.
OnDemandImages::Source namedSource(int position)
{
    OnDemandImages::Source source;

    if (position >= 0 && position < BinaryData::namedResourceListSize)
        source.data =
            BinaryData::getNamedResource(BinaryData::namedResourceList[position], source.size);

    return source;
}

bool isBigKnob(const juce::Component& slider)
{
    return slider.getComponentID() == PanelIds::thresholdKnob;
}

bool isHotSpot(const juce::Component& button)
{
    const auto& id = button.getComponentID();
    return id == PanelIds::logoButton || id == PanelIds::helpButton;
}
} // namespace

OnDemandImages::Sources MPLT1LookAndFeel::filmstrip(int firstPosition)
{
    OnDemandImages::Sources sources;
    sources.reserve(numKnobFrames);

    for (int i = 0; i < numKnobFrames; ++i)
        sources.push_back(namedSource(firstPosition + i));

    return sources;
}

// The order is a contract with drawButtonBackground, which asks for 0 when off and 1 when on.
OnDemandImages::Sources MPLT1LookAndFeel::pads()
{
    return {{BinaryData::button_off_png, BinaryData::button_off_pngSize},
            {BinaryData::button_on_png, BinaryData::button_on_pngSize}};
}

// The resource list has to begin with all medium frames, followed directly by all big ones, each
// set in frame order.
MPLT1LookAndFeel::MPLT1LookAndFeel()
    : knobMediumFrames(filmstrip(0)), knobBigFrames(filmstrip(numKnobFrames)), buttonImages(pads())
{
}

MPLT1LookAndFeel::~MPLT1LookAndFeel() = default;

void MPLT1LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour&, bool, bool)
{
    if (isHotSpot(button))
        return;

    // Both pads have the same size.
    const auto& pad = buttonImage(button.getToggleState() ? 1 : 0);
    // The pad is stretched over the whole button; hovering and pressing do not change it.
    g.drawImage(pad, 0, 0, button.getWidth(), button.getHeight(), 0, 0, pad.getWidth(),
                pad.getHeight(), false);
}

juce::Font MPLT1LookAndFeel::getTextButtonFont(juce::TextButton& button, int)
{
    return makeVerdanaFont(button.getComponentID() == PanelIds::largeButton ? 20.0f : 14.0f);
}

void MPLT1LookAndFeel::drawPopupMenuSeparator(juce::Graphics& g, const juce::Rectangle<int>& area)
{
    auto r = area.reduced(5, 0);
    // Centres the one-pixel line: in an area 9 high, 9 * 0.5 - 0.5 = 4 rows are skipped and the
    // fifth is filled.
    r.removeFromTop(juce::roundToInt(((float)r.getHeight() * 0.5f) - 0.5f));

    g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(0.3f));
    g.fillRect(r.removeFromTop(1));
}

// The framework's LookAndFeel_V4 item layout, drawn with the Verdana face.
void MPLT1LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted,
                                         bool isTicked, bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        drawPopupMenuSeparator(g, area);
        return;
    }

    const auto colour =
        textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);

    auto r = area.reduced(1);

    // An inactive item under the mouse gets no highlight and keeps its faded text.
    if (isHighlighted && isActive)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(colour.withMultipliedAlpha(isActive ? 1.0f : 0.5f));
    }

    r.reduce(juce::jmin(5, area.getWidth() / 20), 0);

    auto font = makeVerdanaFont((float)area.getHeight() * 0.82f);
    // For an item 26 high, r is 24 high and the limit 24 / 1.3 is about 18.5, so the font of 26 *
    // 0.82, about 21.3, is cut down to it.
    const auto maxFontHeight = (float)r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);

    g.setFont(font);

    // This column is taken off even without an icon or tick, so plain and ticked items start their
    // text at the same place.
    const auto iconArea = r.removeFromLeft(juce::roundToInt(maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin(
            g, iconArea,
            juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft(juce::roundToInt(maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(
                             iconArea.reduced(iconArea.getWidth() / 5, 0).toFloat(), true));
    }

    if (hasSubMenu)
    {
        // The arrow's strip is removed from the row before the text is drawn, which keeps the text
        // out of it.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float>(r.removeFromRight((int)arrowH).getX());
        const auto halfH = static_cast<float>(r.getCentreY());

        juce::Path path;
        path.startNewSubPath(x, halfH - arrowH * 0.5f);
        path.lineTo(x + arrowH * 0.6f, halfH);
        path.lineTo(x, halfH + arrowH * 0.5f);

        g.strokePath(path, juce::PathStrokeType(2.0f));
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight(shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);

        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void MPLT1LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                 int standardMenuItemHeight, int& idealWidth,
                                                 int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = makeVerdanaFont((float)standardMenuItemHeight * 0.82f);

    if (standardMenuItemHeight > 0)
    {
        if (font.getHeight() > (float)standardMenuItemHeight / 1.3f)
            font.setHeight((float)standardMenuItemHeight / 1.3f);

        idealHeight = standardMenuItemHeight;
    }
    else
    {
        idealHeight = juce::roundToInt(font.getHeight() * 1.3f);
    }

    // The extra width of two row heights leaves room for what surrounds the text; a row 26 high
    // adds 52.
    idealWidth = font.getStringWidth(text) + idealHeight * 2;
}

// Draws nothing, so the box shows only its label's text.
void MPLT1LookAndFeel::drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int,
                                    juce::ComboBox&)
{
}

juce::Font MPLT1LookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // A box 20 high gets 17.6, while one 15 high would get 13.2 and is raised to 14.
    return juce::Font(juce::jmax((float)box.getHeight() * 0.88f, 14.0f), juce::Font::plain);
}

void MPLT1LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label's own inset would leave a narrow box too little room for "12".
    label.setBounds(0, 0, box.getWidth(), box.getHeight());
    label.setBorderSize({});
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getComboBoxFont(box));
}

// Maps the slider's proportion to a valid frame index. Rounding down means that the last frame
// appears only at 1 or above: with 101 frames, 0.999 gives 99.
int MPLT1LookAndFeel::frameIndexFor(float sliderPosProportional)
{
    // Written as a negated comparison so that a NaN also ends up at frame 0 and never reaches the
    // integer cast.
    if (!(sliderPosProportional > 0.0f))
        return 0;

    if (sliderPosProportional >= 1.0f)
        return numKnobFrames - 1;

    return (int)(sliderPosProportional * static_cast<float>(numKnobFrames - 1));
}

void MPLT1LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float, float,
                                        juce::Slider& slider)
{
    auto& frames = isBigKnob(slider) ? knobBigFrames : knobMediumFrames;
    const auto& frame = frames.get((size_t)frameIndexFor(sliderPosProportional));

    // The frames of a filmstrip are square and all of one size.
    const auto side = frame.getWidth();
    // Source width and height both use the frame's width, and the frame is scaled to the area the
    // slider asks for.
    g.drawImage(frame, x, y, width, height, 0, 0, side, side, false);
}
