/*
 * Keeps a normalised value in storage it does not own and turns it into display text. Host writes
 * come through setValue(), which may drop a held value and otherwise moves the attached slider
 * too; the plug-in's own writes skip both steps and tell the listeners instead. getText() tries
 * its display rules in a fixed order and the first that applies wins, so a sync display hides the
 * others.
 */
#include "MQRVParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

MQRVParameter::MQRVParameter(const juce::String& parameterName, const juce::String& parameterLabel,
                             std::atomic<float>* storage)
    : name(parameterName), label(parameterLabel), valuePointer(storage)
{
    initialiseStoredValue();
}

MQRVParameter::~MQRVParameter() = default;

void MQRVParameter::initialiseStoredValue()
{
    // Zero lands at its place in the range: from -10 to 30 it is stored as 10 / 40 = 0.25. The
    // limits must differ.
    if (valuePointer != nullptr)
        valuePointer->store(showPan ? 0.5f : (0.0f - minValue) / (maxValue - minValue),
                            std::memory_order_relaxed);

    if (minValue == 0.0f && maxValue == 1.0f && interval == 1.0f)
        isBooleanFlag = true;
}

float MQRVParameter::getValue() const
{
    return valuePointer->load(std::memory_order_relaxed);
}

void MQRVParameter::setValue(float newValue)
{
    if (rise != nullptr && rise->continuesHold(newValue))
        return;

    valuePointer->store(newValue, std::memory_order_relaxed);

    // No notification, so the slider's listeners do not take a host value for an edit.
    if (attachedSlider != nullptr)
        attachedSlider->setValue(newValue, juce::dontSendNotification);
}

void MQRVParameter::setOwnValueNotifyingHost(float newValue)
{
    valuePointer->store(newValue, std::memory_order_relaxed);
    sendValueChangedMessageToListeners(newValue);
}

float MQRVParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String MQRVParameter::getName(int) const
{
    return name;
}

juce::String MQRVParameter::getLabel() const
{
    return label;
}

int MQRVParameter::getNumSteps() const
{
    return isBoolean() ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool MQRVParameter::isDiscrete() const
{
    return getNumSteps() != juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool MQRVParameter::isBoolean() const
{
    return choices.size() == 2 ? true : isBooleanFlag;
}

juce::String MQRVParameter::getText(float v, int) const
{
    if (syncNumerator != nullptr && syncDenominator != nullptr && syncSwitch != nullptr)
    {
        if (*syncSwitch == 1.0f)
        {
            // Each part runs from 1 to 128: 0.5 gives 1 + 63 = 64.
            const int a = 1 + static_cast<int>(127.0f * *syncNumerator);
            const int b = 1 + static_cast<int>(127.0f * *syncDenominator);
            return juce::String(a) + "/" + juce::String(b) + " BPM";
        }

        return juce::String(*syncNumerator * 1000.0f * *syncDenominator, 4) + " HZ";
    }

    // The time base cancels out, leaving 12 * v * v: 0.5 shows 3.00s.
    if (showSeconds)
        return juce::String(v * v * (timeBase * 12.0f) / timeBase, 2) + "s";

    if (minText.isNotEmpty() && v <= minTextLimit)
        return minText;

    if (maxText.isNotEmpty() && v == maxValue)
        return maxText;

    // maxValue must match the number of choices: with 4, a value of 0.5 gives 1.5, cut to index 1.
    if (!choices.isEmpty())
        return choices[static_cast<int>((maxValue - 1.0f) * v)];

    if (showPan)
    {
        if (v >= 0.49f && v <= 0.51f)
            return "Center";

        // Cut to whole steps up to 9: 0.25 gives 4.5 and shows L4.
        if (v < 0.5f)
            return "L" + juce::String(static_cast<int>((0.5f - v) * 2.0f * 9.0f));

        return "R" + juce::String(static_cast<int>((v - 0.5f) * 2.0f * 9.0f));
    }

    if (showCentredSteps)
    {
        // Steps run from -6 to 6: 0.75 gives 9 - 6 = 3.
        const int n = static_cast<int>(12.0f * v) - 6;
        return n == 0 ? juce::String("Center") : juce::String(n);
    }

    if (showDecibels)
        return juce::Decibels::toString(juce::Decibels::gainToDecibels(v));

    const float real = (maxValue - minValue) * v + minValue;

    if (interval == 1.0f)
        return juce::String(static_cast<int>(real));

    if (interval > 1.0f)
        return {};

    return juce::String(real, decimals);
}

float MQRVParameter::getValueForText(const juce::String&) const
{
    return 1.0f;
}

bool MQRVParameter::isAutomatable() const
{
    return automatable;
}
