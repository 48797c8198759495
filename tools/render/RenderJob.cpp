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
RenderJob::RenderJob(const RenderOptions& optionsToUse, const juce::File& defaultVst3,
                     const juce::File& defaultVst2)
    : options(optionsToUse)
{
    pluginFile = options.plugin != juce::File()         ? options.plugin
                 : options.format == PluginFormat::vst3 ? defaultVst3
                                                        : defaultVst2;
}

bool RenderJob::run(juce::String& summary, juce::String& error)
{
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

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto length = input->getLength();
    const int devices = options.devices;
    WaveformOverview inputWave(RenderPicture::waveformColumns, length);
    std::vector<WaveformOverview> deviceWaves(
        static_cast<size_t>(devices), WaveformOverview(RenderPicture::waveformColumns, length));
    HitTracker hits(devices);
    ProgressBar progress(length, sampleRate);

    juce::AudioBuffer<float> block(2, options.blockSize);
    std::vector<juce::AudioBuffer<float>> deviceOutputs;

    for (juce::int64 position = 0; position < length; position += options.blockSize)
    {
        const int count =
            static_cast<int>(juce::jmin<juce::int64>(options.blockSize, length - position));
        input->read(block, position, count);
        inputWave.add(block, count, position);
        group->process(block, count, deviceOutputs);

        for (int device = 0; device < devices; ++device)
        {
            const auto& output = deviceOutputs[static_cast<size_t>(device)];
            deviceWaves[static_cast<size_t>(device)].add(output, count, position);
            hits.add(device, output, count, position);

            if (!outputs->write(device, output, count))
            {
                error = "cannot write " + outputs->deviceFile(device).getFullPathName();
                return false;
            }
        }

        progress.update(position + count);
    }

    progress.finish();
    const auto renderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

    RenderSummary report;
    report.inputDescription = input->getDescription();
    report.seconds = static_cast<double>(length) / sampleRate;
    report.sampleRate = sampleRate;
    report.formatName = options.format == PluginFormat::vst3 ? "VST3" : "VST2";
    report.devices = devices;
    report.group = groupName(options.group);
    report.mode = modeName(options.mode);
    report.hits = hits.hitsInOrder();
    report.picture = outputs->pictureFile();
    report.renderSeconds = renderSeconds;

    RenderPicture::Content picture;
    picture.title = "Mardon QRV: " + input->getDescription();
    picture.details = juce::String(devices) + (devices == 1 ? " device" : " devices") + ", group " +
                      report.group + ", " + report.mode + ", threshold " +
                      juce::String(options.threshold, 2) + ", hold " +
                      juce::String(options.hold, 2) + ", " + juce::String(report.seconds, 2) +
                      " s at " + juce::String(juce::roundToInt(sampleRate)) + " Hz";
    picture.threshold = options.threshold;
    picture.sampleRate = sampleRate;
    picture.length = length;
    picture.input = &inputWave;
    picture.hits = report.hits;

    for (int device = 0; device < devices; ++device)
    {
        report.hitsPerDevice.push_back(hits.hitsOf(device));
        report.deviceFiles.push_back(outputs->deviceFile(device));
        picture.devices.push_back(&deviceWaves[static_cast<size_t>(device)]);
    }

    picture.hitsPerDevice = report.hitsPerDevice;

    if (!RenderPicture::writePng(RenderPicture::draw(picture), outputs->pictureTemporary()))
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
