#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// A bar on standard error for long renders. On a terminal it redraws one
// line; elsewhere it prints a line every quarter.
class ProgressBar
{
  public:
    // Renders shorter than this many seconds of sound show no bar.
    static constexpr double minimumSeconds = 10.0;

    ProgressBar(juce::int64 total, double sampleRate);
    ~ProgressBar();

    void update(juce::int64 done);
    void finish();

  private:
    void show(int percent);

    juce::int64 total;
    bool enabled;
    bool terminal;
    int shown = -1;
};
} // namespace mqrv::render
