/*
 * Creates each signal-conditioning circuit from its registration record and drives it sample by
 * sample, checking the output against formulas worked out here. A rig holds the circuit and the
 * buffer that its input pin reads; values stored before prepare take effect there, and set changes
 * them on a prepared circuit. Simple curves are compared point by point, filters after they have
 * settled, and the denoiser through its kernel, gains and chunk timing. Mono processing carries
 * most of the checks, since run feeds the left input and reads one output. Most circuits are
 * tested in both float and double.
 */
#include <gtest/gtest.h>
#include "common/circuits/compensators.h"
#include "common/circuits/crt_rand.h"
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/ir_denoiser.h"
#include "common/circuits/signal_conditioning.h"
#include "tests/support/juce_printers.h"
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
// The ends of the finite float range. As a threshold in dB the lowest one turns into a factor of
// 0, since exp(dB / 8.656) underflows, and so no bin counts as noise.
constexpr double lowestFloat = -3.4028234663852886e38;
constexpr double largestFloat = 3.4028234663852886e38;

// A circuit created from its registration record, declared and driven through its
// own input pair, as a module would after wiring.
struct rig
{
    // Builds but does not prepare, so a test can still store parameters. The tree is handed over
    // before declareParameters, which lets preset values win over the defaults.
    explicit rig(const circuitRegistration& record, bool doublePrecision = false, juce::ValueTree tree = juce::ValueTree("circuit"))
    {
        auto create = doublePrecision ? record.createDouble : record.createFloat;
        circuit.reset(create(record.typeName, 1, tree, nullptr, nullptr));
        circuit->declareParameters();
        circuit->sampleRate = rate;
        // The pin keeps the address of this rig's own buffer, so a rig has to stay where it was
        // built and must not be copied or moved.
        circuit->getInputPin(0)->value = in;
    }

    // Must run before run or runStereo, which call the two functions fetched here. It can be
    // called again after parameters were stored, to rebuild the circuit from them.
    void prepare()
    {
        circuit->prepareAtSampleRate();
        circuit->updateFromParameters();
        mono = circuit->getProcessFunction(true);
        stereo = circuit->getProcessFunction(false);
    }

    // The final true forces the change through to the circuit; there is no module here that would
    // otherwise apply it. storeParameter, in contrast, just fills the tree until the next prepare.
    void set(const juce::String& name, const juce::var& v) { circuit->setParameter(name, v, false, true); }

    float run(float x)
    {
        in[0] = x;
        // The right input is silent, so equal outputs mean that mono processing took its signal
        // from the left and copied it.
        in[1] = 0.0f;
        mono();
        const auto* out = circuit->getOutputPin(0)->value;
        EXPECT_EQ(out[0], out[1]) << "mono writes both channels";
        return out[0];
    }

    std::pair<float, float> runStereo(float l, float r)
    {
        in[0] = l;
        in[1] = r;
        stereo();
        const auto* out = circuit->getOutputPin(0)->value;
        return { out[0], out[1] };
    }

    std::unique_ptr<II_circuit> circuit;
    processFunction mono, stereo;
    float in[2] { 0.0f, 0.0f };
};

// Uniform noise in [-amplitude, amplitude) from a private generator.
struct noiseSource
{
    // A fixed seed gives every source the same sequence, which keeps failures repeatable and lets
    // tests feed several rigs alike.
    std::uint32_t state = 12345u;
    float next(float amplitude)
    {
        // Unsigned arithmetic wraps, as the generator needs. Dropping the low 8 bits leaves 0 to
        // 16777215, which a float holds exactly; dividing by 8388608 and subtracting 1 maps that
        // to -1 up to just under 1.
        state = state * 1664525u + 1013904223u;
        return amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
};

// T has to match the precision the rig was built with, because the cast yields null for the other
// one.
template <typename T>
ir_denoiser<T>& denoiser(rig& r)
{
    return *dynamic_cast<ir_denoiser<T>*>(r.circuit.get());
}

// The current kernel in time order.
template <typename T>
std::vector<double> kernel(rig& r)
{
    const auto* s = denoiser<T>(r).getState();
    std::vector<double> h(static_cast<std::size_t>(s->length));
    // The circuit stores its kernel back to front. For length 64, h[0] is currentKernel[63], the
    // weight of the newest sample.
    for (int j = 0; j < s->length; ++j)
        h[static_cast<std::size_t>(j)] = s->currentKernel[s->length - 1 - j];
    return h;
}

// Evaluates the Fourier sum of h at one frequency and returns its magnitude. 0.5 cycles per sample
// is the Nyquist frequency, and bin k of an n-point transform lies at k / n.
double magnitudeAt(const std::vector<double>& h, double cyclesPerSample)
{
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n)
    {
        re += h[n] * std::cos(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(n));
        im -= h[n] * std::sin(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(n));
    }
    return std::hypot(re, im);
}
} // namespace

// ---------------------------------------------------------------- registration

TEST(SignalConditioningRegistration, RecordsCarryTheirTexts)
{
    struct row
    {
        circuitRegistration (*make)();
        const char* typeName;
        const char* keywords;
        const char* category;
        const char* description;
        const char* version;
        const char* inPin;
        const char* outPin;
    };
    const row rows[] = {
        { &makeAtanCompensatorRegistration, "atan_compensator", "math atan driver compensator", "Misc", "atan compensator", "140618", "InA", "OutA" },
        { &makeLogCompensatorRegistration, "log_compensator", "math log driver compensator", "Misc", "log compensator", "140813", "InA", "OutA" },
        { &makeVppCompensatorRegistration, "vpp_compensator", "vpp driver compensator", "Misc", "vpp compensator", "141219", "InA", "OutA" },
        { &makePickupCompensatorRegistration, "pickup_compensator", "pickup sucker compensator", "Misc", "Pickup compensator", "141221", "InA", "OutA" },
        { &makeJCompensatorRegistration, "j_compensator", "math j driver compensator", "Misc", "J compensator", "150216", "In", "Out" },
        { &makeSolidstatePowerampRegistration, "solidstate_poweramp", "ss solid state power amp", "SolidState", "Solid State Poweramp", "150204", "In", "Out" },
        { &makeIrDenoiserRegistration, "ir_denoiser", "math j driver compensator", "Misc", "J compensator", "150618", "In", "Out" },
    };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(rw.typeName);
        const auto record = rw.make();
        EXPECT_EQ(record.typeName, rw.typeName);
        EXPECT_EQ(record.searchText, juce::String(rw.typeName) + " " + rw.keywords);
        EXPECT_EQ(record.categories, juce::StringArray(rw.category));
        EXPECT_EQ(record.description, rw.description);
        EXPECT_EQ(record.version, rw.version);
        // Each record carries two creators, and both must give the same type name and pins.
        for (bool dbl : { false, true })
        {
            rig r(record, dbl);
            EXPECT_EQ(r.circuit->doublePrecision, dbl);
            EXPECT_EQ(r.circuit->getTypeName(), rw.typeName);
            EXPECT_EQ(r.circuit->getInputPinName(0), rw.inPin);
            EXPECT_EQ(r.circuit->getOutputPinName(0), rw.outPin);
            // A name the circuit doesn't know must be answered with false and change nothing that
            // matters here.
            EXPECT_FALSE(r.circuit->parameterChanged("unrelated", 1));
        }
    }
}

TEST(SignalConditioningRegistration, DeclaresDefaultsWithoutOverwriting)
{
    struct row
    {
        circuitRegistration (*make)();
        const char* name;
        juce::var value;
    };
    const row rows[] = {
        { &makeAtanCompensatorRegistration, "m_fAmount", 1.0 },
        { &makeLogCompensatorRegistration, "m_fAmount", 1.0 },
        { &makeVppCompensatorRegistration, "fVPP", 9.0 },
        { &makePickupCompensatorRegistration, "db", 0.0 },
        { &makeJCompensatorRegistration, "fRange", 2.0 },
        { &makeJCompensatorRegistration, "fMiddle", 0.66 },
        { &makeJCompensatorRegistration, "fGain", -5.0 },
        { &makeJCompensatorRegistration, "fLowerKnee", 0.5 },
        { &makeJCompensatorRegistration, "fLsHz", 80.0 },
        { &makeJCompensatorRegistration, "fLsDb", 0.0 },
        { &makeJCompensatorRegistration, "fLpHz", 15000.0 },
        { &makeJCompensatorRegistration, "fHpHz", 10 },
        { &makeSolidstatePowerampRegistration, "fWatts", 500.0 },
        { &makeSolidstatePowerampRegistration, "fHpHz", 10.0 },
        { &makeSolidstatePowerampRegistration, "fLpHz", 100000.0 },
        { &makeSolidstatePowerampRegistration, "fAmplificationDb", 34.0 },
        { &makeIrDenoiserRegistration, "iFFTchunk", 1024 },
        { &makeIrDenoiserRegistration, "fDenoiseThresholdDb", -64.0 },
        { &makeIrDenoiserRegistration, "fDenoiseLimitDb", 32.0 },
        { &makeIrDenoiserRegistration, "iRecoverSpectrum", 1 },
        { &makeIrDenoiserRegistration, "iRealTime", 1 },
    };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(rw.name);
        rig fresh(rw.make());
        const auto stored = fresh.circuit->getParameter(rw.name);
        EXPECT_EQ(stored, rw.value);
        // Compares the stored type too, since an int 10 and a double 10.0 count as equal by value.
        // The two fHpHz rows differ in just this.
        EXPECT_EQ(stored.isInt(), rw.value.isInt());

        juce::ValueTree tree("circuit");
        // 123.5 differs from every default in the table, so reading it back proves that declaring
        // left the loaded value alone.
        tree.setProperty(rw.name, 123.5, nullptr);
        rig fromFile(rw.make(), false, tree);
        EXPECT_EQ(static_cast<double>(fromFile.circuit->getParameter(rw.name)), 123.5);
    }
}

// ---------------------------------------------------------------- atan, log, vpp

template <typename T>
class CompensatorCurve : public ::testing::Test
{
public:
    static constexpr bool isDouble = std::is_same_v<T, double>;
    // The pins carry float in both cases, so the double version gets a tighter bound but not one
    // near double precision.
    static constexpr double tolerance = isDouble ? 1e-7 : 1e-5;
};
using precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CompensatorCurve, precisions);

TYPED_TEST(CompensatorCurve, AtanLimitsWithUnitSlope)
{
    struct row
    {
        double amount, x, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Expected is atan(a * x) / a with a limited to 0.001 to 1000; the division gives slope 1 at
    // zero. An amount of 0 makes x = 50 into atan(0.05) / 0.001, about 49.96. NaN has to end at
    // the lower bound too, where std::clamp would return it unchanged.
    const row rows[] = {
        { 1.0, 0.5, std::atan(0.5) },
        { 1.0, -4.0, std::atan(-4.0) },
        { 2.0, 3.0, std::atan(6.0) / 2.0 },
        { 0.0, 50.0, std::atan(0.05) / 0.001 },     // below the range: 0.001
        { -3.0, 50.0, std::atan(0.05) / 0.001 },
        { nan, 50.0, std::atan(0.05) / 0.001 },
        { 5000.0, 10.0, std::atan(10000.0) / 1000.0 },   // above: 1000
        { 0.3, 1e-4, 1e-4 },                        // small signals pass
    };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(testing::Message() << rw.amount << " " << rw.x);
        rig r(makeAtanCompensatorRegistration(), this->isDouble);
        r.circuit->storeParameter("m_fAmount", rw.amount, true);
        r.prepare();
        // The allowed error grows with the result, so rows near 50 aren't held to the absolute
        // error of rows near 0.5.
        EXPECT_NEAR(r.run(static_cast<float>(rw.x)), rw.expected, this->tolerance * std::max(1.0, std::abs(rw.expected)));
    }

    rig r(makeAtanCompensatorRegistration(), this->isDouble);
    r.prepare();
    r.set("m_fAmount", 1000.0);
    // However large the input, atan stays below pi / 2, so at amount 1000 the output can't pass pi
    // / 2000, about 0.00157.
    for (float x : { 1.0f, 100.0f, -1e6f })
        EXPECT_LE(std::abs(r.run(x)), std::numbers::pi / 2000.0 + 1e-9) << x;
}

TYPED_TEST(CompensatorCurve, LogIsOddAndCompresses)
{
    struct row
    {
        double amount, x;
    };
    const row rows[] = { { 1.0, 0.25 }, { 1.0, 3.0 }, { 4.0, 0.5 }, { 0.0, 20.0 }, { 1000.0, 2.0 } };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(testing::Message() << rw.amount << " " << rw.x);
        rig r(makeLogCompensatorRegistration(), this->isDouble);
        r.circuit->storeParameter("m_fAmount", rw.amount, true);
        r.prepare();
        // Repeats the circuit's limits so that the out-of-range row can be worked out: amount 0
        // becomes 0.001, and x = 20 gives log1p(0.02) / 0.001, about 19.8.
        const double a = std::clamp(rw.amount, 0.001, 1000.0);
        const double expected = std::log1p(a * rw.x) / a;
        const float y = r.run(static_cast<float>(rw.x));
        EXPECT_NEAR(y, expected, this->tolerance * std::max(1.0, expected));
        // Exact equality holds because the curve has no memory: the earlier sample can't colour
        // this one, and only the sign differs.
        EXPECT_EQ(r.run(static_cast<float>(-rw.x)), -y);
        EXPECT_LE(y, rw.x);
    }
    rig r(makeLogCompensatorRegistration(), this->isDouble);
    r.prepare();
    EXPECT_EQ(r.run(0.0f), 0.0f);
    r.set("m_fAmount", 2.0);
    EXPECT_NEAR(r.run(1.0f), std::log(3.0) / 2.0, this->tolerance);
}

TYPED_TEST(CompensatorCurve, VppClipsAtHalfThePeakToPeak)
{
    struct row
    {
        double vpp;
        float x, expected;
    };
    // The clip level is half of fVPP, so 9 gives 4.5. A negative setting acts as 0 and silences
    // the output, and 5000 is limited to 1000, hence 500. A NaN sample must leave as the lower
    // clip level and not travel on to later circuits.
    const row rows[] = {
        { 9.0, 10.0f, 4.5f }, { 9.0, -10.0f, -4.5f }, { 9.0, 3.0f, 3.0f }, { 9.0, -4.5f, -4.5f },
        { -5.0, 2.0f, 0.0f }, { -5.0, -2.0f, 0.0f }, { 5000.0, 700.0f, 500.0f },
        { 9.0, std::numeric_limits<float>::quiet_NaN(), -4.5f },
    };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(testing::Message() << rw.vpp << " " << rw.x);
        rig r(makeVppCompensatorRegistration(), this->isDouble);
        r.circuit->storeParameter("fVPP", rw.vpp, true);
        r.prepare();
        EXPECT_EQ(r.run(rw.x), rw.expected);
    }
    rig r(makeVppCompensatorRegistration(), this->isDouble);
    r.prepare();
    r.set("fVPP", 2.0);
    // Left is over the level of 1 and right is under it, which shows that each channel is clipped
    // by itself.
    EXPECT_EQ(r.runStereo(5.0f, -0.5f), std::make_pair(1.0f, -0.5f));
}

// ---------------------------------------------------------------- pickup

TEST(PickupCompensator, DefaultsComeFromSuccessiveDraws)
{
    // Takes the four numbers in advance, then seeds again so that the two circuits draw the same
    // ones. Each circuit uses two, first for "up" and then for "bnd", so the order of creation and
    // of declaration is part of the expected result.
    crt::srand(77u);
    const int draws[4] = { crt::rand(), crt::rand(), crt::rand(), crt::rand() };
    crt::srand(77u);
    rig first(makePickupCompensatorRegistration());
    rig second(makePickupCompensatorRegistration(), true);
    const rig* rigs[2] = { &first, &second };
    for (int i = 0; i < 2; ++i)
    {
        const double up = rigs[i]->circuit->getParameter("up");
        const double band = rigs[i]->circuit->getParameter("bnd");
        EXPECT_EQ(up, draws[2 * i] % 3000 + 5500);
        EXPECT_DOUBLE_EQ(band, (draws[2 * i + 1] % 10) * 0.01 + 0.65);
    }

    // Remainders of 0 to 2999 and 0 to 9 bound the defaults to 5500 to 8499 and 0.65 to 0.74. The
    // small margins on the band allow for rounding in the product and sum.
    crt::srand(1u);
    for (int i = 0; i < 200; ++i)
    {
        rig r(makePickupCompensatorRegistration());
        const double up = r.circuit->getParameter("up");
        const double band = r.circuit->getParameter("bnd");
        ASSERT_GE(up, 5500.0);
        ASSERT_LE(up, 8499.0);
        ASSERT_GE(band, 0.65 - 1e-12);
        ASSERT_LE(band, 0.74 + 1e-12);
    }
}

TEST(PickupCompensator, FollowsItsParametersAndKeepsChannelsApart)
{
    // All three values are preset, so the random defaults play no part in this test.
    juce::ValueTree tree("circuit");
    tree.setProperty("up", 6000.0, nullptr);
    tree.setProperty("bnd", 0.7, nullptr);
    tree.setProperty("db", -6.0, nullptr);
    rig r(makePickupCompensatorRegistration(), false, tree);
    r.prepare();
    // A reference into the live circuit, so the later checks see each change without another cast.
    auto& f = dynamic_cast<pickup_compensator<float>*>(r.circuit.get())->filter;
    EXPECT_EQ(f.type, "lp");
    EXPECT_EQ(f.frequency, 6000.0);
    EXPECT_EQ(f.q, 0.7);
    EXPECT_EQ(f.outputGainDb, -6.0);
    EXPECT_EQ(f.sampleRate, rate);

    // DC gain of the low-pass is the output gain
    float y = 0.0f;
    // 4000 samples are about 83 ms, long enough for the low-pass to settle on a constant input.
    // The gain exp(-6 / 8.656) is about 0.5.
    for (int i = 0; i < 4000; ++i)
        y = r.run(1.0f);
    EXPECT_NEAR(y, std::exp(-6.0 / 8.656), 1e-4);

    // These settings reach the filter at once, without another prepare, unlike the filter settings
    // of j_compensator.
    r.set("up", 7000.0);
    r.set("bnd", 0.72);
    r.set("db", 0.0);
    EXPECT_EQ(f.frequency, 7000.0);
    EXPECT_EQ(f.q, 0.72);
    EXPECT_EQ(f.outputGainDb, 0.0);
    for (int i = 0; i < 4000; ++i)
        y = r.run(1.0f);
    EXPECT_NEAR(y, 1.0, 1e-4);

    // Both channels must start from the same state. The mono runs above would otherwise leave a
    // history behind, and equal inputs could give different outputs.
    r.circuit->resetState();
    noiseSource noise;
    for (int i = 0; i < 500; ++i)
    {
        const float x = noise.next(1.0f);
        const auto [left, right] = r.runStereo(x, x);
        ASSERT_EQ(left, right) << i;
    }
}

// ---------------------------------------------------------------- J compensator

TEST(JCompensator, KneeCurveOfTheTemplate)
{
    // The curve is a table of 43 points at steps of 0.1 with zero at index 21, so index 11 stands
    // for -1 and index 31 for +1.
    float p[43];
    j_compensator<float>::kneeCurve(0.0, p);
    for (int j = 0; j <= 10; ++j)
        EXPECT_EQ(p[j], -1.0f) << j;
    // Below zero each point is blended with the knee's value, with weight 2 * (21 - j) / 21. At j
    // = 11 that is 1/21 of -1 plus 20/21 of -0.9, about -0.905; the knee of 0 uses the next point
    // up.
    EXPECT_FLOAT_EQ(p[11], static_cast<float>((1.0 - 20.0 / 21.0) * -1.0 + (20.0 / 21.0) * -0.9f));
    // The weight has fallen to 2/21 here and the next point is 0, so the result is -0.1 * 19 / 21,
    // about -0.0905.
    EXPECT_NEAR(p[20], -0.1 + 0.1 * 2.0 / 21.0, 1e-7);
    for (int i = 21; i < 43; ++i)
        EXPECT_FLOAT_EQ(p[i], std::clamp((i - 21) / 10.0f, -1.0f, 1.0f)) << i;

    // The default knee averages a centred window: the linear part keeps its values.
    j_compensator<float>::kneeCurve(0.5, p);
    for (int j = 15; j < 43; ++j)
        EXPECT_NEAR(p[j], std::clamp((j - 21) / 10.0, -1.0, 1.0), 1e-6) << j;
    // the bend near -1 is smoothed: window 8 .. 14 around j = 11, weight 20/21
    const float mean11 = (-4.0f - 0.9f - 0.8f - 0.7f) / 7.0f;
    EXPECT_FLOAT_EQ(p[11], static_cast<float>((1.0 - 20.0 / 21.0) * -1.0 + 20.0 / 21.0 * mean11));
    EXPECT_GT(p[11], -1.0f);
    EXPECT_GT(p[12], -0.9f);
    for (int j = 0; j < 43; ++j)
        EXPECT_GE(p[j], -1.0f) << j;
}

TEST(JCompensator, NegativeKneeActsAsZero)
{
    float zero[43], negative[43], nanKnee[43];
    j_compensator<float>::kneeCurve(0.0, zero);
    j_compensator<float>::kneeCurve(-2.0, negative);
    // NaN fails every ordered comparison, so a knee limit has to be written so that it lands on 0
    // as well.
    j_compensator<float>::kneeCurve(std::numeric_limits<double>::quiet_NaN(), nanKnee);
    for (int i = 0; i < 43; ++i)
    {
        EXPECT_EQ(negative[i], zero[i]) << i;
        EXPECT_EQ(nanKnee[i], zero[i]) << i;
    }

    for (bool dbl : { false, true })
    {
        rig r(makeJCompensatorRegistration(), dbl);
        // The same rule through a whole circuit: one value that is not finite would stay in the
        // filters' state and spoil all later samples, so 2000 of them are checked.
        r.circuit->storeParameter("fLowerKnee", -3.0, true);
        r.prepare();
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(std::isfinite(r.run(static_cast<float>(std::sin(i * 0.05)))));
    }
}

TEST(JCompensator, UnityCurveWithHardTop)
{
    for (bool dbl : { false, true })
    {
        SCOPED_TRACE(dbl);
        rig r(makeJCompensatorRegistration(), dbl);
        // No knee, gain 1 and middle 0.5 make the curve a straight line through zero that is cut
        // off at 1, so the expected value is the input itself.
        r.circuit->storeParameter("fLowerKnee", 0.0, true);
        r.circuit->storeParameter("fGain", 1.0, true);
        r.circuit->storeParameter("fMiddle", 0.5, true);
        r.prepare();
        // The curve belongs to the templated class, so the cast has to follow the precision of the
        // rig.
        auto evaluate = [&](double v) -> double {
            if (dbl)
                return dynamic_cast<j_compensator<double>*>(r.circuit.get())->curve.evaluate(v);
            return dynamic_cast<j_compensator<float>*>(r.circuit.get())->curve.evaluate(static_cast<float>(v));
        };
        // The bounds differ by region: tight at zero, 0.002 along the line, and loosest at the far
        // negative end, where the curve just has to be near -1.
        EXPECT_NEAR(evaluate(0.0), 0.0, 1e-6);
        for (double v : { 0.2, 0.5, 0.85, 0.9 })
            EXPECT_NEAR(evaluate(v), v, 2e-3) << v;
        // the last segment below the clip bends into it
        EXPECT_GE(evaluate(0.95), 0.95 - 1e-6);
        EXPECT_LE(evaluate(0.95), 1.0);
        for (double v : { 1.0, 1.5, 3.0 })
            EXPECT_NEAR(evaluate(v), 1.0, 1e-3) << v;
        EXPECT_NEAR(evaluate(-3.0), -1.0, 2e-2);
    }
}

TEST(JCompensator, DefaultCurveLimitsNegativeInputsHard)
{
    rig r(makeJCompensatorRegistration());
    r.prepare();
    auto& c = dynamic_cast<j_compensator<float>*>(r.circuit.get())->curve;
    // fGain -5 inverts: a negative input meets the hard limit at +1
    EXPECT_NEAR(c.evaluate(-2.0f), 1.0f, 1e-3);
    // The default curve does not pass through zero, so silence at the input gives a steady -0.32
    // or so before the filters.
    EXPECT_NEAR(c.evaluate(0.0f), -0.32f, 0.02f);
    EXPECT_LT(c.evaluate(2.0f), -0.9f);

    // The high-pass removes the curve's offset: a silent input settles to silence.
    float y = 1.0f;
    // Two seconds of silence let the 10 Hz high-pass drain that offset; y starts at 1 so that the
    // check depends on the loop.
    for (int i = 0; i < 48000 * 2; ++i)
        y = r.run(0.0f);
    EXPECT_NEAR(y, 0.0f, 1e-3);
}

TEST(JCompensator, FilterSettingsWaitForThePrepare)
{
    rig r(makeJCompensatorRegistration());
    r.prepare();
    auto* j = dynamic_cast<j_compensator<float>*>(r.circuit.get());
    EXPECT_EQ(j->shelf.type, "ls");
    EXPECT_EQ(j->shelf.frequency, 80.0);
    EXPECT_EQ(j->lowPass.frequency, 15000.0);
    EXPECT_EQ(j->highPass.frequency, 10.0);
    EXPECT_EQ(j->highPass.q, 0.5);

    // The four filter settings go into the tree but leave the running filters alone until the next
    // prepare, as the old values below show.
    r.set("fLsHz", 200.0);
    r.set("fLsDb", 6.0);
    r.set("fLpHz", 5000.0);
    r.set("fHpHz", 40);
    EXPECT_EQ(j->shelf.frequency, 80.0);
    EXPECT_EQ(j->shelf.gainDb, 0.0);
    EXPECT_EQ(j->lowPass.frequency, 15000.0);
    EXPECT_EQ(j->highPass.frequency, 10.0);

    r.prepare();
    EXPECT_EQ(j->shelf.frequency, 200.0);
    EXPECT_EQ(j->shelf.gainDb, 6.0);
    EXPECT_EQ(j->lowPass.frequency, 5000.0);
    EXPECT_EQ(j->highPass.frequency, 40.0);

    // a curve parameter rebuilds at once
    const float before = j->curve.evaluate(0.1f);
    r.set("fMiddle", 0.9);
    EXPECT_NE(j->curve.evaluate(0.1f), before);
}

// ---------------------------------------------------------------- solid-state power amp

TEST(SolidstatePoweramp, AmplifiesThenClipsAtTheRatedLevel)
{
    struct row
    {
        bool dbl;
        double amplitude, watts;
        double lowPeak, highPeak;
    };
    // At amplitude 1 the amplified peak of 50.8 stays under 88.125; at amplitude 2 it would be
    // about 101.6 and is clipped.
    const double gain = std::exp(34.0 / 8.656);   // about 50.8
    // The clip level is proportional to the watts at 0.17625 per watt: 500 gives 88.125 and 100
    // gives 17.625. The lower bounds leave a little room for the filters' effect on the peak.
    const row rows[] = {
        { false, 1.0, 500.0, gain * 0.98, gain * 1.01 },   // below 88.125: linear
        { true, 1.0, 500.0, gain * 0.98, gain * 1.01 },
        { false, 2.0, 500.0, 86.0, 88.125 * 1.0001 },      // clipped before the low-pass
        { true, 2.0, 500.0, 86.0, 88.125 * 1.0001 },
        { false, 1.0, 100.0, 17.2, 17.625 * 1.0001 },
    };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(testing::Message() << rw.dbl << " " << rw.amplitude << " " << rw.watts);
        rig r(makeSolidstatePowerampRegistration(), rw.dbl);
        r.circuit->storeParameter("fWatts", rw.watts, true);
        r.prepare();
        double peak = 0.0;
        // 0.2 seconds of a 1 kHz tone, with the peak taken from the second half so that the
        // filters' start-up does not count. One period is 48 samples, so a sample falls on the
        // crest.
        for (int i = 0; i < 9600; ++i)
        {
            const float y = r.run(static_cast<float>(rw.amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate)));
            if (i >= 4800)
                peak = std::max(peak, static_cast<double>(std::abs(y)));
        }
        EXPECT_GE(peak, rw.lowPeak);
        EXPECT_LE(peak, rw.highPeak);
    }
}

TEST(SolidstatePoweramp, RebuildsFromItsParameters)
{
    rig r(makeSolidstatePowerampRegistration());
    r.prepare();
    auto* amp = dynamic_cast<solidstate_poweramp<float>*>(r.circuit.get());
    EXPECT_EQ(amp->lowPass.frequency, 15000.0);   // 100 kHz is limited
    EXPECT_EQ(amp->highPass.outputGainDb, 34.0);
    EXPECT_FLOAT_EQ(amp->clipLevel, 88.125f);

    // Watts, low-pass and amplification each take effect through set alone. 50 W is a tenth of the
    // default, and so is its clip level.
    r.set("fWatts", 50.0);
    EXPECT_FLOAT_EQ(amp->clipLevel, 8.8125f);
    r.set("fLpHz", 8000.0);
    EXPECT_EQ(amp->lowPass.frequency, 8000.0);
    r.set("fAmplificationDb", 0.0);
    EXPECT_EQ(amp->highPass.outputGainDb, 0.0);

    // unity gain, DC blocked by the high-pass
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = r.run(1.0f);
    EXPECT_NEAR(y, 0.0f, 1e-3);

    // stereo channels run separately
    r.circuit->resetState();
    const auto [l, rr] = r.runStereo(1.0f, -1.0f);
    EXPECT_EQ(l, -rr);
    EXPECT_GT(l, 0.0f);
}

// ---------------------------------------------------------------- IR denoiser

template <typename T>
class IrDenoiser : public ::testing::Test
{
public:
    static constexpr bool isDouble = std::is_same_v<T, double>;
};
TYPED_TEST_SUITE(IrDenoiser, precisions);

// A decaying 1.5 kHz resonance repeating every chunk, in white noise. The kernel is
// minimum phase, so the comparison is of spectra: the bins the resonance fills pass,
// the noise-only bins fall towards the limit.
TYPED_TEST(IrDenoiser, ReducesNoiseAndKeepsTheImpulse)
{
    // One chunk, and also one period of the test signal, so every analysis sees the same resonance
    // in the same place.
    const int n = 1024;
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.circuit->storeParameter("fDenoiseThresholdDb", -5.0, true);
    // Recovery would add part of each lower octave to the magnitudes and change which bins pass.
    r.circuit->storeParameter("iRecoverSpectrum", 0, true);
    r.prepare();

    // starts where the analysis window is open
    auto clean = [&](int i) {
        // The resonance starts at sample 384 of each chunk: i = 384 gives t = 0. Adding n before
        // the remainder keeps it from going negative for smaller i. By t = 640, at the next
        // chunk's start, the decay is down to about 0.0017.
        const int t = (i + n - 384) % n;
        return std::exp(-t / 100.0) * std::sin(2.0 * std::numbers::pi * 1500.0 * t / rate);
    };
    ffft::FFTReal<double> fft(n);
    std::vector<double> outBlock(n), cleanBlock(n), noiseBlock(n), spectrum(n);
    std::vector<double> outPower(n / 2), cleanPower(n / 2), noisePower(n / 2);
    auto accumulate = [&](std::vector<double>& block, std::vector<double>& power) {
        fft.forwardTransform(spectrum.data(), block.data());
        // FFTReal keeps real parts at k and imaginary parts at n / 2 + k. Bin 0 is skipped because
        // index n / 2 holds the Nyquist value and not an imaginary part.
        for (int k = 1; k < n / 2; ++k)
            power[static_cast<std::size_t>(k)] += spectrum[k] * spectrum[k] + spectrum[n / 2 + k] * spectrum[n / 2 + k];
    };
    auto band = [](const std::vector<double>& power, int from, int to) {
        double sum = 0.0;
        for (int k = from; k <= to; ++k)
            sum += power[static_cast<std::size_t>(k)];
        return sum;
    };

    noiseSource noise;
    double cleanPeak = 0.0, outputPeak = 0.0;
    // The first four chunks are left out of the sums: output starts silent, then fades in. The
    // other twelve are added up, which evens out the noise.
    const int periods = 16, settled = 4;
    for (int p = 0; p < periods; ++p)
    {
        for (int t = 0; t < n; ++t)
        {
            const int i = p * n + t;
            const float e = noise.next(0.01f);
            const double c = clean(i);
            const float y = r.run(static_cast<float>(c + e));
            outBlock[static_cast<std::size_t>(t)] = y;
            cleanBlock[static_cast<std::size_t>(t)] = c;
            noiseBlock[static_cast<std::size_t>(t)] = e;
            if (p >= settled)
            {
                cleanPeak = std::max(cleanPeak, std::abs(c));
                outputPeak = std::max(outputPeak, std::abs(static_cast<double>(y)));
            }
        }
        if (p >= settled)
        {
            accumulate(outBlock, outPower);
            accumulate(cleanBlock, cleanPower);
            accumulate(noiseBlock, noisePower);
        }
    }
    // bin 32 is 1500 Hz
    const double kept = band(outPower, 24, 40) / band(cleanPower, 24, 40);
    EXPECT_GT(kept, 0.85);
    EXPECT_LT(kept, 1.1);
    // 32 dB is a factor of about 0.0248, or 0.000615 in power. The upper band from 12 kHz holds
    // almost nothing but noise, so its output over the noise put in should be near this, within a
    // factor of four.
    const double limitPower = std::pow(std::exp(-32.0 / 8.656), 2.0);
    const double highBand = band(outPower, 256, 511) / band(noisePower, 256, 511);
    EXPECT_LT(highBand, 4.0 * limitPower);   // about 32 dB down, as the limit allows
    EXPECT_GT(highBand, 0.25 * limitPower);  // and not below it
    EXPECT_NEAR(outputPeak, cleanPeak, 0.15 * cleanPeak);
}

TYPED_TEST(IrDenoiser, SilentForTheFirstChunkThenFadesIn)
{
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.prepare();
    EXPECT_EQ(denoiser<TypeParam>(r).getChunkLength(), 1024);
    noiseSource noise;
    // No kernel exists until a whole chunk has been analysed, so exactly 1024 samples are zero
    // even with noise coming in.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(r.run(noise.next(0.5f)), 0.0f) << i;
    double energy = 0.0;
    // The kernel is faded in over the following samples, so the test asks for some energy in the
    // chunk and not for a level.
    for (int i = 0; i < 1024; ++i)
    {
        const float y = r.run(noise.next(0.5f));
        energy += y * y;
    }
    EXPECT_GT(energy, 0.0);
}

TYPED_TEST(IrDenoiser, DelayedModeFiltersTheAnalysedChunk)
{
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.circuit->storeParameter("iRealTime", 0, true);
    // With a threshold factor of 0 nothing is reduced, so the impulse can't be removed as noise.
    r.circuit->storeParameter("fDenoiseThresholdDb", lowestFloat, true);
    r.prepare();
    int first = -1;
    // Sends one impulse at sample 0 and stops at the first output that isn't zero; -1 remains if
    // there is none and fails the check. This mode filters the chunk just analysed, so the impulse
    // may not appear before sample 1023 and must appear within the second chunk.
    for (int i = 0; i < 3 * 1024 && first < 0; ++i)
        if (r.run(i == 0 ? 1.0f : 0.0f) != 0.0f)
            first = i;
    EXPECT_GE(first, 1023);
    EXPECT_LT(first, 2 * 1024);
}

TYPED_TEST(IrDenoiser, UnityGainsGiveTheHalfBandKernel)
{
    const int n = 64;
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.circuit->storeParameter("iFFTchunk", n, true);
    r.circuit->storeParameter("fDenoiseThresholdDb", lowestFloat, true);
    r.circuit->storeParameter("iRecoverSpectrum", 0, true);
    r.prepare();
    noiseSource noise;
    // Exactly one chunk: the last of these samples triggers the analysis whose gains and kernel
    // are read below.
    for (int i = 0; i < n; ++i)
        r.run(noise.next(1.0f));
    const auto* s = denoiser<TypeParam>(r).getState();
    for (int k = 0; k < n / 2; ++k)
        ASSERT_EQ(s->gains[k], TypeParam(1)) << k;
    const auto h = kernel<TypeParam>(r);
    const double tol = this->isDouble ? 1e-12 : 1e-6;
    // Unit gain in every bin but Nyquist is an impulse minus an alternating term of 1 / n: h[0] is
    // 1 - 1/64 and h[1] is +1/64. At frequency 0.5 the alternating terms add up to 1 and cancel
    // the impulse, which gives the 0 below.
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR(h[static_cast<std::size_t>(j)], (j == 0 ? 1.0 : 0.0) - (j % 2 == 0 ? 1.0 : -1.0) / n, tol) << j;
    EXPECT_NEAR(magnitudeAt(h, 0.25), 1.0, 1e-5);
    EXPECT_NEAR(magnitudeAt(h, 0.5), 0.0, 1e-5);
}

TYPED_TEST(IrDenoiser, KernelFollowsTheGainCurve)
{
    // A low tone above the threshold and silence elsewhere: the kernel's response is
    // near 1 at the tone and at the limit far from it.
    const int n = 256;
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.circuit->storeParameter("iFFTchunk", n, true);
    r.circuit->storeParameter("fDenoiseThresholdDb", -40.0, true);
    r.circuit->storeParameter("iRecoverSpectrum", 0, true);
    r.prepare();
    // The tone makes 16 whole cycles in the chunk, so it sits on bin 16. Bin 80 is far enough away
    // to hold next to nothing and falls to the limit of about 0.0248.
    for (int i = 0; i < n; ++i)
        r.run(static_cast<float>(std::sin(2.0 * std::numbers::pi * 16.0 * i / n)));
    const auto h = kernel<TypeParam>(r);
    const double limit = std::exp(-32.0 / 8.656);
    EXPECT_NEAR(magnitudeAt(h, 16.0 / n), 1.0, 0.02);
    EXPECT_NEAR(magnitudeAt(h, 80.0 / n), limit, 0.2 * limit);
    EXPECT_NEAR(denoiser<TypeParam>(r).getLimitFactor(), limit, 1e-6 * limit + 1e-12);
}

TYPED_TEST(IrDenoiser, SmoothGainsGiveAMinimumPhaseKernel)
{
    // A one-pole decay in the open window: magnitudes fall smoothly from 10 at DC to
    // about 0.53 at the top, so the gains 1 - 0.25 / m run from 0.975 down to about 0.5.
    const int n = 256;
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.circuit->storeParameter("iFFTchunk", n, true);
    // The inverse of the dB conversion, chosen so that the threshold factor is 0.25 and the gains
    // can be worked out by hand.
    r.circuit->storeParameter("fDenoiseThresholdDb", 8.656 * std::log(0.25), true);
    r.circuit->storeParameter("iRecoverSpectrum", 0, true);
    r.prepare();
    // The decay starts at the middle of the chunk; the first half is silent.
    for (int i = 0; i < n; ++i)
        r.run(i < n / 2 ? 0.0f : static_cast<float>(std::pow(0.9, i - n / 2)));

    const auto* s = denoiser<TypeParam>(r).getState();
    const auto h = kernel<TypeParam>(r);
    // The gains vary gently from bin to bin, so the finished kernel should reproduce them closely;
    // each k is measured at the matching frequency k / n.
    for (int k : { 4, 20, 64, 100 })
        EXPECT_NEAR(magnitudeAt(h, static_cast<double>(k) / n), s->gains[k], 0.01) << k;
    EXPECT_LT(s->gains[100], 0.6);
    EXPECT_GT(s->gains[4], 0.9);

    // minimum phase: the energy sits at the start, nothing is left at the end
    double early = 0.0, total = 0.0;
    for (int j = 0; j < n; ++j)
    {
        const double e = h[static_cast<std::size_t>(j)] * h[static_cast<std::size_t>(j)];
        total += e;
        // The first 16 of 256 weights must hold 99 percent of the energy. A kernel with its energy
        // in the middle would meet the magnitude checks above but fail here, and would add delay.
        if (j < n / 16)
            early += e;
    }
    EXPECT_GT(early, 0.99 * total);
    EXPECT_GT(h[0], 0.5);
}

TYPED_TEST(IrDenoiser, SilentBinsGetTheLimitAndZeroLimitMeansUnity)
{
    struct row
    {
        double limitDb;
        double expectedGain;
    };
    // The smallest gain a bin may get. A limit of 1e6 dB gives exp(-115527), which is 0 in either
    // precision, and the floor takes its place.
    const double floor = ir_denoiser<TypeParam>::gainFloor;
    const row rows[] = {
        { 32.0, std::exp(-32.0 / 8.656) },
        { 0.0, 1.0 },
        { largestFloat, floor },   // the limit factor 0 is floored
        { 1e6, floor },            // underflows to 0
    };
    for (const auto& rw : rows)
    {
        SCOPED_TRACE(rw.limitDb);
        rig r(makeIrDenoiserRegistration(), this->isDouble);
        r.circuit->storeParameter("iFFTchunk", 32, true);
        r.circuit->storeParameter("fDenoiseLimitDb", rw.limitDb, true);
        r.prepare();
        // A silent chunk has magnitude 0 in every bin, so each gain comes from the limit alone. 0
        // dB therefore means no reduction at all.
        for (int i = 0; i < 32; ++i)
            r.run(0.0f);
        const auto* s = denoiser<TypeParam>(r).getState();
        // The error is relative to the expected gain, because an absolute one would hide any
        // mistake at the floor.
        for (int k = 0; k < 16; ++k)
            ASSERT_NEAR(s->gains[k], rw.expectedGain, 1e-6 * rw.expectedGain) << k;
        for (int k = 0; k < 32; ++k)
            ASSERT_TRUE(std::isfinite(static_cast<double>(s->currentKernel[k]))) << k;
        // a loud signal through the floored kernel stays finite
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(std::isfinite(r.run(i % 2 ? 1.0f : -1.0f)));
    }
}

TYPED_TEST(IrDenoiser, RecoverAddsHalfTheOctaveBelow)
{
    const int n = 64;
    rig plain(makeIrDenoiserRegistration(), this->isDouble), recovered(makeIrDenoiserRegistration(), this->isDouble);
    plain.circuit->storeParameter("iFFTchunk", n, true);
    plain.circuit->storeParameter("iRecoverSpectrum", 0, true);
    // Recovery is left at its default of on here, so the two rigs differ in this one setting and
    // get the same samples.
    recovered.circuit->storeParameter("iFFTchunk", n, true);
    plain.prepare();
    recovered.prepare();
    noiseSource noise;
    for (int i = 0; i < n; ++i)
    {
        const float x = noise.next(1.0f);
        plain.run(x);
        recovered.run(x);
    }
    const auto* m0 = denoiser<TypeParam>(plain).getState();
    const auto* m1 = denoiser<TypeParam>(recovered).getState();
    // Bin 0 has no octave below and stays as it is. For the others k / 2 rounds down: bin 5 gains
    // half of bin 2. The sum uses the plain magnitudes, so bins already raised are not counted
    // again.
    EXPECT_EQ(m1->magnitudes[0], m0->magnitudes[0]);
    for (int k = 1; k < n / 2; ++k)
        EXPECT_NEAR(m1->magnitudes[k], m0->magnitudes[k] + 0.5 * m0->magnitudes[k / 2], 1e-5) << k;
}

TYPED_TEST(IrDenoiser, UnsupportedChunkLengthIsRefused)
{
    const int n = 128;
    // The twin gets the same samples but none of the refused lengths, so it shows what an
    // undisturbed circuit would do.
    rig r(makeIrDenoiserRegistration(), this->isDouble), twin(makeIrDenoiserRegistration(), this->isDouble);
    for (auto* x : { &r, &twin })
    {
        x->circuit->storeParameter("iFFTchunk", n, true);
        x->prepare();
    }
    noiseSource noise;
    // Stops 17 samples into a chunk, so a refused change that restarted the chunk or its crossfade
    // would shift the output.
    for (int i = 0; i < 3 * n + 17; ++i)
    {
        const float x = noise.next(0.3f);
        r.run(x);
        twin.run(x);
    }
    const std::vector<double> before = kernel<TypeParam>(r);

    // Not a power of two, too short, negative, too long, past the range of an int, text and no
    // value at all; each must leave length and kernel untouched.
    const juce::var refused[] = { 1000, 1, 0, -256, 131072, 3.0e12, "many", juce::var() };
    for (const auto& v : refused)
    {
        SCOPED_TRACE(v.toString());
        r.set("iFFTchunk", v);
        EXPECT_EQ(denoiser<TypeParam>(r).getChunkLength(), n);
        EXPECT_EQ(kernel<TypeParam>(r), before);
    }
    // chunking and crossfade went on untouched: the output is the twin's
    for (int i = 0; i < 2 * n; ++i)
    {
        const float x = noise.next(0.3f);
        ASSERT_EQ(r.run(x), twin.run(x)) << i;
    }

    // another parameter rebuilds at the length in use; a prepare does too
    r.set("fDenoiseThresholdDb", -50.0);
    EXPECT_EQ(denoiser<TypeParam>(r).getChunkLength(), n);
    r.prepare();
    EXPECT_EQ(denoiser<TypeParam>(r).getChunkLength(), n);

    // a first prepare with an unusable length takes the default
    rig fresh(makeIrDenoiserRegistration(), this->isDouble);
    fresh.circuit->storeParameter("iFFTchunk", 1000, true);
    fresh.prepare();
    EXPECT_EQ(denoiser<TypeParam>(fresh).getChunkLength(), 1024);

    // Earlier refusals don't block a valid length afterwards.
    r.set("iFFTchunk", 256);
    EXPECT_EQ(denoiser<TypeParam>(r).getChunkLength(), 256);
}

TYPED_TEST(IrDenoiser, ParameterChangeRestartsAndResetClears)
{
    const int n = 64;
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.circuit->storeParameter("iFFTchunk", n, true);
    r.prepare();
    noiseSource noise;
    for (int i = 0; i < 3 * n; ++i)
        r.run(noise.next(0.5f));
    EXPECT_NE(r.run(noise.next(0.5f)), 0.0f);

    r.set("fDenoiseThresholdDb", -70.0);
    // The change starts over with an empty chunk, so the output is silent for n samples again and
    // returns on the next one.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(r.run(noise.next(0.5f)), 0.0f) << i;
    EXPECT_NE(r.run(noise.next(0.5f)), 0.0f);
    EXPECT_NEAR(denoiser<TypeParam>(r).getThresholdFactor(), std::exp(-70.0 / 8.656), 1e-9);

    // Ends inside a chunk. Had the reset kept the position, the chunk would fill early and sound
    // would return before n samples had passed.
    for (int i = 0; i < 2 * n + 5; ++i)
        r.run(noise.next(0.5f));
    r.circuit->resetState();
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(r.run(noise.next(0.5f)), 0.0f) << i;
}

// Rebuilds from another thread land between the blocks that the processing lock guards.
TYPED_TEST(IrDenoiser, RebuildsSwapInBetweenBlocks)
{
    juce::CriticalSection processingLock;
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    // There is no module to supply a lock, so it is set by hand. The circuit keeps just the
    // pointer, and the lock is declared before the rig so that it outlives it.
    dynamic_cast<jcCircuit<TypeParam>*>(r.circuit.get())->lock = &processingLock;
    r.circuit->storeParameter("iFFTchunk", 64, true);
    r.prepare();

    std::atomic<bool> done { false };
    std::thread changer([&] {
        // Each pass swaps between two valid lengths and so forces a full rebuild. The last index,
        // 199, is odd and leaves the length at 64, as the final check expects.
        for (int i = 0; i < 200; ++i)
            r.set("iFFTchunk", i % 2 ? 64 : 128);
        done = true;
    });
    noiseSource noise;
    bool finite = true;
    while (! done)
    {
        // Held for one block of 32 samples and released between blocks, which is when a finished
        // rebuild can swap in. Without it the buffers could be replaced in the middle of run.
        const juce::ScopedLock sl(processingLock);
        for (int i = 0; i < 32; ++i)
            finite = finite && std::isfinite(r.run(noise.next(0.5f)));
    }
    // The thread uses the rig and the flag by reference, so it must have ended before either goes
    // out of scope; the length is also read after this.
    changer.join();
    EXPECT_TRUE(finite);
    EXPECT_EQ(denoiser<TypeParam>(r).getChunkLength(), 64);
}

TYPED_TEST(IrDenoiser, StereoPassesThrough)
{
    rig r(makeIrDenoiserRegistration(), this->isDouble);
    r.prepare();
    // Noise reduction applies to mono processing; stereo returns its input at once, without the
    // silent first chunk.
    EXPECT_EQ(r.runStereo(0.25f, -0.75f), std::make_pair(0.25f, -0.75f));

    rig unprepared(makeIrDenoiserRegistration(), this->isDouble);
    // Fetched by hand because prepare, which normally does so, must not run here. Mono processing
    // with no kernel or buffers has to give silence.
    unprepared.mono = unprepared.circuit->getProcessFunction(true);
    EXPECT_EQ(unprepared.run(1.0f), 0.0f);
}
