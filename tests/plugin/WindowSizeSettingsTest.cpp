/*
 * Checks how the plug-in keeps its window size in a settings file of key=value lines, in each
 * built format. Every test starts from a fresh config folder, so no case sees a file left by
 * another. The usual path is to write a file, load an instance, destroy it by leaving its scope,
 * and then read what it wrote back.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace mqrv::test
{
namespace
{
juce::StringPairArray readSettings()
{
    juce::StringPairArray pairs;
    juce::StringArray lines;
    lines.addLines(settingsFile().loadFileAsString());

    // Splitting at the first equals sign turns "WindowsW=1500" into WindowsW and 1500. A repeated
    // key keeps its last value.
    for (const auto& line : lines)
        if (line.containsChar('='))
            pairs.set(line.upToFirstOccurrenceOf("=", false, false),
                      line.fromFirstOccurrenceOf("=", false, false));

    return pairs;
}

void writeSettings(const std::string& content)
{
    // A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
    ASSERT_TRUE(settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE(settingsFile().replaceWithData(content.data(), content.size()));
}

class WindowSizeSettings : public testing::TestWithParam<Format>
{
  protected:
    void SetUp() override { useFreshConfigFolder(); }
};

TEST_P(WindowSizeSettings, FirstRunWritesTheDefaultSize)
{
    ASSERT_FALSE(settingsFile().exists());

    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);

    // Read while the instance is still alive, so the defaults must reach the file during loading,
    // not just at destruction.
    const auto settings = readSettings();
    EXPECT_EQ(settings["WindowsW"], "1238");
    EXPECT_EQ(settings["WindowsH"], "236");
}

TEST_P(WindowSizeSettings, SizeWrittenAtDestructionIsReadByTheNextInstance)
{
    writeSettings("WindowsW=1500\nWindowsH=300\n");

    {
        auto first = loadPlugin(GetParam());
        ASSERT_NE(first, nullptr);
        // Whatever lies in the file now, the instance writes its own size back
        // when it goes.
        writeSettings("WindowsW=900\nWindowsH=200\n");
    }

    EXPECT_EQ(readSettings()["WindowsW"], "1500");
    EXPECT_EQ(readSettings()["WindowsH"], "300");

    {
        // Emptying the file while this instance lives means that the 1500 and 300 checked below
        // can only come from what it read at loading.
        auto next = loadPlugin(GetParam());
        ASSERT_NE(next, nullptr);
        writeSettings("");
    }

    EXPECT_EQ(readSettings()["WindowsW"], "1500");
    EXPECT_EQ(readSettings()["WindowsH"], "300");
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, WindowSizeSettings, testing::ValuesIn(builtFormats()),
                         formatCaseName);

struct DamagedCase
{
    const char* name;
    const char* content;
};

struct DamagedParam
{
    Format format;
    DamagedCase damaged;
};

class DamagedWindowSize : public testing::TestWithParam<DamagedParam>
{
  protected:
    void SetUp() override { useFreshConfigFolder(); }
};

TEST_P(DamagedWindowSize, FallsBackToTheDefaultSize)
{
    writeSettings(GetParam().damaged.content);

    {
        auto instance = loadPlugin(GetParam().format);
        ASSERT_NE(instance, nullptr);
    }

    // Width and height fall back together: in HeightMissing the valid width of 1500 is given up as
    // well.
    const auto settings = readSettings();
    EXPECT_EQ(settings["WindowsW"], "1238");
    EXPECT_EQ(settings["WindowsH"], "236");
}

const DamagedCase damagedCases[] = {
    {"NotANumber", "WindowsW=wide\nWindowsH=tall\n"},
    {"Negative", "WindowsW=-1500\nWindowsH=-300\n"},
    {"Zero", "WindowsW=0\nWindowsH=0\n"},
    {"HeightMissing", "WindowsW=1500\n"},
    {"HeightEmpty", "WindowsW=1500\nWindowsH=\n"},
    {"Huge", "WindowsW=99999999999\nWindowsH=99999999999\n"},
    {"Garbage", "\x01\x02\xff\xfe=\n===\nWindowsW\n"},
};

std::vector<DamagedParam> damagedParams()
{
    std::vector<DamagedParam> params;

    for (auto format : builtFormats())
        for (const auto& damaged : damagedCases)
            params.push_back({format, damaged});

    return params;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DamagedWindowSize, testing::ValuesIn(damagedParams()),
                         [](const auto& testInfo) {
                             return std::string(formatName(testInfo.param.format)) +
                                    testInfo.param.damaged.name;
                         });
} // namespace
} // namespace mqrv::test
