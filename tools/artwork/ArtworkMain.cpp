// Renders the knob filmstrips, the button pads and the front-panel picture.
//
//   MardonQrvArtwork <resources-folder> [file-name ...]
//       writes images/*.png and panel/*.png under the folder (only the named
//       files when names are given)
//   MardonQrvArtwork --composite <resources-folder> <out.png> <width> <height>
//                    <medium-frame> <big-frame>
//       draws the panel with knob frames and the pad over it, as the editor
//       shows it at the given size, from the files in the folder

#include "ButtonPainter.h"
#include "Fonts.h"
#include "GroupFacts.h"
#include "KnobPainter.h"
#include "LampPainter.h"
#include "PanelIds.h"
#include "PanelPainter.h"
#include "PngWriter.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using artwork::PngWriter;

// One PNG to write. Painting is deferred to draw, so it runs on a worker thread, and a job that
// the name filter drops is never painted.
struct Job
{
    juce::String relativePath;
    std::function<juce::Image()> draw;
    PngWriter::Channels channels;
    PngWriter::Filters filters = PngWriter::Filters::all;
};

// The panel picture, painted once for both of its sizes. Text drawing goes
// through the framework's shared glyph cache, which two threads painting the
// panel at once would race on.
class PanelPicture
{
  public:
    // Both panel jobs may call this at the same time: the second waits in call_once until the
    // picture is complete. After that the image is only read, so the reference needs no lock, but
    // it must not outlive this object.
    const juce::Image& get()
    {
        std::call_once(painted, [this] { image = artwork::PanelPainter::panel(); });
        return image;
    }

  private:
    std::once_flag painted;
    juce::Image image;
};

// Frames count from 0 in the code and from 1 in the file names: index 0 of "medium" gives
// images/knob_medium_001.png.
juce::String frameName(const char* set, int index)
{
    return juce::String("images/knob_") + set + "_" + juce::String(index + 1).paddedLeft('0', 3) +
           ".png";
}

std::vector<Job> allJobs()
{
    std::vector<Job> jobs;
    for (int i = 0; i < artwork::framesPerKnob; ++i)
        jobs.push_back({frameName("medium", i),
                        [i] { return artwork::KnobPainter::mediumFrame(i); },
                        PngWriter::Channels::rgba});
    for (int i = 0; i < artwork::framesPerKnob; ++i)
        jobs.push_back({frameName("big", i), [i] { return artwork::KnobPainter::bigFrame(i); },
                        PngWriter::Channels::rgba});
    jobs.push_back({"images/button_off.png", [] { return artwork::ButtonPainter::pad(false); },
                    PngWriter::Channels::rgba});
    jobs.push_back({"images/button_on.png", [] { return artwork::ButtonPainter::pad(true); },
                    PngWriter::Channels::rgba});
    // The first editor to open decodes the panel picture before it shows.
    const auto picture = std::make_shared<PanelPicture>();
    // Both panel jobs hold the shared pointer by value, which keeps the picture alive after this
    // function returns.
    jobs.push_back({"panel/front_panel.png", [picture] { return picture->get(); },
                    PngWriter::Channels::rgb, PngWriter::Filters::none});
    jobs.push_back({"panel/front_panel_half.png",
                    [picture] { return artwork::PanelPainter::halfSize(picture->get()); },
                    PngWriter::Channels::rgb, PngWriter::Filters::none});
    const auto lamp = artwork::PanelPainter::placeOf(PanelLayout::openLight);
    // The explicit state = state makes a copy for the lambda, since C++17 does not allow capturing
    // a structured binding by its name. Both domes are painted at the size the panel gives the
    // lamp.
    for (const auto& [name, state] :
         {std::pair{"panel/open_light_on.png", artwork::LampPainter::State::lit},
          std::pair{"panel/open_light_waiting.png", artwork::LampPainter::State::waiting}})
        jobs.push_back(
            {name,
             [state = state, lamp]
             { return artwork::LampPainter::dome(state, lamp.getWidth(), lamp.getHeight()); },
             PngWriter::Channels::rgba});
    return jobs;
}

// Writes the chosen files and returns the exit code: 0 when all were written, 1 when nothing
// matched, the fonts are missing or a file failed. Names in only are compared with the last part
// of the path, so "button_on.png" picks images/button_on.png; an empty list picks everything.
int render(const juce::File& folder, const juce::StringArray& only)
{
    std::vector<Job> jobs;
    for (auto& job : allJobs())
        if (only.isEmpty() ||
            only.contains(job.relativePath.fromLastOccurrenceOf("/", false, false)))
            jobs.push_back(std::move(job));
    if (jobs.empty())
    {
        std::cerr << "nothing to render\n";
        return 1;
    }

    // Text first, on this thread: the typefaces load once.
    if (!artwork::Fonts::available())
    {
        std::cerr
            << "the DejaVu fonts are missing (packages fonts-dejavu-core, fonts-dejavu-extra)\n";
        return 1;
    }

    // The workers share this counter. Each next++ hands out an index once, so no two threads take
    // the same job, and a thread stops when its index reaches the end of the list.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&]
    {
        for (size_t i = next++; i < jobs.size(); i = next++)
        {
            const auto file = folder.getChildFile(jobs[i].relativePath);
            // A failed file is reported and remembered, but the remaining jobs still run.
            if (!PngWriter::writeFile(jobs[i].draw(), jobs[i].channels, file, jobs[i].filters))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                failed = true;
            }
        }
    };
    // hardware_concurrency() may return 0 when the number is unknown, and the limit raises that to
    // one thread. A machine with 16 gets 8.
    const unsigned threads = juce::jlimit(1u, 8u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    // The workers use jobs, next, failed and folder by reference, so all of them must finish
    // before this function returns.
    for (auto& t : pool)
        t.join();
    return failed ? 1 : 0;
}

// Reports a failure here but still returns the invalid image. The caller tests its images together
// after loading them, so one run names every unreadable file.
juce::Image load(const juce::File& file)
{
    auto image = juce::ImageFileFormat::loadFrom(file);
    if (!image.isValid())
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
    return image;
}

// Takes medium and big as the numbers in the file names, counted from 1. frameName() adds one to
// its index, hence the subtraction below: 1 loads knob_medium_001.png.
int composite(const juce::File& folder, const juce::File& out, int width, int height, int medium,
              int big)
{
    const auto panel = load(folder.getChildFile("panel/front_panel.png"));
    const auto mediumFrame = load(folder.getChildFile(frameName("medium", medium - 1)));
    const auto bigFrame = load(folder.getChildFile(frameName("big", big - 1)));
    const auto pad = load(folder.getChildFile("images/button_off.png"));
    if (!panel.isValid() || !mediumFrame.isValid() || !bigFrame.isValid() || !pad.isValid())
        return 1;

    juce::Image image(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colour(PanelIds::backgroundArgb));
    // Stretches the whole panel over the whole image, each axis on its own, so the proportions
    // follow the width and height asked for.
    g.drawImage(panel, 0, 0, width, height, 0, 0, panel.getWidth(), panel.getHeight(), false);

    // Each control's place, computed as the panel's layout does.
    auto place = [&](PanelLayout::Control control)
    {
        const auto& p = PanelLayout::placeOf(control);
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        // The layout holds fractions of the window: a width of 0.1 in a window of 1238 is 123.8,
        // rounded to 124. Position and size are rounded separately, so a right edge can be a pixel
        // off the rounded sum: 10.4 and 10.4 give 10 + 10 = 20, not 21.
        return juce::Rectangle<int>(juce::roundToInt(w * p.x), juce::roundToInt(h * p.y),
                                    juce::roundToInt(w * p.w), juce::roundToInt(h * p.h));
    };
    auto draw = [&](const juce::Image& frame, juce::Rectangle<int> r)
    {
        g.drawImage(frame, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, frame.getWidth(),
                    frame.getHeight(), false);
    };
    // Drawn after the panel, which would otherwise cover them. One medium frame serves three
    // knobs, so they all show the same position.
    draw(bigFrame, place(PanelLayout::thresholdKnob));
    draw(mediumFrame, place(PanelLayout::attackKnob));
    draw(mediumFrame, place(PanelLayout::holdKnob));
    draw(mediumFrame, place(PanelLayout::decayKnob));
    draw(pad, place(PanelLayout::triggerButton));

    // Sample selector texts, drawn as the look-and-feel draws them.
    const juce::Colour beige = juce::Colours::beige.withAlpha(0.88f);
    auto text = [&](PanelLayout::Control control, const juce::String& value, juce::Colour colour)
    {
        const auto r = place(control);
        g.setColour(colour);
        // The text takes 88 percent of the box's height but never less than 14: a height of 25
        // gives 22, and a height of 10 gives 14 instead of 8.8.
        g.setFont(juce::jmax(14.0f, 0.88f * static_cast<float>(r.getHeight())));
        g.drawText(value, r, juce::Justification::centred, true);
    };
    text(PanelLayout::deviceBox, "1", beige);
    text(PanelLayout::totalBox, juce::String(GroupFacts::numDevices), beige);
    text(PanelLayout::groupBox, "A", juce::Colours::white);
    text(PanelLayout::modeBox, GroupFacts::modeNames[GroupFacts::Forward], beige);

    return PngWriter::writeFile(image, PngWriter::Channels::rgb, out) ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(argv[i]);

    // The flag and its six values must all be there. With any other count the leading dash sends
    // the call to the usage text below.
    if (args.size() == 7 && args[0] == "--composite")
        return composite(juce::File::getCurrentWorkingDirectory().getChildFile(args[1]),
                         juce::File::getCurrentWorkingDirectory().getChildFile(args[2]),
                         args[3].getIntValue(), args[4].getIntValue(), args[5].getIntValue(),
                         args[6].getIntValue());

    // Exit code 2 marks a wrong command line, apart from the 1 that means the work itself failed.
    if (args.isEmpty() || args[0].startsWith("-"))
    {
        std::cerr << "usage: MardonQrvArtwork <resources-folder> [file-name ...]\n"
                     "       MardonQrvArtwork --composite <resources-folder> <out.png> <width> "
                     "<height> <medium-frame> <big-frame>\n";
        return 2;
    }
    // getChildFile() resolves a relative path against the current directory and takes an absolute
    // one as it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(args[0]);
    // With the folder removed, only file names are left; none at all means render everything.
    args.remove(0);
    return render(folder, args);
}
