// Loads the built plug-in of one format the way a host does, opens its editor
// in a real window and saves what the X server shows:
//   mqrv_hosted_editor_screenshot OUT.png vst3|vst2|lv2
#include "MessagePump.h"
#include "ScreenCapture.h"

#include <PluginLoader.h>

#include <iostream>
#include <map>
#include <string>

// Exits with 2 on bad arguments, 1 when the display, plug-in, editor or capture fails, and 0 once
// the picture is saved.
int main(int argc, char** argv)
{
    const std::map<std::string, const char*> files{
        {"vst3", MQRV_VST3_BUNDLE}, {"vst2", MQRV_VST2_LIBRARY}, {"lv2", MQRV_LV2_BUNDLE}};

    if (argc != 3 || files.count(argv[2]) == 0)
    {
        std::cerr << "usage: " << argv[0] << " OUT.png vst3|vst2|lv2\n";
        return 2;
    }

    const std::string out = argv[1];
    mqrv::test::ScreenshotDisplay display;

    if (!display.ready())
        return 1;

    // Declared outside the block so the result outlives the editor, the instance and the JUCE
    // framework, which are all torn down before main returns.
    bool saved = false;
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        mqrv::host::PluginLoader loader;
        juce::String error;
        auto instance = loader.load(juce::File(files.at(argv[2])), 44100.0, 256, error);

        if (instance == nullptr)
        {
            std::cerr << "cannot load the plug-in: " << error << "\n";
            return 1;
        }

        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());

            if (editor == nullptr)
            {
                std::cerr << "the plug-in has no editor\n";
                return 1;
            }

            // The capture is given only a width and height, so the window is put at the screen
            // origin first.
            editor->setTopLeftPosition(0, 0);
            editor->addToDesktop(0);
            editor->setVisible(true);
            // The window is shown and painted by messages handled on this thread, so they must run
            // before the capture.
            mqrv::test::pumpMessages(600);
            std::cout << argv[2] << " editor: " << editor->getWidth() << " x "
                      << editor->getHeight() << "\n";

            saved = mqrv::test::saveScreenArea(out, editor->getWidth(), editor->getHeight());
        }
        // The editor is already destroyed here, while the instance and the framework still live,
        // so messages left over from closing it can run.
        mqrv::test::pumpMessages(50);
    }

    return saved ? 0 : 1;
}
