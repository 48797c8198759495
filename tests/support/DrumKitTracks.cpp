#include "DrumKitTracks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace mqrv::test
{
namespace
{
constexpr const char* pacific = "BJA_Pacific";
constexpr const char* millo = "Millo_MultiLayered3";
constexpr float onsetFraction = 0.01f;
// Applied before the noise is added, so the final peak can differ from it by up to noiseFloor.
constexpr float trackPeak = 0.9f;
// An amplitude of 0.00001 is -100 dB relative to full scale.
constexpr float noiseFloor = 1.0e-5f;

// One recorded sample of a kit, stereo, from its onset on, at the kit's rate.
struct KitSample
{
    double sampleRate = 44100.0;
    // Two channels once a file has been read; without samples when it could not be.
    juce::AudioBuffer<float> samples;
};

// The file name stays empty when no instrument or layer matches, while the gain stays at 1.
struct Layer
{
    juce::String file;
    float low = 0.0f;
    float high = 1.0f;
    float gain = 1.0f;
};

KitSample readSample(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    KitSample sample;

    // Some kits ship a file whose name says one format and whose bytes are
    // another (an AIFF named .wav): every format is tried on its bytes.
    if (reader == nullptr)
        reader.reset(formats.createReaderFor(file.createInputStream()));

    if (reader == nullptr || reader->numChannels < 1)
        return sample;

    const auto length = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> raw(static_cast<int>(reader->numChannels), length);
    reader->read(&raw, 0, length, 0, true, true);

    float peak = 0.0f;
    for (int c = 0; c < raw.getNumChannels(); ++c)
        peak = std::max(peak, raw.getMagnitude(c, 0, length));

    int onset = 0;
    while (onset < length)
    {
        bool loud = false;
        for (int c = 0; c < raw.getNumChannels(); ++c)
            loud = loud || std::abs(raw.getSample(c, onset)) >= onsetFraction * peak;
        if (loud)
            break;
        ++onset;
    }

    sample.sampleRate = reader->sampleRate;
    sample.samples.setSize(2, length - onset);
    for (int c = 0; c < 2; ++c)
        sample.samples.copyFrom(c, 0, raw, std::min(c, raw.getNumChannels() - 1), onset,
                                length - onset);
    return sample;
}

// Kit samples are read once per process.
const KitSample& kitSample(const juce::File& file)
{
    // The lock is held while a file is read, so two threads asking for the same one cannot both
    // load it. Entries are never removed, so the returned reference stays valid after the lock is
    // released.
    static std::mutex lock;
    static std::map<juce::String, std::unique_ptr<KitSample>> cache;
    const std::lock_guard<std::mutex> guard(lock);
    // A first request inserts a null pointer, which marks the file as not yet read. A failed read
    // is stored too, as an empty sample, and is not tried again.
    auto& entry = cache[file.getFullPathName()];

    if (entry == nullptr)
        entry = std::make_unique<KitSample>(readSample(file));

    return *entry;
}

// A kit's drumkit.xml, read once per process; null when it is missing.
const juce::XmlElement* kitDocument(const char* kit)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<juce::XmlElement>> cache;
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = cache.find(kit);

    if (found != cache.end())
        return found->second.get();

    const auto xmlFile = drumKitFolder().getChildFile(kit).getChildFile("drumkit.xml");
    return cache.emplace(kit, juce::XmlDocument::parse(xmlFile)).first->second.get();
}

// The instrument's layer that Hydrogen plays for the velocity.
Layer layerFor(const char* kit, const char* instrument, float velocity)
{
    const auto* xml = kitDocument(kit);
    Layer chosen;

    if (xml == nullptr)
        return chosen;

    for (auto* list : xml->getChildWithTagNameIterator("instrumentList"))
        for (auto* item : list->getChildWithTagNameIterator("instrument"))
        {
            if (item->getChildElementAllSubText("name", {}) != instrument)
                continue;

            // Kits of the first format name one sample per instrument and no
            // layers.
            if (item->getChildByName("layer") == nullptr)
                chosen.file = item->getChildElementAllSubText("filename", {});

            for (auto* layer : item->getChildWithTagNameIterator("layer"))
            {
                const float low = layer->getChildElementAllSubText("min", "0").getFloatValue();
                const float high = layer->getChildElementAllSubText("max", "1").getFloatValue();

                if (velocity >= low && velocity <= high)
                {
                    chosen.file = layer->getChildElementAllSubText("filename", {});
                    chosen.low = low;
                    chosen.high = high;
                    chosen.gain = layer->getChildElementAllSubText("gain", "1").getFloatValue();
                }
            }
        }

    return chosen;
}

// Adds the sample at the rate, from the sample position on, scaled; a
// different rate is met by cubic interpolation.
void addSample(juce::AudioBuffer<float>& out, double rate, int at, const KitSample& sample,
               float gain)
{
    const int sourceLength = sample.samples.getNumSamples();
    // Source samples per output sample: 44100 Hz material in a 48000 Hz track advances by 0.91875.
    // At equal rates the step is 1, the fraction stays 0 and the source values are only scaled.
    const double step = sample.sampleRate / rate;
    // Ends the output before the position reaches the last source sample. An empty source makes
    // this negative, so nothing is added.
    const int length = static_cast<int>(std::floor((sourceLength - 1) / step));

    for (int c = 0; c < 2; ++c)
    {
        const float* in = sample.samples.getReadPointer(c);
        float* dest = out.getWritePointer(c);

        // A sample that rings past the end of the track is cut there. Only the end is checked, so
        // the start position must not be negative.
        for (int i = 0; i < length && at + i < out.getNumSamples(); ++i)
        {
            const double position = i * step;
            // Splits the position into a whole index and a fraction: at step 0.5, output sample 3
            // reads position 1.5, halfway between source samples 1 and 2. Neighbours outside the
            // source count as silence.
            const int k = static_cast<int>(position);
            const auto f = static_cast<float>(position - k);
            const float y0 = k > 0 ? in[k - 1] : 0.0f;
            const float y1 = in[k];
            const float y2 = k + 1 < sourceLength ? in[k + 1] : 0.0f;
            const float y3 = k + 2 < sourceLength ? in[k + 2] : 0.0f;
            // Catmull-Rom through the four neighbours.
            const float value = y1 + 0.5f * f *
                                         (y2 - y0 +
                                          f * (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3 +
                                               f * (3.0f * (y1 - y2) + y3 - y0)));
            dest[at + i] += gain * value;
        }
    }
}

std::vector<DrumStroke> strokesOf(DrumTrackId id)
{
    std::vector<DrumStroke> strokes;
    const double start = 0.1;

    switch (id)
    {
        case DrumTrackId::kickSnare:
        {
            // Four bars of quarter notes, kick on 1 and 3, snare on 2 and 4;
            // the second kick of each bar is soft.
            const float kick[] = {1.0f, 0.4f};
            const float snare[] = {0.9f, 0.8f};
            for (int beat = 0; beat < 16; ++beat)
            {
                const double t = start + beat * 0.5;
                if (beat % 2 == 0)
                    strokes.push_back({pacific, "BassDrum", t, kick[(beat / 2) % 2]});
                else
                    strokes.push_back({pacific, "Snare", t, snare[(beat / 2) % 2]});
            }
            break;
        }

        case DrumTrackId::tightHats:
        case DrumTrackId::looseHats:
        {
            // Two bars of 16th notes, accented on the beat. The kit's upper
            // layers of the closed hat are struck hard and ring on for 400 ms:
            // the loose hat; its lower layers die within 100 ms: the tight one.
            const bool tight = id == DrumTrackId::tightHats;
            const float tightAccent[] = {0.6f, 0.4f, 0.5f, 0.4f};
            const float looseAccent[] = {0.95f, 0.8f, 0.9f, 0.8f};
            const float* accent = tight ? tightAccent : looseAccent;
            const char* hat = "Hi Hat Closed";
            const double sixteenth = 60.0 / 140.0 / 4.0;
            for (int n = 0; n < 32; ++n)
                strokes.push_back({pacific, hat, start + n * sixteenth, accent[n % 4]});
            break;
        }

        case DrumTrackId::toms:
        {
            // Two bars of 16ths: four on the tom, four on the floor tom, then
            // tom and floor tom in turn, the strokes off the beat a little softer.
            const double sixteenth = 60.0 / 140.0 / 4.0;
            const float velocity[] = {0.95f, 0.8f, 0.9f, 0.8f};
            for (int n = 0; n < 32; ++n)
            {
                const bool floor = n < 16 ? (n / 4) % 2 == 1 : n % 2 == 1;
                strokes.push_back(
                    {pacific, floor ? "Floor Tom" : "Tom", start + n * sixteenth, velocity[n % 4]});
            }
            break;
        }

        case DrumTrackId::groove:
        {
            // Two bars at 96 bpm: hats on the 8ths, kick on 1 and the "and" of
            // 3, snare on 2 and 4, ghost notes about 18 dB down on the 16th
            // before 2 and after 3, and the last snare a flam whose grace note
            // comes 22 ms early.
            const double beat = 60.0 / 96.0;
            for (int bar = 0; bar < 2; ++bar)
            {
                const double b = start + bar * 4 * beat;
                for (int e = 0; e < 8; ++e)
                    strokes.push_back(
                        {millo, "Closed HH", b + e * beat / 2, e % 2 == 0 ? 0.9f : 0.6f});
                strokes.push_back({millo, "Kick", b, 1.0f});
                strokes.push_back({millo, "Kick", b + 2.5 * beat, 0.85f});
                strokes.push_back({millo, "Snare Rock", b + 0.75 * beat, 0.55f});
                strokes.push_back({millo, "Snare Rock", b + 2.25 * beat, 0.6f});
                strokes.push_back({millo, "Snare Rock", b + beat, 0.95f});
                if (bar == 1)
                    strokes.push_back({millo, "Snare Rock", b + 3 * beat - 0.022, 0.5f});
                strokes.push_back({millo, "Snare Rock", b + 3 * beat, 1.0f});
            }
            break;
        }

        case DrumTrackId::numTracks:
            break;
    }

    return strokes;
}
} // namespace

// A fixed system path. Where the kits are not there, drumKitsInstalled returns false and tracks
// come out empty.
juce::File drumKitFolder()
{
    return juce::File("/usr/share/hydrogen/data/drumkits");
}

bool drumKitsInstalled()
{
    for (const char* kit : {pacific, millo})
        if (!drumKitFolder().getChildFile(kit).getChildFile("drumkit.xml").existsAsFile())
            return false;

    // Also decodes one audio file, since a description alone does not show that samples can be
    // read. The result stays in the cache for later use.
    return kitSample(drumKitFolder().getChildFile(pacific).getChildFile("BD_08.aiff"))
               .samples.getNumSamples() > 0;
}

// Returns a string literal that the caller must not free; numTracks gives an empty string.
const char* drumTrackName(DrumTrackId id)
{
    switch (id)
    {
        case DrumTrackId::kickSnare:
            return "KickSnare120";
        case DrumTrackId::tightHats:
            return "TightHats140";
        case DrumTrackId::looseHats:
            return "LooseHats140";
        case DrumTrackId::toms:
            return "Toms140";
        case DrumTrackId::groove:
            return "GhostsAndFlam";
        case DrumTrackId::numTracks:
            break;
    }
    return "";
}

bool drumKitHas(const char* kit, const char* instrument)
{
    return layerFor(kit, instrument, 1.0f).file.isNotEmpty();
}

DrumTrack buildDrumTrack(DrumTrackId id, double sampleRate, bool inverted)
{
    if (!drumKitsInstalled())
    {
        DrumTrack track;
        track.name = drumTrackName(id);
        track.sampleRate = sampleRate;
        track.inverted = inverted;
        return track;
    }

    return buildStrokeTrack(drumTrackName(id), strokesOf(id), sampleRate, inverted);
}

DrumTrack buildStrokeTrack(const std::string& name, std::vector<DrumStroke> strokes,
                           double sampleRate, bool inverted)
{
    DrumTrack track;
    track.name = name;
    track.sampleRate = sampleRate;
    track.inverted = inverted;

    std::sort(strokes.begin(), strokes.end(),
              [](const DrumStroke& a, const DrumStroke& b) { return a.time < b.time; });

    for (const auto& stroke : strokes)
        if (!drumKitHas(stroke.kit, stroke.instrument))
            return track;

    if (strokes.empty())
        return track;

    const double end = strokes.back().time + 1.0;
    track.samples.setSize(2, static_cast<int>(end * sampleRate));
    track.samples.clear();

    std::vector<int> starts;

    for (const auto& stroke : strokes)
    {
        const auto layer = layerFor(stroke.kit, stroke.instrument, stroke.velocity);
        const auto& sample =
            kitSample(drumKitFolder().getChildFile(stroke.kit).getChildFile(layer.file));

        // A stroke that cannot sound would still be counted as a hit.
        if (sample.samples.getNumSamples() == 0)
        {
            track.samples.setSize(0, 0);
            track.hits.clear();
            return track;
        }

        const int at = static_cast<int>(std::lround(stroke.time * sampleRate));
        addSample(track.samples, sampleRate, at, sample, stroke.velocity * layer.gain);
        starts.push_back(at);
    }

    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        peak = std::max(peak, track.samples.getMagnitude(c, 0, track.length()));

    if (peak > 0.0f)
        track.samples.applyGain(trackPeak / peak);

    // A recording's noise floor, far below any threshold, so that a stem
    // shows where its envelope is open even where the kit is silent.
    juce::Random noise(19);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < track.length(); ++i)
            track.samples.addSample(c, i, noiseFloor * (2.0f * noise.nextFloat() - 1.0f));

    if (inverted)
        track.samples.applyGain(-1.0f);

    const int group = static_cast<int>(std::lround(hitGroupSeconds * sampleRate));
    const int early = static_cast<int>(std::lround(0.010 * sampleRate));

    for (const int at : starts)
    {
        if (!track.hits.empty() && at - track.hits.back().onset < group)
        {
            ++track.hits.back().strokes;
            continue;
        }
        track.hits.push_back({at, 1, 0.0f});
    }

    for (auto& hit : track.hits)
        for (int c = 0; c < 2; ++c)
            hit.peak =
                std::max(hit.peak, track.samples.getMagnitude(
                                       c, hit.onset, std::min(early, track.length() - hit.onset)));

    return track;
}

int shortestGap(const DrumTrack& track)
{
    int gap = track.length();

    for (size_t h = 1; h < track.hits.size(); ++h)
        gap = std::min(gap, track.hits[h].onset - track.hits[h - 1].onset);

    return gap;
}
} // namespace mqrv::test
