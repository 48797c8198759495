#include "RenderRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace mqrv::test
{
namespace
{
constexpr int devices = 3;
// The MIDI file's clock: 960 ticks a beat at 120 beats a minute.
constexpr double ticksPerSecond = 1920.0;
constexpr int firstNote = 36;

struct StemHit
{
    int device = 0; // 1-based
    juce::int64 start = 0;
    juce::int64 length = 0;
};

// Every hit in the stems, in order of time, from their sounding samples.
std::vector<StemHit> hitsInStems(const juce::File& folder)
{
    std::vector<StemHit> hits;

    for (int device = 1; device <= devices; ++device)
        for (const auto& run : soundingRuns(
                 readSound(folder.getChildFile("device-" + juce::String(device) + ".wav")).samples))
            hits.push_back({device, run.start, run.end - run.start});

    std::sort(hits.begin(), hits.end(),
              [](const StemHit& a, const StemHit& b) { return a.start < b.start; });
    return hits;
}

// The note-ons of a MIDI file as Debian's mido (with Debian's Python) reads them, with its tempo
// map: "note seconds velocity" a line.
juce::StringArray notesReadByMido(const juce::File& midi)
{
    const char* script = "import sys, mido\n"
                         "t = 0.0\n"
                         "for m in mido.MidiFile(sys.argv[1]):\n"
                         "    t += m.time\n"
                         "    if m.type == 'note_on' and m.velocity > 0:\n"
                         "        print(m.note, repr(t), m.velocity)\n";
    juce::ChildProcess python;
    EXPECT_TRUE(
        python.start(juce::StringArray{"/usr/bin/python3", "-c", script, midi.getFullPathName()}));
    const auto output = python.readAllProcessOutput();
    EXPECT_TRUE(python.waitForProcessToFinish(30000));
    EXPECT_EQ(python.getExitCode(), 0u) << output;
    auto lines = juce::StringArray::fromLines(output.trim());
    lines.removeEmptyStrings();
    return lines;
}

// The hit map lists every hit of the stems: the table and the labels with
// their first samples and lengths, and the MIDI file, read by another
// program, with a note on each stem's first sample, one note per device.
TEST(RenderHitMap, MapsEveryHitOfTheStems)
{
    const auto work = freshWorkFolder();
    const auto input = work.getChildFile("bursts.wav");
    auto signal = BurstSignal::regular(10, 9000);
    signal.starts[4] += 777; // off the beat grid and off the block grid
    writeSignal(input, signal, 2);
    const auto out = work.getChildFile("out");

    const auto run = runRender(
        {"--input", input.getFullPathName(), "--out", out.getFullPathName(), "--hit-map"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto hits = hitsInStems(out);
    ASSERT_EQ(hits.size(), 10u) << run.output;

    auto table = juce::StringArray::fromLines(out.getChildFile("hits.csv").loadFileAsString());
    table.removeEmptyStrings();
    ASSERT_EQ(table.size(), 11);
    EXPECT_EQ(table[0], "hit,device,onset_sample,onset_seconds,peak_dbfs,length_samples");

    auto labels = juce::StringArray::fromLines(out.getChildFile("hits.txt").loadFileAsString());
    labels.removeEmptyStrings();
    ASSERT_EQ(labels.size(), 10);

    const auto notes = notesReadByMido(out.getChildFile("hits.mid"));
    ASSERT_EQ(notes.size(), 10) << notes.joinIntoString("\n");
    const double peakDb = 20.0 * std::log10(static_cast<double>(burstLevel));
    const int velocity = 1 + static_cast<int>(std::lround(126.0 * (peakDb + 60.0) / 60.0));

    for (size_t i = 0; i < hits.size(); ++i)
    {
        const auto& hit = hits[i];
        const auto row = juce::StringArray::fromTokens(table[static_cast<int>(i) + 1], ",", "");
        ASSERT_EQ(row.size(), 6) << table[static_cast<int>(i) + 1];
        EXPECT_EQ(row[0].getIntValue(), static_cast<int>(i) + 1);
        EXPECT_EQ(row[1].getIntValue(), hit.device);
        EXPECT_EQ(row[2].getLargeIntValue(), hit.start);
        EXPECT_NEAR(row[3].getDoubleValue(), static_cast<double>(hit.start) / testRate, 1e-6);
        EXPECT_NEAR(row[4].getDoubleValue(), peakDb, 0.01);
        EXPECT_EQ(row[5].getLargeIntValue(), hit.length);

        const auto label = juce::StringArray::fromTokens(labels[static_cast<int>(i)], "\t", "");
        ASSERT_EQ(label.size(), 3) << labels[static_cast<int>(i)];
        EXPECT_NEAR(label[0].getDoubleValue(), static_cast<double>(hit.start) / testRate, 1e-6);
        EXPECT_NEAR(label[1].getDoubleValue(),
                    static_cast<double>(hit.start + hit.length) / testRate, 1e-6);
        EXPECT_EQ(label[2],
                  juce::String(static_cast<int>(i) + 1) + ": device " + juce::String(hit.device));

        const auto note = juce::StringArray::fromTokens(notes[static_cast<int>(i)], " ", "");
        ASSERT_EQ(note.size(), 3) << notes[static_cast<int>(i)];
        EXPECT_EQ(note[0].getIntValue(), firstNote + hit.device - 1);
        // On the stem's first sample, to the nearest tick.
        EXPECT_NEAR(note[1].getDoubleValue() * testRate, static_cast<double>(hit.start),
                    testRate / ticksPerSecond / 2.0 + 0.5)
            << notes[static_cast<int>(i)];
        EXPECT_EQ(note[2].getIntValue(), velocity);
    }
}

// Without --hit-map the folder holds the stems and the picture only.
TEST(RenderHitMap, NotWrittenUnlessAskedFor)
{
    const auto work = freshWorkFolder();
    const auto out = work.getChildFile("out");
    const auto run = runRender({"--out", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(namesIn(out),
              juce::StringArray({"device-1.wav", "device-2.wav", "device-3.wav", "render.png"}));
}
} // namespace
} // namespace mqrv::test
