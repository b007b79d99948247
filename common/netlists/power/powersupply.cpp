#include "common/netlists/power/powersupply.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/netlistreport.h"
#include <cmath>
#include <type_traits>

namespace
{
const char* const voltageNames[8] = { "VHT", "VHT2", "VA", "VB", "VC", "VD", "VE", "VF" };
const char* const loadNames[8] = { "RLOADHT", "RLOADHT2", "RLOADA", "RLOADB", "RLOADC", "RLOADD", "RLOADE", "RLOADF" };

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
        this->storeParameter(k < 0 ? juce::String("RLOADHTmin") : juce::String(loadNames[k]),
                             parallelSupplyLoad(answers), true);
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
        return { this, &standard_powersupply::processNothing };
    return { this, &standard_powersupply::processSupplySample };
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
void standard_powersupply<T, N, M>::processSupplySample(void* self) noexcept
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
