#include "RenderRun.h"

#include "CaseName.h"
#include "PictureFacts.h"
#include "RenderPicture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mqrv::test
{
namespace
{
namespace facts = render::PictureFacts;

// The gate opens on a burst's 200th sample.
constexpr juce::int64 detectionDelay = 199;

// The device whose colour a pixel has, 0-based; -1 for none.
int deviceOf(juce::Colour pixel)
{
    for (int device = 0; device < static_cast<int>(std::size(facts::deviceColours)); ++device)
        if (pixel.getARGB() == facts::deviceColour(device))
            return device;

    return -1;
}

int markRow(bool overview)
{
    return facts::markBandTop(overview) + facts::markTop + facts::markHeight / 2;
}

int columnOf(juce::int64 sample, juce::int64 from, juce::int64 to)
{
    return static_cast<int>(std::floor(facts::xFor(sample, from, to)));
}

// The devices of the marks along the band, 1-based, as the summary writes an
// order: one entry per run of one device's colour.
std::string marksAlong(const juce::Image& picture, int row)
{
    juce::StringArray order;
    int previous = -1;

    for (int x = facts::waveformLeft; x < facts::waveformLeft + facts::waveformColumns; ++x)
    {
        const int device = deviceOf(picture.getPixelAt(x, row));

        if (device >= 0 && device != previous)
            order.add(juce::String(device + 1));

        previous = device;
    }

    return order.joinIntoString(" ").toStdString();
}

struct MarkCase
{
    std::string description;
    int devices;
    std::vector<std::string> options;
    int bursts;
    juce::int64 spacing;
    std::vector<int> cycle; // the devices, 1-based, that take the hits in turn
};

class RenderMarks : public testing::TestWithParam<MarkCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// Every hit has its mark above the input lane, where it starts and in its
// device's colour, and the marks read in the order of the summary, however
// close the hits are.
TEST_P(RenderMarks, EveryHitMarkedInItsDevicesColour)
{
    const auto& param = GetParam();
    const auto input = work.getChildFile("hits.wav");
    const auto signal = BurstSignal::regular(param.bursts, param.spacing);
    writeSignal(input, signal, 2);

    juce::StringArray arguments{"--input",   input.getFullPathName(),
                                "--out",     work.getChildFile("out").getFullPathName(),
                                "--devices", juce::String(param.devices),
                                "--hold",    "0.1"};

    for (const auto& option : param.options)
        arguments.add(option);

    const auto run = runRender(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto picture = readPicture(work.getChildFile("out/render.png"));
    ASSERT_EQ(picture.getHeight(), facts::height(param.devices, false));
    const int row = markRow(false);
    juce::StringArray order;

    for (int hit = 0; hit < param.bursts; ++hit)
    {
        const int owner = param.cycle[static_cast<size_t>(hit) % param.cycle.size()];
        order.add(juce::String(owner));
        const auto start = signal.starts[static_cast<size_t>(hit)] + detectionDelay;
        const int x = columnOf(start, 0, signal.length);
        EXPECT_EQ(deviceOf(picture.getPixelAt(x, row)), owner - 1) << "hit " << hit << " at " << x;

        if (hit + 1 < param.bursts)
        {
            const auto next = signal.starts[static_cast<size_t>(hit) + 1] + detectionDelay;
            EXPECT_EQ(deviceOf(picture.getPixelAt(columnOf(next, 0, signal.length) - 1, row)), -1)
                << "no gap before hit " << hit + 1;
        }
    }

    int hits = 0;

    for (int device = 1; device <= param.devices; ++device)
        hits += run.hitsOf(device);

    EXPECT_EQ(hits, param.bursts) << run.output;
    EXPECT_EQ(marksAlong(picture, row), order.joinIntoString(" ").toStdString());
}

// Sixteenth notes at 140 bpm are 4725 samples apart: 64 of them leave 15
// columns a hit.
INSTANTIATE_TEST_SUITE_P(
    Marks, RenderMarks,
    testing::Values(
        MarkCase{"Sixteenths through 2 devices", 2, {}, 64, 4725, {1, 2}},
        MarkCase{"Sixteenths through 3 devices", 3, {}, 64, 4725, {1, 2, 3}},
        MarkCase{
            "Sixteenths through 3 devices in PPng", 3, {"--mode", "PPng"}, 64, 4725, {1, 2, 3, 2}},
        MarkCase{"Sixteenths through 1 device", 1, {}, 64, 4725, {1}},
        MarkCase{"Few hits, numbered", 3, {}, 8, 12000, {1, 2, 3}}),
    caseName<MarkCase>);

struct StretchCase
{
    std::string description;
    double seconds;                // of the input, at 8000 Hz
    std::vector<std::string> view; // none: the default
    bool overview;
    double from; // the stretch drawn, in seconds
    double to;
};

class RenderStretches : public testing::TestWithParam<StretchCase>
{
  protected:
    juce::File work = freshWorkFolder();
};

// A long input gets a strip of the whole with the first seconds framed above
// their detail; --view draws just the stretch asked for; the marks of the
// hits sit where the stretch puts them.
TEST_P(RenderStretches, DrawsTheStretchAndFramesIt)
{
    const auto& param = GetParam();
    constexpr double rate = 8000.0;
    constexpr juce::int64 spacing = 4000;
    auto signal =
        BurstSignal::regular(static_cast<int>(param.seconds * rate / spacing) - 1, spacing, 1000);
    signal.sampleRate = rate;
    signal.length = static_cast<juce::int64>(param.seconds * rate);
    const auto input = work.getChildFile("long.wav");
    writeSignal(input, signal, 2);

    juce::StringArray arguments{"--input",   input.getFullPathName(),
                                "--out",     work.getChildFile("out").getFullPathName(),
                                "--devices", "2"};

    for (const auto& option : param.view)
        arguments.add(option);

    const auto run = runRender(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto picture = readPicture(work.getChildFile("out/render.png"));
    EXPECT_EQ(picture.getWidth(), facts::width);
    ASSERT_EQ(picture.getHeight(), facts::height(2, param.overview));

    const auto from = static_cast<juce::int64>(param.from * rate);
    const auto to = static_cast<juce::int64>(param.to * rate);

    if (param.overview)
    {
        const int top = facts::overviewTop();
        const int left = columnOf(from, 0, signal.length);
        const int right = static_cast<int>(std::ceil(facts::xFor(to, 0, signal.length)));

        for (int x = left; x < right; ++x)
            ASSERT_EQ(picture.getPixelAt(x, top).getARGB(), facts::stretchColour) << "column " << x;

        EXPECT_NE(picture.getPixelAt(right + 4, top).getARGB(), facts::stretchColour);
        EXPECT_NE(run.output.find("--view START:END"), std::string::npos) << run.output;
    }

    // The hits of the stretch, each at its place in it, and none else.
    juce::StringArray drawn;

    for (size_t hit = 0; hit < signal.starts.size(); ++hit)
    {
        const auto start = signal.starts[hit] + detectionDelay;

        if (start < from || start >= to)
            continue;

        const int owner = static_cast<int>(hit % 2);
        drawn.add(juce::String(owner + 1));
        EXPECT_EQ(deviceOf(picture.getPixelAt(columnOf(start, from, to), markRow(param.overview))),
                  owner)
            << "hit " << hit;
    }

    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_EQ(marksAlong(picture, markRow(param.overview)),
              drawn.joinIntoString(" ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, RenderStretches,
    testing::Values(
        StretchCase{"Short input drawn whole", 12.0, {}, false, 0.0, 12.0},
        StretchCase{"Long input with a strip over its first seconds", 25.0, {}, true, 0.0, 10.0},
        StretchCase{"View of a short input", 12.0, {"--view", "3:7.5"}, false, 3.0, 7.5},
        StretchCase{"View of a long input to its end", 25.0, {"--view=20:25"}, false, 20.0, 25.0}),
    caseName<StretchCase>);

// However many settings the line holds, it is broken between them into lines
// that fit, and nothing of it is lost.
TEST(RenderSettingsLine, LongLineBreaksIntoLinesThatFit)
{
    const juce::StringArray items{"12 devices",
                                  "group G",
                                  "PPng",
                                  "threshold 0.0123 (-76.2 dBFS)",
                                  "attack 0.7654 (2.34 s)",
                                  "hold 0.274 (300 ms)",
                                  "decay 0.9999 (4.00 s)",
                                  "lookahead 20 ms",
                                  "re-arm 100 ms",
                                  "22.64 s at 192000 Hz"};
    const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);

    for (const float width : {300.0f, 500.0f, 800.0f, 5000.0f})
    {
        const auto lines = render::RenderPicture::settingsLines(items, font, width);
        ASSERT_FALSE(lines.isEmpty());

        for (const auto& line : lines)
            EXPECT_LE(font.getStringWidthFloat(line), width) << line;

        EXPECT_EQ(lines.joinIntoString(" "), items.joinIntoString(", ")) << width;
        EXPECT_EQ(lines.size() == 1, width == 5000.0f) << width;
    }
}
} // namespace
} // namespace mqrv::test

namespace mqrv::test
{
namespace
{
// Marks run together where two hits of the stretch start less than two
// columns apart (a column for the mark, one for the gap); hits outside the
// stretch do not count.
TEST(RenderCrowdedMarks, WhereHitsStartUnderTwoColumnsApart)
{
    // 1040 columns over 1040 samples: a column a sample.
    constexpr juce::int64 to = facts::waveformColumns;
    const auto hitsAt = [](std::vector<juce::int64> starts)
    {
        std::vector<render::HitTracker::Hit> hits;

        for (const auto start : starts)
            hits.push_back({start, start + 1, 0});

        return hits;
    };

    EXPECT_FALSE(render::RenderPicture::crowded(hitsAt({0, 2, 4, 100}), 0, to));
    EXPECT_TRUE(render::RenderPicture::crowded(hitsAt({0, 2, 3}), 0, to));
    EXPECT_FALSE(render::RenderPicture::crowded(hitsAt({0, 10, 2000, 2001}), 0, to));
    EXPECT_TRUE(render::RenderPicture::crowded(hitsAt({0, 10, 2000, 2001}), 0, 2 * to + 2));
    EXPECT_FALSE(render::RenderPicture::crowded({}, 0, to));
}
} // namespace
} // namespace mqrv::test
