/*
 * Draws one of two lamp pictures over the component's whole area, or nothing in the off state.
 * setState folds unknown values to off before comparing, so the state that paint reads is one of
 * three values, and an unknown value given while off causes no repaint.
 */
#include "OpenLightLamp.h"

#include "MardonQrvAudioProcessor.h"
#include "PanelPicture.h"

OpenLightLamp::OpenLightLamp() : state(MardonQrvAudioProcessor::openLightOff)
{
    setInterceptsMouseClicks(false, false);
}

void OpenLightLamp::setState(int openLight)
{
    if (openLight != MardonQrvAudioProcessor::openLightArmed &&
        openLight != MardonQrvAudioProcessor::openLightWaiting)
        openLight = MardonQrvAudioProcessor::openLightOff;

    if (openLight == state)
        return;

    state = openLight;
    repaint();
}

void OpenLightLamp::paint(juce::Graphics& g)
{
    if (state == MardonQrvAudioProcessor::openLightOff)
        return;

    const bool armed = state == MardonQrvAudioProcessor::openLightArmed;
    const auto lamp =
        armed ? juce::ImageCache::getFromMemory(PanelPicture::open_light_on_png,
                                                PanelPicture::open_light_on_pngSize)
              : juce::ImageCache::getFromMemory(PanelPicture::open_light_waiting_png,
                                                PanelPicture::open_light_waiting_pngSize);

    // Scales the whole picture to the component's size; the final false draws its own colours
    // rather than using its alpha as a mask.
    g.drawImage(lamp, 0, 0, getWidth(), getHeight(), 0, 0, lamp.getWidth(), lamp.getHeight(),
                false);
}
