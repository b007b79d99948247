#include "supply_fixture.h"
#include "tests/support/avx_copies.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/ci_prerequisite.h"
#include "tests/netlists_power/powerstagechecks.h"
#include "common/spice/kernels/kernelforms.h"
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <numeric>

// The supply per sample: levels, ripple and sag positions on the pins.
namespace
{
constexpr double rate = 48000.0;

const char* const allSupplies[] = { "powersupply_orangead30tc",
                                    "powersupply_KR77",
                                    "powersupply_orvund_qx14",
                                    "powersupply_b100",
                                    "powersupply_flathill_dual",
                                    "powersupply_cindral",
                                    "powersupply_ostrel45",
                                    "powersupply_f",
                                    "powersupply_qnt" };

// A supply prepared with one stage on HT whose smallest impedance sets the drop, and a
// drain source wired to its input.
template <typename T>
struct drainedSupply
{
    // the supply goes first: its pins refer to the stage and the drain
    loadStub stage;
    circuitOutputPort drain;
    std::unique_ptr<spicecircuit<T>> circuit;
    processFunction process;

    drainedSupply(const juce::String& name, double inzMin, double gridHz = 60.0)
        : stage(4000.0, inzMin), circuit(makeNetlistCircuit<T>(name))
    {
        if (circuit == nullptr)
            return;
        circuit->storeParameter("fGridHz", gridHz, true);
        wireTo(*circuit, 0, stage, "VPP");
        circuit->setPinLabel("Drain", "drain");
        circuit->connectInput(&drain, "drain");
        withSupply(*circuit, [&](auto& s) { process = prepareSupply(s, rate); });
    }

    int nodes() const
    {
        int n = 0;
        while (n < 8 && circuit->getOutputPinName(n).isNotEmpty())
            ++n;
        return n;
    }
    float left(int pin) const { return circuit->outputs[pin].value[0]; }
    float right(int pin) const { return circuit->outputs[pin].value[1]; }
    void run(int samples, const std::function<float(int)>& signal)
    {
        for (int k = 0; k < samples; ++k)
        {
            const float x = signal(k);
            drain.set(x, x);
            process();
        }
    }
};

// The drain that gives a smoothed load of about m for this supply.
template <typename T>
float drainFor(drainedSupply<T>& d, double m)
{
    double scale = 0.0;
    withSupply(*d.circuit, [&](auto& s) { scale = (double) s.loadScale; });
    return (float) (m / (scale * 0.25 * 0.71));
}

template <typename T>
bool isProcessing(drainedSupply<T>& d)
{
    bool yes = false;
    withSupply(*d.circuit, [&](auto& s) { yes = d.process.function == std::decay_t<decltype(s)>::supplyStep(); });
    return yes;
}

class SupplyProcessing : public simulatorTest
{
};

template <typename T>
void zeroDrainStaysSteady(const char* name)
{
    drainedSupply<T> d(name, 100.0);
    ASSERT_NE(d.circuit, nullptr);
    ASSERT_TRUE(isProcessing(d)) << name;
    std::vector<double> volts;
    for (int i = 0; i < d.nodes(); ++i)
    {
        volts.push_back(d.left(i));
        EXPECT_GT(volts.back(), 10.0) << name << " pin " << i;
        EXPECT_EQ(d.right(i), 1.0f);
    }
    double worst = 0.0;
    for (int k = 0; k < (int) rate; ++k)
    {
        d.run(1, [](int) { return 0.0f; });
        for (int i = 0; i < d.nodes(); ++i)
        {
            worst = std::max(worst, std::abs(d.left(i) / volts[(size_t) i] - 1.0));
            worst = std::max(worst, std::abs((double) d.right(i) - 1.0));
        }
    }
    const double bound = std::is_same_v<T, float> ? 1e-5 : 1e-9;
    EXPECT_LT(worst, bound) << name;
}

TEST_F(SupplyProcessing, ZeroDrainKeepsEveryNodeAtItsOperatingPoint)
{
    for (const auto* name : allSupplies)
    {
        zeroDrainStaysSteady<double>(name);
        zeroDrainStaysSteady<float>(name);
    }
}

std::complex<double> component(const std::vector<double>& x, double hz)
{
    std::complex<double> sum = 0.0;
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / (double) x.size();
    for (size_t n = 0; n < x.size(); ++n)
        sum += (x[n] - mean) * std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate);
    return sum * (2.0 / (double) x.size());
}

// A supply that heads a mono loop of three rows whose last two are a stage's and a power stage's
// steps of the one-function loop (here the four-output stage's member and the sag-curve power stage,
// as the Orvund's loop has them) answers with that loop, its own step inline: the supplies without
// a choke of up to five nodes, in float, where their step is the AVX copy. Any other supply, as the
// second row, with another circuit's row first, with other rows after it, or in a loop of two,
// answers as any circuit does (none, as it is not the loop's last row).
TEST_F(SupplyProcessing, AtTheHeadOfALoopOfAStageAndAPowerStageASupplyRunsItWithItsStepInline)
{
    using namespace spicekernels;
    const kernelFn stage = &stageKernelAvx<float, SHAPE_IB_A_B_C_D, false, true, STAGE_CURVE, false, 0, 1>;
    const kernelFn power = &powerStageKernelAvx<float, 2, false, POWER_SAG_CURVE, true, false>;
    int stageObject = 0, powerObject = 0;
    for (const char* name : allSupplies)
    {
        SCOPED_TRACE(name);
        drainedSupply<float> d(name, 100.0);
        ASSERT_NE(d.circuit, nullptr);
        ASSERT_TRUE(isProcessing(d));
        bool stepInline = false;
        withSupply(*d.circuit, [&](auto& s) {
            using S = std::decay_t<decltype(s)>;
            stepInline =
                dspHasAvx && d.process.function == &S::processSupplySampleAvx
                && (std::is_same_v<
                        S, standard_powersupply<float, 4, 0>> || std::is_same_v<S, standard_powersupply<float, 5, 0>>);
        });
        const processFunction stageRow { &stageObject, stage }, powerRow { &powerObject, power };
        const processFunction rows[] = { d.process, stageRow, powerRow };
        const fedLoopFunction loop = d.circuit->getFedLoop(rows, 3);
        if (stepInline)
        {
            EXPECT_NE(loop, nullptr);
            EXPECT_NE(loop, fedTailPairLoop<float>(stage, power)) << "the loop with the first row through its pointer";
        }
        else
            EXPECT_EQ(loop, nullptr);
        const processFunction second[] = { stageRow, d.process, powerRow };
        const processFunction another[] = { { &stageObject, d.process.function }, stageRow, powerRow };
        const processFunction others[] = { d.process, powerRow, stageRow };
        EXPECT_EQ(d.circuit->getFedLoop(second, 3), nullptr) << "the supply second";
        EXPECT_EQ(d.circuit->getFedLoop(another, 3), nullptr) << "another circuit's row first";
        EXPECT_EQ(d.circuit->getFedLoop(others, 3), nullptr) << "other rows after it";
        EXPECT_EQ(d.circuit->getFedLoop(rows, 2), nullptr) << "a loop of two";
    }
}

TEST_F(SupplyProcessing, ConstantDrainRipplesAtTwiceTheMains)
{
    for (double grid : { 60.0, 50.0 })
    {
        drainedSupply<double> d("powersupply_KR77", 100.0, grid);
        ASSERT_TRUE(isProcessing(d));
        const float x = drainFor(d, 0.5);
        d.run((int) (30 * rate), [&](int) { return x; });

        std::vector<double> ht, ht2, a;
        double highest = 0.0, m = 0.0, depth = 0.0;
        withSupply(*d.circuit, [&](auto& s) {
            m = (double) s.drainFilter.y1[0];
            depth = (double) s.dropDepth;
        });
        for (int k = 0; k < (int) rate; ++k)
        {
            d.run(1, [&](int) { return x; });
            withSupply(*d.circuit, [&](auto& s) {
                ht.push_back((double) s.nodeLevel[0]);
                ht2.push_back((double) s.nodeLevel[1]);
                a.push_back((double) s.nodeLevel[2]);
            });
            highest = std::max(highest, ht.back());
        }
        EXPECT_NEAR(m, 0.5, 0.05);
        // the level falls between the peaks of the rectified mains and never rises above
        // the charge less the drain
        EXPECT_LE(highest, 1.0 - m * depth + 1e-6) << grid;
        const double twice = std::abs(component(ht, 2.0 * grid));
        EXPECT_GT(twice, 1e-4) << grid;
        EXPECT_GT(twice, 20.0 * std::abs(component(ht, grid))) << grid;
        EXPECT_GT(twice, 20.0 * std::abs(component(ht, 3.0 * grid))) << grid;
        // further down the ladder the ripple is smoothed, but there
        const double onHt2 = std::abs(component(ht2, 2.0 * grid)), onA = std::abs(component(a, 2.0 * grid));
        EXPECT_GT(onHt2, 0.0);
        EXPECT_LT(onHt2, twice);
        EXPECT_GT(onA, 0.0);
        EXPECT_LT(onA, onHt2);
    }
}

template <typename T>
void sagPositionInRange(const char* name)
{
    // RINPUT is 10 ohms or more: the drop is at least a half
    drainedSupply<T> d(name, 10.0);
    ASSERT_TRUE(isProcessing(d)) << name;
    const float full = drainFor(d, 1.0);
    const std::function<float(int)> signals[] = {
        [&](int) { return 1e6f; },
        [&](int k) { return (k / 2400) % 2 == 0 ? 50.0f * full : 0.0f; },   // 10 Hz bursts
        [&](int k) { return (k % 7 == 0 ? -1.0f : 1.0f) * 3.0f * full; },
        [&](int k) { return k % 1000 == 0 ? std::nanf("") : (k % 999 == 0 ? INFINITY : full); },
    };
    for (const auto& signal : signals)
    {
        for (int k = 0; k < (int) (3 * rate); ++k)
        {
            d.run(1, [&](int) { return signal(k); });
            for (int i = 0; i < d.nodes(); ++i)
            {
                ASSERT_GE(d.right(i), 0.0f) << name << " pin " << i << " sample " << k;
                ASSERT_LE(d.right(i), 1.0f) << name << " pin " << i << " sample " << k;
                ASSERT_TRUE(std::isfinite(d.left(i))) << name << " pin " << i << " sample " << k;
            }
            withSupply(*d.circuit, [&](auto& s) { ASSERT_GE((double) s.nodeLevel[0], 0.0); });
        }
    }
    // after the load is gone the reservoir charges again
    d.run((int) (20 * rate), [](int) { return 0.0f; });
    EXPECT_GT(d.right(0), 0.99f) << name;
}

TEST_F(SupplyProcessing, SagPositionStaysWithinZeroAndOne)
{
    for (const auto* name : allSupplies)
    {
        sagPositionInRange<double>(name);
        sagPositionInRange<float>(name);
    }
}

TEST_F(SupplyProcessing, FullLoadDrivesTheSagPositionOfHtToZero)
{
    // RINPUT 10 ohms, smallest load 10 ohms: the drop is one half
    drainedSupply<double> d("powersupply_KR77", 10.0);
    auto& s = dynamic_cast<standard_powersupply<double, 5, 0>&>(*d.circuit);
    ASSERT_NEAR((double) s.dropDepth, 0.5, 1e-12);
    s.sourceFilter.frequency = 17.68;
    s.sourceFilter.design();
    d.run((int) (3 * rate), [](int) { return 1e6f; });
    double low = 1.0, high = 0.0, position = 1.0;
    for (int k = 0; k < (int) rate; ++k)
    {
        d.run(1, [](int) { return 1e6f; });
        low = std::min(low, (double) s.nodeLevel[0]);
        high = std::max(high, (double) s.nodeLevel[0]);
        position = std::min(position, (double) d.right(0));
    }
    EXPECT_NEAR(low, 0.08, 0.02);
    EXPECT_NEAR(high, 0.20, 0.02);
    EXPECT_EQ(position, 0.0);
}

TEST_F(SupplyProcessing, MainsStepPerSample)
{
    drainedSupply<double> d("powersupply_KR77", 100.0, 50.0);
    drainedSupply<float> f("powersupply_KR77", 100.0, 50.0);
    auto& sd = dynamic_cast<standard_powersupply<double, 5, 0>&>(*d.circuit);
    auto& sf = dynamic_cast<standard_powersupply<float, 5, 0>&>(*f.circuit);
    EXPECT_NEAR(sd.mainsStep, 0.006545, 1e-6);
    EXPECT_DOUBLE_EQ(sd.mainsStep, 6.28318 * 50.0 / 48000.0);
    EXPECT_EQ(sf.mainsStep, (double) (float) (6.28318 * 50.0 / 48000.0));
    d.run(100, [](int) { return 0.0f; });
    EXPECT_DOUBLE_EQ(sd.mainsPhase, 100.0 * sd.mainsStep);
}

// The rectified mains comes from a turning phasor: over a long run (a minute at 48 kHz
// here) it must stay on the unit circle and on the sine of the phase it stands for.
TEST_F(SupplyProcessing, MainsPhasorStaysOnTheSineOverALongRun)
{
    drainedSupply<double> d("powersupply_KR77", 100.0, 50.0);
    auto& s = dynamic_cast<standard_powersupply<double, 5, 0>&>(*d.circuit);
    ASSERT_TRUE(isProcessing(d));
    const int samples = 60 * (int) rate;
    double worstSine = 0.0, worstRadius = 0.0;
    for (int k = 1; k <= samples; ++k)
    {
        d.process();
        if (k % 4801 == 0 || k == samples)
        {
            worstSine = std::max(worstSine, std::abs(s.mainsSin - std::sin(k * s.mainsStep)));
            worstRadius = std::max(worstRadius, std::abs(std::hypot(s.mainsCos, s.mainsSin) - 1.0));
        }
    }
    EXPECT_LT(worstSine, 1e-9);
    EXPECT_LT(worstRadius, 1e-14);
}

TEST_F(SupplyProcessing, ChokeFeedsHt2OfTheThreeNodeSupply)
{
    drainedSupply<double> d("powersupply_f", 100.0);
    auto& s = dynamic_cast<standard_powersupply<double, 3, 1>&>(*d.circuit);
    ASSERT_TRUE(isProcessing(d));
    EXPECT_EQ(d.nodes(), 3);
    EXPECT_EQ(s.chokeFilter.type, "lp");
    EXPECT_EQ(s.chokeFilter.q, 2.0);
    EXPECT_EQ(s.nodeFilters[1].type, "lp");   // designed, never run
    d.run((int) rate, [&](int) { return drainFor(d, 0.5); });
    EXPECT_NE(s.chokeFilter.y2[0], 1.0);
    EXPECT_EQ(s.nodeFilters[1].y1[0], 1.0);
    EXPECT_EQ(s.nodeFilters[1].x1[0], 1.0);
    EXPECT_LT(s.nodeFilters[2].y1[0], 1.0);
    EXPECT_EQ(s.nodeLevel[1], s.chokeFilter.y1[0]);
    EXPECT_EQ(s.nodeLevel[2], s.nodeFilters[2].y1[0]);
}

TEST_F(SupplyProcessing, FloatFollowsDouble)
{
    drainedSupply<double> d("powersupply_flathill_dual", 30.0);
    drainedSupply<float> f("powersupply_flathill_dual", 30.0);
    const float x = drainFor(d, 0.8);
    double worst = 0.0;
    for (int k = 0; k < (int) (5 * rate); ++k)
    {
        const float v = (k / 4800) % 2 == 0 ? x : 0.0f;
        d.run(1, [&](int) { return v; });
        f.run(1, [&](int) { return v; });
        for (int i = 0; i < d.nodes(); ++i)
            worst = std::max(worst, (double) std::abs(d.right(i) - f.right(i)));
    }
    // the slow drain smoothing (a corner below 0.1 Hz) has its pole rounded to single
    // precision: a time constant off by about one percent, no more
    EXPECT_LT(worst, 0.03);
}

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether two supplies of n nodes carry the same bits in every pin and every state value.
template <typename S>
bool sameSupplyState(const S& f, const S& p, int n)
{
    bool same =
        sameBits(f.mainsCos, p.mainsCos) && sameBits(f.mainsSin, p.mainsSin) && sameBits(f.mainsPhase, p.mainsPhase)
        && sameBits(f.sourceFilter.y1[0], p.sourceFilter.y1[0]) && sameBits(f.sourceFilter.x1[0], p.sourceFilter.x1[0])
        && sameBits(f.drainFilter.y1[0], p.drainFilter.y1[0]) && sameBits(f.drainFilter.x1[0], p.drainFilter.x1[0])
        && sameBits(f.chokeFilter.y1[0], p.chokeFilter.y1[0]) && sameBits(f.chokeFilter.y2[0], p.chokeFilter.y2[0])
        && sameBits(f.chokeFilter.x1[0], p.chokeFilter.x1[0]) && sameBits(f.chokeFilter.x2[0], p.chokeFilter.x2[0]);
    for (int i = 0; i < n; ++i)
        same = same && sameBits(f.nodeLevel[i], p.nodeLevel[i])
               && sameBits(f.nodeFilters[i].y1[0], p.nodeFilters[i].y1[0])
               && sameBits(f.nodeFilters[i].x1[0], p.nodeFilters[i].x1[0])
               && sameBits(f.outputs[i].value[0], p.outputs[i].value[0])
               && sameBits(f.outputs[i].value[1], p.outputs[i].value[1]);
    return same;
}

// Two supplies prepared alike, one run by the processing step, one by the step in order;
// after every sample every pin and every state value must carry the same bits.
template <typename T>
void stepMatchesTheStepInOrder(const char* name, double inzMin, double gridHz)
{
    drainedSupply<T> fast(name, inzMin, gridHz), plain(name, inzMin, gridHz);
    ASSERT_NE(fast.circuit, nullptr) << name;
    ASSERT_TRUE(isProcessing(fast)) << name;
    const float full = drainFor(fast, 1.0);
    const std::function<float(int)> signals[] = {
        [&](int k) { return (k / 2400) % 2 == 0 ? 0.8f * full : 0.0f; },
        [&](int k) { return (k % 7 == 0 ? -1.0f : 1.0f) * 3.0f * full * (float) (k % 13); },
        [&](int) { return 1e6f; },   // the reservoir drained to 0
        [&](int k) { return k % 1000 == 0 ? std::nanf("") : (k % 999 == 0 ? -INFINITY : 0.3f * full); },
        [&](int k) { return k % 3 == 0 ? 1e-30f : 0.0f; },   // the load smoothing near the denormal floor
        [](int) { return 0.0f; },                            // charging again
    };
    int failures = 0;
    withSupply(*fast.circuit, [&](auto& f) {
        using S = std::decay_t<decltype(f)>;
        auto& p = dynamic_cast<S&>(*plain.circuit);
        const processFunction inOrder { &p, &S::processSupplySampleInOrder };
        const int n = fast.nodes();
        int k = 0;
        for (const auto& signal : signals)
            for (int j = 0; j < (int) (2 * rate) && failures < 5; ++j, ++k)
            {
                const float x = signal(j);
                fast.drain.set(x, x);
                plain.drain.set(x, x);
                fast.process();
                inOrder();
                if (! sameSupplyState(f, p, n))
                {
                    ++failures;
                    ADD_FAILURE() << name << (std::is_same_v<T, float> ? " float" : " double") << " load " << inzMin
                                  << " ohms, " << gridHz << " Hz: sample " << k << " differs";
                }
            }
    });
}

// The step in the copy the processor takes, and where it has AVX the copy without as well.
TEST_F(SupplyProcessing, TheStepGivesTheValuesOfTheStepInOrder)
{
    forEachAvxCopy([](bool) {
        for (const auto* name : allSupplies)
            for (const double inzMin : { 10.0, 30.0, 100.0 })
            {
                stepMatchesTheStepInOrder<float>(name, inzMin, 60.0);
                stepMatchesTheStepInOrder<double>(name, inzMin, 50.0);
            }
    });
}

// A supply, splitter and power stage in float at the amp's oversampled rate, wired and prepared
// as the amp has them, rows their mono steps in the loop's order; then, where named, one input of
// the splitter or the power stage moved onto another of the supply's pins or onto one of the
// splitter's outputs (the circuits as they were prepared, so that their steps stay the amp's).
// The splitter's InA on the output of the circuits ahead of it in the amp, set as the amp sets
// them (so that its paths are the amp's), which the loop's feed sets in its place. The Orvund's
// power stage has no loop partner (its splitter's OutC and OutD drive it); the Cindral's solves
// its loop over its splitter (OutA and OutB), behind a supply with a choke.
struct sourceCircuit
{
    const char *type, *in, *out;
    std::vector<std::pair<const char*, double>> settings;
};

struct loopAmp
{
    const char* name;
    std::vector<sourceCircuit> sources;   // in signal order, the last the splitter's
    const char *supply, *splitter, *power, *plus, *minus;
    int lastPin;   // the supply's last pin
    std::vector<std::pair<const char*, double>> splitterSettings;
};
const loopAmp orvundLoop { "the Orvund",
                           { { "amp_orvund_qx14_tonestack", "InA", "OutA", {} } },
                           "powersupply_orvund_qx14",
                           "amp_orvund_qx14_ltp",
                           "standard_powerstage_01",
                           "OutC",
                           "OutD",
                           4,
                           {} };
// its tone stack, and the master's gain, which hands the stack's output impedance on
const loopAmp cindralLoop { "the Cindral",
                            { { "tonestack_passive_british_w_volume",
                                "InA",
                                "OutA",
                                { { "POSITION_RPOT_TREBLE", 0.6 },
                                  { "POSITION_RPOT_BASS", 0.4 },
                                  { "POSITION_RPOT_MID", 0.6 },
                                  { "POSITION_RPOT_VOLUME", 0.8 } } },
                              { "simplegainDb", "In", "Out", {} } },
                            "powersupply_cindral",
                            "cindral_ltp",
                            "standard_powerstage_cindral",
                            "OutA",
                            "OutB",
                            3,
                            { { "POSITION_RPOT_PRESENCE", 0.5 } } };

struct supplyLoopChain
{
    std::vector<std::unique_ptr<II_circuit>> sources;
    std::unique_ptr<spicecircuit<float>> supply, splitter, power;
    processFunction rows[3];

    supplyLoopChain(const loopAmp& amp, bool onPower, const char* input, int pin, bool fromSplitter = false,
                    bool drainOnFeed = false)
        : supply(makeNetlistCircuit<float>(amp.supply)),
          splitter(makeNetlistCircuit<float>(amp.splitter, settings(amp.splitterSettings))),
          power(makeNetlistCircuit<float>(amp.power))
    {
        for (const auto& c : amp.sources)
            sources.emplace_back(createCircuitFloat(c.type, 1, settings(c.settings), nullptr, nullptr));
        for (const auto& c : sources)
            if (c == nullptr)
                return;
        if (! (supply && splitter && power))
            return;
        wireStagePins(*supply, "VHT", *power, "HT");
        wireStagePins(*supply, "VHT2", *power, "HT2");
        wireStagePins(*power, "Feedback", *splitter, "InB");
        wireStagePins(*splitter, amp.plus, *power, "InA");
        wireStagePins(*splitter, amp.minus, *power, "InA_neg");
        wireStagePins(*power, "OutA", *supply, "Drain");
        for (size_t k = 0; k + 1 < sources.size(); ++k)
            wireStagePins(*sources[k], amp.sources[k].out, *sources[k + 1], amp.sources[k + 1].in);
        wireStagePins(*sources.back(), amp.sources.back().out, *splitter, "InA");
        std::vector<II_circuit*> chain;
        for (const auto& c : sources)
            chain.push_back(c.get());
        for (II_circuit* c : { (II_circuit*) supply.get(), (II_circuit*) splitter.get(), (II_circuit*) power.get() })
            chain.push_back(c);
        prepareStageChain(chain, 2 * rate);
        rows[0] = supply->getProcessFunction(true);
        rows[1] = splitter->getProcessFunction(true);
        rows[2] = power->getProcessFunction(true);
        if (input != nullptr)
        {
            auto& reader = onPower ? *power : *splitter;
            const int index = reader.indexOfInputPin(input);
            EXPECT_GE(index, 0) << input;
            if (index >= 0)
                reader.inputs[index].value = (fromSplitter ? splitter->outputs[pin] : supply->outputs[pin]).value;
        }
        if (drainOnFeed)
            supply->inputs[supply->indexOfInputPin("Drain")].value = feed().value;
    }
    static juce::ValueTree settings(const std::vector<std::pair<const char*, double>>& values)
    {
        juce::ValueTree t("circuit");
        for (const auto& [name, v] : values)
            t.setProperty(name, v, nullptr);
        return t;
    }
    bool made() const { return ! sources.empty() && sources.back() && supply && splitter && power; }
    circuitOutputPort& feed() { return *sources.back()->getOutputPin(0); }
    const float* capture() const { return power->outputs[0].value; }
};

// A supply's loop with its step inline (getFedLoop on the Orvund's and the Cindral's three rows),
// against the three steps called in turn a sample at a time: bit for bit in the stream and in
// every pin and state of the supply, output of the other two and the feed after each run, over runs of
// every length around the steps' turns, on signals that drive the curves to their ends, signed
// zeros at the floor, and infinities and NaN. Wired as the amp wires it, the rows read only HT's
// and HT2's pins (HT's sag through its HT, or HT2's), the run writes the other pins once at its
// end; a row reading a later pin (the power stage's HT, or the splitter's InB) has it written each
// sample, and the power stage's HT read from the splitter's OutB (its sag the second lane) has
// that lane every sample. A supply whose Drain reads the loop's feed reads each sample's.
TEST_F(SupplyProcessing, AtTheHeadOfTheLoopASupplyGivesTheValuesOfTheStepsInTurn)
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copy");
    }
    // the loop is the AVX copies' (the rows' functions are fetched with the flag set)
    const avxTaken avx;
    struct wiring
    {
        const char* name;
        bool onPower;
        const char* input;
        int pin;
        bool fromSplitter = false;   // pin: the splitter's output, not the supply's
        bool drainOnFeed = false;    // the supply's Drain on the loop's feed, which it then reads
    };
    // pin -1: the supply's last
    const wiring wirings[] = {
        { "as the amp wires it", true, nullptr, 0 },
        { "HT's sag from HT2's pin", true, "HT", 1 },
        { "HT's sag from a later pin", true, "HT", 2 },
        { "the splitter's InB on the last pin", false, "InB", -1 },
        { "HT from the splitter's OutB, its second lane the sag", true, "HT", 1, true },
        { "the supply's Drain on the loop's feed", true, nullptr, 0, false, true },
    };
    struct signal
    {
        const char* name;
        std::function<float(int)> at;
    };
    const signal signals[] = {
        { "a swelling note", [](int k) { return (float) (k * 2e-5 * std::sin(0.02 * k)); } },
        { "bursts to the curves' ends",
          [](int k) { return (k / 700) % 2 == 0 ? (k % 2 == 0 ? 40.0f : -40.0f) : 0.0f; } },
        { "signed zeros and the floor", [](int k) { return k % 3 == 0 ? -0.0f : (k % 3 == 1 ? 1e-30f : 0.0f); } },
        { "infinities and NaN",
          [](int k) {
              return k == 3000 ? std::nanf("") : (k % 997 == 0 ? INFINITY : 0.3f * (float) std::sin(0.01 * k));
          } },
    };
    const int runs[] = { 1, 2, 3, 7, 0, 64, 255, 256, 257, 5, 31, 129, 1000 };
    // NaN's bits may differ with the order of operands the compiler takes
    const auto same = [](float a, float b) { return sameBits(a, b) || (std::isnan(a) && std::isnan(b)); };
    // one case, up to its first difference
    const auto play = [&](const loopAmp& amp, const wiring& w, const signal& sig) {
        const int pin = w.pin < 0 ? amp.lastPin : w.pin;
        supplyLoopChain one(amp, w.onPower, w.input, pin, w.fromSplitter, w.drainOnFeed),
            two(amp, w.onPower, w.input, pin, w.fromSplitter, w.drainOnFeed);
        ASSERT_TRUE(one.made());
        const fedLoopFunction loop = one.supply->getFedLoop(one.rows, 3);
        ASSERT_NE(loop, nullptr);
        std::vector<float> x(1000), y(1000);
        int n = 0;
        for (int block = 0; block < 30; ++block)
        {
            const int count = runs[block % std::size(runs)];
            for (int i = 0; i < count; ++i)
                x[(size_t) i] = y[(size_t) i] = sig.at(n + i);
            // every third run from levels off their steady state in both (the mains and the slow
            // drain move the later nodes too little to tell a pin written late), the levels kept
            // apart from their filters' outputs, which the steps leave equal
            if (block % 3 == 1)
                for (auto* c : { one.supply.get(), two.supply.get() })
                    withSupply(*c, [&](auto& f) {
                        for (int i = 1; i < (int) std::size(f.nodeLevel); ++i)
                        {
                            f.nodeFilters[i].y1[0] = f.nodeFilters[i].x1[0] = 0.4f + 0.1f * (float) ((i + block) % 5);
                            f.nodeLevel[i] = 0.25f * (float) i;
                        }
                    });
            // and every third one last input off the level it came from, in turn that of HT2's
            // filter (the choke, or node 1's), node 2's and node 3's: the levels each then read
            if (block % 3 == 2)
                for (auto* c : { one.supply.get(), two.supply.get() })
                    withSupply(*c, [&](auto& f) {
                        const int node = 1 + (block / 3) % 3;
                        const float off = 0.3f + 0.01f * (float) block;
                        if (node == 1)
                            f.chokeFilter.x1[0] = off;
                        f.nodeFilters[node].x1[0] = off;
                    });
            loop(x.data(), nullptr, count, one.feed(), one.capture(), one.rows);
            for (int i = 0; i < count; ++i)
            {
                two.feed().set(y[(size_t) i], y[(size_t) i]);
                for (const auto& row : two.rows)
                    row();
                y[(size_t) i] = two.capture()[0];
            }
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(same(x[(size_t) i], y[(size_t) i])) << "sample " << n + i;
            n += count;
            bool supplySame = false;
            withSupply(*one.supply, [&](auto& f) {
                supplySame = sameSupplyState(f, dynamic_cast<std::decay_t<decltype(f)>&>(*two.supply), 5);
            });
            ASSERT_TRUE(supplySame) << "the supply after sample " << n;
            // the feed as the last sample set it (a run may hand it on in a register and set it once)
            for (int side = 0; side < 2; ++side)
                ASSERT_TRUE(same(one.feed().value[side], two.feed().value[side])) << "the feed after sample " << n;
            for (int out = 0; out < 4; ++out)
                for (int side = 0; side < 2; ++side)
                {
                    ASSERT_TRUE(same(one.splitter->outputs[out].value[side], two.splitter->outputs[out].value[side]))
                        << "the splitter's output " << out << " after sample " << n;
                    if (out < 2)
                    {
                        ASSERT_TRUE(same(one.power->outputs[out].value[side], two.power->outputs[out].value[side]))
                            << "the power stage's output " << out << " after sample " << n;
                    }
                }
        }
    };
    for (const loopAmp* amp : { &orvundLoop, &cindralLoop })
        for (const auto& w : wirings)
            for (const auto& sig : signals)
            {
                SCOPED_TRACE(testing::Message() << amp->name << ", " << w.name << ", " << sig.name);
                play(*amp, w, sig);
            }
}

TEST_F(SupplyProcessing, ProcessingAllocatesNothing)
{
    drainedSupply<double> d("powersupply_qnt", 30.0);
    drainedSupply<float> f("powersupply_b100", 30.0);
    ASSERT_TRUE(isProcessing(d));
    ASSERT_TRUE(isProcessing(f));
    long count = -1;
    {
        allocCounter::scope scope;
        for (int k = 0; k < 48000; ++k)
        {
            d.drain.set(1000.0f, 1000.0f);
            d.process();
            f.drain.set(1000.0f, 1000.0f);
            f.process();
        }
        count = scope.allocations();
    }
    EXPECT_EQ(count, 0);
}
}   // namespace
