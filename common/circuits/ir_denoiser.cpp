/*
 * Mono input is gathered into chunks, and each full chunk yields a per-bin gain curve that becomes
 * a minimum-phase FIR kernel. processMono convolves its history ring with that kernel sample by
 * sample, gliding from the previous kernel to the current one. Every handled parameter change goes
 * through rebuild, which prepares a new chunkState unlocked and swaps it in together with the
 * positions and factors that depend on it. The stereo path copies its input to the output and
 * touches none of this state.
 */
#include "common/circuits/ir_denoiser.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/decibels.h"
#include "common/circuits/signal_conditioning.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace
{
const char* const chunkParameter = "iFFTchunk";
const char* const thresholdParameter = "fDenoiseThresholdDb";
const char* const limitParameter = "fDenoiseLimitDb";
const char* const recoverParameter = "iRecoverSpectrum";
const char* const realTimeParameter = "iRealTime";

// Largest finite float, held as a double; rebuild reads a limit equal to it as "no limit on the
// reduction".
constexpr double largestFloat = 3.4028234663852886e38;

// Integer view of a stored value; values outside the int range (or not numbers) read as 0,
// which no integer parameter here accepts.
int readInteger(const juce::var& v)
{
    // The negated test also catches NaN, which fails both comparisons, so the cast below never
    // sees a value it cannot represent. Fractions are cut: 2048.7 reads as 2048.
    const double d = static_cast<double>(v);
    if (! (d > -2147483648.0 && d < 2147483648.0))
        return 0;
    return static_cast<int>(d);
}

template <typename T>
void zero(alignedbuffer<T>& b) noexcept
{
    if (b.data != nullptr && b.size > 0)
        std::memset(b.data, 0, sizeof(T) * static_cast<std::size_t>(b.size));
}
} // namespace

template <typename T>
ir_denoiser<T>::chunkState::chunkState(int n)
    : length(n), transform(n)
{
    const int half = n / 2;
    inputChunk.allocate(n);
    window.allocate(n);
    // The window is the same single-precision curve in both variants.
    const float inverse = 1.0f / static_cast<float>(n);
    // Dividing by n rather than n - 1 makes the window periodic: for n = 4 it is 0, 0.5, 1, 0.5.
    for (int i = 0; i < n; ++i)
        window[i] = static_cast<T>(0.5f - 0.5f * std::cos(6.283185f * static_cast<float>(i) * inverse));
    windowedChunk.allocate(n);
    chunkSpectrum.allocate(n);
    // One value per bin is enough here, while the spectra need n slots: real parts in the lower
    // half, imaginary parts from slot half upward.
    magnitudes.allocate(half);
    gains.allocate(half);
    logSpectrum.allocate(n);
    filterSpectrum.allocate(n);
    scratch.allocate(n);
    previousKernel.allocate(n);
    currentKernel.allocate(n);
    history.allocate(n);
}

template <typename T>
ir_denoiser<T>::ir_denoiser(const juce::String& typeName, int id, juce::ValueTree parameters,
                            jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
ir_denoiser<T>::~ir_denoiser() = default;

template <typename T>
void ir_denoiser<T>::declareParameters()
{
    this->storeParameter(chunkParameter, defaultChunk, false);
    this->storeParameter(thresholdParameter, -64.0, false);
    this->storeParameter(limitParameter, 32.0, false);
    this->storeParameter(recoverParameter, 1, false);
    this->storeParameter(realTimeParameter, 1, false);
}

template <typename T>
processFunction ir_denoiser<T>::getProcessFunction(bool mono)
{
    return mono ? makeProcessFunction<ir_denoiser, &ir_denoiser::processMono>(this)
                : makeProcessFunction<ir_denoiser, &ir_denoiser::processStereo>(this);
}

// Returns a length that rebuild can take, whatever the parameter holds. The fallback reads state
// under the lock because rebuild swaps that pointer.
template <typename T>
int ir_denoiser<T>::chunkLengthFromParameters()
{
    const int n = readInteger(this->getParameterTransformed(chunkParameter));
    if (isSupportedChunk(n))
        return n;
    // A length the transform cannot take keeps the one in use (the default before the first build).
    int current = 0;
    this->underLock([&] { current = state != nullptr ? state->length : 0; });
    return current > 0 ? current : defaultChunk;
}

// Expects a supported length. The running chunk, history and kernels are given up along with the
// old state, even when n stays the same.
template <typename T>
void ir_denoiser<T>::rebuild(int n)
{
    // Allocation and the window happen here, outside the processing lock.
    auto fresh = std::make_unique<chunkState>(n);

    const double thresholdDb = static_cast<double>(this->getParameterTransformed(thresholdParameter));
    const double limitDb = static_cast<double>(this->getParameterTransformed(limitParameter));
    // With a zero threshold nothing is subtracted, so every bin with a nonzero magnitude keeps a
    // gain of 1.
    const T threshold = thresholdDb == jdb::lowestFloat
                            ? T(0)
                            : static_cast<T>(std::exp(thresholdDb * jdb::dbToGainFactor));
    // The limit is a positive amount of reduction, hence the minus sign: 32 lets a bin fall to -32
    // dB and no further.
    T limit = limitDb == largestFloat ? T(0) : static_cast<T>(std::exp(-limitDb * jdb::dbToGainFactor));
    // Written as a negation so that a NaN limit ends at the floor too.
    if (! (limit >= static_cast<T>(gainFloor)))
        limit = static_cast<T>(gainFloor);   // a zero gain would put ln 0 into the kernel
    const bool recoverFlag = readInteger(this->getParameterTransformed(recoverParameter)) == 1;
    const bool realTimeFlag = readInteger(this->getParameterTransformed(realTimeParameter)) == 1;

    // All of these change in one locked step, since a position left from a longer chunk would
    // index past the end of shorter buffers.
    this->underLock([&] {
        std::swap(state, fresh);
        inverseLength = static_cast<T>(1.0 / n);
        inputPosition = 0;
        historyPosition = 0;
        crossfadeStep = static_cast<T>(-1.0 / static_cast<double>(state->history.size));
        weight = T(1);
        thresholdFactor = threshold;
        limitFactor = limit;
        recover = recoverFlag;
        realTime = realTimeFlag;
    });
    // the previous state is freed here, after the lock
}

template <typename T>
void ir_denoiser<T>::updateFromParameters()
{
    rebuild(chunkLengthFromParameters());
}

template <typename T>
bool ir_denoiser<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    if (name == chunkParameter)
    {
        const int n = readInteger(this->getParameterTransformed(chunkParameter));
        if (isSupportedChunk(n))
            rebuild(n);
        // an unsupported length is refused: the running kernel and chunking stay
    }
    else if (name == thresholdParameter || name == limitParameter || name == recoverParameter
             || name == realTimeParameter)
    {
        rebuild(chunkLengthFromParameters());
    }
    return false;
}

// Window and scratch are left alone: the first is constant and the second is written before it is
// read. The weight may stay as it is, because any mix of two zero kernels is silence and
// analyseChunk sets it back to 1.
template <typename T>
void ir_denoiser<T>::resetState()
{
    auto* s = state.get();
    if (s != nullptr)
    {
        zero(s->inputChunk);
        zero(s->windowedChunk);
        zero(s->chunkSpectrum);
        zero(s->magnitudes);
        zero(s->gains);
        zero(s->logSpectrum);
        zero(s->filterSpectrum);
        zero(s->previousKernel);
        zero(s->currentKernel);
        zero(s->history);
    }
    inputPosition = 0;
    historyPosition = 0;
}

// Runs inside processMono on the sample that completes a chunk, so the cost of its four transforms
// falls on that one sample. It works entirely in the buffers of chunkState.
template <typename T>
void ir_denoiser<T>::analyseChunk() noexcept
{
    chunkState& s = *state;
    const int n = s.length;
    const int half = n / 2;
    T* spectrum = s.chunkSpectrum.data;
    T* m = s.magnitudes.data;
    T* g = s.gains.data;
    T* logSpectrum = s.logSpectrum.data;
    T* filter = s.filterSpectrum.data;
    T* scratch = s.scratch.data;

    for (int i = 0; i < n; ++i)
        s.windowedChunk[i] = s.inputChunk[i] * s.window[i];
    s.transform.transformAnyLength(spectrum, s.windowedChunk.data);

    // Bin magnitudes; the Nyquist bin takes no part.
    m[0] = std::abs(spectrum[0]);
    for (int k = 1; k < half; ++k)
    {
        if constexpr (std::is_same_v<T, double>)
        {
            const double re = spectrum[k], im = spectrum[half + k];
            // The trip through float gives the double variant magnitudes of single precision.
            m[k] = static_cast<double>(static_cast<float>(std::sqrt(re * re + im * im)));
        }
        else
            m[k] = std::sqrt(spectrum[k] * spectrum[k] + spectrum[half + k] * spectrum[half + k]);
    }

    // Downward, so each bin adds its octave-lower bin before that one is raised.
    if (recover)
        for (int k = half - 1; k >= 1; --k)
            m[k] = m[k] + T(0.5) * m[k / 2];

    for (int k = 0; k < half; ++k)
    {
        // With a threshold of 0.001, a magnitude of 0.004 leaves 0.003 and a gain of 0.75; one of
        // 0.0005 leaves 0 and ends at limitFactor.
        const T sub = std::max(m[k] - thresholdFactor, T(0));
        // A silent bin would otherwise divide 0 by 0.
        T gain = m[k] == T(0) ? T(0) : sub / m[k];
        gain = gain < limitFactor ? limitFactor : std::min(gain, T(1));
        g[k] = gain;
    }

    // Must come before the new kernel is written. The old fade has run its course by now, so
    // copying the current kernel and restarting at weight 1 continues without a jump.
    std::memcpy(s.previousKernel.data, s.currentKernel.data, sizeof(T) * static_cast<std::size_t>(n));
    weight = T(1);

    // Minimum-phase kernel from the gains by the folded real cepstrum.
    for (int k = 0; k < half; ++k)
    {
        logSpectrum[k] = std::log(g[k]);
        logSpectrum[half + k] = T(0);
    }
    // The log gains are real, so the result is an even sequence. Negating its upper half below
    // makes it odd, and the transform of an odd sequence is imaginary: that is the minimum phase
    // belonging to these gains. The divisions also undo the unscaled inverse transform.
    s.transform.inverseTransformAnyLength(logSpectrum, scratch);
    const T length = static_cast<T>(n);
    for (int i = 0; i < half; ++i)
        scratch[i] = scratch[i] / length;
    for (int i = half; i < n; ++i)
        scratch[i] = scratch[i] / -length;
    s.transform.transformAnyLength(logSpectrum, scratch);

    for (int k = 0; k < half; ++k)
    {
        // Just the imaginary half is used, as the phase; the magnitude comes straight from g.
        const double theta = static_cast<double>(logSpectrum[half + k]);
        const double gain = static_cast<double>(g[k]);
        filter[k] = static_cast<T>(gain * std::cos(theta));
        filter[half + k] = static_cast<T>(gain * std::sin(theta));
    }
    s.transform.inverseTransformAnyLength(filter, scratch);
    // Tap 0 lands in the last slot, where the convolution meets the newest sample.
    for (int i = 0; i < n; ++i)
        s.currentKernel[n - 1 - i] = scratch[i] * inverseLength;
}

template <typename T>
void ir_denoiser<T>::processMono()
{
    chunkState* s = state.get();
    if (s == nullptr)
    {
        this->outputs[0].set(0.0f, 0.0f);
        return;
    }
    const int n = s->length;
    const T x = static_cast<T>(this->inputs[0].left());

    s->inputChunk[inputPosition] = x;
    if (++inputPosition >= n)
    {
        inputPosition = 0;
        analyseChunk();
    }
    // Not real time: the oldest sample of the ring, so the analysed chunk passes its own filter.
    const T u = realTime ? x : s->inputChunk[inputPosition];
    // When not in real time, inputPosition has already moved on to the slot that will be
    // overwritten next, so u lags the input by n - 1 samples.
    s->history[historyPosition] = u;

    // Kernels are stored time-reversed: tap r meets the history slot (position + 1 + r) mod n,
    // so the oldest sample first and the newest (just written) last.
    const T wPrev = weight;
    const T wCur = T(1) - weight;
    const T* prev = s->previousKernel.data;
    const T* cur = s->currentKernel.data;
    const T* h = s->history.data;
    // With n = 4 and historyPosition = 1, first is 2: taps 0 and 1 meet slots 2 and 3, then taps 2
    // and 3 meet slots 0 and 1. At the last position first is 0 and the second loop does all the
    // work.
    const int start = historyPosition + 1;
    const int first = n - start;
    T sum = T(0);
    for (int r = 0; r < first; ++r)
        sum += (wPrev * prev[r] + wCur * cur[r]) * h[start + r];
    for (int r = first; r < n; ++r)
        sum += (wPrev * prev[r] + wCur * cur[r]) * h[r - first];

    // Stepped after use, so a step of -0.25 gives the weights 1, 0.75, 0.5 and 0.25 before the
    // next analysis restarts them.
    weight += crossfadeStep;
    if (++historyPosition >= n)
        historyPosition = 0;

    const float y = static_cast<float>(sum);
    this->outputs[0].set(y, y);
}

template <typename T>
void ir_denoiser<T>::processStereo()
{
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

// The member templates are defined in this source file, so other units can link to just these two
// variants.
template class ir_denoiser<float>;
template class ir_denoiser<double>;

// ---------------------------------------------------------------- registration

namespace
{
// The denoiser's record carries the texts of the J compensator row, with its own date.
void describeIrDenoiser(juce::String& keywords, juce::String& category, juce::String& description,
                        juce::String& version)
{
    keywords = "math j driver compensator";
    category = "Misc";
    description = "J compensator";
    version = "150618";
}
} // namespace

circuitRegistration makeIrDenoiserRegistration()
{
    return makeCircuitRegistration("ir_denoiser", &createCircuitOf<ir_denoiser<float>>,
                                   &createCircuitOf<ir_denoiser<double>>, &describeIrDenoiser);
}
