/*
 * Writes a render's results so that they appear under their final names at the end, not while it
 * runs. prepare() checks every target, open() creates the folder and one WAV writer per device,
 * write() feeds the writers, and commit() closes them and moves the hidden temporary files onto
 * their targets. The picture and the hit map files are written to their temporary files in
 * between. If commit() does not complete, the destructor removes the temporary files that are
 * left, and the folder too if open() created it and it shows nothing else.
 */
#include "OutputFolder.h"

#include "WholeWrite.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace mqrv::render
{
namespace
{
const char* const pictureName = "render.png";

juce::String hitMapName(OutputFolder::HitMapFile kind)
{
    switch (kind)
    {
        case OutputFolder::HitMapFile::table:
            return "hits.csv";
        case OutputFolder::HitMapFile::labels:
            return "hits.txt";
        case OutputFolder::HitMapFile::midi:
            return "hits.mid";
    }

    return {};
}

bool sameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    // Comparing paths misses links, so the file system is asked whether both lead to one file. It
    // reports an error when a file does not exist, as a target usually does not, and that counts
    // as different.
    std::error_code failure;
    const bool same = std::filesystem::equivalent(a.getFullPathName().toStdString(),
                                                  b.getFullPathName().toStdString(), failure);
    return same && !failure;
}

// Passes everything on to a file's stream, noting a write that fails and
// how far the file reaches, so that the header a writer writes as it closes
// is checked too.
class CheckedStream : public juce::OutputStream
{
  public:
    // The flag and the end belong to the caller, so they can still be read after the writer has
    // destroyed this stream.
    CheckedStream(juce::FileOutputStream& targetToUse, bool& failedFlag, juce::int64& endReached)
        : target(targetToUse), failed(failedFlag), end(endReached)
    {
    }

    void flush() override { target.flush(); }
    bool setPosition(juce::int64 position) override { return noted(target.setPosition(position)); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write(const void* data, size_t bytes) override { return noted(target.write(data, bytes)); }
    bool writeRepeatedByte(juce::uint8 byte, size_t count) override
    {
        return noted(target.writeRepeatedByte(byte, count));
    }

  private:
    bool noted(bool ok)
    {
        // Once set, the flag stays set, whatever later writes return.
        failed = failed || !ok;
        // The largest position is kept because a writer goes back to complete its header: after
        // 1000 bytes and a return to 0, the end is still 1000.
        end = std::max(end, target.getPosition());
        return ok;
    }

    juce::FileOutputStream& target;
    bool& failed;
    juce::int64& end;
};
} // namespace

OutputFolder::OutputFolder(const juce::File& folderToUse, int devices, bool withHitMap)
    : folder(folderToUse),
      picture(folderToUse.getChildFile(pictureName), juce::TemporaryFile::useHiddenFile)
{
    // Sized once, here. The checked streams refer to fields inside these elements, so the vector
    // must not grow while writers are open.
    stems.resize(static_cast<size_t>(devices));

    for (int device = 0; device < devices; ++device)
        stems[static_cast<size_t>(device)].file = std::make_unique<juce::TemporaryFile>(
            deviceFile(device), juce::TemporaryFile::useHiddenFile);

    if (withHitMap)
        for (const auto kind : hitMapFiles)
            hitMap.push_back(std::make_unique<juce::TemporaryFile>(
                hitMapFile(kind), juce::TemporaryFile::useHiddenFile));
}

OutputFolder::~OutputFolder()
{
    // The writer goes first, since it still writes its header through the stream as it closes.
    for (auto& stem : stems)
    {
        stem.writer.reset();
        stem.stream.reset();
    }

    // A temporary file deletes itself, unless it was moved onto its target.
    stems.clear();
    hitMap.clear();
    // The picture is a plain member, which would otherwise outlive this body and still be there
    // when the folder is looked at and removed.
    picture.deleteTemporaryFile();

    if (!committed && createdFolder &&
        folder
            .findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                            false, "*", juce::File::FollowSymlinks::no)
            .isEmpty())
        folder.deleteRecursively();
}

juce::File OutputFolder::deviceFile(int device) const
{
    // Devices count from 0 in the code and from 1 in file names: device 0 is "device-1.wav".
    return folder.getChildFile("device-" + juce::String(device + 1) + ".wav");
}

juce::File OutputFolder::pictureFile() const
{
    return folder.getChildFile(pictureName);
}

juce::File OutputFolder::hitMapFile(HitMapFile kind) const
{
    return folder.getChildFile(hitMapName(kind));
}

std::unique_ptr<OutputFolder> OutputFolder::prepare(const juce::File& folder, int devices,
                                                    bool overwrite, const juce::File& input,
                                                    juce::String& error, bool withHitMap)
{
    if (folder.existsAsFile())
    {
        error = "the output folder " + folder.getFullPathName() + " is a file";
        return nullptr;
    }

    // Nothing is created on disk yet, so a refusal below leaves the folder as it was.
    std::unique_ptr<OutputFolder> outputs(new OutputFolder(folder, devices, withHitMap));
    juce::Array<juce::File> targets;

    for (int device = 0; device < devices; ++device)
        targets.add(outputs->deviceFile(device));

    targets.add(outputs->pictureFile());

    if (withHitMap)
        for (const auto kind : hitMapFiles)
            targets.add(outputs->hitMapFile(kind));

    for (const auto& target : targets)
    {
        // Checked before the overwrite rule, so that --overwrite cannot replace the input. An
        // empty File stands for having no input file.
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
        // Lets the destructor tell a folder made here from one that was there before, which it
        // must leave alone.
        createdFolder = true;
    }

    juce::WavAudioFormat wav;

    for (auto& stem : stems)
    {
        stem.stream = stem.file->getFile().createOutputStream();

        if (stem.stream == nullptr)
        {
            error = "cannot write into the output folder " + folder.getFullPathName();
            return false;
        }

        auto checked = std::make_unique<CheckedStream>(*stem.stream, stem.failed, stem.end);
        // The writer gets the checked stream, which merely refers to stem.stream; that one has to
        // outlive the writer. If no writer is made, checked still owns its stream and frees it.
        stem.writer.reset(
            wav.createWriterFor(checked.get(), sampleRate, stemChannels, stemBits, {}, 0));

        if (stem.writer == nullptr)
        {
            error = "cannot write a WAV file at " + juce::String(sampleRate) + " Hz";
            return false;
        }

        checked.release(); // the writer owns it now
    }

    return true;
}

bool OutputFolder::write(int device, const juce::AudioBuffer<float>& buffer, int count)
{
    // Takes the first two channels from sample 0 on. open() must have succeeded, and device must
    // be below the number given to prepare(), as neither is checked here.
    const float* channels[] = {buffer.getReadPointer(0), buffer.getReadPointer(1)};
    return stems[static_cast<size_t>(device)].writer->writeFromFloatArrays(channels, stemChannels,
                                                                           count);
}

bool OutputFolder::writeHitMap(HitMapFile kind, const juce::MemoryBlock& content)
{
    // The kind's value serves as the index, so the enumerators must follow the order of
    // hitMapFiles, in which the constructor filled the list. Without a hit map the list is empty
    // and the call fails.
    const auto index = static_cast<size_t>(kind);

    if (index >= hitMap.size())
        return false;

    juce::FileOutputStream stream(hitMap[index]->getFile());

    // The stream opens at the end of an existing file, so it is moved to the start and cut off
    // there; a second call then replaces the content instead of adding to it.
    if (!stream.openedOk() || !stream.setPosition(0) || !stream.truncate().wasOk())
        return false;

    const bool written = stream.write(content.getData(), content.getSize());
    return flushedWhole(stream, static_cast<juce::int64>(content.getSize())) && written;
}

bool OutputFolder::closeStems(juce::String& error)
{
    for (auto& stem : stems)
    {
        // Closing a writer completes its file's header.
        stem.writer.reset();

        if (stem.stream == nullptr)
            continue;

        // Judged after the writer has closed, so that a failure while completing the header counts
        // too.
        const bool ok = flushedWhole(*stem.stream, stem.end) && !stem.failed;
        stem.stream.reset();

        if (!ok)
        {
            error = "cannot write " + stem.file->getTargetFile().getFullPathName() +
                    ": the disk is full or the file too large";
            return false;
        }
    }

    return true;
}

bool OutputFolder::commit(juce::String& error)
{
    // All stems are closed and checked before the first is moved, so a full disk found here leaves
    // existing outputs untouched.
    if (!closeStems(error))
        return false;

    for (auto& stem : stems)
        if (!stem.file->overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + stem.file->getTargetFile().getFullPathName();
            return false;
        }

    // The move fails when the temporary file does not exist, so the picture, and each hit map file
    // if there are any, must have been written before commit().
    if (!picture.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + picture.getTargetFile().getFullPathName();
        return false;
    }

    for (auto& file : hitMap)
        if (!file->overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + file->getTargetFile().getFullPathName();
            return false;
        }

    // Set after the last move; until then the destructor treats the render as abandoned.
    committed = true;
    return true;
}
} // namespace mqrv::render
