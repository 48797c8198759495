/*
 * Builds a complete PNG in memory and optionally writes it to disk. Pixels pass through three
 * stages, plain rows, filtered rows and a zlib stream, and the result becomes a single IDAT chunk
 * between the header and the end chunk. The stages hand over bare byte vectors, so they must agree
 * on width, height and bytes per pixel, which encode fixes once for all of them.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <array>
#include <cstdlib>

namespace artwork
{
namespace
{
// PNG stores integers with the most significant byte first: 1000 is appended as 00 00 03 E8.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The length counts the payload alone, while the CRC covers the type and the payload. typeStart is
// an index because the inserts may reallocate out and would invalidate a pointer. An empty payload
// still gets a CRC over its four type bytes.
void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& payload)
{
    appendBigEndian(out, static_cast<std::uint32_t>(payload.size()));
    const auto typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    const auto crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left (a), up (b) and upper left (c) is closest to a + b - c. Ties go to a,
// then b; a decoder uses the same order, so changing it would corrupt the picture. For 100, 110,
// 100 the estimate is 110, so b wins.
std::uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The raw rows, unpremultiplied; fully transparent pixels become all zero.
std::vector<std::uint8_t> rawRows(const juce::Image& image, int bytesPerPixel)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    std::vector<std::uint8_t> raw(static_cast<size_t>(width * height * bytesPerPixel));
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
    size_t index = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto colour = bitmap.getPixelColour(x, y);
            const auto alpha = colour.getAlpha();
            // Colour under zero alpha is invisible, and zeroing it gives the compressor uniform
            // runs. With three bytes per pixel, alpha is dropped without blending and the colour
            // stays as it is.
            const bool clear = bytesPerPixel == 4 && alpha == 0;
            raw[index++] = clear ? 0 : colour.getRed();
            raw[index++] = clear ? 0 : colour.getGreen();
            raw[index++] = clear ? 0 : colour.getBlue();
            if (bytesPerPixel == 4)
                raw[index++] = alpha;
        }
    }
    return raw;
}

// Each row gets the allowed filter whose output has the smallest sum of
// magnitudes.
std::vector<std::uint8_t> filterRows(const std::vector<std::uint8_t>& raw, int width, int height,
                                     int bytesPerPixel, PngWriter::Filters filters)
{
    // The index is the PNG filter number: none, left, up, average, Paeth. A limit of 1 therefore
    // leaves filter 0, the unchanged row.
    const size_t allowed = filters == PngWriter::Filters::all ? 5 : 1;
    const size_t stride = static_cast<size_t>(width * bytesPerPixel);
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * static_cast<size_t>(height));
    std::array<std::vector<std::uint8_t>, 5> candidates;
    for (auto& candidate : candidates)
        candidate.resize(stride);
    const std::vector<std::uint8_t> zeroRow(stride, 0);

    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* row = raw.data() + stride * static_cast<size_t>(y);
        // Neighbours above the first row and left of the first pixel count as zero, as a decoder
        // assumes. Prediction uses the raw bytes, not the filtered ones.
        const std::uint8_t* up = y > 0 ? row - stride : zeroRow.data();
        for (size_t i = 0; i < stride; ++i)
        {
            const int a = i >= static_cast<size_t>(bytesPerPixel) ? row[i - bytesPerPixel] : 0;
            const int b = up[i];
            const int c = i >= static_cast<size_t>(bytesPerPixel) ? up[i - bytesPerPixel] : 0;
            const int x = row[i];
            candidates[0][i] = static_cast<std::uint8_t>(x);
            candidates[1][i] = static_cast<std::uint8_t>(x - a);
            candidates[2][i] = static_cast<std::uint8_t>(x - b);
            candidates[3][i] = static_cast<std::uint8_t>(x - (a + b) / 2);
            candidates[4][i] = static_cast<std::uint8_t>(x - paeth(a, b, c));
        }
        size_t best = 0;
        long bestCost = -1;
        for (size_t f = 0; f < allowed; ++f)
        {
            long cost = 0;
            // Differences wrap modulo 256, so they are read as signed: 5 - 10 is stored as 251 and
            // costs 5, not 251.
            for (auto value : candidates[f])
                cost += std::abs(static_cast<int>(static_cast<std::int8_t>(value)));
            // A negative bestCost means nothing has been chosen yet. The strict comparison lets
            // the lowest filter number win a tie.
            if (bestCost < 0 || cost < bestCost)
            {
                bestCost = cost;
                best = f;
            }
        }
        // The filter number precedes its row, which is why stride + 1 bytes per row were reserved.
        out.push_back(static_cast<std::uint8_t>(best));
        out.insert(out.end(), candidates[best].begin(), candidates[best].end());
    }
    return out;
}

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, as the bound depends on its settings. With that
    // much room, a single Z_FINISH call can take all the input.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // This is zlib's function, found through the z_stream argument, not a recursive call.
    // total_out then trims the buffer to the bytes written.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
} // namespace

std::vector<std::uint8_t> PngWriter::encode(const juce::Image& image, Channels channels,
                                            Filters filters)
{
    const int bytesPerPixel = channels == Channels::rgba ? 4 : 3;
    const int width = image.getWidth();
    const int height = image.getHeight();

    std::vector<std::uint8_t> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header.push_back(8);                                  // bits per channel
    header.push_back(channels == Channels::rgba ? 6 : 2); // colour type
    header.push_back(0);                                  // deflate
    header.push_back(0);                                  // adaptive filtering
    header.push_back(0);                                  // not interlaced

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(out, "IHDR", header);
    appendChunk(
        out, "IDAT",
        deflate(filterRows(rawRows(image, bytesPerPixel), width, height, bytesPerPixel, filters)));
    appendChunk(out, "IEND", {});
    return out;
}

// Creates the parent directory first, since the write needs it. The directory result is not
// returned; the caller sees whether the write itself succeeded.
bool PngWriter::writeFile(const juce::Image& image, Channels channels, const juce::File& file,
                          Filters filters)
{
    const auto bytes = encode(image, channels, filters);
    file.getParentDirectory().createDirectory();
    return file.replaceWithData(bytes.data(), bytes.size());
}
} // namespace artwork
