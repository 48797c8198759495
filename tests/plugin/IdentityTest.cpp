#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace mqrv::test
{
namespace
{
// The identifier under which a JUCE host files a VST3 class: a hash over the
// four 32-bit words of the component's class identifier.
int vst3HostIdentifier(const std::array<uint32_t, 4>& words)
{
    uint32_t value = 0;

    for (auto word : words)
        value = value * 31 + word;

    return static_cast<int>(value);
}

#ifdef MQRV_LV2_BUNDLE
// A JUCE host files an LV2 plug-in under a hash of its URI.
int lv2HostIdentifier(const char* uri)
{
    return juce::DefaultHashFunctions::generateHash(juce::String(uri),
                                                    std::numeric_limits<int>::max());
}
#endif

struct IdentityCase
{
    Format format;
    const char* formatName;
    const char* category;
    const char* version;
    int uniqueId;
    int programs;
    std::vector<std::string> parameters;
};

class PluginIdentity : public testing::TestWithParam<IdentityCase>
{
};

TEST_P(PluginIdentity, HostSeesNameMakerVersionAndIdentifier)
{
    const auto& expected = GetParam();
    mqrv::host::PluginLoader loader;
    const auto found = loader.describe(pluginFile(expected.format));

    ASSERT_EQ(found.size(), 1);
    const auto& description = *found.getFirst();
    EXPECT_EQ(description.name, "Mardon QRV");
    EXPECT_EQ(description.manufacturerName, "Mardon Dot Com");
    EXPECT_EQ(description.version, expected.version);
    EXPECT_EQ(description.pluginFormatName, expected.formatName);
    EXPECT_EQ(description.category, expected.category);
    EXPECT_EQ(description.uniqueId, expected.uniqueId);
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);

#ifdef MQRV_LV2_BUNDLE
    if (expected.format == Format::lv2)
    {
        EXPECT_EQ(description.fileOrIdentifier, MQRV_LV2_URI);
    }
#endif
}

TEST_P(PluginIdentity, InstanceReportsItsParametersAndNoMidi)
{
    const auto& expected = GetParam();
    auto instance = loadPlugin(expected.format);
    ASSERT_NE(instance, nullptr);

    std::vector<std::string> names;

    for (auto* parameter : instance->getParameters())
        names.push_back(parameter->getName(64).toStdString());

    EXPECT_EQ(names, expected.parameters);
    EXPECT_EQ(instance->getName(), "Mardon QRV");
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_EQ(instance->getLatencySamples(), 0);
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ(instance->getNumPrograms(), expected.programs);

    if (expected.programs > 0)
    {
        EXPECT_EQ(instance->getProgramName(0), "Init");
    }
    ASSERT_NE(instance->getBypassParameter(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, PluginIdentity,
    // A JUCE host shows the VST2 version number 0x10000 as "1.0.0.0"; the VST3
    // client publishes no program list for a single program. The LV2 host
    // reads no version, files the plug-in under the generic LV2 class and
    // makes the plug-in's "enabled" port a "Bypass" parameter ahead of the
    // plug-in's own.
    testing::Values(
        IdentityCase{Format::vst3,
                     "VST3",
                     "Fx",
                     "1.0.0",
                     vst3HostIdentifier({0xABCDEF01, 0x9182FAEB, 0x4D444E00, 0x4D515256}),
                     0,
                     {"Trigger", "Bypass"}},
        IdentityCase{Format::vst2, "VST", "Effect", "1.0.0.0", 0x4D515256, 1, {"Trigger"}}
#ifdef MQRV_LV2_BUNDLE
        ,
        IdentityCase{Format::lv2,
                     "LV2",
                     "Plugin",
                     "",
                     lv2HostIdentifier(MQRV_LV2_URI),
                     1,
                     {"Bypass", "Trigger"}}
#endif
        ),
    [](const auto& testInfo) { return std::string(formatName(testInfo.param.format)); });
} // namespace
} // namespace mqrv::test
