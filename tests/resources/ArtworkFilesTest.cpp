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
    file.loadFileAsData(block);
    return block;
}

bool sameBytes(const juce::MemoryBlock& block, const char* data, int size)
{
    return block.getSize() == static_cast<size_t>(size) &&
           std::memcmp(block.getData(), data, static_cast<size_t>(size)) == 0;
}

// The module carries the committed files byte for byte, so a re-rendered
// image can never be left out of the build.
TEST(ArtworkFiles, EmbeddedBytesAreTheCommittedFiles)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE(BinaryData::originalFilenames[i]);
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        EXPECT_TRUE(sameBytes(contents(resources.getChildFile("images").getChildFile(
                                  BinaryData::originalFilenames[i])),
                              data, size));
    }
    EXPECT_TRUE(sameBytes(contents(resources.getChildFile("panel/front_panel.png")),
                          PanelPicture::front_panel_png, PanelPicture::front_panel_pngSize));
}

// Rendering again gives the committed files exactly.
TEST(ArtworkFiles, RendererReproducesTheCommittedFiles)
{
    const juce::TemporaryFile folder;
    const juce::StringArray names{"knob_medium_001.png", "knob_medium_128.png", "knob_big_037.png",
                                  "knob_big_256.png",    "button_off.png",      "button_on.png",
                                  "front_panel.png"};
    juce::StringArray command{MQRV_ARTWORK_RENDERER, folder.getFile().getFullPathName()};
    command.addArray(names);

    juce::ChildProcess renderer;
    ASSERT_TRUE(renderer.start(command));
    const auto output = renderer.readAllProcessOutput();
    ASSERT_EQ(renderer.getExitCode(), 0u) << output;

    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        const auto sub = name == "front_panel.png" ? "panel" : "images";
        const auto fresh = contents(folder.getFile().getChildFile(sub).getChildFile(name));
        const auto committed = contents(resources.getChildFile(sub).getChildFile(name));
        EXPECT_GT(fresh.getSize(), 0u);
        EXPECT_TRUE(fresh == committed);
    }
    folder.getFile().deleteRecursively();
}
} // namespace
