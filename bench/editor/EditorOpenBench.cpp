// Time from createEditor to the first frame painted in a real window, and the
// memory the process gains, for a first editor and for a second one opened
// while the first is still open (the second reuses the cached images); then
// the frames of a full sweep of the threshold knob by mouse.
//
//   mqrv_editor_bench [--one-core]
//
// --one-core pins the benchmark to the core it runs on, as a host that runs its
// plug-in windows on one core would; the X server keeps every core.
#include "MardonQrvAudioProcessor.h"
#include "MardonQrvAudioProcessorEditor.h"
#include "MessagePump.h"
#include "NewComponent.h"
#include "TestEnvironment.h"
#include "XvfbServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sched.h>
#include <sys/resource.h>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t)
    { return (double)t.tv_sec * 1000.0 + (double)t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return (double)resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Every thread the process starts from now on runs on the core this one is on.
bool pinToThisCore()
{
    const int core = sched_getcpu();

    if (core < 0)
        return false;

    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Laid over the whole editor, on top: its paint runs when the window's first
// frame has been drawn.
class PaintProbe : public juce::Component
{
  public:
    PaintProbe() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override
    {
        painted = true;
        ++frames;
    }

    bool painted = false;
    int frames = 0;
};

struct Opened
{
    std::unique_ptr<MardonQrvAudioProcessorEditor> editor;
    std::unique_ptr<PaintProbe> probe;
    double milliseconds = 0.0;
    double gainedMegabytes = 0.0;
    double cpu = 0.0;
};

// Runs the message loop until the condition holds, waiting for each message.
void dispatchUntil(const std::function<bool()>& condition)
{
    const auto start = Clock::now();

    while (!condition() && millisecondsSince(start) < 20000.0)
        juce::dispatchNextMessageOnSystemQueue(false);
}

Opened openAndPaint(MardonQrvAudioProcessor& processor)
{
    Opened opened;
    const auto memoryBefore = residentMegabytes();
    const auto cpuBefore = cpuMilliseconds();
    const auto start = Clock::now();

    opened.editor.reset(
        dynamic_cast<MardonQrvAudioProcessorEditor*>(processor.createEditorIfNeeded()));
    opened.probe = std::make_unique<PaintProbe>();
    opened.editor->addAndMakeVisible(opened.probe.get());
    opened.probe->setBounds(opened.editor->getLocalBounds());
    opened.editor->setTopLeftPosition(0, 0);
    opened.editor->addToDesktop(0);
    opened.editor->setVisible(true);

    auto* probe = opened.probe.get();
    dispatchUntil([probe] { return probe->painted; });

    opened.milliseconds = millisecondsSince(start);
    opened.gainedMegabytes = residentMegabytes() - memoryBefore;
    opened.cpu = cpuMilliseconds() - cpuBefore;
    opened.editor->removeChildComponent(probe);
    return opened;
}

struct Sweep
{
    int steps = 0;
    double slowestFrame = 0.0;
    double meanFrame = 0.0;
    double finalValue = 0.0;
};

// Notes when its paint runs; two of them, one behind the panel and one in
// front of it, time the panel's drawing of a region.
class PaintClock : public juce::Component
{
  public:
    PaintClock() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override { paintedAt = Clock::now(); }
    Clock::time_point paintedAt;
};

// Drags the threshold knob from 0 to 1 in 64 mouse moves through the window's
// peer. A frame's cost is the time the panel takes to draw what the move
// changed, from the clock behind it to the clock in front of it.
Sweep sweepThresholdKnob(MardonQrvAudioProcessorEditor& editor)
{
    auto* peer = editor.getPeer();
    auto& knob = *editor.getPanel()->thresholdKnob;
    const auto knobArea = editor.getLocalArea(&knob, knob.getLocalBounds());
    PaintClock behind;
    PaintClock inFront;
    editor.addAndMakeVisible(behind, 0);
    editor.addAndMakeVisible(inFront);
    behind.setBounds(knobArea);
    inFront.setBounds(knobArea);

    auto drawNow = [&]
    {
        const auto before = inFront.paintedAt;

        while (inFront.paintedAt == before)
        {
            peer->performAnyPendingRepaintsNow();

            if (inFront.paintedAt == before)
                juce::dispatchNextMessageOnSystemQueue(false);
        }

        return std::chrono::duration<double, std::milli>(inFront.paintedAt - behind.paintedAt)
            .count();
    };

    knob.setValue(0.0, juce::sendNotificationSync);
    drawNow();

    constexpr int steps = 64;
    const int travel = knob.getMouseDragSensitivity();
    const auto from = knobArea.getCentre().toFloat();
    auto time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);

    auto send = [&](juce::Point<float> at, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time += 16);
    };

    send(from, {});
    send(from, down);

    Sweep sweep;
    double total = 0.0;

    for (int i = 1; i <= steps; ++i)
    {
        send(from.translated(0.0f, -(float)(travel * i) / (float)steps), down);
        const auto frame = drawNow();

        sweep.slowestFrame = std::max(sweep.slowestFrame, frame);
        total += frame;
        ++sweep.steps;
    }

    send(from.translated(0.0f, (float)-travel), {});
    editor.removeChildComponent(&behind);
    editor.removeChildComponent(&inFront);
    sweep.meanFrame = total / (double)sweep.steps;
    sweep.finalValue = knob.getValue();
    return sweep;
}
} // namespace

int main(int argc, char** argv)
{
    const bool oneCore = argc > 1 && std::strcmp(argv[1], "--one-core") == 0;

    mqrv::test::useTemporaryHome();
    mqrv::test::XvfbServer xvfb;

    if (!xvfb.ensureDisplay())
    {
        std::fprintf(stderr, "no X display and Xvfb could not be started\n");
        return 1;
    }

    if (oneCore && !pinToThisCore())
    {
        std::fprintf(stderr, "cannot pin the benchmark to one core\n");
        return 1;
    }

    mqrv::test::prepareX11ForWindows();
    const juce::ScopedJuceInitialiser_GUI framework;
    {
        MardonQrvAudioProcessor firstProcessor;
        MardonQrvAudioProcessor secondProcessor;

        auto first = openAndPaint(firstProcessor);
        auto second = openAndPaint(secondProcessor);
        second.editor.reset();
        const auto sweep = sweepThresholdKnob(*first.editor);

        std::printf("Editor opening, createEditor to first painted frame, on %d core%s (target: "
                    "first 60 ms and +30 MB, second 30 ms)\n",
                    usableCores(), usableCores() == 1 ? "" : "s");
        const auto print = [](const char* what, const Opened& o)
        {
            std::printf("  %-28s %8.1f ms   %+8.1f MB resident   %8.1f ms CPU on all threads\n",
                        what, o.milliseconds, o.gainedMegabytes, o.cpu);
        };
        print("first editor:", first);
        print("second, while first is open:", second);
        std::printf("Threshold knob swept 0 to 1 by mouse in %d steps (target: no frame over 16 "
                    "ms)\n  slowest frame %.1f ms, mean %.1f ms, knob ends at %.3f\n",
                    sweep.steps, sweep.slowestFrame, sweep.meanFrame, sweep.finalValue);
        std::printf("Resident memory after the sweep, its frames decoded: %.1f MB\n",
                    residentMegabytes());

        double load[1] = {0.0};
        getloadavg(load, 1);
        std::printf("  (%d cores in the machine, load average %.1f)\n",
                    juce::SystemStats::getNumCpus(), load[0]);

        first.editor.reset();
    }

    return 0;
}
