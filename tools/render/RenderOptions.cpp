#include "RenderOptions.h"

#include "GroupChoices.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace mqrv::render
{
namespace
{
bool parseWholeNumber(const juce::String& text, int low, int high, int& result)
{
    if (text.isEmpty() || text.length() > 6 || !text.containsOnly("0123456789"))
        return false;

    const int value = text.getIntValue();

    if (value < low || value > high)
        return false;

    result = value;
    return true;
}

bool parseKnob(const juce::String& text, float& result)
{
    if (text.isEmpty() || !text.containsOnly("0123456789.eE+-"))
        return false;

    errno = 0;
    char* end = nullptr;
    const auto utf8 = text.toStdString();
    const double value = std::strtod(utf8.c_str(), &end);

    if (end != utf8.c_str() + utf8.size() || errno != 0 || !std::isfinite(value) || value < 0.0 ||
        value > 1.0)
        return false;

    result = static_cast<float>(value);
    return true;
}

bool parseMode(const juce::String& text, GroupFacts::Mode& result)
{
    for (int mode = 0; mode < GroupFacts::numModes; ++mode)
        if (text.equalsIgnoreCase(GroupFacts::modeNames[mode]))
        {
            result = static_cast<GroupFacts::Mode>(mode);
            return true;
        }

    return false;
}

// A detector's name as the panel shows it, in any case.
bool parseDetect(const juce::String& text, int& result)
{
    for (int choice = 0; choice < GroupChoices::detectCount; ++choice)
        if (text.equalsIgnoreCase(GroupChoices::detectNames[choice]))
        {
            result = choice;
            return true;
        }

    return false;
}

// "off" or the milliseconds of one of a group setting's choices.
bool parseChoice(const juce::String& text, const int* millisecondsPerChoice, int count, int& result)
{
    for (int choice = 0; choice < count; ++choice)
    {
        const int milliseconds = millisecondsPerChoice[choice];

        if (milliseconds == 0 ? text.equalsIgnoreCase("off") : text == juce::String(milliseconds))
        {
            result = choice;
            return true;
        }
    }

    return false;
}

bool parseGroup(const juce::String& text, int& result)
{
    if (text.length() != 1)
        return false;

    const auto letter = juce::CharacterFunctions::toUpperCase(text[0]);

    if (letter < 'A' || letter > 'A' + RenderOptions::maxGroup)
        return false;

    result = static_cast<int>(letter - 'A');
    return true;
}

// "a, b or c"
juce::String spokenList(const juce::StringArray& items)
{
    juce::String list;

    for (int i = 0; i < items.size(); ++i)
        list << (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") << items[i];

    return list;
}

// "Fwrd, PPng or Rnd"
juce::String modeList()
{
    return spokenList(juce::StringArray(GroupFacts::modeNames, GroupFacts::numModes));
}

// "off, 5, 10 or 20": what a timed group setting's option takes.
juce::String choiceList(const int* millisecondsPerChoice, int count)
{
    juce::StringArray items;

    for (int choice = 0; choice < count; ++choice)
        items.add(millisecondsPerChoice[choice] == 0 ? juce::String("off")
                                                     : juce::String(millisecondsPerChoice[choice]));

    return spokenList(items);
}

juce::String lookaheadList()
{
    return choiceList(GroupChoices::lookaheadMilliseconds, GroupChoices::lookaheadCount);
}

juce::String rearmList()
{
    return choiceList(GroupChoices::rearmMilliseconds, GroupChoices::rearmCount);
}

// "classic or drums"
juce::String detectList()
{
    juce::StringArray items(GroupChoices::detectNames, GroupChoices::detectCount);

    for (auto& item : items)
        item = item.toLowerCase();

    return spokenList(items);
}

struct ValueOption
{
    const char* name;
    juce::String accepted;
    std::function<bool(const juce::String&, RenderOptions&)> apply;
};

std::vector<ValueOption> valueOptions(const juce::File& workingFolder)
{
    auto path = [workingFolder](juce::File RenderOptions::*member)
    {
        return [workingFolder, member](const juce::String& text, RenderOptions& options)
        {
            if (text.isEmpty())
                return false;
            options.*member = workingFolder.getChildFile(text);
            return true;
        };
    };
    auto knob = [](float RenderOptions::*member)
    {
        return [member](const juce::String& text, RenderOptions& options)
        { return parseKnob(text, options.*member); };
    };

    return {
        {"--devices", "a whole number from 1 to " + juce::String(RenderOptions::maxDevices),
         [](const juce::String& text, RenderOptions& options)
         { return parseWholeNumber(text, 1, RenderOptions::maxDevices, options.devices); }},
        {"--group", "a group letter from A to " + groupName(RenderOptions::maxGroup),
         [](const juce::String& text, RenderOptions& options)
         { return parseGroup(text, options.group); }},
        {"--mode", modeList(),
         [](const juce::String& text, RenderOptions& options)
         { return parseMode(text, options.mode); }},
        {"--threshold", "a knob value from 0 to 1", knob(&RenderOptions::threshold)},
        {"--attack", "a knob value from 0 to 1", knob(&RenderOptions::attack)},
        {"--hold", "a knob value from 0 to 1", knob(&RenderOptions::hold)},
        {"--decay", "a knob value from 0 to 1", knob(&RenderOptions::decay)},
        {"--lookahead", lookaheadList() + " (milliseconds)",
         [](const juce::String& text, RenderOptions& options)
         {
             return parseChoice(text, GroupChoices::lookaheadMilliseconds,
                                GroupChoices::lookaheadCount, options.lookahead);
         }},
        {"--rearm", rearmList() + " (milliseconds)",
         [](const juce::String& text, RenderOptions& options)
         {
             return parseChoice(text, GroupChoices::rearmMilliseconds, GroupChoices::rearmCount,
                                options.rearm);
         }},
        {"--detect", detectList(),
         [](const juce::String& text, RenderOptions& options)
         { return parseDetect(text, options.detect); }},
        {"--block-size", "a whole number of samples from 1 to 16384",
         [](const juce::String& text, RenderOptions& options)
         {
             return parseWholeNumber(text, RenderOptions::minBlockSize, RenderOptions::maxBlockSize,
                                     options.blockSize);
         }},
        {"--input", "the path of a WAV or FLAC file", path(&RenderOptions::input)},
        {"--out", "the path of a folder", path(&RenderOptions::outputFolder)},
        {"--plugin", "the path of a plug-in file", path(&RenderOptions::plugin)},
    };
}
} // namespace

juce::String modeName(GroupFacts::Mode mode)
{
    return mode >= 0 && mode < GroupFacts::numModes ? GroupFacts::modeNames[mode] : "?";
}

namespace
{
juce::String choiceName(int choice, const int* millisecondsPerChoice, int count)
{
    if (choice <= 0 || choice >= count)
        return "off";

    return juce::String(millisecondsPerChoice[choice]) + " ms";
}
} // namespace

juce::String lookaheadName(int choice)
{
    return choiceName(choice, GroupChoices::lookaheadMilliseconds, GroupChoices::lookaheadCount);
}

juce::String rearmName(int choice)
{
    return choiceName(choice, GroupChoices::rearmMilliseconds, GroupChoices::rearmCount);
}

juce::String detectName(int choice)
{
    return GroupChoices::isValidDetect(choice) ? GroupChoices::detectNames[choice] : "?";
}

juce::String groupName(int group)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + group));
}

OptionParser::Result OptionParser::parse(const juce::StringArray& arguments,
                                         const juce::File& workingFolder)
{
    Result result;
    result.options.outputFolder = workingFolder.getChildFile("qrv-render-out");
    const auto options = valueOptions(workingFolder);

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "--help" || argument == "-h")
        {
            result.options.showHelp = true;
            continue;
        }
        if (argument == "--vst2")
        {
            result.options.format = PluginFormat::vst2;
            continue;
        }
        if (argument == "--overwrite")
        {
            result.options.overwrite = true;
            continue;
        }

        const auto name = argument.upToFirstOccurrenceOf("=", false, false);
        const bool inlineValue = argument.containsChar('=');
        const auto found = std::find_if(options.begin(), options.end(),
                                        [&](const ValueOption& o) { return name == o.name; });

        if (found == options.end())
        {
            result.error = "unknown option '" + argument + "' (see --help)";
            return result;
        }

        juce::String value;

        if (inlineValue)
            value = argument.fromFirstOccurrenceOf("=", false, false);
        else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith("--"))
            value = arguments[++i];
        else
        {
            result.error = juce::String(found->name) + " needs a value: " + found->accepted;
            return result;
        }

        if (!found->apply(value, result.options))
        {
            result.error =
                juce::String(found->name) + " takes " + found->accepted + ", not '" + value + "'";
            return result;
        }
    }

    return result;
}

juce::String OptionParser::usage()
{
    const RenderOptions defaults;

    return juce::String(
               "Usage: qrv-render [options]\n"
               "\n"
               "Loads the Mardon QRV plug-in several times as the devices of one group, sends one\n"
               "input to all of them block by block, and writes what each device outputs.\n"
               "\n"
               "  --input FILE       WAV or FLAC file, mono or stereo (default: built-in drum "
               "hits)\n"
               "  --out FOLDER       where device-1.wav ... and render.png go (default: "
               "qrv-render-out)\n"
               "  --overwrite        replace outputs that already exist\n") +
           "  --devices N        number of devices, 1 to " +
           juce::String(RenderOptions::maxDevices) + " (default " + juce::String(defaults.devices) +
           ")\n" + "  --group G          group letter, A to " + groupName(RenderOptions::maxGroup) +
           " (default " + groupName(defaults.group) + ")\n" + "  --mode M           " + modeList() +
           " (default " + modeName(defaults.mode) + ")\n" +
           "  --threshold V      knob value 0 to 1; the level is V squared (default " +
           juce::String(defaults.threshold) + ")\n" +
           "  --attack V         knob value 0 to 1; a stage lasts 4*V*V seconds (default " +
           juce::String(defaults.attack) + ")\n" +
           "  --hold V           knob value 0 to 1 (default " + juce::String(defaults.hold) +
           ")\n" + "  --decay V          knob value 0 to 1 (default " +
           juce::String(defaults.decay) + ")\n" + "  --lookahead MS     " + lookaheadList() +
           ": the gate opens on each hit's onset; the\n"
           "                     devices' latency is taken out of the files (default " +
           lookaheadName(defaults.lookahead) + ")\n" + "  --rearm MS         " + rearmList() +
           ": after a hand-over or its own envelope the\n"
           "                     open device waits for that much quiet before it listens\n"
           "                     (default " +
           rearmName(defaults.rearm) + ")\n" + "  --detect D         " + detectList() +
           ": drums finds hits of either polarity, also\n"
           "                     over the tail of the last one (default " +
           detectName(defaults.detect).toLowerCase() + ")\n" +
           "  --block-size N     samples per block, " + juce::String(RenderOptions::minBlockSize) +
           " to " + juce::String(RenderOptions::maxBlockSize) + " (default " +
           juce::String(defaults.blockSize) + ")\n" +
           "  --vst2             host the VST2 plug-in instead of the VST3 one\n"
           "  --plugin PATH      another plug-in file than the one built with this tool\n"
           "  --help             this text\n";
}
} // namespace mqrv::render
