#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include <atomic>
#include <vector>

// The contract of a complete amplifier core: sample by sample, controls by name,
// optional read-outs. The circuit embeds the core by value.
template <typename T>
class DigitalAmpCore
{
public:
    using sample_type = T;

    virtual void prepare(T newSampleRate) = 0;
    virtual void reset() = 0;
    virtual void processMono(T& sample) = 0;
    virtual void processStereo(T& left, T& right) = 0;
    virtual void setParameter(const juce::String& name, T value) = 0;
    virtual bool getValue(const juce::String&, T& out)
    {
        out = T(0);
        return false;
    }
    virtual bool getText(const juce::String&, juce::String&) { return false; }

    // True on every fourth call.
    virtual bool controlTick()
    {
        if (controlCounter-- == 1)
        {
            controlCounter = 4;
            return true;
        }
        return false;
    }

    virtual std::vector<ParameterInfo> getParameters() { return parameters; }

    T sampleRate = T(44100);
    std::vector<ParameterInfo> parameters;
    std::int32_t controlCounter = 4;

protected:
    ~DigitalAmpCore() = default;   // owners destroy a core through its own type

    void addParameter(const juce::String& name, const juce::var& defaultValue)
    {
        parameters.push_back({ name, defaultValue, defaultValue });
    }
};

// The circuit of an amplifier or qevRD effect core: the VORK wrapper, plus read-outs:
// a name the core answers for reads the core's number, any other the stored value.
template <typename T, typename Core>
class qevRD_AmpCircuit : public VORK_CircuitWrapper<T, Core>
{
public:
    using VORK_CircuitWrapper<T, Core>::VORK_CircuitWrapper;

    juce::var getParameter(const juce::String& path) override
    {
        typename Core::sample_type v {};
        if (this->core.getValue(path, v))
            return juce::var(static_cast<double>(v));
        return standard_digital<T>::getParameter(path);
    }
};

// A read-out written by the audio thread and read by any other without a lock.
template <typename T>
struct qevRD_ReadOut
{
    std::atomic<T> value { T(0) };
    void store(T v) noexcept { value.store(v, std::memory_order_relaxed); }
    T load() const noexcept { return value.load(std::memory_order_relaxed); }
};
