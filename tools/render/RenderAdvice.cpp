/*
 * Compares what the detector finds in the input with the hits the devices played, and words advice
 * where the two differ. The re-arm check runs first, because its outcome decides whether the
 * swallowed-hits line may speak of hits that came while the devices waited. Matching and waiting
 * times are worked out in samples; seconds, milliseconds and knob values appear only in the text.
 * The functions keep no state and rely on hits and findings being in order of time.
 */
#include "RenderAdvice.h"

#include "EnvelopeTime.h"
#include "GroupChoices.h"
#include "GroupFacts.h"

#include <algorithm>
#include <cmath>

namespace mqrv::render
{
namespace
{
// Swallowed onsets are worth a word from this share of all onsets on.
constexpr double swallowedShare = 0.1;
// Keeps one missed onset from giving advice in a short input: among five findings, a single one is
// already a fifth and would pass the share.
constexpr int fewestSwallowed = 2;

// The open device waiting to arm for more than this share of the input.
constexpr double waitingShare = 0.5;

// A hold that fits leaves this share of the gap for the detection.
constexpr double envelopeShareOfGap = 0.8;

// A threshold to try lies this far under the loudest sample.
constexpr double suggestedHeadroomDb = 6.0;

juce::String milliseconds(juce::int64 samples, double rate)
{
    return EnvelopeTime::text(static_cast<double>(samples) / rate);
}

// Knob values as a user gives them: two decimals, or three under 0.1.
juce::String knobText(float value)
{
    return juce::String(value, value < 0.1f ? 3 : 2);
}

// Rounds down to the places knobText shows.
float shownKnobBelow(float value)
{
    // The switch at 0.1 must match knobText. 0.4567 becomes 0.45 and 0.0567 becomes 0.056;
    // rounding to nearest could print a hold slightly longer than the one that fits.
    const float scale = value < 0.1f ? 1000.0f : 100.0f;
    return std::floor(value * scale) / scale;
}
} // namespace

int RenderAdvice::shortestQuiet(double sampleRate)
{
    // Choice 0 is off; the others grow.
    return GroupChoices::rearmSamples(1, static_cast<int>(sampleRate));
}

juce::StringArray RenderAdvice::lines(const Facts& facts)
{
    juce::StringArray found;
    // Worked out ahead of the list because swallowed() needs to know whether this advice is given,
    // although its line comes second.
    const auto rearm = waitingToArm(facts);

    for (const auto& line : {swallowed(facts, rearm.isNotEmpty()), rearm, noHit(facts)})
        if (line.isNotEmpty())
            found.add(line);

    return found;
}

RenderAdvice::Untaken RenderAdvice::untaken(const Facts& facts, juce::int64 fittingEnvelope)
{
    const auto& hits = *facts.hits;
    const auto& findings = *facts.findings;
    const auto before = static_cast<juce::int64>(takenBeforeSeconds * facts.sampleRate);
    // At 44100 Hz with blocks of 512, a hit matches from 882 samples before the onset to 441 + 512
    // = 953 samples after the sample that found it.
    const auto after =
        static_cast<juce::int64>(takenAfterSeconds * facts.sampleRate) + facts.options->blockSize;
    Untaken result;
    size_t next = 0; // the first hit not yet matched to a finding

    for (size_t i = 0; i < findings.size(); ++i)
    {
        const auto& finding = findings[i];

        // Both lists run forward in time, so a hit too early for this finding is too early for the
        // later ones as well, and next never has to go back.
        while (next < hits.size() && hits[next].start < finding.onset - before)
            ++next;

        if (next < hits.size() && hits[next].start <= finding.found + after)
        {
            // Uses the hit up, so that one hit cannot account for two findings.
            ++next;
            continue;
        }

        // One envelope plays at a time: only the last one to start before the
        // finding can hold it.
        const auto playing =
            std::lower_bound(hits.begin(), hits.end(), finding.found,
                             [](const auto& hit, juce::int64 at) { return hit.start < at; });

        // The search gives the first hit that starts at or after the finding, so the one before it
        // is the last to have started; the test for begin() must come first, as there may be none.
        // With an envelope of 1000 samples and a hit at 5000, a finding at 5999 falls inside the
        // envelope and one at 6000 counts as waiting.
        if (playing == hits.begin() ||
            finding.found >= std::prev(playing)->start + facts.envelopeLength)
            ++result.waiting;
        else if (i > 0 && finding.found - findings[i - 1].found >= fittingEnvelope)
            ++result.inEnvelopes;
    }

    return result;
}

juce::String RenderAdvice::swallowed(const Facts& facts, bool rearmAdvised)
{
    const auto& findings = *facts.findings;

    // One finding has no gap to its neighbour; from here on gaps holds at least one value, which
    // the median needs.
    if (findings.size() < 2)
        return {};

    std::vector<juce::int64> gaps;

    for (size_t i = 1; i < findings.size(); ++i)
        gaps.push_back(findings[i].found - findings[i - 1].found);

    // Only the middle element has to be in place, so a full sort is not needed. With an even
    // number of gaps this takes the upper of the two middle ones: 100, 200, 300 and 400 give 300.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    const auto median = gaps[gaps.size() / 2];
    const auto missed =
        untaken(facts, static_cast<juce::int64>(envelopeShareOfGap * static_cast<double>(median)));
    // Both limits must be met: 8 findings need 2 missed ones, 25 findings need 3.
    const auto worthAWord = [&findings](int count)
    {
        return count >= fewestSwallowed &&
               count >= swallowedShare * static_cast<double>(findings.size());
    };
    const bool inEnvelopes = worthAWord(missed.inEnvelopes);

    // Hits that came while the devices waited to arm are the re-arm advice's.
    if (!inEnvelopes && (rearmAdvised || !worthAWord(missed.waiting)))
        return {};

    const double rate = facts.sampleRate;
    const auto& options = *facts.options;
    juce::String line;
    line << (inEnvelopes ? missed.inEnvelopes : missed.waiting) << " of "
         << static_cast<int>(findings.size()) << " hits that the " << detectName(options.detect)
         << " detector finds in the input came while every device was busy or waiting, and no "
            "device took them: the median gap between hits is "
         << milliseconds(median, rate) << ", the envelope lasts "
         << milliseconds(facts.envelopeLength, rate) << ".";

    if (!inEnvelopes)
    {
        line << " They came after an envelope had ended, before the next device listened";

        if (options.rearm > 0)
            line << ": a shorter re-arm time lets it listen sooner (--rearm)";

        return line;
    }

    // The seconds left for the hold. A median gap of 0.5 s leaves 0.4 s for the whole envelope;
    // with an attack of 0.01 s and a decay of 0.09 s, the hold may last 0.3 s. A negative result
    // means that attack and decay already fill the gap.
    const double fit = envelopeShareOfGap * static_cast<double>(median) / rate -
                       EnvelopeTime::secondsFor(options.attack) -
                       EnvelopeTime::secondsFor(options.decay);
    const float hold = shownKnobBelow(EnvelopeTime::knobFor(fit));

    // A hold is suggested only when it is shorter than the present one. If the present hold
    // already fits, neither branch applies and the line ends without a suggestion.
    if (fit > 0.0 && hold > 0.0f && hold < options.hold)
        line << " A hold of " << knobText(hold) << " ("
             << EnvelopeTime::text(EnvelopeTime::secondsFor(hold)) << ") would fit: --hold "
             << knobText(hold);
    else if (fit <= 0.0 || hold <= 0.0f)
        line << " Attack and decay alone last longer: shorten them (--attack, --decay)";

    return line;
}

juce::String RenderAdvice::waitingToArm(const Facts& facts)
{
    const auto& options = *facts.options;
    const double rate = facts.sampleRate;
    const int rearm = GroupChoices::rearmSamples(options.rearm, static_cast<int>(rate));

    // Beyond skipping renders with nothing to say, this guards the code below: ends.front() needs
    // a hit, and the share divides by the length.
    if (rearm <= 0 || facts.hits->empty() || facts.length <= 0)
        return {};

    // After each envelope the next open device waits until the input has been
    // quiet for the re-arm time, from the envelope's end on.
    std::vector<juce::int64> ends;

    for (const auto& hit : *facts.hits)
        ends.push_back(hit.end);

    std::sort(ends.begin(), ends.end());
    const auto quiet = facts.input->quietStretches();
    juce::int64 waited = 0;
    juce::int64 armedUntil = 0; // waits do not overlap
    size_t next = 0;

    for (const auto end : ends)
    {
        const auto from = std::max(end, armedUntil);

        // Only the part of a quiet stretch after from counts. With a re-arm time of 1000 and from
        // at 5000, a stretch 3000 to 5500 has 500 left and is passed over; a stretch 8000 to 9500
        // arms the device at 9000, a wait of 4000. The ends are sorted, so a stretch too short now
        // stays too short for later waits.
        while (next < quiet.size() && quiet[next].end - std::max(quiet[next].start, from) < rearm)
            ++next;

        const auto armed =
            next < quiet.size() ? std::max(quiet[next].start, from) + rearm : facts.length;
        // A wait that finds no quiet runs to the end of the input, and an envelope that ends after
        // the input adds nothing.
        waited += std::max<juce::int64>(0, std::min(armed, facts.length) - from);
        armedUntil = armed;
    }

    const double share = static_cast<double>(waited) / static_cast<double>(facts.length);

    if (share <= waitingShare)
        return {};

    // The longest quiet stretch where the devices wait: after the first
    // envelope.
    juce::int64 longest = 0;

    for (const auto& stretch : quiet)
        longest = std::max(longest, stretch.end - std::max(stretch.start, ends.front()));

    juce::String shorter = "off";

    // Re-arm times grow with the choice, so the first one from the top that fits the longest quiet
    // is the longest that can work; if none fits, "off" stays.
    for (int choice = options.rearm - 1; choice > 0; --choice)
        if (GroupChoices::rearmSamples(choice, static_cast<int>(rate)) <= longest)
        {
            shorter = juce::String(GroupChoices::rearmMilliseconds[choice]);
            break;
        }

    const int shortest = shortestQuiet(rate);
    juce::String line;
    line << "re-arm " << rearmName(options.rearm)
         << " is too long for this material: the open device waited to arm for "
         << juce::roundToInt(share * 100.0)
         << "% of the input, and after the first hit the input's longest stretch without a "
            "sample above the threshold "
         << (longest >= shortest ? "is " + milliseconds(longest, rate)
                                 : "is under " + milliseconds(shortest, rate))
         << ". Try --rearm " << shorter;
    return line;
}

juce::String RenderAdvice::noHit(const Facts& facts)
{
    if (!facts.hits->empty())
        return {};

    const auto& options = *facts.options;

    if (GroupFacts::isDetectionOff(options.threshold))
        return "no hit: a threshold of 1 turns detection off";

    const float highest = facts.input->highest();

    // Also keeps zero and negative values out of the logarithm below.
    if (highest <= 0.0f)
        return "no hit: the input has no sample above 0";

    // A highest sample of 0.5 is about -6.02 dBFS; 6 dB lower is -12.02, which rounds down to a
    // suggestion of -13. The lower bound keeps it within the thresholds the options allow.
    const double highestDb = 20.0 * std::log10(static_cast<double>(highest));
    const auto suggestion = juce::String(static_cast<int>(
        std::floor(juce::jmax(RenderOptions::lowestThresholdDb, highestDb - suggestedHeadroomDb))));
    const auto level = thresholdDbText(options.threshold);
    juce::String line;
    line << "no hit: the highest sample of the input reaches " << juce::String(highestDb, 1)
         << " dBFS, ";

    if (highest > GroupFacts::levelFor(options.threshold))
        line << "above the threshold's " << level << " but never for long enough to open the gate";
    else
        line << "under the threshold's " << level;

    line << ". A lower threshold would catch it: --threshold-db " << suggestion;
    return line;
}
} // namespace mqrv::render
