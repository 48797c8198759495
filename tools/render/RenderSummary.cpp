/*
 * Builds the report as plain text, one fact to a line, from fields that are already filled in.
 * Lines about latency, shift, picture note, speed and advice appear only where there is something
 * to tell.
 */
#include "RenderSummary.h"

namespace mqrv::render
{
namespace
{
// The most hits listed one by one. With 75 hits the line shows 60 numbers and then "... (75
// hits)"; exactly 60 are shown without the tail.
constexpr int maxOrderShown = 60;
}

juce::String RenderSummary::text() const
{
    juce::String out;
    out << "Plug-in: " << plugin.getFullPathName() << "\n";
    out << "Input: " << inputDescription << ", " << juce::String(seconds, 2) << " s at "
        << juce::roundToInt(sampleRate) << " Hz\n";
    out << "Group " << group << ": " << devices << (devices == 1 ? " device" : " devices") << " ("
        << formatName << "), detect " << detect << ", mode " << mode << ", re-arm " << rearm
        << ", lookahead " << lookahead;

    if (latency > 0)
        out << " (latency of " << latency << " samples taken out of the files)";

    if (shift > 0)
        out << ", shifted by " << shift << " samples of silence (taken out of the files)";

    out << "\n";
    out << "Knobs: " << knobs.joinIntoString(", ") << "\n";

    juce::StringArray order;

    for (const auto& hit : hits)
    {
        if (order.size() == maxOrderShown)
        {
            order.add("... (" + juce::String(static_cast<int>(hits.size())) + " hits)");
            break;
        }
        order.add(juce::String(hit.device + 1));
    }

    out << "Hit order: " << (order.isEmpty() ? juce::String("none") : order.joinIntoString(" "))
        << "\n";

    // hitsPerDevice needs an entry for each device file.
    for (size_t device = 0; device < deviceFiles.size(); ++device)
    {
        const int count = hitsPerDevice[device];
        // The extra space after "hit" matches the s of "hits", so the paths line up.
        out << "Device " << static_cast<int>(device + 1) << ": " << count
            << (count == 1 ? " hit  " : " hits ") << deviceFiles[device].getFullPathName() << "\n";
    }

    out << "Picture: " << picture.getFullPathName() << "\n";

    if (pictureNote.isNotEmpty())
        out << "  " << pictureNote << "\n";

    // The test also guards the division. An input of 30 s rendered in 1.5 s reads "20x real time".
    if (renderSeconds > 0.0)
        out << "Rendered in " << juce::String(renderSeconds, 2) << " s ("
            << juce::roundToInt(seconds / renderSeconds) << "x real time)\n";

    for (const auto& line : advice)
        out << "Advice: " << line << "\n";

    return out;
}
} // namespace mqrv::render
