#pragma once
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/vork/core/VORK_CircuitWrapper.h"

class circuitRegistry;

namespace moldaven
{
// The circuit of every Moldaven amp type: the core between pins "In" and "Out". Every
// parameter name goes to the core (it ignores those it does not know); the output-level
// read-back is the core's.
template <typename T>
class MoldavenTarnwickBase : public VORK_CircuitWrapper<T, MoldavenAmp<T>>
{
public:
    using VORK_CircuitWrapper<T, MoldavenAmp<T>>::VORK_CircuitWrapper;

    bool parameterChanged(const juce::String& name, const juce::var&) override
    {
        this->underLock([&] { this->core.setParameter(name, this->toCore(this->getParameterTransformed(name))); });
        return false;
    }

    juce::var getParameter(const juce::String& path) override
    {
        double v = 0.0;
        if (this->core.readValue(path, v))
            return v;
        return VORK_CircuitWrapper<T, MoldavenAmp<T>>::getParameter(path);
    }
};

// One class serves the forty types: the creator selects the type's model on the core.
template <typename T>
class moldavenAmpCircuit final : public MoldavenTarnwickBase<T>
{
public:
    using MoldavenTarnwickBase<T>::MoldavenTarnwickBase;
};

extern template class MoldavenTarnwickBase<float>;
extern template class MoldavenTarnwickBase<double>;
extern template class moldavenAmpCircuit<float>;
extern template class moldavenAmpCircuit<double>;
}   // namespace moldaven

// Registers the forty types in catalogue order.
void registerMoldavenAmpCircuits(circuitRegistry& registry);
