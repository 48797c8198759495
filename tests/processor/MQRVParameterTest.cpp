/*
 * Checks the text, stepping and storage behaviour of MQRVParameter. The display table feeds one
 * parameterised test, which builds a fresh parameter over a local atomic, lets the case adjust its
 * public fields, initialises the stored value and then compares the text for one value. The plain
 * tests after it cover what needs more than a text comparison: the fixed answers of an
 * unconfigured parameter, the shared storage and the ways to count as boolean. The parameter keeps
 * its value in an atomic that the caller owns, so each test declares that atomic first and lets it
 * outlive the parameter.
 */
#include "MQRVParameter.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct DisplayCase
{
    const char* description;
    std::function<void(MQRVParameter&)> configure;
    // The normalised value from 0 to 1, not the displayed one: in a range of 0 to 10, 0.75 stands
    // for 7.5.
    float value;
    const char* expected;
};

class DisplayRules : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(DisplayRules, FormatsTheValue)
{
    // Declared before the parameter, which works through this pointer, so that it is destroyed
    // after it.
    std::atomic<float> storage{0.0f};
    MQRVParameter parameter("P", "P", &storage);
    GetParam().configure(parameter);
    // Has to follow the configuration, because the starting value depends on it: with showPan set
    // it is 0.5 instead of 0.
    parameter.initialiseStoredValue();
    // The 8 is a maximum length, and the expected texts show that it cuts nothing: "125.0000 HZ"
    // has 11 characters.
    EXPECT_EQ(parameter.getText(GetParam().value, 8), juce::String(GetParam().expected));
}

// The parameter keeps pointers to these three, so they must outlive tempoSync; locals there would
// be gone before getText reads them. Each tempo case overwrites all three, so no value carries
// over from an earlier case.
float numerator = 0.0f;
float denominator = 0.0f;
float switchValue = 0.0f;

// Leaves the parameter as constructed, which displays its value from 0 to 1 with two decimals.
void plain(MQRVParameter&) {}

void tempoSync(MQRVParameter& p, float num, float den, float sw)
{
    numerator = num;
    denominator = den;
    // In the cases below, 1 gives a note fraction with BPM and 0 gives a frequency with HZ.
    switchValue = sw;
    p.syncNumerator = &numerator;
    p.syncDenominator = &denominator;
    p.syncSwitch = &switchValue;
}

// Each case sets only the fields it is about. The pan cases pin the width of the centre, where
// 0.51 still reads "Center" but 0.6 is already "R1". The decibel cases treat the value as a gain:
// 20 * log10(0.5) is -6.02, and zero has its own text because its logarithm has no finite value.
INSTANTIATE_TEST_SUITE_P(
    GetText, DisplayRules,
    ::testing::Values(
        DisplayCase{"trigger zero", plain, 0.0f, "0.00"},
        DisplayCase{"trigger half", plain, 0.5f, "0.50"},
        DisplayCase{"trigger one", plain, 1.0f, "1.00"},
        DisplayCase{"whole numbers",
                    [](MQRVParameter& p)
                    {
                        // 0.75 of the range is 7.5, and the whole-number display cuts the fraction
                        // instead of rounding up, which gives "7".
                        p.maxValue = 10.0f;
                        p.interval = 1.0f;
                    },
                    0.75f, "7"},
        DisplayCase{"coarse interval",
                    [](MQRVParameter& p)
                    {
                        p.maxValue = 10.0f;
                        // The expected text for an interval of 2 is empty, although the value
                        // itself lies at 5.
                        p.interval = 2.0f;
                    },
                    0.5f, ""},
        DisplayCase{"three decimals", [](MQRVParameter& p) { p.decimals = 3; }, 0.25f, "0.250"},
        DisplayCase{"real range",
                    [](MQRVParameter& p)
                    {
                        // The range is applied before formatting: -1 + 0.25 * 2 is -0.5.
                        p.minValue = -1.0f;
                        p.maxValue = 1.0f;
                    },
                    0.25f, "-0.50"},
        DisplayCase{"pan centre", [](MQRVParameter& p) { p.showPan = true; }, 0.5f, "Center"},
        DisplayCase{"pan edge of centre", [](MQRVParameter& p) { p.showPan = true; }, 0.51f,
                    "Center"},
        DisplayCase{"pan full left", [](MQRVParameter& p) { p.showPan = true; }, 0.0f, "L9"},
        DisplayCase{"pan full right", [](MQRVParameter& p) { p.showPan = true; }, 1.0f, "R9"},
        DisplayCase{"pan slightly right", [](MQRVParameter& p) { p.showPan = true; }, 0.6f, "R1"},
        DisplayCase{"decibels silence", [](MQRVParameter& p) { p.showDecibels = true; }, 0.0f,
                    "-INF dB"},
        DisplayCase{"decibels unity", [](MQRVParameter& p) { p.showDecibels = true; }, 1.0f,
                    "+0.00 dB"},
        DisplayCase{"decibels half", [](MQRVParameter& p) { p.showDecibels = true; }, 0.5f,
                    "-6.02 dB"},
        DisplayCase{"centred steps centre", [](MQRVParameter& p) { p.showCentredSteps = true; },
                    0.5f, "Center"},
        DisplayCase{"centred steps bottom", [](MQRVParameter& p) { p.showCentredSteps = true; },
                    0.0f, "-6"},
        DisplayCase{"centred steps top", [](MQRVParameter& p) { p.showCentredSteps = true; }, 1.0f,
                    "6"},
        DisplayCase{"seconds", [](MQRVParameter& p) { p.showSeconds = true; }, 0.5f, "3.00s"},
        DisplayCase{"seconds win over min text",
                    [](MQRVParameter& p)
                    {
                        // At value 0 both settings would apply, so this case fixes their order:
                        // the seconds are shown and "Off" is not.
                        p.showSeconds = true;
                        p.minText = "Off";
                    },
                    0.0f, "0.00s"},
        DisplayCase{"min text",
                    [](MQRVParameter& p)
                    {
                        p.minText = "Off";
                        // The minimum text covers everything near the bottom, not just zero: 0.05
                        // lies below this limit and reads "Off".
                        p.minTextLimit = 0.1f;
                    },
                    0.05f, "Off"},
        DisplayCase{"max text", [](MQRVParameter& p) { p.maxText = "Max"; }, 1.0f, "Max"},
        DisplayCase{"second of three choices",
                    [](MQRVParameter& p)
                    {
                        p.choices = {"a", "b", "c"};
                        // 0.6 * 3 is 1.8, which is cut to index 1 and so picks "b".
                        p.maxValue = 3.0f;
                    },
                    0.6f, "b"},
        DisplayCase{"choice out of range",
                    [](MQRVParameter& p)
                    {
                        p.choices = {"a", "b"};
                        // A value of 1 leads to index 9, far past the two choices, and must give
                        // an empty text.
                        p.maxValue = 9.0f;
                    },
                    1.0f, ""},
        DisplayCase{"tempo sync bpm", [](MQRVParameter& p) { tempoSync(p, 0.0f, 1.0f, 1.0f); },
                    0.3f, "1/128 BPM"},
        DisplayCase{"tempo sync hz", [](MQRVParameter& p) { tempoSync(p, 0.5f, 0.25f, 0.0f); },
                    0.3f, "125.0000 HZ"}),
    mqrv::test::caseName<DisplayCase>);

TEST(MQRVParameter, TriggerReportsItsFixedProperties)
{
    // Starts away from zero so that the next check proves the constructor itself writes 0 to the
    // storage.
    std::atomic<float> storage{0.7f};
    MQRVParameter trigger("Trigger", "Trigger", &storage);

    EXPECT_EQ(storage.load(), 0.0f);
    // The length limit of 3 is ignored and the full name comes back.
    EXPECT_EQ(trigger.getName(3), "Trigger");
    EXPECT_EQ(trigger.getLabel(), "Trigger");
    // The largest int is the framework's step count for a parameter without steps.
    EXPECT_EQ(trigger.getNumSteps(), 2147483647);
    EXPECT_FALSE(trigger.isDiscrete());
    EXPECT_FALSE(trigger.isBoolean());
    EXPECT_TRUE(trigger.isAutomatable());
    EXPECT_EQ(trigger.getDefaultValue(), 0.0f);
}

// Number, empty text or word, the answer is 1 each time, so typed text cannot set a chosen value.
TEST(MQRVParameter, TextIsNeverParsed)
{
    std::atomic<float> storage{0.0f};
    MQRVParameter trigger("Trigger", "Trigger", &storage);

    for (const auto* text : {"0", "0.5", "", "banana"})
        EXPECT_EQ(trigger.getValueForText(text), 1.0f) << text;
}

TEST(MQRVParameter, ValueLivesInTheOwnersStorage)
{
    std::atomic<float> storage{0.0f};
    MQRVParameter trigger("Trigger", "Trigger", &storage);

    trigger.setValue(0.9f);
    EXPECT_EQ(storage.load(), 0.9f);
    // Written behind the parameter's back: getValue has to read the atomic afresh and may not keep
    // a copy.
    storage = 0.1f;
    EXPECT_EQ(trigger.getValue(), 0.1f);
}

TEST(MQRVParameter, BooleanByRangeOrByTwoChoices)
{
    std::atomic<float> storage{0.0f};

    MQRVParameter byRange("B", "B", &storage);
    // Steps of 1 in the default range from 0 to 1 leave two values, which makes the parameter
    // boolean.
    byRange.interval = 1.0f;
    byRange.initialiseStoredValue();
    EXPECT_TRUE(byRange.isBoolean());
    EXPECT_EQ(byRange.getNumSteps(), 2);
    EXPECT_TRUE(byRange.isDiscrete());

    MQRVParameter byChoices("C", "C", &storage);
    byChoices.choices = {"off", "on"};
    // Cleared so that nothing but the number of choices can make the answer true.
    byChoices.isBooleanFlag = false;
    EXPECT_TRUE(byChoices.isBoolean());

    MQRVParameter threeChoices("D", "D", &storage);
    threeChoices.choices = {"a", "b", "c"};
    EXPECT_FALSE(threeChoices.isBoolean());
}

TEST(MQRVParameter, PanStartsCentred)
{
    std::atomic<float> storage{0.0f};
    MQRVParameter pan("Pan", "Pan", &storage);
    pan.showPan = true;
    pan.initialiseStoredValue();
    // The storage held 0 before, so the centre value can only come from initialiseStoredValue.
    EXPECT_EQ(storage.load(), 0.5f);
}
} // namespace
