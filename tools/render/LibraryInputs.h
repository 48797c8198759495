#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace mqrv::render
{
// The files of a render of several inputs, each with its own output folder
// under the common one: a folder given as input stands for its WAV and FLAC
// files (not those in folders below it, not hidden ones); a file stands for
// itself, whatever it holds.
class LibraryInputs
{
  public:
    static constexpr const char* audioExtensions = "wav;wave;flac";

    struct Entry
    {
        juce::File input;
        juce::File outputFolder;
    };

    LibraryInputs(const juce::Array<juce::File>& inputs, const juce::File& outputFolder);

    const std::vector<Entry>& entries() const { return list; }

    // Files in the folders given that are not WAV or FLAC files.
    int skipped() const { return skippedFiles; }

    // Folders given that hold no WAV or FLAC file, one line each.
    const juce::StringArray& emptyFolders() const { return empty; }

  private:
    std::vector<Entry> list;
    int skippedFiles = 0;
    juce::StringArray empty;
};
} // namespace mqrv::render
