#pragma once
#include "common/circuits/standard_digital.h"
#include "common/vork/core/VORK_Core.h"
#include <algorithm>
#include <cmath>
#include <vector>

// What a VORK circuit tells about its core without knowing the core's type.
class VORK_WrappedCore
{
public:
    virtual ~VORK_WrappedCore() = default;
    virtual std::vector<ParameterInfo> getCoreParameters() = 0;
};

// The circuit side of every VORK model: one control per core parameter, stored values
// forwarded to the core, the core prepared with the module and run once per sample.
// T is the circuit's precision; Core may compute in another one (float-only models).
template <typename T, typename Core>
class VORK_CircuitWrapper : public standard_digital<T>, public VORK_WrappedCore
{
public:
    using core_sample = typename Core::sample_type;

    VORK_CircuitWrapper(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                        jcModule* module)
        : standard_digital<T>(typeName, id, parameters, archive, module)
    {
        this->inputs[0].name = "In";
        this->outputs[0].name = "Out";
    }

    // The stored value after the circuit's transformation reaches the core; names the core
    // does not list go nowhere. Every caller of the framework stores the value before it hands
    // it in, so without a transformation the value handed in is that stored value and is used
    // as it is; with one, the stored value is read back through it (a reapply hands in the raw
    // value). The name is looked up before the lock is taken, in the rows the circuit declared.
    bool parameterChanged(const juce::String& name, const juce::var& value) override
    {
        std::vector<ParameterInfo> listed;
        if (coreRows.empty())
            listed = core.getParameters();   // not declared yet
        const auto& rows = coreRows.empty() ? listed : coreRows;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ParameterInfo& p) { return p.name == name; });
        if (row == rows.end())
            return false;
        const auto v = toCore(this->getTransformation(name).isEmpty() ? value : this->getParameterTransformed(name));
        this->underLock([&] { core.setParameter(row->name, v); });
        return false;
    }

    // Before the module knows its rate the circuit's rate is not positive: the core
    // then keeps the rate it has instead of building for a rate of -1.
    void updateFromParameters() override { core.prepare(preparedRate()); }

    bool needsParameterReapply() override { return true; }

    // the core's signal state as a preparation leaves it, in place (also at an export's start)
    void resetState() override { core.reset(); }

    processFunction getProcessFunction(bool mono) override
    {
        return mono ? makeProcessFunction<VORK_CircuitWrapper, &VORK_CircuitWrapper::processMono>(this)
                    : makeProcessFunction<VORK_CircuitWrapper, &VORK_CircuitWrapper::processStereo>(this);
    }

    // The same per-sample steps over the module's block, without a call through the module's
    // sample loop for each sample: the circuit reads input 0 and writes output 0 alone.
    blockFunction getBlockFunction(bool) override
    {
        return makeBlockFunction<VORK_CircuitWrapper, &VORK_CircuitWrapper::processBlock>(this);
    }

    void processBlock(float* left, float* right, int count)
    {
        if (count <= 0)
            return;
        if (right == nullptr)
        {
            // a core with a block form of its own runs its steps without a call for each sample
            if constexpr (requires { core.processMonoBlock(left, count); })
                core.processMonoBlock(left, count);
            else
                for (int i = 0; i < count; ++i)
                {
                    core_sample x = static_cast<core_sample>(left[i]);
                    core.processMono(x);
                    left[i] = static_cast<float>(x);
                }
            this->outputs[0].set(left[count - 1], left[count - 1]);
            return;
        }
        for (int i = 0; i < count; ++i)
        {
            core_sample l = static_cast<core_sample>(left[i]);
            core_sample r = static_cast<core_sample>(right[i]);
            core.processStereo(l, r);
            left[i] = static_cast<float>(l);
            right[i] = static_cast<float>(r);
        }
        this->outputs[0].set(left[count - 1], right[count - 1]);
    }

    void declareParameters() override
    {
        coreRows = core.getParameters();
        for (const auto& p : coreRows)
            this->storeParameter(p.name, p.defaultValue, false);
    }

    void processMono()
    {
        core_sample x = static_cast<core_sample>(this->inputs[0].left());
        core.processMono(x);
        const float y = static_cast<float>(x);
        this->outputs[0].set(y, y);
    }

    void processStereo()
    {
        core_sample l = static_cast<core_sample>(this->inputs[0].left());
        core_sample r = static_cast<core_sample>(this->inputs[0].right());
        core.processStereo(l, r);
        this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
    }

    std::vector<ParameterInfo> getCoreParameters() override { return core.getParameters(); }

    Core core;

protected:
    core_sample preparedRate() const
    {
        const double fs = this->sampleRate;
        return fs > 0.0 && std::isfinite(fs) ? static_cast<core_sample>(fs) : core.sampleRate;
    }

    // A void value reaches the core as 0.
    static core_sample toCore(const juce::var& v)
    {
        return v.isVoid() ? core_sample(0) : static_cast<core_sample>(static_cast<double>(v));
    }

private:
    // The core's rows as the circuit declared them (after its creator chose the core's model),
    // listed once rather than copied at every change on the parameter thread.
    std::vector<ParameterInfo> coreRows;
};
