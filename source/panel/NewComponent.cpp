/*
 * Builds the front panel's widgets, draws the picture behind them and carries values between them
 * and the processor. Stored values reach the widgets through refreshFromProcessor; a user's edit
 * comes back through the listener callbacks, which write it to the group or the processor and then
 * call groupSettingsEdited. The processor pointer is still null while the constructor runs, so the
 * refresh and the callbacks that use it return early until it is set. Layout and picture both
 * follow the panel's current size, so a resize needs no other state.
 */
#include "NewComponent.h"

#include "GroupChoices.h"
#include "GroupFacts.h"
#include "MardonQrvAudioProcessor.h"
#include "PanelIds.h"
#include "PanelLayout.h"
#include "PanelPicture.h"
#include "ProductFacts.h"

namespace
{
// Relaxed ordering keeps each load or store whole by itself but promises other threads no order
// between two of them. Code that comes to depend on such an order needs a stronger one.
constexpr auto relaxed = std::memory_order_relaxed;

juce::StringArray numberItems(int count)
{
    juce::StringArray items;

    for (int i = 1; i <= count; ++i)
        items.add(juce::String(i));

    return items;
}

juce::StringArray letterItems(int count)
{
    // Counts from 0 where numberItems counts from 1: a count of 3 gives A, B, C here and 1, 2, 3
    // there.
    juce::StringArray items;

    for (int i = 0; i < count; ++i)
        items.add(juce::String::charToString((juce::juce_wchar)('A' + i)));

    return items;
}

// Ends the recursion of the template below. It has to be declared first, because a call without
// arguments is looked up only among the names already seen there.
void disposeInOrder() {}

// Destroys the objects from the first argument to the last. The pointers are taken by reference
// and left null, so the members' own destructors later find nothing to free.
template <typename First, typename... Rest>
void disposeInOrder(std::unique_ptr<First>& first, std::unique_ptr<Rest>&... rest)
{
    first.reset();
    disposeInOrder(rest...);
}
} // namespace

NewComponent::NewComponent()
{
    thresholdKnob = makeKnob();
    attackKnob = makeKnob();

    logoButton = makeButton("LOGO");
    // The first two hex digits are the alpha: 00 makes this fill fully transparent, while the
    // trigger button's ff makes its fill opaque.
    logoButton->setColour(juce::TextButton::buttonColourId, juce::Colour(0x00a45c94));
    logoButton->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x00181f22));

    modeBox = makeBox(juce::StringArray(GroupFacts::modeNames, GroupFacts::numModes));
    decayKnob = makeKnob();
    holdKnob = makeKnob();
    deviceBox = makeBox(numberItems(GroupFacts::numDevices));
    groupBox = makeBox(letterItems(GroupFacts::numGroupLetters));

    helpButton = makeButton("?");
    helpButton->setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000097));

    triggerButton = makeButton("X");
    triggerButton->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff000097));

    // Offers the same numbers as the device box, since the group stores the total as its highest
    // device number: picking 4 stores 3.
    totalBox = makeBox(numberItems(GroupFacts::numDevices));
    lookBox =
        makeBox(juce::StringArray(GroupChoices::lookaheadNames, GroupChoices::lookaheadCount));
    armBox = makeBox(juce::StringArray(GroupChoices::rearmNames, GroupChoices::rearmCount));
    detectBox = makeBox(juce::StringArray(GroupChoices::detectNames, GroupChoices::detectCount));

    openLightLamp = std::make_unique<OpenLightLamp>();
    addAndMakeVisible(openLightLamp.get());

    logoButton->setButtonText({});
    logoButton->setComponentID(PanelIds::logoButton);
    helpButton->setComponentID(PanelIds::helpButton);
    helpButton->setButtonText({});
    thresholdKnob->setComponentID(PanelIds::thresholdKnob);
    triggerButton->setButtonText({});

    const juce::Colour beige(0xe1f5f5dc); // beige at alpha 0.88
    modeBox->setColour(juce::ComboBox::textColourId, beige);
    deviceBox->setColour(juce::ComboBox::textColourId, beige);
    totalBox->setColour(juce::ComboBox::textColourId, beige);
    lookBox->setColour(juce::ComboBox::textColourId, beige);
    armBox->setColour(juce::ComboBox::textColourId, beige);
    detectBox->setColour(juce::ComboBox::textColourId, beige);

    // Must stay after the last control is made: setSize calls resized at once, and that
    // dereferences each control and the lamp.
    setSize(PanelLayout::designWidth, PanelLayout::designHeight);
}

NewComponent::~NewComponent()
{
    // Goes in the order of creation, while the panel is still a whole object. A control left out
    // of this list would still be freed by its unique_ptr, but later, among the members, which go
    // in reverse order of declaration.
    disposeInOrder(thresholdKnob, attackKnob, logoButton, modeBox, decayKnob, holdKnob, deviceBox,
                   groupBox, helpButton, triggerButton, totalBox, lookBox, armBox, detectBox,
                   openLightLamp);
}

std::unique_ptr<juce::Slider> NewComponent::makeKnob()
{
    auto knob = std::make_unique<juce::Slider>("new slider");
    // The panel keeps only a plain pointer to its child; the unique_ptr returned to the caller is
    // what owns it.
    addAndMakeVisible(knob.get());
    // The range matches what GroupSettings::isValidKnob accepts. The slider snaps to the step, so
    // a stored 0.1234 shows as 0.123; the stored value stays as it was until the user moves the
    // knob.
    knob->setRange(0.0, 1.0, 0.001);
    knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    knob->addListener(this);
    return knob;
}

std::unique_ptr<juce::TextButton> NewComponent::makeButton(const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton>("new button");
    addAndMakeVisible(button.get());
    button->setButtonText(juce::translate(text));
    button->addListener(this);
    return button;
}

std::unique_ptr<juce::ComboBox> NewComponent::makeBox(const juce::StringArray& items)
{
    auto box = std::make_unique<juce::ComboBox>("new combo box");
    addAndMakeVisible(box.get());
    box->setEditableText(false);
    box->setJustificationType(juce::Justification::centredLeft);
    box->setTextWhenNothingSelected({});
    box->setTextWhenNoChoicesAvailable(juce::translate("(no choices)"));

    // IDs start at 1 because a combo box keeps 0 for no selection. A stored value v is therefore
    // ID v + 1, and the items must be listed in the order of the stored values.
    for (int i = 0; i < items.size(); ++i)
        box->addItem(juce::translate(items[i]), i + 1);

    box->addListener(this);
    return box;
}

int NewComponent::currentGroup() const
{
    return processor->activeGroup();
}

Group& NewComponent::group() const
{
    // Needs processor and its shared record to be non-null; the callers check both first. The
    // result refers to the shared record itself, so a set call on it reaches the whole group.
    return processor->shared->groups[currentGroup()];
}

void NewComponent::refreshFromProcessor()
{
    if (processor == nullptr || processor->shared == nullptr)
        return;

    // One copy serves all the controls below, so they show the settings of a single read.
    const auto settings = group().settings();

    // Without a notice the listener is not called, so showing a stored value does not count as an
    // edit.
    deviceBox->setSelectedId(processor->deviceNumber.load(relaxed) + 1, juce::dontSendNotification);
    groupBox->setSelectedId(processor->groupNumber.load(relaxed) + 1, juce::dontSendNotification);
    modeBox->setSelectedId(settings.mode + 1, juce::dontSendNotification);
    lookBox->setSelectedId(settings.lookahead + 1, juce::dontSendNotification);
    armBox->setSelectedId(settings.rearm + 1, juce::dontSendNotification);
    detectBox->setSelectedId(settings.detect + 1, juce::dontSendNotification);
    // The notice arrives later, from the message loop. With a stored last device of 3 the box gets
    // ID 4, and comboBoxChanged finds 4 - 1 equal to the stored 3 and returns.
    totalBox->setSelectedId(settings.lastDevice + 1, juce::sendNotificationAsync);

    thresholdKnob->setValue(settings.threshold, juce::dontSendNotification);
    attackKnob->setValue(settings.attack, juce::dontSendNotification);
    decayKnob->setValue(settings.decay, juce::dontSendNotification);
    holdKnob->setValue(settings.hold, juce::dontSendNotification);
}

void NewComponent::showLamps(bool envelopeLit, int openLight)
{
    // Sending a notice here would act as a click, and buttonClicked would then fire the trigger
    // each time the lamp changed.
    triggerButton->setToggleState(envelopeLit, juce::dontSendNotification);
    openLightLamp->setState(openLight);
}

void NewComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(PanelIds::backgroundArgb));
    // drawImage uses the opacity of the current colour, so an opaque one must be set first. The
    // black itself does not tint the picture, as the last argument below is false.
    g.setColour(juce::Colours::black);
    const auto& picture = pictureFor(getWidth(), getHeight());
    g.drawImage(picture, 0, 0, proportionOfWidth(1.0f), proportionOfHeight(1.0f), 0, 0,
                picture.getWidth(), picture.getHeight(), false);
}

void NewComponent::resized()
{
    // The position in this array is the PanelLayout::Control value, so both must keep the same
    // order. An entry missing at the end would compile as a null pointer and be dereferenced in
    // the loop.
    juce::Component* const controls[PanelLayout::numControls] = {
        thresholdKnob.get(), attackKnob.get(),    logoButton.get(), modeBox.get(),
        decayKnob.get(),     holdKnob.get(),      deviceBox.get(),  groupBox.get(),
        helpButton.get(),    triggerButton.get(), totalBox.get(),   lookBox.get(),
        armBox.get(),        detectBox.get()};

    for (int i = 0; i < PanelLayout::numControls; ++i)
    {
        const auto& place = PanelLayout::placeOf(static_cast<PanelLayout::Control>(i));
        controls[i]->setBounds(boundsOf(place));
    }

    openLightLamp->setBounds(boundsOf(PanelLayout::openLight));
}

juce::Rectangle<int> NewComponent::boundsOf(const PanelLayout::Place& place) const
{
    // Each fraction is scaled and rounded to a whole pixel on its own: at a width of 400, an x of
    // 0.333 gives 133.
    return {proportionOfWidth(place.x), proportionOfHeight(place.y), proportionOfWidth(place.w),
            proportionOfHeight(place.h)};
}

void NewComponent::sliderValueChanged(juce::Slider* slider)
{
    if (processor == nullptr || processor->shared == nullptr)
        return;

    auto& edited = group();
    // The slider works in double, the group's settings in float.
    const auto value = (float)slider->getValue();

    if (slider == thresholdKnob.get())
        edited.setThreshold(value);
    else if (slider == attackKnob.get())
        edited.setAttack(value);
    else if (slider == decayKnob.get())
        edited.setDecay(value);
    else if (slider == holdKnob.get())
        edited.setHold(value);
    else
        return;

    processor->groupSettingsEdited();
}

void NewComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (processor == nullptr || processor->shared == nullptr)
        return;

    // Turns back into the stored value as id - 1: the second mode in the list has ID 2 and is
    // stored as 1.
    const int id = box->getSelectedId();

    // The refresh sets Tot with a notice of its own: only a new value is an edit.
    if (box == totalBox.get() && group().lastDevice() == id - 1)
        return;

    if (box == modeBox.get())
        group().setMode(id - 1);
    else if (box == deviceBox.get())
        processor->deviceNumber.store(id - 1, relaxed);
    else if (box == groupBox.get())
    {
        // Stored before the processor is told, so that it can already read the new number in the
        // call. The lookahead belongs to the group, so changing groups can change the delay just
        // as the lookahead box can.
        processor->groupNumber.store(id - 1, relaxed);
        processor->latencyMayHaveChanged();
    }
    else if (box == totalBox.get())
        group().setLastDevice(id - 1);
    else if (box == lookBox.get())
    {
        group().setLookahead(id - 1);
        processor->latencyMayHaveChanged();
    }
    else if (box == armBox.get())
        group().setRearm(id - 1);
    else if (box == detectBox.get())
        group().setDetect(id - 1);
    else
        return;

    // Reached for the device and group numbers too, though these are kept in the processor and not
    // in the group.
    processor->groupSettingsEdited();
}

void NewComponent::buttonClicked(juce::Button* button)
{
    if (button == logoButton.get())
        showMessage(aboutTitle(), aboutText());
    else if (button == helpButton.get())
        showMessage(helpTitle(), helpText());
    else if (button == triggerButton.get())
        fireTrigger();
}

void NewComponent::fireTrigger()
{
    // The shared record is not checked, since a press uses only the processor's own members.
    if (processor == nullptr)
        return;

    // Every press fires, whatever value the host holds; the host sees 1.
    processor->notifyTriggerEnd.store(true, relaxed);
    // Set directly as well as through the parameter, so a press is recorded even when there is no
    // parameter to notify.
    processor->triggerValue.store(1.0f, relaxed);

    if (processor->triggerParameter != nullptr)
        processor->triggerParameter->setOwnValueNotifyingHost(1.0f);
}

// A plug-in may not run a modal loop, so the box is shown asynchronously: the
// call returns at once and the box closes itself when dismissed.
void NewComponent::showMessage(const juce::String& title, const juce::String& text)
{
    // The options hold their own copies of the strings, so the caller may pass temporaries
    // although the box outlives the call. The null callback means that nobody is told of its
    // closing.
    juce::NativeMessageBox::showAsync(juce::MessageBoxOptions()
                                          .withIconType(juce::MessageBoxIconType::NoIcon)
                                          .withTitle(title)
                                          .withMessage(text)
                                          .withButton(juce::translate("OK")),
                                      nullptr);
}

const juce::Image& NewComponent::pictureFor(int width, int height)
{
    // Both sides must fit: one pixel over in either direction selects the larger picture.
    if (width <= PanelLayout::halfWidth && height <= PanelLayout::halfHeight)
    {
        // The member's reference keeps the decoded picture alive between paints. If decoding fails
        // the image stays null, and the next paint at this size tries again.
        if (halfSizeImage.isNull())
            halfSizeImage = juce::ImageCache::getFromMemory(PanelPicture::front_panel_half_png,
                                                            PanelPicture::front_panel_half_pngSize);
        return halfSizeImage;
    }

    if (backgroundImage.isNull())
        backgroundImage = juce::ImageCache::getFromMemory(PanelPicture::front_panel_png,
                                                          PanelPicture::front_panel_pngSize);
    return backgroundImage;
}

juce::String NewComponent::aboutTitle()
{
    return juce::String(ProductFacts::name) + " 2026 - " + ProductFacts::website;
}

juce::String NewComponent::aboutText()
{
    return "Created by Orrin Vesk\nVersion: " + juce::String("1.0.2");
}

juce::String NewComponent::helpTitle()
{
    return juce::String(ProductFacts::name) + " Help";
}

juce::String NewComponent::helpText()
{
    // The first piece is made a juce::String because the + signs join from left to right, and two
    // plain literals cannot be added.
    return juce::String("This is a Gate effect but with extra options that allow you to use it "
                        "with multiple Buses/FX-routers.\n") +
           "If you are using for more than one output be sure to select the right total of "
           "devices and also set a different device# for each instance. " +
           "You can also split by groups by using the group selection. If you want to manually "
           "select which device will trigger set the Thresould to MAX (full right). " +
           "The Envelope uses the Attack, Hold and Decay values. The Threshould is used to set "
           "the level on which any sound above triggers the envelope.";
}
