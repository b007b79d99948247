/*
 * Runs the clipper, clamped-stage and diode-gate kernels on constant or slowly rising inputs and
 * compares the outputs with values worked out by hand. Each test builds a model, sets plain gains
 * and straight-line curves so that the answer is simple arithmetic, wires the input pins, then
 * calls the process function once per sample. The gate carries its weight from one sample to the
 * next, so its tests run many samples on one model; the others need one or a few.
 */
#include "kerneltesthelpers.h"

namespace
{
auto clipperDefinition(int kind, bool inB)
{
    // Captured by value: the returned function is called after kind and inB have gone out of
    // scope.
    return [=](spicedefinition& d) { shapeDefinition(kind, inB, false, false, false, false)(d); };
}

template <typename T>
std::unique_ptr<builtModel<T>> clipper(double pathGain, double curveSlope, double curveOffset)
{
    auto c = makeModel<T>("ts_clipping", clipperDefinition(SPICE_KIND_CLIPPER, false));
    setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], pathGain);
    setLine(c->m_model.m_curveA, curveSlope, curveOffset);
    return c;
}
}   // namespace

TEST(ClipperKernels, CurveOfThePathPlusTheInputBeforeTheClamp)
{
    struct row
    {
        double gain, slope, offset;
        float in;
        double want;
    };
    // out = clamp(curve(gain x) + x) at +-4.5
    const row rows[] = {
        { 2.0, 3.0, 0.0, 0.5f, 3.5 },   // the unfiltered input is added: 6 x + x
        { 2.0, 0.0, 0.0, 0.7f, 0.7 },   // a flat curve passes the input itself
        { 2.0, 0.0, 0.0, 9.0f, 4.5 }, { 1.0, 1.0, 1.0, -6.0f, -4.5 }, { 1.0, 0.0, 1.0, 0.25f, 1.25 },
    };
    for (const auto& r : rows)
        for (bool mono : { true, false })
        {
            auto c = clipper<float>(r.gain, r.slope, r.offset);
            testInputs in;
            in.wire(*c);
            in.pins[0][0] = r.in;
            // In mono the right pin holds 100, which would drive the output to the clamp if it
            // were read. Both outputs must still show the left result.
            in.pins[0][1] = mono ? 100.0f : r.in;
            runOnce(*c, mono);
            EXPECT_NEAR(c->outputs[0].value[0], r.want, 1e-5) << r.in;
            EXPECT_NEAR(c->outputs[0].value[1], r.want, 1e-5) << r.in;
        }

    auto c = clipper<double>(1.0, 1.0, 0.0);
    // A limit of 10 lets the left sum 4 + 4 = 8 through, where 4.5 would have cut it. The NaN on
    // the right must not disturb the left channel.
    c->m_model.m_outputClamp.clampLimit = 10.0;
    testInputs in;
    in.wire(*c);
    in.pins[0][0] = 4.0f;
    in.pins[0][1] = std::numeric_limits<float>::quiet_NaN();
    runOnce(*c, false);
    EXPECT_NEAR(c->outputs[0].value[0], 8.0, 1e-6);
    EXPECT_EQ(c->outputs[0].value[1], -10.0f) << "not a number comes out as -L";
}

TEST(ClampedStageKernels, SumOfPathsClampedUnlessSmallSignalOnly)
{
    for (bool ac : { false, true })
        for (bool mono : { true, false })
        {
            auto c = makeModel<float>("ts_filter", clipperDefinition(SPICE_KIND_OPAMP, true));
            c->acOnly = ac;
            c->m_model.m_slewA.setRate(48000.0, 1e9, false);   // slew on, but never binding
            setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 3.0);
            setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA], 2.0);
            testInputs in;
            in.wire(*c);
            in.pins[0][0] = 1.0f;
            in.pins[1][0] = 0.5f;
            in.pins[0][1] = -0.5f;
            in.pins[1][1] = -0.25f;
            const auto f = c->getProcessFunction(mono);
            // The small-signal path has no memory to settle, so one sample is enough. With the
            // limiter, ten samples (about 0.2 ms) let the 20 kHz low-pass settle while the 10 Hz
            // high-pass has taken off little more than one percent.
            for (int n = 0; n < (ac ? 1 : 10); ++n)
                f();
            if (ac)
            {
                // Left is 3 x 1 + 2 x 0.5 = 4 and right is -1.5 - 0.5 = -2. Being exact on the
                // first sample shows that the limiter's filters are not in this path.
                EXPECT_NEAR(c->outputs[0].value[0], 4.0, 1e-6);
                EXPECT_NEAR(c->outputs[0].value[1], mono ? 4.0 : -2.0, 1e-6);
            }
            else
            {
                // through the limiter's 10 Hz high-pass and 20 kHz low-pass, then the clamp
                EXPECT_GT(c->outputs[0].value[0], 3.8f);
                EXPECT_LT(c->outputs[0].value[0], 4.2f);
                EXPECT_EQ(c->outputs[0].value[0], mono ? c->outputs[0].value[1] : c->outputs[0].value[0]);
            }
        }

    auto big = makeModel<double>("ts_filter", clipperDefinition(SPICE_KIND_OPAMP, false));
    setGain(big->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 10.0);
    testInputs in;
    in.wire(*big);
    in.pins[0][0] = 1.0f;
    in.pins[1][0] = 1.0f;   // pin 1 is not InB here: never read
    runOnce(*big, true);
    EXPECT_EQ(big->outputs[0].value[0], 4.5f);
}

namespace
{
template <typename T>
std::unique_ptr<builtModel<T>> gate()
{
    auto c = makeModel<T>("diodenoisegate_a", [](spicedefinition& d) {
        shapeDefinition(SPICE_KIND_NOISEGATE, false, false, false, false, false)(d);
    });
    c->sampleRate = 48000.0;
    // The four gains all differ, so a blend that takes the wrong path or the wrong model gives a
    // different number.
    setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_DCIN], 0.9);
    setGain(c->m_altModel.m_pathFilters[SPICE_PATH_FILTER_INA_DCIN], 0.3);
    setGain(c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 0.1);      // diodes open
    setGain(c->m_altModel.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA], 1.0);   // diodes closed
    // The identity line leaves a value read through it unchanged, so the expected output needs no
    // curve term.
    setLine(c->m_model.m_curveA, 1.0, 0.0);
    c->m_gateLowpass.setLowPass(48000.0, 100.0, 0.7);
    c->m_gatePrevious = 0;
    return c;
}
}   // namespace

TEST(DiodeGateKernel, DetectorMixesTheModelsByThePreviousWeight)
{
    auto c = gate<double>();
    // The reference steps its own copy of the low-pass, taken before the first sample so that both
    // start from the same state.
    genfilter<double> smoother = c->m_gateLowpass;
    testInputs in;
    in.wire(*c);
    const auto f = c->getProcessFunction(false);
    double w = 0.0;
    for (int n = 0; n < 50; ++n)
    {
        const double x = 0.5 + 0.1 * n;
        in.pins[0][0] = (float) x;
        in.pins[0][1] = -7.0f;   // the right input is ignored
        f();
        // The detector uses the weight of the sample before, because the new weight h is computed
        // from e itself. At n = 0, w is 0 and e = 0.3 x 0.5 = 0.15. The cast to float rounds x as
        // the pin does; without it the 1e-12 comparison would fail.
        const double e = (1.0 - w) * 0.3 * (double) (float) x + w * 0.9 * (double) (float) x;
        const double h = smoother.processSample(e, 0);
        const double out = (1.0 - h) * 0.1 * (double) (float) x + h * 1.0 * (double) (float) x;
        EXPECT_NEAR(c->m_gatePrevious, h, 1e-12) << n;
        EXPECT_NEAR(c->outputs[0].value[0], out, 1e-5) << n;
        EXPECT_EQ(c->outputs[0].value[0], c->outputs[0].value[1]);
        w = h;
    }
}

TEST(DiodeGateKernel, BypassDrivesTheWeightToOne)
{
    auto c = gate<float>();
    c->m_gateBypassed = true;
    testInputs in;
    in.wire(*c);
    in.pins[0][0] = 0.01f;   // a detector value that would keep the gate shut
    const auto f = c->getProcessFunction(true);
    // One second at 48 kHz, ample for the 100 Hz low-pass to settle.
    for (int n = 0; n < 48000; ++n)
        f();
    // settled at the float low-pass's DC gain
    EXPECT_NEAR(c->m_gatePrevious, 1.0f, 1e-3f);
    // A weight left at 0 would give 0.1 x 0.01 = 0.001 here.
    EXPECT_NEAR(c->outputs[0].value[0], 0.01f, 1e-5f) << "the diodes-closed path alone";
}
