#include "MardonQrvAudioProcessor.h"

// The framework's plug-in clients create every instance through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MardonQrvAudioProcessor();
}
