#pragma once

// Where the front panel's controls sit, as fractions of the panel's width and
// height. The panel's layout code and the artwork renderer both read this
// table, so the picture's marks and the controls laid over them agree.
namespace PanelLayout
{
constexpr int designWidth = 2476;
constexpr int designHeight = 472;

// The panel picture comes at the design size and at half of it, the default
// window's size; the panel draws the half-size one wherever it is no larger.
constexpr int halfWidth = designWidth / 2;
constexpr int halfHeight = designHeight / 2;

struct Place
{
    float x;
    float y;
    float w;
    float h;
};

// In the panel's declaration order of its controls.
enum Control
{
    thresholdKnob,
    attackKnob,
    logoButton,
    modeBox,
    decayKnob,
    holdKnob,
    deviceBox,
    groupBox,
    helpButton,
    triggerButton,
    totalBox,
    lookBox,
    armBox,
    detectBox,
    numControls
};

constexpr Place places[numControls] = {
    {0.3914f, 0.1240f, 0.1322f, 0.6978f}, // thresholdKnob
    {0.6769f, 0.3318f, 0.0691f, 0.3766f}, // attackKnob
    {0.0301f, 0.1983f, 0.1443f, 0.6423f}, // logoButton
    {0.2427f, 0.5856f, 0.0533f, 0.0756f}, // modeBox
    {0.8542f, 0.3318f, 0.0691f, 0.3766f}, // decayKnob
    {0.7656f, 0.3318f, 0.0691f, 0.3766f}, // holdKnob
    {0.2464f, 0.2751f, 0.0210f, 0.0756f}, // deviceBox
    {0.2427f, 0.3884f, 0.0533f, 0.0756f}, // groupBox
    {0.9436f, 0.0283f, 0.0301f, 0.1133f}, // helpButton
    {0.5996f, 0.3873f, 0.0398f, 0.3082f}, // triggerButton
    {0.2712f, 0.2751f, 0.0173f, 0.0779f}, // totalBox
    {0.3057f, 0.5856f, 0.0436f, 0.0756f}, // lookBox, beside the mode box
    {0.3057f, 0.2751f, 0.0436f, 0.0756f}, // armBox, above the look box
    {0.3057f, 0.4153f, 0.0436f, 0.0756f}, // detectBox, between the arm and look boxes
};

constexpr const Place& placeOf(Control control)
{
    return places[control];
}

// The open light, a small lamp to the left of the device number's field. The
// picture shows it unlit; the panel lays the lit or waiting lamp over it.
constexpr Place openLight = {0.2359f, 0.2903f, 0.0089f, 0.0466f};
} // namespace PanelLayout
