/*
 * Passes audio through while turning mono input, block by block, into a smoothed dB spectrum, and
 * registers the circuits of the profiler family under their type names. updateFromParameters sizes
 * the FFT and its buffers, which stay empty until it has run. processMono then collects samples
 * and runs analyseFrame inside the call that completes a block, and getParameter hands the result
 * to a view as "FETCH_FFT". The table at the end pairs each type name with a float and a double
 * factory and an info callback.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/profiler/kyp_circuits.h"
#include "common/profiler/kyp_signals.h"

#include <algorithm>
#include <cmath>

template <typename T>
fft_analyzer<T>::fft_analyzer(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                              jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void fft_analyzer<T>::declareParameters()
{
    this->storeParameter("iFFTSIZE", 4096, true);
    this->storeParameter("iDisplayMode", 0, true);
    this->storeParameter("iAccumulate", 0, true);
}

template <typename T>
int fft_analyzer<T>::readInteger(const char* name, int fallback)
{
    const double v = static_cast<double>(this->getParameterTransformed(name));
    // Clamping comes before the cast because converting a double outside int's range is undefined;
    // NaN and infinities take the fallback instead.
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)) : fallback;
}

template <typename T>
void fft_analyzer<T>::updateFromParameters()
{
    // processMono and analyseFrame index the buffers by fftSize, so the size, the FFT and the
    // buffers change together in one locked step.
    this->underLock([this] {
        accumulate = readInteger("iAccumulate", 0) == 1;
        // sizes outside 1 .. 65536 would make no FFT or one too large to run in a sample's call
        const int wanted = std::clamp(readInteger("iFFTSIZE", 4096), 1, maxSize);
        // Rounds up to a power of two: 3000 becomes 4096, while 4096 stays as it is.
        int n = 1;
        while (n < wanted)
            n *= 2;
        fftSize = n;
        fft = std::make_unique<ffft::FFTReal<T>>(n);
        window.assign(static_cast<std::size_t>(n), T(0));
        // Hann window: 0 at i = 0, rising to 1 at i = n / 2.
        for (int i = 0; i < n; ++i)
            window[static_cast<std::size_t>(i)] =
                static_cast<T>(0.5f - 0.5f * std::cos(6.283185f * static_cast<float>(i) / static_cast<float>(n)));
        transform.assign(static_cast<std::size_t>(n + 8), T(0));
        frame.assign(static_cast<std::size_t>(n + 8), T(0));
        display.assign(static_cast<std::size_t>(n / 2), T(0));
        accumulated.assign(static_cast<std::size_t>(n / 2), T(0));
        accumulatedFrames = 0;
        writePosition = 0;
        const double rate = this->sampleRate > 0.0 ? this->sampleRate : 48000.0;
        // Weight of the old display value per block, chosen so that it falls to a tenth over one
        // second whatever the FFT size. For n = 4096 at 48 kHz there are 11.7 blocks a second, so
        // keep is 0.1^(1/11.7), about 0.82.
        keep = static_cast<float>(std::pow(0.1, 1.0 / (rate / n)));
        displayMode = readInteger("iDisplayMode", 0);
    });
}

template <typename T>
void fft_analyzer<T>::resetState()
{
    std::fill(frame.begin(), frame.end(), T(0));
    std::fill(display.begin(), display.end(), T(0));
    // The sums in accumulated can stay, since a count of 0 makes the next block overwrite them.
    accumulatedFrames = 0;
    writePosition = 0;
}

template <typename T>
bool fft_analyzer<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    // Switching accumulation restarts the average but leaves the FFT, the partly filled frame and
    // the display alone. The other two parameters rebuild everything, which clears those as well.
    if (name == "iAccumulate")
        this->underLock([this] {
            accumulate = readInteger("iAccumulate", 0) == 1;
            accumulatedFrames = 0;
        });
    else if (name == "iFFTSIZE" || name == "iDisplayMode")
        updateFromParameters();
    else
        return standard_digital<T>::parameterChanged(name, value);
    return false;
}

template <typename T>
juce::var fft_analyzer<T>::getParameter(const juce::String& path)
{
    if (path != "FETCH_FFT")
        return standard_digital<T>::getParameter(path);
    // The view receives fftSize / 2 floats, for the double version too. While blocks are
    // accumulated they hold the mean of the dB values, so -20 and -40 give -30; otherwise they
    // hold the smoothed display.
    juce::MemoryBlock block(display.size() * sizeof(float), true);
    auto* f = static_cast<float*>(block.getData());
    const T scale = accumulatedFrames > 0 ? T(1) / static_cast<T>(accumulatedFrames) : T(1);
    for (std::size_t i = 0; i < display.size(); ++i)
        f[i] = static_cast<float>(accumulatedFrames > 0 ? accumulated[i] * scale : display[i]);
    return block;
}

template <typename T>
void fft_analyzer<T>::analyseFrame() noexcept
{
    const int n = fftSize;
    const int half = n / 2;
    // Windowing in place is possible because processMono refills the whole frame before the next
    // analysis.
    for (int i = 0; i < n; ++i)
        frame[static_cast<std::size_t>(i)] *= window[static_cast<std::size_t>(i)];
    fft->forwardTransform(transform.data(), frame.data());
    const double binHz = (this->sampleRate > 0.0 ? this->sampleRate : 48000.0) / n;
    const T o = static_cast<T>(keep);
    for (int i = 0; i < half; ++i)
    {
        const T re = transform[static_cast<std::size_t>(i)];
        // FFTReal puts the real parts in slots 0 to half and the imaginary parts after them. Bin 0
        // has no imaginary part, and slot half holds the real part of the Nyquist bin, so it must
        // not be read here.
        const T im = i == 0 ? T(0) : transform[static_cast<std::size_t>(i + half)];
        T m = std::sqrt(re * re + im * im);
        // Tilts the spectrum by frequency / 2000 Hz, about +6 dB per octave: 2 kHz is unchanged
        // and 4 kHz doubles. Bin 0 becomes 0 and so lands on the -192 floor.
        if (displayMode == 1)
            m = static_cast<T>(i * binHz * 0.0005) * m;
        // Natural log scaled to decibels, so m = 10 gives about 19.9. The floor keeps log(0),
        // which is minus infinity, from staying in the smoothed value for good.
        const T d = m > T(0) ? static_cast<T>(8.656 * std::log(m)) : T(-192);
        auto& shown = display[static_cast<std::size_t>(i)];
        // With keep at 0.82, a bin showing -60 that now measures -20 moves to 0.18 * -20 + 0.82 *
        // -60 = -52.8.
        shown = (T(1) - o) * d + o * shown;
    }
    if (accumulate)
    {
        if (accumulatedFrames == 0)
            std::copy(display.begin(), display.end(), accumulated.begin());
        else
            for (int i = 0; i < half; ++i)
                accumulated[static_cast<std::size_t>(i)] += display[static_cast<std::size_t>(i)];
        ++accumulatedFrames;
    }
}

template <typename T>
void fft_analyzer<T>::processMono()
{
    const float x = this->inputs[0].left();
    if (! frame.empty())
    {
        frame[static_cast<std::size_t>(writePosition++)] = static_cast<T>(x);
        if (writePosition >= fftSize)
        {
            // Rewinds even when no analysis follows, as with size 1, so the next write stays
            // inside the frame.
            writePosition = 0;
            if (fftSize >= 2 && fft != nullptr && fft->isValid())
                analyseFrame();
        }
    }
    this->outputs[0].set(x, 0.0f);
}

template <typename T>
void fft_analyzer<T>::processStereo()
{
    // Stereo is only passed on; the spectrum keeps its last mono state.
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

template <typename T>
processFunction fft_analyzer<T>::getProcessFunction(bool mono)
{
    using C = fft_analyzer<T>;
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

template <typename T>
processFunction parameter_matrix<T>::getProcessFunction(bool)
{
    using C = parameter_matrix<T>;
    return makeProcessFunction<C, &C::processNothing>(this);
}

// The member functions are defined in this source file, so both sample types must be instantiated
// here for code that sees just the header.
template class fft_analyzer<float>;
template class fft_analyzer<double>;
template class parameter_matrix<float>;
template class parameter_matrix<double>;

namespace
{
struct kypTypeRow
{
    const char* typeName;
    const char* keywords;
    const char* description;
    const char* version;
    circuitCreateFunction createFloat, createDouble;
};

// Each row's info callback reads its own row.
template <int Row>
void describeRow(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version);

// A row's position is its identity: describeRow<2> and describers[2] both belong to the third row.
const kypTypeRow kypTypes[] = {
    { "kyp_profiler", "kyp profiler", "KYP profiler.", "150106", &createCircuitOf<kyp_profiler<float>>,
      &createCircuitOf<kyp_profiler<double>> },
    { "fft_analyzer", "fft analyzer", "fft analyzer.", "150402", &createCircuitOf<fft_analyzer<float>>,
      &createCircuitOf<fft_analyzer<double>> },
    { "parameter_matrix", "internal parameter matrix transform", "Parameter matrix.", "150106",
      &createCircuitOf<parameter_matrix<float>>, &createCircuitOf<parameter_matrix<double>> },
    { "kyp_profiler_v2", "kyp eq matching master filter", "KYP eq matching", "150503",
      &createCircuitOf<kyp_profiler_v2<float>>, &createCircuitOf<kyp_profiler_v2<double>> },
    { "kyp_profiler_v3", "kyp profiler", "KYP profiler V3.", "200828", &createCircuitOf<kyp_profiler_v3<float>>,
      &createCircuitOf<kyp_profiler_v3<double>> },
};

// The row number is a template argument, so each instance has the callback's plain signature and
// still knows which row to read.
template <int Row>
void describeRow(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = kypTypes[Row].keywords;
    category = "Misc";
    description = kypTypes[Row].description;
    version = kypTypes[Row].version;
}

constexpr circuitDescribeFunction describers[] = { &describeRow<0>, &describeRow<1>, &describeRow<2>, &describeRow<3>,
                                                   &describeRow<4> };
// A sixth row without &describeRow<5> stops the build here; otherwise the registration loop would
// read past the end of describers.
static_assert(std::size(describers) == std::size(kypTypes));
}   // namespace

void registerKypProfilerCircuits(circuitRegistry& registry)
{
    for (std::size_t i = 0; i < std::size(kypTypes); ++i)
        registry.add(makeCircuitRegistration(kypTypes[i].typeName, kypTypes[i].createFloat, kypTypes[i].createDouble,
                                             describers[i]));
}
