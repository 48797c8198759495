/*
 * Checks the embedded PNG images by their content, first the raw header fields and then the
 * decoded pixels. Positions in the resource list matter: 0 to 255 are the medium knob's frames,
 * 256 to 511 the big knob's, and later entries have the size of the buttons. The filmstrip tests
 * reduce each frame to a grid of luminance, find the pointer as the part that departs from the
 * average frame, and check that its angle advances evenly. The same grids show on which side the
 * light falls.
 */
#include "BinaryData.h"
#include "PanelPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The defaults match none of the values expected below, so data without a valid header fails the
// checks.
struct PngHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = -1;
    int colourType = -1;
    int interlace = -1;
};

// PNG stores its numbers with the highest byte first: 00 00 09 AC gives 9 x 256 + 172 = 2476.
std::uint32_t bigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

PngHeader readHeader(const char* data, int size)
{
    PngHeader header;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 33 bytes are the signature of 8 and the whole IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 of checksum. Testing the size first keeps every read below inside the
    // data.
    if (size < 33 || std::memcmp(bytes, signature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return header;
    header.width = bigEndian(bytes + 16);
    header.height = bigEndian(bytes + 20);
    header.bitDepth = bytes[24];
    header.colourType = bytes[25];
    header.interlace = bytes[28];
    return header;
}

int expectedSide(int position)
{
    return position < 256 ? 189 : 330;
}

juce::Image decode(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

TEST(ResourceImages, EveryEntryIsAnRgbaPngOfItsSize)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE(BinaryData::namedResourceList[i]);
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        ASSERT_NE(data, nullptr);

        const int width = i < 512 ? expectedSide(i) : 76;
        const int height = i < 512 ? expectedSide(i) : 108;
        const auto header = readHeader(data, size);
        EXPECT_EQ(header.width, std::uint32_t(width));
        EXPECT_EQ(header.height, std::uint32_t(height));
        EXPECT_EQ(header.bitDepth, 8);
        // In PNG, colour type 6 is RGB with alpha; the panel picture is expected to have type 2,
        // RGB alone.
        EXPECT_EQ(header.colourType, 6);
        EXPECT_EQ(header.interlace, 0);

        const auto image = decode(data, size);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), width);
        EXPECT_EQ(image.getHeight(), height);
        EXPECT_TRUE(image.hasAlphaChannel());

        if (i >= 512)
            continue;
        // The fifth point lies a tenth of the way in, at 18, 18 for a side of 189, so the
        // transparent margin must reach further than the corner pixels themselves.
        for (const auto corner :
             {juce::Point<int>(0, 0), juce::Point<int>(width - 1, 0),
              juce::Point<int>(0, height - 1), juce::Point<int>(width - 1, height - 1),
              juce::Point<int>(width / 10, height / 10)})
        {
            EXPECT_EQ(image.getPixelAt(corner.x, corner.y).getAlpha(), 0)
                << "corner " << corner.x << ", " << corner.y;
        }
    }
}

TEST(ResourceImages, ButtonsShowTheLampUnlitAndLitRed)
{
    const auto off = decode(BinaryData::button_off_png, BinaryData::button_off_pngSize);
    const auto on = decode(BinaryData::button_on_png, BinaryData::button_on_pngSize);
    ASSERT_TRUE(off.isValid() && on.isValid());

    // The brightest red pixel of each pad is the lamp.
    auto reddest = [](const juce::Image& image)
    {
        // Starts as transparent black with a score of 0. Scoring by red minus green keeps bright
        // neutral pixels from winning, since white also scores 0.
        juce::Colour best;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                if (c.getRed() - c.getGreen() > best.getRed() - best.getGreen())
                    best = c;
            }
        return best;
    };
    const auto lit = reddest(on);
    const auto unlit = reddest(off);
    EXPECT_GT(lit.getRed(), 200);
    EXPECT_LT(unlit.getRed(), 120);

    // The pad is dark and opaque in the middle, the same in both images.
    const auto middleOff = off.getPixelAt(38, 70);
    const auto middleOn = on.getPixelAt(38, 70);
    EXPECT_EQ(middleOff.getAlpha(), 255);
    EXPECT_LT(middleOff.getBrightness(), 0.3f);
    EXPECT_EQ(middleOff, middleOn);
}

TEST(PanelPicture, IsAnRgbPngWithoutAlphaAtTheDesignSize)
{
    const auto header =
        readHeader(PanelPicture::front_panel_png, PanelPicture::front_panel_pngSize);
    EXPECT_EQ(header.width, 2476u);
    EXPECT_EQ(header.height, 472u);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, 2);
    EXPECT_EQ(header.interlace, 0);

    const auto image = decode(PanelPicture::front_panel_png, PanelPicture::front_panel_pngSize);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 2476);
    EXPECT_EQ(image.getHeight(), 472);
    EXPECT_FALSE(image.hasAlphaChannel());
}

// ---- the filmstrips turn as the look-and-feel expects ------------------------

// Luminance of each pixel over black, for a whole filmstrip.
struct Filmstrip
{
    int side = 0;
    // Each frame is stored row by row, with pixel x, y at index y * side + x.
    std::vector<std::vector<float>> frames;
};

// Takes 256 consecutive entries, so the resource list must hold a knob's frames together and in
// the order of their turn.
Filmstrip loadFilmstrip(int firstPosition)
{
    Filmstrip strip;
    for (int f = 0; f < 256; ++f)
    {
        int size = 0;
        const char* data =
            BinaryData::getNamedResource(BinaryData::namedResourceList[firstPosition + f], size);
        const auto image = decode(data, size);
        strip.side = image.getWidth();
        std::vector<float> lum(static_cast<size_t>(strip.side * strip.side));
        const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < strip.side; ++y)
            for (int x = 0; x < strip.side; ++x)
            {
                const auto c = bitmap.getPixelColour(x, y);
                // Multiplying by alpha makes a fully transparent pixel count as 0, whatever colour
                // is stored in it.
                lum[static_cast<size_t>(y * strip.side + x)] =
                    c.getPerceivedBrightness() * c.getFloatAlpha();
            }
        strip.frames.push_back(std::move(lum));
    }
    return strip;
}

// The pointer's angle in each frame, in degrees clockwise from straight up.
// The light and the shadows stay put while the pointer moves, so the pixels
// of the knob's face that differ most from their average over all frames are
// the pointer: first the direction where most of that difference lies, then
// the direction of the weighted centre of the difference around it.
std::vector<double> pointerAngles(const Filmstrip& strip)
{
    const size_t count = strip.frames[0].size();
    // The divisor of 256 below is the number of frames that loadFilmstrip returns, and the two
    // must change together.
    std::vector<float> mean(count, 0.0f);
    for (const auto& frame : strip.frames)
        for (size_t i = 0; i < count; ++i)
            mean[i] += frame[i] / 256.0f;

    const double pi = juce::MathConstants<double>::pi;
    const double centre = strip.side * 0.5;
    std::vector<double> angles;
    for (const auto& frame : strip.frames)
    {
        struct Sample
        {
            double angle;
            double weight;
            double dx;
            double dy;
        };
        std::vector<Sample> samples;
        std::vector<double> bins(360, 0.0);
        for (int y = 0; y < strip.side; ++y)
            for (int x = 0; x < strip.side; ++x)
            {
                // Adding 0.5 measures from the pixel's middle: with a side of 189 the centre is
                // 94.5, exactly the middle of pixel 94.
                const double dx = x + 0.5 - centre;
                const double dy = y + 0.5 - centre;
                const double r = std::sqrt(dx * dx + dy * dy) / strip.side;
                // Keeps a ring of the face, about 9.5 to 41.6 pixels from the centre for a side of
                // 189. Nearer the centre one pixel spans too many degrees to give a useful angle.
                if (r < 0.05 || r > 0.22)
                    continue;
                const size_t i = static_cast<size_t>(y * strip.side + x);
                const double weight = std::abs(frame[i] - mean[i]);
                // Small differences are dropped, as many faint pixels together could pull the
                // direction away from the pointer.
                if (weight < 0.05)
                    continue;
                // With y growing downwards, these arguments give 0 for straight up, 90 for right
                // and -90 for left. Equal distances to the left and down give -135.
                const double angle = std::atan2(dx, -dy) * 180.0 / pi;
                samples.push_back({angle, weight, dx, dy});
                // Shifts the range of -180 to 180 onto bins 0 to 359; the remainder folds an angle
                // of exactly 180 into bin 0.
                bins[static_cast<size_t>(std::floor(angle + 180.0)) % 360] += weight;
            }
        size_t peak = 0;
        double best = -1.0;
        for (size_t b = 0; b < bins.size(); ++b)
        {
            double sum = 0.0;
            // Sums nine neighbouring bins around the circle, so a pointer spread over several
            // degrees still forms one peak. The added 360s keep the unsigned index from going
            // below zero: b = 0 with k = -4 reads bin 356.
            for (int k = -4; k <= 4; ++k)
                sum += bins[(b + 360 + static_cast<size_t>(k + 360)) % 360];
            if (sum > best)
            {
                best = sum;
                peak = b;
            }
        }
        // Turns the bin back into the angle at its middle: bin 60 gives -119.5.
        const double peakAngle = static_cast<double>(peak) + 0.5 - 180.0;
        double sx = 0.0, sy = 0.0;
        for (const auto& s : samples)
        {
            // The remainder gives the shorter way round: 179 against -179.5 differs by -1.5
            // degrees, not by 358.5.
            const double off = std::remainder(s.angle - peakAngle, 360.0);
            if (std::abs(off) > 12.0)
                continue;
            // Summing vectors instead of averaging angles avoids a jump at 180 degrees.
            sx += s.weight * s.dx;
            sy += s.weight * s.dy;
        }
        angles.push_back(std::atan2(sx, -sy) * 180.0 / pi);
    }
    return angles;
}

class FilmstripTurn : public testing::TestWithParam<int>
{
};

TEST_P(FilmstripTurn, PointerTurnsClockwiseFromLowerLeftToLowerRightInEvenSteps)
{
    const auto strip = loadFilmstrip(GetParam());
    const auto angles = pointerAngles(strip);
    ASSERT_EQ(angles.size(), 256u);

    // About 240 degrees of travel: lower left at the start, lower right at the end.
    EXPECT_NEAR(angles.front(), -120.0, 4.0);
    EXPECT_NEAR(angles.back(), 120.0, 4.0);
    // Straight up near frame 128.
    EXPECT_NEAR(angles[127], 0.0, 2.0);

    // Every frame a step clockwise of about the same size: no frame falls
    // behind or runs ahead of an even turn by more than the measurement's
    // own jitter of about a pixel, and every eight frames turn by eight steps.
    const double step = (angles.back() - angles.front()) / 255.0;
    // 240 degrees over 255 steps is about 0.94 degrees a frame.
    EXPECT_NEAR(step, 240.0 / 255.0, 0.03);
    for (size_t f = 1; f < angles.size(); ++f)
    {
        EXPECT_NEAR(angles[f], angles.front() + step * static_cast<double>(f), 1.0)
            << "frame " << f + 1;
        if (f >= 8)
        {
            // Eight frames turn by about 7.5 degrees, and the tolerance of two steps allows about
            // 1.9 either way.
            EXPECT_NEAR(angles[f] - angles[f - 8], 8.0 * step, 2.0 * step) << "frame " << f + 1;
        }
    }
}

TEST_P(FilmstripTurn, LightStaysOnTheUpperLeftWhateverThePointer)
{
    const auto strip = loadFilmstrip(GetParam());
    // For an odd side the division rounds down, 189 to 94, so the middle row and column belong to
    // neither quarter.
    const int half = strip.side / 2;
    // The first, middle and last frames put the pointer at the lower left, straight up and at the
    // lower right.
    for (const size_t f : {size_t(0), size_t(127), size_t(255)})
    {
        double upperLeft = 0.0, lowerRight = 0.0;
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x)
            {
                upperLeft += strip.frames[f][static_cast<size_t>(y * strip.side + x)];
                // Mirrors the index through the centre, so both sums cover the same number of
                // pixels.
                lowerRight += strip.frames[f][static_cast<size_t>(
                    (strip.side - 1 - y) * strip.side + (strip.side - 1 - x))];
            }
        EXPECT_GT(upperLeft, lowerRight * 1.05) << "frame " << f + 1;
    }
}

// The parameter is the position of a knob's first frame in the resource list.
INSTANTIATE_TEST_SUITE_P(Knobs, FilmstripTurn, testing::Values(0, 256),
                         [](const testing::TestParamInfo<int>& param)
                         { return param.param == 0 ? "Medium" : "Big"; });
} // namespace
