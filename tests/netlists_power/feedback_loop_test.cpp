#include "powerstagechecks.h"
#include "tests/support/simulator_helper.h"
#include "common/spice/analysis/netlistanalyses.h"
#include <cmath>
#include <complex>
#include <numbers>

// The output sections whose loop gain stays above 1 up to half the sample rate (the Dorid's
// and the Demon's splitters feed back the treble through their presence networks), played as
// a module wires them: splitter, power stage with its Feedback at the splitter's InB, supply.
namespace
{
using cplx = std::complex<double>;

struct loopSection
{
    const char* splitter;
    const char* power;
    const char* supply;
    std::vector<std::pair<const char*, double>> splitterControls;
};

const loopSection sections[] = {
    { "dorid_ltp",
      "dorid_power",
      "powersupply_KR77",
      { { "SWITCH_CLEAN_CHANNELS", 0 }, { "POSITION_RPOT_PRESENCE", 0.5 } } },
    { "dorid_ltp",
      "dorid_power",
      "powersupply_b100",
      { { "SWITCH_CLEAN_CHANNELS", 0 }, { "POSITION_RPOT_PRESENCE", 1.0 } } },
    { "amp_h_ltp",
      "standard_powerstage_h",
      "powersupply_b100",
      { { "POSITION_RPOT_PRESENCE", 0.5 }, { "POSITION_RPOT_DEEP", 0.5 } } },
    { "amp_KR77_ltp", "standard_powerstage_KR77", "powersupply_KR77", { { "POSITION_RPOT_PRESENCE", 0.5 } } },
};

struct outputSection
{
    // closed: the power stage's Feedback at the splitter's InB; open: the test drives InB
    outputSection(const loopSection& s, double rate, bool closed) : sampleRate(rate)
    {
        registerAllCircuitTypes();
        supply = makeNetlistCircuit<double>(s.supply);
        splitter = makeNetlistCircuit<double>(s.splitter);
        power = makeNetlistCircuit<double>(s.power);
        if (! (supply && splitter && power))
            return;
        drive.feed(*splitter, "InA");
        if (closed)
            wire(*power, "Feedback", *splitter, "InB");
        else
            feedback.feed(*splitter, "InB");
        wire(*splitter, "OutA", *power, "InA");
        wire(*splitter, "OutB", *power, "InA_neg");
        wire(*supply, "VHT", *power, "HT");
        wire(*supply, "VHT2", *power, "HT2");
        wire(*power, "OutA", *supply, "Drain");
        for (const auto& [name, value] : s.splitterControls)
            splitter->storeParameter(name, value, true);
        // the order a module runs them in: the supply and the splitter before the stage
        std::vector<II_circuit*> chain = { supply.get(), splitter.get(), power.get() };
        steps = prepareStageChain(chain, rate);
        k = (double) power->m_transformerGain * (double) power->m_feedbackGain;
        ready = true;
    }

    static void wire(II_circuit& from, const char* output, II_circuit& to, const char* input)
    {
        wireStagePins(from, output, to, input);
    }

    double out() const { return power->getOutputPin(0)->value[0]; }

    // Seconds of a sine of the given peak and frequency at InA (or, with intoFeedback, at an
    // open InB); with measure, the complex gain to OutA over the last whole cycles of the second
    // half, its peak and how often it crosses zero per cycle of the drive.
    struct played
    {
        cplx gain;
        double peak = 0.0, crossingsPerCycle = 0.0;
        bool finite = true;
    };
    played play(double seconds, double amplitude, double hz, bool intoFeedback = false)
    {
        played r;
        const int n = (int) (seconds * sampleRate);
        const int cycle = (int) std::lround(sampleRate / hz);
        const int from = n - std::max(1, n / 2 / cycle) * cycle;
        double previous = out();
        for (int i = 0; i < n; ++i)
        {
            const double phase = 2.0 * std::numbers::pi * hz * i / sampleRate;
            const float x = (float) (amplitude * std::sin(phase));
            drive.port.set(intoFeedback ? 0.0f : x, intoFeedback ? 0.0f : x);
            feedback.port.set(intoFeedback ? x : 0.0f, intoFeedback ? x : 0.0f);
            for (auto& f : steps)
                f();
            const double y = out();
            r.finite = r.finite && std::isfinite(y);
            if (i >= from)
            {
                r.gain += y * std::polar(1.0, -phase);
                r.peak = std::max(r.peak, std::abs(y));
                r.crossingsPerCycle += (y > 0.0) != (previous > 0.0) ? 1.0 : 0.0;
            }
            previous = y;
        }
        // a sine of peak a correlates to a / 2 per sample; cosine phase reference
        r.crossingsPerCycle /= (double) (n - from) / (double) cycle;
        r.gain *= cplx(0.0, 1.0) * 2.0 / ((double) (n - from) * (amplitude > 0.0 ? amplitude : 1.0));
        return r;
    }

    double sampleRate;
    std::unique_ptr<spicecircuit<double>> supply, splitter, power;
    driveSource drive, feedback;
    std::vector<processFunction> steps;
    double k = 0.0;
    bool ready = false;
};

double dB(double v)
{
    return 20.0 * std::log10(v);
}

class PowerStageFeedbackLoop : public ::testing::TestWithParam<std::tuple<int, double>>
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
    }
};

// At the stage's full feedback the closed section's gain is the open one divided by one
// less the loop gain, both measured on the open section, and the loop holds no oscillation
// of its own: silence after a tone is silence, a drive into the rails leaves a wave, not a
// square at half the sample rate, and the section plays as before once the drive ends.
TEST_P(PowerStageFeedbackLoop, StableAtFullFeedbackWithTheGainItsLoopGives)
{
    const auto& section = sections[std::get<0>(GetParam())];
    const double rate = std::get<1>(GetParam());
    powerStageMessages reported;
    outputSection open(section, rate, false), closed(section, rate, true);
    ASSERT_TRUE(open.ready && closed.ready);
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
    EXPECT_EQ((double) closed.power->getParameter("fFeedbackGain"), 1.0);
    const double small = 0.01;

    for (const double hz : { 200.0, 1000.0, 6000.0 })
    {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        const auto forward = open.play(0.5, small, hz);
        // the loop gain: Feedback per volt at the open InB
        const auto around = open.play(0.5, small, hz, true);
        const cplx loop = around.gain * open.k;
        const auto played = closed.play(0.5, small, hz);
        ASSERT_TRUE(forward.finite && around.finite && played.finite);
        const cplx expected = forward.gain / (1.0 - loop);
        std::printf(
            "%s on %s at %.0f Hz, %.0f Hz: loop gain %.2f at %.0f deg, open %.1f dB, closed %.1f dB "
            "(expected %.1f dB)\n",
            section.power, section.supply, rate, hz, std::abs(loop), std::arg(loop) * 180.0 / std::numbers::pi,
            dB(std::abs(forward.gain)), dB(std::abs(played.gain)), dB(std::abs(expected)));
        // negative feedback: the loop takes gain away
        EXPECT_GT(std::abs(1.0 - loop), 1.0);
        EXPECT_NEAR(dB(std::abs(played.gain)), dB(std::abs(expected)), 0.2);
        EXPECT_LT(std::abs(std::arg(played.gain / expected)), 0.03);
    }

    const double ht = (double) closed.power->getParameter("VHT");
    const auto before = closed.play(0.3, small, 1000.0);
    const auto hush = closed.play(0.3, 0.0, 1000.0);
    EXPECT_LT(hush.peak, 1e-3 * std::max(1.0, before.peak / small));

    // into the rails and out again
    for (const double amplitude : { 3.0, 30.0 })
    {
        SCOPED_TRACE(testing::Message() << "drive " << amplitude << " V");
        const auto driven = closed.play(0.5, amplitude, 220.0);
        EXPECT_TRUE(driven.finite);
        EXPECT_LT(driven.peak, 2.0 * ht);
        EXPECT_GT(driven.peak, 20.0 * small * std::abs(before.gain));
        // a 220 Hz wave, however clipped, not a ringing at half the sample rate
        EXPECT_LE(driven.crossingsPerCycle, 4.0);
        closed.play(0.5, 0.0, 220.0);
        const auto after = closed.play(0.3, small, 1000.0);
        EXPECT_NEAR(dB(std::abs(after.gain)), dB(std::abs(before.gain)), 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(OutputSections, PowerStageFeedbackLoop,
                         ::testing::Combine(::testing::Range(0, (int) std::size(sections)),
                                            ::testing::Values(48000.0, 96000.0)),
                         [](const auto& info) {
                             const auto& s = sections[std::get<0>(info.param)];
                             return std::string(s.power) + "_" + s.supply + "_"
                                    + std::to_string((int) std::get<1>(info.param));
                         });
}   // namespace
