#pragma once

#include "TriggerRise.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// A host parameter whose normalised value lives in storage owned by the
// processor, and which formats its own display text.
class MQRVParameter : public juce::AudioProcessorParameter
{
  public:
    // Builds a parameter with the fields of the processor's "Trigger" parameter;
    // callers that need other display rules change the fields and then call
    // initialiseStoredValue().
    MQRVParameter(const juce::String& parameterName, const juce::String& parameterLabel,
                  std::atomic<float>* storage);
    ~MQRVParameter() override;

    // Sets the stored value to the real value 0 (or centre for a pan display)
    // and derives the boolean flag from the range.
    void initialiseStoredValue();

    float getValue() const override;
    // A value from the host. With a rise set, a held value written again
    // leaves the stored value as it is.
    void setValue(float newValue) override;

    // Stores a value that the plug-in itself sets and tells the host, without
    // taking it as a value of the host's.
    void setOwnValueNotifyingHost(float newValue);
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    bool isAutomatable() const override;

    juce::String name;
    juce::String label;
    juce::String minText;
    juce::String maxText;
    std::atomic<float>* valuePointer = nullptr;
    float timeBase = 44100.0f;
    float* syncNumerator = nullptr;
    float* syncDenominator = nullptr;
    float* syncSwitch = nullptr;
    float maxValue = 1.0f;
    float minValue = 0.0f;
    float interval = 0.00001f;
    float defaultValue = 0.0f;
    float minTextLimit = 0.0f;
    bool isBooleanFlag = false;
    bool automatable = true;
    bool showDecibels = false;
    bool showPan = false;
    bool showSeconds = false;
    bool showCentredSteps = false;
    int32_t decimals = 2;
    juce::StringArray choices;
    juce::Slider* attachedSlider = nullptr;
    // For a trigger: what tells the host's rises from its held values; not owned.
    TriggerRise* rise = nullptr;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MQRVParameter)
};
