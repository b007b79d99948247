/*
 * Splits a signal into bands by repeated low-pass filtering and subtraction, with templates shared
 * by both crossover classes. Each band filters what the earlier ones left, sends the result to its
 * output and takes it off the remainder, which ends up on the last output. prepareAtSampleRate
 * designs all bands from the stored parameters, and parameterChanged later redesigns only the band
 * whose value changed. Coefficients and histories live in the bands array, with channel 0 for mono
 * or left and channel 1 for right.
 */
#include "common/filters/crossovers.h"
#include "common/filters/filterstage.h"
#include <cmath>
#include <cstdio>

namespace crossoverdefaults
{
juce::String frequencyText(int splitPoint)
{
    // Gives "200", "350", "612.5" and "1071.88" for split points 0 to 3. The text itself is the
    // stored default, so another precision or format would change the defaults.
    const float hz = std::pow(1.75f, static_cast<float>(splitPoint)) * 200.0f;
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(hz));
    return text;
}
} // namespace crossoverdefaults

namespace
{
// These names serve both for storing parameters and for matching them in parameterChanged, so both
// uses must go through the same helper.
juce::String frequencyName(int i) { return "filter_" + juce::String(i) + "-freq"; }
juce::String qName(int i) { return "filter_" + juce::String(i) + "-q"; }

template <int Order, typename T>
inline T bandStep(genfilter<T>& f, T x, int c) noexcept
{
    // Chosen at compile time, so the sample loop carries no test of the order. The channel c picks
    // which history the filter uses.
    if constexpr (Order == 1)
        return f.processFirstOrder(x, c);
    else
        return f.processSample(x, c);
}

// One sample on channel 0, both samples of every output pin equal.
template <int Order, typename T, int N>
inline void splitMono(genfilter<T> (&bands)[N], const circuitPort& in, circuitOutputPort* outputs) noexcept
{
    // Example with two splits and input 1.0: if band 0 returns 0.3, 0.7 remains; if band 1 then
    // returns 0.5, the last output gets 0.2, and the three add up to 1.0.
    T r = static_cast<T>(in.left());
    for (int i = 0; i < N; ++i)
    {
        const T y = bandStep<Order>(bands[i], r, 0);
        const float v = static_cast<float>(y);
        outputs[i].set(v, v);
        // Subtracts y, not the rounded float v, so a double instance keeps its precision along the
        // chain.
        r = r - y;
    }
    const float v = static_cast<float>(r);
    // The remainder goes to index N, so outputs must hold N + 1 pins.
    outputs[N].set(v, v);
}

// Left on channel 0 and right on channel 1, each with its own remainder.
template <int Order, typename T, int N>
inline void splitStereo(genfilter<T> (&bands)[N], const circuitPort& in, circuitOutputPort* outputs) noexcept
{
    T l = static_cast<T>(in.left());
    T r = static_cast<T>(in.right());
    for (int i = 0; i < N; ++i)
    {
        // Each side must keep its own channel index, otherwise left and right would run through
        // one shared history. Mono processing leaves channel 1 untouched.
        const T yl = bandStep<Order>(bands[i], l, 0);
        const T yr = bandStep<Order>(bands[i], r, 1);
        outputs[i].set(static_cast<float>(yl), static_cast<float>(yr));
        l = l - yl;
        r = r - yr;
    }
    outputs[N].set(static_cast<float>(l), static_cast<float>(r));
}

template <typename C>
void namePins(C& c)
{
    c.inputs[0].name = "In";
    // Runs up to and including numSplits, since N splits make N + 1 outputs: one split gives Out0
    // and Out1.
    for (int i = 0; i <= C::numSplits; ++i)
        c.outputs[i].name = "Out" + juce::String(i);
}

// A split frequency change: band i alone is redesigned, its history kept.
template <typename T, int N>
bool changeFrequency(genfilter<T> (&bands)[N], const juce::String& name, const juce::var& value)
{
    for (int i = 0; i < N; ++i)
        if (name == frequencyName(i))
        {
            const double f = static_cast<double>(value);
            // An unchanged value skips the redesign but still returns true below, because the
            // result says that the name matched, not that anything changed.
            if (filterstage::differs(f, bands[i].frequency))
            {
                bands[i].frequency = f;
                bands[i].design();
            }
            return true;
        }
    return false;
}

template <typename T, int N>
void redesignAtRate(genfilter<T> (&bands)[N], double rate)
{
    // Only the rate and two zeros are passed in. Frequency and Q are not read from the parameters
    // here, so the bands must already hold them from designLowPass or a parameter change.
    for (auto& b : bands)
        filterstage::setFrequencyAndState(b, rate, T(0), T(0));
}

template <typename T>
void designLowPass(genfilter<T>& b, double rate, double hz, double q)
{
    b.type = "lp";
    b.q = q;
    b.outputGainDb = 0.0;
    b.sampleRate = rate;
    b.frequency = hz;
    // Comes last, once type, Q, gain, rate and frequency are all in place.
    b.design();
}
} // namespace

// ---------------------------------------------------------------- crossover

template <typename T, int N, int Order>
crossover<T, N, Order>::crossover(const juce::String& typeName, int id, juce::ValueTree parameters,
                                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    namePins(*this);
}

template <typename T, int N, int Order>
void crossover<T, N, Order>::declareParameters()
{
    for (int i = 0; i < N; ++i)
        this->storeParameter(frequencyName(i), crossoverdefaults::frequencyText(i), false);
}

template <typename T, int N, int Order>
void crossover<T, N, Order>::prepareAtSampleRate()
{
    // The same design call serves both orders; Order only decides later which process method
    // bandStep calls. A Q of 0.5 makes a second-order low-pass critically damped, without a
    // resonant peak.
    for (int i = 0; i < N; ++i)
        designLowPass(bands[i], this->sampleRate, static_cast<double>(this->getParameterTransformed(frequencyName(i))),
                      0.5);
}

template <typename T, int N, int Order>
void crossover<T, N, Order>::updateFromParameters()
{
    redesignAtRate(bands, this->sampleRate);
}

template <typename T, int N, int Order>
bool crossover<T, N, Order>::parameterChanged(const juce::String& name, const juce::var& value)
{
    // The redesign runs inside underLock because the process methods work on the same bands. The
    // result of changeFrequency is dropped, so the method returns false whether or not the name
    // matched.
    this->underLock([&] { changeFrequency(bands, name, value); });
    return false;
}

template <typename T, int N, int Order>
processFunction crossover<T, N, Order>::getProcessFunction(bool mono)
{
    // The choice between mono and stereo is made once here, so neither process method has to test
    // it for each sample.
    return mono ? makeProcessFunction<crossover, &crossover::processMono>(this)
                : makeProcessFunction<crossover, &crossover::processStereo>(this);
}

template <typename T, int N, int Order>
void crossover<T, N, Order>::processMono()
{
    splitMono<Order>(bands, this->inputs[0], this->outputs);
}

template <typename T, int N, int Order>
void crossover<T, N, Order>::processStereo()
{
    splitStereo<Order>(bands, this->inputs[0], this->outputs);
}

template <typename T, int N, int Order>
void crossover<T, N, Order>::resetState()
{
    // N filters cover all the state: the last output is a plain remainder with no history of its
    // own.
    filterstage::clearHistories(bands, N);
}

// ---------------------------------------------------------------- crossover_v2

template <typename T, int N, int Order>
crossover_v2<T, N, Order>::crossover_v2(const juce::String& typeName, int id, juce::ValueTree parameters,
                                        jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    namePins(*this);
}

template <typename T, int N, int Order>
void crossover_v2<T, N, Order>::declareParameters()
{
    // Two parameters per split point, so three splits store six.
    for (int i = 0; i < N; ++i)
    {
        this->storeParameter(frequencyName(i), crossoverdefaults::frequencyText(i), false);
        this->storeParameter(qName(i), 0.7, false);
    }
}

template <typename T, int N, int Order>
void crossover_v2<T, N, Order>::prepareAtSampleRate()
{
    for (int i = 0; i < N; ++i)
    {
        // Both values are read afresh for every band; here Q comes from its parameter instead of a
        // constant.
        const double q = static_cast<double>(this->getParameterTransformed(qName(i)));
        const double hz = static_cast<double>(this->getParameterTransformed(frequencyName(i)));
        designLowPass(bands[i], this->sampleRate, hz, q);
    }
}

template <typename T, int N, int Order>
void crossover_v2<T, N, Order>::updateFromParameters()
{
    redesignAtRate(bands, this->sampleRate);
}

template <typename T, int N, int Order>
bool crossover_v2<T, N, Order>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([&] {
        // Frequency names are tried first, and a match ends the lambda before the Q names are
        // compared. The returns in here leave only the lambda; the method itself still returns
        // false.
        if (changeFrequency(bands, name, value))
            return;
        for (int i = 0; i < N; ++i)
            if (name == qName(i))
            {
                const double q = static_cast<double>(value);
                // Only this band is redesigned, with the frequency it already holds.
                if (filterstage::differs(q, bands[i].q))
                {
                    bands[i].q = q;
                    bands[i].design();
                }
                return;
            }
    });
    return false;
}

template <typename T, int N, int Order>
processFunction crossover_v2<T, N, Order>::getProcessFunction(bool mono)
{
    return mono ? makeProcessFunction<crossover_v2, &crossover_v2::processMono>(this)
                : makeProcessFunction<crossover_v2, &crossover_v2::processStereo>(this);
}

template <typename T, int N, int Order>
void crossover_v2<T, N, Order>::processMono()
{
    // Order is 2 for this class, so bandStep always takes the processSample branch.
    splitMono<Order>(bands, this->inputs[0], this->outputs);
}

template <typename T, int N, int Order>
void crossover_v2<T, N, Order>::processStereo()
{
    splitStereo<Order>(bands, this->inputs[0], this->outputs);
}

template <typename T, int N, int Order>
void crossover_v2<T, N, Order>::resetState()
{
    filterstage::clearHistories(bands, N);
}

// The member bodies exist only in this file, so a combination not listed here would not link
// elsewhere. Each type gets 21 classes: seven split counts in two orders, plus seven of
// crossover_v2. The list has to match the extern declarations in the header, and going beyond
// seven splits also means changing the static_asserts.
#define TW_CROSSOVER_INSTANCES(T)                                                       \
    template class crossover<T, 1, 1>; template class crossover<T, 2, 1>;               \
    template class crossover<T, 3, 1>; template class crossover<T, 4, 1>;               \
    template class crossover<T, 5, 1>; template class crossover<T, 6, 1>;               \
    template class crossover<T, 7, 1>;                                                  \
    template class crossover<T, 1, 2>; template class crossover<T, 2, 2>;               \
    template class crossover<T, 3, 2>; template class crossover<T, 4, 2>;               \
    template class crossover<T, 5, 2>; template class crossover<T, 6, 2>;               \
    template class crossover<T, 7, 2>;                                                  \
    template class crossover_v2<T, 1>; template class crossover_v2<T, 2>;               \
    template class crossover_v2<T, 3>; template class crossover_v2<T, 4>;               \
    template class crossover_v2<T, 5>; template class crossover_v2<T, 6>;               \
    template class crossover_v2<T, 7>;
TW_CROSSOVER_INSTANCES(float)
TW_CROSSOVER_INSTANCES(double)
