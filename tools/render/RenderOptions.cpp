/*
 * Turns command-line arguments into a RenderOptions and prints the help text, both from one table
 * of options. allOptions builds that table: each entry pairs the words shown to the user with a
 * function that checks a text and stores it. OptionParser::parse looks up each argument by name,
 * hands its value to the entry's function and stops at the first error; conflicts between options
 * are checked after the last argument. The small parsers above the table return false for a
 * refused text and write their result only on success, so a setting keeps its earlier value until
 * a good one arrives. The name functions go the other way, from stored numbers to text, and also
 * supply the defaults shown in the help.
 */
#include "RenderOptions.h"

#include "EnvelopeTime.h"
#include "GroupChoices.h"
#include "PictureFacts.h"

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
    // Digits only, so a sign, a space or a decimal point is refused. Six characters at most keep
    // the value at 999999 or below, which fits an int before the range is checked; leading zeros
    // count towards the six.
    if (text.isEmpty() || text.length() > 6 || !text.containsOnly("0123456789"))
        return false;

    const int value = text.getIntValue();

    if (value < low || value > high)
        return false;

    result = value;
    return true;
}

bool parseNumber(const juce::String& text, double& result)
{
    // The character set keeps out what strtod would otherwise accept: leading spaces, "inf", "nan"
    // and hexadecimal numbers.
    if (text.isEmpty() || !text.containsOnly("0123456789.eE+-"))
        return false;

    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    char* end = nullptr;
    const auto utf8 = text.toStdString();
    const double value = std::strtod(utf8.c_str(), &end);

    // The whole text must have been used: "5-3" passes the character check, but strtod stops at
    // the minus, and "." converts nothing. A number too large for a double, such as "1e999", is
    // caught by errno.
    if (end != utf8.c_str() + utf8.size() || errno != 0 || !std::isfinite(value))
        return false;

    result = value;
    return true;
}

// Both ends count as valid. The range is checked on the double, before rounding to float.
bool parseKnob(const juce::String& text, float& result)
{
    double value = 0.0;

    if (!parseNumber(text, value) || value < 0.0 || value > 1.0)
        return false;

    result = static_cast<float>(value);
    return true;
}

// The position of the matching name becomes the enum value, so modeNames has to stay in the order
// of GroupFacts::Mode.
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
            // The position in detectNames is what the options store, and detectName reads it back
            // the same way.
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

        // An entry of 0 ms can only be asked for as "off"; "0" matches nothing. The others are
        // compared as text, so "5" is found but "05" and "5.0" are not. With the choices off, 5,
        // 10 and 20, the text "10" gives choice 2, not 10.
        if (milliseconds == 0 ? text.equalsIgnoreCase("off") : text == juce::String(milliseconds))
        {
            result = choice;
            return true;
        }
    }

    return false;
}

// Takes a single letter in either case and stores its distance from A: "c" becomes 2. The upper
// limit is inclusive, as maxGroup is the last valid index and not a count.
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

    // The first item gets no separator, and that test comes first, so a list of one has no "or".
    // With three items the separators are nothing, ", " and " or ".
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

    // An entry of 0 is written as "off" because that is the word parseChoice accepts for it; the
    // two have to agree or the help would name a value that is refused.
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

// Stores a knob value, not decibels, so the rest of the program sees one kind of threshold
// whichever option was used. For example, -20 dBFS is stored as about 0.316, whose square is 0.1.
bool parseThresholdDb(const juce::String& text, float& result)
{
    double decibels = 0.0;

    if (!parseNumber(text, decibels) || decibels < RenderOptions::lowestThresholdDb ||
        decibels > 0.0)
        return false;

    result = thresholdForDb(decibels);
    return true;
}

// "START:END" in seconds, START at least 0 and END after it.
bool parseView(const juce::String& text, ViewRange& result)
{
    if (!text.containsChar(':'))
        return false;

    // Filled apart from the result, so a good START with a bad END leaves the caller's range
    // untouched. The text is split at the first colon; in "1:2:3" the second part is "2:3", which
    // parseNumber refuses.
    ViewRange view;
    view.given = true;

    if (!parseNumber(text.upToFirstOccurrenceOf(":", false, false), view.start) ||
        !parseNumber(text.fromFirstOccurrenceOf(":", false, false), view.end) || view.start < 0.0 ||
        view.end <= view.start)
        return false;

    result = view;
    return true;
}

// "classic or drums"
juce::String detectList()
{
    juce::StringArray items(GroupChoices::detectNames, GroupChoices::detectCount);

    // Lower case is for display only: parseDetect ignores case, so the words listed here are
    // accepted as they are printed. The array holds its own strings, and the names table stays
    // unchanged.
    for (auto& item : items)
        item = item.toLowerCase();

    return spokenList(items);
}

// One option: how --help shows it, what it accepts, and how it sets the
// options. A flag has no placeholder and is applied with an empty text.
struct Option
{
    // Includes the leading dashes and must match the argument exactly, up to any equals sign.
    const char* name;
    // A null pointer is what makes the option a flag, which then refuses an inline value.
    const char* placeholder;
    juce::String help;
    juce::String defaultText; // empty: none shown
    // Worded to complete both "--jobs needs a value: ..." and "--jobs takes ..., not '0'". Flags
    // leave it empty.
    juce::String accepted;
    // Returns false to refuse the text, which parse turns into the error message.
    std::function<bool(const juce::String&, RenderOptions&)> apply;

    bool isFlag() const { return placeholder == nullptr; }
};

// Shows a stage's default both as the knob value and as the time it stands for.
juce::String knobDefault(float value)
{
    return juce::String(value) + ", " + EnvelopeTime::text(EnvelopeTime::secondsFor(value));
}

// Builds the table anew on each call, in the order the help prints it. The working folder matters
// only when a path option is applied; the texts do not depend on it.
std::vector<Option> allOptions(const juce::File& workingFolder)
{
    // Defaults in the help are read from a fresh RenderOptions, so changing one in the header
    // changes the printed text too.
    const RenderOptions defaults;
    // The three helpers below each make an apply function for one member, named by a member
    // pointer. The inner lambdas capture by value because they live on in the table after this
    // function has returned.
    auto path = [workingFolder](juce::File RenderOptions::*member)
    {
        return [workingFolder, member](const juce::String& text, RenderOptions& options)
        {
            // An empty text is refused because it would resolve to the working folder itself. A
            // relative path is taken from that folder, while an absolute one stands as given.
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
    // The text is ignored, since parse passes an empty one for a flag. A flag can only be switched
    // on; no option switches it off again.
    auto flag = [](bool RenderOptions::*member)
    {
        return [member](const juce::String&, RenderOptions& options)
        {
            options.*member = true;
            return true;
        };
    };
    // This wording goes into error messages, while the stage text below is for the help only.
    const juce::String knobValue = "a knob value from 0 to 1";
    const juce::String stage = "knob value 0 to 1; the stage lasts 4*V*V seconds";

    return {
        {"--input", "FILE",
         "WAV or FLAC file, mono or stereo; several files, or a folder of them, each "
         "go into a folder of their own under --out",
         "built-in drum hits", "the path of a WAV or FLAC file or of a folder",
         [workingFolder](const juce::String& text, RenderOptions& options)
         {
             if (text.isEmpty())
                 return false;
             const auto file = workingFolder.getChildFile(text);
             // Must be tested before the path is added to the list: only then does an empty list
             // mean that this is the first input. Later paths join the list but leave
             // options.input as it is.
             if (options.inputs.isEmpty())
                 options.input = file;
             options.inputs.add(file);
             return true;
         }},
        {"--out", "FOLDER", "where device-1.wav ... and render.png go", "qrv-render-out",
         "the path of a folder", path(&RenderOptions::outputFolder)},
        {"--hit-map", nullptr,
         "also write hits.csv, hits.txt (Audacity labels) and hits.mid (a MIDI track per "
         "device, note 36 up, 120 bpm)",
         "off", "", flag(&RenderOptions::hitMap)},
        {"--jobs", "N",
         "files rendered at the same time with several inputs, 1 to " +
             juce::String(RenderOptions::maxJobs),
         "one per core", "a whole number from 1 to " + juce::String(RenderOptions::maxJobs),
         [](const juce::String& text, RenderOptions& options)
         { return parseWholeNumber(text, 1, RenderOptions::maxJobs, options.jobs); }},
        {"--overwrite", nullptr, "replace outputs that already exist", "off", "",
         flag(&RenderOptions::overwrite)},
        {"--devices", "N", "number of devices, 1 to " + juce::String(RenderOptions::maxDevices),
         juce::String(defaults.devices),
         "a whole number from 1 to " + juce::String(RenderOptions::maxDevices),
         [](const juce::String& text, RenderOptions& options)
         { return parseWholeNumber(text, 1, RenderOptions::maxDevices, options.devices); }},
        {"--group", "G", "group letter, A to " + groupName(RenderOptions::maxGroup),
         groupName(defaults.group),
         "a group letter from A to " + groupName(RenderOptions::maxGroup),
         [](const juce::String& text, RenderOptions& options)
         { return parseGroup(text, options.group); }},
        {"--mode", "M", modeList(), modeName(defaults.mode), modeList(),
         [](const juce::String& text, RenderOptions& options)
         { return parseMode(text, options.mode); }},
        {"--threshold", "V",
         "knob value 0 to 1; a sample above V*V, 20*log10(V*V) dBFS, is loud; 1 turns "
         "detection off",
         juce::String(defaults.threshold) + ", " + thresholdDbText(defaults.threshold), knobValue,
         knob(&RenderOptions::threshold)},
        {"--threshold-db", "D",
         "the threshold as its level in dBFS, " +
             juce::String(RenderOptions::lowestThresholdDb, 0) +
             " to 0 (instead of --threshold; 0 turns detection off)",
         "", "a level in dBFS from " + juce::String(RenderOptions::lowestThresholdDb, 0) + " to 0",
         [](const juce::String& text, RenderOptions& options)
         { return parseThresholdDb(text, options.threshold); }},
        {"--attack", "V", stage, knobDefault(defaults.attack), knobValue,
         knob(&RenderOptions::attack)},
        {"--hold", "V", stage, knobDefault(defaults.hold), knobValue, knob(&RenderOptions::hold)},
        {"--decay", "V", stage, knobDefault(defaults.decay), knobValue,
         knob(&RenderOptions::decay)},
        {"--lookahead", "MS",
         lookaheadList() +
             ": each gate opens on its hit's start, at most MS before the sample that found "
             "the hit (classic: the first loud sample of the run that reached the count; drums: "
             "the hit's first sample); the devices' latency is taken out of the files",
         lookaheadName(defaults.lookahead), lookaheadList() + " (milliseconds)",
         [](const juce::String& text, RenderOptions& options)
         {
             // The options keep the position in the list, not the milliseconds: "--lookahead 10"
             // stores 2.
             return parseChoice(text, GroupChoices::lookaheadMilliseconds,
                                GroupChoices::lookaheadCount, options.lookahead);
         }},
        {"--rearm", "MS",
         rearmList() + ": after a hand-over or its own envelope the open device waits for MS "
                       "of quiet (no sample above the threshold) before it listens",
         rearmName(defaults.rearm), rearmList() + " (milliseconds)",
         [](const juce::String& text, RenderOptions& options)
         {
             return parseChoice(text, GroupChoices::rearmMilliseconds, GroupChoices::rearmCount,
                                options.rearm);
         }},
        {"--detect", "D",
         detectList() +
             ": drums finds a hit of either polarity the moment it stands above the "
             "threshold and clearly above what is left of the last hit, in level or in "
             "the energy of its changes; classic counts 200 loud, positive-going samples",
         detectName(defaults.detect).toLowerCase(), detectList(),
         [](const juce::String& text, RenderOptions& options)
         { return parseDetect(text, options.detect); }},
        {"--view", "START:END",
         "draw only that stretch of the input, in seconds (the files are whole); "
         "without it an input longer than " +
             juce::String(PictureFacts::longInputSeconds) +
             " s is drawn whole in a strip above its first " +
             juce::String(PictureFacts::detailSeconds) + " s",
         "the whole input", "START:END in seconds with END after START, e.g. 60:70",
         [](const juce::String& text, RenderOptions& options)
         { return parseView(text, options.view); }},
        {"--block-size", "N",
         "samples per block, " + juce::String(RenderOptions::minBlockSize) + " to " +
             juce::String(RenderOptions::maxBlockSize),
         juce::String(defaults.blockSize),
         "a whole number of samples from " + juce::String(RenderOptions::minBlockSize) + " to " +
             juce::String(RenderOptions::maxBlockSize),
         [](const juce::String& text, RenderOptions& options)
         {
             return parseWholeNumber(text, RenderOptions::minBlockSize, RenderOptions::maxBlockSize,
                                     options.blockSize);
         }},
        {"--shift", "SAMPLES",
         "silence the devices hear before the input, taken out of the files again: the "
         "stems of an input that starts later",
         "0", "a whole number of samples from 0 to " + juce::String(RenderOptions::maxShift),
         [](const juce::String& text, RenderOptions& options)
         { return parseWholeNumber(text, 0, RenderOptions::maxShift, options.shift); }},
        {"--vst2", nullptr, "host the VST2 plug-in instead of the VST3 one", "VST3", "",
         [](const juce::String&, RenderOptions& options)
         {
             // Only the format changes here. A file given with --plugin goes into a field of its
             // own, so the two options may come in either order.
             options.format = PluginFormat::vst2;
             return true;
         }},
        {"--plugin", "PATH", "another plug-in file than the one built with this tool",
         "the built one, or else the installed one", "the path of a plug-in file",
         path(&RenderOptions::plugin)},
        {"--help", nullptr, "this text", "", "", flag(&RenderOptions::showHelp)},
    };
}

// Options that give the same setting; only one of each pair may be given.
const std::pair<const char*, const char*> sameSetting[] = {{"--threshold", "--threshold-db"}};

// The words of text in lines of at most width characters.
juce::StringArray wrapped(const juce::String& text, int width)
{
    juce::StringArray lines;
    juce::String line;

    for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
    {
        // The 1 is the space before the next word. Requiring a line that is not empty means a word
        // longer than the width gets a line to itself, uncut, without an empty line before it.
        if (line.isNotEmpty() && line.length() + 1 + word.length() > width)
        {
            lines.add(line);
            line.clear();
        }
        line << (line.isEmpty() ? "" : " ") << word;
    }

    // The loop stores a line only when the next word does not fit, so the last one is still
    // pending here. An empty text gives no lines at all.
    if (line.isNotEmpty())
        lines.add(line);

    return lines;
}
} // namespace

// With one input, the answer depends on the disk at the time of the call: a path counts as a
// folder only if the folder exists.
bool rendersLibrary(const RenderOptions& options)
{
    return options.inputs.size() > 1 || options.input.isDirectory();
}

juce::String modeName(GroupFacts::Mode mode)
{
    // The range is checked before the table is read, so a number outside the enum gives "?"
    // instead of reading past the names.
    return mode >= 0 && mode < GroupFacts::numModes ? GroupFacts::modeNames[mode] : "?";
}

namespace
{
juce::String choiceName(int choice, const int* millisecondsPerChoice, int count)
{
    // Choice 0 and numbers outside the table both read "off", unlike modeName and detectName,
    // which show "?" for a number they don't know.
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

// The reverse of parseGroup: 0 gives "A" and 2 gives "C". The number is not checked, so the caller
// has to keep it from 0 to maxGroup.
juce::String groupName(int group)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + group));
}

// The knob is squared to get the level, so 0.4 means 0.16, or about -15.9 dBFS. A threshold of 0
// gives minus infinity, which thresholdDbText handles before calling this.
double thresholdDb(float threshold)
{
    return 20.0 * std::log10(static_cast<double>(threshold) * static_cast<double>(threshold));
}

// Undoes thresholdDb. The divisor is 40 rather than 20 because the level is the square of the knob
// value: -12 dBFS gives 10^-0.3, about 0.501, and its square is about 0.251. Levels above 0 dBFS
// end at knob value 1.
float thresholdForDb(double decibels)
{
    return static_cast<float>(juce::jlimit(0.0, 1.0, std::pow(10.0, decibels / 40.0)));
}

juce::String thresholdDbText(float threshold)
{
    // Answered before the logarithm, so the text for 0 does not depend on how an infinite number
    // would be printed.
    if (threshold <= 0.0f)
        return "-inf dBFS";

    return juce::String(thresholdDb(threshold), 1) + " dBFS";
}

// On an error the returned options hold whatever was applied up to that point, so callers should
// look at ok() before using them. Asking for --help does not end the parsing: it only sets
// showHelp, and a bad option elsewhere still gives an error.
OptionParser::Result OptionParser::parse(const juce::StringArray& arguments,
                                         const juce::File& workingFolder)
{
    Result result;
    // Set here because the default depends on the working folder, which RenderOptions does not
    // know; --out replaces it. The help entry for --out spells out the same folder name, so the
    // two must be changed together.
    result.options.outputFolder = workingFolder.getChildFile("qrv-render-out");
    const auto options = allOptions(workingFolder);
    // Names of the options seen so far, kept for the conflict check after the loop.
    juce::StringArray given;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // "-h" is not in the table, so it is replaced before the lookup. Splitting at the first
        // equals sign means "--out=a=b" names --out with the value "a=b".
        const auto name = argument == "-h" ? juce::String("--help")
                                           : argument.upToFirstOccurrenceOf("=", false, false);
        const bool inlineValue = argument.containsChar('=');
        const auto found = std::find_if(options.begin(), options.end(),
                                        [&](const Option& o) { return name == o.name; });

        // A flag with a value, such as "--overwrite=1", is reported like an unknown name, and so
        // is a stray word that belongs to no option.
        if (found == options.end() || (found->isFlag() && inlineValue))
        {
            result.error = "unknown option '" + argument + "' (see --help)";
            return result;
        }

        given.addIfNotAlreadyThere(found->name);
        juce::String value;

        // A following argument that starts with two dashes is taken as the next option, so the
        // value counts as missing. One dash is allowed, which lets "--threshold-db -20" work. A
        // value that does start with two dashes can be given after an equals sign. Taking the next
        // argument also advances i, so it is not read again as an option.
        if (found->isFlag())
            value.clear();
        else if (inlineValue)
            value = argument.fromFirstOccurrenceOf("=", false, false);
        else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith("--"))
            value = arguments[++i];
        else
        {
            result.error = juce::String(found->name) + " needs a value: " + found->accepted;
            return result;
        }

        // An empty inline value, as in "--out=", gets this far and is refused by the entry itself.
        // Giving an option twice is no error: the later value replaces the earlier one, except
        // that --input adds to its list.
        if (!found->apply(value, result.options))
        {
            result.error =
                juce::String(found->name) + " takes " + found->accepted + ", not '" + value + "'";
            return result;
        }

        // --input takes every path up to the next option.
        while (name == "--input" && !inlineValue && i + 1 < arguments.size() &&
               !arguments[i + 1].startsWith("--") && found->apply(arguments[i + 1], result.options))
            ++i;
    }

    // Checked after all arguments are read, so the order of the two options makes no difference.
    // Without this, both would write the same field and the later one would silently win.
    for (const auto& [one, other] : sameSetting)
        if (given.contains(one) && given.contains(other))
        {
            result.error = juce::String(one) + " and " + other +
                           " give the same setting; give only one of them";
            return result;
        }

    return result;
}

juce::String OptionParser::usage()
{
    // Width of the column for names and placeholders, not counting the two spaces before it; help
    // text therefore starts after 21 characters.
    constexpr int nameWidth = 19;
    constexpr int lineWidth = 80;
    const juce::String indent = juce::String::repeatedString(" ", 2 + nameWidth);
    juce::String text =
        "Usage: qrv-render [options]\n"
        "\n"
        "Loads the Mardon QRV plug-in several times as the devices of one group, sends one\n"
        "input to all of them block by block, and writes what each device outputs.\n"
        "Knob values V are the panel's 0 to 1; times are 4*V*V seconds.\n"
        "\n";

    // An empty folder will do, because only the texts are read here and no entry is applied.
    for (const auto& option : allOptions(juce::File()))
    {
        juce::String head = option.name;

        if (!option.isFlag())
            head << " " << option.placeholder;

        auto help = option.help;

        // Options with an empty default text, such as --threshold-db and --help, get no note about
        // a default.
        if (option.defaultText.isNotEmpty())
            help << " (default " << option.defaultText << ")";

        // Leaves 80 - 21 = 59 characters for the help on each line.
        const auto lines = wrapped(help, lineWidth - indent.length());

        // A head that fills the column would run into its help text, so from 19 characters on it
        // gets a line of its own. One of 18 still leaves a space.
        if (head.length() >= nameWidth)
            text << "  " << head << "\n" << indent << lines[0] << "\n";
        else
            text << "  " << head.paddedRight(' ', nameWidth) << lines[0] << "\n";

        // Starts at 1, since both branches above have already printed the first line.
        for (int i = 1; i < lines.size(); ++i)
            text << indent << lines[i] << "\n";
    }

    return text;
}
} // namespace mqrv::render
