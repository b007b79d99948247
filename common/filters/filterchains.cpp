#include "common/filters/filterchains.h"
#include "common/filters/filterstage.h"
#include "common/engine/jcModule.h"

namespace filterchain
{
void convertConfigParameter(II_circuit& circuit, const juce::String& index, const char* (*typeOfCode)(juce::int64))
{
    const auto key = "filter_" + index + "-config";
    if (! filterstage::hasStateProperty(circuit, key))
        return;
    const auto code = circuit.getParameter(key);
    if (! code.isInt() && ! code.isInt64())
        return;
    circuit.storeParameter("filter_" + index + "-cType", juce::String(typeOfCode(static_cast<juce::int64>(code))), true);
    filterstage::removeStateProperty(circuit, key);
}
} // namespace filterchain

// ---------------------------------------------------------------- shared frame

template <class Derived, typename T, int N>
filterChainFrame<Derived, T, N>::filterChainFrame(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <class Derived, typename T, int N>
juce::String filterChainFrame<Derived, T, N>::stagePrefix(int k)
{
    return "filter_" + juce::String(k).paddedLeft('0', 2);
}

template <class Derived, typename T, int N>
void filterChainFrame<Derived, T, N>::declareParameters()
{
    for (int k = 0; k < N; ++k)
    {
        const auto p = stagePrefix(k);
        this->storeParameter(p + "-cType", juce::String("none"), false);
        this->storeParameter(p + "-freq", 1000.0, false);
        this->storeParameter(p + "-db", 0.0, false);
        this->storeParameter(p + "-q", 0.5, false);
        this->storeParameter(p + "-gaindb", 0.0, false);
    }
    this->storeParameter("ENABLE", 1, false);
}

template <class Derived, typename T, int N>
void filterChainFrame<Derived, T, N>::prepareStages(const char* (*typeOfCode)(juce::int64))
{
    for (int k = 0; k < 8; ++k)
        filterchain::convertConfigParameter(*this, juce::String(k).paddedLeft('0', 2), typeOfCode);

    for (int k = 0; k < N; ++k)
    {
        const auto p = stagePrefix(k);
        auto& s = stages[k];
        s.outputGainDb = static_cast<double>(this->getParameterTransformed(p + "-gaindb"));
        s.q = static_cast<double>(this->getParameterTransformed(p + "-q"));
        s.gainDb = static_cast<double>(this->getParameterTransformed(p + "-db"));
        s.frequency = static_cast<double>(this->getParameterTransformed(p + "-freq"));
        s.type = this->getParameterTransformed(p + "-cType").toString();
        s.sampleRate = this->sampleRate;
        s.design();
    }
}

template <class Derived, typename T, int N>
void filterChainFrame<Derived, T, N>::updateFromParameters()
{
    for (auto& s : stages)
        filterstage::setFrequencyAndState(s, this->sampleRate, T(0), T(0));
}

template <class Derived, typename T, int N>
bool filterChainFrame<Derived, T, N>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([&] {
        if (name == "ENABLE")
        {
            // The stored value decides in getProcessFunction; the module fetches anew.
            if (auto* m = this->getModule())
                this->underLock([&] { m->refreshProcessFunction(this); });
            return;
        }
        for (int k = 0; k < N; ++k)
        {
            const auto p = stagePrefix(k);
            if (! name.startsWith(p))
                continue;
            auto& s = stages[k];
            auto redesignIfChanged = [&](double& field) {
                const double v = static_cast<double>(value);
                if (filterstage::differs(v, field))
                {
                    field = v;
                    s.design();
                }
            };
            const auto suffix = name.substring(p.length());
            if (suffix == "-freq")
                redesignIfChanged(s.frequency);
            else if (suffix == "-db")
                redesignIfChanged(s.gainDb);
            else if (suffix == "-gaindb")
                redesignIfChanged(s.outputGainDb);
            else if (suffix == "-q")
                redesignIfChanged(s.q);
            else if (suffix == "-cType")
                filterstage::setType(s, value.toString());
            return;
        }
    });
    return false;
}

template <class Derived, typename T, int N>
processFunction filterChainFrame<Derived, T, N>::getProcessFunction(bool mono)
{
    auto* self = static_cast<Derived*>(this);
    if (static_cast<int>(this->getParameterTransformed("ENABLE")) != 1)
        return makeProcessFunction<filterChainFrame, &filterChainFrame::processBypass>(this);
    return mono ? makeProcessFunction<Derived, &Derived::processMono>(self)
                : makeProcessFunction<Derived, &Derived::processStereo>(self);
}

template <class Derived, typename T, int N>
void filterChainFrame<Derived, T, N>::processBypass()
{
    const auto& in = this->inputs[0];
    this->outputs[0].set(in.left(), in.right());
}

template <class Derived, typename T, int N>
void filterChainFrame<Derived, T, N>::resetState()
{
    filterstage::clearHistories(stages, N);
}

// ---------------------------------------------------------------- second-order chain

template <typename T, int N>
const char* s_filter_2nd<T, N>::typeOfCode(juce::int64 code)
{
    static const char* const types[] = { "eq", "ls", "hp", "hs", "lp", "bp", "n" };
    return code >= 0 && code < 7 ? types[code] : "none";
}

template <typename T, int N>
void s_filter_2nd<T, N>::convertConfigParameter(const juce::String& index)
{
    filterchain::convertConfigParameter(*this, index, &typeOfCode);
}

template <typename T, int N>
void s_filter_2nd<T, N>::prepareAtSampleRate()
{
    this->prepareStages(&typeOfCode);
}

template <typename T, int N>
void s_filter_2nd<T, N>::processMono()
{
    T x = static_cast<T>(this->inputs[0].left());
    for (auto& s : this->stages)
        x = s.processSample(x, 0);
    const float v = static_cast<float>(x);
    this->outputs[0].set(v, v);
}

template <typename T, int N>
void s_filter_2nd<T, N>::processStereo()
{
    T l = static_cast<T>(this->inputs[0].left());
    T r = static_cast<T>(this->inputs[0].right());
    for (auto& s : this->stages)
    {
        l = s.processSample(l, 0);
        r = s.processSample(r, 1);
    }
    this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
}

// ---------------------------------------------------------------- first-order chain

template <typename T, int N>
const char* s_filter_1st<T, N>::typeOfCode(juce::int64 code)
{
    static const char* const types[] = { "ls", "hp", "hs", "lp" };
    return code >= 0 && code < 4 ? types[code] : "none";
}

template <typename T, int N>
void s_filter_1st<T, N>::convertConfigParameter(const juce::String& index)
{
    filterchain::convertConfigParameter(*this, index, &typeOfCode);
}

template <typename T, int N>
void s_filter_1st<T, N>::prepareAtSampleRate()
{
    this->prepareStages(&typeOfCode);
}

template <typename T, int N>
void s_filter_1st<T, N>::processMono()
{
    T x = static_cast<T>(this->inputs[0].left());
    for (auto& s : this->stages)
        x = s.processFirstOrder(x, 0);
    const float v = static_cast<float>(x);
    this->outputs[0].set(v, v);
}

template <typename T, int N>
void s_filter_1st<T, N>::processStereo()
{
    T l = static_cast<T>(this->inputs[0].left());
    T r = static_cast<T>(this->inputs[0].right());
    for (auto& s : this->stages)
    {
        l = s.processFirstOrder(l, 0);
        r = s.processFirstOrder(r, 1);
    }
    this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
}

#define TW_FILTER_CHAIN_INSTANCES(cls, T, N)               \
    template class filterChainFrame<cls<T, N>, T, N>;      \
    template class cls<T, N>;
#define TW_FILTER_CHAIN_ALL(cls, T)                        \
    TW_FILTER_CHAIN_INSTANCES(cls, T, 1)                   \
    TW_FILTER_CHAIN_INSTANCES(cls, T, 2)                   \
    TW_FILTER_CHAIN_INSTANCES(cls, T, 4)                   \
    TW_FILTER_CHAIN_INSTANCES(cls, T, 6)                   \
    TW_FILTER_CHAIN_INSTANCES(cls, T, 8)
TW_FILTER_CHAIN_ALL(s_filter_2nd, float)
TW_FILTER_CHAIN_ALL(s_filter_2nd, double)
TW_FILTER_CHAIN_ALL(s_filter_1st, float)
TW_FILTER_CHAIN_ALL(s_filter_1st, double)
