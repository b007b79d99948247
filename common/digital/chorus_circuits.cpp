/*
 * Implements five audio circuits (a modulated delay, a plain delay, a three-way panner, a
 * dry/effect crossfade and a pedal-swept filter chain) and registers them. They share one pattern:
 * updateFromParameters rebuilds the state from the stored parameters, parameterChanged adjusts
 * part of it under the circuit's lock, and a process function picked by getProcessFunction turns
 * one input frame into one output frame. Level, delay and tone changes are mostly set as targets
 * that the per-sample code then approaches in small steps. Mono functions read the left input and
 * write the same value to both outputs.
 */
#include "common/digital/chorus_circuits.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/decibels.h"
#include "common/circuits/parametertransformation.h"
#include "common/engine/jcModule.h"

using digital::parameterDef;

namespace
{
// The longest line any control can ask for, so a change never allocates.
constexpr double longestLineMs = 5000.0;

// Rounds toward zero, so 0.5 ms at 44100 Hz is 22.05 and gives 22. A short time can give 0, so
// callers that need a usable length apply their own minimum of 1.
int samplesFor(double ms, double rate)
{
    return static_cast<int>(std::trunc(ms * rate * 0.001));
}

// At 48000 Hz this is 240000 samples. The lower bound keeps the length positive even when the
// sample rate is still zero.
int longestLine(double rate)
{
    return std::max(1, samplesFor(longestLineMs, rate));
}

const parameterDef chorusParameters[] = {
    { "fChorusRate", 0.5 },         { "fChorusDepth", 0.5 },  { "fDelayDepth", 0.5 },
    { "fChorusAllowance", 0.01 },   { "fDelayLineMS", 1000 }, { "fChorusRateHz", 3.5 },
    { "fSlewRateLimit", 0.5 },      { "iTapTempo", 0, true }, { "fStereoDiffRadians", 0 },
    { "iModulationMode", 0, true }, { "iSync", 0, true },     { "iSyncIndex", 5, true },
};
const parameterDef delayParameters[] = {
    { "fDelayLineAllocateMS", 100 }, { "fDelayLineCurrentMS", 0 }, { "iPhaseInvert", 0, true }, { "iSync", 0, true },
    { "iSyncIndex", 0, true },
};
const parameterDef panParameters[] = {
    { "fPanVolume", 0 },
    { "fPanHaas", 0 },
    { "fPanFilter", 0 },
    { "iPhaseInvert", 0, true },
};
const parameterDef bypassParameters[] = { { "iMode", 1, true }, { "fWetGain", 1 } };
const parameterDef wahParameters[] = { { "iToeOnOff", 1, true }, { "POT_POSITION", 0 }, { "POT_CURVE", 0.5 } };

template <typename T>
T clampT(double v, double lo, double hi)
{
    return static_cast<T>(std::clamp(v, lo, hi));
}
}   // namespace

// Works only inside a constructor whose parameters carry exactly these names. The table must be a
// real array, since std::size takes its length from the type.
#define TW_DIGITAL_BASE(table)                                                                                         \
    digital::digitalCircuit<T>(typeName, id, parameters, archive, module, table, static_cast<int>(std::size(table)))

// Expands to the whole return statement and needs a bool called mono in scope.
#define TW_PROCESS_PAIR(cls)                                                                                           \
    return mono ? makeProcessFunction<cls, &cls::processMono>(this)                                                    \
                : makeProcessFunction<cls, &cls::processStereo>(this)

// ---------------------------------------------------------------- chorus_circuit

template <typename T>
chorus_circuit<T>::chorus_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                  jSimpleArchive* archive, jcModule* module)
    : TW_DIGITAL_BASE(chorusParameters)
{
    this->inputs[0].name = "In";
    this->inputs[1].name = "InModulation";
    this->outputs[0].name = "Out";
    // The reserve also acts as a limit: the tap tempo code compares size with capacity and drops
    // the oldest tap before the vector would have to grow.
    tapTimes.reserve(64);
}

// Turns the two depths into a sine amplitude and a centre, both in samples. The centre is raised
// by the amplitude so that the sine's lowest point is the base delay itself. With a 1000 ms line
// at 48000 Hz, allowance 0.01 and both depths 0.5, the amplitude is 48000 * 0.01 * 0.5 * 0.49 =
// 117.6 and the centre 23760 + 117.6 = 23877.6, so the delay swings between 23760 and 23995.2.
template <typename T>
void chorus_circuit<T>::updateModulation(double depth, double delayDepth, bool glide)
{
    const double lineMs = this->value("fDelayLineMS");
    const double L = lineMs * this->sampleRate * 0.001;
    const double A = this->value("fChorusAllowance");
    if (this->integerValue("iSync") == 1)
    {
        const int k = std::clamp(this->integerValue("iSyncIndex"), 0, 17);
        // the table's last row has no period: it leaves the base delay alone
        if (digital::syncBeatFactors[k] > 0.0f)
        {
            // The beat period in ms, as a fraction of the part of the line that the allowance
            // leaves free. At 120 beats per minute with a factor of 1, a 1000 ms line and
            // allowance 0.01, this is 500 / 990 = 0.505. A tempo of 0 gives infinity, which the
            // clamp turns into 1; the self-comparison catches NaN, which a clamp would let
            // through.
            const double v = 60000.0 / tempo * digital::syncBeatFactors[k] / ((1.0 - A) * lineMs);
            delayDepth = v == v ? std::clamp(v, 0.0, 1.0) : 0.0;
        }
    }
    double newAmplitude = L * A * std::clamp(depth, 0.0, 1.0) * 0.49;
    double newCentre = std::clamp(delayDepth, 0.01, 1.0) * L * (1.0 - A) + newAmplitude;
    // L comes from the unclamped parameter while N was sized from a clamped one, so the centre has
    // to be limited to the line separately.
    newCentre = std::min(newCentre, static_cast<double>(N - 1));
    if (! std::isfinite(newAmplitude))
        newAmplitude = 0.0;
    if (! std::isfinite(newCentre))
        newCentre = 0.0;
    if (glide)
    {
        // A glide lasts a tenth of a second, 4800 samples at 48000 Hz. The steps start from the
        // present values, so a change that arrives during a glide bends it instead of jumping
        // back.
        const int n = std::max(1, static_cast<int>(0.1 * this->sampleRate));
        amplitudeStep = static_cast<T>((newAmplitude - static_cast<double>(amplitude)) / n);
        centreStep = static_cast<T>((newCentre - static_cast<double>(centre)) / n);
        glideCount = n;
    }
    else
    {
        amplitude = static_cast<T>(newAmplitude);
        centre = static_cast<T>(newCentre);
        glideCount = 0;
    }
}

// The order matters: N and the rate ceiling must be set before the modulation and the phase
// increment that use them, and the lines are placed last because that reads the new amplitude and
// centre. The modulation is set without a glide here, as there is no earlier sound to join on to.
template <typename T>
void chorus_circuit<T>::updateFromParameters()
{
    this->readAll();
    tempo = this->readNumber("fTempo");
    rateMultiplier = 1.0;
    stereoOffset = this->value("fStereoDiffRadians");
    centre = T(0);
    phase = 0.0;
    N = std::max(1, samplesFor(std::clamp(this->value("fDelayLineMS"), 1.0, longestLineMs), this->sampleRate));
    rateCeiling = std::clamp(this->value("fChorusRateHz"), 0.01, 200.0);
    slewLimit = static_cast<T>(std::fabs(this->value("fSlewRateLimit")));
    for (auto& l : lines)
    {
        // Reserves for the longest length at this sample rate, then starts the line at the length
        // actually in use.
        l.reserve(longestLine(this->sampleRate));
        l.restart(N);
    }
    // Radians per sample. A rate of 0.5 with a ceiling of 3.5 Hz is 1.75 Hz, which at 48000 Hz
    // gives about 0.000229.
    phaseIncrement = std::clamp(this->value("fChorusRate"), 0.0, 1.0) * rateCeiling * (6.28 / this->sampleRate);
    updateModulation(this->value("fChorusDepth"), this->value("fDelayDepth"), false);
    placeLines();
    tapTimes.clear();
    glideCount = 0;
}

template <typename T>
void chorus_circuit<T>::resetState()
{
    // a glide of the depth or delay ends where its last step would
    for (; glideCount > 0; --glideCount)
    {
        amplitude += amplitudeStep;
        centre += centreStep;
    }
    phase = 0.0;
    for (auto& l : lines)
        l.restart(N);
    placeLines();
    tapTimes.clear();
}

// Sets each line's current delay to where the sine stands now, with the formula processChannel
// uses, so that the slew-limited delay does not have to travel there from an old position. Both
// callers restart the lines first.
template <typename T>
void chorus_circuit<T>::placeLines() noexcept
{
    lines[0].current = static_cast<T>(std::sin(phase)) * amplitude + centre;
    lines[1].current = static_cast<T>(std::sin(phase + stereoOffset)) * amplitude + centre;
}

template <typename T>
bool chorus_circuit<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name == "iModulationMode")
    {
        this->underLock([this] {
            // The mode is a template argument of the process function, so a new mode takes effect
            // only by choosing another function.
            if (auto* m = this->getModule())
                m->refreshProcessFunction(this);
        });
        return false;
    }
    if (name == "iTapTempo")
    {
        if (! value.isInt() && ! value.isInt64() && ! value.isDouble() && ! value.isBool())
            return false;
        if (static_cast<int>(value) != 1)
            return false;
        const double now = juce::Time::getMillisecondCounterHiRes();
        const double lineMs = this->readNumber("fDelayLineMS");
        // A pause longer than one and a half line lengths starts a new sequence, so the gap
        // between two attempts is not averaged into the tempo. With a 1000 ms line that is 1.5
        // seconds.
        if (! tapTimes.empty() && now > tapTimes.back() + 1.5 * lineMs)
            tapTimes.clear();
        // a sequence longer than the reserve keeps only its recent taps
        if (tapTimes.size() >= tapTimes.capacity())
            tapTimes.erase(tapTimes.begin());
        tapTimes.push_back(now);
        if (tapTimes.size() >= 4)
        {
            // The last four taps span three intervals. Taps at 0, 480, 1010 and 1500 ms average to
            // 500 ms, which on a 1000 ms line with allowance 0.01 becomes a depth of 500 / 990 =
            // 0.505. Fewer than four taps change nothing.
            const double interval = (tapTimes.back() - tapTimes[tapTimes.size() - 4]) / 3.0;
            const double depth =
                std::clamp(interval / ((1.0 - this->readNumber("fChorusAllowance")) * lineMs), 0.0, 1.0);
            this->setParameter("fDelayDepth", std::isfinite(depth) ? depth : 0.0, false, false);
            if (this->getTransformation("fDelayDepth").isNotEmpty())
                this->reportCircuitError(
                    "The 'fDelayDepth' parameter may not have a transformation equation if the "
                    "Tap Tempo is to be used. The result will be unpredictable.");
            this->refreshModulePanel();
        }
        return false;
    }
    // the tempo arrives on the processing thread: it reads only the copied values
    const bool tempoChange = name == "fTempo";
    const double newTempo = tempoChange ? static_cast<double>(value) : this->readNumber("fTempo");
    if (! tempoChange)
        this->readAll();
    this->underLock([this, &name, newTempo] {
        // A non-finite tempo is stored as 0, which synced modulation then treats as an endless
        // beat and answers with the longest base delay.
        tempo = std::isfinite(newTempo) ? newTempo : 0.0;
        if (name == "fChorusRate")
            phaseIncrement = std::clamp(this->value("fChorusRate"), 0.0, 1.0) * rateCeiling * (6.28 / this->sampleRate);
        // Each of these feeds the base delay or the sweep width, so they share one recalculation,
        // and it glides because the line is sounding.
        if (name == "fChorusDepth" || name == "fDelayDepth" || name == "iSync" || name == "iSyncIndex"
            || name == "fTempo")
            updateModulation(this->value("fChorusDepth"), this->value("fDelayDepth"), true);
        if (name == "fStereoDiffRadians")
            stereoOffset = this->value("fStereoDiffRadians");
    });
    return false;
}

template <typename T>
juce::var chorus_circuit<T>::getParameter(const juce::String& name)
{
    // This value is computed, not stored: the first line's present delay as a fraction of its
    // length, so 12000 samples in a line of 48000 reads as 0.25. It follows the modulation and the
    // slew limiting, unlike the depth parameter.
    if (name == "fActualDelayCoeff")
    {
        const double v = static_cast<double>(lines[0].current) / N;
        return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    }
    return standard_digital<T>::getParameter(name);
}

// Only channel 0 advances the glide and the phase, so both move once per frame in mono and stereo
// alike. A caller that ran channel 1 alone would leave the modulation standing still.
template <typename T>
float chorus_circuit<T>::processChannel(T x, int channel) noexcept
{
    if (channel == 0)
    {
        if (glideCount > 0)
        {
            amplitude += amplitudeStep;
            centre += centreStep;
            --glideCount;
        }
        phase += rateMultiplier * phaseIncrement;
    }
    const T d = static_cast<T>(std::sin(phase + (channel == 1 ? stereoOffset : 0.0))) * amplitude + centre;
    return lines[channel].process(x, d, slewLimit);
}

// Rectifies the modulation input and limits it to 0 to 1, so the sine can be slowed or stopped but
// not sped up or reversed. NaN becomes 0; it would otherwise enter the phase and stay there.
template <typename T>
double chorus_circuit<T>::rateMultiplierOf(float m) const noexcept
{
    const double v = std::fabs(static_cast<double>(m));
    return v == v ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// Mode 0 ignores the modulation input, mode 1 speeds the sine up with it and mode 2 slows it down:
// an input of 0.25 scales the phase step by 0.25 in mode 1 and by 0.75 in mode 2. The mode is
// resolved at compile time, so no test is left in the sample path.
template <typename T>
template <int Mode>
void chorus_circuit<T>::processMonoMode() noexcept
{
    if constexpr (Mode == 0)
        rateMultiplier = 1.0;
    else
    {
        const double m = rateMultiplierOf(this->inputs[1].left());
        rateMultiplier = Mode == 1 ? m : 1.0 - m;
    }
    const float y = processChannel(static_cast<T>(this->inputs[0].left()), 0);
    this->outputs[0].set(y, y);
}

template <typename T>
template <int Mode>
void chorus_circuit<T>::processStereoMode() noexcept
{
    if constexpr (Mode == 0)
        rateMultiplier = 1.0;
    else
    {
        // The sides are averaged before they are rectified, so opposite signals cancel: 0.5 and
        // -0.5 count as 0.
        const double m = rateMultiplierOf((this->inputs[1].left() + this->inputs[1].right()) * 0.5f);
        rateMultiplier = Mode == 1 ? m : 1.0 - m;
    }
    // Channel 1 goes first and so uses the phase left by the previous frame; channel 0 then
    // advances it. Swapping the calls would move the right channel's sine by one step.
    const float y1 = processChannel(static_cast<T>(this->inputs[0].right()), 1);
    const float y0 = processChannel(static_cast<T>(this->inputs[0].left()), 0);
    this->outputs[0].set(y0, y1);
}

template <typename T>
processFunction chorus_circuit<T>::getProcessFunction(bool mono)
{
    using C = chorus_circuit<T>;
    // Any mode other than 1 or 2 falls back to the unmodulated version.
    const int mode = this->readInteger("iModulationMode");
    if (mono)
        return mode == 1   ? makeProcessFunction<C, &C::template processMonoMode<1>>(this)
               : mode == 2 ? makeProcessFunction<C, &C::template processMonoMode<2>>(this)
                           : makeProcessFunction<C, &C::template processMonoMode<0>>(this);
    return mode == 1   ? makeProcessFunction<C, &C::template processStereoMode<1>>(this)
           : mode == 2 ? makeProcessFunction<C, &C::template processStereoMode<2>>(this)
                       : makeProcessFunction<C, &C::template processStereoMode<0>>(this);
}

// ---------------------------------------------------------------- delay_circuit

template <typename T>
delay_circuit<T>::delay_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                jSimpleArchive* archive, jcModule* module)
    : TW_DIGITAL_BASE(delayParameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
int delay_circuit<T>::lineLength()
{
    return std::max(
        1, samplesFor(std::clamp(this->readNumber("fDelayLineAllocateMS"), 1.0, longestLineMs), this->sampleRate));
}

// Restarts both lines at the new length. The delay time is bounded by N, so updateDelayTime has to
// follow whenever N may have changed.
template <typename T>
void delay_circuit<T>::allocateLines()
{
    N = lineLength();
    for (auto& l : lines)
        l.restart(N);
}

// Converts the time to whole samples and keeps it inside the line. With a 100 ms line at 48000 Hz,
// N is 4800, so a request for 250 ms (12000 samples) is cut to 4799. A zero, negative or NaN time
// fails the comparison and asks for one sample.
template <typename T>
void delay_circuit<T>::updateDelayTime()
{
    const double d = std::trunc(this->readNumber("fDelayLineCurrentMS") * this->sampleRate * 0.001);
    D = d > 0.0 ? static_cast<int>(std::min(d, static_cast<double>(N - 1))) : 1;
    D = std::max(D, std::min(1, N - 1));
}

// The inversion is a factor of -1 on the output, so switching it leaves the line's contents
// untouched.
template <typename T>
void delay_circuit<T>::updatePhase()
{
    sign = this->readInteger("iPhaseInvert") != 0 ? T(-1) : T(1);
}

template <typename T>
void delay_circuit<T>::updateFromParameters()
{
    for (auto& l : lines)
        l.reserve(longestLine(this->sampleRate));
    allocateLines();
    updateDelayTime();
    updatePhase();
    slewLimit = T(0.15);
}

template <typename T>
void delay_circuit<T>::resetState()
{
    for (auto& l : lines)
        l.restart(N);
}

template <typename T>
bool delay_circuit<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    this->underLock([this, &name] {
        // the same length again keeps the line playing
        if (name == "fDelayLineAllocateMS" && lineLength() != N)
        {
            allocateLines();
            updateDelayTime();
        }
        // the tempo does not move the delay time (and arrives on the processing thread)
        if (name == "fDelayLineCurrentMS" || name == "iSync" || name == "iSyncIndex")
            updateDelayTime();
        if (name == "iPhaseInvert")
            updatePhase();
    });
    return false;
}

template <typename T>
void delay_circuit<T>::processMono()
{
    const float y = lines[0].process(static_cast<T>(this->inputs[0].left()), static_cast<T>(D), slewLimit)
                    * static_cast<float>(sign);
    this->outputs[0].set(y, y);
}

template <typename T>
void delay_circuit<T>::processStereo()
{
    const float y1 = lines[1].process(static_cast<T>(this->inputs[0].right()), static_cast<T>(D), slewLimit)
                     * static_cast<float>(sign);
    const float y0 = lines[0].process(static_cast<T>(this->inputs[0].left()), static_cast<T>(D), slewLimit)
                     * static_cast<float>(sign);
    this->outputs[0].set(y0, y1);
}

template <typename T>
processFunction delay_circuit<T>::getProcessFunction(bool mono)
{
    TW_PROCESS_PAIR(delay_circuit);
}

// ---------------------------------------------------------------- super_pan

template <typename T>
super_pan<T>::super_pan(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                        jcModule* module)
    : TW_DIGITAL_BASE(panParameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

namespace
{
// Sets a filter member and redesigns only when the value changed.
template <typename F>
void setAndDesign(F& f, double& field, double value)
{
    if (field != value)
    {
        field = value;
        f.design();
    }
}
}   // namespace

// Delays one side by up to 30 ms, and the ear then places the sound toward the other side. A
// positive value delays channel 0. The cube makes the control fine near the middle: 0.5 gives 30 *
// 0.125 = 3.75 ms, 180 samples at 48000 Hz, while 1 gives 1440. The lines hold 100 ms, so the
// largest delay fits.
template <typename T>
void super_pan<T>::updateHaas()
{
    slewLimit = T(0.015);
    const double h = std::clamp(this->readNumber("fPanHaas"), -1.0, 1.0);
    const int d = static_cast<int>(std::trunc(this->sampleRate * 30.0 * std::pow(std::fabs(h), 3.0) * 0.001));
    targets[0] = h > 0.0 ? d : 0;
    targets[1] = h > 0.0 ? 0 : d;
}

// Maps the pan to b between 0 and 1 and takes 1 - b as the left level and b as the right, in
// decibels. In the middle both sides get 8.656 * ln 0.5, about -6 dB; at 0.5 the left falls to
// about -12 dB and the right rises to about -2.5 dB. At either end one level is zero, whose
// logarithm is minus infinity, so a finite lowest value is used instead.
template <typename T>
void super_pan<T>::updateVolume()
{
    const double b = (std::clamp(this->readNumber("fPanVolume"), -1.0, 1.0) + 1.0) * 0.5;
    const double left = 1.0 - b == 0.0 ? jdb::lowestFloat : 8.656 * std::log(std::fabs(1.0 - b));
    const double right = b == 0.0 ? jdb::lowestFloat : 8.656 * std::log(std::fabs(b));
    setAndDesign(filters[0], filters[0].outputGainDb, left);
    setAndDesign(filters[1], filters[1].outputGainDb, right);
}

// Lowers the cutoff of one side only, the first filter for positive values and the second for
// negative ones, and returns the other to 20000 Hz. The fourth root makes the cutoff fall quickly
// near the middle: 0.0625 already gives 20000 - 0.5 * 19500 = 10250 Hz, and 1 gives 500 Hz.
template <typename T>
void super_pan<T>::updateFilter()
{
    const double p = std::clamp(this->readNumber("fPanFilter"), -1.0, 1.0);
    double f = 20000.0 - std::pow(std::fabs(p), 0.25) * 19500.0;
    if (p > 0.0)
    {
        setAndDesign(filters[0], filters[0].frequency, f);
        f = 20000.0;
    }
    else
        setAndDesign(filters[0], filters[0].frequency, 20000.0);
    setAndDesign(filters[1], filters[1].frequency, f);
}

template <typename T>
void super_pan<T>::updatePhase()
{
    sign = this->readInteger("iPhaseInvert") != 0 ? T(-1) : T(1);
}

template <typename T>
void super_pan<T>::updateFromParameters()
{
    // A tenth of a second, which leaves room above the 30 ms that updateHaas can ask for.
    const int n = std::max(1, static_cast<int>(std::trunc(this->sampleRate * 0.1)));
    for (auto& l : lines)
    {
        l.reserve(n);
        l.restart(n);
    }
    for (auto& f : filters)
    {
        f.gainDb = 0.0;
        f.outputGainDb = 0.0;
        f.frequency = 20000.0;
        f.q = 0.5;
        f.type = "lp";
        f.sampleRate = this->sampleRate;
        // This design is needed even though the updates below may design again, because they skip
        // any filter whose value is unchanged, as with the cutoff when the pan is in the middle.
        f.design();
    }
    updateHaas();
    updateVolume();
    updateFilter();
    updatePhase();
    // Comes after the last design so that loaded settings apply at once, where parameterChanged
    // starts a glide.
    for (auto& f : filters)
        digital::jumpGlide(f);
}

// Clears the sound held in filters and lines but keeps the line length, the delay targets and the
// filter designs.
template <typename T>
void super_pan<T>::resetState()
{
    for (auto& f : filters)
        f.clearHistory();
    for (auto& l : lines)
        l.restart(l.length);
}

template <typename T>
bool super_pan<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    this->underLock([this, &name] {
        if (name == "fPanVolume")
            updateVolume();
        if (name == "fPanHaas")
            updateHaas();
        if (name == "fPanFilter")
            updateFilter();
        if (name == "iPhaseInvert")
            updatePhase();
        // a new level or tone glides over 150 ms: a step of either is a click, a knob's stair a
        // buzz, and the tone's coefficients moved from one end of its travel to the other in
        // 60 ms still rang on a sine
        if (name == "fPanVolume" || name == "fPanFilter")
            for (auto& f : filters)
                digital::startGlide(f, 150.0);
    });
    return false;
}

// With a single channel there is nothing to pan, so the input goes out unchanged and the phase
// inversion has no effect either.
template <typename T>
void super_pan<T>::processMono()
{
    const float x = this->inputs[0].left();
    this->outputs[0].set(x, x);
}

// Each side runs through its delay line, then its filter, and the shared sign comes last. The
// delay target can jump, since the line approaches it under slewLimit.
template <typename T>
void super_pan<T>::processStereo()
{
    const T l = digital::glidedBiquad(
        filters[0],
        static_cast<T>(lines[0].process(static_cast<T>(this->inputs[0].left()), static_cast<T>(targets[0]), slewLimit)),
        0);
    const T r = digital::glidedBiquad(filters[1],
                                      static_cast<T>(lines[1].process(static_cast<T>(this->inputs[0].right()),
                                                                      static_cast<T>(targets[1]), slewLimit)),
                                      1);
    this->outputs[0].set(static_cast<float>(l * sign), static_cast<float>(r * sign));
}

template <typename T>
processFunction super_pan<T>::getProcessFunction(bool mono)
{
    TW_PROCESS_PAIR(super_pan);
}

// ---------------------------------------------------------------- true_bypass

template <typename T>
true_bypass<T>::true_bypass(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                            jcModule* module)
    : TW_DIGITAL_BASE(bypassParameters)
{
    this->inputs[0].name = "InDry";
    this->inputs[1].name = "InEffect";
    this->outputs[0].name = "Out";
}

// Sets a step that brings mix to the new mode in a twentieth of a second, whatever the distance:
// 2400 samples at 48000 Hz, with a step of about 0.000417 for a full change. A change during a
// fade starts from the present mix, so the level does not jump. Without a sample rate there is no
// step to compute, and mix moves at once.
template <typename T>
void true_bypass<T>::startCrossfade()
{
    const float m = static_cast<float>(std::clamp(this->readInteger("iMode"), 0, 1));
    if (this->sampleRate > 0.0)
        step = (m - mix) * static_cast<float>(20.0 / this->sampleRate);
    else
    {
        mix = m;
        step = 0.0f;
    }
    target = m;
}

template <typename T>
bool true_bypass<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    this->underLock([this, &name] {
        if (name == "iTrueBypassToggle")
        {
            const int mode = std::clamp(this->readInteger("iMode"), 0, 1);
            // The new mode must be stored before the fade starts, because startCrossfade reads
            // iMode again to find its target.
            this->storeParameter("iMode", 1 - mode, true);
            startCrossfade();
        }
        else if (name == "iMode")
            startCrossfade();
        else if (name == "fWetGain")
            wetGain = static_cast<T>(this->readNumber("fWetGain"));
    });
    return false;
}

template <typename T>
void true_bypass<T>::updateFromParameters()
{
    wetGain = static_cast<T>(this->readNumber("fWetGain"));
    // Loading takes the stored mode directly, without a fade.
    target = mix = static_cast<float>(std::clamp(this->readInteger("iMode"), 0, 1));
    step = 0.0f;
}

template <typename T>
void true_bypass<T>::resetState()
{
    // A fade under way is finished at once, so processing resumes in the chosen mode.
    mix = target;
    step = 0.0f;
}

// A step of exactly 0 means that no fade is running. The sum of many float steps rarely meets the
// target exactly, so the end is detected by passing it in the direction of travel, and mix is then
// set to the exact value. That leaves a pure dry or pure effect signal after the fade.
template <typename T>
void true_bypass<T>::advance() noexcept
{
    if (step == 0.0f)
        return;
    mix += step;
    if ((step > 0.0f && mix >= target) || (step < 0.0f && mix <= target))
    {
        mix = target;
        step = 0.0f;
    }
}

template <typename T>
void true_bypass<T>::processMono()
{
    advance();
    // The mix weights the effect by m and the dry signal by 1 - m. The wet gain applies to the
    // effect alone, so bypassing returns the dry input at its own level.
    const T m = static_cast<T>(mix);
    const float y = static_cast<float>(static_cast<T>(this->inputs[1].left()) * wetGain * m
                                       + (T(1) - m) * static_cast<T>(this->inputs[0].left()));
    this->outputs[0].set(y, y);
}

template <typename T>
void true_bypass<T>::processStereo()
{
    advance();
    const T m = static_cast<T>(mix);
    const auto& dry = this->inputs[0];
    const auto& wet = this->inputs[1];
    this->outputs[0].set(
        static_cast<float>(static_cast<T>(wet.left()) * wetGain * m + (T(1) - m) * static_cast<T>(dry.left())),
        static_cast<float>(static_cast<T>(wet.right()) * wetGain * m + (T(1) - m) * static_cast<T>(dry.right())));
}

template <typename T>
processFunction true_bypass<T>::getProcessFunction(bool mono)
{
    TW_PROCESS_PAIR(true_bypass);
}

// ---------------------------------------------------------------- wah_circuit

namespace
{
// (x, value) pairs of the measured wah; F4 runs from the toe down and repeats 0.5.
const double wahF1Hz[] = { 0, 1573.03, 0.25, 1792.314, 0.5, 2122.41, 0.75, 2785.485, 1, 4485.106 };
const double wahF1Db[] = { 0, -30.362, 0.25, -27.009, 0.5, -24.252, 0.75, -19.854, 1, -2.828 };
const double wahF1Out[] = { 0, -1.918, 0.25, -1.918, 0.5, -1.561, 0.75, -1.164, 1, -0.351 };
const double wahF2Hz[] = { 0, 457.655, 0.25, 511.428, 0.5, 603.071, 0.75, 801.268, 0.95, 2235.451, 0.98, 6000.451 };
const double wahF2Db[] = { 0, 24.174, 0.25, 22.777, 0.5, 21.509, 0.75, 19.944, 0.95, 17.312, 0.98, 12.312 };
const double wahF2Q[] = { 0, 2.004, 0.25, 2.004, 0.5, 2.004, 0.75, 1.763, 0.95, 0.814, 0.98, 0.514 };
const double wahF3Hz[] = { 0, 198.713, 0.25, 198.713, 0.5, 198.713, 0.75, 311.716, 1, 700.286 };
const double wahF3Db[] = { 0, -3.759, 0.25, -3.721, 0.5, -3.721, 0.75, -3.349, 1, -3.423 };
const double wahF4Hz[] = { 1, 31.863, 0.75, 25.345, 0.5, 21.873, 0.5, 21.873, 0.25, 21.873, 0, 21.873 };
const double wahF4Db[] = { 1, -6.59, 0.75, -6.814, 0.5, -6.516, 0.5, -6.516, 0.25, -6.516, 0, -7.186 };
const double wahF4Out[] = { 1, 0, 0.75, 0, 0.5, 0, 0.5, 0, 0.25, 0, 0, 0 };

// N counts doubles, and each table entry is a pair, so the number of points is N / 2.
template <std::size_t N>
double lookup(const double (&table)[N], double x)
{
    return lookupPiecewiseLinear(table, static_cast<int>(N / 2), x);
}
}   // namespace

template <typename T>
wah_circuit<T>::wah_circuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                            jcModule* module)
    : TW_DIGITAL_BASE(wahParameters)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

// Bends the pedal travel into an S-curve that keeps 0, 0.5 and 1 in place. Curve 0 gives k = 0.1,
// almost a straight line; curve 0.5 gives k = 5.1, and position 0.75 then becomes 0.5 + atan(2.55)
// * 0.5 / atan(5.1), about 0.935. A k of zero yields NaN, which is replaced by 0.
template <typename T>
double wah_circuit<T>::shapedPosition(double position, double curve)
{
    const double k = curve * 10.0 + 0.1;
    const double x = 0.5 + std::atan((position - 0.5) * 2.0 * k) * (0.5 / std::atan(k));
    const double shaped = std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
    return static_cast<double>(static_cast<T>(shaped));
}

// Looks up the settings of all four filters at the shaped position, redesigns them, and then
// either jumps to the new designs or glides to them over 25 ms. The toe switch is checked in the
// same pass.
template <typename T>
void wah_circuit<T>::updateFilters(bool immediate)
{
    const double position = this->readNumber("POT_POSITION");
    const double x = shapedPosition(position, this->readNumber("POT_CURVE"));
    const double rate = this->sampleRate;
    auto designAs = [rate](genfilter<T>& f, const char* type, double hz, double db, double q) {
        f.type = type;
        f.frequency = hz;
        f.gainDb = db;
        f.q = q;
        // Clears the level left by the previous position, so outputLevel only has to design again
        // when the new level is not 0.
        f.outputGainDb = 0.0;
        f.sampleRate = rate;
        f.design();
    };
    auto outputLevel = [](genfilter<T>& f, double db) {
        if (db != 0.0)
        {
            f.outputGainDb = db;
            f.design();
        }
    };
    designAs(F1, "hsm", lookup(wahF1Hz, x), lookup(wahF1Db, x), 0.5);
    outputLevel(F1, lookup(wahF1Out, x));
    designAs(F2, "eq", lookup(wahF2Hz, x), lookup(wahF2Db, x), lookup(wahF2Q, x));
    F3.setLowShelfM(rate, lookup(wahF3Hz, x), lookup(wahF3Db, x), 0.5);
    F4.setLowShelfM(rate, lookup(wahF4Hz, x), lookup(wahF4Db, x), 0.5);
    outputLevel(F4, lookup(wahF4Out, x));
    for (auto* f : { &F1, &F2, &F3, &F4 })
    {
        if (immediate)
            digital::jumpGlide(*f);
        else
            digital::startGlide(*f, 25.0);
    }
    // The toe switch uses the raw pedal position, not the shaped one, and acts only on an upward
    // crossing of 0.98. A pedal loaded at 0.97 is not armed, so moving it to 0.99 does nothing
    // until it has first been below 0.95.
    if (position > 0.98 && previousPosition <= 0.98 && armed && this->readInteger("iToeOnOff") == 1)
    {
        if (auto* m = this->getModule())
            m->toggleTrueBypass();
    }
    else if (position < 0.95)
        armed = true;
    previousPosition = position;
}

template <typename T>
void wah_circuit<T>::updateFromParameters()
{
    for (auto* f : { &F1, &F2, &F3, &F4 })
        f->clearHistory();
    // With the previous position equal to the present one, the updateFilters call below cannot see
    // a crossing, so loading a setting with the pedal at the toe does not switch the bypass.
    previousPosition = this->readNumber("POT_POSITION");
    armed = false;
    updateFilters(true);
    armed = previousPosition < 0.95;
}

// The pedal position and the arming survive a reset; only the filter histories are cleared.
template <typename T>
void wah_circuit<T>::resetState()
{
    for (auto* f : { &F1, &F2, &F3, &F4 })
        f->clearHistory();
}

template <typename T>
bool wah_circuit<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // A curve change also runs the toe check, but the position has not moved then, so it cannot
    // count as a crossing.
    if (name == "POT_POSITION" || name == "POT_CURVE")
        this->underLock([this] { updateFilters(false); });
    return false;
}

// The four filters run in series. F2 is processed as a biquad and the other three as first-order
// sections, so a change to how a filter is designed must be matched here.
template <typename T>
T wah_circuit<T>::processChannel(T x, int channel) noexcept
{
    T y = digital::glidedFirstOrder(F1, x, channel);
    y = digital::glidedBiquad(F2, y, channel);
    y = digital::glidedFirstOrder(F3, y, channel);
    return digital::glidedFirstOrder(F4, y, channel);
}

template <typename T>
void wah_circuit<T>::processMono()
{
    const float y = static_cast<float>(processChannel(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(y, y);
}

template <typename T>
void wah_circuit<T>::processStereo()
{
    const float y1 = static_cast<float>(processChannel(static_cast<T>(this->inputs[0].right()), 1));
    const float y0 = static_cast<float>(processChannel(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(y0, y1);
}

template <typename T>
processFunction wah_circuit<T>::getProcessFunction(bool mono)
{
    TW_PROCESS_PAIR(wah_circuit);
}

// The member functions are defined in this source file, so other sources can link only against the
// types instantiated here: float and double for each circuit.
template class chorus_circuit<float>;
template class chorus_circuit<double>;
template class delay_circuit<float>;
template class delay_circuit<double>;
template class super_pan<float>;
template class super_pan<double>;
template class true_bypass<float>;
template class true_bypass<double>;
template class wah_circuit<float>;
template class wah_circuit<double>;

// ---------------------------------------------------------------- registration

#include "common/digital/digital_registration.h"

namespace
{
// The array is passed to addRecords as a template argument, so it must have static storage and
// cannot become a local variable.
constexpr digital::circuitRecord chorusRecords[] = {
    TW_DIGITAL_RECORD("chorus_circuit", chorus_circuit, "chorus", "A chorus delay line.", "150521"),
    TW_DIGITAL_RECORD("wah_circuit", wah_circuit, "wah transformer", "A standard wah circuit.", "140618"),
    TW_DIGITAL_RECORD("true_bypass", true_bypass, "true bypass switch", "Smooth dry/effect switch.", "140618"),
    TW_DIGITAL_RECORD("delay_circuit", delay_circuit, "delay", "A delay line.", "140904"),
    TW_DIGITAL_RECORD("super_pan", super_pan, "pan haas delay filter", "Tripple panning.", "150512"),
};
}   // namespace

void registerChorusCircuits(circuitRegistry& registry)
{
    digital::addRecords<chorusRecords>(registry);
}
