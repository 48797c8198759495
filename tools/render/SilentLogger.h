#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::render
{
// Swallows the framework's log lines (its VST2 hosting logs each load);
// installed for as long as it lives.
class SilentLogger : public juce::Logger
{
  public:
    SilentLogger() { juce::Logger::setCurrentLogger(this); }
    ~SilentLogger() override { juce::Logger::setCurrentLogger(nullptr); }

  private:
    void logMessage(const juce::String&) override {}
};
} // namespace mqrv::render
