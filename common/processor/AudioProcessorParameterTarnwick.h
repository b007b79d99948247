#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

class jAudioProcessor;

// One host automation parameter per automation type. Modules do not show their
// controls to the host: their automation maps tie controls to these types.
class AudioProcessorParameterTarnwick : public juce::AudioProcessorParameter
{
public:
    AudioProcessorParameterTarnwick(int automationType, jAudioProcessor* owningProcessor)
        : index(automationType), owner(owningProcessor)
    {
    }

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override { return 1.0f; }
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    float getValueForText(const juce::String&) const override { return 0.45f; }
    bool isOrientationInverted() const override { return false; }
    bool isAutomatable() const override { return true; }
    bool isMetaParameter() const override { return false; }

    int getAutomationType() const noexcept { return index; }

private:
    int index = -1;
    jAudioProcessor* owner = nullptr;
};
