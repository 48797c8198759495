#include "RenderPicture.h"

#include <cmath>

namespace mqrv::render
{
namespace
{
constexpr int titleHeight = 46;
constexpr int inputHeight = 150;
constexpr int laneHeight = 96;
constexpr int laneGap = 6;
constexpr int axisHeight = 30;
constexpr int gutter = 128;
constexpr int margin = 16;

const juce::Colour background(0xff16181d);
const juce::Colour laneBackground(0xff21242b);
const juce::Colour gridColour(0xff30343d);
const juce::Colour textColour(0xffe6e8ec);
const juce::Colour dimText(0xff9aa1ad);
const juce::Colour inputColour(0xffc9ced6);
const juce::Colour levelColour(0xffffb347);

juce::Font font(float height, bool bold = false)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height,
                      bold ? juce::Font::bold : juce::Font::plain);
}

// Seconds between time ticks: a round step giving at most a dozen ticks.
double tickStep(double seconds)
{
    const double steps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600};

    for (double step : steps)
        if (seconds / step <= 12.0)
            return step;

    return 7200.0;
}

// Minutes and seconds for long sounds, seconds for short ones.
juce::String timeText(double seconds, double step, double total)
{
    if (total >= 90.0)
    {
        const int whole = static_cast<int>(std::lround(seconds));
        return juce::String(whole / 60) + ":" + juce::String(whole % 60).paddedLeft('0', 2);
    }

    return juce::String(seconds, step < 1.0 ? 1 : 0) + " s";
}

class Painter
{
  public:
    Painter(juce::Graphics& graphicsToUse, const RenderPicture::Content& contentToDraw)
        : g(graphicsToUse), content(contentToDraw)
    {
    }

    void paint(int height)
    {
        g.fillAll(background);
        paintTitle();

        const auto inputArea = waveArea(titleHeight, inputHeight);
        paintGrid(inputArea.getY(), height - axisHeight - margin / 2);
        paintInput(inputArea);

        for (size_t device = 0; device < content.devices.size(); ++device)
        {
            const int top = titleHeight + inputHeight + laneGap +
                            static_cast<int>(device) * (laneHeight + laneGap);
            paintDevice(static_cast<int>(device), waveArea(top, laneHeight));
        }

        paintAxis(height - axisHeight - margin / 2);
    }

  private:
    juce::Rectangle<int> waveArea(int top, int height) const
    {
        return {gutter, top, RenderPicture::waveformColumns, height};
    }

    float xFor(juce::int64 sample, const juce::Rectangle<int>& area) const
    {
        const auto length = static_cast<double>(juce::jmax<juce::int64>(1, content.length));
        return static_cast<float>(area.getX() +
                                  static_cast<double>(sample) / length * area.getWidth());
    }

    static float yFor(float value, const juce::Rectangle<int>& area)
    {
        const float centre = static_cast<float>(area.getCentreY());
        const float half = static_cast<float>(area.getHeight()) * 0.5f - 4.0f;
        return centre - juce::jlimit(-1.0f, 1.0f, value) * half;
    }

    void paintTitle()
    {
        g.setColour(textColour);
        g.setFont(font(20.0f, true));
        g.drawText(content.title, margin, 8, 700, 30, juce::Justification::centredLeft);
        g.setColour(dimText);
        g.setFont(font(14.0f));
        g.drawText(content.details, 600, 8, RenderPicture::width - 600 - margin, 30,
                   juce::Justification::centredRight);
    }

    void paintGrid(int top, int bottom)
    {
        const double seconds = static_cast<double>(content.length) / content.sampleRate;
        const double step = tickStep(seconds);
        const auto area = waveArea(top, bottom - top);
        g.setColour(gridColour);

        for (double t = step; t < seconds; t += step)
        {
            const float x = xFor(static_cast<juce::int64>(t * content.sampleRate), area);
            g.drawVerticalLine(static_cast<int>(x), static_cast<float>(top),
                               static_cast<float>(bottom));
        }
    }

    void paintWave(const WaveformOverview& wave, const juce::Rectangle<int>& area,
                   juce::Colour colour)
    {
        g.setColour(colour);

        for (int column = 0; column < wave.getNumColumns(); ++column)
        {
            const float top = yFor(wave.high(column), area);
            const float bottom = yFor(wave.low(column), area);
            g.fillRect(static_cast<float>(area.getX() + column), top, 1.0f,
                       juce::jmax(1.0f, bottom - top));
        }
    }

    void paintLabel(const juce::String& name, const juce::String& note, int top, int height,
                    juce::Colour colour)
    {
        g.setColour(colour);
        g.fillRect(margin, top + 8, 4, height - 16);
        g.setColour(textColour);
        g.setFont(font(16.0f, true));
        g.drawText(name, margin + 12, top + height / 2 - 20, gutter - margin - 16, 20,
                   juce::Justification::centredLeft);
        g.setColour(dimText);
        g.setFont(font(13.0f));
        g.drawText(note, margin + 12, top + height / 2, gutter - margin - 16, 18,
                   juce::Justification::centredLeft);
    }

    void paintInput(const juce::Rectangle<int>& area)
    {
        g.setColour(laneBackground);
        g.fillRect(area);

        // Each hit tinted in the colour of the device that took it, numbered.
        g.setFont(font(12.0f, true));
        float nextLabel = 0.0f;

        for (const auto& hit : content.hits)
        {
            const float x0 = xFor(hit.start, area);
            const float x1 = juce::jmax(x0 + 2.0f, xFor(hit.end, area));
            const auto colour = RenderPicture::deviceColour(hit.device);
            g.setColour(colour.withAlpha(0.22f));
            g.fillRect(x0, static_cast<float>(area.getY()), x1 - x0,
                       static_cast<float>(area.getHeight()));
            g.setColour(colour);
            g.fillRect(x0, static_cast<float>(area.getY()), x1 - x0, 3.0f);

            // Numbers only where they do not run into each other.
            if (x0 >= nextLabel)
            {
                g.drawText(juce::String(hit.device + 1), static_cast<int>(x0) + 2, area.getY() + 4,
                           20, 14, juce::Justification::centredLeft);
                nextLabel = x0 + 16.0f;
            }
        }

        paintWave(*content.input, area, inputColour);

        // Loud means above threshold squared, on either channel, positive only.
        const float level = content.threshold * content.threshold;
        const float y = yFor(level, area);
        g.setColour(levelColour);
        const float dashes[] = {6.0f, 4.0f};
        g.drawDashedLine(juce::Line<float>(static_cast<float>(area.getX()), y,
                                           static_cast<float>(area.getRight()), y),
                         dashes, 2, 1.5f);
        paintLabel("Input", "all devices", area.getY(), area.getHeight(), inputColour);

        // The level beside its line, in the label column.
        g.setColour(levelColour);
        g.setFont(font(13.0f));
        const auto levelText = content.threshold >= 1.0f ? juce::String("detection off")
                                                         : "level " + juce::String(level, 3);
        g.drawText(levelText, margin + 12, area.getY() + area.getHeight() / 2 + 20,
                   gutter - margin - 16, 18, juce::Justification::centredLeft);
    }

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
        paintLabel("Device " + juce::String(device + 1),
                   juce::String(hits) + (hits == 1 ? " hit" : " hits"), area.getY(),
                   area.getHeight(), colour);
    }

    void paintAxis(int top)
    {
        const double seconds = static_cast<double>(content.length) / content.sampleRate;
        const double step = tickStep(seconds);
        const auto area = waveArea(top, axisHeight);
        g.setColour(dimText);
        g.setFont(font(12.0f));

        for (double t = 0.0; t <= seconds + 1e-9; t += step)
        {
            const int x =
                static_cast<int>(xFor(static_cast<juce::int64>(t * content.sampleRate), area));
            g.drawVerticalLine(x, static_cast<float>(top), static_cast<float>(top + 5));
            g.drawText(timeText(t, step, seconds), x - 40, top + 6, 80, 16,
                       juce::Justification::centred);
        }
    }

    juce::Graphics& g;
    const RenderPicture::Content& content;
};
} // namespace

int RenderPicture::heightFor(int devices)
{
    return titleHeight + inputHeight + devices * (laneHeight + laneGap) + laneGap + axisHeight +
           margin / 2;
}

juce::Colour RenderPicture::deviceColour(int device)
{
    static const juce::uint32 colours[] = {0xff4fc3f7, 0xffff7a90, 0xff9ccc65, 0xffba68c8,
                                           0xffffd54f, 0xff4db6ac, 0xffff8a65, 0xff7986cb,
                                           0xffe57373, 0xffaed581, 0xfff06292, 0xff90a4ae};
    return juce::Colour(colours[static_cast<size_t>(device) % std::size(colours)]);
}

juce::Image RenderPicture::draw(const Content& content)
{
    const int height = heightFor(static_cast<int>(content.devices.size()));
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

    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, stream) && stream.getStatus().wasOk();
}
} // namespace mqrv::render
