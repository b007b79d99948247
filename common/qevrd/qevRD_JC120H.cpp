/*
 * Models a combo amplifier from input to output: distortion, a fixed voicing network, three tone
 * filters, a volume with treble bleed, chorus and reverb. JC120HAmp maps names to glides in a
 * block shared with its engine, and on control ticks JC120H::update steps them and passes changes
 * on to the stages. preChorus carries one mono signal; stereo arises after it, in the chorus and
 * the reverb. prepare must run before audio, as it sets the rates, derives the filters and
 * installs the effects of the two switches. reset ends in applyAllControls, which puts back
 * settings that the stage resets change.
 */
#include "common/qevrd/qevRD_JC120H.h"
#include "common/circuits/circuitRegistry.h"
#include <algorithm>
#include <cmath>

namespace qevRD
{
namespace
{
template <typename T>
T fromDb(T dB) noexcept
{
    return std::pow(T(10), dB / T(20));
}

// The reverb's control names, made once: a control tick must not build strings.
const juce::String decayName("fDecay"), dampingName("fDampingFreq"), diffusionName("iDiffusion"), widthName("fWidth"),
    dryWetName("fDryWet");

// The five-point tables of the tone knobs and the treble bleed, at 0, 0.25, 0.5, 0.75 and 1.
constexpr double bassFc[5] = { 136.44, 100.0, 66.66, 33.27, 27.79 };
// This and the two other tone gain tables pass 0 dB at 0.5, so centred tone knobs neither boost
// nor cut.
constexpr double bassGain[5] = { -13.8, -8.7, 0.0, 5.73, 9.93 };
constexpr double midFc[5] = { 504.95, 504.95, 509.48, 514.0, 514.0 };
constexpr double midQ[5] = { 2.39, 1.95, 1.25, 1.25, 1.25 };
constexpr double midGain[5] = { -8.6, -3.8, 0.0, 1.8, 3.2 };
constexpr double trebleFc[5] = { 1478.2, 1478.2, 1157.0, 836.5, 836.5 };
constexpr double trebleGain[5] = { -15.0, -5.4, 0.0, 2.8, 4.4 };
constexpr double bleedTreble[5] = { 0.0, 0.83, 2.28, 5.47, 10.4 };
constexpr double bleedVolume[5] = { 1.336, 0.664, 0.448, 0.291, 0.096 };
}   // namespace

// ---------------------------------------------------------------- distortion stage
const float JC120HWaveshaper::table[JC120HWaveshaper::tableLength] = {
#include "common/qevrd/qevRD_JC120HCurve.inc"
};

double JC120HWaveshaper::curve(double x) noexcept
{
    // NaN passes through this clamp, since its comparisons are false, so the next test has to
    // catch it before the cast to an index.
    x = std::min(std::max(x, -1.0), 1.0);
    if (! (x == x))
        x = 0.0;
    // Maps -1..1 to table positions 0..tableLength - 1, and f blends two neighbours. At x = 1 the
    // position is the last entry and f is 0, so j can wrap to 0 without weight instead of reading
    // past the end.
    const double p = (x + 1.0) * 0.5 * (tableLength - 1);
    const unsigned i = static_cast<unsigned>(p);
    const double f = p - i;
    const unsigned j = i + 1 < tableLength ? i + 1 : 0;
    return ((1.0 - f) * table[i] + f * table[j]) * (1.0 / tableMaximum);
}

// Filters that are switched off are passed over, so turning one on later needs another redesign.
void JC120HWaveshaper::redesignAll()
{
    outputGain = std::pow(10.0, outputGain_dB / 20.0);
    for (int k = 0; k < 4; ++k)
    {
        if (preOn[k])
            pre[k].redesign();
        if (postOn[k])
            post[k].redesign();
    }
}

void JC120HWaveshaper::prepare(double rate)
{
    for (int k = 0; k < 4; ++k)
    {
        pre[k].prepare(rate);
        post[k].prepare(rate);
    }
    redesignAll();
}

void JC120HWaveshaper::reset()
{
    for (int k = 0; k < 4; ++k)
    {
        pre[k].reset();
        post[k].reset();
    }
    redesignAll();
}

double JC120HWaveshaper::processSample(double x) noexcept
{
    // Bounds what the pre filters receive. curve clamps once more, because a filter can push its
    // output past 1.
    x = std::min(std::max(x, -1.0), 1.0);
    for (int k = 0; k < 4; ++k)
        if (preOn[k])
            x = pre[k].processSample(x);
    // Each pass feeds the curve its own output: the two passes set in configure give
    // curve(curve(x)).
    if (shapingOn)
        for (unsigned n = 0; n < passes; ++n)
            x = curve(x);
    for (int k = 0; k < 4; ++k)
        if (postOn[k])
            x = post[k].processSample(x);
    return x * outputGain;
}

template <typename T>
JC120HDistortionAmp<T>::JC120HDistortionAmp() : parameters(std::make_shared<JC120HDistortionAmpParameters<T>>())
{
    configure();
}

template <typename T>
void JC120HDistortionAmp<T>::configure()
{
    auto& s = shaper;
    // The arguments are algorithm number, frequency, Q and gain in dB. Slots run in index order,
    // pre ahead of the curve and post behind it, so a slot's number fixes its place in the chain.
    s.pre[0].set(5, 500.0, 0.2, 0.0);
    s.preOn[0] = true;
    s.post[0].set(2, 7.0, 0.707, 0.0);
    s.postOn[0] = true;
    s.post[1].set(14, 10.0, 0.707, -20.5);
    s.postOn[1] = true;
    s.post[2].set(29, 5000.0, 0.81, 4.0);
    s.postOn[2] = true;
    s.outputGain_dB = 24.0;
    s.shapingOn = 1;
    s.passes = 2;
    s.outputGain = std::pow(10.0, 24.0 / 20.0);
    for (int k = 0; k < 4; ++k)
    {
        if (s.preOn[k])
            s.pre[k].redesign();
        if (s.postOn[k])
            s.post[k].redesign();
    }
}

template <typename T>
void JC120HDistortionAmp<T>::setDrive(T d) noexcept
{
    parameters->drive = d;
    // The two laws run in opposite directions: d = 0 gives driveGain 0.032 and outputGain 1.26, d
    // = 1 gives 7.94 and 0.1. The drive grows about 250-fold while the product of both rises only
    // from 0.04 to 0.79.
    driveGain = std::pow(T(10), T(2.4) * d - T(1.5));
    outputGain = std::pow(T(10), T(0.1) - T(1.1) * d);
}

// ---------------------------------------------------------------- volume with treble bleed
template <typename T>
TrebleBleedVolControl<T>::TrebleBleedVolControl()
    : parameters(std::make_shared<TrebleBleedParameters<T>>()), shelfParameters(shelf.parameters)
{
    shelf.set(14, parameters->shelfFrequency, T(0.707), T(0));
}

// The product of two table values: with treble 1 the shelf is 1.336 * 10.4 = 13.9 dB at volume 0
// but 0.096 * 10.4 = 1.0 dB at volume 1. With treble 0 it is 0 dB whatever the volume.
template <typename T>
T TrebleBleedVolControl<T>::shelfGainDb(T volume, T treble) const noexcept
{
    return fivePoint(bleedVolume, volume) * fivePoint(bleedTreble, treble);
}

template <typename T>
bool TrebleBleedVolControl<T>::prepare(T rate)
{
    sampleRate = rate;
    shelf.prepare(rate);
    shelf.set(14, parameters->shelfFrequency, shelfParameters->Q, T(0));
    shelf.redesign();
    // Takes off the 1.0 dB that the shelf adds with both knobs full, a factor of 0.891. update
    // multiplies by it, so prepare has to come first.
    compensationGain = std::pow(T(10), -shelfGainDb(T(1), T(1)) / T(20));
    return true;
}

template <typename T>
void TrebleBleedVolControl<T>::update()
{
    shelfParameters->fc = parameters->shelfFrequency;
    shelfParameters->boostCut_dB = shelfGainDb(parameters->volume, parameters->treble);
    shelf.redesign();
    // The clamp keeps pow away from a negative base, which would give NaN. Volume 0 gives a gain
    // of 0, 0.5 gives about 0.54 and 1 gives 0.87.
    const T v = std::min(std::max(parameters->volume, T(0)), T(1));
    volumeGain = std::pow(v, T(0.689121)) * T(0.978062) * compensationGain;
}

// ---------------------------------------------------------------- engine
template <typename T>
JC120H<T>::JC120H()
    : parameters(std::make_shared<JC120HParameters<T>>()), volumeParameters(volumeControl.parameters),
      distortionParameters(distortionStage.parameters)
{
    chorusSwitch.fadeTimeMs = distortionSwitch.fadeTimeMs = T(30);
    applyAllControls();
}

// Writes the filter's parameters only; update follows it with redesign. The frequency falls from
// 136.44 to 27.79 Hz while the gain climbs from -13.8 to 9.93 dB.
template <typename T>
void JC120H<T>::setBassEQ(T k) noexcept
{
    auto& p = *bassFilter.parameters;
    p.fc = fivePoint(bassFc, k);
    p.boostCut_dB = fivePoint(bassGain, k);
}

// The Q moves too: the deepest cut is the narrowest, with Q 2.39 at knob 0, and from 0.5 upwards
// it stays at 1.25.
template <typename T>
void JC120H<T>::setMidEQ(T k) noexcept
{
    auto& p = *midFilter.parameters;
    p.fc = fivePoint(midFc, k);
    p.Q = fivePoint(midQ, k);
    p.boostCut_dB = fivePoint(midGain, k);
}

template <typename T>
void JC120H<T>::setTrebleEQ(T k) noexcept
{
    auto& p = *trebleFilter.parameters;
    p.fc = fivePoint(trebleFc, k);
    p.boostCut_dB = fivePoint(trebleGain, k);
}

// A mode number other than the three tested here leaves the chorus and its switch as they are.
// update asks for a fade; applyAllControls puts the switch at its end position at once. Switching
// off touches only the switch, so the chorus keeps its last speed and depth.
template <typename T>
void JC120H<T>::applyChorusMode(bool fade) noexcept
{
    const auto& p = *parameters;
    const int mode = p.chorusMode.current;
    if (mode == chorusFixed)
        chorus.setFixedMode();
    else if (mode == chorusKnobs)
        chorus.setVariableMode(p.chorusRate.current, p.chorusDepth.current);
    else if (mode != chorusOff)
        return;
    if (fade)
        chorusSwitch.switchTo(mode != chorusOff);
    else
        chorusSwitch.placeAtRest(mode != chorusOff);
}

template <typename T>
void JC120H<T>::applyAllControls()
{
    auto& p = *parameters;
    distortionStage.parameters->drive = p.distortion.current;
    // Distortion values up to 0.01 count as off and bypass the stage; update uses the same
    // threshold.
    distortionSwitch.placeAtRest(p.distortion.current > T(0.01));
    preampGain = fromDb(p.preampGain_dB.current);
    outputGain = fromDb(p.outputGain_dB.current);

    // preChorus runs the voicing network itself, so the chorus keeps its own filter off but plays
    // with the voiced gain of 2.818, about 9 dB. voicingBlend already equals its target of 0, so
    // stepVoicingBlend returns early and leaves this gain alone.
    chorus.voicingOn = false;
    chorus.voicingGain = T(2.818);
    if (! chorus.fixedMode)
    {
        chorus.lfoParameters->frequency = JC120Chorus<T>::rateHz(p.chorusRate.current);
        chorus.lfo.retune();
        chorus.depth = JC120Chorus<T>::depthOf(p.chorusDepth.current);
    }
    chorus.mono = p.chorusMono.current;
    applyChorusMode(false);

    JCVoicingFilter<T>::design(inputHighpass, lowBand, midPeak, highBand);

    volumeParameters->shelfFrequency = T(2200);
    // Volume and tone go by the target and not by the gliding value, here and in update.
    volumeParameters->volume = p.volume.target;
    volumeParameters->treble = p.hiTreble.target;

    bassFilter.parameters->algorithm = 13;
    midFilter.parameters->algorithm = 17;
    trebleFilter.parameters->algorithm = 14;
    setBassEQ(p.bass.target);
    setMidEQ(p.mid.target);
    setTrebleEQ(p.treble.target);

    setReverbControls();
}

// Four settings are constants and only the mix follows the knob: 0.5 gives 0.3.
template <typename T>
void JC120H<T>::setReverbControls()
{
    reverb.setParameter(decayName, T(0.7));
    reverb.setParameter(dampingName, T(2500));
    reverb.setParameter(diffusionName, T(1));
    reverb.setParameter(widthName, T(1));
    reverb.setParameter(dryWetName, T(0.6) * parameters->reverb.current);
}

template <typename T>
void JC120H<T>::update(bool force)
{
    auto& p = *parameters;
    if (! force && ! p.updateNeeded)
        return;
    // The results go into locals so that each glide steps on each pass; a chain of || would stop
    // at the first one that moved.
    const bool bass = p.bass.step(), mid = p.mid.step(), treble = p.treble.step(), hiTreble = p.hiTreble.step();
    const bool volume = p.volume.step(), rate = p.chorusRate.step(), depth = p.chorusDepth.step();
    const bool mono = p.chorusMono.step(), mode = p.chorusMode.step();
    p.outputGain_dB.step();
    const bool distortion = p.distortion.step(), reverbMoved = p.reverb.step();

    if (reverbMoved)
    {
        reverb.setParameter(dryWetName, reverbSendScale * p.reverb.current);
        // Raises the level as the mix turns wetter: factor 1 at knob 0, 1.584 or 4 dB at full.
        reverbMakeup = T(1) + T(0.584) * p.reverb.current;
    }
    if (distortion)
    {
        distortionStage.setDrive(p.distortion.current);
        distortionSwitch.switchTo(p.distortion.current > T(0.01));
    }
    // In fixed mode the rate and depth knobs glide on without reaching the LFO. setVariableMode
    // reads their current values when the mode changes to the knobs.
    if (rate && ! chorus.fixedMode)
    {
        chorus.lfoParameters->frequency = JC120Chorus<T>::rateHz(p.chorusRate.current);
        chorus.lfo.retune();
    }
    if (depth && ! chorus.fixedMode)
        chorus.depth = JC120Chorus<T>::depthOf(p.chorusDepth.current);
    if (mono)
        chorus.mono = p.chorusMono.current;
    if (mode)
        applyChorusMode(true);
    if (bass)
    {
        setBassEQ(p.bass.target);
        bassFilter.redesign();
    }
    if (mid)
    {
        setMidEQ(p.mid.target);
        midFilter.redesign();
    }
    if (treble)
    {
        setTrebleEQ(p.treble.target);
        trebleFilter.redesign();
    }
    // Both knobs shape the bleed shelf, so a move of either one needs the whole volume update.
    if (hiTreble || volume)
    {
        volumeParameters->volume = p.volume.target;
        volumeParameters->treble = p.hiTreble.target;
        volumeControl.update();
    }
    // Stays raised as long as one of these moved; the first pass without movement clears it and
    // later ticks return early.
    p.updateNeeded =
        reverbMoved || distortion || rate || depth || mono || mode || bass || mid || treble || hiTreble || volume;
}

template <typename T>
bool JC120H<T>::prepare(T rate)
{
    sampleRate = rate;
    auto& p = *parameters;
    for (auto* s : { &p.bass, &p.mid, &p.treble, &p.hiTreble, &p.volume, &p.chorusRate, &p.chorusDepth,
                     &p.preampGain_dB, &p.outputGain_dB, &p.distortion, &p.reverb })
    {
        s->prepare(rate);
        // a preparation takes every knob where it is: a prepared instance plays as a new one
        s->current = s->lastTarget = s->target;
        s->stepsLeft = 0;
    }
    // the reverb takes its settings over at its preparation: they go in first
    setReverbControls();
    reverb.prepare(rate);
    distortionStage.sampleRate = rate;
    distortionStage.shaper.prepare(rate);
    distortionStage.setDrive(p.distortion.current);
    chorus.prepare(rate);
    chorus.update(false);
    chorusSwitch.configure(rate, T(60));
    // The lambdas hold this, so the engine must stay at its address once prepared: a copied or
    // moved engine would call into the old object.
    chorusSwitch.monoEffect = [this](T& x) { chorus.processMono(x); };
    chorusSwitch.stereoEffect = [this](T& l, T& r) { chorus.processStereo(l, r); };
    chorusSwitch.dryFactor = T(2);
    distortionSwitch.configure(rate, T(60));
    distortionSwitch.setEffect([this](T x) { return distortionStage.processSample(x); });
    for (auto* f : { &inputHighpass, &lowBand, &highBand, &midPeak })
    {
        f->prepare(rate);
        f->redesign();
    }
    volumeControl.prepare(rate);
    volumeControl.update();
    for (auto* f : { &bassFilter, &midFilter, &trebleFilter })
    {
        f->prepare(rate);
        f->redesign();
    }
    reset();
    return true;
}

template <typename T>
void JC120H<T>::reset()
{
    reverb.reset();
    distortionStage.shaper.reset();
    chorus.reset();
    for (auto* f : { &inputHighpass, &lowBand, &highBand, &midPeak, &bassFilter, &midFilter, &trebleFilter })
        f->reset();
    volumeControl.reset();
    // Has to follow chorus.reset, which calls settleVoicing and drops voicingGain to 1; this call
    // restores 2.818.
    applyAllControls();
}

template <typename T>
T JC120H<T>::preChorus(T x) noexcept
{
    const T a = distortionSwitch.process(x);
    const T s = midPeak.processSample(inputHighpass.processSample(a));
    // Two bands fed in parallel from the same signal, at -7.8 and -0.4 dB, the weights that
    // JCVoicingFilter uses as well.
    const T v = T(0.40738) * lowBand.processSample(s) + T(0.95499) * highBand.processSample(s);
    const T t = trebleFilter.processSample(midFilter.processSample(bassFilter.processSample(v)));
    return volumeControl.processSample(t) * preampGain;
}

template <typename T>
void JC120H<T>::processMono(T& x) noexcept
{
    const T m = preChorus(x);
    auto& sw = chorusSwitch;
    T c;
    // With the switch finished on the dry side, or before prepare has installed the effect, the
    // chorus is not called, so its LFO and delay stand still.
    if (sw.finished || ! sw.monoEffect)
        c = m * sw.dryFactor;
    else
    {
        T w = m;
        sw.monoEffect(w);
        c = sw.dryFactor * sw.dryGain * m + sw.wetFactor * sw.wetGain * w;
        sw.advanceRamp();
    }
    reverb.processMono(c);
    x = outputGain * reverbMakeup * c;
}

template <typename T>
void JC120H<T>::processStereo(T& l, T& r) noexcept
{
    // Folds the input to mono: 1 on the left and 0 on the right go on as 0.5, and the input's own
    // stereo image is lost.
    const T m = preChorus((l + r) * T(0.5));
    auto& sw = chorusSwitch;
    T L, R;
    // Testing monoEffect covers stereoEffect too, since prepare installs both together.
    if (sw.finished || ! sw.monoEffect)
        L = R = m * sw.dryFactor;
    else
    {
        T wl = m, wr = m;
        sw.stereoEffect(wl, wr);
        L = sw.wetFactor * sw.wetGain * wl + sw.dryFactor * sw.dryGain * m;
        R = sw.wetFactor * sw.wetGain * wr + sw.dryFactor * sw.dryGain * m;
        sw.advanceRamp();
    }
    reverb.processStereo(L, R);
    l = outputGain * reverbMakeup * L;
    r = outputGain * reverbMakeup * R;
}

// ---------------------------------------------------------------- core
template <typename T>
JC120HAmp<T>::JC120HAmp() : parameters(engine.parameters)
{
    const auto& p = *parameters;
    auto f = [](T v) { return static_cast<double>(v); };
    // These names must stay equal to the ones setParameter compares with; a name that matches none
    // there moves no control.
    this->addParameter("fDistortion", f(p.distortion.current));
    this->addParameter("fVolume", f(p.volume.current));
    this->addParameter("fHiTrebleEQ", f(p.hiTreble.current));
    this->addParameter("fTrebleEQ", f(p.treble.current));
    this->addParameter("fMidEQ", f(p.mid.current));
    this->addParameter("fBassEQ", f(p.bass.current));
    this->addParameter("fReverb", f(p.reverb.current));
    this->addParameter("fChorusRate", f(p.chorusRate.current));
    this->addParameter("fChorusDepth", f(p.chorusDepth.current));
    this->addParameter("iChorusMode", p.chorusMode.current);
    this->addParameter("iChorusMonoMode", p.chorusMono.current ? 1 : 0);
}

template <typename T>
void JC120HAmp<T>::prepare(T rate)
{
    engine.prepare(rate);
    // Gets update(false) past its guard, so that a waiting change of chorus mode or mono is taken
    // before the first sample.
    parameters->updateNeeded = true;
    engine.update(false);
    this->sampleRate = rate;
    this->controlCounter = 4;
}

template <typename T>
void JC120HAmp<T>::processMono(T& x)
{
    if (this->controlTick())
        engine.update(false);
    engine.processMono(x);
}

template <typename T>
void JC120HAmp<T>::processStereo(T& l, T& r)
{
    if (this->controlTick())
        engine.update(false);
    engine.processStereo(l, r);
}

template <typename T>
void JC120HAmp<T>::setParameter(const juce::String& name, T value)
{
    auto& p = *parameters;
    const std::pair<const char*, SmoothedParam<T>*> knobs[] = {
        { "fDistortion", &p.distortion },
        { "fVolume", &p.volume },
        { "fHiTrebleEQ", &p.hiTreble },
        { "fTrebleEQ", &p.treble },
        { "fMidEQ", &p.mid },
        { "fBassEQ", &p.bass },
        { "fReverb", &p.reverb },
        { "fChorusRate", &p.chorusRate },
        { "fChorusDepth", &p.chorusDepth },
    };
    // knob positions: NaN and infinities refused, the rest held to the knob's travel
    for (const auto& [n, k] : knobs)
        if (name == n && heldIn(value, T(0), T(1)))
            k->setTarget(value);
    // The bound comes before the cast, because converting a value outside the int range is
    // undefined; NaN fails the comparison too. The cast drops the fraction, so 1.9 selects mode 1.
    if (name == "iChorusMode" && std::fabs(value) < T(1.0e9))
        p.chorusMode.setTarget(static_cast<int>(value));
    if (name == "iChorusMonoMode")
        p.chorusMono.setTarget(value != T(0) && value == value);
    p.updateNeeded = true;
}

// The template bodies live in this source, so only these float and double versions can be linked
// from elsewhere.
template class JC120HDistortionAmp<float>;
template class JC120HDistortionAmp<double>;
template class TrebleBleedVolControl<float>;
template class TrebleBleedVolControl<double>;
template class JC120H<float>;
template class JC120H<double>;
template class JC120HAmp<float>;
template class JC120HAmp<double>;
}   // namespace qevRD

template class jc120h_circuit<float>;
template class jc120h_circuit<double>;

namespace
{
void describeJc120h(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = "JC120H";
    category = "DranskAmpModels";
    description = "JC120H Model";
    version = "211109";
}
}   // namespace

// Registers the float and the double circuit under one name, with describeJc120h supplying the
// texts.
void registerJc120hCircuit(circuitRegistry& registry)
{
    registry.add(makeCircuitRegistration("jc120h_circuit", &createCircuitOf<jc120h_circuit<float>>,
                                         &createCircuitOf<jc120h_circuit<double>>, &describeJc120h));
}
