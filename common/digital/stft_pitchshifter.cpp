/*
 * Shifts pitch with overlapping Fourier frames, low-passes a signal against aliasing, and imposes
 * the envelope of one signal on another. The pitch engine collects input sample by sample and does
 * its spectral work in one burst per hop, while its circuit may run it at a fraction of the sample
 * rate. The low-pass never swaps its coefficients abruptly while playing: a new design waits, then
 * fades in against a copy of the old filter. Both the engine and the envelope matcher use the same
 * pair of followers. Buffers and coefficients are set up in preparation, which must come before
 * any sample is processed.
 */
#include "common/digital/stft_pitchshifter.h"
#include "common/digital/digital_registration.h"
#include "common/engine/jcModule.h"
#include "common/circuits/dsp/iirStep.h"
#include "common/circuits/dsp/iirStretch.h"

using digital::parameterDef;

namespace
{
constexpr double twoPi = 6.283185307179586;

// Gives the factor that halves a value in ms milliseconds when applied once per sample. For 1 ms
// at 48000 Hz that is 48 samples, so the factor is 0.5 to the power 1/48, about 0.9857.
double halfLifeCoefficient(double ms, double lo, double hi, float sampleRate)
{
    const double t = ms >= lo ? std::min(ms, hi) : lo;   // below lo or not a number gives lo
    return std::pow(0.5, 1.0 / (t * 0.001 * static_cast<double>(sampleRate)));
}
}   // namespace

template <typename T>
void envelopeMatchFollower<T>::configure(int delayLength, double attackMs, double releaseMs, float sampleRate)
{
    // At least one slot is kept, so index 0 is valid even for a delay of zero, which is what
    // envelopematcher asks for.
    delay.assign(static_cast<std::size_t>(std::max(delayLength, 1)), T(0));
    position = 0;
    envelopeA = envelopeB = T(0);
    attack = static_cast<T>(halfLifeCoefficient(attackMs, 0.001, 1000.0, sampleRate));
    release = static_cast<T>(halfLifeCoefficient(releaseMs, 0.1, 10000.0, sampleRate));
}

template <typename T>
void envelopeMatchFollower<T>::reset() noexcept
{
    std::fill(delay.begin(), delay.end(), T(0));
    position = 0;
    envelopeA = envelopeB = T(0);
}

template <typename T>
void stft_pitchshift_engine<T>::configure(int length, double sampleRate, double factor, double oversampling,
                                          int matching, double attackMs, double releaseMs)
{
    // Everything below is derived from N, so it is bounded first: a zero or negative length
    // becomes a frame of 4.
    N = std::clamp(length, 4, 65536);
    pitchFactor = static_cast<T>(factor);
    envelopeMatching = std::clamp(matching, 0, 1);
    const double O = oversampling >= 1.0 ? std::min(oversampling, 10.0) : 1.0;
    fft = std::make_unique<ffft::FFTReal<T>>(N);
    // a frame shorter than the oversampling would give no hop
    hop = std::max(1, static_cast<int>(std::trunc(N / O)));
    // The overlap is taken again from the rounded hop, since the phase arithmetic must match the
    // real step. With N 1024 and an oversampling of 10 the hop is 102 and E is about 10.04, not
    // 10.
    const double E = static_cast<double>(N) / hop;
    oversamplingOver2Pi = static_cast<T>(E * 0.15915494309189535);
    binWidth = static_cast<T>((1.0 / N) * sampleRate);
    inverseBinWidth = static_cast<T>(1.0 / static_cast<double>(binWidth));
    // Turns a frequency in Hz into radians of phase per hop, the reverse of what binWidth and
    // oversamplingOver2Pi do in the analysis.
    synthesisPhaseFactor = static_cast<T>((1.0 / static_cast<double>(binWidth)) * twoPi / E);
    expectedAdvance = static_cast<T>(hop * twoPi * (1.0 / N));
    // A frame reuses the last N - hop inputs and waits for hop new ones. With N 1024 and an
    // oversampling of 8 the hop is 128, so rover runs from 896 to 1023.
    latency = N - hop;
    rover = latency;
    // The window is applied twice, before the analysis and after the synthesis, so the output
    // carries this scale squared. Its 1/E then offsets the E frames that overlap at each output
    // sample, and the level does not rise with the oversampling.
    const double scale = std::sqrt(2.0 / ((N / 2) * E));
    window.assign(static_cast<std::size_t>(N), T(0));
    for (int t = 0; t < N; ++t)
        window[static_cast<std::size_t>(t)] = static_cast<T>((0.5 - 0.5 * std::cos(twoPi * t / N)) * scale);
    const auto half = static_cast<std::size_t>(N / 2), n = static_cast<std::size_t>(N);
    for (auto* b :
         { &lastPhase, &phaseSum, &analysisFrequency, &analysisMagnitude, &synthesisFrequency, &synthesisMagnitude })
        b->assign(half, T(0));
    // A frame adds to the first N entries only. The second half stays zero and supplies the
    // silence that moves in when the buffer is shifted by a hop.
    accumulator.assign(2 * n, T(0));
    timeFrame.assign(n, T(0));
    spectrum.assign(n + 8, T(0));
    inputFifo.assign(n, T(0));
    outputFifo.assign(n, T(0));
    follower.configure(latency, attackMs, releaseMs, static_cast<float>(sampleRate));
}

template <typename T>
void stft_pitchshift_engine<T>::reset() noexcept
{
    for (auto* b : { &lastPhase, &phaseSum, &accumulator, &analysisFrequency, &analysisMagnitude, &synthesisFrequency,
                     &synthesisMagnitude, &timeFrame, &spectrum, &inputFifo, &outputFifo })
        std::fill(b->begin(), b->end(), T(0));
    // Starts again with a full hop to collect, as configure does. Window, sizes and pitch factor
    // stay, so nothing is allocated here.
    rover = latency;
    follower.reset();
}

template <typename T>
T stft_pitchshift_engine<T>::processSample(T x) noexcept
{
    // Input is written at rover while output is read from the hop that the previous frame
    // finished, at index 0 to hop - 1. The first hop after a reset is therefore silent.
    inputFifo[static_cast<std::size_t>(rover)] = x;
    T y = outputFifo[static_cast<std::size_t>(rover - latency)];
    if (envelopeMatching == 1)
    {
        auto& f = follower;
        // The old value is taken before the new one is stored in its slot, which makes the delay
        // exactly as long as the buffer.
        const T d = f.delay[static_cast<std::size_t>(f.position)];
        f.delay[static_cast<std::size_t>(f.position)] = x;
        if (++f.position >= static_cast<int>(f.delay.size()))
            f.position = 0;
        f.envelopeA = envelopeMatchFollower<T>::step(f.envelopeA, std::fabs(d), f.attack, f.release);
        f.envelopeB = envelopeMatchFollower<T>::step(f.envelopeB, std::fabs(y), f.attack, f.release);
        // A zero output envelope would divide by zero, so the sample is silenced. Otherwise the
        // output is only ever raised: envelopes of 0.5 for the input and 0.25 for the output
        // double the sample, while the reverse leaves it alone.
        if (f.envelopeB == T(0))
            y = T(0);
        else if (f.envelopeA > f.envelopeB)
            y *= f.envelopeA / f.envelopeB;
    }
    // The whole transform runs inside this one call, so one sample in each hop carries the cost of
    // the frame.
    if (++rover >= N)
    {
        frame();
        rover = latency;
    }
    return y;
}

template <typename T>
void stft_pitchshift_engine<T>::frame() noexcept
{
    const int half = N / 2;
    for (int k = 0; k < N; ++k)
        timeFrame[static_cast<std::size_t>(k)] =
            window[static_cast<std::size_t>(k)] * inputFifo[static_cast<std::size_t>(k)];
    fft->transformAnyLength(spectrum.data(), timeFrame.data());
    const T pi = static_cast<T>(M_PI);
    for (int k = 0; k < half; ++k)
    {
        const T re = spectrum[static_cast<std::size_t>(k)];
        // Real parts sit at 0 to half and imaginary parts above half, with the sign turned here
        // and turned back in the synthesis. Bin 0 has no imaginary part, and index half holds the
        // real part of the top bin, which this loop leaves out.
        const T im = k >= 1 ? -spectrum[static_cast<std::size_t>(half + k)] : T(0);
        const T magnitude = T(2) * std::sqrt(re * re + im * im);
        const T phase = std::atan2(im, re);
        T d = phase - lastPhase[static_cast<std::size_t>(k)];
        lastPhase[static_cast<std::size_t>(k)] = phase;
        // A tone at the exact centre of bin k advances by k times expectedAdvance per hop. What is
        // left after subtracting that tells how far the tone lies from the centre.
        d -= static_cast<T>(k) * expectedAdvance;
        // Wraps the deviation to within half a turn by taking off an even number of pi. For 3.5
        // pi, q is 3, then 4, leaving -0.5 pi; for -3.5 pi it is -3, then -4, leaving 0.5 pi.
        long q = static_cast<long>(d * static_cast<T>(0.3183098861837907));
        q = q >= 0 ? q + (q & 1) : q & ~1L;
        analysisMagnitude[static_cast<std::size_t>(k)] = magnitude;
        // Turns the deviation into a fraction of a bin and then into Hz. With N 1024, a hop of 128
        // and 48000 Hz, a deviation of pi/8 in bin 10 is half a bin, giving 10.5 times 46.875,
        // about 492.2 Hz.
        analysisFrequency[static_cast<std::size_t>(k)] =
            ((d - static_cast<T>(q) * pi) * oversamplingOver2Pi + static_cast<T>(k)) * binWidth;
    }
    // Bins are added to below, and some may receive nothing, so the last frame's values have to go
    // first.
    std::fill(synthesisMagnitude.begin(), synthesisMagnitude.end(), T(0));
    std::fill(synthesisFrequency.begin(), synthesisFrequency.end(), T(0));
    for (int k = 0; k < half; ++k)
    {
        const T t = static_cast<T>(k) * pitchFactor;
        // Written as a negated range test so that a factor that is not a number is skipped as
        // well. The test also has to come before the cast, which is undefined for values outside
        // an int.
        if (! (t >= T(0) && t < static_cast<T>(half)))
            continue;
        const auto target = static_cast<std::size_t>(static_cast<int>(t));
        // Shifting down sends several bins to one target: at a factor of 0.5, bins 4 and 5 both
        // land on 2. Their magnitudes add up, and the frequency of the higher bin stands.
        synthesisMagnitude[target] += analysisMagnitude[static_cast<std::size_t>(k)];
        synthesisFrequency[target] = analysisFrequency[static_cast<std::size_t>(k)] * pitchFactor;
    }
    for (int k = 0; k < half; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        // Turns the frequency back into a phase step per hop. In a bin that received nothing the
        // frequency is 0, the two terms cancel apart from rounding, and its phase stands still.
        const T advance = (synthesisFrequency[i] - static_cast<T>(k) * binWidth) * synthesisPhaseFactor
                          + static_cast<T>(k) * expectedAdvance;
        // kept within one turn: the sum of advances would lose its fraction over hours
        phaseSum[i] = std::remainder(phaseSum[i] + advance, static_cast<T>(twoPi));
        spectrum[i] = synthesisMagnitude[i] * std::cos(phaseSum[i]);
        // The imaginary part goes back with its sign turned, as it was read. Bin 0 has none, so
        // its turn is used to clear the top bin, which still holds the analysis value.
        if (k >= 1)
            spectrum[static_cast<std::size_t>(half + k)] = -(synthesisMagnitude[i] * std::sin(phaseSum[i]));
        else
            spectrum[static_cast<std::size_t>(half)] = T(0);
    }
    fft->inverseTransformAnyLength(spectrum.data(), timeFrame.data());
    for (int k = 0; k < N; ++k)
        accumulator[static_cast<std::size_t>(k)] +=
            window[static_cast<std::size_t>(k)] * timeFrame[static_cast<std::size_t>(k)];
    // No later frame reaches the first hop samples, so they are complete and can go out. This must
    // happen before the shift, which overwrites them.
    std::copy(accumulator.begin(), accumulator.begin() + hop, outputFifo.begin());
    // Source and destination overlap, which is allowed because the copy moves towards the front.
    // The hop entries left at the end are stale and are cleared next.
    std::copy(accumulator.begin() + hop, accumulator.end(), accumulator.begin());
    std::fill(accumulator.end() - hop, accumulator.end(), T(0));
    // Keeps the newest N - hop inputs as the start of the next frame, with hop places free from
    // rover on.
    std::copy(inputFifo.begin() + hop, inputFifo.begin() + hop + latency, inputFifo.begin());
}

// ---------------------------------------------------------------- stft_pitchshifter

namespace
{
const parameterDef stftParameters[] = {
    { "fPitchFactor", 1.0 },
    { "iNominalFFTlength", 1024, true },
    { "fNominalOversampling", 8.0 },
    { "iEnvelopeMatching", 1, true },
    { "fEnvelopeMatchingAttackMs", 1.0 },
    { "fEnvelopeMatchingReleaseMs", 10.0 },
    { "iTargetMaxSampleRate", 14700, true },
};
}   // namespace

template <typename T>
stft_pitchshifter<T>::stft_pitchshifter(const juce::String& typeName, int id, juce::ValueTree parameters,
                                        jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, stftParameters,
                                 static_cast<int>(std::size(stftParameters)))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void stft_pitchshifter<T>::updateFromParameters()
{
    const double q = this->sampleRate / this->readInteger("iTargetMaxSampleRate");
    // A target rate of 0 gives an infinite quotient and thus a factor of 1. Otherwise 44100 over
    // 14700 gives 3, 96000 gives 6, and 192000 would give 13 but is held at 6, the largest block
    // there is.
    rateFactor = std::isfinite(q) ? std::clamp(static_cast<int>(std::min(std::floor(q), 6.0)), 1, 6) : 1;
    const int nominal = this->readInteger("iNominalFFTlength");
    long L = nominal;
    // Rounds up to a power of two, so 1000 becomes 1024. Zero and negative lengths pass unchanged
    // and are raised to the engine's minimum later.
    if (nominal >= 1)
        for (L = 1; L < nominal; L <<= 1)
        {
        }
    // The frame shrinks as the engine's rate falls, so that it does not grow too long in time. A
    // length of 1024 becomes 512 at a factor of 2 or 3 and 256 from 4 up.
    const long length = rateFactor == 1 ? L : rateFactor <= 3 ? L / 2 : L / 4;
    engine.configure(static_cast<int>(std::clamp(length, -1L, 1L << 20)), this->sampleRate,
                     this->readNumber("fPitchFactor"), this->readNumber("fNominalOversampling"),
                     this->readInteger("iEnvelopeMatching"), this->readNumber("fEnvelopeMatchingAttackMs"),
                     this->readNumber("fEnvelopeMatchingReleaseMs"));
    block2.reset();
    block3.reset();
    block4.reset();
    block5.reset();
    block6.reset();
    // The audio function is chosen by rateFactor, so the module has to fetch it again once the
    // factor and the engine are in place.
    this->underLock([this] {
        if (auto* m = this->getModule())
            m->refreshProcessFunction(this);
    });
}

template <typename T>
void stft_pitchshifter<T>::resetState()
{
    engine.reset();
    block2.reset();
    block3.reset();
    block4.reset();
    block5.reset();
    block6.reset();
}

template <typename T>
bool stft_pitchshifter<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([this, &name, &value] {
        if (name == "fPitchFactor" && value.isDouble())
        {
            const double v = static_cast<double>(this->getParameterTransformed("fPitchFactor"));
            // An infinite or undefined factor is dropped and the last one keeps playing. The
            // factor can change between samples because no buffer or table depends on it.
            if (std::isfinite(v))
                engine.pitchFactor = static_cast<T>(v);
        }
        else if (name == "iNominalRadix")
            updateFromParameters();
    });
    return false;
}

template <typename T>
template <int F>
integerRateBlock<T, F>& stft_pitchshifter<T>::blockOf() noexcept
{
    // Every factor has a block of its own type, so the choice is made at compile time. The last
    // branch serves 6.
    if constexpr (F == 2)
        return block2;
    else if constexpr (F == 3)
        return block3;
    else if constexpr (F == 4)
        return block4;
    else if constexpr (F == 5)
        return block5;
    else
        return block6;
}

template <typename T>
void stft_pitchshifter<T>::processFullRate()
{
    const float y = static_cast<float>(engine.processSample(static_cast<T>(this->inputs[0].left())));
    this->outputs[0].set(y, y);
}

template <typename T>
template <int F>
void stft_pitchshifter<T>::processDecimated()
{
    const float y = static_cast<float>(
        blockOf<F>().process(static_cast<T>(this->inputs[0].left()), [this](T x) { return engine.processSample(x); }));
    this->outputs[0].set(y, y);
}

// The mono flag is ignored: both functions read the left input only and send one result to both
// sides.
template <typename T>
processFunction stft_pitchshifter<T>::getProcessFunction(bool)
{
    using C = stft_pitchshifter<T>;
    switch (rateFactor)
    {
        case 2: return makeProcessFunction<C, &C::template processDecimated<2>>(this);
        case 3: return makeProcessFunction<C, &C::template processDecimated<3>>(this);
        case 4: return makeProcessFunction<C, &C::template processDecimated<4>>(this);
        case 5: return makeProcessFunction<C, &C::template processDecimated<5>>(this);
        case 6: return makeProcessFunction<C, &C::template processDecimated<6>>(this);
        default: return makeProcessFunction<C, &C::processFullRate>(this);
    }
}

// ---------------------------------------------------------------- anti_aliasing

namespace
{
const parameterDef aliasingParameters[] = { { "iExternalEnable", 0, true },
                                            { "iOrder", 6, true },
                                            { "fRippleDB", 0.05 },
                                            { "fW", -0.8 },
                                            { "fCutoffHz", 20000.0 } };
const parameterDef matcherParameters[] = { { "fEnvelopeMatchingAttackMs", 1.0 },
                                           { "fEnvelopeMatchingReleaseMs", 10.0 } };

// Below lo or not a number gives lo; above hi gives hi.
double limited(double v, double lo, double hi)
{
    return v >= lo ? std::min(v, hi) : lo;
}
}   // namespace

template <typename T>
anti_aliasing<T>::anti_aliasing(const juce::String& typeName, int id, juce::ValueTree parameters,
                                jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, aliasingParameters,
                                 static_cast<int>(std::size(aliasingParameters)))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

namespace
{
// Long enough for the sections' ringing at 5 kHz to die inside it; short enough for a
// glided cut-off to follow as a stair of fades.
constexpr double aliasingFadeMs = 5.0;

// New coefficients, the histories kept.
template <int C>
void takeDesign(iirCascadeFilter<C>& f, const iirCascadeFilter<1>& d) noexcept
{
    // Only the section count and coefficients are taken over. One mono design thus serves filters
    // with any number of channels.
    f.cascade.numSections = d.cascade.numSections;
    for (int i = 0; i < iirCascadeFilter<1>::maxSections; ++i)
        f.sectionStorage[i] = d.sectionStorage[i];
}
}   // namespace

template <typename T>
void anti_aliasing<T>::updateFromParameters()
{
    redesign(false);
}

// A reset plays as freshly loaded: silent histories, no fade under way.
template <typename T>
void anti_aliasing<T>::resetState()
{
    digital::digitalCircuit<T>::resetState();
    // A waiting design is taken up first, so that the reset plays the newest settings. The fade
    // this starts is cancelled by the next statement, so the two must keep their order.
    if (designPending)
        startPendingFade();
    fadeLeft = 0;
    for (auto* f : { &monoFilter, &fadingMono })
        f->clearState();
    for (auto* f : { &stereoFilter, &fadingStereo })
        f->clearState();
}

template <typename T>
void anti_aliasing<T>::redesign(bool crossfade)
{
    const float cutoff =
        static_cast<float>(limited(static_cast<double>(this->getParameterTransformed("fCutoffHz")), 5000.0, 40000.0));
    const float ratio = static_cast<float>(cutoff / this->sampleRate);
    // The filter stays off when the cut-off reaches 0.4 of the sample rate, even if it is enabled.
    // The default of 20000 Hz is 0.417 of 48000 and stays off, but 0.208 of 96000 and can run.
    enabled = ratio < 0.4f && this->readInteger("iExternalEnable") == 1;
    if (enabled)
    {
        const int order = std::clamp(this->readInteger("iOrder"), 2, 16);
        const double ripple = limited(static_cast<double>(this->getParameterTransformed("fRippleDB")), 0.0, 2.0);
        const double rolloff = limited(static_cast<double>(this->getParameterTransformed("fW")), -10.0, 10.0);
        // The result goes into design, not into the filters being heard, which play on unchanged
        // until startPendingFade takes it over.
        ellipticLowPassSetup(design, order, this->sampleRate, cutoff, ripple, rolloff);
    }
    // About 480 samples at 96000 Hz. The minimum of 1 keeps fadeGain from dividing by zero.
    fadeLength = std::max(1, static_cast<int>(aliasingFadeMs * 0.001 * this->sampleRate));
    // A change during a fade waits for its end. Several such changes overwrite one another in
    // design, so only the newest is faded in.
    designPending = true;
    if (! crossfade)
    {
        // preparation: the new path at once
        startPendingFade();
        fadeLeft = 0;
    }
    // Comes last because getProcessFunction reads the flags set above. When the call comes from
    // parameterChanged the lock is already held, so it has to be one that the same thread can take
    // again.
    this->underLock([this] {
        if (auto* m = this->getModule())
            m->refreshProcessFunction(this);
    });
}

template <typename T>
void anti_aliasing<T>::startPendingFade() noexcept
{
    // The path now heard is copied with its histories before the new coefficients overwrite it. In
    // the other order the fade would start from the new filter, and the change would click.
    fadingEnabled = heardEnabled;
    if (heardEnabled)
    {
        fadingMono = monoFilter;
        fadingStereo = stereoFilter;
    }
    if (enabled)
    {
        takeDesign(monoFilter, design);
        takeDesign(stereoFilter, design);
        // runHeard takes its six-section shortcut from these lanes, so they must be renewed
        // together with the coefficients.
        if (design.cascade.numSections == 6)
            iirLaySixLanes(design.sectionStorage, lanes);
    }
    heardEnabled = enabled;
    designPending = false;
    // Going from off to off has nothing to blend. In the other cases one side of the fade may be
    // the plain input.
    fadeLeft = fadingEnabled || heardEnabled ? fadeLength : 0;
}

template <typename T>
float anti_aliasing<T>::fadeGain() noexcept
{
    // Each call uses up one sample of the fade, so it may run once per sample and only while
    // fadeLeft is above zero. The last call gives t = 1 and a gain of exactly 1; a quarter of the
    // way in, the gain is 0.15625.
    const float t = static_cast<float>(fadeLength - --fadeLeft) / static_cast<float>(fadeLength);
    return t * t * (3.0f - 2.0f * t);
}

template <typename T>
bool anti_aliasing<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    for (const char* n : { "iOrder", "fRippleDB", "fW", "iExternalEnable", "fCutoffHz" })
        if (name.equalsIgnoreCase(n))
        {
            // The redesign reads all five settings again, whichever one changed. It runs under the
            // lock because the audio functions read the same design and flags.
            this->underLock([this] { redesign(true); });
            break;
        }
    return false;
}

template <typename T>
void anti_aliasing<T>::processMono()
{
    // Starting only when no fade is running protects the fading copy, which would otherwise be
    // replaced halfway and jump.
    if (designPending && fadeLeft == 0)
        startPendingFade();
    const T l = static_cast<T>(this->inputs[0].left()), r = static_cast<T>(this->inputs[0].right());
    // The unfiltered path keeps left and right apart even in mono, while the filtered path puts
    // the filtered left on both sides.
    T y = l, yl = l, yr = r;
    if (heardEnabled)
    {
        iirStep(monoFilter, y, 0);
        yl = yr = y;
    }
    // The old path still runs on its own histories. The blend moves from old to new as g rises:
    // 0.2 and 0.6 at a gain of 0.5 give 0.4.
    if (fadeLeft > 0)
    {
        T o = l, ol = l, orr = r;
        if (fadingEnabled)
        {
            iirStep(fadingMono, o, 0);
            ol = orr = o;
        }
        const T g = static_cast<T>(fadeGain());
        yl = ol + g * (yl - ol);
        yr = orr + g * (yr - orr);
    }
    this->outputs[0].set(static_cast<float>(yl), static_cast<float>(yr));
}

template <typename T>
void anti_aliasing<T>::processStereo()
{
    if (designPending && fadeLeft == 0)
        startPendingFade();
    const T l = static_cast<T>(this->inputs[0].left()), r = static_cast<T>(this->inputs[0].right());
    T yl = l, yr = r;
    if (heardEnabled)
    {
        iirStep(stereoFilter, yl, 0);
        iirStep(stereoFilter, yr, 1);
    }
    if (fadeLeft > 0)
    {
        T ol = l, orr = r;
        if (fadingEnabled)
        {
            iirStep(fadingStereo, ol, 0);
            iirStep(fadingStereo, orr, 1);
        }
        // The gain is fetched once and shared, since a second call for the right channel would end
        // the fade in half the time.
        const T g = static_cast<T>(fadeGain());
        yl = ol + g * (yl - ol);
        yr = orr + g * (yr - orr);
    }
    this->outputs[0].set(static_cast<float>(yl), static_cast<float>(yr));
}

namespace
{
// The steady path (the filter heard, no fade, no design waiting) compiled for AVX, taken where
// the processor has it: processMono's and processStereo's operations there, so the same values.
template <typename T>
__attribute__((target("avx"))) void aliasingMonoAvx(void* p) noexcept
{
    auto& c = *static_cast<anti_aliasing<T>*>(p);
    // The state is tested on every sample because a new design can start waiting while this
    // function is in use. All but the steady case goes to the general function.
    if (c.designPending || c.fadeLeft > 0 || ! c.heardEnabled)
        return c.processMono();
    T y = static_cast<T>(c.inputs[0].left());
    iirStep(c.monoFilter, y, 0);
    c.outputs[0].set(static_cast<float>(y), static_cast<float>(y));
}

template <typename T>
__attribute__((target("avx"))) void aliasingStereoAvx(void* p) noexcept
{
    auto& c = *static_cast<anti_aliasing<T>*>(p);
    if (c.designPending || c.fadeLeft > 0 || ! c.heardEnabled)
        return c.processStereo();
    T yl = static_cast<T>(c.inputs[0].left()), yr = static_cast<T>(c.inputs[0].right());
    iirStep(c.stereoFilter, yl, 0);
    iirStep(c.stereoFilter, yr, 1);
    c.outputs[0].set(static_cast<float>(yl), static_cast<float>(yr));
}
}   // namespace

template <typename T>
void anti_aliasing<T>::passThrough()
{
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

template <typename T>
processFunction anti_aliasing<T>::getProcessFunction(bool mono)
{
    using C = anti_aliasing<T>;
    // pass-through only once nothing fades and nothing waits to be heard
    if (! enabled && ! heardEnabled && fadeLeft == 0)
        return makeProcessFunction<C, &C::passThrough>(this);
    // These functions hold AVX instructions, which would fault on a processor without them, so the
    // flag has to be tested before either is handed out.
    if (dspHasAvx)
        return { this, mono ? &aliasingMonoAvx<T> : &aliasingStereoAvx<T> };
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

namespace
{
// The per-sample function over a stretch, the input pin reading each sample's pair.
template <typename C, void (C::*F)()>
void stepOverStretch(C& c, float* left, float* right, int count) noexcept
{
    auto& in = c.inputs[0];
    // The pin is pointed at a local pair for the stretch, and the original pointer must be put
    // back before returning, or the pin would refer to a dead stack slot.
    const float* const wired = in.value;
    float pair[2];
    in.value = pair;
    const float* out = c.outputs[0].value;
    for (int i = 0; i < count; ++i)
    {
        // Both inputs are copied before the output overwrites them in place. Without a right
        // channel the left one feeds both sides.
        pair[0] = left[i];
        pair[1] = right != nullptr ? right[i] : left[i];
        (c.*F)();
        left[i] = out[0];
        if (right != nullptr)
            right[i] = out[1];
    }
    in.value = wired;
}
}   // namespace

// The heard filter over a stretch of one channel in place (six sections from their lanes).
template <typename T>
template <int C>
void anti_aliasing<T>::runHeard(iirCascadeFilter<C>& f, float* x, int count, int channel) noexcept
{
    if (f.cascade.numSections == 6)
        return iirRunFloats(lanes, f.sectionStorage, f.history[channel], f.state[channel].offset, x, x, count);
    iirRunStretch(f, x, count, channel);
}

template <typename T>
void anti_aliasing<T>::processBlockMono(float* left, float*, int count)
{
    if (count <= 0)
        return;
    // nothing heard, fading or waiting: the stretch stands as it is
    if (! heardEnabled && fadeLeft == 0 && ! designPending)
        return this->outputs[0].set(left[count - 1], left[count - 1]);
    // A stretch that begins in a fade, or with a design waiting, is stepped through sample by
    // sample to its end, even if the fade finishes within it.
    if (designPending || fadeLeft > 0)
        return stepOverStretch<anti_aliasing, &anti_aliasing::processMono>(*this, left, nullptr, count);
    runHeard(monoFilter, left, count, 0);
    // Leaves the last sample on the output pin, as the per-sample function would.
    this->outputs[0].set(left[count - 1], left[count - 1]);
}

template <typename T>
void anti_aliasing<T>::processBlockStereo(float* left, float* right, int count)
{
    if (count <= 0)
        return;
    if (! heardEnabled && fadeLeft == 0 && ! designPending)
        return this->outputs[0].set(left[count - 1], right[count - 1]);
    if (designPending || fadeLeft > 0)
        return stepOverStretch<anti_aliasing, &anti_aliasing::processStereo>(*this, left, right, count);
    runHeard(stereoFilter, left, count, 0);
    runHeard(stereoFilter, right, count, 1);
    this->outputs[0].set(left[count - 1], right[count - 1]);
}

template <typename T>
blockFunction anti_aliasing<T>::getBlockFunction(bool mono)
{
    using C = anti_aliasing<T>;
    return mono ? makeBlockFunction<C, &C::processBlockMono>(this) : makeBlockFunction<C, &C::processBlockStereo>(this);
}

// ---------------------------------------------------------------- envelopematcher

template <typename T>
envelopematcher<T>::envelopematcher(const juce::String& typeName, int id, juce::ValueTree parameters,
                                    jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, matcherParameters,
                                 static_cast<int>(std::size(matcherParameters)))
{
    this->inputs[0].name = "In";
    this->inputs[1].name = "InSideChain";
    this->outputs[0].name = "Out";
}

template <typename T>
void envelopematcher<T>::updateFromParameters()
{
    for (auto& f : followers)
        f.configure(0, static_cast<float>(this->readNumber("fEnvelopeMatchingAttackMs")),
                    static_cast<float>(this->readNumber("fEnvelopeMatchingReleaseMs")),
                    static_cast<float>(this->sampleRate));
}

template <typename T>
void envelopematcher<T>::resetState()
{
    for (auto& f : followers)
        f.reset();
}

template <typename T>
bool envelopematcher<T>::parameterChanged(const juce::String&, const juce::var&)
{
    // waits for the current block; the new times apply at the next preparation
    this->underLock([] {});
    return false;
}

template <typename T>
T envelopematcher<T>::matchSample(envelopeMatchFollower<T>& f, T s, T x) noexcept
{
    f.envelopeA = envelopeMatchFollower<T>::step(f.envelopeA, std::fabs(s), f.attack, f.release);
    f.envelopeB = envelopeMatchFollower<T>::step(f.envelopeB, std::fabs(x), f.attack, f.release);
    if (f.envelopeB == T(0))
        return T(0);
    // The ratio works both ways, unlike in the pitch engine. A side-chain envelope of 0.1 against
    // 0.4 turns a sample of 0.8 into 0.2.
    return (f.envelopeA / f.envelopeB) * x;
}

template <typename T>
void envelopematcher<T>::processMono()
{
    const float y = static_cast<float>(
        matchSample(followers[0], static_cast<T>(this->inputs[1].left()), static_cast<T>(this->inputs[0].left())));
    this->outputs[0].set(y, y);
}

template <typename T>
void envelopematcher<T>::processStereo()
{
    const T l =
        matchSample(followers[0], static_cast<T>(this->inputs[1].left()), static_cast<T>(this->inputs[0].left()));
    // The right channel has its own follower and side chain, so the two gains move independently.
    const T r =
        matchSample(followers[1], static_cast<T>(this->inputs[1].right()), static_cast<T>(this->inputs[0].right()));
    this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
}

template <typename T>
processFunction envelopematcher<T>::getProcessFunction(bool mono)
{
    using C = envelopematcher<T>;
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

template class anti_aliasing<float>;
template class anti_aliasing<double>;
template class envelopematcher<float>;
template class envelopematcher<double>;
template struct envelopeMatchFollower<float>;
template struct envelopeMatchFollower<double>;
template class stft_pitchshift_engine<float>;
template class stft_pitchshift_engine<double>;
template class stft_pitchshifter<float>;
template class stft_pitchshifter<double>;

namespace
{
// The plain and the stereo matcher names create the same circuit, which chooses mono or stereo
// when its function is fetched.
constexpr digital::circuitRecord stftRecords[] = {
    TW_DIGITAL_RECORD_IN("Pitch", "stft_pitchshifter", stft_pitchshifter, "pitch shift stft whammy",
                         "Old style FFT pitch shifter", "140618"),
    TW_DIGITAL_RECORD("envelopematcher", envelopematcher, "envelope matcher sidechain",
                      "Applies the envelope of a side chain, to the audio stream", "140618"),
    TW_DIGITAL_RECORD("envelopematcher_stereo", envelopematcher, "envelope matcher sidechain stereo",
                      "Applies the envelope of a side chain, to the audio stream", "160206"),
    TW_DIGITAL_RECORD_IN("Filters", "anti_aliasing", anti_aliasing, "anti aliasing filter", "Anti Aliasing filter",
                         "160217"),
};
}   // namespace

void registerStftPitchshifterCircuits(circuitRegistry& registry)
{
    digital::addRecords<stftRecords>(registry);
}
