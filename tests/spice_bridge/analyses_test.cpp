#include "bridgefixture.h"
#include "common/spice/bridge/helper/ngspicebackend.h"
#include <algorithm>
#include <cmath>

using cplx = std::complex<double>;

#if defined(__SANITIZE_ADDRESS__) || defined(TW_ASAN_RUNTIME)
// The library leaks a little per run (one reason it runs in a helper); not our leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libngspice.so\n";
}
#endif

namespace
{
// k/q of ngspice 39 (CODATA 2014) times 300.15 K.
constexpr double thermalVoltage27C = 1.38064852e-23 / 1.6021766208e-19 * 300.15;

// Two-section RC ladder InA -> OutA (two poles, closed form below) and a lead-lag network
// InA -> vout2 (one pole, one zero), vout2 reached as OutB through the alias list.
const juce::StringArray ladderDeck = juce::StringArray {
    "* Circuit name: rc_ladder",
    ".pz 0 0 0 0 vol pz",
    "VA InA 0 DC 0 AC 1",
    "R1 InA n1 1k",
    "C1 n1 0 100n",
    "R2 n1 OutA 10k",
    "C2 OutA 0 10n",
    ".ac lin 3 250 750",
};
// Every natural frequency of a circuit is a pole of each of its paths, so the lead-lag
// network InA -> vout2 (one pole, one zero) has a deck of its own; vout2 is OutB by alias.
const juce::StringArray leadLagDeck = juce::StringArray {
    "* Circuit name: lead_lag", "VA InA 0 DC 0 AC 1", "R4 InA vout2 1k", "R5 vout2 nz 2k", "C3 nz 0 100n",
    ".ac lin 3 250 750",        ".pz 0 0 0 0 vol pz",
};
constexpr double R1 = 1e3, C1 = 100e-9, R2 = 10e3, C2 = 10e-9, R4 = 1e3, R5 = 2e3, C3 = 100e-9;

cplx ladder(cplx s)
{
    return 1.0 / (s * s * (R1 * C1 * R2 * C2) + s * (R1 * C1 + R2 * C2 + R1 * C2) + 1.0);
}
cplx leadLag(cplx s)
{
    return (1.0 + s * R5 * C3) / (1.0 + s * (R4 + R5) * C3);
}

void expectNear(cplx got, cplx want, double rel, const char* what)
{
    EXPECT_LE(std::abs(got - want), rel * std::abs(want)) << what << ": got " << got << " want " << want;
}

void prepareAll(spiceprobes& probes, spicepolezero& pz)
{
    for (int i = 0; i < SPICE_PATH_COUNT; ++i)
        probes.paths[i].wanted = pz.paths[i].wanted = true;
}
}   // namespace

TEST_F(SpiceBridgeTest, RcLadderPolesZeroAndProbesMatchClosedForm)
{
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    ASSERT_EQ(runPoleZeroNetlist(ladderDeck, "InA", probes, pz, {}), 0) << getSimulatorStats().lastProblem;

    EXPECT_EQ(probes.frequencies, (std::vector<double> { 20, 40, 250, 500, 750 }));
    const auto& ladderProbe = probes.paths[SPICE_PATH_INA_OUTA].responses;
    ASSERT_EQ(ladderProbe.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        expectNear(ladderProbe[i], ladder(cplx(0.0, 2.0 * M_PI * probes.frequencies[i])), 1e-6, "ladder response");

    // s^2 a + s b + 1 = 0
    const double a = R1 * C1 * R2 * C2, b = R1 * C1 + R2 * C2 + R1 * C2;
    const double d = std::sqrt(b * b - 4 * a);
    auto poles = pz.paths[SPICE_PATH_INA_OUTA].poles;
    ASSERT_EQ(poles.size(), 2u);
    std::sort(poles.begin(), poles.end(), [](cplx x, cplx y) { return x.real() > y.real(); });
    expectNear(poles[0], (-b + d) / (2 * a), 1e-6, "slow pole");
    expectNear(poles[1], (-b - d) / (2 * a), 1e-6, "fast pole");
    EXPECT_TRUE(pz.paths[SPICE_PATH_INA_OUTA].zeros.empty());

    // An InA run leaves the InB slots alone; paths whose pins are missing stay empty.
    for (int slot : { 2, 3, 9 })
        EXPECT_TRUE(probes.paths[slot].responses.empty() && pz.paths[slot].poles.empty()) << slot;
    EXPECT_TRUE(pz.paths[SPICE_PATH_OUTA_OUTC].poles.empty() && pz.paths[SPICE_PATH_OUTA_OUTC].zeros.empty());
}

TEST_F(SpiceBridgeTest, ClipperKeepsItsAudioBandPoleNotTheJunctionRoots)
{
    // One storage node pair (C1 and both diodes across OutA, 0): one pole. The diodes'
    // series resistance adds internal nodes whose roots lie near 4e11 rad/s and come
    // first in the simulator's list.
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    ASSERT_EQ(runPoleZeroNetlist(
                  deck({ "* clipper", "VA InA 0 DC 0 AC 1", "R1 InA OutA 10k", "C1 OutA 0 10n", "D1 OutA 0 dsi",
                         "D2 0 OutA dsi", ".model dsi D(Is=2.52n Rs=.568 N=1.752 Cjo=4p M=.4 tt=20n)",
                         ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" }),
                  "InA", probes, pz, {}),
              0)
        << getSimulatorStats().lastProblem;
    const auto& path = pz.paths[SPICE_PATH_INA_OUTA];
    ASSERT_EQ(path.poles.size(), 1u);
    // The junction capacitances (8 pF) and conductances at 0 V move the RC pole by <0.5 %.
    expectNear(path.poles[0], cplx(-1.0 / (10e3 * 10e-9), 0.0), 0.005, "RC pole");
    for (const auto& z : path.zeros)
        EXPECT_GT(std::abs(z), 1e9) << "a far zero only";
}

TEST_F(SpiceBridgeTest, SourceWithSeriesResistanceSolvesAtTheOriginalNodes)
{
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(deck({ "* rser", "V1 a 0 DC 2 Rser=1k", "R1 a 0 3k", ".op" }), op, {}), 0)
        << getSimulatorStats().lastProblem;
    EXPECT_EQ(op.size(), 2u);   // the added node and resistor are not the circuit's
    EXPECT_NEAR(valueOf(op, "Va"), 1.5, 1e-9);
    EXPECT_NEAR(valueOf(op, "Ir1"), 0.5e-3, 1e-12);

    // A path is driven at its input node, so the source's resistance is outside it:
    // C1 sees R2 || R1.
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    ASSERT_EQ(runPoleZeroNetlist(deck({ "* rser", "VB InB 0 AC 1 Rser=8", "R1 InB OutA 8", "R2 OutA 0 8",
                                        "C1 OutA 0 10u", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" }),
                                 "InB", probes, pz, {}),
              0)
        << getSimulatorStats().lastProblem;
    const auto& path = pz.paths[SPICE_PATH_INB_OUTA];
    ASSERT_EQ(path.poles.size(), 1u);
    expectNear(path.poles[0], cplx(-1.0 / (4.0 * 10e-6), 0.0), 1e-6, "pole");
    ASSERT_EQ(probes.paths[SPICE_PATH_INB_OUTA].responses.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const cplx z = 8.0 / (1.0 + cplx(0.0, 2.0 * M_PI * probes.frequencies[i] * 8.0 * 10e-6));
        expectNear(probes.paths[SPICE_PATH_INB_OUTA].responses[i], z / (8.0 + z), 1e-6, "OutA / InB");
    }
}

TEST_F(SpiceBridgeTest, ModelCardWithMakerWordsSolves)
{
    // Such words make the simulator give up for good; the numbers of the card still count.
    spiceoperatingpoint labelled, plain;
    ASSERT_EQ(runOperatingPointNetlist(deck({ "* d", "V1 a 0 5", "R1 a OutA 1k", "D1 OutA 0 dx",
                                              ".model dx D(Is=2.52n Rs=.568 N=1.752 mfg=OnSemi type=silicon)", ".op" }),
                                       labelled, {}),
              0)
        << getSimulatorStats().lastProblem;
    ASSERT_EQ(runOperatingPointNetlist(deck({ "* d", "V1 a 0 5", "R1 a OutA 1k", "D1 OutA 0 dx",
                                              ".model dx D(Is=2.52n Rs=.568 N=1.752)", ".op" }),
                                       plain, {}),
              0);
    EXPECT_EQ(labelled, plain);
    EXPECT_GT(valueOf(labelled, "Vouta"), 0.5);
}

TEST_F(SpiceBridgeTest, LeadLagPoleAndZeroThroughNodeAlias)
{
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    const spicenodealiases aliases { { "OutB", "vout2" } };
    ASSERT_EQ(runPoleZeroNetlist(leadLagDeck, "InA", probes, pz, aliases), 0) << getSimulatorStats().lastProblem;
    const auto& leadProbe = probes.paths[SPICE_PATH_INA_OUTB].responses;
    ASSERT_EQ(leadProbe.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        expectNear(leadProbe[i], leadLag(cplx(0.0, 2.0 * M_PI * probes.frequencies[i])), 1e-6, "lead-lag response");
    const auto& lead = pz.paths[SPICE_PATH_INA_OUTB];
    ASSERT_EQ(lead.poles.size(), 1u);
    ASSERT_EQ(lead.zeros.size(), 1u);
    expectNear(lead.poles[0], -1.0 / ((R4 + R5) * C3), 1e-6, "lead-lag pole");
    expectNear(lead.zeros[0], -1.0 / (R5 * C3), 1e-6, "lead-lag zero");
    EXPECT_TRUE(pz.paths[SPICE_PATH_INA_OUTA].poles.empty());   // no node OutA
}

TEST_F(SpiceBridgeTest, ComplexPoleComesOnceWithPositiveImaginaryPart)
{
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    ASSERT_EQ(runPoleZeroNetlist(deck({ "* rlc", "VA InA 0 AC 1", "R1 InA n1 100", "L1 n1 OutA 10m", "C1 OutA 0 1u",
                                        ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" }),
                                 "InA", probes, pz, {}),
              0);
    const auto& poles = pz.paths[SPICE_PATH_INA_OUTA].poles;
    ASSERT_EQ(poles.size(), 1u);
    // s^2 LC + s RC + 1 = 0
    const double LC = 10e-3 * 1e-6, RC = 100 * 1e-6;
    expectNear(poles[0], cplx(-RC / (2 * LC), std::sqrt(4 * LC - RC * RC) / (2 * LC)), 1e-6, "pole");
}

TEST_F(SpiceBridgeTest, PoleZeroPathNeedsCompleteProbesAndKeepsEarlierRoots)
{
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    pz.paths[SPICE_PATH_INA_OUTB].poles = { { -1.0, 0.0 } };   // already known: not recomputed
    const spicenodealiases aliases { { "OutB", "vout2" } };
    ASSERT_EQ(runPoleZeroNetlist(leadLagDeck, "InA", probes, pz, aliases), 0);
    EXPECT_EQ(probes.paths[SPICE_PATH_INA_OUTB].responses.size(), 5u);
    EXPECT_EQ(pz.paths[SPICE_PATH_INA_OUTB].poles, (std::vector<cplx> { { -1.0, 0.0 } }));
    EXPECT_TRUE(pz.paths[SPICE_PATH_INA_OUTB].zeros.empty());

    // Without the alias there is no node OutB: no probe responses, so no search either.
    spiceprobes probes2;
    spicepolezero pz2;
    prepareAll(probes2, pz2);
    ASSERT_EQ(runPoleZeroNetlist(leadLagDeck, "InA", probes2, pz2, {}), 0);
    EXPECT_TRUE(probes2.paths[SPICE_PATH_INA_OUTB].responses.empty());
    EXPECT_TRUE(pz2.paths[SPICE_PATH_INA_OUTB].poles.empty() && pz2.paths[SPICE_PATH_INA_OUTB].zeros.empty());
    // The dcinput path has a probe ratio denominator but no node: incomplete, skipped.
    EXPECT_TRUE(pz2.paths[SPICE_PATH_INA_DCIN].poles.empty());
}

TEST_F(SpiceBridgeTest, InBRunFillsOnlyInBSlots)
{
    spiceprobes probes;
    spicepolezero pz;
    prepareAll(probes, pz);
    ASSERT_EQ(runPoleZeroNetlist(deck({ "* b", "VA InA 0 AC 0", "VB InB 0 AC 1", "R1 InB OutA 1k", "C1 OutA 0 1u",
                                        "R2 InA OutA 10k", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" }),
                                 "InB", probes, pz, {}),
              0);
    EXPECT_EQ(probes.paths[SPICE_PATH_INB_OUTA].responses.size(), 5u);
    EXPECT_EQ(pz.paths[SPICE_PATH_INB_OUTA].poles.size(), 1u);
    for (int slot : { 0, 1, 4, 5, 6, 7, 8 })
        EXPECT_TRUE(probes.paths[slot].responses.empty()) << slot;
}

TEST_F(SpiceBridgeTest, DiodeOperatingPointSolvesItsEquation)
{
    spiceoperatingpoint op { { "stale", 1.0 } };
    const auto lines =
        deck({ "* diode", "V1 InA 0 5", "R1 InA OutA 1k", "D1 OutA 0 DMOD", ".model DMOD D(IS=1e-14 N=1)", ".op" });
    ASSERT_EQ(runOperatingPointNetlist(lines, op, {}), 0) << getSimulatorStats().lastProblem;

    // (5 - v) / 1k = Is (exp(v / Vt) - 1), solved by bisection
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i)
    {
        const double v = 0.5 * (lo + hi);
        ((5.0 - v) / 1e3 > 1e-14 * std::expm1(v / thermalVoltage27C) ? lo : hi) = v;
    }
    // to the simulator's convergence tolerance
    EXPECT_NEAR(valueOf(op, "Vouta"), lo, 1e-5);
    EXPECT_DOUBLE_EQ(valueOf(op, "Vina"), 5.0);
    EXPECT_NEAR(valueOf(op, "Ir1"), (5.0 - valueOf(op, "Vouta")) / 1e3, 1e-12);
    for (const auto& [name, value] : op)
    {
        EXPECT_NE(name, "stale");
        EXPECT_FALSE(name.containsChar('#')) << name;
    }
}

TEST_F(SpiceBridgeTest, TriodeOperatingPointAndGainUseOurPowerFunctions)
{
    // A child-law triode written with the global functions; pwr(-2,2) must be ours (4).
    const auto lines = deck({ "* triode", "VB vpp 0 250", "RP vpp OutA 100k", "RK cathode 0 1.5k", "RG InA 0 1meg",
                              "VA InA 0 DC 0 AC 1",
                              "BT OutA cathode I=1e-4*pwr(limit(v(InA,cathode) + v(OutA,cathode)/100, 0, 1000), 1.5)",
                              "BCHK chk 0 V=pwr(-2,2) + pwrs(-3,1)", "RCHK chk 0 1k", ".op", ".ac lin 3 250 750" });
    auto plateCurrent = [](double vg) {
        double lo = 0.0, hi = 250.0 / 101.5e3;
        for (int i = 0; i < 200; ++i)
        {
            const double I = 0.5 * (lo + hi), vk = I * 1.5e3, vp = 250.0 - I * 100e3;
            const double e = std::min(std::max(vg - vk + (vp - vk) / 100.0, 0.0), 1000.0);
            (1e-4 * std::pow(e, 1.5) > I ? lo : hi) = I;
        }
        return lo;
    };
    const double I = plateCurrent(0.0);

    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(lines, op, {}), 0) << getSimulatorStats().lastProblem;
    EXPECT_NEAR(valueOf(op, "Vouta"), 250.0 - I * 100e3, 1e-6 * 250.0);
    EXPECT_NEAR(valueOf(op, "Vcathode"), I * 1.5e3, 1e-6);
    EXPECT_NEAR(valueOf(op, "Irp"), I, 1e-9);
    EXPECT_DOUBLE_EQ(valueOf(op, "Vchk"), 4.0 - 3.0);

    spiceprobes probes;
    spicepolezero pz;
    probes.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(lines, "InA", probes, pz, {}), 0);
    ASSERT_EQ(probes.paths[SPICE_PATH_INA_OUTA].responses.size(), 5u);
    const double h = 1e-4;
    const double gain = -(plateCurrent(h) - plateCurrent(-h)) * 100e3 / (2 * h);
    for (const auto& r : probes.paths[SPICE_PATH_INA_OUTA].responses)
        expectNear(r, cplx(gain, 0.0), 1e-5, "small-signal gain");
}

namespace
{
const juce::StringArray clipperDeck = juce::StringArray {
    "* Circuit name: clipper", "VDCINPUT dcinput 0 0",    "R1 dcinput OutA 1k",   "D1 OutA 0 DMOD",
    "D2 0 OutA DMOD",          ".model DMOD D(IS=1e-14)", ".dc VDCINPUT 0 1 0.1",
};
}

TEST_F(SpiceBridgeTest, ClipperTransferCurveFollowsDiodesAndSteppingRule)
{
    spicesweep sweep;
    sweep.mode = 3;
    sweep.start = -9;
    sweep.stop = 9;
    sweep.slopeFactor = 0.3;
    sweep.steps = 100;
    sweep.maxPoints = 256;
    ASSERT_EQ(runDcSweepNetlist(clipperDeck, sweep, {}), 0) << getSimulatorStats().lastProblem;
    const size_t n = sweep.x.size();
    ASSERT_GT(n, 10u);
    ASSERT_EQ(sweep.output.size(), n);
    ASSERT_EQ(sweep.dcinput.size(), n);
    EXPECT_TRUE(sweep.outB.empty() && sweep.cathode.empty());

    for (size_t i = 0; i < n; ++i)
    {
        // Each point solves (x - y) / R = Is (e^(y/Vt) - e^(-y/Vt)); bisection for y.
        const double x = sweep.x[i];
        double lo = -std::abs(x), hi = std::abs(x);
        for (int k = 0; k < 200; ++k)
        {
            const double y = 0.5 * (lo + hi);
            const double diodes = 1e-14 * (std::expm1(y / thermalVoltage27C) - std::expm1(-y / thermalVoltage27C));
            ((x - y) / 1e3 > diodes ? lo : hi) = y;
        }
        // The simulator converges to its voltage tolerance, not to the last digit.
        EXPECT_NEAR(sweep.output[i], lo, 1e-5) << "x=" << x;
        EXPECT_DOUBLE_EQ(sweep.dcinput[i], x);
    }
    // First step a tenth of the range, later ones never longer, last point at or past stop.
    EXPECT_DOUBLE_EQ(sweep.x[0], -9.0);
    EXPECT_DOUBLE_EQ(sweep.x[1], -9.0 + 1.8);
    for (size_t i = 2; i < n; ++i)
    {
        const double e = 1.0 / (100 * 0.3);
        const double expected =
            sweep.output[i - 1] != sweep.output[i - 2] ? std::min(
                1.8, std::abs((sweep.x[i - 1] - sweep.x[i - 2]) / (sweep.output[i - 1] - sweep.output[i - 2])) * e)
                                                       : 1.8;
        EXPECT_NEAR(sweep.x[i] - sweep.x[i - 1], expected, 1e-12);
    }
    EXPECT_GE(sweep.x.back(), 9.0);
    EXPECT_LT(sweep.x[n - 2], 9.0);
    // Clipped: the output stays near a diode drop while the input swings 9 V.
    EXPECT_LT(std::abs(sweep.output.back()), 0.8);
}

TEST_F(SpiceBridgeTest, ModeOneRecordsOutputMinusInput)
{
    spicesweep sweep;
    sweep.mode = 1;
    sweep.start = -4.5;
    sweep.stop = 4.5;
    sweep.slopeFactor = 1;
    sweep.steps = 100;
    ASSERT_EQ(runDcSweepNetlist(clipperDeck, sweep, {}), 0);
    ASSERT_FALSE(sweep.x.empty());
    ASSERT_EQ(sweep.dcinput.size(), sweep.x.size());
    // Without the subtraction the last output would be a diode drop; with it, minus most of the input.
    EXPECT_LT(sweep.output.back(), -3.5);
}

TEST_F(SpiceBridgeTest, FixedStepSweepRecordsTheDocumentedInputs)
{
    spicesweep sweep;
    sweep.mode = 6;
    sweep.start = -1;
    sweep.stop = 10;
    sweep.slopeFactor = 1;
    sweep.steps = 100;
    sweep.fixedStep = true;
    ASSERT_EQ(runDcSweepNetlist(deck({ "* lin", "VDCINPUT dcinput 0 0", "R1 dcinput OutA 1k", "R2 OutA cathode 1k",
                                       "R3 cathode 0 1k", ".dc VDCINPUT 0 1 0.1" }),
                                sweep, {}),
              0);
    ASSERT_GE(sweep.x.size(), 3u);
    EXPECT_DOUBLE_EQ(sweep.x[0], -1.0);
    EXPECT_NEAR(sweep.x[1], 0.1, 1e-12);
    for (size_t i = 2; i < sweep.x.size(); ++i)
        EXPECT_NEAR(sweep.x[i] - sweep.x[i - 1], 0.11, 1e-12);
    EXPECT_GE(sweep.x.back(), 10.0);
    EXPECT_LT(sweep.x[sweep.x.size() - 2], 10.0);
    ASSERT_EQ(sweep.cathode.size(), sweep.x.size());
    EXPECT_NEAR(sweep.cathode.back(), sweep.x.back() / 3.0, 1e-9);
}

TEST_F(SpiceBridgeTest, SweepAroundBiasTakesDerivativesWithGridOpen)
{
    // RGRIDSHORT is open (1e9) for the derivatives and 0.1 ohm for the recorded sweep.
    spicesweep sweep;
    sweep.mode = 4;
    sweep.bias = 1.0;
    sweep.start = -10.0;   // span 10
    ASSERT_EQ(runDcSweepNetlist(deck({ "* around bias", "VDCINPUT dcinput 0 0", "R1 dcinput OutA 1k", "R2 OutA 0 1k",
                                       "RGRIDSHORT OutA 0 1meg", ".dc VDCINPUT 0 1 0.1" }),
                                sweep, {}),
              0)
        << getSimulatorStats().lastProblem;
    const double open = 1e3 * 1e9 / (1e3 + 1e9), shorted = 1e3 * 0.1 / (1e3 + 0.1);
    EXPECT_NEAR(valueOf(sweep.derivatives, "dVouta"), open / (1e3 + open), 1e-6);
    EXPECT_NEAR(valueOf(sweep.derivatives, "dVdcinput"), 1.0, 1e-9);
    EXPECT_NEAR(valueOf(sweep.derivatives, "dIr1"), 1.0 / (1e3 + open), 1e-9);
    // x from bias - span in steps of 4 until past bias + span (11 is not past it)
    const std::vector<double> xs { -9, -5, -1, 3, 7, 11, 15 };
    ASSERT_EQ(sweep.x.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
    {
        EXPECT_NEAR(sweep.x[i], xs[i], 1e-12);
        EXPECT_NEAR(sweep.output[i], xs[i] * shorted / (1e3 + shorted), 1e-9);
    }
}

TEST_F(SpiceBridgeTest, UnknownSweepModeFailsWithOne)
{
    spicesweep sweep;
    sweep.mode = 7;
    EXPECT_EQ(runDcSweepNetlist(clipperDeck, sweep, {}), 1);
}

TEST_F(SpiceBridgeTest, OutputImpedanceOfTenKilohmSource)
{
    spiceoutz outz;
    outz.frequency = 1000;
    ASSERT_EQ(runOutzNetlist(deck({ "* src", "V1 src 0 DC 5 AC 1", "RS src OutA 10k", "RB OutA 0 1meg",
                                    ".ac lin 3 250 750", "Rout_OUTZ 0 OutA 100meg" }),
                             outz, {}),
              0)
        << getSimulatorStats().lastProblem;
    const double expected = 10e3 * 1e6 / (10e3 + 1e6);   // the bias resistor is part of the source
    EXPECT_NEAR(outz.resistance, expected, 0.005 * expected);

    spiceoutz silent;
    silent.frequency = 1000;
    ASSERT_EQ(runOutzNetlist(deck({ "* src", "V1 src 0 DC 5 AC 0", "RS src OutA 10k", ".ac lin 3 250 750",
                                    "Rout_OUTZ 0 OutA 100meg" }),
                             silent, {}),
              0);
    EXPECT_EQ(silent.resistance, 50000.0);
}

TEST_F(SpiceBridgeTest, OutputImpedanceOfRcNetworksIsTheHalfVoltageLoad)
{
    // The measurement finds the load R at which the output falls to half its open value:
    // with the source impedance Z = a + jb, |R + Z| = 2R, so R = (a + sqrt(a^2 + 3|Z|^2)) / 3.
    auto halfVoltageLoad = [](cplx z) {
        return (z.real() + std::sqrt(z.real() * z.real() + 3.0 * std::norm(z))) / 3.0;
    };
    struct row
    {
        const char* series;
        const char* shunt;
        double r;
        double c;
        bool shuntAcross;
        double f;
    };
    const row rows[] = {
        { "R1 src OutA 10k", "C1 OutA 0 10n", 10e3, 10e-9, true, 1000 },   // low-pass: Z = R || 1/(jwC)
        { "R1 src OutA 4.7k", "C1 OutA 0 47n", 4.7e3, 47e-9, true, 1000 },
        { "C1 src OutA 22n", "R1 OutA 0 10k", 10e3, 22e-9, false, 1000 },   // high-pass: Z = the same parallel pair
        { "R1 src OutA 10k", "C1 OutA 0 10n", 10e3, 10e-9, true, 100 },
        // |Z| is 5207 ohm here, the half-voltage load 4444 ohm: the measurement gives the latter.
        { "R1 src OutA 7.5k", "C1 OutA 0 22n", 7.5e3, 22e-9, true, 1000 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.series) + ", " + r.shunt + " at " + std::to_string(r.f));
        spiceoutz outz;
        outz.frequency = r.f;
        ASSERT_EQ(runOutzNetlist(deck({ "* rc", "VA src 0 DC 1 AC 1", r.series, r.shunt, ".ac lin 3 250 750",
                                        "Rout_OUTZ 0 OutA 100meg" }),
                                 outz, {}),
                  0)
            << getSimulatorStats().lastProblem;
        const cplx zc(0.0, -1.0 / (2.0 * M_PI * r.f * r.c));
        const cplx z = r.r * zc / (r.r + zc);
        const double expected = halfVoltageLoad(z);
        EXPECT_NEAR(outz.resistance, expected, 0.002 * expected) << "|Z| = " << std::abs(z);
        if (r.r == 7.5e3)
        {
            EXPECT_NEAR(std::abs(z), 5207.0, 1.0);
            EXPECT_NEAR(outz.resistance, 4444.0, 10.0);
        }
    }
}

TEST_F(SpiceBridgeTest, PhaserSweepFindsTheAllPassCorner)
{
    // OutA = 2 V(na) - V(InA): an all-pass with pole -1/RC and zero +1/RC.
    spicephasersweep ph;
    ph.steps = 40;
    ph.taper = 1.0;
    ASSERT_EQ(runPhaserNetlist(deck({ "* allpass", "VA InA 0 AC 1", "RALLPASSVARIABLE InA na 100k", "C1 na 0 10n",
                                      "E1 OutA m na 0 2", "E2 m 0 InA 0 -1", ".pz 0 0 0 0 vol pz" }),
                               ph, {}),
              0)
        << getSimulatorStats().lastProblem;
    const double g = 0.9999;
    size_t expectedCount = 0;
    for (int i = 0; i < 40; ++i)
    {
        const double t = i / 39.0, R = g * t * t * 100e3 + (1 - g) * 100e3;
        if (1.0 / (R * 10e-9) / 6.28 < 1e6)
            ++expectedCount;
    }
    ASSERT_EQ(ph.points.size(), expectedCount);
    ASSERT_LT(expectedCount, 40u);   // the lowest resistances put the corner out of range
    for (const auto& p : ph.points)
    {
        const double R = g * p.position * p.position * 100e3 + (1 - g) * 100e3;
        EXPECT_NEAR(p.resistance, R, 1e-9 * R);
        EXPECT_NEAR(p.angularFrequency, 1.0 / (R * 10e-9), 1e-6 / (R * 10e-9));
    }
    EXPECT_DOUBLE_EQ(ph.points.back().position, 1.0);
}

TEST_F(SpiceBridgeTest, BlankLinesAndEndCardsDoNotChangeTheResult)
{
    spiceoperatingpoint plain, padded;
    ASSERT_EQ(runOperatingPointNetlist(deck({ "* d", "V1 a 0 2", "R1 a OutA 1k", "R2 OutA 0 3k", ".op" }), plain, {}),
              0);
    ASSERT_EQ(runOperatingPointNetlist(deck({ "* d", "\n", "V1 a 0 2", "", ".END", "R1 a OutA 1k", "\r\n",
                                              ".end trailing", "R2 OutA 0 3k", ".op" }),
                                       padded, {}),
              0);
    EXPECT_EQ(plain, padded);
    EXPECT_NEAR(valueOf(plain, "Vouta"), 1.5, 1e-12);
}

TEST_F(SpiceBridgeTest, InProcessBackendGivesTheSameResults)
{
    spiceprobes probesHelper, probesLocal;
    spicepolezero pzHelper, pzLocal;
    prepareAll(probesHelper, pzHelper);
    prepareAll(probesLocal, pzLocal);
    ASSERT_EQ(runPoleZeroNetlist(ladderDeck, "InA", probesHelper, pzHelper, {}), 0);
    setSimulatorBackend(std::shared_ptr<SimulatorBackend>(&NgspiceBackend::instance(), [](SimulatorBackend*) {}));
    ASSERT_EQ(runPoleZeroNetlist(ladderDeck, "InA", probesLocal, pzLocal, {}), 0);
    EXPECT_EQ(probesHelper.paths[0].responses, probesLocal.paths[0].responses);
    EXPECT_EQ(pzHelper.paths[0].poles, pzLocal.paths[0].poles);
}

TEST_F(SpiceBridgeTest, DoublePoleComesOncePerMultiplicity)
{
    // Two equal RC sections with a buffer between them: a double pole at -1/RC.
    spiceprobes probes;
    spicepolezero pz;
    probes.paths[SPICE_PATH_INA_OUTA].wanted = pz.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(deck({ "* double", "VA InA 0 AC 1", "R1 InA n1 1k", "C1 n1 0 1u", "E1 n2 0 n1 0 1",
                                        "R2 n2 OutA 1k", "C2 OutA 0 1u", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" }),
                                 "InA", probes, pz, {}),
              0);
    const auto& poles = pz.paths[SPICE_PATH_INA_OUTA].poles;
    ASSERT_EQ(poles.size(), 2u);
    for (const auto& p : poles)
        expectNear(p, cplx(-1000.0, 0.0), 1e-6, "double pole");
}

TEST_F(SpiceBridgeTest, GridSweepOfTriodeRecordsSolvedPointsAndBiasDerivatives)
{
    // Child-law triode; the grid follows dcinput through RIN (no grid current), whether
    // RGRIDSHORT beside it is open or shorted.
    const auto lines = deck({ "* Circuit name: triode_sweep", "VB vpp 0 250", "RP vpp OutA 100k", "RK cathode 0 1.5k",
                              "VDCINPUT dcinput 0 0", "RIN dcinput grid 10k", "RGRIDSHORT dcinput grid 1meg",
                              "BT OutA cathode I=1e-4*pwr(limit(v(grid,cathode) + v(OutA,cathode)/100, 0, 1000), 1.5)",
                              ".dc VDCINPUT 0 1 0.1" });
    auto plate = [](double vg) {
        double lo = 0.0, hi = 250.0 / 101.5e3;
        for (int i = 0; i < 200; ++i)
        {
            const double I = 0.5 * (lo + hi), vk = I * 1.5e3, vp = 250.0 - I * 100e3;
            const double e = std::min(std::max(vg - vk + (vp - vk) / 100.0, 0.0), 1000.0);
            (1e-4 * std::pow(e, 1.5) > I ? lo : hi) = I;
        }
        return 250.0 - lo * 100e3;
    };

    spicesweep sweep;
    sweep.mode = 2;
    sweep.bias = -1.0;
    sweep.start = -250.0;
    sweep.maxPoints = 256;
    ASSERT_EQ(runDcSweepNetlist(lines, sweep, {}), 0) << getSimulatorStats().lastProblem;
    ASSERT_GT(sweep.x.size(), 5u);
    ASSERT_LE(sweep.x.size(), 256u);
    ASSERT_EQ(sweep.output.size(), sweep.x.size());
    for (size_t i = 0; i < sweep.x.size(); ++i)
        EXPECT_NEAR(sweep.output[i], plate(sweep.x[i]), 1e-3) << "x=" << sweep.x[i];
    // The cut-off run-up is trimmed to two points above the knee threshold.
    const double u = plate(-250.0) - 0.1;
    ASSERT_GE(sweep.output.size(), 3u);
    EXPECT_GT(sweep.output[0], u);
    EXPECT_GT(sweep.output[1], u);
    EXPECT_LT(sweep.output[2], u);
    // The sweep reaches the flat end of the curve.
    EXPECT_LT(sweep.output.back(), plate(-1.0) - 20.0);
    EXPECT_NEAR(valueOf(sweep.derivatives, "dVouta"), (plate(-0.99) - plate(-1.01)) / 0.02, 1e-3);
}

TEST_F(SpiceBridgeTest, PathWhoseSearchGivesUpGetsTheRootsOfItsResponse)
{
    // A tone stack on which ngspice 39's search stops at its iteration limit and lists
    // no finite zero but the origin: its roots come from a fit of the AC response instead.
    const juce::StringArray toneStack {
        "* Circuit name: tone_stack_search_gives_up",
        "VA InA 0 DC 0 AC 1",
        "R2 n004 InA 1",
        "C1 n001 n004 47n",
        "R1 n001 0 220k",
        "R8 n001 n010 68k",
        "C5 n006 n001 270p",
        "C6 n011 n010 100n",
        "C7 n012 n010 47n",
        "C8 n009 n008 180p",
        "R9 n011 n013 10k",
        "R13 OutA n009 1",
        "C9 n012 0 15n",
        "R14 n008 n007 470k",
        "R15 0 n013 240001",
        "R16 n011 n007 36001",
        "R17 n006 n007 204001",
        "R18 0 n009 150001",
        "R19 n007 n009 850001",
        "R20 n012 0 1501",
        ".ac lin 3 250 750",
        ".pz 0 0 0 0 vol pz",
    };
    spiceprobes probes;
    spicepolezero pz;
    probes.paths[SPICE_PATH_INA_OUTA].wanted = pz.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(toneStack, "InA", probes, pz, {}), 0) << getSimulatorStats().lastProblem;
    const auto& path = pz.paths[SPICE_PATH_INA_OUTA];
    const auto& responses = probes.paths[SPICE_PATH_INA_OUTA].responses;
    ASSERT_EQ(responses.size(), 5u);

    // six storage node pairs: six poles, all stable; two zeros at DC among the zeros
    int poleCount = 0, zeroCount = 0;
    for (const auto& p : path.poles)
    {
        EXPECT_LT(p.real(), 0.0) << p;
        poleCount += p.imag() != 0.0 ? 2 : 1;
    }
    for (const auto& z : path.zeros)
        zeroCount += z.imag() != 0.0 ? 2 : 1;
    EXPECT_EQ(poleCount, 6);
    EXPECT_EQ(zeroCount, 6);
    EXPECT_EQ(std::count(path.zeros.begin(), path.zeros.end(), cplx(0.0, 0.0)), 2);

    // The roots give the simulator's response at the probes up to one complex gain.
    auto rational = [&](cplx s) {
        cplx h = 1.0;
        for (const auto& z : path.zeros)
            h *= z.imag() != 0.0 ? (s - z) * (s - std::conj(z)) : s - z;
        for (const auto& p : path.poles)
            h /= p.imag() != 0.0 ? (s - p) * (s - std::conj(p)) : s - p;
        return h;
    };
    const cplx gain = responses[0] / rational(cplx(0.0, 2.0 * M_PI * probes.frequencies[0]));
    for (size_t i = 1; i < responses.size(); ++i)
        expectNear(gain * rational(cplx(0.0, 2.0 * M_PI * probes.frequencies[i])), responses[i], 1e-4,
                   "probe response");
}
