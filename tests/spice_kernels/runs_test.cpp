#include "kerneltesthelpers.h"
#include "common/circuits/wrappedRun.h"
#include "common/circuits/jcCircuit.h"
#include "tests/support/avx_copies.h"
#include <bit>
#include <functional>
#include <span>
#include <cstdint>

// A member stepped over a run of samples in one call gives, sample for sample, the values
// of its per-sample function called once per sample; members that read more than input 0
// or write more than output 0 have no run form.
namespace kernelruns
{
constexpr double rate = 96000.0;
constexpr double pi = 3.14159265358979323846;

// A path with state worth stepping: a resonant pole pair, a real pole and a zero.
spiceroots pathRoots(double hz)
{
    spiceroots roots;
    roots.poles.push_back(pzComplex(-2.0 * pi * 0.3 * hz, 2.0 * pi * hz));
    roots.poles.push_back(pzComplex(-2.0 * pi * 0.3 * hz, -2.0 * pi * hz));
    roots.poles.push_back(pzComplex(-2.0 * pi * 3.0 * hz, 0.0));
    roots.zeros.push_back(pzComplex(-2.0 * pi * 20.0, 0.0));
    return roots;
}

void setPoles(spicepathfilter& f, double hz, double gain)
{
    ASSERT_TRUE(f.setFromPoleZero(rate, pathRoots(hz), { 1000.0 }, { pzComplex(gain, 0.0) }, 0));
    f.commitDesign(0);
}

// A glide to the same structure at hz over `frames` sample frames, under way.
void glideTo(spicepathfilter& f, double hz, double gain, int frames)
{
    ASSERT_TRUE(f.setFromPoleZero(rate, pathRoots(hz), { 1000.0 }, { pzComplex(gain, 0.0) }, 0));
    ASSERT_FALSE(f.commitDesign(frames));
    ASSERT_TRUE(f.inTransition());
}

using circuitMaker = std::function<std::unique_ptr<builtModel<float>>()>;

template <typename T = float>
std::unique_ptr<builtModel<T>> stage(bool outC, bool slew, bool acOnly, bool oversampled)
{
    auto c = makeModel<T>("tube", shapeDefinition(SPICE_KIND_TUBE, false, false, outC, false, false));
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 6.0);
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_OUTA_OUTC], 5000.0, 0.7);
    setSoftCurve(c->m_model.m_curveA);
    if (slew)
        c->m_model.m_slewA.setRate(rate, 2e4, false);
    c->acOnly = acOnly;
    c->oversampled = oversampled;
    return c;
}

// A stage with InB (each case wires it).
std::unique_ptr<builtModel<float>> stageWithInB(bool outC, bool slew = false, bool acOnly = false)
{
    auto c = makeModel<float>("tube", shapeDefinition(SPICE_KIND_TUBE, true, false, outC, false, false));
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 6.0);
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA], 800.0, 2.0);
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_OUTA_OUTC], 5000.0, 0.7);
    setSoftCurve(c->m_model.m_curveA);
    if (slew)
        c->m_model.m_slewA.setRate(rate, 2e4, false);
    c->acOnly = acOnly;
    return c;
}

// A linear network from InA (and InB) to OutA (and OutB), every path with its own poles.
std::unique_ptr<builtModel<float>> network(bool inB, bool outB)
{
    auto c = makeModel<float>("network", shapeDefinition(SPICE_KIND_LINEAR, inB, outB, false, false, false));
    auto* f = c->m_model.m_pathFilters;
    setPoles(f[SPICE_PATH_FILTER_INA_OUTA], 2000.0, 3.0);
    setPoles(f[SPICE_PATH_FILTER_INA_OUTB], 1500.0, 2.0);
    setPoles(f[SPICE_PATH_FILTER_INB_OUTA], 700.0, 1.5);
    setPoles(f[SPICE_PATH_FILTER_INB_OUTB], 900.0, 0.8);
    return c;
}

// A merging stage: InA and InB to OutA and OutB, both on to OutE, InB undriven.
std::unique_ptr<builtModel<float>> mergingStage(bool slew, bool acOnly)
{
    auto c = makeModel<float>("tube", shapeDefinition(SPICE_KIND_TUBE, true, true, false, false, true));
    auto* f = c->m_model.m_pathFilters;
    setPoles(f[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 6.0);
    setPoles(f[SPICE_PATH_FILTER_INA_OUTB], 2400.0, 4.0);
    setPoles(f[SPICE_PATH_FILTER_INB_OUTA], 800.0, 2.0);
    setPoles(f[SPICE_PATH_FILTER_INB_OUTB], 1100.0, 1.5);
    setPoles(f[SPICE_PATH_FILTER_OUTA_OUTE], 5000.0, 0.7);
    setPoles(f[SPICE_PATH_FILTER_OUTB_OUTE], 4200.0, 0.5);
    setSoftCurve(c->m_model.m_curveA);
    // OutB's curve harder than OutA's: a curve read on the wrong node shows
    setSoftCurve(c->m_model.m_curveB, 1.5);
    if (slew)
    {
        c->m_model.m_slewA.setRate(rate, 2e4, false);
        c->m_model.m_slewB.setRate(rate, 3e4, false);
    }
    c->acOnly = acOnly;
    return c;
}

std::unique_ptr<builtModel<float>> pathCircuit(int kind)
{
    auto c = makeModel<float>("path", shapeDefinition(kind, false, false, false, false, false));
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 2000.0, 3.0);
    return c;
}

std::unique_ptr<builtModel<float>> clipper(bool slew, bool oversampled)
{
    auto c = makeModel<float>("ts_clipping", shapeDefinition(SPICE_KIND_CLIPPER, false, false, false, false, false));
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 2500.0, 8.0);
    setSoftCurve(c->m_model.m_curveA);
    if (slew)
        c->m_model.m_slewA.setRate(rate, 2e4, false);
    c->oversampled = oversampled;
    return c;
}

template <typename T = float>
std::unique_ptr<builtModel<T>> clamped(bool oversampled)
{
    auto c = makeModel<T>("ratop", shapeDefinition(SPICE_KIND_OPAMP, false, false, false, false, false));
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 4000.0, 20.0);
    c->oversampled = oversampled;
    return c;
}

std::unique_ptr<builtModel<float>> gate()
{
    auto c =
        makeModel<float>("diodenoisegate_a", shapeDefinition(SPICE_KIND_NOISEGATE, false, false, false, false, false));
    c->sampleRate = rate;
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_DCIN], 500.0, 0.9);
    setPoles(c->m_altModel.m_pathFilters[SPICE_PATH_FILTER_INA_DCIN], 700.0, 0.3);
    setPoles(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 0.1);
    setPoles(c->m_altModel.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 1.0);
    setSoftCurve(c->m_model.m_curveA);
    c->m_gateLowpass.setLowPass(rate, 100.0, 0.7);
    return c;
}

// One of the paths gliding (the rest steady) to a design at hz over 300 frames, which end
// within a run.
template <typename Make>
std::unique_ptr<builtModel<float>> gliding(Make make, int path, double hz, double gain)
{
    auto c = make();
    glideTo(c->m_model.m_pathFilters[path], hz, gain, 300);
    return c;
}

// One of the paths a chain of no poles, the gain alone (the rest as made).
void setGainAlone(spicepathfilter& f, double gain)
{
    ASSERT_TRUE(f.setFromPoleZero(rate, spiceroots {}, { 1000.0 }, { pzComplex(gain, 0.0) }, 0));
    f.commitDesign(0);
    ASSERT_EQ(f.steadyPoleCount(), 0);
}

template <typename Make>
std::unique_ptr<builtModel<float>> gainAlone(Make make, int path, double gain)
{
    auto c = make();
    setGainAlone(c->m_model.m_pathFilters[path], gain);
    return c;
}

// One of the paths left ringing by a tone stepped through it on every channel slot (the rest as
// made): on an undriven input it rings down over the runs, standing only where it comes to rest.
template <typename Make>
std::unique_ptr<builtModel<float>> ringing(Make make, int path)
{
    auto c = make();
    auto& f = c->m_model.m_pathFilters[path];
    for (int i = 0; i < 200; ++i)
        for (int ch = 0; ch < spicepathfilter::channelSlots; ++ch)
            f.process(std::sin(0.05 * (ch + 1) * i), ch);
    return c;
}

// What InB reads in a case: its own test pin, its port's zeros (undriven), or InA's pair.
enum class inBWiring
{
    ownPin,
    open,
    onInA
};

struct runCase
{
    const char* what;
    circuitMaker make;
    inBWiring inB = inBWiring::ownPin;
};

const runCase runCases[] = {
    { "stage OutA curve", [] { return stage(false, false, false, false); } },
    { "stage OutC curve", [] { return stage(true, false, false, false); } },
    { "stage OutA slew curve", [] { return stage(false, true, false, false); } },
    { "stage OutC slew curve", [] { return stage(true, true, false, false); } },
    { "stage OutC path only", [] { return stage(true, false, true, false); } },
    { "stage InB open OutA curve", [] { return stageWithInB(false); }, inBWiring::open },
    { "stage InB open OutC curve", [] { return stageWithInB(true); }, inBWiring::open },
    { "stage OutA anti-aliased curve", [] { return stage(false, false, false, true); } },
    { "stage OutC anti-aliased curve", [] { return stage(true, false, false, true); } },
    { "merging stage InB open curve", [] { return mergingStage(false, false); }, inBWiring::open },
    { "merging stage InB open slew curve", [] { return mergingStage(true, false); }, inBWiring::open },
    { "merging stage InB open path only", [] { return mergingStage(false, true); }, inBWiring::open },
    { "stage InB on InA's pair OutA curve", [] { return stageWithInB(false); }, inBWiring::onInA },
    { "stage InB on InA's pair OutC curve", [] { return stageWithInB(true); }, inBWiring::onInA },
    { "stage InB on InA's pair OutA curve, InB's path gliding",
      [] { return gliding([] { return stageWithInB(false); }, SPICE_PATH_FILTER_INB_OUTA, 840.0, 2.4); },
      inBWiring::onInA },
    { "merging stage InB on InA's pair curve", [] { return mergingStage(false, false); }, inBWiring::onInA },
    { "merging stage InB on InA's pair slew curve", [] { return mergingStage(true, false); }, inBWiring::onInA },
    { "single path", [] { return pathCircuit(SPICE_KIND_LINEAR); } },
    { "single path of a small-signal stage",
      [] {
          auto c = pathCircuit(SPICE_KIND_TUBE);
          c->acOnly = true;
          return c;
      } },
    { "stage OutC curve, InA's path gliding",
      [] {
          return gliding([] { return stage(true, false, false, false); }, SPICE_PATH_FILTER_INA_OUTA, 3150.0, 7.0);
      } },
    { "stage OutC curve, OutC's path gliding",
      [] {
          return gliding([] { return stage(true, false, false, false); }, SPICE_PATH_FILTER_OUTA_OUTC, 5250.0, 0.8);
      } },
    { "stage InB open OutA curve, InB's path ringing",
      [] { return ringing([] { return stageWithInB(false); }, SPICE_PATH_FILTER_INB_OUTA); }, inBWiring::open },
    { "stage InB open OutC curve, InB's path ringing",
      [] { return ringing([] { return stageWithInB(true); }, SPICE_PATH_FILTER_INB_OUTA); }, inBWiring::open },
    { "stage InB open OutA curve, InB's path gliding",
      [] { return gliding([] { return stageWithInB(false); }, SPICE_PATH_FILTER_INB_OUTA, 840.0, 2.4); },
      inBWiring::open },
    { "merging stage InB open curve, InA's path to OutB gliding",
      [] { return gliding([] { return mergingStage(false, false); }, SPICE_PATH_FILTER_INA_OUTB, 2520.0, 4.5); },
      inBWiring::open },
    { "merging stage InB open curve, OutB's path to OutE gliding",
      [] { return gliding([] { return mergingStage(false, false); }, SPICE_PATH_FILTER_OUTB_OUTE, 4410.0, 0.6); },
      inBWiring::open },
    { "merging stage InB open curve, InA's path to OutA gliding",
      [] { return gliding([] { return mergingStage(false, false); }, SPICE_PATH_FILTER_INA_OUTA, 3150.0, 6.5); },
      inBWiring::open },
    { "merging stage InB on InA's pair slew curve, InB's path to OutA gliding",
      [] { return gliding([] { return mergingStage(true, false); }, SPICE_PATH_FILTER_INB_OUTA, 840.0, 2.3); },
      inBWiring::onInA },
    { "merging stage InB on InA's pair curve, InB's path to OutB gliding",
      [] { return gliding([] { return mergingStage(false, false); }, SPICE_PATH_FILTER_INB_OUTB, 1150.0, 1.7); },
      inBWiring::onInA },
    { "merging stage InB open path only, OutA's path to OutE gliding",
      [] { return gliding([] { return mergingStage(false, true); }, SPICE_PATH_FILTER_OUTA_OUTE, 5250.0, 0.8); },
      inBWiring::open },
    { "merging stage InB on InA's pair path only", [] { return mergingStage(false, true); }, inBWiring::onInA },
    { "single path gliding",
      [] { return gliding([] { return pathCircuit(SPICE_KIND_LINEAR); }, SPICE_PATH_FILTER_INA_OUTA, 2100.0, 3.5); } },
    { "single path of the gain alone",
      [] { return gainAlone([] { return pathCircuit(SPICE_KIND_LINEAR); }, SPICE_PATH_FILTER_INA_OUTA, 3.0); } },
    { "stage OutC curve, InA's path the gain alone",
      [] { return gainAlone([] { return stage(true, false, false, false); }, SPICE_PATH_FILTER_INA_OUTA, 1.5); } },
    { "stage OutC curve, OutC's path the gain alone",
      [] { return gainAlone([] { return stage(true, false, false, false); }, SPICE_PATH_FILTER_OUTA_OUTC, 0.7); } },
    { "stage OutC slew curve, OutC's path the gain alone",
      [] { return gainAlone([] { return stage(true, true, false, false); }, SPICE_PATH_FILTER_OUTA_OUTC, 0.7); } },
    { "stage InB open OutC curve, InB's path the gain alone",
      [] { return gainAlone([] { return stageWithInB(true); }, SPICE_PATH_FILTER_INB_OUTA, 2.0); }, inBWiring::open },
    { "stage InB on InA's pair OutA curve, InB's path the gain alone",
      [] { return gainAlone([] { return stageWithInB(false); }, SPICE_PATH_FILTER_INB_OUTA, 2.0); }, inBWiring::onInA },
    { "clipper", [] { return clipper(false, false); } },
    { "clipper slew", [] { return clipper(true, false); } },
    { "clipper anti-aliased", [] { return clipper(false, true); } },
    { "clamped stage", [] { return clamped(false); } },
    { "clamped stage anti-aliased", [] { return clamped(true); } },
    { "clamped stage anti-aliased, its path gliding",
      [] { return gliding([] { return clamped(true); }, SPICE_PATH_FILTER_INA_OUTA, 4200.0, 24.0); } },
    { "diode gate", gate },
};

// A plucked-string-like drive: a decaying tone with a click, loud enough for the curves, after
// silence (where the paths stand at rest, and a run reaches the note from it).
float driven[2] { 0.25f, -0.5f };
constexpr int silentLead = 300;

float drive(int n, int ch)
{
    if (n < silentLead)
        return 0.0f;
    n -= silentLead;
    const double t = (double) n / rate;
    const double v = 4.0 * std::exp(-3.0 * t) * std::sin(2.0 * pi * (ch == 0 ? 196.0 : 247.0) * t)
                     + ((n % 997) == 0 ? 2.5 : 0.0) + 0.3 * std::sin(2.0 * pi * 7100.0 * t);
    return (float) v;
}
}   // namespace kernelruns

TEST(KernelRuns, ARunGivesTheValuesOfOneCallPerSample)
{
    using namespace kernelruns;
    // lengths of each count of eight-float vectors modulo four, and of less than one
    const int runs[] = { 64, 1, 37, 256, 5, 128, 2, 300, 23, 31, 600 };
    for (const auto& rc : runCases)
        for (bool mono : { true, false })
        {
            auto byRun = rc.make();
            auto bySample = rc.make();
            testInputs runPins, samplePins;
            runPins.wire(*byRun);
            samplePins.wire(*bySample);
            for (auto* c : { byRun.get(), bySample.get() })
                if (rc.inB == inBWiring::open)
                    c->inputs[1].value = c->inputs[1].zero;
                else if (rc.inB == inBWiring::onInA)
                    c->inputs[1].value = c->inputs[0].value;
            const auto run = byRun->getBlockFunction(mono);
            ASSERT_TRUE(run.isValid()) << rc.what;
            EXPECT_EQ(run.object, byRun.get()) << rc.what;
            const auto step = bySample->getProcessFunction(mono);
            int at = 0;
            for (int k = 0; k < 50; ++k)
            {
                const int n = runs[k % std::size(runs)];
                std::vector<float> l((size_t) n), r((size_t) n), wantL((size_t) n), wantR((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = drive(at + i, 0);
                    r[(size_t) i] = drive(at + i, 1);
                    samplePins.pins[0][0] = l[(size_t) i];
                    samplePins.pins[0][1] = mono ? l[(size_t) i] : r[(size_t) i];
                    step();
                    wantL[(size_t) i] = bySample->outputs[0].value[0];
                    wantR[(size_t) i] = bySample->outputs[0].value[1];
                }
                run(l.data(), mono ? nullptr : r.data(), n);
                for (int i = 0; i < n; ++i)
                {
                    ASSERT_EQ(l[(size_t) i], wantL[(size_t) i])
                        << rc.what << (mono ? " mono" : " stereo") << " at " << at + i;
                    if (! mono)
                    {
                        ASSERT_EQ(r[(size_t) i], wantR[(size_t) i]) << rc.what << " stereo at " << at + i;
                    }
                }
                // the pin keeps the run's last pair, and the inputs read their wiring again
                EXPECT_EQ(byRun->outputs[0].value[0], bySample->outputs[0].value[0]) << rc.what;
                EXPECT_EQ(byRun->outputs[0].value[1], bySample->outputs[0].value[1]) << rc.what;
                EXPECT_EQ(byRun->inputs[0].value, runPins.pins[0]) << rc.what;
                if (rc.inB == inBWiring::onInA)
                {
                    EXPECT_EQ(byRun->inputs[1].value, runPins.pins[0]) << rc.what;
                }
                at += n;
            }
        }
}

// Oversampled, a member with a run runs in the mono wrapper's block function over a stretch:
// the up filter over it, the member's run over the doubled stretch, the down filter. Sample
// for sample that gives the values of the wrapper's per-sample function (up, member, down and
// up, member, down), for every member of the table, with InB on InA's pair redirected too,
// over runs within the wrapper's pass and across its passes.
TEST(KernelRuns, AnOversampledRunGivesTheValuesOfTheWrapperPerSample)
{
    using namespace kernelruns;
    // the wrapper's copy for AVX and the one without
    forEachAvxCopy([](bool) {
        const int runs[] = { 64, 1, 37, 256, 5, 128, 2, 65, 600 };
        for (const auto& rc : runCases)
        {
            auto byRun = rc.make();
            auto bySample = rc.make();
            circuitOutputPort runSource, sampleSource;
            for (auto [c, from] :
                 { std::pair { byRun.get(), &runSource }, std::pair { bySample.get(), &sampleSource } })
            {
                c->oversampled = true;
                ASSERT_TRUE(c->setPinLabel("InA", "in")) << rc.what;
                if (rc.inB == inBWiring::onInA)
                {
                    ASSERT_TRUE(c->setPinLabel("InB", "in")) << rc.what;
                }
                c->connectInput(from, "in");
                c->sampleRate = 2.0 * rate;
                c->prepareOversampling();
            }
            const auto step = bySample->getWrappedProcessFunction(true);
            byRun->getWrappedProcessFunction(true);
            wrappedRun record;
            const auto run = wrappedBlockFunction(*byRun, record, true);
            ASSERT_TRUE(run.isValid()) << rc.what;
            wrappedRun stereoRecord;
            EXPECT_FALSE(wrappedBlockFunction(*byRun, stereoRecord, false).isValid())
                << rc.what << ": stereo stays per sample";
            ASSERT_TRUE(byRun->wrapperMono.active) << rc.what << ": the laned histories";
            int at = 0;
            for (int k = 0; k < 40; ++k)
            {
                const int n = runs[k % std::size(runs)];
                std::vector<float> l((size_t) n), want((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = drive(at + i, 0);
                    sampleSource.set(l[(size_t) i], l[(size_t) i]);
                    step();
                    want[(size_t) i] = bySample->outputs[0].value[0];
                }
                run(l.data(), nullptr, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(l[(size_t) i], want[(size_t) i]) << rc.what << " at " << at + i;
                EXPECT_EQ(byRun->outputs[0].value[0], bySample->outputs[0].value[0]) << rc.what;
                EXPECT_EQ(byRun->privateInput[0], bySample->privateInput[0]) << rc.what;
                EXPECT_EQ(byRun->inputs[0].value, byRun->privateInput)
                    << rc.what << ": the input reads the wrapper again";
                at += n;
            }
        }
    });
}

// A merging stage without a curve passes OutA's and OutB's sums on to OutE's paths in double,
// per sample and over a run alike (a rounding to float there changes the output): the
// reference steps a third copy's paths one call at a time.
TEST(KernelRuns, AMergingStageWithoutACurveKeepsItsSumsInDouble)
{
    using namespace kernelruns;
    for (inBWiring wiring : { inBWiring::open, inBWiring::onInA })
        for (bool mono : { true, false })
        {
            const char* what = wiring == inBWiring::open ? "InB open" : "InB on InA's pair";
            auto bySample = mergingStage(false, true);
            auto byRun = mergingStage(false, true);
            auto reference = mergingStage(false, true);
            testInputs samplePins, runPins;
            samplePins.wire(*bySample);
            runPins.wire(*byRun);
            for (auto* c : { bySample.get(), byRun.get() })
                c->inputs[1].value = wiring == inBWiring::open ? c->inputs[1].zero : c->inputs[0].value;
            const auto step = bySample->getProcessFunction(mono);
            const auto run = byRun->getBlockFunction(mono);
            ASSERT_TRUE(run.isValid()) << what;
            auto* f = reference->m_model.m_pathFilters;
            const int n = 300;
            std::vector<float> l((size_t) n), r((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                l[(size_t) i] = drive(silentLead + i, 0);
                r[(size_t) i] = drive(silentLead + i, 1);
            }
            std::vector<float> runL = l, runR = r;
            run(runL.data(), mono ? nullptr : runR.data(), n);
            for (int i = 0; i < n; ++i)
            {
                samplePins.pins[0][0] = l[(size_t) i];
                samplePins.pins[0][1] = mono ? l[(size_t) i] : r[(size_t) i];
                step();
                for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                {
                    const float x = ch == 0 ? l[(size_t) i] : r[(size_t) i];
                    // InB as the step reads it: through the guard against subnormals
                    const float inB = wiring == inBWiring::open ? 0.0f : (x + 0.1f) - 0.1f;
                    const double a = (double) x, b = (double) inB;
                    const double sumA =
                        f[SPICE_PATH_FILTER_INA_OUTA].process(a, ch) + f[SPICE_PATH_FILTER_INB_OUTA].process(b, ch);
                    const double sumB =
                        f[SPICE_PATH_FILTER_INA_OUTB].process(a, ch) + f[SPICE_PATH_FILTER_INB_OUTB].process(b, ch);
                    const float want = (float) (f[SPICE_PATH_FILTER_OUTA_OUTE].process(sumA, ch)
                                                + f[SPICE_PATH_FILTER_OUTB_OUTE].process(sumB, ch));
                    ASSERT_EQ(bySample->outputs[0].value[ch], want)
                        << what << (mono ? " mono" : " stereo") << " step at " << i << " channel " << ch;
                    ASSERT_EQ((ch == 0 ? runL : runR)[(size_t) i], want)
                        << what << (mono ? " mono" : " stereo") << " run at " << i << " channel " << ch;
                }
            }
        }
}

TEST(KernelRuns, MembersReadingMoreThanInputZeroStayPerSample)
{
    using namespace kernelruns;
    struct row
    {
        const char* what;
        circuitMaker make;
    };
    const row rows[] = {
        { "splitter InB OutA OutB",
          [] { return makeModel<float>("ltp", shapeDefinition(SPICE_KIND_TUBE, true, true, false, false, false)); } },
        { "stage InB driven OutA",
          [] {
              auto c = stageWithInB(false);
              c->inputs[1].value = driven;
              return c;
          } },
        { "merging stage InB driven",
          [] {
              auto c = mergingStage(false, false);
              c->inputs[1].value = driven;
              return c;
          } },
        { "stage OutA OutB",
          [] { return makeModel<float>("t", shapeDefinition(SPICE_KIND_TUBE, false, true, false, false, false)); } },
        { "stage on a sagging supply",
          [] {
              auto c = stage(false, false, false, false);
              c->m_sagActive = true;
              return c;
          } },
        { "network OutA OutB",
          [] { return makeModel<float>("n", shapeDefinition(SPICE_KIND_LINEAR, false, true, false, false, false)); } },
        { "power stage",
          [] {
              return makeModel<float>("standard_powerstage_01", [](spicedefinition& d) {
                  d.m_kind = SPICE_KIND_POWERSTAGE;
                  d.m_hasInA = d.m_hasOutA = true;
                  d.m_inputPins.addArray({ "InA", "HT", "HT2", "InA_neg" });
                  d.m_outputPins.addArray({ "OutA", "Feedback" });
              });
          } },
    };
    for (const auto& r : rows)
        for (bool mono : { true, false })
        {
            auto c = r.make();
            EXPECT_FALSE(c->getBlockFunction(mono).isValid()) << r.what << (mono ? " mono" : " stereo");
            EXPECT_TRUE(c->getProcessFunction(mono).isValid()) << r.what;
        }
}

// A stage's OutC and OutD paths after its curves (stepped side by side where their pole counts
// match) give, bit for bit, each path's own step on the node it reads: against a stage that
// ends at OutA and OutB, its two outputs through filters of the same designs.
TEST(KernelRuns, AStagesOutputPathsGiveTheValuesOfTheirOwnSteps)
{
    using namespace kernelruns;
    // the OutD path with its real pole left out: a chain one pole shorter than OutC's
    const auto setShorter = [](spicepathfilter& f) {
        spiceroots roots = pathRoots(4200.0);
        roots.poles.pop_back();
        ASSERT_TRUE(f.setFromPoleZero(rate, roots, { 1000.0 }, { pzComplex(0.5, 0.0) }, 0));
        f.commitDesign(0);
    };
    for (bool inB : { false, true })
        for (bool sameCount : { true, false })
            for (bool mono : { true, false })
            {
                SCOPED_TRACE(std::string(inB ? "InB" : "no InB") + (sameCount ? ", equal counts" : ", unequal counts")
                             + (mono ? ", mono" : ", stereo"));
                const auto make = [&](bool outCD) {
                    auto c = makeModel<float>("ltp", shapeDefinition(SPICE_KIND_TUBE, inB, true, outCD, outCD, false));
                    auto* f = c->m_model.m_pathFilters;
                    setPoles(f[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 6.0);
                    setPoles(f[SPICE_PATH_FILTER_INA_OUTB], 2400.0, 4.0);
                    if (inB)
                    {
                        setPoles(f[SPICE_PATH_FILTER_INB_OUTA], 800.0, 2.0);
                        setPoles(f[SPICE_PATH_FILTER_INB_OUTB], 1100.0, 1.5);
                    }
                    setSoftCurve(c->m_model.m_curveA);
                    setSoftCurve(c->m_model.m_curveB, 1.5);
                    return c;
                };
                const auto setOutputPaths = [&](spicepathfilter& c, spicepathfilter& d) {
                    setPoles(c, 5000.0, 0.7);
                    if (sameCount)
                        setPoles(d, 4200.0, 0.5);
                    else
                        setShorter(d);
                };
                auto stage = make(true);
                auto nodes = make(false);
                setOutputPaths(stage->m_model.m_pathFilters[SPICE_PATH_FILTER_OUTA_OUTC],
                               stage->m_model.m_pathFilters[SPICE_PATH_FILTER_OUTB_OUTD]);
                auto pathC = std::make_unique<spicepathfilter>(), pathD = std::make_unique<spicepathfilter>();
                setOutputPaths(*pathC, *pathD);
                testInputs stagePins, nodePins;
                stagePins.wire(*stage);
                nodePins.wire(*nodes);
                const auto step = stage->getProcessFunction(mono);
                const auto nodeStep = nodes->getProcessFunction(mono);
                for (int n = 0; n < 3000; ++n)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (auto* pins : { &stagePins, &nodePins })
                        {
                            pins->pins[0][ch] = drive(n, mono ? 0 : ch);
                            pins->pins[1][ch] = 0.5f * drive(n + 300, mono ? 1 : 1 - ch);
                        }
                    step();
                    nodeStep();
                    for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                    {
                        const float c = (float) pathC->process((double) nodes->outputs[0].value[ch], ch);
                        const float d = (float) pathD->process((double) nodes->outputs[1].value[ch], ch);
                        ASSERT_EQ(stage->outputs[0].value[ch], c) << "sample " << n << " ch " << ch;
                        ASSERT_EQ(stage->outputs[1].value[ch], d) << "sample " << n << " ch " << ch;
                    }
                }
                EXPECT_NE(stage->outputs[0].value[0], 0.0f);   // the fixture drives the paths
            }
}

namespace kernelruns
{
// A side run: which input it reads from the side stretch (pin 1 or -1) and which output it
// writes to the side output (1 or -1); InB as the case wires it (ownPin: its samples come
// from a stretch of their own).
struct sideCase
{
    const char* what;
    circuitMaker make;
    inBWiring inB;
    int sideInput;
    int sideOutput;
};

const sideCase sideCases[] = {
    { "stage InB driven OutA curve", [] { return stageWithInB(false); }, inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutC curve", [] { return stageWithInB(true); }, inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutA slew curve", [] { return stageWithInB(false, true); }, inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutC slew curve", [] { return stageWithInB(true, true); }, inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutC path only", [] { return stageWithInB(true, false, true); }, inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutA curve, InB's path gliding",
      [] { return gliding([] { return stageWithInB(false); }, SPICE_PATH_FILTER_INB_OUTA, 840.0, 2.4); },
      inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutC slew curve, InA's path gliding",
      [] { return gliding([] { return stageWithInB(true, true); }, SPICE_PATH_FILTER_INA_OUTA, 3150.0, 7.0); },
      inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutC curve, OutC's path gliding",
      [] { return gliding([] { return stageWithInB(true); }, SPICE_PATH_FILTER_OUTA_OUTC, 5250.0, 0.8); },
      inBWiring::ownPin, 1, -1 },
    { "stage InB driven OutC curve, InB's path the gain alone",
      [] { return gainAlone([] { return stageWithInB(true); }, SPICE_PATH_FILTER_INB_OUTA, 2.0); }, inBWiring::ownPin,
      1, -1 },
    { "stage InB driven OutA curve, InA's path the gain alone",
      [] { return gainAlone([] { return stageWithInB(false); }, SPICE_PATH_FILTER_INA_OUTA, 1.5); }, inBWiring::ownPin,
      1, -1 },
    { "network OutA OutB", [] { return network(false, true); }, inBWiring::ownPin, -1, 1 },
    { "network OutA OutB, InA's path to OutB gliding",
      [] { return gliding([] { return network(false, true); }, SPICE_PATH_FILTER_INA_OUTB, 1600.0, 2.5); },
      inBWiring::ownPin, -1, 1 },
    { "network InB driven OutA", [] { return network(true, false); }, inBWiring::ownPin, 1, -1 },
    { "network InB driven OutA OutB", [] { return network(true, true); }, inBWiring::ownPin, 1, 1 },
    { "network InB driven OutA OutB, InB's path to OutB gliding",
      [] { return gliding([] { return network(true, true); }, SPICE_PATH_FILTER_INB_OUTB, 950.0, 1.1); },
      inBWiring::ownPin, 1, 1 },
    { "network InB open OutA OutB", [] { return network(true, true); }, inBWiring::open, -1, 1 },
    { "network InB on InA's pair OutA OutB", [] { return network(true, true); }, inBWiring::onInA, -1, 1 },
};

// InB's own drive: another tone, so a swapped or dropped input shows.
float sideDrive(int n, int ch)
{
    return 0.7f * drive(n + 4099, 1 - ch);
}
}   // namespace kernelruns

TEST(KernelRuns, ASideRunGivesTheValuesOfOneCallPerSample)
{
    using namespace kernelruns;
    const int runs[] = { 64, 1, 37, 256, 5, 128, 2, 65, 300, 600 };
    for (const auto& sc : sideCases)
        for (bool mono : { true, false })
        {
            const juce::String what = juce::String(sc.what) + (mono ? " mono" : " stereo");
            auto byRun = sc.make();
            auto bySample = sc.make();
            testInputs runPins, samplePins;
            runPins.wire(*byRun);
            samplePins.wire(*bySample);
            for (auto* c : { byRun.get(), bySample.get() })
                if (sc.inB == inBWiring::open)
                    c->inputs[1].value = c->inputs[1].zero;
                else if (sc.inB == inBWiring::onInA)
                    c->inputs[1].value = c->inputs[0].value;
            const auto run = byRun->getSideBlockFunction(mono);
            ASSERT_TRUE(run.isValid()) << what;
            EXPECT_EQ(run.object, byRun.get()) << what;
            EXPECT_EQ(run.sideInput, sc.sideInput) << what;
            EXPECT_EQ(run.sideOutput, sc.sideOutput) << what;
            const auto step = bySample->getProcessFunction(mono);
            int at = 0;
            for (int k = 0; k < 40; ++k)
            {
                const int n = runs[k % std::size(runs)];
                std::vector<float> l((size_t) n), r((size_t) n), bl((size_t) n), br((size_t) n);
                std::vector<float> ol((size_t) n, -99.0f), orr((size_t) n, -99.0f);
                std::vector<float> wantL((size_t) n), wantR((size_t) n), wantBL((size_t) n), wantBR((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = drive(at + i, 0);
                    r[(size_t) i] = drive(at + i, 1);
                    bl[(size_t) i] = sideDrive(at + i, 0);
                    br[(size_t) i] = sideDrive(at + i, 1);
                    samplePins.pins[0][0] = l[(size_t) i];
                    samplePins.pins[0][1] = mono ? l[(size_t) i] : r[(size_t) i];
                    samplePins.pins[1][0] = bl[(size_t) i];
                    samplePins.pins[1][1] = mono ? bl[(size_t) i] : br[(size_t) i];
                    step();
                    wantL[(size_t) i] = bySample->outputs[0].value[0];
                    wantR[(size_t) i] = bySample->outputs[0].value[1];
                    wantBL[(size_t) i] = bySample->outputs[1].value[0];
                    wantBR[(size_t) i] = bySample->outputs[1].value[1];
                }
                const bool sideIn = run.sideInput >= 0, sideOut = run.sideOutput >= 0;
                run(l.data(), mono ? nullptr : r.data(), sideIn ? bl.data() : nullptr,
                    sideIn && ! mono ? br.data() : nullptr, sideOut ? ol.data() : nullptr,
                    sideOut && ! mono ? orr.data() : nullptr, n);
                for (int i = 0; i < n; ++i)
                {
                    ASSERT_EQ(l[(size_t) i], wantL[(size_t) i]) << what << " at " << at + i;
                    if (! mono)
                    {
                        ASSERT_EQ(r[(size_t) i], wantR[(size_t) i]) << what << " at " << at + i;
                    }
                    if (sideOut)
                    {
                        ASSERT_EQ(ol[(size_t) i], wantBL[(size_t) i]) << what << " OutB at " << at + i;
                        if (! mono)
                        {
                            ASSERT_EQ(orr[(size_t) i], wantBR[(size_t) i]) << what << " OutB at " << at + i;
                        }
                    }
                }
                // every output keeps the run's last pair, and the inputs read their wiring again
                for (int o = 0; o < 2; ++o)
                {
                    EXPECT_EQ(byRun->outputs[o].value[0], bySample->outputs[o].value[0]) << what << " output " << o;
                    EXPECT_EQ(byRun->outputs[o].value[1], bySample->outputs[o].value[1]) << what << " output " << o;
                }
                EXPECT_EQ(byRun->inputs[0].value, runPins.pins[0]) << what;
                const float* wiredB = sc.inB == inBWiring::open    ? byRun->inputs[1].zero
                                      : sc.inB == inBWiring::onInA ? runPins.pins[0]
                                                                   : runPins.pins[1];
                EXPECT_EQ(byRun->inputs[1].value, wiredB) << what;
                at += n;
            }
        }
}

TEST(KernelRuns, MembersWithoutASideFormGiveNone)
{
    using namespace kernelruns;
    struct row
    {
        const char* what;
        circuitMaker make;
        inBWiring inB;
    };
    // a stage whose InB is undriven or on InA's pair has the plain run instead
    const row rows[] = {
        { "stage InB open OutA", [] { return stageWithInB(false); }, inBWiring::open },
        { "stage InB on InA's pair OutC", [] { return stageWithInB(true); }, inBWiring::onInA },
        { "stage InB driven on a sagging supply",
          [] {
              auto c = stageWithInB(false);
              c->m_sagActive = true;
              return c;
          },
          inBWiring::ownPin },
        { "splitter InB OutA OutB",
          [] { return makeModel<float>("ltp", shapeDefinition(SPICE_KIND_TUBE, true, true, false, false, false)); },
          inBWiring::ownPin },
        { "merging stage InB driven", [] { return mergingStage(false, false); }, inBWiring::ownPin },
        { "stage OutA", [] { return stage(false, false, false, false); }, inBWiring::ownPin },
        { "network InB open OutA", [] { return network(true, false); }, inBWiring::open },
        { "network InB on InA's pair OutA", [] { return network(true, false); }, inBWiring::onInA },
        { "clipper", [] { return clipper(false, false); }, inBWiring::ownPin },
    };
    for (const auto& r : rows)
        for (bool mono : { true, false })
        {
            auto c = r.make();
            testInputs pins;
            pins.wire(*c);
            if (r.inB == inBWiring::open)
                c->inputs[1].value = c->inputs[1].zero;
            else if (r.inB == inBWiring::onInA)
                c->inputs[1].value = c->inputs[0].value;
            EXPECT_TRUE(c->getProcessFunction(mono).isValid()) << r.what;
            EXPECT_FALSE(c->getSideBlockFunction(mono).isValid()) << r.what << (mono ? " mono" : " stereo");
        }
}

namespace kernelruns
{
// Plays a drive through a stage's run and through its per-sample step, in runs of the given
// lengths one after another (both stages reset before the run at resetAt, if any), and checks
// the run's outputs bit for bit: a value that is not a number passes as one, whichever NaN; any
// other bit for bit (-0 is not 0). The right channel reads the drive 13 samples further on.
template <typename Stage>
void expectRunGivesSteps(Stage& byRun, Stage& bySample, const std::function<float(int)>& x, bool mono,
                         std::span<const int> runs, const juce::String& what, int resetAt = -1)
{
    testInputs runPins, samplePins;
    runPins.wire(byRun);
    samplePins.wire(bySample);
    const auto run = byRun.getBlockFunction(mono);
    ASSERT_TRUE(run.isValid()) << what;
    const auto step = bySample.getProcessFunction(mono);
    const int channels = mono ? 1 : 2;
    int at = 0;
    for (int k = 0; k < 45; ++k)
    {
        if (k == resetAt)
        {
            byRun.resetState();
            bySample.resetState();
        }
        const int n = runs[(size_t) k % runs.size()];
        std::vector<float> io[2], want[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            io[ch].resize((size_t) n);
            want[ch].resize((size_t) n);
        }
        for (int i = 0; i < n; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                io[ch][(size_t) i] = x(at + i + (mono ? 0 : 13 * ch));
            samplePins.pins[0][0] = io[0][(size_t) i];
            samplePins.pins[0][1] = io[mono ? 0 : 1][(size_t) i];
            step();
            for (int ch = 0; ch < 2; ++ch)
                want[ch][(size_t) i] = bySample.outputs[0].value[ch];
        }
        run(io[0].data(), mono ? nullptr : io[1].data(), n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float got = io[ch][(size_t) i], wanted = want[ch][(size_t) i];
                if (std::isnan(wanted))
                    ASSERT_TRUE(std::isnan(got)) << what << " channel " << ch << " at " << at + i;
                else
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(wanted))
                        << what << " channel " << ch << " at " << at + i << ": " << got << " for " << wanted;
            }
        at += n;
    }
}
}   // namespace kernelruns

// The anti-aliased curve stage's run holds the segment its last input lay in, takes the
// one-segment mean from it while the next input stays inside (eight inputs at a time where all
// eight do) and walks from it to the next input's segment when it leaves: sample for sample and
// bit for bit the means of the per-sample step, which searches both ends every time, wherever
// the input moves (creeping over knots, sitting on one, jumping many segments or each count of
// them, leaving at any lane of eight for one sample or more, onto the knots by the end knots and
// beyond them, through values that are not numbers and the two zeros) and on a curve of one
// segment and on a full table, in runs that end at every lane, in both copies, on one channel
// and two, in float and in double. The path is a plain gain of 1, so the drive is what the
// curve reads; the right channel reads the drive further on.
TEST(KernelRuns, AnAntiAliasedCurveRunGivesTheMeansOfOneCallPerSampleWhereverItsInputMoves)
{
    using namespace kernelruns;
    struct drivenBy
    {
        const char* what;
        std::function<float(int)> x;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const drivenBy drives[] = {
        { "creeping from below the first knot to above the last", [](int i) { return -16.0f + 0.013f * (float) i; } },
        { "on knots, held and stepped one back and two on",
          [](int i) { return 0.25f * (float) ((i / 3) % 2 == 0 ? i / 6 - 30 : i / 6 - 31); } },
        { "jumping many segments", [](int i) { return (float) (12.0 * std::sin(2.0 * pi * 0.37 * i)); } },
        { "far beyond both end knots",
          [](int i) { return (i / 50) % 2 == 0 ? 40.0f + 0.5f * (float) (i % 7) : -40.0f; } },
        { "through values that are not numbers",
          [=](int i) { return i % 89 == 40    ? nan
                              : i % 131 == 70 ? inf
                                              : (float) (2.0 * std::sin(0.01 * i)); } },
        // from one of four middle segments to one of the first few, on to one of the last few
        // and back: long walks from every step of four that end near either end knot
        { "jumping to each of the first and last few segments",
          [](int i) {
              const float m = (float) ((i / 3) % 8), middle = 0.1f + 0.25f * (float) ((i / 24) % 4);
              return i % 3 == 0 ? middle : (i % 3 == 1 ? -14.9f + 0.25f * m : 14.9f - 0.25f * m);
          } },
        // one segment held for a while, left above for one sample and below for two, each at
        // a lane that moves on by one every time
        { "leaving a held segment for one sample or two",
          [](int i) {
              const int at = i % 9;
              return at == 4 ? 2.6f : (at == 7 || at == 8 ? -1.3f : 0.03f + 0.01f * (float) (i % 5));
          } },
        // leaves in a row that change their way (up by two, down by one, up and down by many),
        // meet a NaN and go on from it with nothing held, then find a segment held again, at
        // every lane
        { "leaving up, down and through values that are not numbers in a row",
          [=](int i) {
              const float row[] = { 0.6f, 0.35f, 2.1f, -1.7f, nan, 0.45f, 0.7f, -inf, 0.2f, 0.21f, 0.22f };
              const int at = i % 13;
              return at < (int) std::size(row) ? row[at] : 0.23f;
          } },
        // the segment from the knot at 0: -0 lies in it, so its means meet both zeros
        { "both zeros and small inputs in the segment from 0",
          [](int i) {
              const float in[] = { -0.0f, 0.0f, 0.1f, -0.0f, -0.0f, 0.2f, 0.0f, 0.0f, 0.05f, -0.0f, 0.0f };
              return in[i % std::size(in)];
          } },
        // from the segment at 0.5 up by each count of segments to thirteen and back down, onto
        // a knot or inside a segment: walks that end at each step of their steps of four
        { "stepping up and down by each count of segments",
          [](int i) {
              const int step = i / 2, d = 1 + step % 13;
              const float inside = (step / 13) % 2 == 0 ? 0.0f : 0.1f;
              return i % 2 == 0 ? 0.6f : 0.5f + 0.25f * (float) d + inside;
          } },
        // from the middle to each of the ten knots up to the last segment's (of the soft curve,
        // then of the full table) and down to the mirror of it, on them or halfway on, then back
        // up and to the middle: walks from either end or the middle that end by the end knots
        { "onto the knots by the end knots, from the middle and from the far end",
          [](int i) {
              const int at = i % 4, j = (i / 4) % 10;
              const float base = (i / 80) % 2 == 0 ? 12.5f : 29.5f;
              const float high = base + 0.25f * (float) j + ((i / 40) % 2 == 0 ? 0.0f : 0.125f);
              return at == 0 ? 0.3f : (at == 2 ? -high : high);
          } },
        // sweeps up over both end knots and back down by one segment a sample (onto the knots or
        // inside the segments) and by about one (one or two, none or one): the leaves to the
        // next segment and the one below, by the end segments too
        { "sweeping by about one segment a sample over both end knots and back",
          [](int i) {
              const float steps[] = { 0.25f, 0.3f, 0.2f };
              const int sweep = i / 600, at = i % 600;
              const float u = (float) (at < 300 ? at : 600 - at), inside = sweep % 2 == 0 ? 0.0f : 0.125f;
              return -41.0f + inside + steps[(sweep / 2) % 3] * u;
          } },
        // over a knot by either end knot (of the soft curve, then of the full table) and back, a
        // segment up, onto the knot and a segment down, at every lane
        { "stepping one segment up and back down over the knots by the end knots",
          [](int i) {
              const float knots[] = { -15.0f, -14.75f, 14.75f, 15.0f, -31.5f, -31.25f, 31.75f, 32.0f };
              const float off[] = { -0.1f, 0.1f, 0.0f };
              return knots[(i / 24) % std::size(knots)] + off[i % 3];
          } },
        // a middle segment left for each infinity, a NaN and -0, and found again after them
        { "infinities, NaN and -0 after inputs in the middle segments",
          [=](int i) {
              const float odd[] = { -inf, inf, nan, -0.0f };
              const int at = i % 7;
              return at == 3 ? odd[(i / 7) % std::size(odd)] : 0.4f + 0.3f * (float) at;
          } },
        // the end segments are open: an infinity after an input held there is not held
        { "infinities, the largest finite numbers and -0 after inputs beyond the end knots",
          [=](int i) {
              const float after[] = { -inf,  std::numeric_limits<float>::lowest(),
                                      inf,   std::numeric_limits<float>::max(),
                                      -0.0f, 0.0f };
              const int at = i % 24;
              return at % 4 == 3 ? after[(i / 4) % std::size(after)]
                                 : (at < 12 ? -30.0f - 0.25f * (float) at : 30.0f + 0.25f * (float) at);
          } },
    };
    struct curveOf
    {
        const char* what;
        int first, last;   // setSoftCurve's knots, or none for a line of one segment
        int knots;
    };
    const curveOf curves[] = {
        { "soft curve", -60, 60, 121 },
        { "one segment", 0, 0, 2 },
        // as many knots as a table takes (the walks' last reads end at its last entry)
        { "a full table", -126, 128, 255 },
    };
    const auto fit = [](auto& table, const curveOf& curve) {
        if (curve.last > curve.first)
            setSoftCurve(table, 3.0, curve.first, curve.last);
        else
            ASSERT_NE(fitTransferCurve(table, { -1.0, 1.0 }, { -0.5, 0.7 }, 0x10, 0.0f, nullptr), 1);
    };
    // around the four-input turns as well as the stretch's
    const int runs[] = { 64, 1, 37, 256, 5,   128, 2,   300, 3,   4,   7,   259,
                         6,  8, 9,  257, 255, 258, 260, 254, 511, 512, 513, 1030 };
    const auto inPrecision = [&]<typename T>(const char* precision) {
        forEachAvxCopy([&](bool avx) {
            for (const auto& curve : curves)
                for (bool outC : { false, true })
                    for (bool mono : { true, false })
                        for (const auto& d : drives)
                        {
                            const juce::String what = juce::String(precision) + curve.what
                                                      + (outC ? " OutC, " : " OutA, ") + (mono ? "mono, " : "stereo, ")
                                                      + (avx ? "AVX, " : "") + d.what;
                            auto byRun = stage<T>(outC, false, false, true);
                            auto bySample = stage<T>(outC, false, false, true);
                            for (auto* c : { byRun.get(), bySample.get() })
                            {
                                setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 1.0, rate);
                                fit(c->m_model.m_curveA, curve);
                                ASSERT_EQ(c->m_model.m_curveA.getKnotCount(), curve.knots) << what;
                            }
                            expectRunGivesSteps(*byRun, *bySample, d.x, mono, runs, what);
                            if (HasFatalFailure())
                                return;
                        }
        });
    };
    // the double stage's run too, on the same drives (its output is a float as the float one's)
    inPrecision.template operator()<float>("");
    if (HasFatalFailure())
        return;
    inPrecision.template operator()<double>("double, ");
}

// The anti-aliased clamp over a run gives, bit for bit, its per-sample values wherever the
// stage's output goes: along either rail and onto it exactly, by steps too small for the
// integrals (within the rails, over them, at the bound of small), by large steps between the
// rails and from one to the other, through both zeros, the largest floats, and values that are
// not numbers in a row and alone, in runs that end at every lane and by the stretch's end,
// started unprimed and reset on the way, in both copies, on one channel and two, in float and
// in double. The path is a plain gain of 1, so the drive is what the clamp reads, at +-2; the
// right channel reads the drive further on.
TEST(KernelRuns, AnAntiAliasedClampRunGivesTheValuesOfOneCallPerSampleWhereverItsOutputGoes)
{
    using namespace kernelruns;
    constexpr float limit = 2.0f;
    struct drivenBy
    {
        const char* what;
        std::function<float(int)> x;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const drivenBy drives[] = {
        // far out the integrals cancel: a step along a rail there is the rail all the same
        { "held on either rail and moving along it, onto it exactly, by far steps far out",
          [](int i) {
              const float on[] = { limit, 2.5f, 7.0f, limit, 40.0f, 1e30f, 3e7f, 1e12f, 1.0000001e12f };
              const float sign = (i / 11) % 2 == 0 ? 1.0f : -1.0f;
              return sign * on[i % std::size(on)];
          } },
        { "small steps creeping over both rails and back",
          [](int i) {
              const int at = i % 1200;
              const float x = 1.999f + 4e-5f * (float) (at < 600 ? at : 1200 - at);
              return (i / 1200) % 2 == 0 ? x : -x;
          } },
        { "small steps within the rails, around both zeros", [](int i) { return 1e-5f * (float) ((i % 40) - 20); } },
        { "steps about the bound of small, each side of it",
          [](int i) {
              const float step[] = { 2e-4f, 1.9999e-4f, 2.0001e-4f, 1e-4f, 3e-4f };
              return 0.5f + (i % 2 == 0 ? 0.0f : step[(i / 2) % std::size(step)]);
          } },
        { "large steps between the rails and over them",
          [](int i) { return (float) (3.0 * std::sin(2.0 * pi * 0.137 * i)); } },
        { "rail to rail each sample, and one sample off a rail",
          [](int i) {
              const int at = i % 12;
              return at < 6 ? (at % 2 == 0 ? 5.0f : -5.0f) : (at == 9 ? 1.0f : 3.0f);
          } },
        { "both zeros, alone and in rows, after values on and off the rails",
          [](int i) {
              const float in[] = { -0.0f, 0.0f, 3.0f, -0.0f, -0.0f, 0.2f, 0.0f, 0.0f, -4.0f, -0.0f, 0.0f, 1e-30f };
              return in[i % std::size(in)];
          } },
        { "the largest floats and far beyond the rails",
          [=](int i) {
              const float far[] = { big, -big, 1e30f, -1e30f, big, 0.5f, -big };
              return far[(i + i / 7) % std::size(far)];
          } },
        { "values that are not numbers alone, at every lane",
          [=](int i) {
              return i % 89 == 40    ? nan
                     : i % 131 == 70 ? inf
                     : i % 157 == 3  ? -inf
                                     : (float) (3.0 * std::sin(0.01 * i));
          } },
        { "values that are not numbers in a row, onto a rail after them",
          [=](int i) {
              const float row[] = { 0.6f, nan, nan, 2.5f, 3.0f, -inf, inf, -2.5f, 0.0f, 0.1f, 0.11f };
              const int at = i % 17;
              return at < (int) std::size(row) ? row[at] : 0.12f;
          } },
    };
    // around the four-sample turns as well as the stretches' (of 512 and 1024 samples)
    const int runs[] = { 64, 1,   37,  256, 5,   128, 2,   300, 3,    4,   7,    259,  6,    8,   513,
                         9,  257, 255, 258, 260, 254, 511, 512, 1030, 515, 1023, 1024, 1025, 2060 };
    const auto inPrecision = [&]<typename T>(const char* precision) {
        forEachAvxCopy([&](bool avx) {
            for (bool mono : { true, false })
                for (const auto& d : drives)
                {
                    const juce::String what =
                        juce::String(precision) + (mono ? "mono, " : "stereo, ") + (avx ? "AVX, " : "") + d.what;
                    auto byRun = clamped<T>(true);
                    auto bySample = clamped<T>(true);
                    for (auto* c : { byRun.get(), bySample.get() })
                    {
                        setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 1.0, rate);
                        c->m_model.m_outputClamp.clampLimit = (T) limit;
                    }
                    // unprimed again part way, as after a reset
                    expectRunGivesSteps(*byRun, *bySample, d.x, mono, runs, what, 23);
                    if (HasFatalFailure())
                        return;
                }
        });
    };
    inPrecision.template operator()<float>("");
    if (HasFatalFailure())
        return;
    inPrecision.template operator()<double>("double, ");
}
