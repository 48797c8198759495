// Opens the editor in a real window, at the sizes given, and saves what the X
// server shows, with the total box's list open when asked:
//   mqrv_editor_screenshot OUT.png WIDTH HEIGHT [menu] [widest] [three] [lit|waiting]
// "widest" shows the longest texts: device 12 of 12 in group G, mode "PPng",
// lookahead "20ms" and re-arm "100ms"; "three" shows device 1 of 3 in group A.
// "lit" shows the trigger pad and the open light lit, "waiting" the open light
// waiting to arm.
#include "EditorWindow.h"
#include "ScreenCapture.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: " << argv[0] << " OUT.png WIDTH HEIGHT [menu] [widest] [three]\n";
        return 2;
    }

    const std::string out = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    bool openMenu = false;
    bool widest = false;
    bool three = false;
    bool lit = false;
    bool waiting = false;

    for (int i = 4; i < argc; ++i)
    {
        const std::string option = argv[i];
        openMenu = openMenu || option == "menu";
        widest = widest || option == "widest";
        three = three || option == "three";
        lit = lit || option == "lit";
        waiting = waiting || option == "waiting";
    }

    mqrv::test::ScreenshotDisplay display;

    if (!display.ready())
        return 1;

    bool saved = false;
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        {
            MardonQrvAudioProcessor processor;
            processor.windowWidth.store(width, std::memory_order_relaxed);
            processor.windowHeight.store(height, std::memory_order_relaxed);

            if (three)
                processor.shared->groups[0].setLastDevice(2);

            if (widest)
            {
                processor.deviceNumber.store(11, std::memory_order_relaxed);
                processor.groupNumber.store(6, std::memory_order_relaxed);
                processor.shared->groups[6].setLastDevice(11);
                processor.shared->groups[6].setMode(1);
                processor.shared->groups[6].setLookahead(3);
                processor.shared->groups[6].setRearm(4);
                processor.shared->groups[6].setThreshold(1.0f);
                processor.shared->groups[6].setAttack(1.0f);
            }
            processor.envelopeLit.store(lit, std::memory_order_relaxed);
            processor.openLight.store(lit       ? MardonQrvAudioProcessor::openLightArmed
                                      : waiting ? MardonQrvAudioProcessor::openLightWaiting
                                                : MardonQrvAudioProcessor::openLightOff,
                                      std::memory_order_relaxed);
            mqrv::test::EditorWindow editor(processor);
            mqrv::test::pumpMessages(300);

            int shotHeight = editor->getHeight();

            if (openMenu)
            {
                editor.click(*editor.panel().totalBox);
                mqrv::test::pumpMessages(400);
                shotHeight = juce::jmax(shotHeight, 700);
            }

            saved = mqrv::test::saveScreenArea(out, editor->getWidth(), shotHeight);
            juce::PopupMenu::dismissAllActiveMenus();
            mqrv::test::pumpMessages(50);
        }
    }

    return saved ? 0 : 1;
}
