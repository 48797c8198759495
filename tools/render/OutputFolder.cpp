/*
 * Stages a render's files under temporary names and moves them into place at the end. The calls go
 * in order: prepare checks the targets, open creates the folder and the writers, write appends
 * audio, and commit closes the writers and renames. The picture has to be written to its temporary
 * file by the caller before commit. The destructor clears up whatever was not moved, and the
 * folder too if this object made it and it shows no files.
 */
#include "OutputFolder.h"

#include <filesystem>
#include <system_error>

namespace mqrv::render
{
namespace
{
const char* const pictureName = "render.png";

bool sameFile(const juce::File& a, const juce::File& b)
{
    // Equal paths settle it without touching the disk. Otherwise the file system is asked, which
    // also finds one file behind two names, such as a link; an error, for instance because neither
    // file exists, counts as different.
    if (a == b)
        return true;

    std::error_code failure;
    const bool same = std::filesystem::equivalent(a.getFullPathName().toStdString(),
                                                  b.getFullPathName().toStdString(), failure);
    return same && !failure;
}
} // namespace

OutputFolder::OutputFolder(const juce::File& folderToUse, int devices)
    : folder(folderToUse),
      picture(folderToUse.getChildFile(pictureName), juce::TemporaryFile::useHiddenFile)
{
    // This only chooses names beside the targets; the files themselves appear when open creates
    // their streams.
    for (int device = 0; device < devices; ++device)
        stems.push_back(std::make_unique<juce::TemporaryFile>(deviceFile(device),
                                                              juce::TemporaryFile::useHiddenFile));
}

OutputFolder::~OutputFolder()
{
    // The order matters: the writers hold the temporary files open, and some platforms refuse to
    // delete an open file. The picture is deleted by hand because its own destructor runs only
    // after this body, too late for the folder's removal.
    writers.clear();
    stems.clear();
    picture.deleteTemporaryFile();

    // A folder that was there before the run is never removed, nor one with visible entries in it.
    // Hidden files do not count as content.
    if (!committed && createdFolder &&
        folder
            .findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                            false, "*", juce::File::FollowSymlinks::no)
            .isEmpty())
        folder.deleteRecursively();
}

juce::File OutputFolder::deviceFile(int device) const
{
    return folder.getChildFile("device-" + juce::String(device + 1) + ".wav");
}

juce::File OutputFolder::pictureFile() const
{
    return folder.getChildFile(pictureName);
}

std::unique_ptr<OutputFolder> OutputFolder::prepare(const juce::File& folder, int devices,
                                                    bool overwrite, const juce::File& input,
                                                    juce::String& error)
{
    if (folder.existsAsFile())
    {
        error = "the output folder " + folder.getFullPathName() + " is a file";
        return nullptr;
    }

    std::unique_ptr<OutputFolder> outputs(new OutputFolder(folder, devices));
    juce::Array<juce::File> targets;

    for (int device = 0; device < devices; ++device)
        targets.add(outputs->deviceFile(device));

    targets.add(outputs->pictureFile());

    for (const auto& target : targets)
    {
        // Comes before the overwrite test, so that --overwrite cannot replace the sound being
        // read. An empty File as input skips it.
        if (input != juce::File() && sameFile(target, input))
        {
            error = "the output " + target.getFullPathName() +
                    " is the input file; choose another output folder";
            return nullptr;
        }
        if (target.isDirectory())
        {
            error = "the output " + target.getFullPathName() + " is a folder";
            return nullptr;
        }
        if (target.exists() && !overwrite)
        {
            error = "the output " + target.getFullPathName() +
                    " already exists; use --overwrite to replace it";
            return nullptr;
        }
    }

    return outputs;
}

bool OutputFolder::open(double sampleRate, juce::String& error)
{
    if (!folder.isDirectory())
    {
        if (!folder.createDirectory())
        {
            error = "cannot create the output folder " + folder.getFullPathName();
            return false;
        }
        // Set only when the folder was made here, as it lets the destructor remove it.
        createdFolder = true;
    }

    juce::WavAudioFormat wav;

    for (auto& stem : stems)
    {
        auto stream = stem->getFile().createOutputStream();

        if (stream == nullptr)
        {
            error = "cannot write into the output folder " + folder.getFullPathName();
            return false;
        }

        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));

        if (writer == nullptr)
        {
            error = "cannot write a WAV file at " + juce::String(sampleRate) + " Hz";
            return false;
        }

        // createWriterFor takes the stream over only when it succeeds. Releasing any earlier would
        // leak the stream on the failure path above, and not releasing would delete it twice.
        stream.release(); // the writer owns it now
        writers.push_back(std::move(writer));
    }

    return true;
}

bool OutputFolder::write(int device, const juce::AudioBuffer<float>& buffer, int count)
{
    // Takes the first two channels and drops any others, since a device's buffer may be wider than
    // stereo. open must have succeeded, or there is no writer at this index.
    const float* channels[] = {buffer.getReadPointer(0), buffer.getReadPointer(1)};
    return writers[static_cast<size_t>(device)]->writeFromFloatArrays(channels, 2, count);
}

bool OutputFolder::commit(juce::String& error)
{
    // Closing a writer completes its file's header.
    writers.clear();

    for (auto& stem : stems)
        if (!stem->overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + stem->getTargetFile().getFullPathName();
            return false;
        }

    // This fails when no picture was written, because there is then no temporary file to move.
    if (!picture.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + picture.getTargetFile().getFullPathName();
        return false;
    }

    // Reached only when each file has its final name; from then on the destructor leaves the
    // folder alone.
    committed = true;
    return true;
}
} // namespace mqrv::render
