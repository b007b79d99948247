/*
 * Links one host parameter to its processor, reading from the engine and writing through the
 * processor's fan-out.
 */
#include "common/processor/AudioProcessorParameterTarnwick.h"
#include "common/engine/jcEngine.h"
#include "common/engine/automationtypes.h"
#include "common/processor/jAudioProcessor.h"

float AudioProcessorParameterTarnwick::getValue() const
{
    // The processor adds its parameters before it makes its engine; a read in between gives 0.
    auto* engine = owner != nullptr ? owner->getEngine() : nullptr;
    return engine != nullptr ? engine->getAutomationValue(index) : 0.0f;
}

void AudioProcessorParameterTarnwick::setValue(float newValue)
{
    // While the gate is closed a value is dropped, not kept for later.
    if (owner != nullptr && owner->isAutomationGateOpen())
        owner->applyHostAutomation(index, newValue);
}

juce::String AudioProcessorParameterTarnwick::getName(int) const { return getAutomationTypeName(index); }
