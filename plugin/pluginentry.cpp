// The plug-in framework's factory: every wrapper creates the processor here.
#include "common/processor/jAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new jAudioProcessor(); }
