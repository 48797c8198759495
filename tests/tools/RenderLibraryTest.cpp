/*
 * Runs the render program on several inputs at once and checks its exit code, its printed summary
 * and the folders it leaves. Each test builds its inputs in a fresh work folder, renders them in
 * one run and then lists the output folder. The first test also renders each good file by itself
 * and compares the two results byte for byte, so a batch run may not change the sound or the
 * picture. The second looks at how output folders are named when inputs share a name, and at
 * options reaching the renders.
 */
#include "RenderRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mqrv::test
{
namespace
{
// Whether two files hold the same bytes.
bool sameBytes(const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first;
    juce::MemoryBlock second;
    // A file that cannot be loaded makes this false, so a missing stem fails the comparison
    // instead of matching another missing one.
    return a.loadFileAsData(first) && b.loadFileAsData(second) && first == second;
}

// The names of what lies right in a folder, hidden ones included.
juce::StringArray topNames(const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& child : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                   juce::File::FollowSymlinks::no))
        names.add(child.getFileName());

    // The order of a directory listing is not fixed, and StringArray compares element by element,
    // so the expected lists must be in this case-sensitive order too.
    names.sort(false);
    return names;
}

// What a render with the default three devices leaves, in the order topNames gives.
juce::StringArray stemNames()
{
    return {"device-1.wav", "device-2.wav", "device-3.wav", "render.png"};
}

// A folder of good and bad files: each good file is rendered into its own
// folder exactly as alone, each bad one fails with its own message, and the
// run fails naming only the bad ones.
TEST(RenderLibrary, RendersEachFileAndNamesTheFailures)
{
    const auto work = freshWorkFolder();
    const auto library = work.getChildFile("loops");
    ASSERT_TRUE(library.createDirectory());
    writeSignal(library.getChildFile("kick.wav"), BurstSignal::regular(6, 9000), 2);
    writeSignal(library.getChildFile("hats.flac"), BurstSignal::regular(9, 5000), 1,
                FileKind::flac);
    writeSignal(library.getChildFile("fill.wav"), BurstSignal::regular(3, 12000), 1);
    library.getChildFile("notes.wav").replaceWithText("not a sound");
    {
        // A header that claims a second, and nothing after it.
        const auto cut = library.getChildFile("cut.wav");
        writeSignal(cut, BurstSignal::regular(4, 12000), 2);
        juce::MemoryBlock bytes;
        cut.loadFileAsData(bytes);
        const auto* begin = static_cast<const char*>(bytes.getData());
        const char tag[] = "data";
        // The array also holds a terminating zero, which tag + 4 leaves out of the search.
        const auto* data = std::search(begin, begin + bytes.getSize(), tag, tag + 4);
        ASSERT_NE(data, begin + bytes.getSize());
        // Keeps the four bytes of the tag and the four of the size after it: with the tag at byte
        // 36, the file ends at byte 44.
        cut.replaceWithData(begin, static_cast<size_t>(data - begin + 8));
    }
    library.getChildFile("cover.txt").replaceWithText("skipped");
    library.getChildFile(".hidden.wav").replaceWithText("hidden");
    const auto out = work.getChildFile("out");

    const auto run = runRender(
        {"--input", library.getFullPathName(), "--out", out.getFullPathName(), "--jobs", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("notes.wav: FAILED: cannot read the input"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("cut.wav: FAILED: the input"), std::string::npos) << run.output;
    // The five are kick, hats, fill, notes and cut. The text file is counted as skipped below, and
    // the hidden one in neither number.
    EXPECT_NE(run.output.find("qrv-render: 2 of 5 files failed: cut.wav, notes.wav"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("3 of 5 files written"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 other file skipped"), std::string::npos) << run.output;
    EXPECT_EQ(topNames(out), juce::StringArray({"fill", "hats", "kick"}));

    for (const auto& name : {"kick.wav", "hats.flac", "fill.wav"})
    {
        const auto input = library.getChildFile(name);
        // The full file name serves as a folder name here, which keeps the three single renders
        // apart.
        const auto alone = work.getChildFile("alone").getChildFile(name);
        const auto single =
            runRender({"--input", input.getFullPathName(), "--out", alone.getFullPathName()});
        ASSERT_EQ(single.exitCode, 0) << single.output;
        // The base names in this library all differ, so the batch folders carry no extension.
        const auto folder = out.getChildFile(input.getFileNameWithoutExtension());
        EXPECT_EQ(topNames(folder), stemNames()) << name;

        for (const auto& stem : stemNames())
            EXPECT_TRUE(sameBytes(folder.getChildFile(stem), alone.getChildFile(stem)))
                << name << " " << stem;
    }
}

// Several files given at once, two of them of one name, with the other
// options passed on to each render.
TEST(RenderLibrary, SeveralFilesWithTheirOptions)
{
    const auto work = freshWorkFolder();
    const auto one = work.getChildFile("a/take.wav");
    const auto two = work.getChildFile("b/take.wav");
    const auto three = work.getChildFile("take.flac");
    one.getParentDirectory().createDirectory();
    two.getParentDirectory().createDirectory();
    writeSignal(one, BurstSignal::regular(4, 9000), 2);
    writeSignal(two, BurstSignal::regular(5, 9000), 2);
    writeSignal(three, BurstSignal::regular(6, 9000), 2, FileKind::flac);
    const auto out = work.getChildFile("out");

    const auto run =
        runRender({"--input", one.getFullPathName(), two.getFullPathName(), three.getFullPathName(),
                   "--devices", "2", "--hit-map", "--out", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // All three inputs have the base name take, so the extension stays in the folder names, and
    // the second take.wav gets a number as well.
    EXPECT_EQ(topNames(out), juce::StringArray({"take.flac", "take.wav", "take.wav-2"}));
    EXPECT_EQ(topNames(out.getChildFile("take.wav-2")),
              juce::StringArray({"device-1.wav", "device-2.wav", "hits.csv", "hits.mid", "hits.txt",
                                 "render.png"}));
    EXPECT_NE(run.output.find("3 of 3 files written"), std::string::npos) << run.output;
}
} // namespace
} // namespace mqrv::test
