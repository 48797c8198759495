/*
 * Checks that the artwork built into the binary, the files in the resources folder and the
 * renderer's output agree byte for byte. One test walks the name tables of both generated modules
 * and compares each embedded array with its file. The other runs the renderer as a child process
 * into a temporary folder and compares ten images with the committed ones.
 */
#include "BinaryData.h"
#include "PanelPicture.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
const juce::File resources(MQRV_RESOURCES_DIR);

juce::MemoryBlock contents(const juce::File& file)
{
    juce::MemoryBlock block;
    // A missing file leaves the block empty, so callers notice it by its size.
    file.loadFileAsData(block);
    return block;
}

bool sameBytes(const juce::MemoryBlock& block, const char* data, int size)
{
    // Sizes are compared first, so memcmp never reads past the shorter side.
    return block.getSize() == static_cast<size_t>(size) &&
           std::memcmp(block.getData(), data, static_cast<size_t>(size)) == 0;
}

// A generated resource module and the folder of the files it was made from.
struct Module
{
    const char* folder;
    int numEntries;
    // Parallel to fileNames: index i means the same resource in both, but lookup takes the entry
    // from names.
    const char** names;
    const char** fileNames;
    const char* (*lookup)(const char*, int&);
};

// The modules carry the committed files byte for byte, so a re-rendered
// image can never be left out of the build.
TEST(ArtworkFiles, EmbeddedBytesAreTheCommittedFiles)
{
    for (const auto& module :
         {Module{"images", BinaryData::namedResourceListSize, BinaryData::namedResourceList,
                 BinaryData::originalFilenames, BinaryData::getNamedResource},
          Module{"panel", PanelPicture::namedResourceListSize, PanelPicture::namedResourceList,
                 PanelPicture::originalFilenames, PanelPicture::getNamedResource}})
    {
        for (int i = 0; i < module.numEntries; ++i)
        {
            SCOPED_TRACE(module.fileNames[i]);
            int size = 0;
            const char* data = module.lookup(module.names[i], size);
            EXPECT_TRUE(sameBytes(
                contents(resources.getChildFile(module.folder).getChildFile(module.fileNames[i])),
                data, size));
        }
    }
}

// Rendering again gives the committed files exactly.
TEST(ArtworkFiles, RendererReproducesTheCommittedFiles)
{
    const juce::TemporaryFile folder;
    const juce::StringArray names{
        "knob_medium_001.png", "knob_medium_128.png",   "knob_big_037.png", "knob_big_256.png",
        "button_off.png",      "button_on.png",         "front_panel.png",  "front_panel_half.png",
        "open_light_on.png",   "open_light_waiting.png"};
    juce::StringArray command{MQRV_ARTWORK_RENDERER, folder.getFile().getFullPathName()};
    command.addArray(names);

    juce::ChildProcess renderer;
    ASSERT_TRUE(renderer.start(command));
    // Reading until the output ends comes before the wait, as a full pipe would block the
    // renderer.
    const auto output = renderer.readAllProcessOutput();
    // The exit code reads 0 while the renderer still runs.
    ASSERT_TRUE(renderer.waitForProcessToFinish(60000)) << output;
    ASSERT_EQ(renderer.getExitCode(), 0u) << output;

    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        // For example, button_on.png is looked up in images and open_light_on.png in panel.
        const auto sub =
            name.startsWith("knob_") || name.startsWith("button_") ? "images" : "panel";
        const auto fresh = contents(folder.getFile().getChildFile(sub).getChildFile(name));
        const auto committed = contents(resources.getChildFile(sub).getChildFile(name));
        // Two missing files would compare equal as empty blocks.
        EXPECT_GT(fresh.getSize(), 0u);
        EXPECT_TRUE(fresh == committed);
    }
    // The renderer fills this path as a folder, so its contents must go too.
    folder.getFile().deleteRecursively();
}
} // namespace
