// The window size kept per user in the registry, through both deliverables.
// The tests run in Wine's private prefix, so the key they delete is never a
// real user's.
#include "HostedPlugin.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mqrv::test
{
namespace
{
const wchar_t* const subKey = L"Software\\Mardon\\Mardon QRV";
const char* const keyPath = "HKEY_CURRENT_USER\\Software\\Mardon\\Mardon QRV";

// A string value (REG_SZ) of the key; nothing when it is missing or of
// another type.
std::optional<std::string> storedText(const wchar_t* name)
{
    wchar_t buffer[256] = {};
    DWORD size = sizeof buffer;

    if (RegGetValueW(HKEY_CURRENT_USER, subKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;

    return juce::String(buffer).toStdString();
}

void store(const char* name, const char* text)
{
    ASSERT_TRUE(juce::WindowsRegistry::setValue(juce::String(keyPath) + "\\" + name, text));
}

class RegistryWindowSize : public testing::TestWithParam<Format>
{
  protected:
    void SetUp() override
    {
        juce::WindowsRegistry::deleteKey(keyPath);
        ASSERT_FALSE(juce::WindowsRegistry::keyExists(keyPath));
    }
};

TEST_P(RegistryWindowSize, FirstRunWritesTheDefaultTexts)
{
    auto instance = loadPlugin(GetParam());
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(storedText(L"WindowsW"), "1238");
    EXPECT_EQ(storedText(L"WindowsH"), "236");
}

TEST_P(RegistryWindowSize, SizeWrittenAtDestructionIsReadByTheNextInstance)
{
    store("WindowsW", "1500");
    store("WindowsH", "300");

    {
        auto first = loadPlugin(GetParam());
        ASSERT_NE(first, nullptr);
        // Whatever the registry holds now, the instance writes its own size
        // back when it goes.
        store("WindowsW", "900");
        store("WindowsH", "200");
    }

    EXPECT_EQ(storedText(L"WindowsW"), "1500");
    EXPECT_EQ(storedText(L"WindowsH"), "300");

    {
        auto next = loadPlugin(GetParam());
        ASSERT_NE(next, nullptr);
        store("WindowsW", "");
        store("WindowsH", "");
    }

    EXPECT_EQ(storedText(L"WindowsW"), "1500");
    EXPECT_EQ(storedText(L"WindowsH"), "300");
}

INSTANTIATE_TEST_SUITE_P(BothFormats, RegistryWindowSize,
                         testing::Values(Format::vst3, Format::vst2),
                         [](const auto& testInfo)
                         { return std::string(formatName(testInfo.param)); });

struct DamagedCase
{
    const char* name;
    // Null: the value is not written.
    const char* width;
    const char* height;
};

struct DamagedParam
{
    Format format;
    DamagedCase damaged;
};

class DamagedRegistryWindowSize : public testing::TestWithParam<DamagedParam>
{
  protected:
    void SetUp() override { juce::WindowsRegistry::deleteKey(keyPath); }
};

TEST_P(DamagedRegistryWindowSize, FallsBackToTheDefaultSize)
{
    const auto& damaged = GetParam().damaged;

    // The key exists in every case, even with neither value in it.
    store("Other", "");

    if (damaged.width != nullptr)
        store("WindowsW", damaged.width);

    if (damaged.height != nullptr)
        store("WindowsH", damaged.height);

    {
        auto instance = loadPlugin(GetParam().format);
        ASSERT_NE(instance, nullptr);
    }

    EXPECT_EQ(storedText(L"WindowsW"), "1238");
    EXPECT_EQ(storedText(L"WindowsH"), "236");
}

const DamagedCase damagedCases[] = {
    {"NoValues", nullptr, nullptr},     {"NotANumber", "wide", "tall"},
    {"Negative", "-1500", "-300"},      {"Zero", "0", "0"},
    {"HeightMissing", "1500", nullptr}, {"HeightEmpty", "1500", ""},
    {"WidthEmpty", "", "300"},          {"Huge", "99999999999", "99999999999"},
};

std::vector<DamagedParam> damagedParams()
{
    std::vector<DamagedParam> params;

    for (auto format : {Format::vst3, Format::vst2})
        for (const auto& damaged : damagedCases)
            params.push_back({format, damaged});

    return params;
}

INSTANTIATE_TEST_SUITE_P(BothFormats, DamagedRegistryWindowSize, testing::ValuesIn(damagedParams()),
                         [](const auto& testInfo) {
                             return std::string(formatName(testInfo.param.format)) +
                                    testInfo.param.damaged.name;
                         });
} // namespace
} // namespace mqrv::test
