/*
 * Runs a mono signal through three stages in series: a preamp with switchable low cut, mid contour
 * and high boost, a four-band equaliser, and a power stage with an asymmetric soft clipper.
 * Incoming control values only set targets in the stages' shared parameter sets. At each control
 * tick update() steps those targets and redesigns the filters they affect, while processSample()
 * handles the audio and leaves a peak level in the parameters. The core copies the three levels to
 * its meters, which are read back as overload values. A preparation must update each stage and
 * then settle the preamp, so that playing starts without fades.
 */
#include "common/qevrd/qevRD_GK400RB.h"
#include "common/circuits/circuitRegistry.h"
#include <algorithm>
#include <cmath>

namespace qevRD
{
namespace
{
// Amplitude ratio of a level in dB: 20 dB gives 10, -6 dB about 0.501.
template <typename T>
T fromDb(T dB) noexcept
{
    return std::pow(T(10), dB / T(20));
}

// Places a control at a value with nothing pending: with changed cleared, step() returns false
// until a new target arrives.
template <typename T>
void jumpTo(SmoothedParam<T>& p, T value) noexcept
{
    p.current = p.target = p.lastTarget = value;
    p.stepsLeft = 0;
    p.changed = false;
}

// Every glided control of a set where its target is; a preparation plays as a new instance.
template <typename T, typename... P>
void settleAll(P&... p) noexcept
{
    ((p.current = p.target, p.lastTarget = p.target, p.stepsLeft = 0), ...);
}
}   // namespace

// ---------------------------------------------------------------- preamp
template <typename T>
GK400RBPreamp<T>::GK400RBPreamp() : parameters(std::make_shared<GK400RBPreampParameters<T>>())
{
    // set() only stores the design values; the coefficients are computed in prepare(), once the
    // rate is known.
    lowCutFilter.set(2, T(20), T(0.707), T(0));
    topShelf.set(14, T(16000), T(0.707), T(0));
    midContourFilter.set(17, T(580), T(0.675), T(-13.5));
    highBoostShelf.set(14, T(1000), T(0.707), T(0));
    highBoostSwitch.placeAtRest(parameters->highBoost.current);
    midContourSwitch.placeAtRest(parameters->midContour.current);
}

// Attenuator steps of about 10 dB, where a higher index means less gain: 0 gives 100 (40 dB), 4
// gives 1 (0 dB). Indices outside 0 to 4 take the nearest end.
template <typename T>
T GK400RBPreamp<T>::stepFactor(int index) noexcept
{
    static constexpr double factors[5] = { 100.0, 31.623, 10.0, 3.16, 1.0 };
    return static_cast<T>(factors[std::min(std::max(index, 0), 4)]);
}

// The product is cached for processSample(), so it must be recomputed whenever either factor
// moves. At -6 dB and step 0 it is 0.501 * 100, about 50.
template <typename T>
void GK400RBPreamp<T>::combineInputGain() noexcept
{
    parameters->combinedInputGain = fromDb(parameters->inputGain_dB.current) * preampGainGlide.current;
}

template <typename T>
bool GK400RBPreamp<T>::prepare(T fs)
{
    sampleRate = fs;
    parameters->inputGain_dB.prepare(fs);
    // Settling leaves the changed flags alone, so a control still pending makes its next step()
    // return true once and the values that depend on it are recomputed.
    settleAll<T>(parameters->inputGain_dB);
    meter.prepare(fs);
    for (auto* f : { &lowCutFilter, &topShelf, &midContourFilter, &highBoostShelf })
        f->prepare(fs);
    for (auto* s : { &midContourSwitch, &highBoostSwitch })
        s->configure(fs, T(60));
    // The effects hold this object's address, so it must not be moved or copied while they are in
    // use.
    midContourSwitch.setEffect([this](T v) { return midContourFilter.processSample(v); });
    highBoostSwitch.setEffect([this](T v) { return processHighBoost(v); });
    midGainGlide.prepare(fs);
    preampGainGlide.prepare(fs);
    jumpTo(preampGainGlide, stepFactor(parameters->preampGain.current));
    combineInputGain();
    reset();
    return true;
}

// Ends at once the glides and switch fades that update() has just started, so it has to follow
// update(). The cached gain is recomputed last because the step glide has jumped.
template <typename T>
void GK400RBPreamp<T>::settle() noexcept
{
    auto& p = *parameters;
    settleAll<T>(preampGainGlide, midGainGlide);
    highBoostSwitch.placeAtRest(p.highBoost.current);
    midContourSwitch.placeAtRest(p.midContour.current);
    counter = 4;
    combineInputGain();
}

// Clears filter histories and the meter only; glides and switch fades keep their positions.
template <typename T>
void GK400RBPreamp<T>::reset()
{
    for (auto* f : { &lowCutFilter, &topShelf, &midContourFilter, &highBoostShelf })
        f->reset();
    meter.reset();
}

template <typename T>
void GK400RBPreamp<T>::update()
{
    auto& p = *parameters;
    if (! p.updateNeeded)
        return;
    // Each control is stepped exactly once per call, before any result is used. The switches and
    // the index arrive in one step, as their ramp length stays 0; the input gain glides over many
    // calls.
    const bool inputMoved = p.inputGain_dB.step();
    const bool indexMoved = p.preampGain.step();
    const bool lowCutMoved = p.lowCut.step();
    const bool contourMoved = p.midContour.step();
    const bool boostMoved = p.highBoost.step();
    // The index jumps but its factor glides, stepped in processSample(), so the gain changes
    // without a click.
    if (indexMoved)
        preampGainGlide.setTarget(stepFactor(p.preampGain.current));
    if (lowCutMoved)
    {
        // The low cut has no bypass: switched off, the same filter stays in the path with its
        // corner down at 20 Hz. A redesign keeps the filter's history.
        lowCutFilter.parameters->fc = p.lowCut.current ? T(225) : T(20);
        lowCutFilter.redesign();
    }
    if (contourMoved)
    {
        const bool on = p.midContour.current;
        // Contour on also raises the gain by 1.58, about 4 dB, and changes the top shelf, whose 0
        // dB from the constructor is replaced at the first update.
        midGainGlide.setTarget(on ? T(1.58) : T(1));
        topShelf.parameters->fc = on ? T(15000) : T(16000);
        topShelf.parameters->boostCut_dB = on ? T(-14) : T(-10);
        if (on)
        {
            midContourFilter.parameters->fc = T(580);
            midContourFilter.redesign();
        }
        midContourSwitch.switchTo(on);
        topShelf.redesign();
    }
    if (boostMoved)
    {
        // When the boost goes off the shelf keeps its 17 dB, so its sound does not change while
        // the switch fades to the dry path.
        if (p.highBoost.current)
            highBoostShelf.parameters->boostCut_dB = T(17);
        highBoostSwitch.switchTo(p.highBoost.current);
        highBoostShelf.redesign();
    }
    if (inputMoved || indexMoved || boostMoved)
    {
        combineInputGain();
        // The blend is a triangle over the input gain in dB: 0 at -60 and below, 0.5 at -50, 1 at
        // -40, 0.5 at -21, and 0 from -2 up. Both slopes give 1 at -40, so it has no jump there.
        // mapClamped overwrites its argument, hence the local copy.
        double u = static_cast<double>(p.inputGain_dB.current);
        if (u < -40.0)
            blend = static_cast<T>((std::max(u, -60.0) + 60.0) * 0.05);
        else if (u <= -2.0)
            blend = static_cast<T>(mapClamped(u, -40.0, -2.0, 1.0, 0.0));
        else
            blend = T(0);
    }
    // Stays set while anything moved, so a glide goes on at the next tick; one further pass
    // without movement clears it.
    p.updateNeeded = inputMoved || indexMoved || lowCutMoved || contourMoved || boostMoved;
}

template <typename T>
T GK400RBPreamp<T>::processSample(T x) noexcept
{
    // Both gain glides advance on every fourth sample. At 48 kHz a ramp has 1500 steps, hence 6000
    // samples or an eighth of a second.
    if (--counter <= 0)
    {
        counter = 4;
        midGainGlide.step();
        if (preampGainGlide.step())
            combineInputGain();
    }
    // Filters and gain come before the two switched effects, and the meter reads the level after
    // both.
    T y = topShelf.processSample(lowCutFilter.processSample(x)) * midGainGlide.current * parameters->combinedInputGain;
    y = highBoostSwitch.process(y);
    y = midContourSwitch.process(y);
    parameters->overload = meter.processSample(y);
    return y;
}

// ---------------------------------------------------------------- equaliser
template <typename T>
GK400RBEQ<T>::GK400RBEQ() : parameters(std::make_shared<GK400RBEQParameters<T>>())
{
    // The subsonic filter is a fixed second-order high-pass; the four bands start flat and get
    // their gains in update().
    subsonic.set(4, T(30), T(0.707), T(0));
    bass.set(13, T(60), T(0.707), T(0));
    treble.set(14, T(1700), T(0.707), T(0));
    loMid.set(17, T(245), T(0.48), T(0));
    hiMid.set(17, T(1180), T(0.45), T(0));
}

template <typename T>
bool GK400RBEQ<T>::prepare(T fs)
{
    sampleRate = fs;
    auto& p = *parameters;
    for (auto* g : { &p.bass_dB, &p.treble_dB, &p.loMid_dB, &p.hiMid_dB })
        g->prepare(fs);
    settleAll<T>(p.bass_dB, p.treble_dB, p.loMid_dB, p.hiMid_dB);
    meter.prepare(fs);
    for (auto* f : { &subsonic, &bass, &treble, &loMid, &hiMid })
        f->prepare(fs);
    reset();
    return true;
}

template <typename T>
void GK400RBEQ<T>::reset()
{
    for (auto* f : { &subsonic, &bass, &treble, &loMid, &hiMid })
        f->reset();
    meter.reset();
}

template <typename T>
void GK400RBEQ<T>::update()
{
    auto& p = *parameters;
    if (! p.updateNeeded)
        return;
    bool any = false;
    const std::pair<SmoothedParam<T>*, AudioFilter<T>*> bands[] = {
        { &p.bass_dB, &bass }, { &p.treble_dB, &treble }, { &p.loMid_dB, &loMid }, { &p.hiMid_dB, &hiMid }
    };
    // A gliding band is redesigned at every tick until its gain arrives; bands at rest cost only
    // the step() call.
    for (const auto& [gain, filter] : bands)
        if (gain->step())
        {
            filter->parameters->boostCut_dB = gain->current;
            filter->redesign();
            any = true;
        }
    p.updateNeeded = any;
}

template <typename T>
T GK400RBEQ<T>::processSample(T x) noexcept
{
    T y = subsonic.processSample(x);
    // Read from the inside out: high mid, low mid, bass, then treble.
    y = treble.processSample(bass.processSample(loMid.processSample(hiMid.processSample(y))));
    parameters->overload = meter.processSample(y);
    return y;
}

// ---------------------------------------------------------------- power stage
template <typename T>
GK400RBPwrAmp<T>::GK400RBPwrAmp() : parameters(std::make_shared<GK400RBPwrAmpParameters<T>>())
{
    outputHighpass.set(2, T(43), T(0.707), T(0));
}

template <typename T>
bool GK400RBPwrAmp<T>::prepare(T fs)
{
    sampleRate = fs;
    auto& p = *parameters;
    p.master_dB.prepare(fs);
    p.boostLevel.prepare(fs);
    settleAll<T>(p.master_dB, p.boostLevel);
    meter.prepare(fs);
    outputHighpass.prepare(fs);
    reset();
    return true;
}

template <typename T>
void GK400RBPwrAmp<T>::reset()
{
    outputHighpass.reset();
    meter.reset();
}

template <typename T>
void GK400RBPwrAmp<T>::update()
{
    auto& p = *parameters;
    if (! p.updateNeeded)
        return;
    // Only the master needs a derived value. The boost level is read directly by processSample(),
    // but must be stepped here for its glide to advance.
    const bool masterMoved = p.master_dB.step();
    const bool boostMoved = p.boostLevel.step();
    if (masterMoved)
        outputGain = fromDb(p.master_dB.current);
    p.updateNeeded = masterMoved || boostMoved;
}

template <typename T>
T GK400RBPwrAmp<T>::processSample(T x) noexcept
{
    const double B = std::min(std::max(static_cast<double>(parameters->boostLevel.current), 1.0), 10.0);
    // Maps the boost level 1 to 10 onto a drive of 0.14 to 1.0, since 9 * 0.09555... is 0.86.
    const double drive = (B - 1.0) * 0.09555555555555555 + 0.14;
    const T e = static_cast<T>(static_cast<double>(x) * drive);
    // Cubic soft clip 1.5v - 0.5v^3 on a held input. Its slope is 0 at -1 and 1, so the curve runs
    // smoothly into the limits.
    auto S = [](T v) {
        v = std::min(std::max(v, T(-1)), T(1));
        return (T(1.5) - T(0.5) * v * v) * v;
    };
    // The halves differ: positive input is shaped twice and tops out at 0.51, negative once and
    // bottoms out at -0.8. An e of 0.5 gives about 0.443, -0.5 gives -0.55. The high-pass that
    // follows takes out the offset this creates.
    const T h = e > T(0) ? T(0.51) * S(S(e)) : T(0.8) * S(e);
    T y = outputHighpass.processSample(h) * outputGain;
    // The hard limit follows the master gain, so the metered peak cannot pass 1.
    y = std::min(std::max(y, T(-1)), T(1));
    parameters->overload = meter.processSample(y);
    return y;
}

// ---------------------------------------------------------------- core
template <typename T>
GK400RBAmp<T>::GK400RBAmp()
    : preampParameters(preamp.parameters), eqParameters(eq.parameters), powerParameters(power.parameters)
{
    // These names must match the strings compared in setParameter() and getValue(). The parameter
    // pointers above share the stages' own sets, so the stages must be declared before them in the
    // class.
    this->addParameter("iPreampGain", 0);
    this->addParameter("fInputGain_dB", -6.0);
    this->addParameter("iEnableLowCut", 0);
    this->addParameter("iEnableMidContour", 0);
    this->addParameter("iEnableHighBoost", 0);
    this->addParameter("fBassGain_dB", -7.5);
    this->addParameter("fTrebleGain_dB", 0.0);
    this->addParameter("fLoMidGain_dB", -8.0);
    this->addParameter("fHiMidGain_dB", -8.5);
    this->addParameter("fMasterOutput_dB", 0.0);
    this->addParameter("fBoostLevel", 1.0);
    // The overload entries are outputs: setParameter() has no case for them.
    this->addParameter("fPreampOverload", 0.0);
    this->addParameter("fEQOverload", 0.0);
    this->addParameter("fPwrAmpOverload", 0.0);
}

template <typename T>
void GK400RBAmp<T>::prepare(T fs)
{
    preamp.prepare(fs);
    // update() returns early without this flag, and would leave pending controls out of the
    // preparation.
    preampParameters->updateNeeded = true;
    preamp.update();
    eq.prepare(fs);
    eqParameters->updateNeeded = true;
    eq.update();
    power.prepare(fs);
    powerParameters->updateNeeded = true;
    power.update();
    // Only the preamp needs this: its update() may start glides and fades of its own, while the
    // other stages settled theirs in prepare().
    preamp.settle();
    this->sampleRate = fs;
    this->controlCounter = 4;
    for (auto& m : meters)
        m.store(T(0));
}

// A preparation allocates nothing: a reset (an export's start, on the processing thread)
// is one at the prepared rate, so that glides, switch fades and the control tick start as on
// a new core.
template <typename T>
void GK400RBAmp<T>::reset()
{
    prepare(this->sampleRate);
}

template <typename T>
T GK400RBAmp<T>::run(T x) noexcept
{
    // Controls are taken up before the sample is processed, so a tick's new coefficients already
    // apply to it.
    if (this->controlTick())
    {
        preamp.update();
        eq.update();
        power.update();
    }
    const T y = power.processSample(eq.processSample(preamp.processSample(x)));
    meters[0].store(preampParameters->overload);
    meters[1].store(eqParameters->overload);
    meters[2].store(powerParameters->overload);
    return y;
}

template <typename T>
void GK400RBAmp<T>::processMono(T& x)
{
    x = run(x);
}

template <typename T>
void GK400RBAmp<T>::processStereo(T& l, T& r)
{
    // There is one mono path: both channels get the processed mean, and opposite signals cancel.
    l = r = run((l + r) * T(0.5));
}

template <typename T>
void GK400RBAmp<T>::setParameter(const juce::String& name, T value)
{
    auto& pre = *preampParameters;
    auto& e = *eqParameters;
    auto& pw = *powerParameters;
    // gains beyond these would overflow the level arithmetic; NaN and infinities are refused
    const std::pair<const char*, SmoothedParam<T>*> decibels[] = {
        { "fInputGain_dB", &pre.inputGain_dB }, { "fBassGain_dB", &e.bass_dB },   { "fTrebleGain_dB", &e.treble_dB },
        { "fLoMidGain_dB", &e.loMid_dB },       { "fHiMidGain_dB", &e.hiMid_dB }, { "fMasterOutput_dB", &pw.master_dB },
    };
    const std::pair<const char*, SmoothedParam<bool>*> switches[] = { { "iEnableLowCut", &pre.lowCut },
                                                                      { "iEnableMidContour", &pre.midContour },
                                                                      { "iEnableHighBoost", &pre.highBoost } };
    // The name is tested first because heldIn writes the held value back: 60 becomes 40, then the
    // target is set.
    for (const auto& [n, p] : decibels)
        if (name == n && heldIn(value, T(-120), T(40)))
            p->setTarget(value);
    // NaN compares unequal to 0, so the second test makes it read as off.
    for (const auto& [n, p] : switches)
        if (name == n)
            p->setTarget(value != T(0) && value == value);
    if (name == "fBoostLevel" && heldIn(value, T(1), T(10)))
        pw.boostLevel.setTarget(value);
    // Held to 0 to 4 before the cast, which is undefined for values an int cannot hold; fractions
    // are cut, so 2.9 selects step 2.
    if (name == "iPreampGain" && value == value)
        pre.preampGain.setTarget(static_cast<int>(std::min(std::max(value, T(0)), T(4))));
    // Set after the targets, and for unknown names too, which costs one update pass that finds
    // nothing to do.
    pre.updateNeeded = e.updateNeeded = pw.updateNeeded = true;
}

// Answers true only for an overload level of at least 0.95: 0.97 is returned as it is, 0.9 gives 0
// and false, just like an unknown name. The order of the names must match the meters stored in
// run().
template <typename T>
bool GK400RBAmp<T>::getValue(const juce::String& name, T& out)
{
    out = T(0);
    const char* names[] = { "fPreampOverload", "fEQOverload", "fPwrAmpOverload" };
    for (int i = 0; i < 3; ++i)
        if (name == names[i])
        {
            const T level = meters[i].load();
            if (level >= T(0.95))
            {
                out = level;
                return true;
            }
            return false;
        }
    return false;
}

// The member templates are defined in this source file, so other sources can link only against the
// precisions instantiated here.
template class GK400RBPreamp<float>;
template class GK400RBPreamp<double>;
template class GK400RBEQ<float>;
template class GK400RBEQ<double>;
template class GK400RBPwrAmp<float>;
template class GK400RBPwrAmp<double>;
template class GK400RBAmp<float>;
template class GK400RBAmp<double>;
}   // namespace qevRD

template class gk400rb_circuit<float>;
template class gk400rb_circuit<double>;

// Adds one entry with a creator function for each precision; no circuit is built here.
void registerGk400rbCircuit(circuitRegistry& registry)
{
    circuitRegistration r;
    r.typeName = "gk400rb_circuit";
    r.searchText = "gk400rb_circuit GK400RB";
    r.description = "GK400RB Model";
    r.categories.add("DranskAmpModels");
    r.version = "210809";
    r.createFloat = &createCircuitOf<gk400rb_circuit<float>>;
    r.createDouble = &createCircuitOf<gk400rb_circuit<double>>;
    registry.add(r);
}
