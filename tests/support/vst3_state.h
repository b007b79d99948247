#pragma once
// The framework's VST3 host keeps a plug-in's state as XML around the plug-in's own bytes
// (base64): our preset stream is put in that form and given to a loaded plug-in.
#include <juce_audio_processors/juce_audio_processors.h>

inline void setVst3State(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& stream)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(stream.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary(state, wrapped);
    plugin.setStateInformation(wrapped.getData(), static_cast<int>(wrapped.getSize()));
}
