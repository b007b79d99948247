/*
 * Answers the "outz" query of digital circuits by asking upstream through one chosen input, and
 * passes news of a changed "outz" on downstream.
 */
#include "common/circuits/standard_digital.h"

template <typename T>
juce::var standard_digital<T>::getOutputPinInfo(int index, const juce::String& key)
{
    if (! key.equalsIgnoreCase("outz"))
        return {};
    if (this->typeName.containsIgnoreCase("moduleinput"))
        return 25000.0;
    // The clamp keeps an index from an overriding getImpedanceSourceInput within the pin range.
    return this->getUpstreamPinInfo(juce::jlimit(0, II_circuit::numPins - 1, getImpedanceSourceInput()), "outz");
}

template <typename T>
bool standard_digital<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name.containsIgnoreCase("<meta>") && value.toString().equalsIgnoreCase("outz"))
        this->forwardMetaDownstream("outz");
    return false;
}

template class standard_digital<float>;
template class standard_digital<double>;
