/*
 * Delays a signal by a time that an LFO sweeps, and moves its level and clipping with the same
 * wave. JC120ChorusFX takes knob values by name into a parameter block shared with JC120Chorus,
 * whose update steps the glides on control ticks and derives gains, LFO speed and depth. Per
 * sample the optional voicing comes first, then processChorus renders the LFO, sets the delay time
 * and reads the delay, and the gains come last. prepare must precede audio, since the delay has no
 * buffer until size has run.
 */
#include "common/qevrd/qevRD_JC120Chorus.h"
#include "common/circuits/circuitRegistry.h"
#include <algorithm>
#include <cmath>

namespace qevRD
{
namespace
{
template <typename T>
constexpr T pi = T(3.14159265358979323846);
// parB is 4/pi and parC is -4/pi^2: the parabola that is 0 at 0 and pi and 1 at pi/2.
template <typename T>
constexpr T parB = std::is_same_v<T, float> ? T(1.2732395f) : T(1.2732395447351628);
template <typename T>
constexpr T parC = std::is_same_v<T, float> ? T(-0.40528473f) : T(-0.4052847345693511);

// The parabolic sine of an angle in [-pi, pi].
template <typename T>
T parabolicSine(T angle) noexcept
{
    // The bare parabola is too full between its fixed points, and the next line pulls it towards
    // the sine: pi/6 gives 0.5556, and 0.225 * (0.3086 - 0.5556) brings that to 0.5.
    T s = parB<T> * angle + parC<T> * angle * std::fabs(angle);
    return T(0.225) * (s * std::fabs(s) - s) + s;
}

template <typename T>
T fromDb(T dB) noexcept
{
    return std::pow(T(10), dB / T(20));
}
}   // namespace

template <typename T>
void JCLFO<T>::render(T& hump, T& inverted, T& sine, T& fourth) noexcept
{
    // One subtraction is enough only while increment stays below 1, so the frequency must be under
    // the sample rate.
    if (phase >= T(1))
        phase -= T(1);
    const auto& p = *parameters;
    sine = p.amplitude * parabolicSine(pi<T> - T(2) * pi<T> * phase);
    // Bends the phase through the point (X, Y) so that the half-sine peaks at X. With 0.65 and
    // 0.5, phase 0.65 gives w = 0.5 and hump 1: the rise takes 65 % of the cycle, the fall 35 %. X
    // must lie strictly between 0 and 1, because the slopes divide by X and by 1 - X.
    const T X = p.warpX, Y = p.warpY;
    T w;
    if ((T(1) - Y) / (T(1) - X) == Y / X)
        w = phase;
    else
        w = phase > X ? (phase - X) * (T(1) - Y) / (T(1) - X) + Y : phase * Y / X;
    hump = p.amplitude * parabolicSine(pi<T> - pi<T> * w);
    phase += increment;
    inverted = (T(1) - hump) * p.amplitude;
    fourth = T(0);
}

template <typename T>
T AudioDelay<T>::processSample(T x) noexcept
{
    if (buffer.empty())
        return dryGain * x;
    // The read comes before the write, so a whole delay of d reads d + 1 slots back. The mask
    // wraps negative indices because the length is a power of two: writeIndex 0 with d = 3 reads
    // -4 & 1023 = 1020. d + 2 must not exceed the length, or the second tap wraps round to newer
    // samples.
    const int d = static_cast<int>(delaySamples);
    T r = buffer[static_cast<std::size_t>((writeIndex - d - 1) & mask)];
    if (interpolate)
        r = r + (delaySamples - T(d)) * (buffer[static_cast<std::size_t>((writeIndex - d - 2) & mask)] - r);
    buffer[static_cast<std::size_t>(writeIndex)] = x + parameters->feedbackPercent * T(0.01) * r;
    writeIndex = (writeIndex + 1) & mask;
    return wetGain * r + dryGain * x;
}

template <typename T>
void AudioDelay<T>::size(T maxMs)
{
    maxDelayMs = maxMs;
    samplesPerMs = sampleRate * T(0.001);
    requestedLength = static_cast<unsigned>(samplesPerMs * maxMs) + 1u;
    int n = 1;
    while (static_cast<unsigned>(n) < requestedLength)
        n <<= 1;
    // The empty test matters when n equals the initial length of 1024: at 96 kHz, 10 ms ask for
    // 961 samples, n is 1024, and without the test no buffer would be made. At an unchanged size
    // the contents stay.
    if (buffer.empty() || n != length)
    {
        buffer.assign(static_cast<std::size_t>(n), T(0));
        writeIndex = 0;
    }
    length = n;
    mask = n - 1;
}

template <typename T>
void JCVoicingFilter<T>::design(AudioFilter<T>& highpass, AudioFilter<T>& lowBand, AudioFilter<T>& midPeak,
                                AudioFilter<T>& highBand)
{
    highpass.set(2, T(9), T(0.707), T(0));
    lowBand.set(5, T(73.65), T(0.38), T(0));
    midPeak.set(17, T(499.75), T(2.25), T(6.8));
    highBand.set(28, T(5235), T(0.58), T(0));
}

template <typename T>
JCVoicingFilter<T>::JCVoicingFilter()
{
    for (int c = 0; c < 2; ++c)
        design(highpass[c], lowBand[c], midPeak[c], highBand[c]);
}

template <typename T>
bool JCVoicingFilter<T>::prepare(T rate)
{
    sampleRate = rate;
    for (int c = 0; c < 2; ++c)
        for (auto* f : { &highpass[c], &lowBand[c], &midPeak[c], &highBand[c] })
        {
            f->prepare(rate);
            f->redesign();
        }
    return true;
}

template <typename T>
void JCVoicingFilter<T>::reset()
{
    for (int c = 0; c < 2; ++c)
        for (auto* f : { &highpass[c], &lowBand[c], &midPeak[c], &highBand[c] })
            f->reset();
}

template <typename T>
JC120Chorus<T>::JC120Chorus()
    : parameters(std::make_shared<JC120ChorusParameters<T>>()), delayParameters(delay.parameters),
      lfoParameters(lfo.parameters)
{
    applyAllControls();
}

template <typename T>
void JC120Chorus<T>::applyAllControls()
{
    auto& p = *parameters;
    voicingOn = p.voicing.current;
    voicingGain = voicingOn ? T(2.818) : T(1);
    voicingBlend = voicingOn ? T(1) : T(0);
    mono = p.mono.current;
    outputGain = fromDb(p.output_dB.current);
    wetGain = fromDb(p.wet_dB.current);
    dryGain = fromDb(p.dry_dB.current);
    // The delay returns the delayed signal alone, because processMono does the mixing with its own
    // wetGain and dryGain.
    delayParameters->wetGain = T(1);
    delayParameters->dryGain = T(0);
    delayParameters->feedbackPercent = p.feedback.current;
    delayParameters->delayMs = T(0.8);
    lfoParameters->frequency = rateHz(p.rate.current);
    depth = p.fixedMode.current ? T(1) : depthOf(p.depth.current);
    postHighpass.set(4, T(90), T(1), T(0));
    postLowpass.set(3, T(12000), T(0.51), T(0));
}

template <typename T>
void JC120Chorus<T>::update(bool force)
{
    auto& p = *parameters;
    if (! force && ! p.updateNeeded)
        return;
    // All glides step before a result is used: inside a chain of ||, the later ones would stand
    // still while an earlier one moved.
    const bool rateMoved = p.rate.step(), depthMoved = p.depth.step(), fixedMoved = p.fixedMode.step();
    const bool monoMoved = p.mono.step(), voicingMoved = p.voicing.step();
    const bool wetMoved = p.wet_dB.step(), dryMoved = p.dry_dB.step(), feedbackMoved = p.feedback.step();
    const bool outputMoved = p.output_dB.step();
    if (voicingMoved)
    {
        // a voicing switched on starts from a cleared filter, faded in
        if (p.voicing.current && voicingBlend <= T(0))
            voicingFilter.reset();
        voicingOn = p.voicing.current;
    }
    if (monoMoved)
        mono = p.mono.current;
    const bool lfoMoved = fixedMoved || rateMoved || depthMoved;
    if (lfoMoved)
    {
        lfoParameters->frequency = p.fixedMode.current ? T(0.611) : rateHz(p.rate.current);
        depth = p.fixedMode.current ? T(1) : depthOf(p.depth.current);
        lfo.retune();
    }
    if (outputMoved)
        outputGain = fromDb(p.output_dB.current);
    if (wetMoved)
        wetGain = fromDb(p.wet_dB.current);
    if (dryMoved)
        dryGain = fromDb(p.dry_dB.current);
    if (feedbackMoved)
    {
        delayParameters->feedbackPercent = p.feedback.current;
        delay.takeParameters();
    }
    p.updateNeeded = lfoMoved || outputMoved || wetMoved || dryMoved || feedbackMoved;
}

// Same result as the knob laws at rate 0 and depth 1: 0.611 Hz and full depth. The LFO keeps its
// phase, since retune changes only the increment, and repeated calls do nothing while the mode
// holds.
template <typename T>
void JC120Chorus<T>::setFixedMode() noexcept
{
    if (! fixedMode)
    {
        lfoParameters->frequency = T(0.611);
        lfo.retune();
        depth = T(1);
    }
    fixedMode = true;
}

template <typename T>
void JC120Chorus<T>::setVariableMode(T rate, T d) noexcept
{
    fixedMode = false;
    lfoParameters->frequency = rateHz(rate);
    lfo.retune();
    depth = depthOf(d);
}

template <typename T>
bool JC120Chorus<T>::prepare(T rate)
{
    sampleRate = rate;
    auto& p = *parameters;
    for (auto* s : { &p.rate, &p.depth, &p.feedback, &p.wet_dB, &p.dry_dB, &p.output_dB })
        s->prepare(rate);
    lfo.prepare(rate);
    lfo.retune();
    // Order matters: size needs the rate to find samplesPerMs, and takeParameters needs
    // samplesPerMs to turn milliseconds into samples. The 10 ms leave room above the longest sweep
    // of 4.25 ms.
    delay.prepare(rate);
    delay.size(T(10));
    delay.takeParameters();
    for (auto* f : { &postHighpass, &postLowpass })
    {
        f->prepare(rate);
        f->redesign();
    }
    voicingFilter.prepare(rate);
    reset();
    return true;
}

template <typename T>
void JC120Chorus<T>::reset()
{
    delay.reset();
    lfo.reset();
    postHighpass.reset();
    postLowpass.reset();
    voicingFilter.reset();
    settleVoicing();
}

template <typename T>
void JC120Chorus<T>::processChorus(T& x) noexcept
{
    T hump, inverted, sine, fourth;
    lfo.render(hump, inverted, sine, fourth);
    // At depth 1 the delay runs from 4.25 ms at hump 0 down to 0.8 ms at hump 1, and the clamp
    // holds it inside that range.
    const T a = std::min(std::max(inverted * depth, T(0)), T(1));
    delayParameters->delayMs = T(0.8) + T(3.45) * a;
    delay.takeParameters();
    const T b = hump * depth;
    const T d = T(0.8) - T(0.5) * b;
    T y = delay.processSample(x);
    // The level follows the hump: factor 1 at b = 1, and 10^-0.115 = 0.767 at b = 0.
    y *= std::pow(T(10), T(0.115) * b - T(0.115));
    // Bends the negative half only. Dividing by tanh(d) keeps -1 at -1; with d = 0.8, -2 becomes
    // -0.9217 / 0.6640 = -1.39. At depths up to 1, d stays at 0.3 or more, so the divisor is not
    // zero.
    if (! (y >= T(0)))
        y = std::tanh(y * d) / std::tanh(d);
    x = postLowpass.processSample(postHighpass.processSample(y));
}

template <typename T>
void JC120Chorus<T>::stepVoicingBlend() noexcept
{
    const T target = voicingOn ? T(1) : T(0);
    if (voicingBlend == target)
        return;
    // A full fade takes rate / 50 samples, 960 at 48 kHz. The min and max below land exactly on
    // the target, which the equality test above needs to end the fade.
    const T step = sampleRate > T(0) ? T(50) / sampleRate : T(1);
    voicingBlend = voicingOn ? std::min(voicingBlend + step, T(1)) : std::max(voicingBlend - step, T(0));
    voicingGain = voicingBlend == target ? (voicingOn ? T(2.818) : T(1)) : T(1) + T(1.818) * voicingBlend;
}

template <typename T>
T JC120Chorus<T>::voicedInput(T x) noexcept
{
    stepVoicingBlend();
    // At blend 0 the filter does not run and its memory goes stale, which is why update clears it
    // before a fade-in.
    if (voicingBlend <= T(0))
        return x;
    T v = x;
    voicingFilter.processMono(v);
    return voicingBlend >= T(1) ? v : x + voicingBlend * (v - x);
}

template <typename T>
void JC120Chorus<T>::voicedInputs(T& l, T& r) noexcept
{
    // One blend step serves both channels; two calls of voicedInput would fade at double speed and
    // send both through filter channel 0.
    stepVoicingBlend();
    if (voicingBlend <= T(0))
        return;
    T vl = l, vr = r;
    voicingFilter.processStereo(vl, vr);
    if (voicingBlend >= T(1))
    {
        l = vl;
        r = vr;
        return;
    }
    l += voicingBlend * (vl - l);
    r += voicingBlend * (vr - r);
}

template <typename T>
void JC120Chorus<T>::processMono(T& x) noexcept
{
    x = voicedInput(x);
    const T dry = x;
    T wet = x;
    processChorus(wet);
    x = T(0.5) * voicingGain * outputGain * (wetGain * wet + dryGain * dry);
}

template <typename T>
void JC120Chorus<T>::processStereo(T& l, T& r) noexcept
{
    if (mono)
    {
        T m = (l + r) * T(0.5);
        processMono(m);
        l = r = m;
        return;
    }
    voicedInputs(l, r);
    // Only the right channel carries the chorus, and the left stays undelayed. wetGain has no part
    // here, unlike in processMono.
    processChorus(r);
    const T g = voicingGain * outputGain * dryGain;
    l *= g;
    r *= g;
}

// ---------------------------------------------------------------- the effect core
template <typename T>
JC120ChorusFX<T>::JC120ChorusFX() : parameters(chorus.parameters)
{
    this->initialiseBase();
    this->addParameter("fChorusRate", static_cast<double>(parameters->rate.current));
    this->addParameter("fChorusDepth", static_cast<double>(parameters->depth.current));
    this->addParameter("iFixedChorusMode", parameters->fixedMode.current ? 1 : 0);
    this->addParameter("iJCVoicingMode", parameters->voicing.current ? 1 : 0);
}

template <typename T>
void JC120ChorusFX<T>::prepare(T rate)
{
    chorus.prepare(rate);
    // a preparation takes the knobs where they are: a prepared instance plays as a new one
    for (auto* s : { &parameters->rate, &parameters->depth })
    {
        s->current = s->lastTarget = s->target;
        s->stepsLeft = 0;
    }
    parameters->updateNeeded = true;
    chorus.update(false);
    // update may have just taken a waiting voicing switch and so begun a fade; this jumps to its
    // end.
    chorus.settleVoicing();
    this->sampleRate = rate;
    this->controlCounter = 4;
}

template <typename T>
void JC120ChorusFX<T>::processMono(T& x)
{
    if (this->controlTick())
        chorus.update(false);
    chorus.processMono(x);
}

template <typename T>
void JC120ChorusFX<T>::processStereo(T& l, T& r)
{
    if (this->controlTick())
        chorus.update(false);
    chorus.processStereo(l, r);
}

// The two switches read NaN as off, because it fails value == value, and other non-zero values as
// on. An unknown name changes no setting and costs one update pass.
template <typename T>
void JC120ChorusFX<T>::setParameter(const juce::String& name, T value)
{
    auto& p = *parameters;
    // knob positions: NaN and infinities refused, the rest held to the knob's travel
    if (name == "fChorusRate" && heldIn(value, T(0), T(1)))
        p.rate.setTarget(value);
    else if (name == "fChorusDepth" && heldIn(value, T(0), T(1)))
        p.depth.setTarget(value);
    else if (name == "iFixedChorusMode")
        p.fixedMode.setTarget(value != T(0) && value == value);
    else if (name == "iJCVoicingMode")
        p.voicing.setTarget(value != T(0) && value == value);
    p.updateNeeded = true;
}

// The member functions are defined in this source, so other sources can link only the types
// instantiated here, float and double.
template class JCLFO<float>;
template class JCLFO<double>;
template class AudioDelay<float>;
template class AudioDelay<double>;
template class JCVoicingFilter<float>;
template class JCVoicingFilter<double>;
template class JC120Chorus<float>;
template class JC120Chorus<double>;
template class JC120ChorusFX<float>;
template class JC120ChorusFX<double>;
}   // namespace qevRD

template class jc120chorus_circuit<float>;
template class jc120chorus_circuit<double>;

namespace
{
void describeJc120Chorus(juce::String& keywords, juce::String& category, juce::String& description,
                         juce::String& version)
{
    keywords = "JC120 Chorus";
    category = "DranskFXModels";
    description = "JC120 Chorus Ckt";
    version = "211109";
}
}   // namespace

void registerJc120ChorusCircuit(circuitRegistry& registry)
{
    registry.add(makeCircuitRegistration("jc120chorus_circuit", &createCircuitOf<jc120chorus_circuit<float>>,
                                         &createCircuitOf<jc120chorus_circuit<double>>, &describeJc120Chorus));
}
