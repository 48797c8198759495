/*
 * Checks how the window size is kept in a text file of name=value lines, and which size a
 * processor takes when that file is missing, damaged or impossible to write. The fixture points
 * XDG_CONFIG_HOME at a fresh temporary folder before a test creates its processors. A processor
 * reads the size when it is constructed and writes it when it is destroyed, so the tests prepare
 * the file first and call processors.clear() to force the write.
 */
#include "SettingsStore.h"
#include "CaseName.h"
#include "EngineFixture.h"

#include <sys/stat.h>

namespace
{
using mqrv::test::EngineFixture;

// Each test gets its own configuration folder on disk.
class WindowSizeSetting : public EngineFixture
{
  protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // This only picks an unused name; the folder itself is made by the next call.
        folder = juce::File::createTempFile("config");
        folder.createDirectory();
        setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        // Comes first because processors write their size on destruction and need the folder until
        // then.
        EngineFixture::TearDown();
        // A test may have taken away the write permission, and without it the folder's contents
        // could not be deleted.
        chmod(folder.getFullPathName().toRawUTF8(), 0700);
        folder.deleteRecursively();
    }

    juce::File file() const { return SettingsStore::settingsFile(); }

    juce::String stored(const juce::String& name) const
    {
        // A new store each time, and "?" as the fallback, so that a missing name differs from an
        // empty value.
        return SettingsStore().getValue(name, "?");
    }

    juce::File folder;
};

TEST_F(WindowSizeSetting, FileLivesUnderTheConfigurationFolder)
{
    EXPECT_EQ(file(), folder.getChildFile("Mardon/Mardon QRV/settings.conf"));

    // Without this variable the path falls back to .config in the home directory; only the path is
    // compared here, nothing is written.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(file(), juce::File(juce::SystemStats::getEnvironmentVariable("HOME", {}))
                          .getChildFile(".config/Mardon/Mardon QRV/settings.conf"));
}

TEST_F(WindowSizeSetting, FirstRunWritesTheDefaultsAtOnce)
{
    EXPECT_FALSE(SettingsStore().keyExists());
    auto& p = addProcessor();
    EXPECT_EQ(p.windowWidth.load(), 1238);
    EXPECT_EQ(p.windowHeight.load(), 236);
    EXPECT_TRUE(SettingsStore().keyExists());
    EXPECT_EQ(stored("WindowsW"), "1238");
    EXPECT_EQ(stored("WindowsH"), "236");
}

TEST_F(WindowSizeSetting, LastDestroyedInstanceDecidesTheNextSize)
{
    auto& a = addProcessor();
    a.windowWidth = 1500;
    a.windowHeight = 300;
    // Destroys the processor, which saves its size, and leaves the reference a dangling.
    processors.clear();

    EXPECT_EQ(stored("WindowsW"), "1500");
    EXPECT_EQ(stored("WindowsH"), "300");
    auto& b = addProcessor();
    EXPECT_EQ(b.windowWidth.load(), 1500);
    EXPECT_EQ(b.windowHeight.load(), 300);
}

TEST_F(WindowSizeSetting, OtherLinesOfTheFileSurviveAWrite)
{
    file().getParentDirectory().createDirectory();
    file().replaceWithText("Other=kept\nWindowsW=900\nWindowsH=200\n");
    // Changes one line only: names the store does not know and the other dimension have to stay as
    // they were.
    SettingsStore().setValue("WindowsW", "1000");
    EXPECT_EQ(stored("Other"), "kept");
    EXPECT_EQ(stored("WindowsW"), "1000");
    EXPECT_EQ(stored("WindowsH"), "200");
}

struct StoredSizeCase
{
    const char* description;
    const char* content;
    int width;
    int height;
};

// The fixture already derives from the test base class, so the parameter comes in through the
// interface class, which adds no second one.
class StoredSize : public WindowSizeSetting, public ::testing::WithParamInterface<StoredSizeCase>
{
};

TEST_P(StoredSize, IsUsedOnlyWhenUsable)
{
    file().getParentDirectory().createDirectory();
    file().replaceWithText(GetParam().content);
    auto& p = addProcessor();
    EXPECT_EQ(p.windowWidth.load(), GetParam().width);
    EXPECT_EQ(p.windowHeight.load(), GetParam().height);
}

// Width and height stand or fall together: with a good width of 800 but no height, both return to
// 1238 and 236. Spaces around names and values are allowed, and the last line needs no line break.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredSize,
    ::testing::Values(StoredSizeCase{"a stored size", "WindowsW=1000\nWindowsH=500\n", 1000, 500},
                      StoredSizeCase{"spaces around", "  WindowsW = 2476 \nWindowsH=472", 2476,
                                     472},
                      StoredSizeCase{"zero", "WindowsW=0\nWindowsH=0\n", 1238, 236},
                      StoredSizeCase{"negative", "WindowsW=-5\nWindowsH=200\n", 1238, 236},
                      StoredSizeCase{"absurd", "WindowsW=99999\nWindowsH=200\n", 1238, 236},
                      StoredSizeCase{"not a number", "WindowsW=wide\nWindowsH=200\n", 1238, 236},
                      StoredSizeCase{"missing height", "WindowsW=800\n", 1238, 236},
                      StoredSizeCase{"empty width", "WindowsW=\nWindowsH=300\n", 1238, 236},
                      StoredSizeCase{"garbage", "\x01\x02\xff=\n===\n", 1238, 236},
                      StoredSizeCase{"empty file", "", 1238, 236}),
    mqrv::test::caseName<StoredSizeCase>);

TEST_F(WindowSizeSetting, UnwritableFolderFallsBackQuietly)
{
    // Permission bits do not stop root, so the folder could not be made unwritable.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";

    // Read and enter, but no writing, so the settings folder cannot be created inside.
    chmod(folder.getFullPathName().toRawUTF8(), 0500);
    auto& p = addProcessor();
    EXPECT_EQ(p.windowWidth.load(), 1238);
    // The write on destruction has to fail quietly as well, not just the one on construction.
    processors.clear();
    EXPECT_FALSE(file().exists());
}

TEST_F(WindowSizeSetting, FolderThatIsAFileFallsBackQuietly)
{
    // A plain file sits where the store needs a folder, so creating the path fails even with full
    // permissions.
    folder.getChildFile("Mardon").replaceWithText("not a folder");
    auto& p = addProcessor();
    EXPECT_EQ(p.windowWidth.load(), 1238);
    EXPECT_EQ(p.windowHeight.load(), 236);
    processors.clear();
    EXPECT_FALSE(SettingsStore().keyExists());
}

TEST_F(WindowSizeSetting, NoHomeAtAllFallsBackQuietly)
{
    const auto home = juce::SystemStats::getEnvironmentVariable("HOME", {});
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    {
        // The inner scope makes both construction and destruction happen while neither variable is
        // set; HOME is put back afterwards for later tests.
        MardonQrvAudioProcessor p;
        EXPECT_EQ(p.windowWidth.load(), 1238);
    }
    setenv("HOME", home.toRawUTF8(), 1);
}
} // namespace
