/*
 * Runs per-sample level and modulation circuits: followers that turn audio into an envelope, gates
 * and a compander driven by a second input, a limiter with its own envelope, and a sine
 * multiplier. Parameter changes recompute coefficients under a lock, while a full load goes
 * through updateFromParameters, which in many circuits also clears the running state. The process
 * methods then work from those stored coefficients and per-channel memories; mono uses channel 0
 * and writes its result to both sides of the output. The gates share normalised, two of them also
 * lowpassSteps, and the compander and limiter share curveDb.
 */
#include "common/digital/dynamics_circuits.h"
#include "common/circuits/decibels.h"
#include "common/digital/digital_registration.h"
#include "common/digital/opto_cell.h"
#include "common/digital/opto_circuits.h"
#include "common/digital/zob6_driver.h"

using digital::parameterDef;

namespace
{
// The base class keeps a pointer to its table, not a copy, so these arrays must outlive the
// circuits built on them; at namespace scope they last for the whole program.
const parameterDef follower1Parameters[] = { { "f4thOrderLowpassHz", 50.0 } };
const parameterDef follower2Parameters[] = { { "fLowpassHz", 50.0 } };
const parameterDef follower3Parameters[] = {
    { "fAttackMs", 5.0 }, { "fReleaseMs", 100.0 }, { "fHighpassHz", 1.0 }, { "fSpeedCoeff", 1.0 }
};
const parameterDef follower4Parameters[] = { { "fLowpassHz", 33.0 } };
// The names are lookup keys matched character by character, so reads and comparisons elsewhere
// have to use exactly this spelling.
const parameterDef gate1Parameters[] = { { "fThresoldDB", -71.0 }, { "bLink", 0, true } };
const parameterDef gateLpParameters[] = { { "fThresoldDB", -71.0 },
                                          { "bLink", 0, true },
                                          { "iSteps", 512, true },
                                          { "fFreqHigh", 15000.0 },
                                          { "fFreqLow", 1000.0 } };
const parameterDef gateNineParameters[] = {
    { "fThresoldDB", -71.0 }, { "bLink", 0, true },   { "iSteps", 512, true },
    { "fFreqHigh", 15000.0 }, { "fFreqLow", 1000.0 }, { "fDiffComponent", 1.0 }
};
const parameterDef companderParameters[] = { { "fThresholdDB", -80.0 }, { "fRatio", 2.0 } };
const parameterDef limiterParameters[] = { { "fThresholdDb", -20.0 },
                                           { "fAttackHz", 5000.0 },
                                           { "fReleaseHz", 1.0 },
                                           { "fRatio", 100.0 },
                                           { "iEnable", 1, true } };
// iSyncIndex picks a row of syncBeatFactors: the default 5 is 1/4 beat, so at 120 beats per minute
// one cycle lasts 0.125 s, or 8 Hz.
const parameterDef modulatorParameters[] = {
    { "fFrequency", 10.0 }, { "fAmplitude", 1.0 }, { "fOffset", 0.0 }, { "iSync", 0, true }, { "iSyncIndex", 5, true }
};

template <typename T>
T rectify(float x) noexcept
{
    return std::fabs(static_cast<T>(x));
}

// u = e / threshold limited to [0, 1]; NaN gives 0.
template <typename T>
T normalised(float e, T inverseThreshold) noexcept
{
    // At the default of -71 dB the threshold gain is about 0.000274, so an envelope of 0.000137
    // gives u = 0.5 and anything from 0.000274 up ends at 1.
    const T u = static_cast<T>(e) * inverseThreshold;
    // NaN is the only value unequal to itself. It has to be caught before the clamp, whose
    // comparisons would let it through.
    return u == u ? std::clamp(u, T(0), T(1)) : T(0);
}

// The gain change in dB of the static curve for a level above the threshold.
template <typename T>
double curveDb(T level, T thresholdDb, T inverseRatio) noexcept
{
    // Zero has no logarithm, so it takes the lowest level instead. The factor 8.656 is the one the
    // callers use in exp(db / 8.656), so a level equal to the threshold gain comes out at the
    // threshold in dB and the excess starts from 0.
    const double db = level > T(0) ? 8.656 * std::log(static_cast<double>(level)) : jdb::lowestFloat;
    const double over = db - static_cast<double>(thresholdDb);
    // Above the threshold the output rises by 1/ratio dB per dB: 10 dB over at ratio 100 gives 0.1
    // - 10 = -9.9 dB. At ratio 0.01 the inverse is 100 and the same excess would give 990 dB, so
    // the cap of 128 applies.
    return std::min(over * static_cast<double>(inverseRatio) - over, digital::largestCurveGainDb);
}

// The stereo step of the two low-pass gates.
template <class G>
void lowpassGateStereo(G& g) noexcept
{
    using T = decltype(g.gating);
    T uL = normalised(g.inputs[1].left(), g.inverseThreshold);
    T uR = normalised(g.inputs[1].right(), g.inverseThreshold);
    // Linked channels share the mean opening and so the same table entry: 0.2 and 0.8 both become
    // 0.5.
    if (g.link)
        uL = uR = (uL + uR) / T(2);
    const T l = g.steps.step(g.history, static_cast<T>(g.inputs[0].left()), uL, 0);
    const T r = g.steps.step(g.history, static_cast<T>(g.inputs[0].right()), uR, 1);
    g.outputs[0].set(static_cast<float>(l), static_cast<float>(r));
    // The meter runs against the opening: 0 is fully open, 1 fully closed.
    g.gating = T(1) - (uL + uR) / T(2);
}
}   // namespace

// Relies on the constructor parameters having exactly these names. The table must be the array
// itself, since std::size cannot take a bare pointer.
#define TW_DIGITAL_BASE(table)                                                                                         \
    digital::digitalCircuit<T>(typeName, id, parameters, archive, module, table, static_cast<int>(std::size(table)))

// Stops right after the base initialiser, so each use is followed by the constructor body in
// braces.
#define TW_DIGITAL_CONSTRUCTOR_OF(cls, table)                                                                          \
    template <typename T>                                                                                              \
    cls<T>::cls(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,             \
                jcModule* module)                                                                                      \
        : TW_DIGITAL_BASE(table)

// The layout is decided here, when the function is fetched, so each process method can assume its
// own layout.
#define TW_PROCESS_PAIR_OF(cls)                                                                                        \
    template <typename T>                                                                                              \
    processFunction cls<T>::getProcessFunction(bool mono)                                                              \
    {                                                                                                                  \
        return mono ? makeProcessFunction<cls, &cls::processMono>(this)                                                \
                    : makeProcessFunction<cls, &cls::processStereo>(this);                                             \
    }

// ---------------------------------------------------------------- envelope_follower

TW_DIGITAL_CONSTRUCTOR_OF(envelope_follower, follower1Parameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

// Designs both filters whichever layout is running, so that either process method finds valid
// coefficients.
template <typename T>
void envelope_follower<T>::design()
{
    const double hz = this->readNumber("f4thOrderLowpassHz");
    // The negated test also returns for a NaN rate; the previous design then stays in place.
    if (! (this->sampleRate > 0.0))
        return;
    // The floor is applied first and the Nyquist limit second, so the limit wins. At 48000 Hz the
    // cut-off ends up between 0.01 and 23520 Hz.
    const double f = digital::belowNyquist(std::max(hz, 0.01), this->sampleRate);
    butterworthLowPassSetup(monoFilter, 4, this->sampleRate, f);
    butterworthLowPassSetup(stereoFilter, 4, this->sampleRate, f);
}

template <typename T>
void envelope_follower<T>::updateFromParameters()
{
    design();
}

template <typename T>
bool envelope_follower<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    if (name == "f4thOrderLowpassHz")
        this->underLock([this] { design(); });
    return false;
}

template <typename T>
void envelope_follower<T>::resetState()
{
    // Mono runs through channel 0 of its filter only, so that is the one history to zero there.
    for (double& v : monoFilter.history[0])
        v = 0.0;
    for (auto& h : stereoFilter.history)
        for (double& v : h)
            v = 0.0;
}

template <typename T>
void envelope_follower<T>::processMono()
{
    T r = rectify<T>(this->inputs[0].left());
    // Filters a block of one sample in place: r is both the input and the result.
    monoFilter.processBlock(1, &r, 0);
    this->outputs[0].set(static_cast<float>(r), static_cast<float>(r));
}

template <typename T>
void envelope_follower<T>::processStereo()
{
    T l = rectify<T>(this->inputs[0].left());
    T r = rectify<T>(this->inputs[0].right());
    stereoFilter.processBlock(1, &l, 0);
    stereoFilter.processBlock(1, &r, 1);
    this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
}

TW_PROCESS_PAIR_OF(envelope_follower)

// ---------------------------------------------------------------- envelope_follower2

TW_DIGITAL_CONSTRUCTOR_OF(envelope_follower2, follower2Parameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void envelope_follower2<T>::design()
{
    lowPass.setLowPass(this->sampleRate, digital::belowNyquist(this->readNumber("fLowpassHz"), this->sampleRate), 0.7);
    // The high-pass is fixed at 1 Hz and removes a constant offset, which after rectifying would
    // read as level. Only the low-pass follows the parameter.
    highPass.type = "hp";
    highPass.frequency = 1.0;
    highPass.gainDb = 0.0;
    highPass.outputGainDb = 0.0;
    highPass.q = 0.5;
    highPass.sampleRate = this->sampleRate;
    highPass.design();
}

template <typename T>
void envelope_follower2<T>::updateFromParameters()
{
    design();
}

template <typename T>
bool envelope_follower2<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    if (name == "fLowpassHz")
        this->underLock([this] { design(); });
    return false;
}

template <typename T>
void envelope_follower2<T>::resetState()
{
    lowPass.clearHistory();
    highPass.clearHistory();
}

// Catches peaks: the envelope jumps to a higher rectified sample at once and falls only as the
// low-pass lets it.
template <typename T>
T envelope_follower2<T>::channel(T x, int ch, bool mono) noexcept
{
    const T r = std::fabs(highPass.processFirstOrder(x, ch));
    T e = lowPass.processSample(r, ch);
    if (r > e)
    {
        e = r;
        // With its whole memory set to r, the low-pass goes on as if it had long rested there, so
        // the next samples fall from the peak and not from the older, lower state. Mono sets both
        // channels, stereo only the one at hand.
        for (int c = mono ? 0 : ch; c <= (mono ? 1 : ch); ++c)
            lowPass.x1[c] = lowPass.x2[c] = lowPass.y1[c] = lowPass.y2[c] = r;
    }
    return e;
}

template <typename T>
void envelope_follower2<T>::processMono()
{
    const float e = static_cast<float>(channel(static_cast<T>(this->inputs[0].left()), 0, true));
    this->outputs[0].set(e, e);
}

template <typename T>
void envelope_follower2<T>::processStereo()
{
    const float l = static_cast<float>(channel(static_cast<T>(this->inputs[0].left()), 0, false));
    const float r = static_cast<float>(channel(static_cast<T>(this->inputs[0].right()), 1, false));
    this->outputs[0].set(l, r);
}

TW_PROCESS_PAIR_OF(envelope_follower2)

// ---------------------------------------------------------------- envelope_follower_3

TW_DIGITAL_CONSTRUCTOR_OF(envelope_follower_3, follower3Parameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void envelope_follower_3<T>::updateCoefficients()
{
    const double fs = this->sampleRate;
    // The speed coefficient stretches both times: 2 turns 5 ms and 100 ms into 10 ms and 200 ms.
    // The products are clamped again below, which keeps the times above zero before they are
    // divided by.
    const double s = std::clamp(this->readNumber("fSpeedCoeff"), 0.01, 100.0);
    highPass.setHighPass(fs, std::clamp(this->readNumber("fHighpassHz"), 1.0, 10000.0), 0.5);
    const double a = std::clamp(this->readNumber("fAttackMs") * s, 0.001, 1000.0);
    const double r = std::clamp(this->readNumber("fReleaseMs") * s, 0.1, 10000.0);
    // Each coefficient is the share of the old envelope kept per sample, such that half the
    // distance is covered in the given time. An attack of 5 ms at 48000 Hz is 240 samples, so it
    // is 0.5^(1/240), about 0.9971. The attack and release expressions are the same formula
    // written in two ways.
    attack = static_cast<T>(std::pow(0.5, 1000.0 / (a * fs)));
    release = static_cast<T>(std::pow(0.5, 1.0 / (r * 0.001 * fs)));
}

template <typename T>
void envelope_follower_3<T>::updateFromParameters()
{
    updateCoefficients();
    highPass.clearHistory();
    envelope[0] = envelope[1] = T(0);
}

// A change to one parameter recomputes all coefficients but keeps the envelope values, so turning
// a knob does not drop the output to zero as a full load does.
template <typename T>
bool envelope_follower_3<T>::parameterChanged(const juce::String&, const juce::var&)
{
    this->underLock([this] { updateCoefficients(); });
    return false;
}

template <typename T>
void envelope_follower_3<T>::resetState()
{
    highPass.clearHistory();
    envelope[0] = envelope[1] = T(0);
}

template <typename T>
T envelope_follower_3<T>::channel(T x, int ch) noexcept
{
    const T r = std::fabs(highPass.processFirstOrder(x, ch));
    // Rising uses attack and falling uses release. When both sides are equal the choice does not
    // matter, since either coefficient gives r.
    const T k = envelope[ch] < r ? attack : release;
    // A weighted mean, so the envelope stays between its old value and r. From 0 towards a steady
    // 1 with k = 0.9971 it is at 0.0029 after one sample and near 0.5 after 240.
    envelope[ch] = (T(1) - k) * r + k * envelope[ch];
    return envelope[ch];
}

template <typename T>
void envelope_follower_3<T>::processMono()
{
    const float e = static_cast<float>(channel(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(e, e);
}

template <typename T>
void envelope_follower_3<T>::processStereo()
{
    const float l = static_cast<float>(channel(static_cast<T>(this->inputs[0].left()), 0));
    const float r = static_cast<float>(channel(static_cast<T>(this->inputs[0].right()), 1));
    this->outputs[0].set(l, r);
}

TW_PROCESS_PAIR_OF(envelope_follower_3)

// ---------------------------------------------------------------- envelope_follower4

TW_DIGITAL_CONSTRUCTOR_OF(envelope_follower4, follower4Parameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void envelope_follower4<T>::updateFromParameters()
{
    // Keeps the value as read, before the Nyquist limit, because parameterChanged compares it with
    // the same kind of reading.
    designedHz = this->readNumber("fLowpassHz");
    lowPass.setLowPass(this->sampleRate, digital::belowNyquist(designedHz, this->sampleRate), 0.5);
    // The envelope restarts from zero here, which is why parameterChanged filters out a repeated
    // value first.
    lowPass.clearHistory();
}

template <typename T>
bool envelope_follower4<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // the same cut-off again keeps the envelope
    if (name == "fLowpassHz" && this->readNumber("fLowpassHz") != designedHz)
        this->underLock([this] { updateFromParameters(); });
    return false;
}

template <typename T>
void envelope_follower4<T>::processMono()
{
    // No high-pass comes before the rectifier, so a constant offset in the input shows up in this
    // envelope.
    const float e = static_cast<float>(lowPass.processSample(rectify<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(e, e);
}

template <typename T>
void envelope_follower4<T>::processStereo()
{
    const float l = static_cast<float>(lowPass.processSample(rectify<T>(this->inputs[0].left()), 0));
    const float r = static_cast<float>(lowPass.processSample(rectify<T>(this->inputs[0].right()), 1));
    this->outputs[0].set(l, r);
}

TW_PROCESS_PAIR_OF(envelope_follower4)

// ---------------------------------------------------------------- gates

double gateThresholdGain(double db)
{
    // The lower bound is above zero, so the gates can divide by the result. The clamp takes hold
    // below about -120 dB and above about 16 dB.
    constexpr double lowest = 9.534143278047036e-7, highest = 6.349835045558785;
    if (db == jdb::lowestFloat)
        return lowest;
    return std::clamp(std::exp(db / 8.656), lowest, highest);
}

// Fills a table of first-order low-passes whose cut-offs rise by a constant ratio, so that the
// work per sample is a lookup and not a filter design.
template <typename T>
void lowpassSteps<T>::build(int stepCount, double low, double high, double sampleRate)
{
    // This also bounds the index written into entries below to 1023.
    count = std::clamp(stepCount, 2, 1024);
    const double a = std::clamp(low, 1.0, 20000.0), b = std::clamp(high, 1.0, 20000.0);
    // The two frequencies may come in either order. Equal ones give a ratio of 1 and a table of
    // identical entries.
    const double lo = std::min(a, b), hi = std::max(a, b);
    // The exponent is 1 / count, so the last entry lies one ratio below hi: from 1000 to 15000 Hz
    // in 512 steps the ratio is about 1.0053 and the last cut-off about 14921 Hz.
    const double m = std::pow(hi / lo, 1.0 / count);
    genfilter<T> f;
    f.type = "lp";
    f.q = 0.7;
    f.gainDb = 0.0;
    f.outputGainDb = 0.0;
    f.sampleRate = sampleRate;
    double hz = lo;
    for (int i = 0; i < count; ++i)
    {
        f.frequency = hz;
        f.design();
        // The order matters: step reads the feedback factor from 0 and the two input factors from
        // 1 and 2.
        entries[static_cast<std::size_t>(i)] = { f.p, f.fb0, f.fb1 };
        hz *= m;
    }
}

// Takes the coefficients from the table but the memory from the caller. When the entry changes
// between samples, the past input and output carry over, so the filter does not restart.
template <typename T>
T lowpassSteps<T>::step(genfilter<T>& h, T x, T u, int ch) const noexcept
{
    // u = 1 would index one past the table and is pulled back to the last entry. With 512 steps u
    // = 0.5 picks entry 256, about 3873 Hz in a 1000 to 15000 Hz table, and u = 0 picks the lowest
    // cut-off.
    const int i = std::min(static_cast<int>(std::floor(static_cast<T>(count) * u)), count - 1);
    const auto& e = entries[static_cast<std::size_t>(std::max(i, 0))];
    T y = e[1] * x + e[2] * h.x1[ch] + e[0] * h.y1[ch];
    y = genfilter<T>::denormalGuard(y);
    h.x1[ch] = x;
    h.y1[ch] = y;
    return y;
}

TW_DIGITAL_CONSTRUCTOR_OF(noisegate_1, gate1Parameters)
{
    this->inputs[0].name = "In";
    this->inputs[1].name = "InEnvelope";
    this->outputs[0].name = "Out";
}

template <typename T>
void noisegate_1<T>::update()
{
    thresholdGain = static_cast<T>(gateThresholdGain(this->readNumber("fThresoldDB")));
    // Taken once here so that each sample needs only a multiplication; it is finite because the
    // threshold gain has a positive floor.
    inverseThreshold = T(1) / thresholdGain;
    link = this->readInteger("bLink") == 1;
}

template <typename T>
void noisegate_1<T>::updateFromParameters()
{
    update();
    // A load starts from zero gain. parameterChanged calls update alone, so moving the threshold
    // does not cut the sound.
    gain[0] = gain[1] = T(0);
    gating = T(0);
}

template <typename T>
bool noisegate_1<T>::parameterChanged(const juce::String&, const juce::var&)
{
    this->underLock([this] { update(); });
    return false;
}

template <typename T>
void noisegate_1<T>::resetState()
{
    gain[0] = gain[1] = T(0);
    gating = T(0);
}

// The meter is answered from the running state and not from a stored parameter; other names go on
// to the base class.
template <typename T>
juce::var noisegate_1<T>::getParameter(const juce::String& name)
{
    if (name == "fOutGateLin01")
        return static_cast<double>(gating);
    return standard_digital<T>::getParameter(name);
}

namespace
{
template <typename T>
T gateGain(T g, T u) noexcept
{
    // The gain settles where g = u, and u also sets the speed. From g = 1 with u = 0.5 it goes to
    // 0.75, 0.625 and on towards 0.5; u = 1 opens fully in one sample, and u = 0 holds the gain.
    const T v = (T(1) - u) * g + u * u;
    // The gain feeds back into the next sample, so a NaN left in it would stay for good.
    return v == v ? std::clamp(v, T(0), T(1)) : T(0);
}
}   // namespace

template <typename T>
void noisegate_1<T>::processMono()
{
    const T u = normalised(this->inputs[1].left(), inverseThreshold);
    gain[0] = gateGain(gain[0], u);
    const float y = static_cast<float>(gain[0] * static_cast<T>(this->inputs[0].left()));
    this->outputs[0].set(y, y);
    gating = T(1) - gain[0];
}

template <typename T>
void noisegate_1<T>::processStereo()
{
    T uL = normalised(this->inputs[1].left(), inverseThreshold);
    T uR = normalised(this->inputs[1].right(), inverseThreshold);
    if (link)
        uL = uR = (uL + uR) / T(2);
    gain[0] = gateGain(gain[0], uL);
    gain[1] = gateGain(gain[1], uR);
    this->outputs[0].set(static_cast<float>(gain[0] * static_cast<T>(this->inputs[0].left())),
                         static_cast<float>(gain[1] * static_cast<T>(this->inputs[0].right())));
    gating = T(1) - (gain[0] + gain[1]) / T(2);
}

TW_PROCESS_PAIR_OF(noisegate_1)

TW_DIGITAL_CONSTRUCTOR_OF(noisegate_lp, gateLpParameters)
{
    this->inputs[0].name = "In";
    this->inputs[1].name = "InEnvelope";
    this->outputs[0].name = "Out";
}

// A threshold change alone passes full as false and costs one reciprocal, not a rebuild of up to
// 1024 filter designs.
template <typename T>
void noisegate_lp<T>::update(bool full)
{
    if (full)
    {
        link = this->readInteger("bLink") == 1;
        steps.build(this->readInteger("iSteps"), this->readNumber("fFreqLow"), this->readNumber("fFreqHigh"),
                    this->sampleRate);
    }
    inverseThreshold = static_cast<T>(1.0 / gateThresholdGain(this->readNumber("fThresoldDB")));
}

template <typename T>
void noisegate_lp<T>::updateFromParameters()
{
    update(true);
    gating = T(0);
    history.clearHistory();
}

template <typename T>
bool noisegate_lp<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // Any name but the threshold, the link switch included, takes the full path. The lock covers
    // the rebuild because the table that step reads is rewritten in place.
    this->underLock([this, &name] { update(name != "fThresoldDB"); });
    return false;
}

template <typename T>
void noisegate_lp<T>::resetState()
{
    history.clearHistory();
    gating = T(0);
}

template <typename T>
juce::var noisegate_lp<T>::getParameter(const juce::String& name)
{
    if (name == "fOutGateLin01")
        return static_cast<double>(gating);
    return standard_digital<T>::getParameter(name);
}

template <typename T>
void noisegate_lp<T>::processMono()
{
    const T u = normalised(this->inputs[1].left(), inverseThreshold);
    // A weak envelope darkens the signal and does not mute it: u slides the cut-off between the
    // two frequency settings.
    const float y = static_cast<float>(steps.step(history, static_cast<T>(this->inputs[0].left()), u, 0));
    this->outputs[0].set(y, y);
    gating = T(1) - u;
}

template <typename T>
void noisegate_lp<T>::processStereo()
{
    lowpassGateStereo(*this);
}

TW_PROCESS_PAIR_OF(noisegate_lp)

TW_DIGITAL_CONSTRUCTOR_OF(noisegate_nine, gateNineParameters)
{
    this->inputs[0].name = "In";
    this->inputs[1].name = "InControl";
    this->outputs[0].name = "Out";
    this->outputs[1].name = "OutEnvelope";
}

template <typename T>
void noisegate_nine<T>::update(bool full)
{
    if (full)
    {
        // Turns the difference between two samples into a change per second, so fDiffComponent
        // acts as a time in seconds whatever the sample rate.
        derivative = static_cast<T>(this->readNumber("fDiffComponent") * this->sampleRate);
        link = this->readInteger("bLink") == 1;
        steps.build(this->readInteger("iSteps"), this->readNumber("fFreqLow"), this->readNumber("fFreqHigh"),
                    this->sampleRate);
    }
    inverseThreshold = static_cast<T>(1.0 / gateThresholdGain(this->readNumber("fThresoldDB")));
}

template <typename T>
void noisegate_nine<T>::updateFromParameters()
{
    update(true);
    gating = T(0);
    previousControl = T(0);
    history.clearHistory();
    // This filter depends on no parameter, so it is set up here and not in update, which also runs
    // on knob changes.
    controlLowPass.setLowPass(this->sampleRate, 100.0, 0.7);
    controlLowPass.clearHistory();
}

template <typename T>
bool noisegate_nine<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    this->underLock([this, &name] { update(name != "fThresoldDB"); });
    return false;
}

template <typename T>
void noisegate_nine<T>::resetState()
{
    history.clearHistory();
    gating = T(0);
    previousControl = T(0);
    controlLowPass.clearHistory();
}

template <typename T>
juce::var noisegate_nine<T>::getParameter(const juce::String& name)
{
    if (name == "fOutGateLin01")
        return static_cast<double>(gating);
    return standard_digital<T>::getParameter(name);
}

template <typename T>
void noisegate_nine<T>::processMono()
{
    const float k = this->inputs[1].left();
    const T f = controlLowPass.processSample(static_cast<T>(k), 0);
    // Needs the filtered value of the sample before, so previousControl may be replaced only after
    // this line.
    const T d = (f - previousControl) * derivative;
    previousControl = f;
    // Joins the control and its scaled slope as two sides of a right angle. For a sine of angular
    // frequency w and fDiffComponent = 1 / w they are a sine and a cosine of nearly equal size, so
    // the root stays close to the amplitude and does not follow the wave.
    const float envelope = static_cast<float>(std::sqrt(d * d + f * f));
    this->outputs[1].set(envelope, envelope);
    // The gate works from the raw control input; the filtered envelope goes only to the second
    // output.
    const T u = normalised(k, inverseThreshold);
    const float y = static_cast<float>(steps.step(history, static_cast<T>(this->inputs[0].left()), u, 0));
    this->outputs[0].set(y, y);
    gating = T(1) - u;
}

// The stereo layout leaves "OutEnvelope" at its last value, as the control filter runs in mono only.
template <typename T>
void noisegate_nine<T>::processStereo()
{
    lowpassGateStereo(*this);
}

TW_PROCESS_PAIR_OF(noisegate_nine)

// ---------------------------------------------------------------- compander

TW_DIGITAL_CONSTRUCTOR_OF(compander, companderParameters)
{
    this->inputs[0].name = "InAudio";
    this->inputs[1].name = "InControl";
    this->outputs[0].name = "Out";
}

template <typename T>
void compander<T>::updateFromParameters()
{
    const double db = std::clamp(this->readNumber("fThresholdDB"), -128.0, 128.0);
    thresholdDb = static_cast<T>(db);
    thresholdGain = static_cast<T>(std::exp(db / 8.656));
    // Ratios above 1 compress and ratios below 1 expand. The clamp keeps the inverse between 0.01
    // and 100.
    inverseRatio = static_cast<T>(1.0 / std::clamp(this->readNumber("fRatio"), 0.01, 100.0));
    // parameterChanged runs this same method, so a knob change also sets the meter back to 0.
    currentDb = T(0);
}

template <typename T>
bool compander<T>::parameterChanged(const juce::String&, const juce::var&)
{
    this->underLock([this] { updateFromParameters(); });
    return false;
}

template <typename T>
juce::var compander<T>::getParameter(const juce::String& name)
{
    if (name == "fCurrentCompansionDb")
        return static_cast<double>(currentDb);
    return standard_digital<T>::getParameter(name);
}

// Has no memory: the gain comes from the control sample of the same moment, so any smoothing has
// to arrive with the control input.
template <typename T>
T compander<T>::channel(T x, T control, bool meter) noexcept
{
    const T k = std::fabs(control);
    // The threshold gain is positive and the test strict, so a silent or NaN control, or one
    // exactly at the threshold, leaves x unchanged.
    if (k > thresholdGain)
    {
        // With a threshold of -80 dB and ratio 2, a control at -40 dB is 40 dB over and gives 40 *
        // 0.5 - 40 = -20 dB.
        const double g = curveDb(k, thresholdDb, inverseRatio);
        // In stereo only the left side sets the meter, so the right cannot overwrite it. Below the
        // threshold the last value stays.
        if (meter)
            currentDb = static_cast<T>(g);
        x *= static_cast<T>(jdb::toGain(g));
    }
    return x;
}

template <typename T>
void compander<T>::processMono()
{
    const float y = static_cast<float>(
        channel(static_cast<T>(this->inputs[0].left()), static_cast<T>(this->inputs[1].left()), true));
    this->outputs[0].set(y, y);
}

template <typename T>
void compander<T>::processStereo()
{
    const T l = channel(static_cast<T>(this->inputs[0].left()), static_cast<T>(this->inputs[1].left()), true);
    const T r = channel(static_cast<T>(this->inputs[0].right()), static_cast<T>(this->inputs[1].right()), false);
    this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
}

TW_PROCESS_PAIR_OF(compander)

// ---------------------------------------------------------------- limiter

TW_DIGITAL_CONSTRUCTOR_OF(limiter, limiterParameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void limiter<T>::update()
{
    enabled = this->readInteger("iEnable") == 1;
    const double db = std::clamp(this->readNumber("fThresholdDb"), -128.0, 128.0);
    // Only the threshold glides, over 1/20 s or 2400 samples at 48000 Hz; the ratio and the two
    // rates change at once.
    threshold.glideTo(static_cast<float>(db), this->sampleRate);
    inverseRatio = static_cast<T>(1.0 / std::clamp(this->readNumber("fRatio"), 0.01, 1000.0));
    // a negative rate would make a coefficient above 1
    const double fs = this->sampleRate;
    // The rates count halvings per second. An attack of 5000 at 48000 Hz gives 0.5^(5000/48000),
    // about 0.93, the share of the old envelope kept per sample; a release of 1 halves the
    // envelope in one second.
    attack = static_cast<T>(std::pow(0.5, std::max(0.0, this->readNumber("fAttackHz")) / fs));
    release = static_cast<T>(std::pow(0.5, std::max(0.0, this->readNumber("fReleaseHz")) / fs));
    // channel leaves the envelope alone while disabled, so without this a later enable would start
    // limiting from an outdated level.
    if (! enabled)
        envelope[0] = envelope[1] = T(0);
}

template <typename T>
void limiter<T>::updateFromParameters()
{
    update();
    // update has just begun a glide from the old threshold, and a load must take the new one at
    // once, so this has to come after it. The dB value and gain are then set directly, because
    // glideThreshold returns early when the step is 0.
    threshold.jumpTo(threshold.target);
    thresholdDb = static_cast<T>(threshold.current);
    thresholdGain = static_cast<T>(std::exp(static_cast<double>(threshold.current) / 8.656));
    envelope[0] = envelope[1] = T(0);
}

// Keeps the threshold in dB and its gain matched while the value moves; at rest it costs one
// comparison and no exponential.
template <typename T>
void limiter<T>::glideThreshold() noexcept
{
    if (threshold.step == 0.0f)
        return;
    threshold.advance();
    thresholdDb = static_cast<T>(threshold.current);
    thresholdGain = static_cast<T>(std::exp(static_cast<double>(threshold.current) / 8.656));
}

template <typename T>
bool limiter<T>::parameterChanged(const juce::String&, const juce::var&)
{
    this->underLock([this] { update(); });
    return false;
}

template <typename T>
juce::var limiter<T>::getParameter(const juce::String& name)
{
    // The comparison of the envelope with itself makes NaN report as limiting too. The left
    // envelope alone decides.
    if (name == "iIsLimiting")
        return (envelope[0] > thresholdGain || envelope[0] != envelope[0]) ? 1 : 0;
    return standard_digital<T>::getParameter(name);
}

template <typename T>
T limiter<T>::channel(T x, int ch) noexcept
{
    if (! enabled)
        return x;
    const T r = std::fabs(x);
    T& e = envelope[ch];
    if (r > e)
        e = (T(1) - attack) * r + attack * e;
    // Release acts on every sample, also right after an attack step, so with a release rate above
    // 0 a constant input settles slightly below its own level.
    e *= release;
    // Comparing as plain gains first means the logarithm and exponential run only while the
    // limiter is at work.
    if (e > thresholdGain)
        x *= static_cast<T>(jdb::toGain(curveDb(e, thresholdDb, inverseRatio)));
    return x;
}

template <typename T>
void limiter<T>::processMono()
{
    glideThreshold();
    const float y = static_cast<float>(channel(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(y, y);
}

template <typename T>
void limiter<T>::processStereo()
{
    // Once per frame and before both channels: the two sides then see the same threshold, while a
    // call per channel would double the speed of the glide.
    glideThreshold();
    const float l = static_cast<float>(channel(static_cast<T>(this->inputs[0].left()), 0));
    const float r = static_cast<float>(channel(static_cast<T>(this->inputs[0].right()), 1));
    this->outputs[0].set(l, r);
}

TW_PROCESS_PAIR_OF(limiter)

// ---------------------------------------------------------------- frequencymodulator

TW_DIGITAL_CONSTRUCTOR_OF(frequencymodulator, modulatorParameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void frequencymodulator<T>::updateFromParameters()
{
    phase = 0.0;
    // The copies have to exist before a tempo change arrives, since that path uses them without
    // refreshing them.
    this->readAll();
    phaseStep = this->readNumber("fFrequency") * 6.28318 / this->sampleRate;
    // A zero sample rate makes the division infinite or NaN, which would spoil the phase for good;
    // a step of 0 holds the oscillator still.
    if (! std::isfinite(phaseStep))
        phaseStep = 0.0;
    amplitude.jumpTo(static_cast<float>(this->readNumber("fAmplitude")));
    offset.jumpTo(static_cast<float>(this->readNumber("fOffset")));
}

template <typename T>
bool frequencymodulator<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    // the tempo arrives on the processing thread: it reads only the copied values
    const bool tempoChange = name == "fTempo";
    const double newTempo = tempoChange ? static_cast<double>(value) : this->readNumber("fTempo");
    if (! tempoChange)
        this->readAll();
    this->underLock([this, newTempo] {
        const double fs = this->sampleRate;
        if (this->integerValue("iSync") == 1)
        {
            // Keeps the index inside the 18 rows of the factor table.
            const int i = std::clamp(this->integerValue("iSyncIndex"), 0, 17);
            // The length of one cycle in samples: 120 beats per minute with a factor of 1/4 at
            // 48000 Hz gives 0.5 * 0.25 * 48000 = 6000. A tempo of 0 makes it infinite.
            const double period = (60.0 / newTempo) * digital::syncBeatFactors[i] * fs;
            // no tempo or the zero row: the oscillator stands still
            phaseStep = period > 0.0 && std::isfinite(period) ? 6.28318 / period : 0.0;
        }
        else
            phaseStep = this->value("fFrequency") * 6.28318 / fs;
        if (! std::isfinite(phaseStep))
            phaseStep = 0.0;
        // The phase is left alone, so the wave continues from where it is with the new step, and
        // the glides spread a level change over 1/20 s.
        amplitude.glideTo(static_cast<float>(this->value("fAmplitude")), fs);
        offset.glideTo(static_cast<float>(this->value("fOffset")), fs);
    });
    if (name == "<meta>" && value.toString() == "outz")
        this->forwardMetaDownstream("outz");
    return false;
}

template <typename T>
void frequencymodulator<T>::resetState()
{
    phase = 0.0;
    // Ends a running glide at its target. With the phase at 0, the next factor is then exactly the
    // offset.
    amplitude.jumpTo(amplitude.target);
    offset.jumpTo(offset.target);
}

// Moves the oscillator and both glides on by one sample, so it must run once per frame;
// processStereo uses one value for both sides.
template <typename T>
T frequencymodulator<T>::next() noexcept
{
    amplitude.advance();
    offset.advance();
    const T s = static_cast<T>(std::sin(phase));
    phase += phaseStep;
    // Amplitude 0.5 with offset 1 swings the factor between 0.5 and 1.5, a tremolo. The defaults 1
    // and 0 swing it through zero, which flips the sign of the input in every other half cycle.
    return static_cast<T>(amplitude.current) * s + static_cast<T>(offset.current);
}

template <typename T>
void frequencymodulator<T>::processMono()
{
    const float y = static_cast<float>(next() * static_cast<T>(this->inputs[0].left()));
    this->outputs[0].set(y, y);
}

template <typename T>
void frequencymodulator<T>::processStereo()
{
    const T m = next();
    this->outputs[0].set(static_cast<float>(m * static_cast<T>(this->inputs[0].left())),
                         static_cast<float>(m * static_cast<T>(this->inputs[0].right())));
}

TW_PROCESS_PAIR_OF(frequencymodulator)

#define TW_BOTH(cls)                                                                                                   \
    template class cls<float>;                                                                                         \
    template class cls<double>;
TW_BOTH(envelope_follower)
TW_BOTH(envelope_follower2)
TW_BOTH(envelope_follower_3)
TW_BOTH(envelope_follower4)
TW_BOTH(noisegate_1)
TW_BOTH(noisegate_lp)
TW_BOTH(noisegate_nine)
TW_BOTH(compander)
TW_BOTH(limiter)
TW_BOTH(frequencymodulator)
template struct lowpassSteps<float>;
// The template members are defined in this source file, so the types used from elsewhere need
// their explicit instantiations here.
template struct lowpassSteps<double>;

// ---------------------------------------------------------------- registration

namespace
{
constexpr const char* followerKeywords = "simplified envelope follower";
constexpr const char* gateKeywords = "simplified envelope follower noise gate";
constexpr const char* gateText = "Noise gate component that require an envelope follower to drive it.";

// At namespace scope the table has static storage, which addRecords needs to take it as a template
// argument. The order of the rows is the order of registration.
constexpr digital::circuitRecord dynamicsRecords[] = {
    TW_DIGITAL_RECORD("envelope_follower", envelope_follower, followerKeywords, "An envelope follower.", "140618"),
    TW_DIGITAL_RECORD("envelope_follower2", envelope_follower2, followerKeywords, "An envelope follower.", "140618"),
    TW_DIGITAL_RECORD("envelope_follower_3", envelope_follower_3, followerKeywords,
                      "An envelope follower with separate attack and release time and highpass.", "140618"),
    TW_DIGITAL_RECORD("envelope_follower4", envelope_follower4, followerKeywords,
                      "A simple rectifier with lpf envelope follower.", "141218"),
    TW_DIGITAL_RECORD("noisegate_1", noisegate_1, gateKeywords, gateText, "140618"),
    TW_DIGITAL_RECORD("noisegate_lp", noisegate_lp, gateKeywords,
                      "Noise gate component that require an envelope follower to drive it. Uses a variable LP to for "
                      "gating.",
                      "140618"),
    TW_DIGITAL_RECORD("frequencymodulator", frequencymodulator, "frequency modulator modulation multiplication fm",
                      "Frequency modulator.", "140618"),
    TW_DIGITAL_RECORD("noisegate_nine", noisegate_nine, gateKeywords, gateText, "141114"),
    TW_DIGITAL_RECORD("compander", compander, "simplified compander", "A simple compander.", "141218"),
    TW_DIGITAL_RECORD("limiter", limiter, "simplified limiter compressor", "A simple limiter.", "150204"),
};
}   // namespace

// The optical cell, driver and simplified circuits register first, then the table above.
void registerOptoCompressionCircuits(circuitRegistry& registry)
{
    registerOptoCellCircuit(registry);
    registerZob6DriverCircuit(registry);
    registerSimplifiedOptoCircuits(registry);
    digital::addRecords<dynamicsRecords>(registry);
}
