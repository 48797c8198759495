#include "RenderJob.h"

#include "DeviceGroupHost.h"
#include "HitTracker.h"
#include "InputMaterial.h"
#include "OutputFolder.h"
#include "ProgressBar.h"
#include "RenderPicture.h"
#include "RenderSummary.h"
#include "WaveformOverview.h"

namespace mqrv::render
{
RenderJob::RenderJob(const RenderOptions& optionsToUse, const juce::File& defaultPlugin,
                     const juce::String& notFoundText)
    : options(optionsToUse), notFound(notFoundText)
{
    pluginFile = options.plugin != juce::File() ? options.plugin : defaultPlugin;
}

namespace
{
// What the render loop measured along the way.
struct Measured
{
    Measured(int devices, juce::int64 length)
        : inputWave(RenderPicture::waveformColumns, length),
          deviceWaves(static_cast<size_t>(devices),
                      WaveformOverview(RenderPicture::waveformColumns, length)),
          hits(devices)
    {
    }

    WaveformOverview inputWave;
    std::vector<WaveformOverview> deviceWaves;
    HitTracker hits;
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
    const auto from = juce::jmax<juce::int64>(position, latency);
    const auto to = juce::jmin<juce::int64>(position + count, length + latency);

    if (from >= to)
        return true;

    const int aligned = static_cast<int>(to - from);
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

    juce::AudioBuffer<float> block(2, options.blockSize);
    std::vector<juce::AudioBuffer<float>> deviceOutputs;

    // Each device's output runs its latency behind the input: the input is
    // followed by that much silence, and each file starts that far in, so
    // every file lines up with the input sample for sample.
    measured.latency = group.getLargestLatency();
    const juce::int64 total = length + measured.latency;

    for (juce::int64 position = 0; position < total; position += options.blockSize)
    {
        const int count =
            static_cast<int>(juce::jmin<juce::int64>(options.blockSize, total - position));
        const int inputCount =
            static_cast<int>(juce::jlimit<juce::int64>(0, count, length - position));

        if (inputCount > 0)
        {
            input.read(block, position, inputCount);
            measured.inputWave.add(block, inputCount, position);
        }

        for (int channel = 0; channel < 2; ++channel)
            block.clear(channel, inputCount, options.blockSize - inputCount);

        group.process(block, count, deviceOutputs);

        for (int device = 0; device < options.devices; ++device)
            if (!writeAligned(device, group.getLatency(device),
                              deviceOutputs[static_cast<size_t>(device)], count, position, length,
                              outputs, measured, error))
                return false;

        progress.update(juce::jmin(position + count, length));
    }

    progress.finish();
    measured.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return true;
}

RenderSummary makeSummary(const RenderOptions& options, const juce::File& plugin,
                          const InputMaterial& input, const OutputFolder& outputs,
                          const Measured& measured)
{
    RenderSummary report;
    report.plugin = plugin;
    report.inputDescription = input.getDescription();
    report.seconds = static_cast<double>(input.getLength()) / input.getSampleRate();
    report.sampleRate = input.getSampleRate();
    report.formatName = options.format == PluginFormat::vst3 ? "VST3" : "VST2";
    report.devices = options.devices;
    report.group = groupName(options.group);
    report.mode = modeName(options.mode);
    report.lookahead = lookaheadName(options.lookahead);
    report.rearm = rearmName(options.rearm);
    report.detect = detectName(options.detect);
    report.latency = measured.latency;
    report.hits = measured.hits.hitsInOrder();
    report.picture = outputs.pictureFile();
    report.renderSeconds = measured.renderSeconds;

    for (int device = 0; device < options.devices; ++device)
    {
        report.hitsPerDevice.push_back(measured.hits.hitsOf(device));
        report.deviceFiles.push_back(outputs.deviceFile(device));
    }

    return report;
}

RenderPicture::Content makePicture(const RenderOptions& options, const InputMaterial& input,
                                   const RenderSummary& report, const Measured& measured)
{
    const int devices = options.devices;
    RenderPicture::Content picture;
    picture.title = "Mardon QRV: " + input.getDescription();
    // The timed group choices only where they are on, to keep the line short.
    const juce::String lookahead = options.lookahead != 0 ? ", lookahead " + report.lookahead : "";
    const juce::String rearm = options.rearm != 0 ? ", re-arm " + report.rearm : "";
    const juce::String detect = options.detect != 0 ? ", detect " + report.detect : "";
    picture.details = juce::String(devices) + (devices == 1 ? " device" : " devices") + ", group " +
                      report.group + ", " + report.mode + detect + ", threshold " +
                      juce::String(options.threshold, 2) + ", hold " +
                      juce::String(options.hold, 2) + lookahead + rearm + ", " +
                      juce::String(report.seconds, 2) + " s at " +
                      juce::String(juce::roundToInt(report.sampleRate)) + " Hz";
    picture.threshold = options.threshold;
    picture.sampleRate = report.sampleRate;
    picture.length = input.getLength();
    picture.input = &measured.inputWave;
    picture.hits = report.hits;
    picture.hitsPerDevice = report.hitsPerDevice;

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

    if (options.input == juce::File())
        input = std::make_unique<InputMaterial>();
    else if ((input = InputMaterial::open(options.input, error)) == nullptr)
        return false;

    auto outputs = OutputFolder::prepare(options.outputFolder, options.devices, options.overwrite,
                                         options.input, error);

    if (outputs == nullptr)
        return false;

    const double sampleRate = input->getSampleRate();
    auto group = DeviceGroupHost::create(pluginFile, options, sampleRate, error);

    if (group == nullptr || !outputs->open(sampleRate, error))
        return false;

    Measured measured(options.devices, input->getLength());

    if (!renderAll(options, *input, *group, *outputs, measured, error))
        return false;

    const auto report = makeSummary(options, pluginFile, *input, *outputs, measured);

    if (!RenderPicture::writePng(
            RenderPicture::draw(makePicture(options, *input, report, measured)),
            outputs->pictureTemporary()))
    {
        error = "cannot write " + outputs->pictureFile().getFullPathName();
        return false;
    }

    if (!outputs->commit(error))
        return false;

    summary = report.text();
    return true;
}
} // namespace mqrv::render
