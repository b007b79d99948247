// Nanoseconds per sample of each kernel family, float and double, on hand-designed path
// filters (two complex pole pairs and a real pole per path) and fitted curves; and a chain
// of 20 tube stages at 48 kHz against the real-time budget.
#include "common/spice/kernels/kernelselect.h"
#include "common/spice/spicecircuit.h"
#include "common/spice/transfercurve.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = std::numbers::pi;

// A circuit whose definition comes from a function given at construction, so one class can stand
// for each kernel family. finaliseDefinition has to follow the builder, which fills in the pins
// and flags.
template <typename T>
class benchModel : public spicecircuit<T>
{
public:
    explicit benchModel(std::function<void(spicedefinition&)> b)
        : spicecircuit<T>("bench", 1, juce::ValueTree("circuit"), nullptr, nullptr), builder(std::move(b))
    {
    }
    void defineModel() override
    {
        builder(this->m_model);
        this->finaliseDefinition();
    }

private:
    std::function<void(spicedefinition&)> builder;
};

// Gives a path filter fixed roots instead of ones found by analysis. A root with an imaginary part
// stands for a conjugate pair, so the filter has five poles and three zeros. All real parts are
// negative, which keeps it stable.
void design(spicepathfilter& f)
{
    spiceroots r;
    r.poles = { pzComplex(-2.0 * pi * 300.0, 2.0 * pi * 900.0), pzComplex(-2.0 * pi * 2000.0, 2.0 * pi * 4000.0),
                pzComplex(-2.0 * pi * 40.0, 0.0) };
    r.zeros = { pzComplex(-2.0 * pi * 10.0, 0.0), pzComplex(-2.0 * pi * 800.0, 2.0 * pi * 1500.0) };
    f.setFromPoleZero(fs, r, {}, {}, 0);
    f.commitDesign(0);
}

// Samples 3 tanh(k x / 3) at 255 points from -12.7 to 12.7. The slope at zero is k and the output
// levels off at 3; with k = 2, an input of 1.5 gives about 2.28.
template <typename T>
void curve(alut<T, 256>& c, double k)
{
    std::vector<double> x, y;
    for (int i = -127; i <= 127; ++i)
    {
        x.push_back(i * 0.1);
        y.push_back(3.0 * std::tanh(k * i * 0.1 / 3.0));
    }
    fitTransferCurve(c, x, y, 0x0C, 0.0f, nullptr);
}

// Builds a circuit ready to run without any simulator: the definition first, then parameters and
// rate, then the filters, curves and helpers that an analysis would otherwise supply. The order of
// the pins string fixes the input indices, which runKernel relies on.
template <typename T>
std::unique_ptr<benchModel<T>> make(int kind, bool inB, bool outB, bool outC, bool outD, bool outE, bool direct,
                                   const char* pins)
{
    // The closure keeps the pins pointer, not the text; the callers pass string literals, which
    // stay valid.
    auto c = std::make_unique<benchModel<T>>([=](spicedefinition& d) {
        d.m_kind = kind;
        d.m_hasInA = d.m_hasOutA = true;
        d.m_hasInB = inB;
        d.m_hasOutB = outB;
        d.m_hasOutC = outC;
        d.m_hasOutD = outD;
        d.m_hasOutE = outE;
        d.m_hasDirectInA = d.m_hasDirectInB = direct;
        d.m_inputPins.addTokens(pins, ",", "");
        d.m_outputPins.addArray({ "OutA", "OutB" });
    });
    c->defineModel();
    c->declareParameters();
    c->sampleRate = fs;
    // The main and the alternative model get the same filters and curves, so it makes no
    // difference to the signal which one is read.
    for (auto* m : { &c->m_model, &c->m_altModel })
    {
        for (auto& f : m->m_pathFilters)
            design(f);
        curve(m->m_curveA, 2.0);
        curve(m->m_curveB, 1.5);
    }
    // A flatter curve, slope 1.2 against 2.0 and 1.5, merged into both curves of the main model to
    // stand for the sagged supply.
    alut<T, 256> sagged;
    curve(sagged, 1.2);
    mergeSaggedCurve(c->m_model.m_curveA, sagged, nullptr);
    mergeSaggedCurve(c->m_model.m_curveB, sagged, nullptr);
    c->m_transformer.setup(fs, 1.0, 1.0);
    c->setSpeakerInteraction("t=eq f=200 q=1 db=6,t=hs f=3000 q=0.7 db=-4,t=ls f=100 q=0.7 db=3");
    c->m_postLowpass.setLowPass(fs, 8000.0, 0.5);
    c->m_gateLowpass.setLowPass(fs, 100.0, 0.7);
    // The modulation part is not there for each kind, so its table, stages and sweep are set only
    // when it exists.
    if (c->m_modulation)
    {
        // 1000 entries rise evenly from -0.9 at j = 0 to 0.9 at j = 999.
        for (int j = 0; j < 1000; ++j)
            c->m_modulation->table[j].a = c->m_modulation->table[j].b = (T) (-0.9 + 1.8 * j / 999.0);
        c->m_modulation->setStages(6);
        c->m_modulation->setSweep(0.2, 0.8);
        c->m_modulation->setRate(1.0, fs);
    }
    return c;
}

// Points the first eight inputs at a local array, so the circuit must not be processed again after
// this function returns.
template <typename T>
void runKernel(benchmark::State& state, spicecircuit<T>& c, bool mono)
{
    float in[8][2] {};
    for (int i = 0; i < 8; ++i)
        c.inputs[i].value = in[i];
    in[1][1] = in[2][1] = 0.7f;      // supply weight on either supply pin
    // The process function is fetched once, after inputs and switches are set, and the loop then
    // calls it once per sample.
    const auto f = c.getProcessFunction(mono);
    constexpr int block = 512;
    float signal[block];
    for (int n = 0; n < block; ++n)
        signal[n] = (float) (1.5 * std::sin(2.0 * pi * 220.0 * n / fs));
    for (auto _ : state)
    {
        for (int n = 0; n < block; ++n)
        {
            // The right channel gets the mirrored signal, so stereo runs work on two different
            // inputs. Input 3 is the negative phase for the power stage and the first direct input
            // for case 3; families without a fourth pin do not declare it.
            in[0][0] = signal[n];
            in[0][1] = -signal[n];
            in[3][0] = in[3][1] = -signal[n];
            f();
        }
        benchmark::DoNotOptimize(c.outputs[0].value[0]);
    }
    state.SetItemsProcessed(state.iterations() * block);
    // shown with an SI prefix: "2.5n" is 2.5 ns per sample
    state.counters["per_sample"] = benchmark::Counter((double) state.iterations() * block,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The first argument picks the family and the second chooses mono. The case numbers, the switches
// after them and the names table share one order, so a new case has to be added in all of them.
template <typename T>
void family(benchmark::State& state)
{
    const int which = (int) state.range(0);
    const bool mono = state.range(1) != 0;
    std::unique_ptr<benchModel<T>> c;
    switch (which)
    {
        case 0: c = make<T>(1, false, false, false, false, false, false, "InA"); break;                  // single path
        case 1: c = make<T>(1, true, true, false, false, false, false, "InA,InB"); break;                // network A4
        case 2: c = make<T>(2, false, true, false, false, false, false, "InA,VPP"); break;               // stage A B
        case 3: c = make<T>(2, true, true, false, false, true, true, "InA,InB,VPP,DirectInA,DirectInB"); break;
        case 4: c = make<T>(8, false, false, false, false, false, false, "InA,HT,HT2,InA_neg"); break;   // power
        case 5: c = make<T>(3, false, false, false, false, false, false, "InA"); break;                  // clipper
        case 6: c = make<T>(5, true, false, false, false, false, false, "InA,InB"); break;               // clamped
        case 7: c = make<T>(10, false, false, false, false, false, false, "InA"); break;                 // gate
        default: c = make<T>(11, false, false, false, false, false, false, "InA"); break;                // phaser
    }
    // Slew and sag are switched on before runKernel, because that is where the process function is
    // fetched. The stages get both, the power stage only sag, the clipper and the clamped kernel
    // only slew.
    if (which == 2 || which == 3)
    {
        c->m_model.m_slewA.setRate(fs, 1e6, false);
        c->m_sagActive = true;
    }
    if (which == 4)
        c->m_sagActive = true;
    if (which == 5 || which == 6)
        c->m_model.m_slewA.setRate(fs, 1e6, false);
    if (which == 8)
        c->storeParameter("iOscillatorType", 1, true);
    static const char* names[] = { "single path", "network InB OutB", "stage A B slew sag", "stage OutE direct slew sag",
                                   "power stage alg 2 long sag", "clipper slew", "clamped InB slew", "diode gate",
                                   "phaser sine 6 stages" };
    state.SetLabel(juce::String(names[which]).toStdString() + (mono ? " mono" : " stereo"));
    runKernel(state, *c, mono);
}

// Runs twenty stages in series, one sample through the whole chain at a time.
template <typename T>
void chainOf20(benchmark::State& state)
{
    std::vector<std::unique_ptr<benchModel<T>>> chain;
    for (int i = 0; i < 20; ++i)
        chain.push_back(make<T>(2, false, false, true, false, false, false, "InA,VPP"));
    float source[2] {};
    // Each stage reads the output array of the one before it directly. The circuits are held by
    // unique_ptr, so these addresses stay valid, and the functions must run from first to last for
    // a sample to pass through in one go.
    for (int i = 0; i < 20; ++i)
        chain[(size_t) i]->inputs[0].value = i == 0 ? source : chain[(size_t) i - 1]->outputs[0].value;
    std::vector<processFunction> fns;
    for (auto& c : chain)
        fns.push_back(c->getProcessFunction(false));
    constexpr int block = 480;      // 10 ms
    for (auto _ : state)
    {
        for (int n = 0; n < block; ++n)
        {
            // A sine of about 382 Hz, the same on both channels, which starts again at zero in
            // each block.
            source[0] = source[1] = (float) std::sin(0.05 * n);
            for (auto& f : fns)
                f();
        }
        benchmark::DoNotOptimize(chain.back()->outputs[0].value[0]);
    }
    state.SetItemsProcessed(state.iterations() * block);
    // The time covers all twenty stages together: 5 us per sample would be 48000 x 5e-6 = 24 % of
    // real time.
    state.counters["per_sample"] = benchmark::Counter((double) state.iterations() * block,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("20 stereo tube stages with OutC; real-time share = 48000 x time per sample");
}
} // namespace

// Nine families, each in mono and stereo, make 18 runs per sample type.
BENCHMARK_TEMPLATE(family, float)->ArgsProduct({ benchmark::CreateDenseRange(0, 8, 1), { 1, 0 } });
BENCHMARK_TEMPLATE(family, double)->ArgsProduct({ benchmark::CreateDenseRange(0, 8, 1), { 1, 0 } });
BENCHMARK_TEMPLATE(chainOf20, float);
BENCHMARK_TEMPLATE(chainOf20, double);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
