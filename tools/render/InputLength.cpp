/*
 * Measures how much audio a file actually holds, without relying on the length its header
 * declares, and describes the sample format of a WAV file. For WAV it steps from chunk to chunk to
 * the one wanted and counts the bytes from the start of the data to the end of the file. For FLAC
 * it decodes the stream and adds up the frames through callbacks that share one Counted. Failure
 * to open or recognise the file gives -1, or an empty text for the format.
 */
#include "InputLength.h"

#include <FLAC/stream_decoder.h>

#include <cstring>
#include <memory>

namespace mqrv::render::InputLength
{
namespace
{
bool readId(juce::InputStream& in, const char* expected)
{
    char id[4];
    return in.read(id, 4) == 4 && std::memcmp(id, expected, 4) == 0;
}

// Leaves the stream at the start of the first chunk of a RIFF or RF64 WAVE
// file; false when it is none.
bool enterWave(juce::InputStream& in)
{
    char id[4];

    if (in.read(id, 4) != 4 || (std::memcmp(id, "RIFF", 4) != 0 && std::memcmp(id, "RF64", 4) != 0))
        return false;

    in.readInt(); // the RIFF size, which may lie
    return readId(in, "WAVE");
}

// Moves the stream to the body of the named chunk; its size in size.
bool findChunk(juce::InputStream& in, const char* name, juce::int64& size)
{
    // The stream must stand at a chunk's header. The search only goes forward, so a chunk that
    // lies before the current position is not found.
    while (!in.isExhausted())
    {
        char id[4];

        if (in.read(id, 4) != 4)
            return false;

        // Taken as unsigned, so that a size of 2 GiB or more does not turn negative and send the
        // stream backwards.
        size = static_cast<juce::uint32>(in.readInt());

        if (std::memcmp(id, name, 4) == 0)
            return true;

        // RIFF chunks are padded to an even length: a size of 5 skips 6 bytes.
        if (!in.setPosition(in.getPosition() + size + (size & 1)))
            return false;
    }

    return false;
}

struct Counted
{
    juce::int64 frames = 0;
    bool failed = false;
};

FLAC__StreamDecoderWriteStatus countFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const[], void* data)
{
    // The block size counts samples per channel, so a stereo block of 4096 adds 4096, not 8192.
    static_cast<Counted*>(data)->frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
{
    // Raises a flag and no more; the loop in heldInFlac() sees it after the current step and
    // stops.
    static_cast<Counted*>(data)->failed = true;
}

struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
} // namespace

juce::int64 heldInWav(const juce::File& file, int bytesPerFrame)
{
    juce::FileInputStream in(file);
    juce::int64 size = 0;

    if (bytesPerFrame <= 0 || !in.openedOk() || !enterWave(in) || !findChunk(in, "data", size))
        return -1;

    // findChunk() left the stream on the first data byte. The division drops an incomplete last
    // frame: 1003 bytes at 4 per frame give 250.
    return (file.getSize() - in.getPosition()) / bytesPerFrame;
}

juce::int64 heldInFlac(const juce::File& file)
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    Counted counted;

    if (decoder == nullptr ||
        FLAC__stream_decoder_init_file(decoder.get(), file.getFullPathName().toRawUTF8(),
                                       countFrame, nullptr, noteError,
                                       &counted) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;

    // Frame by frame, so that the count stops at the first damaged one.
    while (!counted.failed)
    {
        if (!FLAC__stream_decoder_process_single(decoder.get()))
            break;

        const auto state = FLAC__stream_decoder_get_state(decoder.get());

        // Processing a step also succeeds once the end is reached, so the state has to be checked
        // for the loop to end.
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
            break;
    }

    FLAC__stream_decoder_finish(decoder.get());
    return counted.frames;
}

juce::String wavEncoding(const juce::File& file)
{
    juce::FileInputStream in(file);
    juce::int64 size = 0;

    // The fields read below without the extension take 16 bytes.
    if (!in.openedOk() || !enterWave(in) || !findChunk(in, "fmt ", size) || size < 16)
        return {};

    constexpr int pcm = 1;
    constexpr int ieeeFloat = 3;
    constexpr int extensible = 0xfffe;
    // readShort() is signed: without the cast 0xfffe would come out as -2 and never match
    // extensible.
    int format = static_cast<juce::uint16>(in.readShort());
    in.readShort(); // channels
    in.readInt();   // rate
    in.readInt();   // bytes per second
    in.readShort(); // block align
    const int bits = in.readShort();

    // The extensible form puts the real format code at the start of its sub-format, 24 bytes into
    // the chunk; 40 bytes is its full length.
    if (format == extensible && size >= 40)
    {
        in.readShort();                                     // extension size
        in.readShort();                                     // valid bits
        in.readInt();                                       // channel mask
        format = static_cast<juce::uint16>(in.readShort()); // the sub-format's first field
    }

    const auto kind = format == ieeeFloat ? juce::String("float")
                      : format == pcm     ? juce::String("integer")
                                          : "coded (format " + juce::String(format) + ")";
    return juce::String(bits) + "-bit " + kind;
}
} // namespace mqrv::render::InputLength
