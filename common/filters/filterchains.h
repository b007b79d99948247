#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/dsp/genfilter.h"

// Series filter chains: N genfilter stages (N = 1, 2, 4, 6, 8) one after the other,
// "In" to "Out". Stage k is set by "filter_kk-cType", "-freq", "-db", "-q" and
// "-gaindb" (kk two digits); "ENABLE" 1 runs the stages, anything else copies the
// input to the output. Older presets carry a stage type as an integer code in
// "filter_kk-config", converted at preparation.
//
// s_filter_2nd runs each stage's biquad, s_filter_1st its first-order section.
// Both share the frame below; Derived supplies prepareAtSampleRate, processMono
// and processStereo.
template <class Derived, typename T, int N>
class filterChainFrame : public standard_digital<T>
{
public:
    static_assert(N >= 1 && N <= 8, "one to eight stages");
    static constexpr int numStages = N;

    filterChainFrame(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                     jcModule* module);

    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;

    // The disabled state: the input pair unchanged; no stage runs, so the histories
    // wait for the chain to be enabled again.
    void processBypass();

    genfilter<T> stages[N];

protected:
    // Converts "filter_kk-config" for all eight indices (whatever N is) through
    // the code table typeOfCode, then designs every stage from its parameters.
    void prepareStages(const char* (*typeOfCode)(juce::int64 code));

    // "filter_" + two-digit index
    static juce::String stagePrefix(int k);
};

template <typename T, int N>
class s_filter_2nd final : public filterChainFrame<s_filter_2nd<T, N>, T, N>
{
public:
    using filterChainFrame<s_filter_2nd<T, N>, T, N>::filterChainFrame;

    void prepareAtSampleRate() override;
    void processMono();
    void processStereo();

    // Code of an older preset -> type: 0 "eq", 1 "ls", 2 "hp", 3 "hs", 4 "lp",
    // 5 "bp", 6 "n", else "none".
    static const char* typeOfCode(juce::int64 code);
    void convertConfigParameter(const juce::String& index);
};

template <typename T, int N>
class s_filter_1st final : public filterChainFrame<s_filter_1st<T, N>, T, N>
{
public:
    using filterChainFrame<s_filter_1st<T, N>, T, N>::filterChainFrame;

    void prepareAtSampleRate() override;
    void processMono();
    void processStereo();

    // Only types with a first-order section: 0 "ls", 1 "hp", 2 "hs", 3 "lp", else "none".
    static const char* typeOfCode(juce::int64 code);
    void convertConfigParameter(const juce::String& index);
};

namespace filterchain
{
// Moves an integer code stored under "filter_" + index + "-config" into
// "filter_" + index + "-cType" and removes the code; a code stored as anything
// but an integer stays where it is and has no effect.
void convertConfigParameter(II_circuit& circuit, const juce::String& index, const char* (*typeOfCode)(juce::int64));
} // namespace filterchain

#define TW_FILTER_CHAIN_EXTERN(cls, T)         \
    extern template class cls<T, 1>;           \
    extern template class cls<T, 2>;           \
    extern template class cls<T, 4>;           \
    extern template class cls<T, 6>;           \
    extern template class cls<T, 8>;
TW_FILTER_CHAIN_EXTERN(s_filter_2nd, float)
TW_FILTER_CHAIN_EXTERN(s_filter_2nd, double)
TW_FILTER_CHAIN_EXTERN(s_filter_1st, float)
TW_FILTER_CHAIN_EXTERN(s_filter_1st, double)
#undef TW_FILTER_CHAIN_EXTERN
