/*
 * Turns a count of finished samples into a percentage and draws it as a bar on standard error.
 * update and finish both draw through show, which keeps the last percentage in shown; later calls
 * and the destructor decide from it.
 */
#include "ProgressBar.h"

#include "Terminal.h"

#include <cstdio>
#include <string>

namespace mqrv::render
{
namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar(juce::int64 totalSamples, double sampleRate)
    : total(juce::jmax<juce::int64>(1, totalSamples)),
      enabled(static_cast<double>(totalSamples) > minimumSeconds * sampleRate),
      terminal(standardErrorIsTerminal())
{
}

ProgressBar::~ProgressBar()
{
    // A render that stops early leaves the cursor on the bar's line; this ends that line before an
    // error is printed.
    if (enabled && terminal && shown >= 0 && shown < 100)
        std::fputc('\n', stderr);
}

void ProgressBar::update(juce::int64 done)
{
    if (!enabled)
        return;

    const int percent = static_cast<int>(done * 100 / total);

    // Off a terminal 26 after 25 prints nothing, as both divide to 1. -1 / 25 is 0, so without
    // shown >= 0 the first line would be lost.
    if (percent == shown || (!terminal && percent / 25 == shown / 25 && shown >= 0))
        return;

    show(percent);
}

void ProgressBar::finish()
{
    if (enabled && shown < 100)
        show(100);
}

void ProgressBar::show(int percent)
{
    shown = percent;
    const int filled = percent * barWidth / 100;
    const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                            std::string(static_cast<size_t>(barWidth - filled), '-');

    if (terminal)
        std::fprintf(stderr, "\rrendering [%s] %3d%%%s", bar.c_str(), percent,
                     percent == 100 ? "\n" : "");
    else
        std::fprintf(stderr, "rendering [%s] %3d%%\n", bar.c_str(), percent);

    std::fflush(stderr);
}
} // namespace mqrv::render
