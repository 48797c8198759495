#include "RenderRun.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <regex>

namespace mqrv::test
{
namespace
{
struct AdviceCase
{
    std::string description;
    int bursts;
    juce::int64 spacing;
    std::vector<std::string> options;
    std::string advice;    // a part of the one advice line expected
    std::string suggested; // the option whose advised value is tried; none: no retry
    int hitsAfter;         // with the advised value, without advice
};

class RenderAdvice : public testing::TestWithParam<AdviceCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// The material provokes exactly its advice line; where the line advises a
// value, a render with it gives no advice and takes every burst.
TEST_P(RenderAdvice, GivesItsAdviceAndTheAdvisedValueWorks)
{
    const auto& param = GetParam();
    const auto input = work.getChildFile("bursts.wav");
    writeSignal(input, BurstSignal::regular(param.bursts, param.spacing), 2);
    juce::StringArray arguments{"--input", input.getFullPathName(), "--devices", "2",
                                "--overwrite"};

    for (const auto& option : param.options)
        arguments.add(option);

    auto first = arguments;
    first.addArray({"--out", work.getChildFile("first").getFullPathName()});
    const auto run = runRender(first);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto advice = run.advice();
    ASSERT_EQ(advice.size(), 1u) << run.output;
    EXPECT_NE(advice[0].find(param.advice), std::string::npos) << advice[0];

    if (param.suggested.empty())
        return;

    std::smatch match;
    const std::regex value(param.suggested + " (-?[0-9.]+|off)$");
    ASSERT_TRUE(std::regex_search(advice[0], match, value)) << advice[0];

    // The advised value replaces the one that was given.
    juce::StringArray again;

    for (int i = 0; i < arguments.size(); ++i)
        if (arguments[i] == juce::String(param.suggested) || arguments[i] == "--threshold")
            ++i;
        else
            again.add(arguments[i]);

    again.addArray(
        {param.suggested, match[1].str(), "--out", work.getChildFile("again").getFullPathName()});
    const auto advised = runRender(again);
    ASSERT_EQ(advised.exitCode, 0) << advised.output;
    EXPECT_TRUE(advised.advice().empty()) << advised.output;
    EXPECT_EQ(advised.hitsOfAll(2), param.hitsAfter) << advised.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderAdvice,
    testing::Values(
        // 91 ms apart, under the default envelope of 160 ms: every other burst
        // comes while an envelope plays.
        AdviceCase{"Hits closer than the envelope",
                   16,
                   4000,
                   {},
                   "8 of 16 hits that the Classic detector finds in the input came while every "
                   "device was busy or waiting, and no device took them: the median gap between "
                   "hits is 91 ms, the envelope lasts 160 ms.",
                   "--hold",
                   16},
        AdviceCase{"Drums hits closer than the envelope",
                   16,
                   4000,
                   {"--detect", "drums"},
                   "8 of 16 hits that the Drums detector finds in the input came while every "
                   "device was busy or waiting",
                   "--hold",
                   16},
        // 9 ms between bursts: the input is never quiet for 10 ms. Short
        // blocks hand over before the next burst.
        AdviceCase{"Re-arm longer than any quiet",
                   60,
                   1000,
                   {"--rearm", "25", "--hold", "0.05", "--block-size", "64"},
                   "the open device waited to arm for 9",
                   "--rearm",
                   60},
        AdviceCase{"Threshold above every sample",
                   4,
                   12000,
                   {"--threshold", "0.96"},
                   "no hit: the highest sample of the input reaches -0.9 dBFS, under the "
                   "threshold's -0.7 dBFS",
                   "--threshold-db",
                   4},
        AdviceCase{"Detection off",
                   4,
                   12000,
                   {"--threshold", "1"},
                   "no hit: a threshold of 1 turns detection off",
                   "",
                   0}),
    caseName<AdviceCase>);

// The built-in material at the defaults gives no advice.
TEST(RenderAdviceOnBuiltInMaterial, NoneAtTheDefaults)
{
    const auto work = freshWorkFolder();
    const auto run = runRender({"--out", work.getChildFile("out").getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.advice().empty()) << run.output;
}
} // namespace
} // namespace mqrv::test
