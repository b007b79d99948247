#include "common/archive/attention.h"
#include "tests/support/buildpath.h"
#include "tests/support/simulator_helper.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/helperbackend.h"
#include "common/spice/bridge/spicebridge.h"
#include <algorithm>
#include <atomic>
#include <thread>
#include "tests/spice/netlisttesthelpers.h"
#include "tests/spice/overdrivefixtures.h"
#include <cmath>
#include <complex>

namespace
{
using namespace netlistanalysis;

// An RC low-pass on a divided bias: R1 from the input, R2 to a 4.5 V rail, C1 to ground.
void rcLowpass(spicedefinition& d)
{
    const char* text =
        "* Circuit name: rc_lowpass\nVA InA 0 0 AC 1\nR1 InA OutA {R1}\nR2 OutA vb {R2}\n"
        "V2 vb 0 4.5\nC1 OutA 0 {C1}\n";
    for (auto& n : d.m_netlists)
        n.m_text = text;
    d.m_parts = { part("R1", 10000), part("R2", 30000), part("C1", 2.2e-8) };
    d.m_kind = SPICE_KIND_NONE;
    d.m_hasInA = true;
    d.m_hasOutA = true;
    d.m_inputPins.add("InA");
    d.m_outputPins.add("OutA");
}

int simulatorRuns()
{
    return getSimulatorStats().runs;
}

// Response of the playing filter at hz, from its impulse response.
std::complex<double> playedResponse(spicepathfilter& f, double hz, double fs)
{
    spicepathfilter copy = f;
    copy.clearState();
    std::complex<double> sum = 0.0;
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / fs;
    for (int n = 0; n < 1 << 16; ++n)
    {
        const double y = copy.process(n == 0 ? 1.0 : 0.0, 0);
        sum += y * std::polar(1.0, -w * n);
    }
    return sum;
}

double dB(std::complex<double> v)
{
    return 20.0 * std::log10(std::abs(v));
}

class SpiceAnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { boxes.add(r.message); });
    }
    void TearDown() override { setAttentionTestHook({}); }

    template <typename T>
    static void prepare(spicecircuit<T>& c, double fs = 44100.0)
    {
        c.sampleRate = fs;
        c.prepareStage1();
        c.analyse(0);
        c.prepareAtSampleRate();
    }

    juce::StringArray boxes;
};

TEST_F(SpiceAnalysisTest, OperatingPointOfTheBiasDivider)
{
    auto c = makeModel<double>("rc", rcLowpass);
    prepare(*c);
    // 4.5 V through 30k against 10k to the grounded input
    EXPECT_NEAR(findOperatingPointValue(c->m_model.m_operatingPoint, "OutA"), 4.5 * 10000.0 / 40000.0, 1e-6);
    EXPECT_NEAR(findOperatingPointValue(c->m_model.m_operatingPoint, "Vvb"), 4.5, 1e-9);
    EXPECT_NEAR(findOperatingPointValue(c->m_model.m_operatingPoint, "Ir2"), 4.5 / 40000.0, 1e-9);
    EXPECT_EQ(findOperatingPointValue(c->m_model.m_operatingPoint, "nosuchnode"), 0.0);
    EXPECT_NE(c->m_model.m_opHash, 0u);
}

TEST_F(SpiceAnalysisTest, PoleZeroPassInstallsAFilterMatchingTheSimulator)
{
    auto c = makeModel<double>("rc", rcLowpass);
    prepare(*c);
    auto& f = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    ASSERT_TRUE(f.accepted);
    EXPECT_NE(c->m_model.m_poleZeroHashA, 0u);

    // the simulator's own response of the same deck
    spiceprobes probes;
    spicepolezero pz;
    probes.paths[SPICE_PATH_INA_OUTA].wanted = pz.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(c->m_model.m_poleZeroLinesA, "InA", probes, pz, c->m_model.m_nodeAliases), 0);
    ASSERT_EQ(pz.paths[SPICE_PATH_INA_OUTA].poles.size(), 1u);
    // R1 || R2 with C1
    const double rp = 10000.0 * 30000.0 / 40000.0;
    EXPECT_NEAR(pz.paths[SPICE_PATH_INA_OUTA].poles[0].real(), -1.0 / (rp * 2.2e-8), 1.0);
    const auto& responses = probes.paths[SPICE_PATH_INA_OUTA].responses;
    ASSERT_EQ(responses.size(), probes.frequencies.size());
    int compared = 0;
    for (size_t k = 0; k < responses.size(); ++k)
    {
        if (probes.frequencies[k] > 10000.0)
            continue;   // far from Nyquist only: the digital map bends the top octave
        ++compared;
        EXPECT_NEAR(dB(playedResponse(f, probes.frequencies[k], 44100.0)), dB(responses[k]), 0.01)
            << probes.frequencies[k] << " Hz";
    }
    EXPECT_GE(compared, 3);
    // a path the deck does not have carries no signal
    auto& b = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTB];
    EXPECT_NEAR(std::abs(playedResponse(b, 1000.0, 44100.0)), 0.0, 1e-12);
}

TEST_F(SpiceAnalysisTest, SameDeckRunsNoSimulatorAndAChangedPartDoes)
{
    auto c = makeModel<double>("rc", rcLowpass);
    prepare(*c);
    const auto hash = c->m_model.m_poleZeroHashA;
    const int before = simulatorRuns();
    prepare(*c);
    EXPECT_EQ(simulatorRuns(), before);
    EXPECT_EQ(c->m_model.m_poleZeroHashA, hash);

    const double oldDc = std::abs(playedResponse(c->m_model.m_pathFilters[0], 20.0, 44100.0));
    c->storeParameter("R2", 10000.0, true);
    prepare(*c);
    EXPECT_GT(simulatorRuns(), before);
    EXPECT_NE(c->m_model.m_poleZeroHashA, hash);
    // the low-frequency gain follows the new divider: 0.75 -> 0.5
    EXPECT_NEAR(oldDc, 0.75, 1e-3);
    EXPECT_NEAR(std::abs(playedResponse(c->m_model.m_pathFilters[0], 20.0, 44100.0)), 0.5, 1e-3);
}

TEST_F(SpiceAnalysisTest, FailedRunKeepsThePreviousDesign)
{
    auto c = makeModel<double>("rc", rcLowpass);
    prepare(*c);
    auto& f = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    const auto before = playedResponse(f, 1000.0, 44100.0);

    // no simulator: every run fails
    setSimulatorHelperPath("/nonexistent/tw_spice_helper");
    shutdownSimulator();
    c->storeParameter("R1", 22000.0, true);
    const int runs = simulatorRuns();
    prepare(*c);
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);

    EXPECT_GT(simulatorRuns(), runs);
    EXPECT_NEAR(std::abs(playedResponse(f, 1000.0, 44100.0) - before), 0.0, 1e-12);
    // ten failed attempts remember the deck: the next preparation does not try it again
    const int after = simulatorRuns();
    prepare(*c);
    EXPECT_EQ(simulatorRuns(), after);
}

// The helper on which every deck's first request times out, as on a loaded machine.
class stallingBackend : public SimulatorBackend
{
public:
    stallingBackend() { helper.setPath(TW_SPICE_HELPER_PATH); }

    SimReply load(const std::vector<std::string>& cards) override
    {
        fresh = std::find(seen.begin(), seen.end(), cards) == seen.end();
        if (fresh)
            seen.push_back(cards);
        return helper.load(cards);
    }
    SimReply run(const std::vector<std::string>& commands) override
    {
        if (fresh)
        {
            fresh = false;
            ++stalls;
            helper.stop();
            SimReply r;
            r.status = SimStatus::timedOut;
            return r;
        }
        return helper.run(commands);
    }
    SimReply listing() override { return helper.listing(); }
    void endRun() override { helper.endRun(); }

    int stalls = 0;

private:
    std::vector<std::vector<std::string>> seen;
    bool fresh = false;
    HelperBackend helper;
};

// The lowpass with the word that makes the fault helper hang on its pole-zero command.
void hangingLowpass(spicedefinition& d)
{
    rcLowpass(d);
    for (auto& n : d.m_netlists)
        n.m_text = "* tw_fault_hang\n" + n.m_text;
}

TEST_F(SpiceAnalysisTest, TimedOutRunIsRunAgainAsItWasAndPlaysTheCircuitsOwnAnalysis)
{
    auto reference = makeModel<double>("rc", rcLowpass);
    prepare(*reference);
    const auto wanted = playedResponse(reference->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 3000.0, 44100.0);

    // every analysis (operating point, pole-zero) meets one time-out first
    auto c = makeModel<double>("rc", rcLowpass);
    auto backend = std::make_shared<stallingBackend>();
    setSimulatorBackend(backend);
    prepare(*c);
    setSimulatorBackend(nullptr);
    EXPECT_GE(backend->stalls, 2);
    auto& f = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    ASSERT_TRUE(f.accepted);
    // the same deck, not a jittered one
    EXPECT_NEAR(std::abs(playedResponse(f, 3000.0, 44100.0) - wanted), 0.0, 1e-12);
    EXPECT_EQ(c->m_model.m_poleZeroHashA, reference->m_model.m_poleZeroHashA);
    EXPECT_NEAR(findOperatingPointValue(c->m_model.m_operatingPoint, "OutA"), 4.5 * 10000.0 / 40000.0, 1e-6);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("; ");
}

TEST_F(SpiceAnalysisTest, SimulatorThatKeepsTimingOutIsReportedAndTheCircuitKeepsItsSound)
{
    auto c = makeModel<double>("rc", hangingLowpass);
    prepare(*c);   // the real helper does not hang
    auto& f = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    ASSERT_TRUE(f.accepted);
    const auto before = playedResponse(f, 1000.0, 44100.0);

    setSimulatorHelperPath(TW_SPICE_FAULT_HELPER_PATH);
    setSimulatorTimeout(300);
    c->storeParameter("R1", 22000.0, true);
    const auto stats = getSimulatorStats();
    prepare(*c);
    const int timeouts = getSimulatorStats().timeouts - stats.timeouts;
    useSimulatorHelper();

    // one run and one retry of the same deck, then no jittered substitutes
    EXPECT_EQ(timeouts, 2);
    EXPECT_NEAR(std::abs(playedResponse(f, 1000.0, 44100.0) - before), 0.0, 1e-12);
    ASSERT_EQ(boxes.size(), 1) << boxes.joinIntoString("; ");
    EXPECT_TRUE(boxes[0].contains("did not finish the pole-zero analysis of rc in time")) << boxes[0];

    // not remembered as done: with a simulator that answers, the new divider plays
    boxes.clear();
    prepare(*c);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("; ");
    EXPECT_GT(std::abs(playedResponse(f, 1000.0, 44100.0) - before), 1e-3);
}

TEST_F(SpiceAnalysisTest, DiodeClipperTransferCurve)
{
    auto c = makeModel<double>("ts_clipping", overdrive::clipping);
    prepare(*c);
    auto& curve = c->m_model.m_curveA;
    ASSERT_GT(curve.getCount(), 20);
    EXPECT_LE(curve.getCount(), 255);
    // odd and bounded: the antiparallel diodes clip both half-waves alike
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < curve.getCount(); ++i)
    {
        lo = std::min(lo, curve.getPointY(i));
        hi = std::max(hi, curve.getPointY(i));
    }
    EXPECT_GT(hi, 0.0);
    EXPECT_NEAR(hi, -lo, 0.05 * hi);
    EXPECT_NE(c->m_model.m_dcHash, 0u);

    // same deck: the sweep is not run again; another pot position runs it
    const auto hash = c->m_model.m_dcHash;
    int runs = simulatorRuns();
    c->analyse(0);
    EXPECT_EQ(simulatorRuns(), runs);
    c->storeParameter("POSITION_RPOT", 0.2, true);
    c->analyse(0);
    EXPECT_GT(simulatorRuns(), runs);
    EXPECT_NE(c->m_model.m_dcHash, hash);
    EXPECT_GT(curve.getCount(), 20);
}

// What a prepared circuit plays from: its curve, operating point and path filter.
struct preparedResult
{
    std::vector<double> curve;
    spicenamedvalues operatingPoint;
    std::vector<double> impulse;
    bool operator==(const preparedResult& o) const
    {
        return curve == o.curve && operatingPoint == o.operatingPoint && impulse == o.impulse;
    }
};

template <typename T>
preparedResult resultOf(spicecircuit<T>& c)
{
    preparedResult r;
    for (int i = 0; i < c.m_model.m_curveA.getCount(); ++i)
    {
        r.curve.push_back(c.m_model.m_curveA.getPointX(i));
        r.curve.push_back(c.m_model.m_curveA.getPointY(i));
    }
    r.operatingPoint = c.m_model.m_operatingPoint;
    spicepathfilter f = c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    f.clearState();
    for (int n = 0; n < 256; ++n)
        r.impulse.push_back(f.process(n == 0 ? 1.0 : 0.0, 0));
    return r;
}

// The analysis cache in a folder of its own for one test, given up at its end.
struct cacheFolderScope
{
    cacheFolderScope() { setAnalysisCacheFolder(folder.getFullPathName()); }
    ~cacheFolderScope()
    {
        setAnalysisCacheFolder({});
        folder.deleteRecursively();
    }
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("tw_analysis_cache_" + juce::String::toHexString(juce::Random().nextInt64()));
};

TEST_F(SpiceAnalysisTest, ACircuitAnalysedBeforePreparesFromTheCacheAlike)
{
    const cacheFolderScope cache;
    struct model
    {
        const char* name;
        void (*define)(spicedefinition&);
    } models[] = { { "ts_clipping", overdrive::clipping }, { "rc", rcLowpass } };
    for (const auto& m : models)
    {
        auto first = makeModel<double>(m.name, m.define);
        const auto before = getSimulatorStats();
        prepare(*first);
        const auto simulated = getSimulatorStats();
        ASSERT_GT(simulated.runs, before.runs) << m.name;
        EXPECT_EQ(simulated.cachedRuns, before.cachedRuns) << m.name;

        // A new instance (a second load of the module), the helper ended.
        shutdownSimulator();
        auto second = makeModel<double>(m.name, m.define);
        prepare(*second);
        const auto cached = getSimulatorStats();
        EXPECT_EQ(cached.runs - simulated.runs, simulated.runs - before.runs) << m.name;
        EXPECT_EQ(cached.cachedRuns - simulated.cachedRuns, cached.runs - simulated.runs) << m.name;
        EXPECT_EQ(cached.helperStarts, simulated.helperStarts) << m.name;
        const auto a = resultOf(*first), b = resultOf(*second);
        EXPECT_FALSE(a.impulse.empty()) << m.name;
        EXPECT_TRUE(a == b) << m.name;
    }
}

// A diode gate reduced to its two switch positions: open keeps R2 (divider), closed removes it.
void gateLike(spicedefinition& d)
{
    rcLowpass(d);
    d.m_kind = SPICE_KIND_NOISEGATE;
    spiceswitch s;
    s.m_name = "SWITCH_DIODE_OPENED_CLOSED";
    s.m_removed[1].add("R2");
    d.m_switches.push_back(s);
}

TEST_F(SpiceAnalysisTest, GatePreparationDesignsBothSwitchPositions)
{
    auto c = makeModel<double>("gate", gateLike);
    prepare(*c);
    EXPECT_NEAR(std::abs(playedResponse(c->m_model.m_pathFilters[0], 20.0, 44100.0)), 0.75, 1e-3);
    EXPECT_NEAR(std::abs(playedResponse(c->m_altModel.m_pathFilters[0], 20.0, 44100.0)), 1.0, 1e-3);
    EXPECT_TRUE(c->getParameter("SWITCH_DIODE_OPENED_CLOSED").isVoid());
}

// An inverting gain-stage model whose DC netlist is an amplifier of -10 driving antiparallel
// diodes through a resistor, or,
// with flat set, a node held at 1 V whatever the input does.
definitionBuilder diodeStage(bool flat)
{
    return [flat](spicedefinition& d) {
        d.m_netlists[0].m_text = "* Circuit name: stage\nVA InA 0 0 AC 1\nR1 InA OutA {R1}\nR2 OutA 0 {R1}\n";
        d.m_netlists[1].m_text =
            flat ? "* Circuit name: stage\nVDCINPUT dcinput 0 0\nR1 dcinput x {R1}\nR2 x 0 {R1}\n"
                   "VH OutA 0 1\nR3 OutA 0 {R1}\n.dc VDCINPUT 0 1 0.1\n"
                 : "* Circuit name: stage\nVDCINPUT dcinput 0 0\nE1 y 0 0 dcinput 10\nR1 y OutA {R1}\n"
                   "D1 OutA 0 {D1}\nD2 0 OutA {D2}\n.dc VDCINPUT 0 1 0.1\n";
        d.m_netlists[2].m_text = "* Circuit name: stage\nVDCINPUT dcinput 0 0\nR1 dcinput OutA {R1}\nR2 OutA 0 {R1}\n";
        d.m_parts = { part("R1", 10000), part("D1", 0, "1N914"), part("D2", 0, "1N914") };
        d.m_kind = SPICE_KIND_TUBE;
        d.m_hasInA = true;
        d.m_hasOutA = true;
        d.m_nonlinear = true;
        d.m_inputPins.add("InA");
        d.m_outputPins.add("OutA");
    };
}

TEST_F(SpiceAnalysisTest, GainStageTransferCurveIsFittedWithoutSag)
{
    auto c = makeModel<double>("diodestage", diodeStage(false));
    prepare(*c);
    auto& curve = c->m_model.m_curveA;
    ASSERT_GT(curve.getCount(), 20);
    EXPECT_LE(curve.getCount(), 255);
    EXPECT_NE(c->m_model.m_dcHash, 0u);
    EXPECT_FALSE(c->m_sagActive);   // no supply input
    EXPECT_TRUE(boxes.isEmpty());
    // the diodes bound the output while the input spans many volts
    double xlo = 1e9, xhi = -1e9, ylo = 1e9, yhi = -1e9;
    for (int i = 0; i < curve.getCount(); ++i)
    {
        xlo = std::min(xlo, curve.getPointX(i));
        xhi = std::max(xhi, curve.getPointX(i));
        ylo = std::min(ylo, curve.getPointY(i));
        yhi = std::max(yhi, curve.getPointY(i));
    }
    EXPECT_GT(xhi - xlo, 10.0);
    EXPECT_LT(yhi - ylo, 2.0);
}

TEST_F(SpiceAnalysisTest, FlatGainStageReportsZeroGain)
{
    auto c = makeModel<double>("flatstage", diodeStage(true));
    c->sampleRate = 44100.0;
    c->prepareStage1();
    c->analyse(0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "A gain stage has zero gain: flatstage");
    EXPECT_GT(c->m_model.m_curveA.getCount(), 0);   // the fallback curve plays
}

// A netlist circuit with a lock of its own, standing in for the engine's processing lock.
class lockedModel : public builtModel<double>
{
public:
    explicit lockedModel(definitionBuilder b) : builtModel<double>("locked", std::move(b)) { this->lock = &processing; }
    juce::CriticalSection processing;
};

// Runs the helper, and at every simulator request asks from another thread whether the
// circuit's lock is free.
class lockProbeBackend : public SimulatorBackend
{
public:
    explicit lockProbeBackend(juce::CriticalSection& l) : lock(l) { helper.setPath(TW_SPICE_HELPER_PATH); }

    SimReply load(const std::vector<std::string>& cards) override
    {
        probe();
        return helper.load(cards);
    }
    SimReply run(const std::vector<std::string>& commands) override
    {
        probe();
        return helper.run(commands);
    }
    SimReply listing() override { return helper.listing(); }
    void endRun() override { helper.endRun(); }

    std::atomic<int> requests { 0 }, heldDuringRequest { 0 };

private:
    void probe()
    {
        ++requests;
        std::thread t([this] {
            if (lock.tryEnter())
                lock.exit();
            else
                ++heldDuringRequest;
        });
        t.join();
    }

    juce::CriticalSection& lock;
    HelperBackend helper;
};

TEST_F(SpiceAnalysisTest, SimulatorRunsOutsideTheCircuitLock)
{
    lockedModel c(rcLowpass);
    c.defineModel();
    c.declareParameters();
    auto backend = std::make_shared<lockProbeBackend>(c.processing);
    setSimulatorBackend(backend);
    prepare(c);
    // a pot change on the parameter thread: the same pass with blending
    c.storeParameter("R1", 4700.0, true);
    EXPECT_TRUE(c.runPoleZero(c.m_model, true, {}));
    setSimulatorBackend(nullptr);

    EXPECT_GT(backend->requests.load(), 0);
    EXPECT_EQ(backend->heldDuringRequest.load(), 0);
    EXPECT_TRUE(c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].accepted);
}

// One op-amp all-pass stage whose frequency resistor the phaser sweep steps.
void allpassStage(spicedefinition& d)
{
    const char* text =
        "* Circuit name: allpass\nVA InA 0 0 AC 1\nR1 InA nm {R1}\nR2 nm OutA {R1}\n"
        "Rallpassvariable InA np 100000 ac=100000\nC1 np 0 {C1}\nE1 OutA 0 np nm 1e6\n";
    for (auto& n : d.m_netlists)
        n.m_text = text;
    d.m_parts = { part("R1", 10000), part("C1", 1e-8) };
    d.m_kind = SPICE_KIND_PHASER;
    d.m_hasInA = true;
    d.m_hasOutA = true;
    d.m_inputPins.add("InA");
    d.m_outputPins.add("OutA");
}

TEST_F(SpiceAnalysisTest, PhaserSweepFillsTheTables)
{
    auto c = makeModel<double>("allpass", allpassStage);
    ASSERT_NE(c->m_modulation, nullptr);
    prepare(*c);
    auto& m = *c->m_modulation;
    ASSERT_GT(m.positionTable.getCount(), 5);
    // the break frequency 1 / (R C) with the whole resistor at the end of the sweep
    const int last = m.positionTable.getCount() - 1;
    EXPECT_NEAR(m.positionTable.getPointX(last), 1.0, 1e-9);
    EXPECT_NEAR(m.positionTable.getPointY(last), 1.0 / (100000.0 * 1e-8), 10.0);
    // frequency table: |pole| / 6.28 -> position, the inverse lookup of the sweep range
    EXPECT_NEAR((double) m.sweepTable.evaluate(1000.0 / 6.28), 1.0, 1e-3);
    // the table entries are first-order all-passes: zero and pole mirror each other
    // (near position 0 the break lies above 1e6 rad/s, where the zero is left out)
    for (int k : { 250, 500, 999 })
        EXPECT_NEAR((double) m.table[k].a * (double) m.table[k].b, -1.0, 1e-6) << k;
    EXPECT_NE((double) m.table[0].b, (double) m.table[999].b);
}

TEST(SpiceAnalysisHelpers, JitterMovesValuesOnlyWithinTheBound)
{
    juce::StringArray lines { "r1 a b 10000", "c1 a 0 2.2e-08", "va in 0 0 ac 1", "r2 a b 4.7k", "rx a b opt=1" };
    auto same = lines;
    jitterPassiveValues(same, 0, false);
    EXPECT_EQ(same, lines);

    for (int attempt : { 2, 9 })
        for (bool always : { false, true })
        {
            auto j = lines;
            jitterPassiveValues(j, attempt, always);
            const double bound = 0.005 * (attempt + (always ? 1 : 0));
            auto last = [](const juce::String& l) {
                return juce::StringArray::fromTokens(l, " ", "")[3].getDoubleValue();
            };
            EXPECT_LE(std::abs(last(j[0]) / 10000.0 - 1.0), bound + 1e-9);
            EXPECT_LE(std::abs(last(j[1]) / 2.2e-8 - 1.0), bound + 1e-9);
            EXPECT_LE(std::abs(last(j[3]) / 4700.0 - 1.0), bound + 1e-9);
            EXPECT_EQ(j[2], lines[2]);
            EXPECT_EQ(j[4], lines[4]);
        }
}

// A preparation repeats: the same deck detunes the same way on the same attempt.
TEST(SpiceAnalysisHelpers, JitterRepeatsForTheSameLinesAndAttempt)
{
    const juce::StringArray lines { "r1 a b 10000", "c1 a 0 2.2e-08", "r2 b 0 4700", "c2 b 0 1e-09" };
    auto first = lines, second = lines, other = lines;
    jitterPassiveValues(first, 3, false);
    jitterPassiveValues(second, 3, false);
    jitterPassiveValues(other, 4, false);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, lines);
    EXPECT_NE(first, other);
}

TEST(SpiceAnalysisHelpers, OperatingPointLookupPrefixes)
{
    const spicenamedvalues list { { "Vouta", 1.5 }, { "Ir1", 2e-3 }, { "dvx", 0.25 } };
    EXPECT_EQ(findOperatingPointValue(list, "OutA"), 1.5);
    EXPECT_EQ(findOperatingPointValue(list, "VOUTA"), 1.5);
    EXPECT_EQ(findOperatingPointValue(list, "iR1"), 2e-3);
    EXPECT_EQ(findOperatingPointValue(list, "dvX"), 0.25);
    EXPECT_EQ(findOperatingPointValue2(list, "gridu2", "outa"), 1.5);
    EXPECT_EQ(findOperatingPointValue2(list, "x", "y"), 0.0);
}

TEST(SpiceAnalysisHelpers, PathSlotsMapBetweenNumberings)
{
    EXPECT_EQ(bridgeSlotOfPath(SPICE_PATH_FILTER_INA_DCIN), SPICE_PATH_INA_DCIN);
    EXPECT_EQ(bridgeSlotOfPath(SPICE_PATH_FILTER_INB_OUTA), SPICE_PATH_INB_OUTA);
    EXPECT_EQ(bridgeSlotOfPath(SPICE_PATH_FILTER_OUTB_OUTD), SPICE_PATH_OUTB_OUTD);
    EXPECT_EQ(bridgeSlotOfPath(SPICE_PATH_FILTER_DCIN_DCOUT), SPICE_PATH_DCIN_DCOUT);
}
}   // namespace
