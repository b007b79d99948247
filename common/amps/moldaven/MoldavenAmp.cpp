#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/circuits/dsp/denormal.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

namespace moldaven
{
namespace
{
template <typename T>
constexpr T glideEpsilon = std::is_same_v<T, float> ? T(1.1920928955078125e-7) : T(2.220446049250313e-16);

bool oneOf(int m, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), m) != set.end();
}

// The engine model of each channel of the multi-channel amplifiers.
// clang-format off
constexpr int channelGroups[][4] = {
    { 18, 17, 16, -1 }, { 11, 12, 10, -1 }, { 39, 14, 37, -1 }, { 15, 38, -1, -1 }, { 25, 27, -1, -1 },
    { 19, 40, 20, -1 }, { 22, 23, 24, -1 }, { 41, 42, 43, -1 }, { 44, 45, -1, -1 }, { 46, 47, 48, 49 },
};
// clang-format on

// Which other channels share a control: 1 = channel 1, 2 = channels 1 and 2, 0 = none.
int sharedChannels(int row, int m, unsigned channel)
{
    const std::initializer_list<int> tone1 = { 15, 25, 27, 38, 44, 45 };
    const std::initializer_list<int> tone12 = { 10, 11, 12, 14, 16, 17, 18, 19, 20, 22, 23, 24, 37, 39, 40 };
    switch (row)
    {
        case rowGain1:
        case rowMaster:
            if ((channel == 0 && oneOf(m, { 16, 17, 18 })) || oneOf(m, { 15, 25, 27, 38, 44, 45 }))
                return 1;
            return oneOf(m, { 10, 11, 12, 14, 19, 20, 22, 23, 24, 37, 39, 40 }) ? 2 : 0;
        case rowGain2: return oneOf(m, { 15, 38 }) ? 1 : oneOf(m, { 10, 11, 12 }) ? 2 : 0;
        case rowPresence:
            if (oneOf(m, { 15, 25, 27, 38 }))
                return 1;
            return oneOf(m, { 10, 11, 12, 14, 16, 17, 18, 22, 23, 24, 37, 39 }) ? 2 : 0;
        case rowTreble:
        case rowMid:
        case rowBass: return oneOf(m, tone1) ? 1 : oneOf(m, tone12) ? 2 : 0;
        case rowBright:
            if (oneOf(m, { 15, 25, 27, 38 }))
                return 1;
            return oneOf(m, { 14, 16, 17, 18, 22, 23, 24, 37, 39 }) ? 2 : 0;
        case rowMidBoost: return oneOf(m, { 22, 23, 24 }) ? 2 : 0;
        default: return 0;
    }
}

constexpr int rowCodes[kControlRows] = { ampsim::apGain1,        ampsim::apGain2,        ampsim::apMaster,
                                         ampsim::apPresence,     ampsim::apTreble,       ampsim::apMid,
                                         ampsim::apBass,         ampsim::apMidFrequency, ampsim::apResonance,
                                         ampsim::apBrightSwitch, ampsim::apBottomSwitch, ampsim::apMidBoostSwitch };

double* rowMember(ampsim::CAmpSimProcessASRTAS& e, int row)
{
    double* members[] = { &e.gain1, &e.gain2, &e.master,       &e.presence, &e.treble,
                          &e.mid,   &e.bass,  &e.midFrequency, &e.resonance };
    return members[row];
}

bool* switchMember(ampsim::CAmpSimProcessASRTAS& e, int row)
{
    bool* members[] = { &e.brightSwitch, &e.bottomSwitch, &e.midBoostSwitch };
    return members[row - rowBright];
}

constexpr float tremoloSyncMultipliers[17] = { 0.03125f,    0.0625f, 0.083333336f, 0.125f, 0.16666667f, 0.25f,
                                               0.33333334f, 0.5f,    0.6666667f,   0.75f,  1.0f,        1.3333334f,
                                               1.5f,        2.0f,    2.5f,         3.0f,   4.0f };

constexpr int kChannelSwitchBinding = 21;

bool showsChannelSwitch(const AmpModelDescriptor& d)
{
    return std::find(d.parameterIds.begin(), d.parameterIds.end(), kChannelSwitchBinding) != d.parameterIds.end();
}

template <typename T>
T asT(const std::variant<double, bool, int, float>& v)
{
    return std::visit([](auto x) { return static_cast<T>(x); }, v);
}
}   // namespace

juce::String channelParameterName(const juce::String& control, int channel)
{
    if (channel <= 0)
        return control;
    const auto copy = control + "_ch" + juce::String(channel);
    return copy == "iMidBoostSwitch_ch2" ? juce::String("iiMidBoostSwitch_ch2") : copy;
}

int channelGroupModel(int model, int channel) noexcept
{
    if (channel < 0 || channel > 3)
        return -1;
    for (const auto& g : channelGroups)
        if (std::find(std::begin(g), std::end(g), model) != std::end(g))
            return g[channel];
    return -1;
}

// ---------------------------------------------------------------- glide and shelf
template <typename T>
void Glide<T>::prepare(T sampleRate)
{
    rampSteps = static_cast<std::uint64_t>(std::llround(static_cast<double>(sampleRate / T(32))));
    const double steps = static_cast<double>(std::max<std::uint64_t>(rampSteps, 1));
    a = static_cast<T>(std::exp(-2.0 * 3.14159265358979323846 / steps));
    b = T(1) - a;
}

template <typename T>
void Glide<T>::setTarget(T value, bool changedFlag)
{
    if (! smoothingOn)
    {
        if (std::abs(current - value) >= glideEpsilon<T>)
        {
            current = target = value;
            changed = changedFlag;
        }
    }
    else if (std::abs(value - target) >= glideEpsilon<T>)
    {
        target = value;
        changed = changedFlag;
    }
}

template <typename T>
bool Glide<T>::step()
{
    if (! changed)
        return false;
    if (! smoothingOn)
    {
        current = target;
        changed = false;
        return true;
    }
    if (stepsLeft == 0 || std::abs(target - lastTarget) > glideEpsilon<T>)
    {
        stepsLeft = std::abs(target - current) >= glideEpsilon<T> ? std::max<std::uint64_t>(rampSteps, 1) : 1;
        lastTarget = target;
    }
    if (--stepsLeft == 0)
    {
        current = target;
        changed = false;
    }
    else
        current = a * current + b * target;
    return true;
}

template <typename T>
void LowShelf<T>::prepare(T rate)
{
    sampleRate = rate;
    z1 = T(0);
    if (! (q > T(0)))
        q = T(0.707);
    updateCoefficients();
}

template <typename T>
void LowShelf<T>::updateCoefficients()
{
    const double mu = std::pow(10.0, static_cast<double>(boostCutDb) / 20.0);
    const double theta = 2.0 * 3.14159265358979323846 * static_cast<double>(fc) / static_cast<double>(sampleRate);
    const double delta = std::tan(theta / 2.0) * 4.0 / (1.0 + mu);
    const double gamma = (1.0 - delta) / (1.0 + delta);
    b0 = b1 = static_cast<T>((1.0 - gamma) / 2.0);
    a1 = static_cast<T>(-gamma);
    wet = static_cast<T>(mu - 1.0);
    dry = T(1);
}

template <typename T>
T LowShelf<T>::process(T x)
{
    // transposed direct form of (b0 + b1 z^-1) / (1 + a1 z^-1)
    const T y = b0 * x + z1;
    const T z = b1 * x - a1 * y;
    z1 = std::abs(z) < T(1.0e-20) ? T(0) : z;
    return wet * y + dry * x;
}

template <typename T>
void DcBlocker<T>::prepare(T rate)
{
    pole = static_cast<T>(std::exp(-2.0 * 3.14159265358979323846 * kCornerHz / static_cast<double>(rate)));
    reset();
}

template <typename T>
T DcBlocker<T>::process(T x)
{
    const T y = x - x1 + pole * y1;
    x1 = x;
    // flushed to zero only where the value is far below hearing: rounding it to a grid
    // would hold the slow pole's decay
    y1 = std::abs(y) < T(1.0e-20) ? T(0) : y;
    return y1;
}

// ---------------------------------------------------------------- construction
template <typename T>
MoldavenAmp<T>::MoldavenAmp()
{
    this->initialiseBase();
    for (auto& g : masterSmoothers)
        g = Glide<T>::at(T(1));
    resonanceSmoother = Glide<T>::at(T(0));

    using A = MoldavenAmp<T>;
    struct row
    {
        const char* name;
        std::variant<double, bool, int, float> value;
        void (A::*setter)(T, unsigned);
    };
    const row base[25] = {
        { "fInputGain", 0.5, &A::setInputGain },
        { "fOutputGain", 0.5, &A::setOutputGain },
        { "fPresence", 0.5, &A::setPresence },
        { "fMaster", 0.5, &A::setMaster },
        { "fGain1", 0.5, &A::setGain1 },
        { "fGain2", 0.5, &A::setGain2 },
        { "fTreble", 0.5, &A::setTreble },
        { "fMid", 0.5, &A::setMid },
        { "fBass", 0.5, &A::setBass },
        { "fMidFrequency", 220.0, &A::setMidFrequency },
        { "fResonance", 0.5, &A::setResonance },
        { "iBrightSwitch", false, &A::setBrightSwitch },
        { "iBottomSwitch", false, &A::setBottomSwitch },
        { "iMidBoostSwitch", false, &A::setMidBoostSwitch },
        { "fTremoloSpeed", 5.5, &A::setTremoloSpeed },
        { "fTremoloDepth", 1.0, &A::setTremoloDepth },
        { "iTremoloSync", false, &A::setTremoloSync },
        { "iTremoloOnOff", false, &A::setTremoloOnOff },
        { "iTremoloSyncIndex", 10, &A::setTremoloSyncIndex },
        { "fTempo", 120.0f, &A::setTempo },
        { "fQEVOutputLevelTweak", 0.0, &A::setOutputLevelTweak },
        { "iChannelSwitch", 0, &A::setChannel },
        { "fQEVReverb", 0.0, &A::setReverbMix },
        { "fQEVReverbDecay", 0.5, &A::setReverbDecay },
        { "fQEVReverbDamping", 8000.0, &A::setReverbDamping },
    };
    for (int i = 0; i < 25; ++i)
        bindings[i] = { base[i].name, 0u, base[i].value, base[i].setter };

    // The channel variants, three per channelled control; "iiMidBoostSwitch_ch2" is the
    // stored name of one of them.
    static const char* const variantNames[36] = {
        "fGain1_ch1",
        "fGain1_ch2",
        "fGain1_ch3",
        "fGain2_ch1",
        "fGain2_ch2",
        "fGain2_ch3",
        "fMaster_ch1",
        "fMaster_ch2",
        "fMaster_ch3",
        "fPresence_ch1",
        "fPresence_ch2",
        "fPresence_ch3",
        "fTreble_ch1",
        "fTreble_ch2",
        "fTreble_ch3",
        "fMid_ch1",
        "fMid_ch2",
        "fMid_ch3",
        "fBass_ch1",
        "fBass_ch2",
        "fBass_ch3",
        "fMidFrequency_ch1",
        "fMidFrequency_ch2",
        "fMidFrequency_ch3",
        "fResonance_ch1",
        "fResonance_ch2",
        "fResonance_ch3",
        "iBrightSwitch_ch1",
        "iBrightSwitch_ch2",
        "iBrightSwitch_ch3",
        "iBottomSwitch_ch1",
        "iBottomSwitch_ch2",
        "iBottomSwitch_ch3",
        "iMidBoostSwitch_ch1",
        "iiMidBoostSwitch_ch2",
        "iMidBoostSwitch_ch3",
    };
    const int variantBase[12] = { 4, 5, 3, 2, 6, 7, 8, 9, 10, 11, 12, 13 };
    for (int k = 0; k < 12; ++k)
        for (unsigned c = 1; c <= 3; ++c)
        {
            const int i = 25 + 3 * k + static_cast<int>(c) - 1;
            const bool isSwitch = k >= 9;
            bindings[i] = { variantNames[i - 25], c,
                            isSwitch ? std::variant<double, bool, int, float>(false)
                                     : std::variant<double, bool, int, float>(0.5),
                            bindings[variantBase[k]].setter };
        }

    for (auto& e : engines)
        e.allocateScratch();
    MoldavenAmp<T>::setChannelOutputLevel(static_cast<T>(std::get<double>(bindings[20].defaultValue)),
                                          static_cast<unsigned>(currentChannel));
    tremoloSyncIndex = std::get<int>(bindings[18].defaultValue);
    tremoloSpeed = static_cast<T>(std::get<double>(bindings[14].defaultValue));
    tremoloSync = std::get<bool>(bindings[16].defaultValue);
    models = registeredDescriptors();
}

// ---------------------------------------------------------------- descriptors
template <typename T>
void MoldavenAmp<T>::selectModel(int modelId)
{
    springReverbOn = false;
    for (const auto& d : models)
        if (d.modelId == modelId)
        {
            applyModelDescriptor(d);
            springReverbOn = d.hasSpringReverb;
            break;
        }
    // The defaults go in once the model is known and before any value can be set, so that
    // values set before the first preparation are kept by it.
    if (! defaultsApplied)
        applyBindingDefaults();
}

template <typename T>
void MoldavenAmp<T>::applyModelDescriptor(AmpModelDescriptor descriptor)
{
    activeModel = std::move(descriptor);
    for (const int i : activeModel.parameterIds)
    {
        const auto& b = bindings[i];
        juce::var v;
        if (std::holds_alternative<bool>(b.defaultValue))
            v = juce::var(std::get<bool>(b.defaultValue) ? 1 : 0);
        else if (std::holds_alternative<int>(b.defaultValue))
            v = juce::var(std::get<int>(b.defaultValue));
        else
            v = juce::var(asT<double>(b.defaultValue));
        this->addParameter(b.name, v);
    }
    this->addParameter("fTempo", juce::var(120.0));
}

// ---------------------------------------------------------------- run time
template <typename T>
bool MoldavenAmp<T>::resonanceModel() const noexcept
{
    return activeModel.modelId >= 16 && activeModel.modelId <= 18;
}

template <typename T>
void MoldavenAmp<T>::applyBindingDefaults()
{
    for (auto& b : bindings)
        (this->*b.setter)(asT<T>(b.defaultValue), b.channel);
    springReverb.setParameter("fDecay", static_cast<T>(std::get<double>(bindings[23].defaultValue)));
    springReverb.setParameter("fDampingFreq", static_cast<T>(std::get<double>(bindings[24].defaultValue)));
    springReverb.setParameter("iDiffusion", T(0));
    springReverb.tank.diffusionHeldOff = true;   // no control of the amp moves it
    springReverb.setParameter("fWidth", T(0.5));
    const T mix = static_cast<T>(std::get<double>(bindings[22].defaultValue));
    springReverb.setParameter("fDryWet", static_cast<T>(0.6 * static_cast<double>(mix)));
    resonanceShelfReady = true;
    defaultsApplied = true;
    resonanceFilter.fc = T(180);
    resonanceFilter.boostCutDb = T(0);
}

template <typename T>
void MoldavenAmp<T>::prepare(T fs)
{
    preparedSampleRate = fs;
    // A core without a selected model takes its defaults here; before the reverb and the
    // glides are prepared, so that a new core and a used one start alike.
    if (! defaultsApplied)
        applyBindingDefaults();
    resonanceSmoother.prepare(fs);
    resonanceFilter.sampleRate = fs;
    dcBlocker.prepare(fs);
    // the other channels' engines at the same rate
    for (auto& e : engines)
        e.prepare(static_cast<int>(fs), engineBlockSize);
    ampSim().modelIndex = activeModel.modelId;
    pushEngineParameters(ampSim());
    ampSim().setParameter(ampsim::apOutputLevel);
    engineReady = true;
    for (auto& g : masterSmoothers)
        g.prepare(fs);
    // the reset prepares the reverb too: at a new rate its lines take their room there
    reset();
}

// The signal state as a preparation leaves it, in place: an export starts with it on the
// processing thread.
template <typename T>
void MoldavenAmp<T>::reset()
{
    engineIn = engineOut = 0.0f;
    // A channel its group lacks keeps the model played before it; a core prepared at that
    // channel plays the group's first model, so a reset one does too.
    if (showsChannelSwitch(activeModel) && channelGroupModel(activeModel.modelId, currentChannel) < 0)
    {
        const int first = channelGroupModel(activeModel.modelId, 0);
        if (first >= 0 && first != activeModel.modelId)
        {
            activeModel.modelId = first;
            switchEngineModel(first);
        }
    }
    // The shelf starts at the stored resonance (a re-sent equal value would not move it).
    resonanceSmoother.target = resonanceModel() ? controlValues[rowResonance][currentChannel] : T(0);
    resonanceSmoother.settle();
    resonanceFilter.boostCutDb = T(10) * std::clamp(resonanceSmoother.current, T(0), T(1));
    resonanceFilter.z1 = T(0);
    if (! (resonanceFilter.q > T(0)))
        resonanceFilter.q = T(0.707);
    resonanceFilter.updateCoefficients();
    dcBlocker.reset();
    ampSim().reset();
    ampSim().snapSmoothers();
    settleEngine();
    // The master glides start at their stored values: a prepared core plays as a new one.
    for (int c = 0; c < 4; ++c)
    {
        masterSmoothers[c].setTarget(controlValues[rowMaster][c], true);
        masterSmoothers[c].settle();
        const T v = masterSmoothers[c].current;
        masterGains[c] = T(1) - (v - T(1)) * (v - T(1));
    }
    this->controlCounter = 4;
    // At the core's rate: the reverb's own reset prepares at the rate it last had, which the
    // core's first preparation has not given it yet. At an unchanged rate nothing allocates.
    springReverb.prepare(preparedSampleRate);
    engineIn = engineOut = 0.0f;
    // a reset lands on the model switched to at once
    fade = crossfade {};
}

// The stages' bias puts a step on every coupling filter when the engine starts from
// zero state: half a second of silence lets them settle, so that a prepared core is
// quiet at once and plays the same whatever it played before.
template <typename T>
void MoldavenAmp<T>::settleEngine()
{
    const int n = static_cast<int>(preparedSampleRate / T(2));
    for (int i = 0; i < n; ++i)
    {
        engineIn = 0.0f;
        ampSim().processBlock(&engineIn, &engineOut);
        dcBlocker.process(static_cast<T>(engineOut));
    }
}

template <typename T>
void MoldavenAmp<T>::updateControls()
{
    if (! this->controlTick())
        return;
    for (int c = 0; c < 4; ++c)
        if (masterSmoothers[c].changed)
        {
            masterSmoothers[c].step();
            const T v = masterSmoothers[c].current;
            masterGains[c] = T(1) - (v - T(1)) * (v - T(1));
        }
    if (resonanceModel() && resonanceShelfReady && resonanceSmoother.step())
    {
        // the knob's travel is 0..1: a value past it boosts no further
        resonanceFilter.boostCutDb = T(10) * std::clamp(resonanceSmoother.current, T(0), T(1));
        if (! (resonanceFilter.q > T(0)))
            resonanceFilter.q = T(0.707);
        resonanceFilter.updateCoefficients();
    }
}

template <typename T>
bool MoldavenAmp<T>::skipIdleControlTicks(int n)
{
    for (const auto& m : masterSmoothers)
        if (m.changed)
            return false;
    if (resonanceModel() && resonanceShelfReady && resonanceSmoother.changed)
        return false;
    this->skipControlTicks(n);
    return true;
}

template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void
MoldavenAmp<T>::processOneBeforeReverb(T& x, ampsim::CAmpSimProcessASRTAS& engine, bool resonance)
{
    updateControls();
    engineIn = static_cast<float>(x);
    if constexpr (Avx)
        engine.processBlocksAvx(&engineIn, &engineOut, 1);
    else
        engine.processBlocksPlain(&engineIn, &engineOut, 1);
    // what the settled engine still leaves at its output in silence is DC: kept out
    if (fade.left > 0) [[unlikely]]
        x = crossfadeStep(static_cast<T>(engineOut));
    else
        x = dcBlocker.process(static_cast<T>(engineOut));
    if (resonance)
        x = resonanceFilter.process(x);
}

template <typename T>
__attribute__((always_inline)) inline T MoldavenAmp<T>::processOneAfterReverb(T x, double level, T master) const
{
    x = static_cast<T>(level * static_cast<double>(x));
    return denormalGuard(x * master);
}

template <typename T>
__attribute__((always_inline)) inline void MoldavenAmp<T>::processOne(T& x)
{
    auto& engine = ampSim();
    const bool resonance = resonanceModel() && resonanceShelfReady;
    if (dspHasAvx)
        processOneBeforeReverb<true>(x, engine, resonance);
    else
        processOneBeforeReverb<false>(x, engine, resonance);
    if (springReverbOn)
        springReverb.processMono(x);
    x = processOneAfterReverb(x, static_cast<double>(outputLevel) * 0.95, masterGains[currentChannel]);
}

// One sample of a switch: the outgoing engine runs on the same input at the level of the
// channel it played while the new one warms up unheard, then the two cross over. The
// output's level and master follow the new channel from the switch on. Each engine's DC is
// blocked before the mix, so that a change of the outgoing one's level ratio (a switch within
// the warm-up) scales no DC held in the blocker.
template <typename T>
__attribute__((noinline)) T MoldavenAmp<T>::crossfadeStep(T x) noexcept
{
    float old = 0.0f;
    engines[fade.from].processBlock(&engineIn, &old);
    if (fade.warmLeft > 0)
        --fade.warmLeft;
    else
    {
        fade.inWeight = std::min(T(1), fade.inWeight + fade.rise);
        fade.outWeight = std::max(T(0), fade.outWeight - fade.fall);
        --fade.left;
    }
    const T level = outputLevel * masterGains[currentChannel];
    const T ratio = level > T(0) ? fade.outLevel / level : T(0);
    // the shelf after the mix holds samples at the level before a change: rescaled with it
    if (level != fade.level && level > T(0) && fade.level > T(0))
        resonanceFilter.z1 *= fade.level / level;
    fade.level = level;
    fade.lastOut = fade.outWeight * ratio * fade.blocker.process(static_cast<T>(old));
    fade.tail *= fade.tailDecay;
    x = fade.inWeight * dcBlocker.process(x) + fade.lastOut + fade.tail;
    if (fade.left == 0)
        fade = crossfade {};
    return x;
}

// An engine set up for model m with the controls of channel c and the rest as the one playing.
template <typename T>
void MoldavenAmp<T>::configureEngine(ampsim::CAmpSimProcessASRTAS& e, int m, int c)
{
    const auto& was = ampSim();
    e.modelIndex = m;
    if (&e != &was)
    {
        e.bypassed = was.bypassed;
        e.inputGain = was.inputGain;
        e.outputGain = was.outputGain;
        e.tremoloOn = was.tremoloOn;
        e.tremoloRate = was.tremoloRate;
        e.tremoloDepthSetting = was.tremoloDepthSetting;
        e.setLevelTrim(was.levelTrim);
    }
    for (int row = 0; row < rowBright; ++row)
        *rowMember(e, row) = static_cast<double>(controlValues[row][c]);
    for (int row = rowBright; row < kControlRows; ++row)
        *switchMember(e, row) = controlValues[row][c] != T(0);
    pushEngineParameters(e);
    for (const int code :
         { ampsim::apBottomSwitch, ampsim::apMidBoostSwitch, ampsim::apResonance, ampsim::apOutputLevel })
        e.setParameter(code);
    e.reset();
    e.snapSmoothers();
}

template <typename T>
void MoldavenAmp<T>::processMono(T& x)
{
    processOne(x);
}

template <typename T>
void MoldavenAmp<T>::processMonoBlock(float* samples, int count)
{
    if (dspHasAvx)
        processMonoRunAvx(samples, count);
    else
        processMonoRunPlain(samples, count);
}

// The run beside the engine's copy it calls: the AVX one compiled for AVX too (the same
// operations in three-operand form, so the same values).
template <typename T>
void MoldavenAmp<T>::processMonoRunPlain(float* samples, int count)
{
    processMonoRun<false>(samples, count);
}

template <typename T>
__attribute__((target("avx"))) void MoldavenAmp<T>::processMonoRunAvx(float* samples, int count)
{
    processMonoRun<true>(samples, count);
}

template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void MoldavenAmp<T>::processMonoRun(float* samples, int count)
{
    // what no step of the block changes: the engine playing, whether the shelf plays, the
    // level's first product (level x 0.95 x sample is taken from the left)
    auto& engine = ampSim();
    const bool resonance = resonanceModel() && resonanceShelfReady;
    const double level = static_cast<double>(outputLevel) * 0.95;
    // processOne's steps stage by stage over a chunk: the engine over the whole chunk in one call
    // (the steps after it write nothing it reads; a crossfade runs two engines sample by sample),
    // the reverb's prefilter ahead of its steps, then level and master with the master each
    // sample used
    constexpr int chunk = VORK_SpringTank<T>::prefilterChunk;
    for (int at = 0; at < count; at += chunk)
    {
        const int n = std::min(count - at, chunk);
        T x[chunk], master[chunk];
        // the chunk's master, where no glide moves it (none is taken from master then)
        bool oneMaster = false;
        if (fade.left == 0 && engine.blockSize == 1) [[likely]]
        {
            float played[chunk];
            if constexpr (Avx)
                engine.processBlocksAvx(samples + at, played, n);
            else
                engine.processBlocksPlain(samples + at, played, n);
            oneMaster = skipIdleControlTicks(n);
            auto stage = [&](auto ticks, auto shelf) __attribute__((always_inline))
            {
                for (int i = 0; i < n; ++i)
                {
                    if constexpr (ticks)
                        updateControls();
                    T y = dcBlocker.process(static_cast<T>(played[i]));
                    if constexpr (shelf)
                        y = resonanceFilter.process(y);
                    x[i] = y;
                    if constexpr (ticks)
                        master[i] = masterGains[currentChannel];
                }
            };
            if (oneMaster)
            {
                if (resonance)
                    stage(std::false_type {}, std::true_type {});
                else
                    stage(std::false_type {}, std::false_type {});
            }
            else if (resonance)
                stage(std::true_type {}, std::true_type {});
            else
                stage(std::true_type {}, std::false_type {});
        }
        else
            for (int i = 0; i < n; ++i)
            {
                T y = static_cast<T>(samples[at + i]);
                processOneBeforeReverb<Avx>(y, engine, resonance);
                x[i] = y;
                master[i] = masterGains[currentChannel];
            }
        if (springReverbOn)
            springReverb.processMonoBlock(x, n);
        if (oneMaster)
        {
            const T m = masterGains[currentChannel];
            for (int i = 0; i < n; ++i)
                samples[at + i] = static_cast<float>(processOneAfterReverb(x[i], level, m));
        }
        else
            for (int i = 0; i < n; ++i)
                samples[at + i] = static_cast<float>(processOneAfterReverb(x[i], level, master[i]));
    }
}

template <typename T>
void MoldavenAmp<T>::processStereo(T& left, T& right)
{
    T m = (left + right) * T(0.5);
    processMono(m);
    left = right = m;
}

template <typename T>
void MoldavenAmp<T>::setParameter(const juce::String& name, T value)
{
    // Values that are not finite numbers never reach the state.
    if (! std::isfinite(value))
        return;
    for (auto& b : bindings)
        if (name == b.name)
        {
            (this->*b.setter)(value, b.channel);
            return;
        }
}

template <typename T>
bool MoldavenAmp<T>::readValue(const juce::String& name, double& value) const
{
    if (name != "fQEVOutputLevelTweak")
        return false;
    value = activeModel.channelLevels[currentChannel];
    return true;
}

template <typename T>
bool MoldavenAmp<T>::getValue(const juce::String& name, float& value)
{
    double v = 0.0;
    if (! readValue(name, v))
        return false;
    value = static_cast<float>(v);
    return true;
}

// ---------------------------------------------------------------- setters
template <typename T>
bool MoldavenAmp<T>::storeControl(int row, T x, unsigned channel)
{
    channel = std::min(channel, 3u);
    if (x == controlValues[row][channel] || std::isnan(x))
        return false;
    controlValues[row][channel] = x;
    const int shared = sharedChannels(row, activeModel.modelId, channel);
    for (int c = 1; c <= shared; ++c)
    {
        controlValues[row][c] = x;
        if (row == rowMaster)
            masterSmoothers[c].setTarget(x, true);
    }
    return true;
}

template <typename T>
void MoldavenAmp<T>::sendControl(int row)
{
    // an engine fading out keeps the controls of the channel it played
    sendControlTo(ampSim(), row, controlValues[row][currentChannel]);
}

template <typename T>
void MoldavenAmp<T>::sendControlTo(ampsim::CAmpSimProcessASRTAS& e, int row, T v)
{
    if (row < rowBright)
    {
        double* member = rowMember(e, row);
        if (static_cast<double>(v) != *member)
        {
            *member = static_cast<double>(v);
            e.setParameter(rowCodes[row]);
        }
        return;
    }
    bool* member = switchMember(e, row);
    if (static_cast<double>(v) != (*member ? 1.0 : 0.0))
    {
        *member = v != T(0);
        e.setParameter(rowCodes[row]);
    }
}

#define MOLDAVEN_CHANNELLED(setterName, row)                                                                           \
    template <typename T>                                                                                              \
    void MoldavenAmp<T>::setterName(T x, unsigned c)                                                                   \
    {                                                                                                                  \
        if (storeControl(row, x, c))                                                                                   \
            sendControl(row);                                                                                          \
    }
MOLDAVEN_CHANNELLED(setGain1, rowGain1)
MOLDAVEN_CHANNELLED(setGain2, rowGain2)
MOLDAVEN_CHANNELLED(setPresence, rowPresence)
MOLDAVEN_CHANNELLED(setTreble, rowTreble)
MOLDAVEN_CHANNELLED(setMid, rowMid)
MOLDAVEN_CHANNELLED(setBass, rowBass)
MOLDAVEN_CHANNELLED(setMidFrequency, rowMidFrequency)
MOLDAVEN_CHANNELLED(setBrightSwitch, rowBright)
MOLDAVEN_CHANNELLED(setBottomSwitch, rowBottom)
MOLDAVEN_CHANNELLED(setMidBoostSwitch, rowMidBoost)
#undef MOLDAVEN_CHANNELLED

template <typename T>
void MoldavenAmp<T>::setMaster(T x, unsigned c)
{
    if (! storeControl(rowMaster, x, c))
        return;
    masterSmoothers[std::min(c, 3u)].setTarget(x, true);
    sendControl(rowMaster);
}

template <typename T>
void MoldavenAmp<T>::setResonance(T x, unsigned c)
{
    if (! storeControl(rowResonance, x, c))
        return;
    if (resonanceModel())
        resonanceSmoother.setTarget(x, true);
    sendControl(rowResonance);
}

template <typename T>
void MoldavenAmp<T>::setInputGain(T x, unsigned)
{
    for (auto& e : engines)
        if (static_cast<double>(x) != e.inputGain)
        {
            e.inputGain = static_cast<double>(x);
            e.setParameter(ampsim::apInputGain);
        }
}

template <typename T>
void MoldavenAmp<T>::setOutputGain(T x, unsigned)
{
    for (auto& e : engines)
        if (static_cast<double>(x) != e.outputGain)
        {
            e.outputGain = static_cast<double>(x);
            e.setParameter(ampsim::apOutputLevel);
        }
}

template <typename T>
T MoldavenAmp<T>::syncedTremoloRate(T tempo, int index) noexcept
{
    const int k = index >= 0 && index <= 16 ? index : 16;
    const T period = (T(60000) / tempo) * static_cast<T>(tremoloSyncMultipliers[k]);
    const T rate = T(1) / (T(0.001) * period);
    if (! (rate >= T(0.25)))
        return T(0.25);
    return std::min(rate, T(20));
}

template <typename T>
void MoldavenAmp<T>::setTremoloSpeed(T x, unsigned)
{
    tremoloSpeed = x;
    for (auto& e : engines)
        if (static_cast<double>(x) != e.tremoloRate && ! tremoloSync)
        {
            e.tremoloRate = static_cast<double>(x);
            e.setParameter(ampsim::apTremoloRate);
        }
}

template <typename T>
void MoldavenAmp<T>::setTremoloDepth(T x, unsigned)
{
    tremoloDepth = x;
    for (auto& e : engines)
        if (static_cast<double>(x) != e.tremoloDepthSetting)
        {
            e.tremoloDepthSetting = static_cast<double>(x);
            e.setParameter(ampsim::apTremoloDepth);
        }
}

template <typename T>
void MoldavenAmp<T>::setTremoloOnOff(T x, unsigned)
{
    const bool on = x != T(0);
    for (auto& e : engines)
        if (on != e.tremoloOn)
        {
            e.tremoloOn = on;
            e.setParameter(ampsim::apTremoloOn);
            e.tremoloDepthSetting = static_cast<double>(tremoloDepth);
            e.setParameter(ampsim::apTremoloDepth);
        }
}

template <typename T>
void MoldavenAmp<T>::setTremoloSync(T x, unsigned)
{
    tremoloSync = x != T(0);
    const T rate = tremoloSync ? syncedTremoloRate(tempo, tremoloSyncIndex) : tremoloSpeed;
    for (auto& e : engines)
    {
        e.tremoloRate = static_cast<double>(rate);
        e.setParameter(ampsim::apTremoloRate);
    }
}

template <typename T>
void MoldavenAmp<T>::setTremoloSyncIndex(T x, unsigned)
{
    tremoloSyncIndex = std::abs(x) < T(1.0e9) ? static_cast<int>(x) : 16;
    if (tremoloSync)
    {
        for (auto& e : engines)
        {
            e.tremoloRate = static_cast<double>(syncedTremoloRate(tempo, tremoloSyncIndex));
            e.setParameter(ampsim::apTremoloRate);
        }
    }
}

template <typename T>
void MoldavenAmp<T>::setTempo(T x, unsigned)
{
    tempo = x;
    if (tremoloSync)
    {
        for (auto& e : engines)
        {
            e.tremoloRate = static_cast<double>(syncedTremoloRate(x, tremoloSyncIndex));
            e.setParameter(ampsim::apTremoloRate);
        }
    }
}

template <typename T>
void MoldavenAmp<T>::setReverbMix(T x, unsigned)
{
    springReverb.setParameter("fDryWet", static_cast<T>(0.6 * static_cast<double>(x)));
}

template <typename T>
void MoldavenAmp<T>::setReverbDecay(T x, unsigned)
{
    springReverb.setParameter("fDecay", x);
}

template <typename T>
void MoldavenAmp<T>::setReverbDamping(T x, unsigned)
{
    springReverb.setParameter("fDampingFreq", x);
}

template <typename T>
T MoldavenAmp<T>::applyOutputLevel(T knob)
{
    const double y = std::clamp(static_cast<double>(knob), 0.0, 1.0);
    outputLevel = static_cast<T>(std::pow(10.0, (52.0 * y - 12.0) / 20.0));
    return outputLevel;
}

template <typename T>
void MoldavenAmp<T>::setOutputLevelTweak(T x, unsigned)
{
    double& entry = activeModel.channelLevels[currentChannel];
    if (activeModel.fixedChannelLevels)
        outputLevel = static_cast<T>(entry);
    else if (static_cast<double>(x) != entry)
    {
        entry = static_cast<double>(x);
        applyOutputLevel(x);
    }
}

template <typename T>
void MoldavenAmp<T>::setChannelOutputLevel(T x, unsigned c)
{
    if (activeModel.fixedChannelLevels)
    {
        outputLevel = static_cast<T>(activeModel.channelLevels[currentChannel]);
        return;
    }
    activeModel.channelLevels[std::min(c, 3u)] = static_cast<double>(x);
    applyOutputLevel(x);
}

template <typename T>
void MoldavenAmp<T>::pushEngineParameters(ampsim::CAmpSimProcessASRTAS& e)
{
    for (int code : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17 })
        e.setParameter(code);
}

template <typename T>
void MoldavenAmp<T>::switchEngineModel(int model)
{
    // Before the first preparation the engine has no rates; prepare sends everything.
    if (! engineReady)
    {
        ampSim().modelIndex = model;
        return;
    }
    const int n = std::max(1, static_cast<int>(std::round(T(0.01) * preparedSampleRate)));
    const int warm = static_cast<int>(std::round(kWarmSeconds * preparedSampleRate));
    if (fade.left > 0 && fade.warmLeft > 0)
    {
        // A switch while the new engine warms: back to the model still playing, or the
        // warming engine starts again at the new model, for at least half the warm-up, so a
        // selector swept through its channels is over soon after it stops.
        if (engines[fade.from].modelIndex == model && fade.tail == T(0))
        {
            liveEngine = fade.from;
            dcBlocker = fade.blocker;
            fade = crossfade {};
            return;
        }
        configureEngine(ampSim(), model, currentChannel);
        fade.warmLeft = std::max(fade.warmLeft, warm / 2);
        return;
    }
    // A switch within the crossover drops the engine fading out, its last sample dying
    // away over 2 ms, and fades over at once from the one fading in.
    const bool crossing = fade.left > 0;
    fade.tail += fade.lastOut;
    fade.lastOut = T(0);
    fade.tailDecay = static_cast<T>(std::exp(-1.0 / (0.002 * static_cast<double>(preparedSampleRate))));
    fade.outWeight = crossing ? fade.inWeight : T(1);
    fade.fall = fade.outWeight / static_cast<T>(n);
    fade.inWeight = T(0);
    fade.rise = T(1) / static_cast<T>(n);
    fade.left = n;
    fade.warmLeft = crossing ? 0 : warm;
    fade.outLevel = outputLevel * masterGains[std::clamp(switchedFrom, 0, 3)];
    fade.level = fade.outLevel;
    switchedFrom = currentChannel;
    fade.from = liveEngine;
    fade.blocker = dcBlocker;
    const int next = 1 - liveEngine;
    configureEngine(engines[next], model, currentChannel);
    liveEngine = next;
}

template <typename T>
void MoldavenAmp<T>::setModelIndex(int m)
{
    if (m != ampSim().modelIndex)
        switchEngineModel(m);
}

template <typename T>
void MoldavenAmp<T>::setChannel(T x, unsigned)
{
    // The channel indexes four-entry tables: limited to 0..3 (setParameter drops NaN).
    switchedFrom = currentChannel;
    currentChannel = std::isnan(x) ? 0 : static_cast<int>(std::clamp(x, T(0), T(3)));
    // Only a model that shows the channel switch moves within its group.
    if (showsChannelSwitch(activeModel))
    {
        const int m = channelGroupModel(activeModel.modelId, currentChannel);
        if (m >= 0)
            activeModel.modelId = m;
        if (activeModel.modelId != ampSim().modelIndex)
            switchEngineModel(activeModel.modelId);
    }
    switchedFrom = currentChannel;
    applyChannelControls();
}

template <typename T>
void MoldavenAmp<T>::applyChannelControls()
{
    if (activeModel.fixedChannelLevels)
        outputLevel = static_cast<T>(activeModel.channelLevels[currentChannel]);
    else
        applyOutputLevel(static_cast<T>(activeModel.channelLevels[currentChannel]));
    for (int row = 0; row < kControlRows; ++row)
        sendControl(row);
}

template class MoldavenAmp<float>;
template class MoldavenAmp<double>;
template struct Glide<float>;
template struct Glide<double>;
template struct LowShelf<float>;
template struct LowShelf<double>;
template struct DcBlocker<float>;
template struct DcBlocker<double>;
}   // namespace moldaven
