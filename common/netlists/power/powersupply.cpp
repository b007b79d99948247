#include "common/netlists/power/powersupply.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/kernels/kernelforms.h"
#include "common/spice/netlistreport.h"
#include <emmintrin.h>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace
{
const char* const voltageNames[8] = { "VHT", "VHT2", "VA", "VB", "VC", "VD", "VE", "VF" };
const char* const loadNames[8] = { "RLOADHT", "RLOADHT2", "RLOADA", "RLOADB", "RLOADC", "RLOADD", "RLOADE", "RLOADF" };
// relative change of a load below which a preparation's pass keeps the one stored
constexpr double loadTolerance = 1e-4;

// A filter at a new rate with its design redone and every history value set to one level.
template <typename T>
void settle(genfilter<T>& f, double rate, T value)
{
    if (f.sampleRate != rate)
        f.clearHistory();
    f.sampleRate = rate;
    f.design();
    for (int c = 0; c < 2; ++c)
        f.x1[c] = f.x2[c] = f.y1[c] = f.y2[c] = value;
}

// Every history value of a filter at one level (the design stays).
template <typename T>
void holdAt(genfilter<T>& f, T value) noexcept
{
    for (int c = 0; c < 2; ++c)
        f.x1[c] = f.x2[c] = f.y1[c] = f.y2[c] = value;
}

template <typename T>
void designLowPass(genfilter<T>& f, double rate, double hz, double q)
{
    f.type = "lp";
    f.frequency = hz;
    f.q = q;
    f.gainDb = 0.0;
    f.outputGainDb = 0.0;
    f.sampleRate = rate;
    f.design();
}

// Values the designs see: the float class designs from single-precision numbers.
template <typename T>
double inPrecision(double v)
{
    return std::is_same_v<T, float> ? (double) (float) v : v;
}
} // namespace

const char* supplyNodeVoltageName(int node)
{
    return node >= 0 && node < 8 ? voltageNames[node] : "";
}

const char* supplyNodeLoadName(int node)
{
    return node >= 0 && node < 8 ? loadNames[node] : "";
}

double parallelSupplyLoad(const juce::Array<juce::var>& answers)
{
    if (answers.isEmpty())
        return 1e8;
    double sum = 0.0;
    bool open = false;
    for (const auto& z : answers)
    {
        if (! z.isDouble())
            continue;
        const double v = (double) z;
        // a cut-off stage answers an infinite impedance: it draws nothing, it is no short
        if (std::isinf(v))
            open = true;
        if (v == 0.0 || ! std::isfinite(v))
            continue;
        sum += 1.0 / std::abs(v);
    }
    if (sum > 0.0)
        return 1.0 / sum;
    return open ? 1e8 : 1.0;
}

template <typename T, int N, int M>
standard_powersupply<T, N, M>::standard_powersupply(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                    jSimpleArchive* archive, jcModule* module)
    : spicecircuit<T>(typeName, id, parameters, archive, module)
{
}

template <typename T, int N, int M>
standard_powersupply<T, N, M>::~standard_powersupply() = default;

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::declareParameters()
{
    spicecircuit<T>::declareParameters();
    this->storeParameter("fGridHz", 60.0, false);
    this->storeParameter("fReferenceVolt", 400.0, false);
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::prepareStage2()
{
    // k = -1 is the smallest load on HT, then every node's own load
    for (int k = -1; k < N; ++k)
    {
        const auto answers = this->collectDownstreamInfo(k < 0 ? 0 : k, k < 0 ? "InZmin" : "InZ");
        const juce::String name = k < 0 ? juce::String("RLOADHTmin") : juce::String(loadNames[k]);
        const double load = parallelSupplyLoad(answers);
        // A load within a part in ten thousand of the one stored keeps the stored one: the module's
        // passes of its preparation then end on one set of loads (and so one set of analyses)
        // whether they start from an unloaded supply or from the loads of an earlier preparation.
        const auto stored = this->getParameters().getProperty(juce::Identifier(name));
        if (stored.isDouble() && std::abs((double) stored - load) <= loadTolerance * std::abs(load))
            continue;
        this->storeParameter(name, load, true);
    }
    dropPending = true;
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::updateDrop()
{
    auto& model = this->m_model;
    netlistanalysis::runOperatingPoint(*this, model, 1.0);
    dropPending = false;

    // before the loads are found the supply counts as unloaded; a stage that asks before
    // the supply's own first stage of its first preparation finds no smallest load either
    double b = 1.0;
    if (this->prepareStage != 1 && this->getParameters().hasProperty("RLOADHTmin"))
    {
        bool finite = true;
        b = this->evaluateExpression("RLOADHTmin / (RINPUT + RLOADHTmin)", model.m_parts, &model.m_operatingPoint,
                                     nullptr, &finite);
        if (! finite)
            b = 0.0;
    }
    if (! (b > 0.0))
        b = 0.0;
    else if (b > 1.0)
        b = 1.0;
    vdrop = (T) b;
    dropDepth = (T) 1 - vdrop;

    // no HT voltage: no load to scale, and no division by zero
    const double vht = netlistanalysis::findOperatingPointValue(model.m_operatingPoint, "VHT");
    loadScale = (vht != 0.0 && std::isfinite(vht)) ? (T) (2.0 / vht) : (T) 0;
    sagNorm = dropDepth > (T) 0.01 ? (T) 1 / dropDepth : (T) 1;
}

template <typename T, int N, int M>
juce::var standard_powersupply<T, N, M>::getOutputPinInfo(int index, const juce::String& key)
{
    if (dropPending)
        updateDrop();
    if (key == "Vdrop")
        return this->saggy ? (double) vdrop : 1.0;
    if (index < 0 || index > 7)
        return {};
    const double v = netlistanalysis::findOperatingPointValue(this->m_model.m_operatingPoint, voltageNames[index]);
    return v > 10.0 ? v : 350.0;
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::analyse(int)
{
    for (int i = 0; i < N; ++i)
    {
        const double v = netlistanalysis::findOperatingPointValue(this->m_model.m_operatingPoint, voltageNames[i]);
        nodeVoltage[i] = std::isfinite(v) ? (T) v : (T) 0;
    }
}

template <typename T, int N, int M>
double standard_powersupply<T, N, M>::formulaValue(const juce::String& name)
{
    if (this->m_model.findPart(name) == nullptr)
        return 1.0;
    double v = 1.0;
    if (! this->evaluateMetaPart(name, this->m_model, v))
    {
        reportNetlistError(this->module, "In circuit " + this->getTypeName() + ", the formula " + name
                                             + " has no finite value; 1 is used instead.");
        v = 1.0;
    }
    return inPrecision<T>(v);
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::prepareAtSampleRate()
{
    const double fs = inPrecision<T>(this->sampleRate);
    designLowPass(sourceFilter, fs, formulaValue("<sourceHz>"), 0.5);
    designLowPass(drainFilter, fs, formulaValue("<drainHz>"), 0.5);
    nodeFilters[0].sampleRate = fs;
    for (int i = 1; i < N; ++i)
        designLowPass(nodeFilters[i], fs, formulaValue("<out" + juce::String(i) + "Hz>"), 0.5);
    if constexpr (M == 1)
        designLowPass(chokeFilter, fs, formulaValue("<out1Hz>"), formulaValue("<out1q>"));

    mainsPhase = 0.0;
    const double hz = (double) this->getParameterTransformed("fGridHz");
    double step = fs > 0.0 ? 6.28318 * hz / fs : 0.0;
    // a phase that is not a number would stay in the rectifier for good
    if (! std::isfinite(step))
        step = 0.0;
    mainsStep = inPrecision<T>(step);
    mainsCos = 1.0;
    mainsSin = 0.0;
    stepCos = std::cos(mainsStep);
    stepSin = std::sin(mainsStep);
    turnCos[0] = turnCos[1] = stepCos;
    // c * -sin is -(c * sin) exactly: the pair's first sum is the difference of the plain step
    turnSin[0] = -stepSin;
    turnSin[1] = stepSin;
    dropPending = true;
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::updateFromParameters()
{
    const double fs = inPrecision<T>(this->sampleRate);
    for (int i = 0; i < N; ++i)
    {
        nodeLevel[i] = 1;
        settle(nodeFilters[i], fs, (T) 1);
        this->outputs[i].set((float) nodeVoltage[i], 1.0f);
    }
    if constexpr (M == 1)
        settle(chokeFilter, fs, (T) 1);
    settle(drainFilter, fs, (T) 0);
    settle(sourceFilter, fs, (T) 1);
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::resetState()
{
    spicecircuit<T>::resetState();
    for (int i = 0; i < N; ++i)
    {
        nodeLevel[i] = 1;
        holdAt(nodeFilters[i], (T) 1);
        this->outputs[i].set((float) nodeVoltage[i], 1.0f);
    }
    if constexpr (M == 1)
        holdAt(chokeFilter, (T) 1);
    holdAt(drainFilter, (T) 0);
    holdAt(sourceFilter, (T) 1);
    mainsPhase = 0.0;
    mainsCos = 1.0;
    mainsSin = 0.0;
}

template <typename T, int N, int M>
processFunction standard_powersupply<T, N, M>::getProcessFunction(bool)
{
    if (vdrop >= (T) 0.97 || ! this->saggy)
        return { this, &processFunction::nothing };
    return { this, supplyStep() };
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::writePin(int node, T level) noexcept
{
    T s = (T) 1 - ((T) 1 - level) * sagNorm;
    if (! (s > (T) 0))
        s = 0;
    else if (s > (T) 1)
        s = 1;
    this->outputs[node].set((float) (level * nodeVoltage[node]), (float) s);
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::processSupplySampleInOrder(void* self) noexcept
{
    auto& c = *static_cast<standard_powersupply*>(self);

    float x = c.inputs[0].left();
    // one bad sample must not stay in the drain smoothing for good
    if (! std::isfinite(x))
        x = 0.0f;
    T a;
    if constexpr (std::is_same_v<T, float>)
        a = (float) ((double) (std::abs(x) * c.loadScale * 0.25f) * 0.71);
    else
        a = std::abs((double) x) * c.loadScale * 0.25 * 0.71;

    // sin(mainsPhase) from a phasor turned by the step; the one Newton step towards
    // unit length each sample keeps its radius from drifting
    const T r = (T) std::abs(c.mainsSin);
    c.mainsPhase += c.mainsStep;
    const double rc = c.mainsCos * c.stepCos - c.mainsSin * c.stepSin;
    const double rs = c.mainsSin * c.stepCos + c.mainsCos * c.stepSin;
    const double g = 1.5 - 0.5 * (rc * rc + rs * rs);
    c.mainsCos = rc * g;
    c.mainsSin = rs * g;

    // the rectifier charges the reservoir only while the mains is above it
    const T u = r > c.nodeLevel[0] ? r : c.nodeLevel[0];
    T level = c.sourceFilter.processFirstOrder(u, 0);
    T m = c.drainFilter.processFirstOrder(a, 0);
    if (! (m > (T) 0))
        m = 0;
    else if (m > (T) 1)
        m = 1;
    level -= m * c.dropDepth;
    if (! (level > (T) 0))
        level = 0;
    c.nodeLevel[0] = level;
    c.writePin(0, level);

    for (int i = 1; i < N; ++i)
    {
        const T in = c.nodeLevel[i - 1];
        T l;
        if constexpr (M == 1)
            l = i == 1 ? c.chokeFilter.processSample(in, 0) : c.nodeFilters[i].processFirstOrder(in, 0);
        else
            l = c.nodeFilters[i].processFirstOrder(in, 0);
        c.nodeLevel[i] = l;
        c.writePin(i, l);
    }
}

namespace
{
// x in lane 0, the others as they are (only lane 0 is read): no instruction, where x in every
// lane cost a shuffle and x alone above zeroed lanes two moves
__attribute__((always_inline)) inline __m128 inLaneZero(float x) noexcept
{
    __m128 v;
    asm("" : "=x"(v) : "0"(x));
    return v;
}
__attribute__((always_inline)) inline __m128d inLaneZero(double x) noexcept
{
    __m128d v;
    asm("" : "=x"(v) : "0"(x));
    return v;
}

// genfilter::denormalGuard on float as the value masked by its comparison: the same bits (a NaN
// passes, below the floor +0), where the select was a blend against a zero register made again
// each step
__attribute__((always_inline)) inline float guardLevel(float y) noexcept
{
    // the size by std::abs, whose mask the loop's other sizes take too
    const __m128 keep = _mm_cmpnlt_ss(inLaneZero(std::abs(y)), _mm_set_ss(genfilter<float>::denormalTiny));
    return _mm_cvtss_f32(_mm_and_ps(inLaneZero(y), keep));
}
__attribute__((always_inline)) inline double guardLevel(double y) noexcept
{
    return genfilter<double>::denormalGuard(y);
}

// guardLevel as genfilter's steps take their guard
struct levelGuard
{
    template <typename T>
    T operator()(T y) const noexcept
    {
        return guardLevel(y);
    }
};

// "not above 0 is 0, above 1 is 1" as maxss / minss answer it: a NaN or -0 becomes +0
__attribute__((always_inline)) inline float positive(float x) noexcept
{
    return _mm_cvtss_f32(_mm_max_ss(inLaneZero(x), _mm_setzero_ps()));
}
__attribute__((always_inline)) inline double positive(double x) noexcept
{
    return _mm_cvtsd_f64(_mm_max_sd(inLaneZero(x), _mm_setzero_pd()));
}
__attribute__((always_inline)) inline float unitClamp(float x) noexcept
{
    return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(inLaneZero(x), _mm_setzero_ps()), _mm_set_ss(1.0f)));
}
__attribute__((always_inline)) inline double unitClamp(double x) noexcept
{
    return _mm_cvtsd_f64(_mm_min_sd(_mm_max_sd(inLaneZero(x), _mm_setzero_pd()), _mm_set_sd(1.0)));
}

// K (1..4) floats from p, the lanes above K zero.
template <int K>
__attribute__((always_inline)) inline __m128 loadLanes(const float* p) noexcept
{
    if constexpr (K == 4)
        return _mm_loadu_ps(p);
    else if constexpr (K == 3)
        return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)), _mm_load_ss(p + 2));
    else if constexpr (K == 2)
        return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
    else
        return _mm_load_ss(p);
}

template <int K>
__attribute__((always_inline)) inline __m128 lanesOf(const float* v) noexcept
{
    return _mm_setr_ps(v[0], K > 1 ? v[1] : 0.0f, K > 2 ? v[2] : 0.0f, K > 3 ? v[3] : 0.0f);
}

// A pin's pair from half h (0 low, 1 high) of x, stored as plain memory: the store intrinsics
// take the pin's address as a pointer, which the compiler worked out ahead of the loops and kept
// on the stack, a load of it before each store.
__attribute__((always_inline)) inline void storePair(circuitOutputPort& pin, __m128 x, int h) noexcept
{
    const double pair = _mm_castps_pd(x)[h];
    std::memcpy(pin.value, &pair, sizeof(pair));
}

// Pins i .. i+K-1 from the voltages v and sag positions s, one lane each.
template <int K>
__attribute__((always_inline)) inline void storePins(circuitOutputPort* out, __m128 v, __m128 s) noexcept
{
    const __m128 lo = _mm_unpacklo_ps(v, s), hi = _mm_unpackhi_ps(v, s);
    storePair(out[0], lo, 0);
    if constexpr (K > 1)
        storePair(out[1], lo, 1);
    if constexpr (K > 2)
        storePair(out[2], hi, 0);
    if constexpr (K > 3)
        storePair(out[3], hi, 1);
}

// writePin for K nodes at once: s = 1 - (1 - level) * sagNorm clamped to 0..1 and the
// voltage level * nodeVoltage, both rounded to float after the arithmetic in T. Room: the
// floats from volts on in their array; with four, the voltages are read as four (a load the
// multiply takes, where the K-lane load went through a pointer kept on the stack). Loose (two
// pins, code compiled for AVX): the levels' pair with its upper lanes as they come, unzeroed:
// no lane above K is stored.
template <int K, int Room = K, bool Loose = false>
__attribute__((always_inline)) inline void writePins(circuitOutputPort* out, const float* level, const float* volts,
                                                     float sagNorm) noexcept
{
    static_assert(Room >= K && (! Loose || K == 2), "the voltages in their array; two pins loose");
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 l;
    if constexpr (Loose)
        asm("vunpcklps %2, %1, %0" : "=x"(l) : "x"(level[0]), "x"(level[1]));
    else
        l = lanesOf<K>(level);
    __m128 s = _mm_sub_ps(one, _mm_mul_ps(_mm_sub_ps(one, l), _mm_set1_ps(sagNorm)));
    s = _mm_min_ps(_mm_max_ps(s, _mm_setzero_ps()), one);
    storePins<K>(out, _mm_mul_ps(l, loadLanes<(Room >= 4 ? 4 : K)>(volts)), s);
}

template <int K, int Room = K, bool Loose = false>
__attribute__((always_inline)) inline void writePins(circuitOutputPort* out, const double* level, const double* volts,
                                                     double sagNorm) noexcept
{
    const __m128d one = _mm_set1_pd(1.0), norm = _mm_set1_pd(sagNorm);
    __m128 v = _mm_setzero_ps(), s = _mm_setzero_ps();
    for (int h = 0; h < K; h += 2)
    {
        const __m128d l = h + 1 < K ? _mm_loadu_pd(level + h) : _mm_load_sd(level + h);
        const __m128d u = h + 1 < K ? _mm_loadu_pd(volts + h) : _mm_load_sd(volts + h);
        __m128d sh = _mm_sub_pd(one, _mm_mul_pd(_mm_sub_pd(one, l), norm));
        sh = _mm_min_pd(_mm_max_pd(sh, _mm_setzero_pd()), one);
        const __m128 vf = _mm_cvtpd_ps(_mm_mul_pd(l, u)), sf = _mm_cvtpd_ps(sh);
        v = h == 0 ? vf : _mm_movelh_ps(v, vf);
        s = h == 0 ? sf : _mm_movelh_ps(s, sf);
    }
    storePins<K>(out, v, s);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
template <typename S>
constexpr bool phasorIsOnePair = offsetof(S, mainsSin) == offsetof(S, mainsCos) + sizeof(double);
#pragma GCC diagnostic pop

// The supply's step writing pins 0 .. Pins - 1 and HT's level alone for Pins < N (finishRun
// leaves the others as the step would have), every pin and level for N. Chained (Pins < N
// only): each node filter's last input is node i - 1's last level, kept by that node
// (nodeLevel[0] or the filter before), so the step reads it there and stores it not.
template <int Pins, bool Chained = false, typename T, int N, int M>
__attribute__((always_inline)) inline void supplySampleWriting(standard_powersupply<T, N, M>& c) noexcept
{
    static_assert(Pins >= 1 && Pins <= N, "at least HT's pin");
    static_assert(! Chained || Pins < N, "finishRun hands the last inputs back");

    // |x|, or +0 where x is not finite: a mask instead of a branch on the integer side
    alignas(16) static const std::uint32_t magnitude[4] { 0x7fffffffu, 0u, 0u, 0u };
    const __m128 ax = _mm_and_ps(_mm_load_ss(c.inputs[0].value),
                                 _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(magnitude))));
    const float x = _mm_cvtss_f32(_mm_and_ps(ax, _mm_cmple_ss(ax, _mm_set_ss(std::numeric_limits<float>::max()))));
    T a;
    if constexpr (std::is_same_v<T, float>)
        a = (float) ((double) (x * c.loadScale * 0.25f) * 0.71);
    else
        a = (double) x * c.loadScale * 0.25 * 0.71;

    // the phasor as one pair: (cos, sin) * stepCos + (sin, cos) * (-stepSin, stepSin)
    static_assert(phasorIsOnePair<standard_powersupply<T, N, M>>, "one load takes the phasor");
    const __m128d cs = _mm_loadu_pd(&c.mainsCos);
    const __m128d sc = _mm_shuffle_pd(cs, cs, 1);
    // |sin| masked in sc's register, where std::abs on the sine spread it again for itself
    const T r = (T) _mm_cvtsd_f64(_mm_and_pd(sc, _mm_castsi128_pd(_mm_set_epi64x(0, 0x7fffffffffffffff))));
    c.mainsPhase += c.mainsStep;
    const __m128d turned = _mm_add_pd(_mm_mul_pd(cs, _mm_load_pd(c.turnCos)), _mm_mul_pd(sc, _mm_load_pd(c.turnSin)));
    // the radius's square in both lanes (c² + s² and s² + c², the same bits), so g is one pair
    const __m128d squares = _mm_mul_pd(turned, turned);
    const __m128d radius = _mm_add_pd(squares, _mm_shuffle_pd(squares, squares, 1));
    const __m128d g = _mm_sub_pd(_mm_set1_pd(1.5), _mm_mul_pd(_mm_set1_pd(0.5), radius));
    const __m128d unit = _mm_mul_pd(turned, g);
    _mm_storeu_pd(&c.mainsCos, unit);

    T level[N];
    const T held = c.nodeLevel[0];
    const T u = r > held ? r : held;
    level[0] = c.sourceFilter.processFirstOrder(u, 0, levelGuard {});
    const T m = unitClamp(c.drainFilter.processFirstOrder(a, 0, levelGuard {}));
    level[0] = positive(level[0] - m * c.dropDepth);
    c.nodeLevel[0] = level[0];
    T last = held;   // Chained: node i - 1's level of the step before
    for (int i = 1; i < N; ++i)
    {
        if constexpr (Chained)
        {
            if (M == 1 && i == 1)
            {
                const T next = c.chokeFilter.y1[0];
                level[i] = c.chokeFilter.processSampleAfter(level[i - 1], last, 0, levelGuard {});
                last = next;
            }
            else
            {
                auto& f = c.nodeFilters[i];
                const T next = f.y1[0];
                typename genfilter<T>::firstOrderRun run(f, 0);
                run.x1 = last;
                level[i] = run.step(level[i - 1], levelGuard {});
                f.y1[0] = run.y1;
                last = next;
            }
        }
        else if constexpr (M == 1)
            level[i] = i == 1 ? c.chokeFilter.processSample(level[i - 1], 0, levelGuard {})
                              : c.nodeFilters[i].processFirstOrder(level[i - 1], 0, levelGuard {});
        else
            level[i] = c.nodeFilters[i].processFirstOrder(level[i - 1], 0, levelGuard {});
        // the other levels are their filters' last outputs, which finishRun reads back
        if constexpr (Pins == N)
            c.nodeLevel[i] = level[i];
    }

    // Chained: the head step of the fed loops, compiled for AVX
    constexpr int head = Pins < 4 ? Pins : 4;
    writePins<head, N, Chained && head == 2 && std::is_same_v<T, float>>(c.outputs, level, c.nodeVoltage, c.sagNorm);
    if constexpr (Pins > 4)
        writePins<Pins - 4>(c.outputs + 4, level + 4, c.nodeVoltage + 4, c.sagNorm);
}

// After a run of at least one step of supplySampleWriting: every level and pin as its last
// step would have left them with all pins.
template <typename T, int N, int M>
__attribute__((always_inline)) inline void finishRun(standard_powersupply<T, N, M>& c) noexcept
{
    for (int i = 1; i < N; ++i)
    {
        auto& f = M == 1 && i == 1 ? c.chokeFilter : c.nodeFilters[i];
        f.x1[0] = c.nodeLevel[i - 1];
        c.nodeLevel[i] = f.y1[0];
    }
    constexpr int head = N < 4 ? N : 4;
    writePins<head>(c.outputs, c.nodeLevel, c.nodeVoltage, c.sagNorm);
    if constexpr (N > 4)
        writePins<N - 4>(c.outputs + 4, c.nodeLevel + 4, c.nodeVoltage + 4, c.sagNorm);
}

// The supply's step at the head of the three-row loop. A held run whose rows after it (and the
// loop's feed and capture) read none of its pins past the first two, HT's and HT2's as the
// shipped amps' power stages read them, writes only those each sample and the rest once at its
// end: the same values wherever the run's rows can read them.
template <typename T, int N, int M>
struct supplyLoopLead
{
    using supply = standard_powersupply<T, N, M>;
    static constexpr int readPins = 2;

    __attribute__((always_inline)) static void step(void* self) noexcept
    {
        supplySampleWriting<N>(*static_cast<supply*>(self));
    }
    __attribute__((always_inline)) static void headStep(void* self) noexcept
    {
        supplySampleWriting<readPins, true>(*static_cast<supply*>(self));
    }

    template <typename Held>
    __attribute__((always_inline)) static void run(void* self, void* second, void* third, const float* feed,
                                                   const float* capture, int count, Held&& held) noexcept
    {
        auto& c = *static_cast<supply*>(self);
        if (readsOnlyHead(c, second, third, feed, capture) && chained(c))
        {
            held(std::integral_constant<void (*)(void*), &headStep> {});
            if (count > 0)
                finishRun(c);
        }
        else
            held(std::integral_constant<void (*)(void*), &step> {});
    }

    // whether every node filter's last input carries the bits of the level it came from (HT's, or
    // the filter before's output), as every step leaves them
    static bool chained(const supply& c) noexcept
    {
        for (int i = 1; i < N; ++i)
        {
            const auto& f = M == 1 && i == 1 ? c.chokeFilter : c.nodeFilters[i];
            const T* from = i == 1 ? &c.nodeLevel[0] : (M == 1 && i == 2 ? c.chokeFilter.y1 : c.nodeFilters[i - 1].y1);
            if (std::memcmp(&f.x1[0], from, sizeof(T)) != 0)
                return false;
        }
        return true;
    }

    // whether no input of the two circuits, nor feed or capture, is a pin from readPins on
    static bool readsOnlyHead(supply& c, void* second, void* third, const float* feed, const float* capture) noexcept
    {
        const auto from = reinterpret_cast<std::uintptr_t>(c.outputs[readPins].value);
        const auto to = reinterpret_cast<std::uintptr_t>(c.outputs[N - 1].value + 2);
        auto outside = [&](const float* p) {
            const auto a = reinterpret_cast<std::uintptr_t>(p);
            return a < from || a >= to;
        };
        for (void* row : { second, third })
            for (const auto& in : static_cast<spicecircuit<T>*>(row)->inputs)
                if (! outside(in.value))
                    return false;
        return outside(feed) && outside(capture);
    }
};
}   // namespace

template <typename T, int N, int M>
__attribute__((always_inline)) inline void standard_powersupply<T, N, M>::supplySample(void* self) noexcept
{
    supplySampleWriting<N>(*static_cast<standard_powersupply*>(self));
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::processSupplySample(void* self) noexcept
{
    supplySample(self);
}

template <typename T, int N, int M>
void standard_powersupply<T, N, M>::processSupplySampleAvx(void* self) noexcept
{
    supplySample(self);
}

template <typename T, int N, int M>
fedLoopFunction standard_powersupply<T, N, M>::getFedLoop(const processFunction* rows, int count) noexcept
{
    // the variants of the supplies ahead of the amps' three-row loops, in float as the plug-in plays
    // them (each a copy of the loop's two bodies); the others keep their step through its pointer
    // (and those with a choke ahead of a splitter and the power stage solving its loop over it)
    constexpr bool tail = M == 0 && N <= 5, pair = M == 1 && (N == 4 || N == 5);
    if constexpr (std::is_same_v<T, float> && (tail || pair))
        if (count == 3 && rows[0].object == static_cast<void*>(this) && rows[0].function == &processSupplySampleAvx)
        {
            constexpr supplyLoopLead<T, N, M> lead {};
            // each form only for its own variants (each instantiates the loops' bodies)
            fedLoopFunction loop;
            if constexpr (tail)
                loop = spicekernels::fedTailPairLoopAfter<T, lead>(rows[1].function, rows[2].function);
            else
                loop = spicekernels::fedLeadPairLoopAfter<T, lead>(rows[1].function, rows[2].function);
            if (loop != nullptr)
                return loop;
        }
    return spicecircuit<T>::getFedLoop(rows, count);
}

#define TW_SUPPLY_VARIANTS(T)                     \
    template class standard_powersupply<T, 3, 1>; \
    template class standard_powersupply<T, 4, 0>; \
    template class standard_powersupply<T, 4, 1>; \
    template class standard_powersupply<T, 5, 0>; \
    template class standard_powersupply<T, 5, 1>; \
    template class standard_powersupply<T, 6, 0>;
TW_SUPPLY_VARIANTS(float)
TW_SUPPLY_VARIANTS(double)
#undef TW_SUPPLY_VARIANTS
