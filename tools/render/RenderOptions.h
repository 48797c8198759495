#pragma once

#include "GroupChoices.h"
#include "GroupFacts.h"

#include <juce_core/juce_core.h>

namespace mqrv::render
{
enum class PluginFormat
{
    vst3,
    vst2
};

// A stretch of the input in seconds, as --view gives it.
struct ViewRange
{
    bool given = false;
    double start = 0.0;
    double end = 0.0;
};

// Everything one render run needs to know, as the user asked for it.
struct RenderOptions
{
    static constexpr int maxDevices = GroupFacts::numDevices;
    static constexpr int maxGroup = GroupFacts::numGroupLetters - 1;
    static constexpr int minBlockSize = 1;
    static constexpr int maxBlockSize = 16384;
    static constexpr double lowestThresholdDb = -120.0;
    static constexpr int maxJobs = 256;
    // Ten minutes at the largest rate.
    static constexpr int maxShift = 10 * 60 * GroupChoices::largestSampleRate;

    PluginFormat format = PluginFormat::vst3;
    juce::File plugin; // empty: the freshly built plug-in of that format
    int devices = 3;
    int group = 0;
    GroupFacts::Mode mode = GroupFacts::Defaults::mode;
    float threshold = GroupFacts::Defaults::threshold;
    float attack = GroupFacts::Defaults::attack;
    float hold = GroupFacts::Defaults::hold;
    float decay = GroupFacts::Defaults::decay;
    int lookahead = 0; // choice: 0 off, 1 5 ms, 2 10 ms, 3 20 ms
    int rearm = 0;     // choice: 0 off, 1 10 ms, 2 25 ms, 3 50 ms, 4 100 ms
    int detect = 0;    // choice: 0 Classic, 1 Drums
    int blockSize = 512;
    // Samples of silence the devices hear before the input, left out of the
    // files.
    int shift = 0;
    juce::File input; // empty: the built-in material
    // Every --input given, input first; several, or a folder, make a render
    // of each file into its own folder.
    juce::Array<juce::File> inputs;
    int jobs = 0; // files rendered at the same time; 0: one per core
    bool hitMap = false;
    juce::File outputFolder;
    ViewRange view; // not given: the whole input
    bool overwrite = false;
    bool showHelp = false;
};

// The mode's name as the panel shows it ("Fwrd", "PPng", "Rnd").
juce::String modeName(GroupFacts::Mode mode);

// The group's letter as the panel shows it ("A" to "G").
juce::String groupName(int group);

// A lookahead choice as the summary shows it ("off", "5 ms", ...).
juce::String lookaheadName(int choice);

// A re-arm choice as the summary shows it ("off", "10 ms", ...).
juce::String rearmName(int choice);

// The threshold's level (the knob value squared) in dBFS: 20·log10(t²).
double thresholdDb(float threshold);

// The knob value whose level is that many dBFS.
float thresholdForDb(double decibels);

// "-15.9 dBFS"; "-inf dBFS" for a threshold of 0.
juce::String thresholdDbText(float threshold);
// A detect choice as the panel shows it ("Classic", "Drums").
juce::String detectName(int choice);

// Whether the options ask for a render of several files: more than one
// input, or a folder.
bool rendersLibrary(const RenderOptions& options);

// Turns the command line into options; a bad option leaves a message that
// names it and its accepted values.
class OptionParser
{
  public:
    struct Result
    {
        RenderOptions options;
        juce::String error;

        bool ok() const { return error.isEmpty(); }
    };

    // Arguments without the program name. Relative paths are taken from the
    // given working folder.
    static Result parse(const juce::StringArray& arguments, const juce::File& workingFolder);

    static juce::String usage();
};
} // namespace mqrv::render
