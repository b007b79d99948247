#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/dsp/genfilter.h"

// Subtractive crossovers: "In" is split at N points (N = 1..7) into "Out0" ..
// "Out<N>". Band filter i low-passes what bands 0..i-1 left over, and the last
// output carries the remainder, so the bands always add up to the input.
// Split point i is "filter_<i>-freq" (default 200 x 1.75^i Hz, stored as text).
//
// crossover runs first-order (Order 1) or second-order (Order 2) low-passes of
// fixed Q 0.5; crossover_v2 is the second-order split with a Q per split point
// ("filter_<i>-q", default 0.7).
template <typename T, int N, int Order>
class crossover final : public standard_digital<T>
{
public:
    static_assert(N >= 1 && N <= 7, "one to seven split points");
    static_assert(Order == 1 || Order == 2, "first or second order");
    static constexpr int numSplits = N;

    crossover(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
              jcModule* module);

    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;
    void processMono();
    void processStereo();

    genfilter<T> bands[N];
};

template <typename T, int N, int Order = 2>
class crossover_v2 final : public standard_digital<T>
{
public:
    static_assert(N >= 1 && N <= 7, "one to seven split points");
    static_assert(Order == 2, "second order only");
    static constexpr int numSplits = N;

    crossover_v2(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                 jcModule* module);

    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;
    void processMono();
    void processStereo();

    genfilter<T> bands[N];
};

namespace crossoverdefaults
{
// The default split frequency of split point i as stored: 200 x 1.75^i worked in
// single precision, written with six significant digits ("1071.88").
juce::String frequencyText(int splitPoint);
} // namespace crossoverdefaults

#define TW_CROSSOVER_EXTERN(T)                                                              \
    extern template class crossover<T, 1, 1>; extern template class crossover<T, 2, 1>;     \
    extern template class crossover<T, 3, 1>; extern template class crossover<T, 4, 1>;     \
    extern template class crossover<T, 5, 1>; extern template class crossover<T, 6, 1>;     \
    extern template class crossover<T, 7, 1>;                                               \
    extern template class crossover<T, 1, 2>; extern template class crossover<T, 2, 2>;     \
    extern template class crossover<T, 3, 2>; extern template class crossover<T, 4, 2>;     \
    extern template class crossover<T, 5, 2>; extern template class crossover<T, 6, 2>;     \
    extern template class crossover<T, 7, 2>;                                               \
    extern template class crossover_v2<T, 1>; extern template class crossover_v2<T, 2>;     \
    extern template class crossover_v2<T, 3>; extern template class crossover_v2<T, 4>;     \
    extern template class crossover_v2<T, 5>; extern template class crossover_v2<T, 6>;     \
    extern template class crossover_v2<T, 7>;
TW_CROSSOVER_EXTERN(float)
TW_CROSSOVER_EXTERN(double)
#undef TW_CROSSOVER_EXTERN
