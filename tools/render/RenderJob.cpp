/*
 * Carries out one render, from checking the options to putting the finished files in place. run()
 * settles the input, the drawn stretch, the output folder and the plug-in before any sound is
 * processed; then renderAll() sends the input through the device group block by block, writes the
 * stems and fills Measured. The summary is built from those measurements, and the hit map and
 * picture from the summary. Output time runs behind input time by the shift plus a device's
 * latency, and measurements and files are kept in input time. All files stay temporary until
 * commit, the last step that can fail.
 */
#include "RenderJob.h"

#include "DetectorFindings.h"
#include "DeviceGroupHost.h"
#include "EnvelopeTime.h"
#include "GroupFacts.h"
#include "HitMap.h"
#include "HitTracker.h"
#include "InputAnalysis.h"
#include "InputMaterial.h"
#include "OutputFolder.h"
#include "PluginFile.h"
#include "ProgressBar.h"
#include "RenderAdvice.h"
#include "RenderPicture.h"
#include "RenderSummary.h"
#include "StopRequest.h"
#include "WaveformOverview.h"

namespace mqrv::render
{
RenderJob::RenderJob(const RenderOptions& optionsToUse, const juce::File& defaultPlugin,
                     const juce::String& notFoundText)
    : options(optionsToUse), notFound(notFoundText)
{
    // May still be empty when no default was found; run() then fails with notFound as the reason.
    pluginFile = options.plugin != juce::File() ? options.plugin : defaultPlugin;
}

namespace
{
const char* const stoppedText = "stopped; nothing was written";

// The stretch of the input that the picture draws, in samples, and whether a
// strip of the whole input goes above it.
struct PictureStretch
{
    juce::int64 from = 0;
    juce::int64 to = 0;
    bool overview = false;
};

// The stretch --view asks for; without it the whole input, or the first
// seconds of a long one under a strip of the whole. False with the reason in
// error when the view goes beyond the input.
bool choosePictureStretch(const RenderOptions& options, const InputMaterial& input,
                          PictureStretch& stretch, juce::String& error)
{
    const double rate = input.getSampleRate();
    const auto length = input.getLength();
    const double seconds = static_cast<double>(length) / rate;

    if (options.view.given)
    {
        // The length as the summary prints it counts as the end.
        if (options.view.end > seconds + 0.005)
        {
            error = "--view " + juce::String(options.view.start) + ":" +
                    juce::String(options.view.end) + " goes beyond the end of the input (" +
                    juce::String(seconds, 2) + " s)";
            return false;
        }

        stretch.from = static_cast<juce::int64>(options.view.start * rate);

        // The slack for the end lets a view start in the last moments of the input or just past
        // them. Refusing that here also keeps from + 1 within the length, as the limits below
        // need.
        if (stretch.from >= length)
        {
            error = "--view " + juce::String(options.view.start) + ":" +
                    juce::String(options.view.end) + " starts at or after the end of the input (" +
                    juce::String(seconds, 2) + " s)";
            return false;
        }

        // Cuts an end that passed through the slack back to the input's length and keeps at least
        // one sample. An input of 9996 samples at 1000 Hz accepts --view 0:10, and the end of
        // 10000 becomes 9996.
        stretch.to = juce::jlimit<juce::int64>(stretch.from + 1, length,
                                               static_cast<juce::int64>(options.view.end * rate));
        return true;
    }

    // An input of exactly 20 s is still drawn whole. One of 25 s at 48000 Hz gets the strip and a
    // detail of samples 0 to 480000.
    stretch.overview = seconds > PictureFacts::longInputSeconds;
    stretch.to =
        stretch.overview ? static_cast<juce::int64>(PictureFacts::detailSeconds * rate) : length;
    return true;
}

// What the render loop measured along the way.
struct Measured
{
    // The input's wave and the device waves cover the same stretch with the same number of
    // columns, so a column means the same moment in each lane. The findings use the render's own
    // detector choice and threshold, which makes them comparable with the devices' hits.
    Measured(const RenderOptions& options, double sampleRate, juce::int64 length,
             const PictureStretch& stretch, juce::int64 envelopeSamples)
        : inputWave(RenderPicture::waveformColumns, stretch.from, stretch.to),
          wholeWave(RenderPicture::waveformColumns, 0, length),
          deviceWaves(static_cast<size_t>(options.devices),
                      WaveformOverview(RenderPicture::waveformColumns, stretch.from, stretch.to)),
          hits(options.devices, envelopeSamples, options.detect),
          findings(options.detect, options.threshold, sampleRate),
          input(GroupFacts::levelFor(options.threshold),
                juce::roundToInt(RenderAdvice::onsetQuietSeconds * sampleRate),
                RenderAdvice::shortestQuiet(sampleRate)),
          envelopeLength(envelopeSamples)
    {
    }

    WaveformOverview inputWave;
    WaveformOverview wholeWave;
    std::vector<WaveformOverview> deviceWaves;
    HitTracker hits;
    DetectorFindings findings;
    InputAnalysis input;
    juce::int64 envelopeLength;
    int latency = 0; // the largest a device reported, taken out of the files
    double renderSeconds = 0.0;
};

// One device's output for the block from position on, in output time: the
// part that lines up with the input once the device's latency is taken out.
// False with the reason in error when the write fails.
bool writeAligned(int device, int latency, juce::AudioBuffer<float>& output, int count,
                  juce::int64 position, juce::int64 length, OutputFolder& outputs,
                  Measured& measured, juce::String& error)
{
    // The latency passed in includes the shift. With a length of 1000, a latency of 100 and blocks
    // of 512, the first block gives its samples 100 to 511 as input samples 0 to 411, the second
    // gives 412 to 923 and the last, of 76 samples, gives 924 to 999: exactly 1000 frames in the
    // file.
    const auto from = juce::jmax<juce::int64>(position, latency);
    const auto to = juce::jmin<juce::int64>(position + count, length + latency);

    // The block lies wholly before this device's first aligned sample or after its last one. The
    // latter happens when another device has a larger latency and the loop runs on for it.
    if (from >= to)
        return true;

    const int aligned = static_cast<int>(to - from);
    // Refers to the samples in output without copying them, so it is valid only while output keeps
    // its memory.
    const juce::AudioBuffer<float> part(output.getArrayOfWritePointers(), output.getNumChannels(),
                                        static_cast<int>(from - position), aligned);
    measured.deviceWaves[static_cast<size_t>(device)].add(part, aligned, from - latency);
    measured.hits.add(device, part, aligned, from - latency);

    if (outputs.write(device, part, aligned))
        return true;

    error = "cannot write " + outputs.deviceFile(device).getFullPathName();
    return false;
}

// Sends the whole input through the group block by block and writes each
// device's output; false with the reason in error when a write fails.
bool renderAll(const RenderOptions& options, InputMaterial& input, DeviceGroupHost& group,
               OutputFolder& outputs, Measured& measured, juce::String& error)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto length = input.getLength();
    ProgressBar progress(length, input.getSampleRate());

    // block is what the group gets, silence included; inputBlock holds just the samples read from
    // the input, packed from its start, so the measurements never see the added silence.
    juce::AudioBuffer<float> block(2, options.blockSize);
    juce::AudioBuffer<float> inputBlock(2, options.blockSize);
    std::vector<juce::AudioBuffer<float>> deviceOutputs;

    // Each device's output runs its latency behind the input: the input is
    // followed by that much silence, and each file starts that far in, so
    // every file lines up with the input sample for sample. A shift puts
    // silence before the input, and the files start that much further in.
    measured.latency = group.getLargestLatency();
    const juce::int64 shift = options.shift;
    // A shift of 100, a length of 1000 and a largest latency of 64 make 1164 samples, just enough
    // for the slowest device to deliver its last aligned sample.
    const juce::int64 total = shift + length + measured.latency;

    for (juce::int64 position = 0; position < total; position += options.blockSize)
    {
        // Asked once per block, so a stop takes effect before the next block is processed.
        if (StopRequest::requested())
        {
            error = stoppedText;
            return false;
        }

        const int count =
            static_cast<int>(juce::jmin<juce::int64>(options.blockSize, total - position));
        // The part of the block that the input fills, in the block and in the
        // input.
        const auto inputFrom = juce::jlimit<juce::int64>(0, count, shift - position);
        // With a shift of 100, a length of 1000 and blocks of 512, the first block takes input
        // samples 0 to 411 at its offset 100, and the block at 1024 takes samples 924 to 999 at
        // offset 0. In a block wholly before or after the input both limits meet, and the count is
        // 0.
        const auto inputTo = juce::jlimit<juce::int64>(0, count, shift + length - position);
        const int inputCount = static_cast<int>(juce::jmax<juce::int64>(0, inputTo - inputFrom));
        const auto inputPosition = position + inputFrom - shift;

        // Whatever the input does not fill must be silent; without this, samples of the block
        // before would sound again in the shift or the latency tail.
        block.clear();

        if (inputCount > 0)
        {
            input.read(inputBlock, inputPosition, inputCount);
            // The positions given to the measurements are input positions, so findings and
            // waveforms do not move with the shift.
            measured.inputWave.add(inputBlock, inputCount, inputPosition);
            measured.wholeWave.add(inputBlock, inputCount, inputPosition);
            measured.input.add(inputBlock, inputCount, inputPosition);
            measured.findings.add(inputBlock, inputCount, inputPosition);

            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom(channel, static_cast<int>(inputFrom), inputBlock, channel, 0,
                               inputCount);
        }

        // Runs for blocks without input too: the silence after the input is what brings out the
        // samples still held back by the devices' latency.
        group.process(block, count, deviceOutputs);

        // Each device is aligned by its own latency, not by the largest one, so devices that
        // report different latencies still line up with each other.
        for (int device = 0; device < options.devices; ++device)
            if (!writeAligned(device, static_cast<int>(shift) + group.getLatency(device),
                              deviceOutputs[static_cast<size_t>(device)], count, position, length,
                              outputs, measured, error))
                return false;

        // Counts in input time: the silence of a shift would give a negative value and the latency
        // tail one beyond the length, so both are cut off.
        progress.update(juce::jlimit<juce::int64>(0, length, position + count - shift));
    }

    progress.finish();
    measured.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return true;
}

// "0.4" or "0.001": a knob value as it was given, without trailing zeros.
juce::String knobText(float value)
{
    return juce::String(value);
}

juce::String timedKnob(const char* name, float value)
{
    return juce::String(name) + " " + knobText(value) + " (" +
           EnvelopeTime::text(EnvelopeTime::secondsFor(value)) + ")";
}

juce::String thresholdText(float threshold)
{
    return "threshold " + knobText(threshold) +
           (GroupFacts::isDetectionOff(threshold) ? juce::String(" (detection off)")
                                                  : " (" + thresholdDbText(threshold) + ")");
}

// What the picture shows, and how to draw another stretch.
juce::String pictureNote(const PictureStretch& stretch, const InputMaterial& input,
                         const std::vector<HitTracker::Hit>& hits)
{
    // Comes first, so crowded marks are reported instead of the range, even for a long input with
    // a strip.
    if (RenderPicture::crowded(hits, stretch.from, stretch.to))
        return "some hits lie closer than two pixels apart, so their marks run together; "
               "--view START:END (seconds) draws a shorter stretch";

    const double rate = input.getSampleRate();
    const double from = static_cast<double>(stretch.from) / rate;
    const double to = static_cast<double>(stretch.to) / rate;
    const double seconds = static_cast<double>(input.getLength()) / rate;
    const auto range = juce::String(from, 2) + " to " + juce::String(to, 2) + " s";
    // Suggests the stretch that follows, of equal length: after 0 to 10 s it is 10 to 20 s, cut at
    // the end of the input.
    const auto another =
        juce::String(to, 0) + ":" + juce::String(juce::jmin(seconds, 2.0 * to - from), 0);

    if (stretch.overview)
        return "the whole input in a strip, " + range +
               " in detail; --view START:END (seconds, e.g. --view " + another +
               ") draws another stretch";

    if (stretch.from > 0 || stretch.to < input.getLength())
        return range + " of " + juce::String(seconds, 2) +
               " s; --view START:END (seconds) draws another stretch";

    return "";
}

// The format the plug-in file is loaded as, told by its name as the loader
// tells it.
juce::String formatNameOf(const juce::File& plugin)
{
    if (plugin.hasFileExtension("vst3"))
        return "VST3";
    if (plugin.hasFileExtension("lv2"))
        return "LV2";
    // Anything without the two extensions above counts as VST2; an unknown name is not an error
    // here.
    return "VST2";
}

// The hit map's files into their temporaries; false with the reason in error.
bool writeHitMap(const RenderSummary& report, int devices, OutputFolder& outputs,
                 juce::String& error)
{
    using Kind = OutputFolder::HitMapFile;
    // All three contents are built in memory before the first one is written. Only the MIDI file
    // needs the number of devices besides the hits and the rate.
    const std::pair<Kind, juce::MemoryBlock> files[] = {
        {Kind::table, HitMap::table(report.hits, report.sampleRate)},
        {Kind::labels, HitMap::labels(report.hits, report.sampleRate)},
        {Kind::midi, HitMap::midi(report.hits, devices, report.sampleRate)}};

    for (const auto& [kind, content] : files)
        if (!outputs.writeHitMap(kind, content))
        {
            // Names the target the user knows rather than the temporary file that could not be
            // written.
            error = "cannot write " + outputs.hitMapFile(kind).getFullPathName();
            return false;
        }

    return true;
}

RenderSummary makeSummary(const RenderOptions& options, const juce::File& plugin,
                          const InputMaterial& input, const OutputFolder& outputs,
                          const PictureStretch& stretch, const Measured& measured)
{
    RenderSummary report;
    report.plugin = plugin;
    report.inputDescription = input.getDescription();
    report.seconds = static_cast<double>(input.getLength()) / input.getSampleRate();
    report.sampleRate = input.getSampleRate();
    report.formatName = formatNameOf(plugin);
    report.devices = options.devices;
    report.group = groupName(options.group);
    report.mode = modeName(options.mode);
    report.lookahead = lookaheadName(options.lookahead);
    report.rearm = rearmName(options.rearm);
    report.detect = detectName(options.detect);
    report.knobs = {thresholdText(options.threshold), timedKnob("attack", options.attack),
                    timedKnob("hold", options.hold), timedKnob("decay", options.decay)};
    report.latency = measured.latency;
    report.shift = options.shift;
    // Must be filled before the picture note and the advice, which both read the hits from the
    // report.
    report.hits = measured.hits.hitsInOrder();
    report.picture = outputs.pictureFile();
    report.pictureNote = pictureNote(stretch, input, report.hits);
    report.renderSeconds = measured.renderSeconds;

    // Holds pointers into options, measured and this report, so it is good only within this
    // function; the advice comes back as text and keeps none of them.
    RenderAdvice::Facts facts;
    facts.options = &options;
    facts.input = &measured.input;
    facts.hits = &report.hits;
    facts.findings = &measured.findings.findings();
    facts.length = input.getLength();
    facts.sampleRate = input.getSampleRate();
    facts.envelopeLength = measured.envelopeLength;
    report.advice = RenderAdvice::lines(facts);

    for (int device = 0; device < options.devices; ++device)
    {
        report.hitsPerDevice.push_back(measured.hits.hitsOf(device));
        report.deviceFiles.push_back(outputs.deviceFile(device));
    }

    return report;
}

// The result points at the waveforms inside measured instead of copying them, so measured must
// stay alive and unchanged until the picture is drawn.
RenderPicture::Content makePicture(const RenderOptions& options, const InputMaterial& input,
                                   const RenderSummary& report, const PictureStretch& stretch,
                                   const Measured& measured)
{
    const int devices = options.devices;
    RenderPicture::Content picture;
    picture.title = "Mardon QRV: " + input.getDescription();
    picture.settings = {juce::String(devices) + (devices == 1 ? " device" : " devices"),
                        "group " + report.group, report.mode};

    // The detector and the timed group choices only where they are not the
    // default, to keep the line short.
    if (options.detect != 0)
        picture.settings.add("detect " + report.detect);

    picture.settings.addArray(report.knobs);

    if (options.lookahead != 0)
        picture.settings.add("lookahead " + report.lookahead);
    if (options.rearm != 0)
        picture.settings.add("re-arm " + report.rearm);

    picture.settings.add(juce::String(report.seconds, 2) + " s at " +
                         juce::String(juce::roundToInt(report.sampleRate)) + " Hz");
    picture.threshold = options.threshold;
    picture.sampleRate = report.sampleRate;
    picture.length = input.getLength();
    picture.from = stretch.from;
    picture.to = stretch.to;
    picture.input = &measured.inputWave;
    // The wave of the whole input is measured in each render, but it is handed on only when the
    // stretch calls for the strip.
    picture.whole = stretch.overview ? &measured.wholeWave : nullptr;
    picture.hits = report.hits;
    picture.hitsPerDevice = report.hitsPerDevice;

    // The loop variable has to be a reference: the address of a copy would be gone after each
    // turn.
    for (const auto& wave : measured.deviceWaves)
        picture.devices.push_back(&wave);

    return picture;
}
} // namespace

bool RenderJob::run(juce::String& summary, juce::String& error)
{
    if (pluginFile == juce::File())
    {
        error = notFound;
        return false;
    }

    std::unique_ptr<InputMaterial> input;

    // Without an input file the default material is used. Otherwise open() gives the reason in
    // error when it returns null.
    if (options.input == juce::File())
        input = std::make_unique<InputMaterial>();
    else if ((input = InputMaterial::open(options.input, error)) == nullptr)
        return false;

    // Taken now so that the warnings are there even if a later step fails, and taken again after
    // the whole input has been read.
    warnings = input->warnings();

    // Each stem has as many frames as the input, whatever the shift and latency, so the input's
    // length alone decides. The limit is 536870399 frames, about 11184 s at 48000 Hz.
    if (input->getLength() > OutputFolder::mostStemFrames)
    {
        error = "the input " + input->getDescription() + " lasts " +
                juce::String(static_cast<double>(input->getLength()) / input->getSampleRate(), 2) +
                " s: its stems would pass 4 GiB, more than a WAV file holds; split it into "
                "parts of at most " +
                juce::String(
                    static_cast<double>(OutputFolder::mostStemFrames) / input->getSampleRate(), 0) +
                " s";
        return false;
    }

    PictureStretch stretch;

    if (!choosePictureStretch(options, *input, stretch, error))
        return false;

    // Refuses existing targets or an unusable folder before the plug-in is loaded, so a long
    // render cannot fail on them at its end.
    auto outputs = OutputFolder::prepare(options.outputFolder, options.devices, options.overwrite,
                                         options.input, error, options.hitMap);

    if (outputs == nullptr)
        return false;

    const double sampleRate = input->getSampleRate();
    // Declared before group so that it is destroyed after it: the link to an LV2 bundle must stay
    // while the devices loaded through it exist.
    PluginFile plugin;

    if (!plugin.use(pluginFile, error))
        return false;

    auto group = DeviceGroupHost::create(plugin.toLoad(), options, sampleRate, error);

    // The stems are opened only once the group exists, so a plug-in that does not load leaves no
    // folder or temporary stems behind.
    if (group == nullptr || !outputs->open(sampleRate, error))
        return false;

    Measured measured(options, sampleRate, input->getLength(), stretch,
                      EnvelopeTime::samples(options.attack, options.hold, options.decay,
                                            static_cast<int>(sampleRate)));

    if (!renderAll(options, *input, *group, *outputs, measured, error))
        return false;

    warnings = input->warnings();
    // Gets pluginFile, not plugin.toLoad(), so the summary names the file the user knows and not a
    // link in a temporary folder.
    const auto report = makeSummary(options, pluginFile, *input, *outputs, stretch, measured);

    if (options.hitMap && !writeHitMap(report, options.devices, *outputs, error))
        return false;

    // Goes to the temporary file, like the stems and the hit map, while the error names the
    // target.
    if (!RenderPicture::writePng(
            RenderPicture::draw(makePicture(options, *input, report, stretch, measured)),
            outputs->pictureTemporary()))
    {
        error = "cannot write " + outputs->pictureFile().getFullPathName();
        return false;
    }

    // Stopped while the picture was drawn: nothing replaces its target.
    if (StopRequest::requested())
    {
        error = stoppedText;
        return false;
    }

    // Comes after everything else has been written, so the targets are replaced only by a complete
    // set.
    if (!outputs->commit(error))
        return false;

    // Filled on success only; after a failure the caller's summary is unchanged and error holds
    // the reason.
    summary = report.text();
    return true;
}
} // namespace mqrv::render
