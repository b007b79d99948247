#pragma once

// The declarations every small circuit class repeats, written once.

// The constructor the registry calls.
#define TW_CIRCUIT_CONSTRUCTOR(cls)                                                                                    \
    cls(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive, jcModule* module)

// A stored value changed, and the circuit brought up to every stored value.
#define TW_CIRCUIT_SETTINGS_MEMBERS                                                                                    \
    bool parameterChanged(const juce::String& name, const juce::var& value) override;                                  \
    void updateFromParameters() override

// The process function handed to the module and the two it chooses from.
#define TW_CIRCUIT_PROCESS_MEMBERS                                                                                     \
    processFunction getProcessFunction(bool mono) override;                                                            \
    void processMono();                                                                                                \
    void processStereo()
