/*
 * Polls two processor flags with a timer and passes both to the panel; the constructor polls once
 * itself, so the lamps are right before the first tick.
 */
#include "LampWatcher.h"

#include "MardonQrvAudioProcessor.h"
#include "NewComponent.h"

LampWatcher::LampWatcher(MardonQrvAudioProcessor& processorToWatch, NewComponent& panelToUpdate)
    : processor(processorToWatch), panel(panelToUpdate)
{
    timerCallback();
    startTimer(pollIntervalMs);
}

LampWatcher::~LampWatcher()
{
    stopTimer();
}

void LampWatcher::timerCallback()
{
    panel.showLamps(processor.envelopeLit.load(std::memory_order_relaxed),
                    processor.openLight.load(std::memory_order_relaxed));
}
