// Time from createEditor to the first frame painted in a real window, and the
// memory the process gains, for a first editor and for a second one opened
// while the first is still open (the second reuses the cached images).
#include "MardonQrvAudioProcessor.h"
#include "MardonQrvAudioProcessorEditor.h"
#include "MessagePump.h"
#include "TestEnvironment.h"
#include "XvfbServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/resource.h>

namespace
{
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

// Laid over the whole editor, on top: its paint runs when the window's first
// frame has been drawn.
class PaintProbe : public juce::Component
{
  public:
    PaintProbe() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override { painted = true; }
    bool painted = false;
};

struct Opened
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<PaintProbe> probe;
    double milliseconds = 0.0;
    double gainedMegabytes = 0.0;
    double cpu = 0.0;
};

Opened openAndPaint(MardonQrvAudioProcessor& processor, int x)
{
    Opened opened;
    const auto memoryBefore = residentMegabytes();
    const auto cpuBefore = cpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();

    opened.editor.reset(processor.createEditorIfNeeded());
    opened.probe = std::make_unique<PaintProbe>();
    opened.editor->addAndMakeVisible(opened.probe.get());
    opened.probe->setBounds(opened.editor->getLocalBounds());
    opened.editor->setTopLeftPosition(x, 0);
    opened.editor->addToDesktop(0);
    opened.editor->setVisible(true);

    auto* probe = opened.probe.get();
    mqrv::test::pumpUntil([probe] { return probe->painted; }, 20000);

    const auto end = std::chrono::steady_clock::now();
    opened.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    opened.gainedMegabytes = residentMegabytes() - memoryBefore;
    opened.cpu = cpuMilliseconds() - cpuBefore;
    return opened;
}

void close(Opened& opened)
{
    opened.editor->removeChildComponent(opened.probe.get());
    opened.editor.reset();
    opened.probe.reset();
}
} // namespace

int main()
{
    mqrv::test::useTemporaryHome();
    mqrv::test::XvfbServer xvfb;

    if (!xvfb.ensureDisplay())
    {
        std::fprintf(stderr, "no X display and Xvfb could not be started\n");
        return 1;
    }

    mqrv::test::prepareX11ForWindows();
    const juce::ScopedJuceInitialiser_GUI framework;
    {
        MardonQrvAudioProcessor firstProcessor;
        MardonQrvAudioProcessor secondProcessor;

        auto first = openAndPaint(firstProcessor, 0);
        auto second = openAndPaint(secondProcessor, 0);

        std::printf("Editor opening, createEditor to first painted frame (target: first 300 ms, "
                    "second 30 ms)\n");
        const auto print = [](const char* what, const Opened& o)
        {
            std::printf("  %-28s %8.1f ms   %+8.1f MB resident   %8.1f ms CPU on all threads\n",
                        what, o.milliseconds, o.gainedMegabytes, o.cpu);
        };
        print("first editor:", first);
        print("second, while first is open:", second);

        double load[1] = {0.0};
        getloadavg(load, 1);
        std::printf("  (%d cores, load average %.1f)\n", juce::SystemStats::getNumCpus(), load[0]);

        close(second);
        close(first);
    }

    return 0;
}
