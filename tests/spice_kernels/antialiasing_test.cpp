#include "kerneltesthelpers.h"
#include "tests/support/periodic_lines.h"
#include <set>

// A clipping or clamped stage that runs oversampled reads its curve or clamp anti-aliased:
// the high-gain op-amp's square wave and a steep clipper curve fold back far less.
namespace
{
constexpr int rate = 192000;

auto definitionOf(int kind)
{
    return shapeDefinition(kind, false, false, false, false, false);
}

// The loudest line below `band` Hz of a steady answer to a sine of `hz` that is no
// harmonic, in dB against the fundamental.
double worstFold(const std::vector<float>& y, int hz, double band)
{
    return measurePeriodicLines(y, rate, hz, band).worstAlias;
}

// Half a second of a stage's answer to a sine, after a quarter second of settling.
template <typename C>
std::vector<float> playSine(C& c, int hz, double amplitude)
{
    testInputs in;
    in.wire(c);
    const auto f = c.getProcessFunction(true);
    std::vector<float> out;
    for (int n = 0; n < rate * 3 / 4; ++n)
    {
        in.pins[0][0] = in.pins[0][1] = (float) (amplitude * std::sin(2.0 * M_PI * hz * (double) n / rate));
        f();
        if (n >= rate / 4)
            out.push_back(c.outputs[0].value[0]);
    }
    return out;
}

// A stage of this kind with its main path at `gain`, run oversampled or not.
template <typename T>
std::unique_ptr<builtModel<T>> stageOf(const char* type, int kind, double gain, bool oversampled)
{
    auto c = makeModel<T>(type, definitionOf(kind));
    c->oversampled = oversampled;
    setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], gain, rate);
    return c;
}

template <typename T>
std::unique_ptr<builtModel<T>> opampStage(double gain, bool oversampled)
{
    return stageOf<T>("ratop", SPICE_KIND_OPAMP, gain, oversampled);
}

template <typename T>
std::unique_ptr<builtModel<T>> clipperStage(double gain, bool oversampled)
{
    auto c = stageOf<T>("ts_clipping", SPICE_KIND_CLIPPER, gain, oversampled);
    setSoftCurve(c->m_model.m_curveA);
    return c;
}
}   // namespace

TEST(AntiAliasedKernels, ChosenForOversampledClippersClampsAndOneCurveStagesOnly)
{
    kernelKeys k;
    k.inA = k.outA = true;
    k.mono = true;
    for (int kind : { SPICE_KIND_CLIPPER, SPICE_KIND_OPAMP, SPICE_KIND_TUBE, SPICE_KIND_DIODE_NETWORK })
        for (bool outC : { false, true })
            for (bool oversampled : { false, true })
            {
                k.kind = kind;
                k.outC = outC;
                k.oversampled = oversampled;
                EXPECT_EQ(chooseKernel(k).antiAliased, oversampled) << kind << " " << outC;
            }
    // a path network with a second output, a slew limiter or sag keeps its plain read
    k.kind = SPICE_KIND_DIODE_NETWORK;
    k.outC = false;
    k.outB = true;
    EXPECT_FALSE(chooseKernel(k).antiAliased);
    k.outB = false;
    k.slew = true;
    EXPECT_FALSE(chooseKernel(k).antiAliased);
    k.slew = false;
    k.sag = true;
    EXPECT_FALSE(chooseKernel(k).antiAliased);
    k.sag = false;
    // the small-signal op-amp members have no clamp
    k.kind = SPICE_KIND_OPAMP;
    k.acOnly = k.inB = true;
    EXPECT_FALSE(chooseKernel(k).antiAliased);

    // each anti-aliased member is a function of its own, and the circuit's flag picks it
    auto c = opampStage<float>(1.0, true);
    std::set<void (*)(void*)> functions;
    for (bool inB : { false, true })
        for (bool slew : { false, true })
            for (bool mono : { false, true })
                for (bool antiAliased : { false, true })
                {
                    kernelChoice clamped;
                    clamped.family = kernelFamily::clampedStage;
                    clamped.inB = inB, clamped.slew = slew, clamped.mono = mono, clamped.antiAliased = antiAliased;
                    EXPECT_TRUE(functions.insert(resolveKernel<float>(*c, clamped).function).second)
                        << clamped.describe();
                    if (inB)
                        continue;
                    kernelChoice clipper = clamped;
                    clipper.family = kernelFamily::clipper;
                    clipper.inB = false;
                    EXPECT_TRUE(functions.insert(resolveKernel<float>(*c, clipper).function).second)
                        << clipper.describe();
                    if (slew || ! antiAliased)
                        continue;
                    for (int shape : { SHAPE_A, SHAPE_A_C })
                    {
                        kernelChoice stage;
                        stage.family = kernelFamily::stage;
                        stage.shape = shape, stage.variant = STAGE_CURVE, stage.mono = mono, stage.antiAliased = true;
                        EXPECT_TRUE(functions.insert(resolveKernel<float>(*c, stage).function).second)
                            << stage.describe();
                    }
                }
    EXPECT_TRUE(chooseKernel(readKernelKeys<float>(*c, true)).antiAliased);
    c->oversampled = false;
    EXPECT_FALSE(chooseKernel(readKernelKeys<float>(*c, true)).antiAliased);
}

TEST(AntiAliasedKernels, HighGainOpampSquareFoldsBackFarLessThanTheHardClamp)
{
    // a gain of 1000 on a quarter volt: the clamp at 4.5 V makes a square wave
    for (int hz : { 3050, 7000 })
    {
        auto hard = opampStage<float>(1000.0, false);
        auto soft = opampStage<float>(1000.0, true);
        const double hardFold = worstFold(playSine(*hard, hz, 0.25), hz, 20000.0);
        const double softFold = worstFold(playSine(*soft, hz, 0.25), hz, 20000.0);
        EXPECT_GT(hardFold, -40.0) << hz << " Hz: the hard clamp folds back";
        EXPECT_LT(softFold, -60.0) << hz << " Hz (hard clamp " << hardFold << " dB)";
    }
}

TEST(AntiAliasedKernels, ClampIsExactOnARailAndATriangleAverageBetweenThem)
{
    auto c = opampStage<double>(1.0, true);
    testInputs in;
    in.wire(*c);
    const auto f = c->getProcessFunction(true);
    auto step = [&](float x) {
        in.pins[0][0] = x;
        f();
        return c->outputs[0].value[0];
    };
    // unprimed: the hard clamp; then on one rail exactly the rail
    EXPECT_EQ(step(9.0f), 4.5f);
    for (float x : { 40.0f, 5.0f, 1000.0f })
        EXPECT_EQ(step(x), 4.5f) << x;
    // a ramp between the rails comes out one sample late: (x[n-2] + 4 x[n-1] + x[n]) / 6
    const float ramp[] = { 3.0f, 2.0f, 0.5f, -1.0f, -3.5f };
    float before2 = 1000.0f, before1 = 1000.0f;
    for (float x : ramp)
    {
        const float y = step(x);
        if (before2 < 4.5f)
        {
            EXPECT_NEAR(y, (before2 + 4.0f * before1 + x) / 6.0f, 1e-6) << x;
        }
        before2 = before1;
        before1 = x;
    }
    // a step from rail to rail stays within the rails and settles on the far one
    for (int n = 0; n < 3; ++n)
    {
        const float y = step(-100.0f);
        EXPECT_GE(y, -4.5f);
        EXPECT_LE(y, 4.5f);
    }
    EXPECT_EQ(step(-100.0f), -4.5f);

    // not a number comes out as -L, as from the hard clamp, and finite values follow
    EXPECT_EQ(step(std::numeric_limits<float>::quiet_NaN()), -4.5f);
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(std::isfinite(step(1.0f)));
    EXPECT_NEAR(step(1.0f), 1.0f, 1e-9);

    // a reset starts it unprimed again: the first sample is the hard clamp
    step(-100.0f);
    c->resetState();
    EXPECT_EQ(step(6.0f), 4.5f);
}

TEST(AntiAliasedKernels, ClipperReadsTheMeanOfItsCurveAlongThePath)
{
    // the path gain 2 spreads the inputs over the soft curve's 0.25-wide segments
    auto c = clipperStage<double>(2.0, true);
    c->m_model.m_outputClamp.clampLimit = 100.0;   // out of the way
    auto& curve = c->m_model.m_curveA;
    auto mean = [&](double a, double b) {
        double sum = 0.0;
        const int n = 20000;
        for (int i = 0; i < n; ++i)
            sum += (double) curve.evaluate(a + (b - a) * (i + 0.5) / n);
        return sum / n;
    };
    struct row
    {
        const char* what;
        float from, to;
    };
    const row rows[] = {
        { "within one segment", 0.53f, 0.56f }, { "over one knot", 0.6f, 0.65f },
        { "over many segments", -3.1f, 2.2f },  { "falling", 2.2f, -1.7f },
        { "past the last knot", 6.0f, 9.0f },   { "from below the first knot", -11.0f, -7.2f },
        { "a tiny step", 1.25f, 1.2500001f },
    };
    for (const auto& r : rows)
    {
        testInputs in;
        in.wire(*c);
        const auto f = c->getProcessFunction(true);
        c->resetState();
        in.pins[0][0] = r.from;
        f();
        in.pins[0][0] = r.to;
        f();
        const double want = 0.5 * ((double) r.from + (double) r.to) + mean(2.0 * r.from, 2.0 * r.to);
        EXPECT_NEAR(c->outputs[0].value[0], want, 2e-6) << r.what;
    }
}

TEST(AntiAliasedKernels, OneCurveStageReadsTheMeanOfItsCurveAlongThePath)
{
    auto c =
        makeModel<double>("ratdiode", shapeDefinition(SPICE_KIND_DIODE_NETWORK, false, false, false, false, false));
    c->oversampled = true;
    setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 2.0, rate);
    setSoftCurve(c->m_model.m_curveA);
    auto& curve = c->m_model.m_curveA;
    testInputs in;
    in.wire(*c);
    const auto f = c->getProcessFunction(true);
    in.pins[0][0] = 0.3f;
    f();
    EXPECT_NEAR(c->outputs[0].value[0], curve.evaluate(0.6), 1e-6) << "unprimed: the curve itself";
    // from 0.6 to -4.4 over twenty segments of the curve
    in.pins[0][0] = -2.2f;
    f();
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i)
        sum += (double) curve.evaluate(0.6 + (-4.4 - 0.6) * (i + 0.5) / 20000.0);
    EXPECT_NEAR(c->outputs[0].value[0], sum / 20000.0, 2e-6);
}

TEST(AntiAliasedKernels, SteepClipperCurveFoldsBackLessThanItsPlainRead)
{
    // a gain of 50 into the soft curve: the curve saturates hard at 3
    for (int hz : { 3050, 7000 })
    {
        auto plain = clipperStage<float>(50.0, false);
        auto averaged = clipperStage<float>(50.0, true);
        const double plainFold = worstFold(playSine(*plain, hz, 0.25), hz, 20000.0);
        const double averagedFold = worstFold(playSine(*averaged, hz, 0.25), hz, 20000.0);
        EXPECT_LT(averagedFold, plainFold - 15.0) << hz << " Hz: " << plainFold << " -> " << averagedFold;
    }
}
