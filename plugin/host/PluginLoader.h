#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mqrv::host
{
// Finds and instantiates plug-ins from their files with the framework's own
// VST3, VST2 and (where it is built in) LV2 hosting, the way a host does.
// Runs on the message thread.
class PluginLoader
{
  public:
    PluginLoader();

    // The plug-in descriptions that the format finds in the file; the format
    // follows from the file name ("*.vst3" is VST3, "*.lv2" an LV2 bundle,
    // anything else VST2).
    juce::OwnedArray<juce::PluginDescription> describe(const juce::File& file);

    // A new instance of the first plug-in in the file, prepared for the given
    // rate and block size; null with the reason in error when it fails.
    std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& file, double sampleRate,
                                                    int blockSize, juce::String& error);

  private:
    juce::AudioPluginFormat* formatFor(const juce::File& file);

    juce::AudioPluginFormatManager formats;
};
} // namespace mqrv::host
