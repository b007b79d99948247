#pragma once
#include "common/ampsim/AmpSimEngine.h"
#include "common/vork/core/VORK_Core.h"
#include "common/vork/reverb/VORK_SpringReverb.h"
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

// The Moldaven amplifier core: the amp-simulation engine run one sample at a time, with
// 61 named controls for up to four channels, a glided master per channel, the output
// level, tremolo settings, a built-in spring reverb and the resonance shelf of three
// models. Built in both precisions; the engine computes in float in both.
namespace moldaven
{
// A control glided at the control rate: round(fs / 32) ticks of a one-pole step that
// lands exactly on the target at the last tick.
template <typename T>
struct Glide
{
    bool smoothingOn = true;
    T current = T(0), target = T(0), lastTarget = T(0);
    bool changed = true;
    std::uint64_t stepsLeft = 0, rampSteps = 0;
    T a = T(0), b = T(0);

    static Glide at(T value)
    {
        Glide g;
        g.current = g.target = g.lastTarget = value;
        return g;
    }
    void prepare(T sampleRate);
    void setTarget(T value, bool changedFlag);
    bool step();
    // Lands on the target at once (a prepared core plays like a new one).
    void settle()
    {
        current = lastTarget = target;
        stepsLeft = 0;
        changed = false;
    }
};

// A first-order low shelf: x + (10^(dB/20) - 1) x lowpass(x), corner fc.
template <typename T>
struct LowShelf
{
    T fc = T(180), q = T(0.707), boostCutDb = T(0);
    T sampleRate = T(44100);
    T b0 = T(0), b1 = T(0), a1 = T(0), wet = T(0), dry = T(1);
    T z1 = T(0);

    void prepare(T rate);
    void updateCoefficients();
    T process(T x);
};

// A first-order DC blocker (corner kCornerHz).
template <typename T>
struct DcBlocker
{
    static constexpr double kCornerHz = 5.0;
    T pole = T(0), x1 = T(0), y1 = T(0);

    void prepare(T rate);
    void reset() { x1 = y1 = T(0); }
    T process(T x);
};

// What a model shows of the core: its engine model, published bindings, reverb and the
// output level of each channel.
struct AmpModelDescriptor
{
    std::int32_t modelId = 0;
    std::vector<std::int32_t> parameterIds;
    bool hasSpringReverb = false;
    double channelLevels[4] = { 0.0, 0.0, 0.0, 0.0 };
    bool fixedChannelLevels = false;
};

// The descriptors every core carries, in order.
const std::vector<AmpModelDescriptor>& registeredDescriptors();

template <typename T>
class MoldavenAmp;

template <typename T>
struct AmpParameterBinding
{
    const char* name = "";
    std::uint32_t channel = 0;
    std::variant<double, bool, int, float> defaultValue { 1.0 };
    void (MoldavenAmp<T>::*setter)(T, unsigned) = nullptr;
};

constexpr int kBindingCount = 61;
// Rows of controlValues.
enum ControlRow
{
    rowGain1,
    rowGain2,
    rowMaster,
    rowPresence,
    rowTreble,
    rowMid,
    rowBass,
    rowMidFrequency,
    rowResonance,
    rowBright,
    rowBottom,
    rowMidBoost,
    kControlRows
};

// The engine model of a channel of a multi-channel amplifier; -1 when the model has no
// group or the group no such channel.
int channelGroupModel(int model, int channel) noexcept;

// The stored name of a channel's own copy of a channelled control ("fBass_ch1"; the model stores
// one of them as "iiMidBoostSwitch_ch2"); the control itself on channel 0.
juce::String channelParameterName(const juce::String& control, int channel);

template <typename T>
class alignas(64) MoldavenAmp final : public DigitalFXCore<T>
{
public:
    MoldavenAmp();
    MoldavenAmp(const MoldavenAmp&) = delete;
    MoldavenAmp& operator=(const MoldavenAmp&) = delete;

    void prepare(T sampleRate) override;
    void reset() override;
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override;
    // processMono over each sample of a block in place, without a call a sample.
    void processMonoBlock(float* samples, int count);
    void setParameter(const juce::String& name, T value) override;
    bool getValue(const juce::String& name, float& value) override;
    // The read-out in double ("fQEVOutputLevelTweak" only).
    bool readValue(const juce::String& name, double& value) const;

    void selectModel(int modelId);
    void applyModelDescriptor(AmpModelDescriptor descriptor);

    virtual void setModelIndex(int model);
    virtual void setMaster(T value, unsigned channel);
    virtual void setGain1(T value, unsigned channel);
    virtual void setGain2(T value, unsigned channel);
    virtual void setPresence(T value, unsigned channel);
    virtual void setTreble(T value, unsigned channel);
    virtual void setMid(T value, unsigned channel);
    virtual void setMidFrequency(T value, unsigned channel);
    virtual void setBass(T value, unsigned channel);
    virtual void setResonance(T value, unsigned channel);
    virtual void setMidBoostSwitch(T value, unsigned channel);
    virtual void setBottomSwitch(T value, unsigned channel);
    virtual void setBrightSwitch(T value, unsigned channel);
    virtual void setOutputLevelTweak(T value, unsigned channel);
    virtual T applyOutputLevel(T knob);
    virtual void setChannelOutputLevel(T knob, unsigned channel);
    virtual void setTremoloSpeed(T value, unsigned channel);
    virtual void setTremoloDepth(T value, unsigned channel);
    virtual void setTremoloOnOff(T value, unsigned channel);
    virtual void setInputGain(T value, unsigned channel);
    virtual void setOutputGain(T value, unsigned channel);
    virtual void setTremoloSync(T value, unsigned channel);
    virtual void setTremoloSyncIndex(T value, unsigned channel);
    virtual void setTempo(T value, unsigned channel);
    virtual void setReverbMix(T value, unsigned channel);
    virtual void setReverbDecay(T value, unsigned channel);
    virtual void setReverbDamping(T value, unsigned channel);
    virtual void setChannel(T value, unsigned channel);

    static T syncedTremoloRate(T tempo, int index) noexcept;

    // The engine that plays.
    ampsim::CAmpSimProcessASRTAS& ampSim() noexcept { return engines[liveEngine]; }
    const ampsim::CAmpSimProcessASRTAS& ampSim() const noexcept { return engines[liveEngine]; }
    Glide<T> masterSmoothers[4];
    T masterGains[4] = { T(1), T(1), T(1), T(1) };
    AmpModelDescriptor activeModel;
    AmpParameterBinding<T> bindings[kBindingCount];
    VORK_SpringReverb<T> springReverb;
    bool springReverbOn = false;
    bool engineReady = false;
    std::vector<AmpModelDescriptor> models;
    T outputLevel = T(0);
    bool tremoloSync = false;
    int tremoloSyncIndex = 10;
    T tremoloSpeed = T(5.5);
    T tremoloDepth = T(0);
    T tempo = T(120);
    int currentChannel = 0;
    T controlValues[kControlRows][4] {};
    float engineIn = 0.0f, engineOut = 0.0f;
    int engineBlockSize = 1;
    DcBlocker<T> dcBlocker;
    LowShelf<T> resonanceFilter;
    bool resonanceShelfReady = false;
    bool defaultsApplied = false;
    Glide<T> resonanceSmoother;
    T preparedSampleRate = T(0);
    // A model switch while playing (a channel of a multi-channel amplifier): the new model
    // starts on the second engine beside the one that plays, on the same input and unheard
    // while its signal-driven state (bias, sag, coupling) comes to rest with the signal,
    // then the two cross over in 10 ms, the outgoing one at its own channel's level. Only a
    // switch costs the second engine.
    static constexpr int kEngines = 2;
    // Long enough for the new engine's edges to match a held one's, short enough that a
    // switch is over before a selector stepped every 100 ms moves again.
    static constexpr T kWarmSeconds = T(0.06);
    ampsim::CAmpSimProcessASRTAS engines[kEngines];
    int liveEngine = 0;
    struct crossfade
    {
        int left = 0, warmLeft = 0, from = 0;
        T inWeight = T(1), outWeight = T(0), rise = T(0), fall = T(0);
        T outLevel = T(0), lastOut = T(0), tail = T(0), tailDecay = T(0), level = T(0);
        DcBlocker<T> blocker;
    } fade;
    // The channel that played before a channel switch, for the level the outgoing engine keeps.
    int switchedFrom = 0;

private:
    void applyBindingDefaults();
    void settleEngine();
    void updateControls();
    // While no glide moves, n control ticks (n calls of updateControls) change only the tick
    // counter: moves it on by n and returns true; else changes nothing and returns false.
    bool skipIdleControlTicks(int n);
    void processOne(T& x);
    // processOne's steps before the spring reverb (with the engine playing and whether the
    // resonance shelf plays), and after it with the level's first product and the master gain
    template <bool Avx>
    void processOneBeforeReverb(T& x, ampsim::CAmpSimProcessASRTAS& engine, bool resonance);
    T processOneAfterReverb(T x, double level, T master) const;
    template <bool Avx>
    void processMonoRun(float* samples, int count);
    void processMonoRunPlain(float* samples, int count);
    __attribute__((target("avx"))) void processMonoRunAvx(float* samples, int count);
    void pushEngineParameters(ampsim::CAmpSimProcessASRTAS& e);
    void sendControlTo(ampsim::CAmpSimProcessASRTAS& e, int row, T v);
    void configureEngine(ampsim::CAmpSimProcessASRTAS& e, int m, int c);
    void applyChannelControls();
    void switchEngineModel(int model);
    T crossfadeStep(T x) noexcept;
    bool resonanceModel() const noexcept;
    // Stores x for channel c of a row, copies it to the shared channels; false when x
    // is the stored value or not a number.
    bool storeControl(int row, T x, unsigned channel);
    void sendControl(int row);
};

extern template class MoldavenAmp<float>;
extern template class MoldavenAmp<double>;
}   // namespace moldaven
