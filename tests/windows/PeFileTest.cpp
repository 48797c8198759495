// Both deliverables read as files: name, kind, exports, imports, version
// resource and manifest.
#include "PeFile.h"
#include "HostedPlugin.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mqrv::test
{
namespace
{
struct DeliverableCase
{
    Format format;
    const char* fileName;
    // Listed in sorted order, because the export test sorts the names it reads before comparing
    // the two lists.
    std::vector<std::string> exports;
};

const DeliverableCase deliverables[] = {
    {Format::vst3, "Mardon QRV.vst3", {"ExitDll", "GetPluginFactory", "InitDll"}},
    {Format::vst2, "Mardon QRV.dll", {"VSTPluginMain"}},
};

class Deliverable : public testing::TestWithParam<DeliverableCase>
{
  protected:
    juce::File file() const { return pluginFile(GetParam().format); }
};

// Copies the characters, so the result stays usable after a temporary argument, such as the string
// from getFullPathName(), has gone.
std::wstring wide(const juce::String& text)
{
    return text.toWideCharPointer();
}

// The version resource as the system's own version API reads it.
class VersionInfo
{
  public:
    // A file without a version resource gives size 0 and leaves data empty. A failed read empties
    // it again, so isPresent() is true only when the whole block was read.
    explicit VersionInfo(const juce::File& file)
    {
        const auto path = wide(file.getFullPathName());
        DWORD ignored = 0;
        const auto size = GetFileVersionInfoSizeW(path.c_str(), &ignored);

        if (size > 0)
        {
            data.resize(size);

            if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
                data.clear();
        }
    }

    bool isPresent() const { return !data.empty(); }

    // The root block, which holds the version as numbers. Like the other pointers from query(), it
    // points into data and is good only as long as this object lives.
    const VS_FIXEDFILEINFO* fixed() const
    {
        return static_cast<const VS_FIXEDFILEINFO*>(query(L"\\"));
    }

    const WORD* translation() const
    {
        return static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation"));
    }

    // The table's name joins language 0409 and code page 04E4, the same pair the version test
    // expects from translation(). A missing entry comes back as a visible text, so a failed
    // comparison shows what was absent.
    std::string text(const char* name) const
    {
        const auto path = L"\\StringFileInfo\\040904E4\\" + wide(name);
        const auto* value = static_cast<const wchar_t*>(query(path.c_str()));
        return value != nullptr ? juce::String(value).toStdString() : "<missing>";
    }

  private:
    // VerQueryValueW hands back a pointer into data, not a copy. An empty value counts as missing,
    // so callers have only null to check.
    const void* query(const wchar_t* path) const
    {
        void* value = nullptr;
        UINT length = 0;

        if (data.empty() || !VerQueryValueW(data.data(), path, &value, &length) || length == 0)
            return nullptr;

        return value;
    }

    std::vector<char> data;
};

// Maps the DLL as data, so its entry point does not run and its imports are not loaded. The result
// is empty both when the file cannot be mapped and when it has no such resource.
std::string manifestOf(const juce::File& file)
{
    const auto path = wide(file.getFullPathName());
    const auto module = LoadLibraryExW(path.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);

    if (module == nullptr)
        return {};

    std::string text;

    // A DLL carries its manifest at resource ID 2.
    if (auto* found = FindResourceW(module, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24)))
        if (auto* loaded = LoadResource(module, found))
            text.assign(static_cast<const char*>(LockResource(loaded)),
                        SizeofResource(module, found));

    // The resource's memory goes with the module, so the text has to be copied out before this
    // call.
    FreeLibrary(module);
    return text;
}

TEST_P(Deliverable, HasTheDeliverableFileName)
{
    EXPECT_EQ(file().getFileName().toStdString(), GetParam().fileName);
}

TEST_P(Deliverable, IsA64BitGuiDll)
{
    const PeFile pe(file());
    ASSERT_TRUE(pe.isValid());
    EXPECT_EQ(pe.machine(), IMAGE_FILE_MACHINE_AMD64);
    // The characteristics are a set of flags, so only the DLL bit is tested and the others may
    // have any value.
    EXPECT_NE(pe.characteristics() & IMAGE_FILE_DLL, 0);
    EXPECT_EQ(pe.subsystem(), IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_P(Deliverable, ExportsExactlyItsEntryPoints)
{
    auto names = PeFile(file()).exportedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, GetParam().exports);
}

TEST_P(Deliverable, NeedsOnlyTheSystemsOwnLibraries)
{
    wchar_t systemFolder[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(systemFolder, MAX_PATH), 0u);

    const auto imports = PeFile(file()).importedLibraries();
    ASSERT_FALSE(imports.empty());

    // Each imported name must exist as a file in the system folder, so a library that would have
    // to be shipped beside the plug-in fails the test.
    for (const auto& name : imports)
    {
        // Import names can be in any case, so the prefix is tested on a lowered copy; the file
        // lookup keeps the name as it was read.
        const juce::String lower = juce::String(name).toLowerCase();
        // The compiler's runtimes are linked in statically.
        EXPECT_FALSE(lower.startsWith("lib")) << name;
        EXPECT_TRUE(juce::File(juce::String(systemFolder)).getChildFile(name).existsAsFile())
            << name;
    }
}

TEST_P(Deliverable, VersionResourceNamesTheProduct)
{
    const VersionInfo info(file());
    ASSERT_TRUE(info.isPresent());

    const std::pair<const char*, const char*> texts[] = {
        {"CompanyName", "Mardon Dot Com"}, {"FileDescription", "Mardon QRV"},
        {"ProductName", "Mardon QRV"},     {"FileVersion", "1.0.0"},
        {"ProductVersion", "1.0.0"},
    };

    for (const auto& [name, expected] : texts)
        EXPECT_EQ(info.text(name), expected) << name;

    const auto* fixed = info.fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each number packs two 16-bit parts, the higher one first: 0x00010000 is 1.0, and with a low
    // half of 0 the file version reads 1.0.0.0. The numeric product version is separate from the
    // ProductVersion text above and is expected to be zero.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    const auto* translation = info.translation();
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);
}

TEST_P(Deliverable, ManifestAsksToRunAtTheCallersLevel)
{
    const auto manifest = manifestOf(file());
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos) << manifest;
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Deliverable, testing::ValuesIn(deliverables),
                         [](const auto& testInfo)
                         { return std::string(formatName(testInfo.param.format)); });
} // namespace
} // namespace mqrv::test
