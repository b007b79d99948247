/*
 * Convolves its input with an impulse response loaded from a file, at the full sample rate or at
 * that rate divided by a factor of 2 to 8. build gathers the parameters and a freshly loaded
 * convolver into a product without touching what is playing; commit swaps that product in under
 * the circuit lock. getProcessFunction turns the committed factor, head setting and channel count
 * into one instantiation of processConvolved, or into a pass-through when no response is loaded.
 */
#include "common/convolution/convolution_circuits.h"

#include "common/convolution/ircontent.h"
#include "common/engine/jcModule.h"

#include <cmath>

template <typename T>
composite_convolution<T>::composite_convolution(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
composite_convolution<T>::~composite_convolution() = default;

template <typename T>
template <int N>
rateconverter<T, N>* composite_convolution<T>::convertersFor() noexcept
{
    if constexpr (N == 2) return rc2;
    else if constexpr (N == 3) return rc3;
    else if constexpr (N == 4) return rc4;
    else if constexpr (N == 5) return rc5;
    else if constexpr (N == 6) return rc6;
    else if constexpr (N == 7) return rc7;
    else return rc8;
}

template <typename T>
void composite_convolution<T>::resetState()
{
    convolver->reset();
    for (int ch = 0; ch < 2; ++ch)
    {
        rc2[ch].reset();
        rc3[ch].reset();
        rc4[ch].reset();
        rc5[ch].reset();
        rc6[ch].reset();
        rc7[ch].reset();
        rc8[ch].reset();
    }
}

template <typename T>
void composite_convolution<T>::declareParameters()
{
    this->storeParameter("iTargetMaxSampleRate", 44100, false);
    this->storeParameter("iAllowRadixChange", 1, false);
    this->storeParameter("iUsesHead", 0, false);
    this->storeParameter("iConvolutionChunkSize", 256, false);
    this->storeParameter("iNormalizeAgainstRMS", 1, false);
}

// The file is loaded here, before the circuit lock is taken. Both callers hold buildLock, so two
// builds do not overlap.
template <typename T>
std::unique_ptr<typename composite_convolution<T>::product> composite_convolution<T>::build()
{
    auto p = std::make_unique<product>();
    const int target = static_cast<int>(this->getParameterTransformed("iTargetMaxSampleRate"));
    p->allowRadixChange = static_cast<int>(this->getParameterTransformed("iAllowRadixChange")) == 1;
    p->usesHead = static_cast<int>(this->getParameterTransformed("iUsesHead")) == 1;
    int ch = static_cast<int>(this->getParameterTransformed("iConvolutionChunkSize"));
    if (ch > 0)
        ch = nextPowerOfTwo(std::min(ch, 1 << 20));

    const double fs = this->sampleRate;
    // With a target of 44100, a rate of 48000 gives 1, 96000 gives 2 and 192000 gives 4. An unset
    // target or rate gives 1, and the clamp holds the factor to the converters that exist.
    double f = target > 0 && fs > 0.0 ? std::floor(fs / target) : 1.0;
    f = std::min(8.0, std::max(1.0, f));
    p->factor = static_cast<int>(f);
    // Shrinks the chunk along with the rate: 256 at factor 4 becomes 64, which lasts as long at a
    // quarter of the rate.
    if (p->allowRadixChange && p->factor >= 2)
        ch /= p->factor <= 3 ? 2 : (p->factor <= 7 ? 4 : 8);
    // The FFT takes blocks of 16 samples and more: a smaller chunk is raised to 16.
    // With the head, a chunk of 0 or less makes the whole response a direct FIR.
    if (! p->usesHead || ch > 0)
        ch = std::max(ch, 16);
    p->chunk = ch;

    // The response has to be loaded at the rate the convolver will run at, 48000 for 96000 at
    // factor 2, or it would play at the wrong pitch and length.
    const double reducedRate = static_cast<float>(fs / p->factor);
    p->convolver = std::make_unique<irconvolver>();
    p->convolver->blockSize = p->usesHead ? (ch > 0 ? nextPowerOfTwo(ch) : -1) : 0;
    const auto name = this->getParameterTransformed("cFileName").toString();
    const auto path = ircontent::resolvePath(ircontent::getContentFolder(), name);
    const bool normalise = static_cast<int>(this->getParameterTransformed("iNormalizeAgainstRMS")) == 1;
    // A refused path is not handed to loadImpulse. Either failure leaves loaded false, and
    // getProcessFunction then picks the pass-through.
    p->loaded = ! ircontent::refusedOutsideContent(name, path)
                && p->convolver->loadImpulse(path, reducedRate, false, -1, nullptr, ch, normalise);
    return p;
}

// Installs a build. The convolver, factor and usesHead describe one configuration, so they change
// together under the lock, and the process function is refreshed after them because it is chosen
// from them. raiseCounter is true for a parameter change, which also clears the running histories,
// and false from prepareAtSampleRate.
template <typename T>
void composite_convolution<T>::commit(std::unique_ptr<product> p, bool raiseCounter)
{
    {
        convolutionOperation op(this->module, this->lock, raiseCounter);
        std::swap(convolver, p->convolver);
        factor = p->factor;
        chunk = p->chunk;
        loaded = p->loaded;
        usesHead = p->usesHead;
        allowRadixChange = p->allowRadixChange;
        if (raiseCounter)
            resetState();
        if (this->module != nullptr)
            this->module->refreshProcessFunction(this);
    }
    p.reset();   // the old response is freed outside the lock
}

template <typename T>
void composite_convolution<T>::prepareAtSampleRate()
{
    std::unique_ptr<product> p;
    {
        const juce::ScopedLock bl(buildLock);
        p = build();
    }
    commit(std::move(p), false);
}

template <typename T>
bool composite_convolution<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    if (name == "cFileName" || name == "iTargetMaxSampleRate" || name == "iConvolutionChunkSize"
        || name == "iUsesHead" || name == "iNormalizeAgainstRMS")
    {
        std::unique_ptr<product> p;
        {
            const juce::ScopedLock bl(buildLock);
            p = build();
        }
        commit(std::move(p), true);
    }
    return false;
}

template <typename T>
void composite_convolution<T>::processPassThrough()
{
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

// Produces one output sample. Channels, factor and head are template arguments, so the per-sample
// path has no run-time branches on them. With Head the whole convolver runs; without it the
// channel's tail is called directly.
template <typename T>
template <bool Mono, int N, bool Head>
void composite_convolution<T>::processConvolved()
{
    irconvolver& ir = *convolver;
    auto convolve = [&ir](int ch) {
        return [&ir, ch](float v) noexcept { return Head ? ir.processSample(v, ch) : ir.tail[ch].processSample(v); };
    };
    auto run = [&](int ch, float x) noexcept -> float {
        // The converter receives the convolution as a callable and applies it at the reduced rate.
        // Each channel has its own converter, as each keeps its own history.
        if constexpr (N == 1)
            return convolve(ch)(x);
        else
            return static_cast<float>(convertersFor<N>()[ch].process(static_cast<T>(x), convolve(ch)));
    };
    if constexpr (Mono)
    {
        const float y = run(0, this->inputs[0].left());
        this->outputs[0].set(y, y);
    }
    else
    {
        const float l = run(0, this->inputs[0].left());
        const float r = run(1, this->inputs[0].right());
        this->outputs[0].set(l, r);
    }
}

namespace
{
template <typename C, bool Mono, bool Head, int N>
processFunction compositeFunction(C* c)
{
    return makeProcessFunction<C, &C::template processConvolved<Mono, N, Head>>(c);
}

// Maps the run-time factor to a compile-time one; 1 takes the default case.
template <typename C, bool Mono, bool Head>
processFunction compositeFunctionFor(C* c, int factor)
{
    switch (factor)
    {
        case 2: return compositeFunction<C, Mono, Head, 2>(c);
        case 3: return compositeFunction<C, Mono, Head, 3>(c);
        case 4: return compositeFunction<C, Mono, Head, 4>(c);
        case 5: return compositeFunction<C, Mono, Head, 5>(c);
        case 6: return compositeFunction<C, Mono, Head, 6>(c);
        case 7: return compositeFunction<C, Mono, Head, 7>(c);
        case 8: return compositeFunction<C, Mono, Head, 8>(c);
        default: return compositeFunction<C, Mono, Head, 1>(c);
    }
}
} // namespace

template <typename T>
processFunction composite_convolution<T>::getProcessFunction(bool mono)
{
    using self = composite_convolution<T>;
    if (! loaded)
        return makeProcessFunction<self, &self::processPassThrough>(this);
    if (mono)
        return usesHead ? compositeFunctionFor<self, true, true>(this, factor)
                        : compositeFunctionFor<self, true, false>(this, factor);
    return usesHead ? compositeFunctionFor<self, false, true>(this, factor)
                    : compositeFunctionFor<self, false, false>(this, factor);
}

// The member templates are defined in this source file, so each sample type has to be instantiated
// here for other sources to link.
template class composite_convolution<float>;
template class composite_convolution<double>;
