/*
 * Keeps named text settings in one of two back ends chosen at build time, the registry or a text
 * file. Reads in both go through keyExists first and treat an empty text like a missing one, so a
 * caller gets its default in either case. On the file side nothing is held in memory between
 * calls: each read parses the file again, and each write reads all pairs, changes one and replaces
 * the file.
 */
#include "SettingsStore.h"

#include "ProductFacts.h"

#if JUCE_WINDOWS

namespace
{
juce::String keyPath()
{
    return juce::String("HKEY_CURRENT_USER\\Software\\") + ProductFacts::settingsVendor + "\\" +
           ProductFacts::name;
}
} // namespace

SettingsStore::SettingsStore() = default;

juce::String SettingsStore::valuePath(const juce::String& valueName)
{
    return keyPath() + "\\" + valueName;
}

bool SettingsStore::keyExists() const
{
    // The framework takes the whole path as the key's: a value path here
    // would name a key that never exists.
    return juce::WindowsRegistry::keyExists(keyPath());
}

juce::String SettingsStore::getValue(const juce::String& valueName,
                                     const juce::String& defaultText) const
{
    if (keyExists())
    {
        // The empty fallback lets a missing value and a stored empty text take the same way out,
        // to the caller's default.
        const auto text = juce::WindowsRegistry::getValue(valuePath(valueName), {});

        if (text.isNotEmpty())
            return text;
    }

    return defaultText;
}

void SettingsStore::setValue(const juce::String& valueName, const juce::String& text) const
{
    juce::WindowsRegistry::setValue(valuePath(valueName), text);
}

#else

namespace
{
constexpr int maximumFileSize = 64 * 1024;

juce::StringPairArray readPairs(const juce::File& file)
{
    juce::StringPairArray pairs;

    // A missing file and one beyond 64 KiB both read as no pairs at all, which bounds the work of
    // a single lookup.
    if (!file.existsAsFile() || file.getSize() > maximumFileSize)
        return pairs;

    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());

    for (const auto& line : lines)
    {
        // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c". White
        // space around either part is dropped.
        const auto key = line.upToFirstOccurrenceOf("=", false, false).trim();

        if (key.isNotEmpty() && line.containsChar('='))
            pairs.set(key, line.fromFirstOccurrenceOf("=", false, false).trim());
    }

    return pairs;
}
} // namespace

SettingsStore::SettingsStore() : file(settingsFile()) {}

juce::File SettingsStore::settingsFile()
{
    auto base = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});

    // A relative XDG_CONFIG_HOME counts as unset, as the XDG rules ask.
    if (base.isEmpty() || !juce::File::isAbsolutePath(base))
        base = juce::SystemStats::getEnvironmentVariable("HOME", {}) + "/.config";

    // Without an absolute HOME the path stays an empty File, which keyExists and setValue both
    // test for.
    if (!juce::File::isAbsolutePath(base))
        return {};

    return juce::File(base)
        .getChildFile(ProductFacts::settingsVendor)
        .getChildFile(ProductFacts::name)
        .getChildFile("settings.conf");
}

bool SettingsStore::keyExists() const
{
    return file != juce::File() && file.existsAsFile();
}

juce::String SettingsStore::getValue(const juce::String& valueName,
                                     const juce::String& defaultText) const
{
    if (keyExists())
    {
        const auto text = readPairs(file).getValue(valueName, {});

        if (text.isNotEmpty())
            return text;
    }

    return defaultText;
}

void SettingsStore::setValue(const juce::String& valueName, const juce::String& text) const
{
    // A line break would split one entry into two, and "=" in a name would move the split that
    // readPairs makes.
    if (file == juce::File() || valueName.containsAnyOf("=\r\n") || text.containsAnyOf("\r\n"))
        return;

    if (!file.getParentDirectory().createDirectory())
        return;

    // The other entries must be carried over, because the whole file is written anew below.
    auto pairs = readPairs(file);
    pairs.set(valueName, text);

    juce::String content;

    for (int i = 0; i < pairs.size(); ++i)
        content << pairs.getAllKeys()[i] << "=" << pairs.getAllValues()[i] << "\n";

    // The new content goes to a sibling file that then replaces the old one, so
    // a reader never sees half a file.
    juce::TemporaryFile temporary(file);

    if (temporary.getFile().replaceWithText(content, false, false, "\n"))
        temporary.overwriteTargetFileWithTemporary();
}

#endif
