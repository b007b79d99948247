/*
 * Drives the tremolo directly, in float and in double, and checks its numbers against values
 * worked out by hand. A helper builds the circuit with a fitted transfer curve in place of an
 * analysed one, so no sweep has to run first. Settings go in by a store followed by a change
 * notice, samples through the input pin's zero buffer, and results are read from the output pin
 * and from the public phase, increment, pregain and filter state. Tests that look at the phase or
 * its increment first call prepareAtSampleRate, which derives the increment and puts the phase at
 * zero.
 */
#include "netlistchecks.h"
#include "common/netlists/tube_tremolo.h"
#include <cmath>

// The tremolo's own state and per-sample functions, on a transfer curve fitted here in
// place of the one the stage's DC sweep gives.
namespace
{
constexpr double fs = 48000.0;

// Returns null when the circuit cannot be made or is of another type, so callers assert on the
// result first. The caller still has to prepare it.
template <typename T>
std::unique_ptr<tube_tremolo<T>> makeTremolo(juce::ValueTree parameters = juce::ValueTree("circuit"))
{
    auto c = makeNetlistCircuit<T>("tube_tremolo", parameters);
    auto* t = dynamic_cast<tube_tremolo<T>*>(c.get());
    if (t == nullptr)
        return nullptr;
    // Ownership moves only after the cast has succeeded; on the early return above, c still
    // deletes the object.
    c.release();
    std::unique_ptr<tube_tremolo<T>> tremolo(t);
    // a soft, asymmetric curve over the grid range the bias moves through
    auto& curve = tremolo->m_model.m_curveA;
    // 61 points from -150 to 50, about 3.3 apart. The biases used below, -110 to -75, lie well
    // inside, so no test depends on the curve's ends.
    for (int i = 0; i <= 60; ++i)
    {
        const double x = -150.0 + 200.0 * i / 60.0;
        curve.addPoint(x, 50.0 * std::tanh((x + 50.0) / 60.0) + 0.001 * x * x);
    }
    curve.buildSpline(0, 1.0f);
    tremolo->sampleRate = fs;
    return tremolo;
}

// Stores before notifying, because the recalculation reads stored values: a tempo stored on its
// own takes effect once iSync is set.
template <typename T>
void set(tube_tremolo<T>& t, const juce::String& name, const juce::var& value)
{
    t.storeParameter(name, value, true);
    t.parameterChanged(name, value);
}
}   // namespace

template <typename T>
class TubeTremolo : public ::testing::Test
{
};
using precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(TubeTremolo, precisions);

TYPED_TEST(TubeTremolo, DeclaresItsParametersBeforeTheParts)
{
    // No parameters are passed in, so the values read below are the defaults; fTempo has none and
    // reads as void.
    auto t = makeTremolo<TypeParam>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ((double) t->getParameter("tremolo_hz"), 3.0);
    EXPECT_EQ((int) t->getParameter("tremolo_noisereduction"), 1);
    EXPECT_EQ((double) t->getParameter("tremolo_fixed_offset"), -100.0);
    EXPECT_EQ((double) t->getParameter("tremolo_sine_amplitude"), 10.0);
    EXPECT_EQ((double) t->getParameter("tremolo_pregain"), 1.0);
    EXPECT_EQ((double) t->getParameter("tremolo_highpass"), 10.0);
    EXPECT_EQ((int) t->getParameter("iSync"), 0);
    EXPECT_EQ((int) t->getParameter("iSyncIndex"), 5);
    EXPECT_EQ(t->getParameter("V1").toString(), "12AX7A_MZ");
    EXPECT_TRUE(t->getParameter("VHT2").isDouble());
    EXPECT_TRUE(t->getParameter("fTempo").isVoid());

    const auto names = t->getParameters();
    EXPECT_EQ(names.getPropertyName(0).toString(), "tremolo_hz");
    EXPECT_EQ(names.getPropertyName(7).toString(), "iSyncIndex");
    // VHT2 at index 8 pins the order: the eight settings of the tremolo come first, then the
    // parts.
    EXPECT_EQ(names.getPropertyName(8).toString(), "VHT2");
}

TYPED_TEST(TubeTremolo, RateFreeRunningOrFromTheTempo)
{
    auto t = makeTremolo<TypeParam>();
    t->prepareAtSampleRate();
    // The expected value uses 6.28, not an exact two pi, which this tight comparison would reject.
    // 3 Hz gives 18.84 / 48000 = 0.0003925 radians per sample.
    EXPECT_DOUBLE_EQ(t->phaseIncrement, 3.0 * 6.28 / fs);

    t->storeParameter("fTempo", 120.0, true);
    set(*t, "iSync", 1);
    // At 120 beats per minute a beat lasts 0.5 s; index 5 amounts to a quarter of a beat, so a
    // cycle takes 0.125 s, which is 8 Hz.
    EXPECT_DOUBLE_EQ(t->phaseIncrement, 8.0 * 6.28 / fs);

    // the index is clamped to the table
    set(*t, "iSyncIndex", -3);
    // Index -3 lands on the first entry, 1/32 beat or 64 Hz; index 20 below lands on the last,
    // four beats or 0.5 Hz.
    EXPECT_NEAR(t->phaseIncrement, (1.0 / ((double) (1.0f / 32.0f) * 0.5)) * 6.28 / fs, 1e-12);
    set(*t, "iSyncIndex", 20);
    EXPECT_NEAR(t->phaseIncrement, (1.0 / (4.0 * 0.5)) * 6.28 / fs, 1e-15);

    // no tempo: the sine stands still
    set(*t, "fTempo", 0.0);
    EXPECT_EQ(t->phaseIncrement, 0.0);
}

TYPED_TEST(TubeTremolo, NotANumberRatesStandStill)
{
    auto t = makeTremolo<TypeParam>();
    t->prepareAtSampleRate();
    set(*t, "tremolo_hz", std::nan(""));
    EXPECT_EQ(t->phaseIncrement, 0.0);

    // A valid free rate is put back first, so the zero increments that follow can only come from
    // the tempo.
    t->storeParameter("tremolo_hz", 3.0, true);
    set(*t, "iSync", 1);
    set(*t, "fTempo", std::nan(""));
    EXPECT_EQ(t->phaseIncrement, 0.0);
    set(*t, "fTempo", std::numeric_limits<double>::infinity());
    EXPECT_EQ(t->phaseIncrement, 0.0);

    t->inputs[0].zero[0] = 0.5f;
    // The phase accumulates, so a single NaN increment would stay in it for good; a hundred
    // samples would show that.
    for (int i = 0; i < 100; ++i)
        tube_tremolo<TypeParam>::processTremoloMono(t.get());
    EXPECT_TRUE(std::isfinite(t->lfoPhase));
    EXPECT_TRUE(std::isfinite(t->outputs[0].value[0]));

    // a valid tempo afterwards runs the sine again from a finite phase
    set(*t, "fTempo", 120.0);
    EXPECT_GT(t->phaseIncrement, 0.0);
}

TYPED_TEST(TubeTremolo, PregainIsClamped)
{
    auto t = makeTremolo<TypeParam>();
    set(*t, "tremolo_pregain", 0.0);
    // The exact match holds in the float run too, which needs pregain to be a double there as
    // well.
    EXPECT_EQ(t->pregain, 0.001);
    EXPECT_DOUBLE_EQ(t->inversePregain, 1000.0);
    set(*t, "tremolo_pregain", 5000.0);
    EXPECT_EQ(t->pregain, 1000.0);
    EXPECT_DOUBLE_EQ(t->inversePregain, 0.001);
    set(*t, "tremolo_pregain", std::nan(""));
    EXPECT_EQ(t->pregain, 0.001);
}

TYPED_TEST(TubeTremolo, SilenceStaysSilentWithNoiseReduction)
{
    auto t = makeTremolo<TypeParam>();
    t->prepareAtSampleRate();
    set(*t, "tremolo_hz", 20.0);
    // 0.1 s at 20 Hz covers two whole cycles of the bias. The output is the curve at bias plus
    // input less the curve at the bias, so zero input must cancel exactly, not just nearly.
    for (int i = 0; i < 4800; ++i)
    {
        tube_tremolo<TypeParam>::processTremoloStereo(t.get());
        ASSERT_EQ(t->outputs[0].value[0], 0.0f);
        ASSERT_EQ(t->outputs[0].value[1], 0.0f);
    }

    // without it the bias movement leaks through, high-passed
    set(*t, "tremolo_noisereduction", 0);
    // The bias now runs between -110 and -90, which moves the fitted curve from about -26 to -21;
    // that movement is what has to show at the output.
    double peak = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        tube_tremolo<TypeParam>::processTremoloMono(t.get());
        peak = std::max(peak, (double) std::abs(t->outputs[0].value[0]));
    }
    EXPECT_GT(peak, 0.01);
    EXPECT_LT(peak, 50.0);
}

TYPED_TEST(TubeTremolo, SignalFollowsTheCurveAroundTheMovingBias)
{
    auto t = makeTremolo<TypeParam>();
    t->prepareAtSampleRate();
    t->inputs[0].zero[0] = 0.25f;
    t->inputs[0].zero[1] = -0.25f;
    // Read before processing, since a sample uses the current phase and advances it afterwards.
    // Here the phase is 0, so the bias is exactly -100.
    const double s = std::sin(t->lfoPhase);
    const double b = s * 10.0 - 100.0;
    auto& curve = t->m_model.m_curveA;
    const double expectedLeft = (double) (curve.evaluate((TypeParam) (b + 0.25)) - curve.evaluate((TypeParam) b));
    tube_tremolo<TypeParam>::processTremoloStereo(t.get());
    EXPECT_NEAR(t->outputs[0].value[0], expectedLeft, 1e-5);
    EXPECT_LT(t->outputs[0].value[1], 0.0f);
    EXPECT_GT(t->outputs[0].value[0], 0.0f);
    EXPECT_DOUBLE_EQ(t->lfoPhase, t->phaseIncrement);

    // mono writes one value to both sides
    tube_tremolo<TypeParam>::processTremoloMono(t.get());
    EXPECT_EQ(t->outputs[0].value[0], t->outputs[0].value[1]);

    // the gain follows the bias: 25 grid volts further up the curve give another gain
    const float before = t->outputs[0].value[0];
    set(*t, "tremolo_fixed_offset", -75.0);
    tube_tremolo<TypeParam>::processTremoloMono(t.get());
    EXPECT_GT(std::abs(t->outputs[0].value[0] - before), 1e-3f);

    // the pregain scales the input and the output back
    set(*t, "tremolo_pregain", 2.0);
    set(*t, "tremolo_sine_amplitude", 0.0);
    tube_tremolo<TypeParam>::processTremoloMono(t.get());
    // With the sine amplitude at zero the bias rests at -75 whatever the phase. The input 0.25
    // becomes 0.5 at the curve, and the difference is halved again on the way out.
    const double scaled =
        (double) (curve.evaluate((TypeParam) (-75.0 + 0.5)) - curve.evaluate((TypeParam) -75.0)) / 2.0;
    EXPECT_NEAR(t->outputs[0].value[0], scaled, 1e-5);
}

TYPED_TEST(TubeTremolo, HighPassHistoryAndCoefficients)
{
    auto t = makeTremolo<TypeParam>();
    t->prepareAtSampleRate();
    set(*t, "tremolo_noisereduction", 0);
    t->inputs[0].zero[0] = 0.3f;
    for (int i = 0; i < 100; ++i)
        tube_tremolo<TypeParam>::processTremoloMono(t.get());
    // The later checks on kept and cleared history would prove nothing if it were still zero here.
    ASSERT_NE(t->highPass.y1[0], TypeParam(0));
    const auto p = t->highPass.p;
    // 10 Hz at 48 kHz gives a pole of about 0.99869.
    EXPECT_NEAR((double) p, std::exp(-2.0 * juce::MathConstants<double>::pi * 10.0 / fs), 1e-6);

    // the same frequency again changes nothing; another one keeps the history
    set(*t, "tremolo_highpass", 10.0);
    EXPECT_EQ(t->highPass.p, p);
    const auto history = t->highPass.y1[0];
    set(*t, "tremolo_highpass", 40.0);
    EXPECT_NE(t->highPass.p, p);
    EXPECT_EQ(t->highPass.y1[0], history);

    // any write of the noise-reduction switch clears the history
    set(*t, "tremolo_noisereduction", 0);
    EXPECT_EQ(t->highPass.y1[0], TypeParam(0));
    EXPECT_EQ(t->highPass.x1[0], TypeParam(0));
}

TYPED_TEST(TubeTremolo, RateChangesKeepThePhaseAndPartsChangeNothing)
{
    auto t = makeTremolo<TypeParam>();
    t->prepareAtSampleRate();
    for (int i = 0; i < 10; ++i)
        tube_tremolo<TypeParam>::processTremoloMono(t.get());
    const double phase = t->lfoPhase;
    set(*t, "tremolo_hz", 7.0);
    // Only the increment may change with the rate; a phase reset here would make the bias jump.
    // Preparing again, further down, does restart it at zero.
    EXPECT_EQ(t->lfoPhase, phase);
    const double increment = t->phaseIncrement;
    EXPECT_FALSE(t->parameterChanged("R4", 47000.0));
    EXPECT_FALSE(t->parameterChanged("<meta>", "outz"));
    EXPECT_EQ(t->phaseIncrement, increment);
    EXPECT_EQ(t->lfoPhase, phase);
    t->prepareAtSampleRate();
    EXPECT_EQ(t->lfoPhase, 0.0);

    // its own per-sample functions, one per mode
    const auto mono = t->getProcessFunction(true);
    const auto stereo = t->getProcessFunction(false);
    EXPECT_EQ(mono.object, t.get());
    EXPECT_EQ(mono.function, &tube_tremolo<TypeParam>::processTremoloMono);
    EXPECT_EQ(stereo.function, &tube_tremolo<TypeParam>::processTremoloStereo);
}
