/*
 * Turns the inputs given into a flat list of files, each paired with an output folder of its own.
 * It first expands folders one level deep, then counts the names across all inputs, and last picks
 * each folder's name.
 */
#include "LibraryInputs.h"

#include <map>

namespace mqrv::render
{
LibraryInputs::LibraryInputs(const juce::Array<juce::File>& inputs, const juce::File& outputFolder)
{
    juce::Array<juce::File> files;

    for (const auto& input : inputs)
    {
        if (!input.isDirectory())
        {
            files.add(input);
            continue;
        }

        auto found = input.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                          false, "*", juce::File::FollowSymlinks::no);
        // Sorted so that the order of a folder's files, and with it any numbering below, does not
        // depend on how the file system lists them.
        found.sort();
        int audio = 0;

        for (const auto& file : found)
        {
            if (file.hasFileExtension(audioExtensions))
            {
                files.add(file);
                ++audio;
            }
            else
                ++skippedFiles;
        }

        if (audio == 0)
            empty.add("the input " + input.getFullPathName() +
                      " is a folder, not a WAV or FLAC file, and holds none");
    }

    // Each file's folder is named after it without its extension, or with it
    // where two files share that name; a number tells apart what is left.
    std::map<juce::String, int> stems;

    for (const auto& file : files)
        ++stems[file.getFileNameWithoutExtension()];

    std::map<juce::String, int> used;

    for (const auto& file : files)
    {
        auto name = stems[file.getFileNameWithoutExtension()] > 1
                        ? file.getFileName()
                        : file.getFileNameWithoutExtension();

        // The count before the increment is 0 for a name's first use. Two files kick.wav from
        // different folders give "kick.wav" and "kick.wav-2".
        if (const int seen = used[name]++; seen > 0)
            name << "-" << (seen + 1);

        list.push_back({file, outputFolder.getChildFile(name)});
    }
}
} // namespace mqrv::render
