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

bool sameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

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
        failed = failed || !ok;
        end = std::max(end, target.getPosition());
        return ok;
    }

    juce::FileOutputStream& target;
    bool& failed;
    juce::int64& end;
};
} // namespace

OutputFolder::OutputFolder(const juce::File& folderToUse, int devices)
    : folder(folderToUse),
      picture(folderToUse.getChildFile(pictureName), juce::TemporaryFile::useHiddenFile)
{
    stems.resize(static_cast<size_t>(devices));

    for (int device = 0; device < devices; ++device)
        stems[static_cast<size_t>(device)].file = std::make_unique<juce::TemporaryFile>(
            deviceFile(device), juce::TemporaryFile::useHiddenFile);
}

OutputFolder::~OutputFolder()
{
    for (auto& stem : stems)
    {
        stem.writer.reset();
        stem.stream.reset();
    }

    // A temporary file deletes itself, unless it was moved onto its target.
    stems.clear();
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
    const float* channels[] = {buffer.getReadPointer(0), buffer.getReadPointer(1)};
    return stems[static_cast<size_t>(device)].writer->writeFromFloatArrays(channels, stemChannels,
                                                                           count);
}

bool OutputFolder::closeStems(juce::String& error)
{
    for (auto& stem : stems)
    {
        // Closing a writer completes its file's header.
        stem.writer.reset();

        if (stem.stream == nullptr)
            continue;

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
    if (!closeStems(error))
        return false;

    for (auto& stem : stems)
        if (!stem.file->overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + stem.file->getTargetFile().getFullPathName();
            return false;
        }

    if (!picture.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + picture.getTargetFile().getFullPathName();
        return false;
    }

    committed = true;
    return true;
}
} // namespace mqrv::render
