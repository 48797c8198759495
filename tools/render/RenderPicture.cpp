/*
 * Draws the picture of a render into an image and writes images as PNG. draw sizes the image by
 * the number of devices, lets a Painter fill it and returns it. The Painter first keeps the hits
 * that touch the stretch, then paints in layers, later ones covering earlier ones. Grid, marks,
 * tints and axis turn samples into x by one shared mapping over the stretch, which keeps them
 * aligned. Hits have to come in order of time, since their spacing is judged between neighbours.
 * Device numbers count from 0 inside and from 1 in the text.
 */
#include "RenderPicture.h"

#include "GroupFacts.h"
#include "RenderOptions.h"
#include "WholeWrite.h"

#include <cmath>

namespace mqrv::render
{
namespace
{
using namespace PictureFacts;

// Colours are written as alpha, red, green, blue. These are all opaque; see-through tints are made
// with withAlpha where they are used.
const juce::Colour background(0xff16181d);
const juce::Colour laneBackground(0xff21242b);
const juce::Colour gridColour(0xff30343d);
const juce::Colour textColour(0xffe6e8ec);
const juce::Colour dimText(0xff9aa1ad);
const juce::Colour inputColour(0xffc9ced6);
const juce::Colour levelColour(0xffffb347);

constexpr float titleFontHeight = 20.0f;
constexpr float settingsFontHeight = 14.0f;
constexpr float smallSettingsFontHeight = 12.0f;
constexpr int titleGap = 24;
// The most width a title can claim once the settings have to wrap: a title of 600 pixels counts as
// 400 there, and the settings may use the rest.
constexpr int widestTitle = 400;

juce::Font font(float height, bool bold = false)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height,
                      bold ? juce::Font::bold : juce::Font::plain);
}

// Seconds between time ticks: a round step giving at most a dozen ticks.
double tickStep(double seconds)
{
    const double steps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600};

    // The steps ascend, so the first that fits is the finest. 60 s / 5 is 12 and picks 5, while 61
    // s goes on to 10. Beyond 12 hours even 3600 gives too many ticks and the step is 7200.
    for (double step : steps)
        if (seconds / step <= 12.0)
            return step;

    return 7200.0;
}

// Minutes and seconds where the times reach a minute and a half in whole
// seconds, seconds otherwise.
juce::String timeText(double seconds, double step, double last)
{
    // Both tests are needed: a stretch from 100 to 102 s has ticks 0.2 s apart, which whole
    // seconds would make look alike, so it keeps the form "100.2 s". With a step of 10 and a last
    // time of 120, 95 becomes "1:35".
    if (last >= 90.0 && step >= 1.0)
    {
        const int whole = static_cast<int>(std::lround(seconds));
        return juce::String(whole / 60) + ":" + juce::String(whole % 60).paddedLeft('0', 2);
    }

    return juce::String(seconds, step < 1.0 ? 1 : 0) + " s";
}

// Paints one Content into one Graphics. It holds references to both, so neither may go away before
// it; only the hits of the stretch are copied.
class Painter
{
  public:
    Painter(juce::Graphics& graphicsToUse, const RenderPicture::Content& contentToDraw)
        : g(graphicsToUse), content(contentToDraw)
    {
        // A hit that ends at from or starts at to is left out. One that straddles an edge keeps
        // its full start and end, so whoever draws it has to clamp or clip. crowded uses the same
        // test.
        for (const auto& hit : content.hits)
            if (hit.end > content.from && hit.start < content.to)
                drawn.push_back(hit);
    }

    // The height has to be the one heightFor gives for the same content, because the axis is
    // placed from the bottom and the lanes from the top.
    void paint(int height)
    {
        const bool overview = content.whole != nullptr;
        g.fillAll(background);
        paintTitle();

        if (overview)
            paintOverview(waveArea(overviewTop(), overviewHeight));

        const auto inputArea = waveArea(inputTop(overview), inputHeight);
        const int axisTop = height - axisHeight - margin / 2;
        // The grid goes first: the lanes fill their areas with an opaque background, so its lines
        // stay visible only outside them.
        paintGrid(markBandTop(overview), axisTop);
        paintMarks(markBandTop(overview));
        paintInput(inputArea);

        for (size_t device = 0; device < content.devices.size(); ++device)
        {
            const int top =
                inputArea.getBottom() + laneGap + static_cast<int>(device) * (laneHeight + laneGap);
            paintDevice(static_cast<int>(device), waveArea(top, laneHeight));
        }

        paintAxis(axisTop);
    }

  private:
    static juce::Rectangle<int> waveArea(int top, int height)
    {
        return {waveformLeft, top, waveformColumns, height};
    }

    float xFor(juce::int64 sample) const
    {
        return static_cast<float>(PictureFacts::xFor(sample, content.from, content.to));
    }

    // Y grows downwards, so the value is subtracted from the centre. Four pixels stay free at each
    // edge: in an area 100 high, full scale reaches 46 pixels from the centre and 0.5 reaches 23.
    // Values beyond full scale are held at that limit.
    static float yFor(float value, const juce::Rectangle<int>& area)
    {
        const float centre = static_cast<float>(area.getCentreY());
        const float half = static_cast<float>(area.getHeight()) * 0.5f - 4.0f;
        return centre - juce::jlimit(-1.0f, 1.0f, value) * half;
    }

    double secondsAt(juce::int64 sample) const
    {
        return static_cast<double>(sample) / content.sampleRate;
    }

    // The title on the left and the settings right-aligned beside it, in as
    // many lines as they need; the title gives way with an ellipsis.
    void paintTitle()
    {
        const auto titleFont = font(titleFontHeight, true);
        const int full = width - 2 * margin;
        const float titleWidth = titleFont.getStringWidthFloat(content.title);
        auto settingsFont = font(settingsFontHeight);
        const auto oneLine = content.settings.joinIntoString(", ");
        juce::StringArray lines(oneLine);

        // One line is kept if title, gap and settings fit side by side. Otherwise the settings
        // wrap into the room beside the title, and more than two lines are wrapped again in the
        // smaller font, whose result is taken however many lines it has.
        if (titleWidth + titleGap + settingsFont.getStringWidthFloat(oneLine) > full)
        {
            const float room = static_cast<float>(full - titleGap) -
                               juce::jmin(titleWidth, static_cast<float>(widestTitle));
            lines = RenderPicture::settingsLines(content.settings, settingsFont, room);

            if (lines.size() > 2)
            {
                settingsFont = font(smallSettingsFontHeight);
                lines = RenderPicture::settingsLines(content.settings, settingsFont, room);
            }
        }

        // Measured on the lines as finally wrapped, because the title gets the width they leave
        // over.
        float settingsWidth = 0.0f;

        for (const auto& line : lines)
            settingsWidth = juce::jmax(settingsWidth, settingsFont.getStringWidthFloat(line));

        const int lineHeight = static_cast<int>(settingsFont.getHeight()) + 2;
        const int top = (titleHeight - lineHeight * lines.size()) / 2;
        g.setColour(dimText);
        g.setFont(settingsFont);

        for (int i = 0; i < lines.size(); ++i)
            g.drawText(lines[i], margin, top + i * lineHeight, full, lineHeight,
                       juce::Justification::centredRight, false);

        g.setColour(textColour);
        g.setFont(titleFont);
        g.drawText(content.title, margin, 8,
                   full - static_cast<int>(std::ceil(settingsWidth)) - titleGap, 30,
                   juce::Justification::centredLeft, true);
    }

    void paintGrid(int top, int bottom)
    {
        const auto area = waveArea(top, bottom - top);
        g.setColour(gridColour);

        forEachTick(
            [&](double t, double, double)
            {
                const int x =
                    static_cast<int>(xFor(static_cast<juce::int64>(t * content.sampleRate)));

                // A tick on the left edge of the waveforms gets no grid line; the axis still
                // labels it.
                if (x > area.getX())
                    g.drawVerticalLine(x, static_cast<float>(top), static_cast<float>(bottom));
            });
    }

    // Calls paintTick(seconds, step, last) for each round time of the stretch.
    template <typename PaintTick> void forEachTick(PaintTick&& paintTick) const
    {
        const double first = secondsAt(content.from);
        const double last = secondsAt(content.to);
        const double step = tickStep(last - first);

        // Adding 0 turns a tick at -0 into 0.
        for (double n = std::ceil(first / step - 1e-9) + 0.0; n * step <= last + 1e-9; n += 1.0)
            paintTick(n * step, step, last);
    }

    void paintWave(const WaveformOverview& wave, const juce::Rectangle<int>& area,
                   juce::Colour colour)
    {
        g.setColour(colour);

        // Column and pixel go one to one from the left of the area; nothing is scaled, so the
        // overview needs as many columns as the area is wide.
        for (int column = 0; column < wave.getNumColumns(); ++column)
        {
            const float top = yFor(wave.high(column), area);
            const float bottom = yFor(wave.low(column), area);
            // At least one pixel high, so that silence, where high and low meet, still shows as a
            // line.
            g.fillRect(static_cast<float>(area.getX() + column), top, 1.0f,
                       juce::jmax(1.0f, bottom - top));
        }
    }

    void paintLabel(const juce::StringArray& lines, int top, int height, juce::Colour colour)
    {
        g.setColour(colour);
        g.fillRect(margin, top + 8, 4, height - 16);
        const int textLeft = margin + 12;
        const int textWidth = waveformLeft - margin - 16;
        // In a lane 100 high, three lines of text start 30, 50 and 68 pixels below its top.
        int y = top + height / 2 - 20;

        for (int i = 0; i < lines.size(); ++i)
        {
            g.setColour(i == 0 ? textColour : dimText);
            g.setFont(i == 0 ? font(16.0f, true) : font(13.0f));
            g.drawText(lines[i], textLeft, y, textWidth, i == 0 ? 20 : 18,
                       juce::Justification::centredLeft);
            y += i == 0 ? 20 : 18;
        }
    }

    // The whole input, with the stretch drawn below framed.
    void paintOverview(const juce::Rectangle<int>& area)
    {
        g.setColour(laneBackground);
        g.fillRect(area);
        paintWave(*content.whole, area, inputColour.withAlpha(0.7f));

        // Positions are mapped over the whole input here, not over the stretch. The right edge is
        // rounded up and the frame is at least 2 pixels wide, so a brief stretch of a long input
        // can still be seen.
        const auto x0 = static_cast<int>(PictureFacts::xFor(content.from, 0, content.length));
        const auto x1 =
            static_cast<int>(std::ceil(PictureFacts::xFor(content.to, 0, content.length)));
        const juce::Rectangle<int> stretch(x0, area.getY(), juce::jmax(2, x1 - x0),
                                           area.getHeight());
        g.setColour(juce::Colour(stretchColour).withAlpha(0.14f));
        g.fillRect(stretch);
        g.setColour(juce::Colour(stretchColour));
        g.drawRect(stretch, 2);

        const double seconds = secondsAt(content.length);
        // The fixed step of 1 leaves the choice between seconds and minutes to the length alone.
        paintLabel(
            {"Whole input", timeText(0.0, 1.0, seconds) + " to " + timeText(seconds, 1.0, seconds)},
            area.getY() - 2, area.getHeight() + 4, inputColour);
    }

    // One mark per hit in the band above the input lane, so that the order of
    // the devices reads at any density.
    void paintMarks(int top)
    {
        const int right = waveformLeft + waveformColumns;

        for (size_t i = 0; i < drawn.size(); ++i)
        {
            const auto& hit = drawn[i];
            // A hit that began before the stretch is marked from the stretch's start.
            const int x0 = static_cast<int>(std::floor(xFor(juce::jmax(hit.start, content.from))));
            const int next = i + 1 < drawn.size()
                                 ? static_cast<int>(std::floor(xFor(drawn[i + 1].start)))
                                 : right + 1;
            const int hitEnd = static_cast<int>(std::ceil(xFor(juce::jmin(hit.end, content.to))));
            // A mark is as long as its hit, at least 2 columns, but stops one column short of the
            // next mark. With x0 at 200 and hitEnd at 201 it ends at 202 if the next starts at
            // 210, and at 201 if the next starts at 202. It never shrinks below one column, so
            // with the next at 201 the two touch.
            const int x1 = juce::jmin(
                right, juce::jmax(x0 + 1, juce::jmin(juce::jmax(hitEnd, x0 + 2), next - 1)));

            g.setColour(RenderPicture::deviceColour(hit.device));
            g.fillRect(x0, top + markTop, x1 - x0, markHeight);
        }

        if (RenderPicture::crowded(content.hits, content.from, content.to))
        {
            g.setColour(levelColour);
            g.setFont(font(11.0f));
            g.drawText("crowded: --view", margin + 12, top, waveformLeft - margin - 16,
                       markBandHeight, juce::Justification::centredLeft);
        }
    }

    // Whether every hit drawn leaves room for its number before the next.
    bool roomForNumbers() const
    {
        // A single tight pair takes the numbers off all hits; with one hit or none there is
        // nothing to compare and the answer is true.
        for (size_t i = 1; i < drawn.size(); ++i)
            if (xFor(drawn[i].start) - xFor(drawn[i - 1].start) < numberedSpacing)
                return false;

        return true;
    }

    void paintInput(const juce::Rectangle<int>& area)
    {
        g.setColour(laneBackground);
        g.fillRect(area);

        // Each hit tinted in the colour of the device that took it, numbered
        // where every number has room.
        const bool numbered = roomForNumbers();
        g.setFont(font(12.0f, true));
        // Hits can reach past either end of the stretch; the clip keeps their tint and numbers
        // inside the lane.
        g.saveState();
        g.reduceClipRegion(area);

        for (const auto& hit : drawn)
        {
            const float x0 = xFor(hit.start);
            const float x1 = juce::jmax(x0 + 2.0f, xFor(hit.end));
            const auto colour = RenderPicture::deviceColour(hit.device);
            g.setColour(colour.withAlpha(0.22f));
            g.fillRect(x0, static_cast<float>(area.getY()), x1 - x0,
                       static_cast<float>(area.getHeight()));
            g.setColour(colour);
            g.fillRect(x0, static_cast<float>(area.getY()), x1 - x0, 3.0f);

            if (numbered)
                g.drawText(juce::String(hit.device + 1), static_cast<int>(x0) + 2, area.getY() + 4,
                           20, 14, juce::Justification::centredLeft);
        }

        g.restoreState();
        // Drawn after the tints, so that they colour the background and not the wave.
        paintWave(*content.input, area, inputColour);

        // Loud means above threshold squared, on either channel, positive only.
        const float level = GroupFacts::levelFor(content.threshold);
        const float y = yFor(level, area);
        g.setColour(levelColour);
        // Six pixels drawn, four skipped; the 2 passed below is the number of entries here.
        const float dashes[] = {6.0f, 4.0f};
        g.drawDashedLine(juce::Line<float>(static_cast<float>(area.getX()), y,
                                           static_cast<float>(area.getRight()), y),
                         dashes, 2, 1.5f);
        paintLabel({"Input", "all devices"}, area.getY(), area.getHeight(), inputColour);

        // The level beside its line, in the label column.
        g.setColour(levelColour);
        g.setFont(font(13.0f));
        const auto levelText = GroupFacts::isDetectionOff(content.threshold)
                                   ? juce::String("detection off")
                                   : thresholdDbText(content.threshold);
        g.drawText(levelText, margin + 12, area.getY() + area.getHeight() / 2 + 20,
                   waveformLeft - margin - 16, 18, juce::Justification::centredLeft);
    }

    // devices and hitsPerDevice share the index, so each device needs an entry in both.
    void paintDevice(int device, const juce::Rectangle<int>& area)
    {
        const auto colour = RenderPicture::deviceColour(device);
        g.setColour(laneBackground);
        g.fillRect(area);
        g.setColour(gridColour);
        g.drawHorizontalLine(area.getCentreY(), static_cast<float>(area.getX()),
                             static_cast<float>(area.getRight()));

        paintWave(*content.devices[static_cast<size_t>(device)], area, colour);

        const int hits = content.hitsPerDevice[static_cast<size_t>(device)];
        juce::StringArray label{"Device " + juce::String(device + 1),
                                juce::String(hits) + (hits == 1 ? " hit" : " hits")};

        // Only a partial stretch gets the third line, for example "12 hits" with "3 drawn" under
        // it: the first number comes with the content, the second is counted from the hits kept
        // for drawing.
        if (content.from > 0 || content.to < content.length)
        {
            const auto shown =
                std::count_if(drawn.begin(), drawn.end(),
                              [device](const auto& hit) { return hit.device == device; });
            label.add(juce::String(static_cast<int>(shown)) + " drawn");
        }

        paintLabel(label, area.getY(), area.getHeight(), colour);
    }

    void paintAxis(int top)
    {
        g.setColour(dimText);
        g.setFont(font(12.0f));

        forEachTick(
            [&](double t, double step, double last)
            {
                // The same conversion as in paintGrid, so each tick meets its grid line.
                const int x =
                    static_cast<int>(xFor(static_cast<juce::int64>(t * content.sampleRate)));
                g.drawVerticalLine(x, static_cast<float>(top), static_cast<float>(top + 5));
                g.drawText(timeText(t, step, last), x - 40, top + 6, 80, 16,
                           juce::Justification::centred);
            });
    }

    juce::Graphics& g;
    const RenderPicture::Content& content;
    std::vector<HitTracker::Hit> drawn; // the hits of the stretch, in order of time
};
} // namespace

int RenderPicture::heightFor(int devices, bool overview)
{
    return PictureFacts::height(devices, overview);
}

juce::Colour RenderPicture::deviceColour(int device)
{
    return juce::Colour(PictureFacts::deviceColour(device));
}

bool RenderPicture::crowded(const std::vector<HitTracker::Hit>& hits, juce::int64 from,
                            juce::int64 to)
{
    // Far enough left that the first hit can't count as close to another.
    double previous = -1.0e9;

    for (const auto& hit : hits)
    {
        if (hit.end <= from || hit.start >= to)
            continue;

        const double x = std::floor(PictureFacts::xFor(juce::jmax(hit.start, from), from, to));

        // Starts at columns 200 and 202 leave one free column between their marks; 200 and 201
        // leave none and count as crowded.
        if (x - previous < 2.0)
            return true;

        previous = x;
    }

    return false;
}

juce::StringArray RenderPicture::settingsLines(const juce::StringArray& items,
                                               const juce::Font& lineFont, float lineWidth)
{
    juce::StringArray lines;
    juce::String line;

    for (int i = 0; i < items.size(); ++i)
    {
        const bool last = i + 1 == items.size();
        const auto item = items[i] + (last ? "" : ",");
        const auto longer = line.isEmpty() ? item : line + " " + item;

        // The comma is part of the item before it is measured, so it is included in the fit. An
        // item wider than lineWidth is not broken but gets a line of its own, which is then too
        // wide.
        if (line.isNotEmpty() && lineFont.getStringWidthFloat(longer) > lineWidth)
        {
            lines.add(line);
            line = item;
        }
        else
            line = longer;
    }

    // The loop stores a line only when the next one begins, so the last is added here. No items
    // give no lines.
    if (line.isNotEmpty())
        lines.add(line);

    return lines;
}

juce::Image RenderPicture::draw(const Content& content)
{
    // The input overview and each entry of devices are used without a null check and have to be
    // set; only whole may be null, which leaves out the strip.
    const int height =
        heightFor(static_cast<int>(content.devices.size()), content.whole != nullptr);
    // A software image keeps its pixels in ordinary memory. It starts cleared.
    juce::Image image(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    Painter(g, content).paint(height);
    return image;
}

bool RenderPicture::writePng(const juce::Image& image, const juce::File& file)
{
    juce::FileOutputStream stream(file);

    if (!stream.openedOk())
        return false;

    // The stream opens an existing file at its end, so the old contents have to be cut off before
    // writing.
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat png;
    // The last of the picture is written by the flush: a full disk shows there.
    const bool written = png.writeImageToStream(image, stream);
    // The position is taken before the flush and counts the bytes still buffered. The flush comes
    // first in the condition, so it also runs when the encoder failed.
    return flushedWhole(stream, stream.getPosition()) && written;
}
} // namespace mqrv::render
