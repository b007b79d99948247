#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/netlists/tube_tremolo.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>
#include <complex>
#include <functional>

// Stages prepared through the analyses as a module prepares them, played over time: the
// tremolo on the curve its stage's sweep gives, the diode gate opening and closing, the
// phase-shift stage under its LFO, and a tube stage driving a passive tone stack.
namespace
{
constexpr double sampleRate = 96000.0;
constexpr double pi = juce::MathConstants<double>::pi;
constexpr int block = 960;   // 10 ms, ten periods of 1 kHz

class StagesOverTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
    }

    template <typename T>
    static std::unique_ptr<spicecircuit<T>> prepared(const juce::String& type,
                                                     juce::ValueTree parameters = juce::ValueTree("circuit"))
    {
        auto c = makeNetlistCircuit<T>(type, parameters);
        if (c != nullptr)
        {
            c->sampleRate = sampleRate;
            c->prepareStage1();
            c->analyse(0);
            c->prepareAtSampleRate();
        }
        return c;
    }
};

// Complex amplitude of one 1 kHz block (ten whole periods).
std::complex<double> blockPhasor(const std::vector<double>& v, int start, double hz = 1000.0)
{
    std::complex<double> sum = 0.0;
    for (int n = start; n < start + block; ++n)
        sum += v[(size_t) n] * std::polar(1.0, -2.0 * pi * hz * n / sampleRate);
    return sum * (2.0 / block);
}

// Runs a circuit for `length` samples with input(n) at pin 0; returns OutA's left samples.
template <typename T>
std::vector<double> play(spicecircuit<T>& c, int length, const std::function<double(int)>& input)
{
    float in[2] {};
    c.inputs[0].value = in;
    const auto process = c.getProcessFunction(true);
    std::vector<double> out((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        in[0] = in[1] = (float) input(n);
        process();
        out[(size_t) n] = c.outputs[0].value[0];
    }
    c.inputs[0].value = c.inputs[0].zero;
    return out;
}

// How often a sequence crosses its own mean.
int meanCrossings(const std::vector<double>& v)
{
    double mean = 0.0;
    for (double x : v)
        mean += x / (double) v.size();
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if ((v[i - 1] - mean) * (v[i] - mean) < 0.0)
            ++crossings;
    return crossings;
}

double sine(int n, double level, double hz = 1000.0)
{
    return level * std::sin(2.0 * pi * hz * n / sampleRate);
}

// ---------------------------------------------------------------- tube bias tremolo

TEST_F(StagesOverTime, TremoloRaisesAndLowersTheGainAtItsRateOnTheAnalysedCurve)
{
    for (bool synced : { false, true })
    {
        juce::ValueTree parameters("circuit");
        if (synced)
        {
            // a sixteenth-note triplet of 120 beats per minute: 8 Hz
            parameters.setProperty("iSync", 1, nullptr);
            parameters.setProperty("fTempo", 120.0, nullptr);
            parameters.setProperty("iSyncIndex", 5, nullptr);
        }
        else
            parameters.setProperty("tremolo_hz", 5.0, nullptr);
        auto c = prepared<double>("tube_tremolo", parameters);
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->m_model.m_curveA.getCount(), 10) << "the stage's sweep gave no curve";

        const int seconds = 2;
        const auto out = play(*c, seconds * (int) sampleRate, [](int n) { return sine(n, 0.3); });
        std::vector<double> envelope;
        for (int start = 0; start + block <= (int) out.size(); start += block)
            envelope.push_back(std::abs(blockPhasor(out, start)));
        const auto [low, high] = std::minmax_element(envelope.begin() + 10, envelope.end());
        EXPECT_GT(*low, 0.0);
        EXPECT_GT(20.0 * std::log10(*high / *low), 3.0) << "the gain does not move";
        // two mean crossings per period of the sine
        const double hz = synced ? 8.0 : 5.0;
        EXPECT_NEAR(meanCrossings(envelope), 2.0 * hz * seconds, 2.0) << (synced ? "synced" : "free running");
    }
}

TEST_F(StagesOverTime, TremoloKeepsSilenceSilentWithNoiseReduction)
{
    for (bool precisionDouble : { true, false })
    {
        juce::ValueTree parameters("circuit");
        parameters.setProperty("tremolo_hz", 20.0, nullptr);
        std::vector<double> out;
        if (precisionDouble)
        {
            auto c = prepared<double>("tube_tremolo", parameters);
            ASSERT_NE(c, nullptr);
            out = play(*c, (int) sampleRate, [](int) { return 0.0; });
        }
        else
        {
            auto c = prepared<float>("tube_tremolo", parameters);
            ASSERT_NE(c, nullptr);
            out = play(*c, (int) sampleRate, [](int) { return 0.0; });
        }
        for (double y : out)
            ASSERT_EQ(y, 0.0);
    }
}

// ---------------------------------------------------------------- diode noise gate

TEST_F(StagesOverTime, DiodeGatesCloseOnAQuietSignalAndOpenAgainOnALoudOne)
{
    for (const char* type : { "diodenoisegate_a", "diodenoisegate_b" })
    {
        // the second gate's amount pot near its end, where it closes as far as the first
        juce::ValueTree parameters("circuit");
        parameters.setProperty("POSITION_RPOT_AMOUNT", 0.95, nullptr);
        auto c = prepared<double>(type, parameters);
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->m_model.m_curveA.getCount(), 2) << type << ": no gate curve";
        // loud, quiet, loud again: half a second each
        const int part = (int) (0.5 * sampleRate);
        // the diodes conduct only when the signal at them reaches some volts
        const double loud = 30.0, quiet = 0.01;
        const auto level = [&](int n) { return n / part == 1 ? quiet : loud; };
        const auto out = play(*c, 3 * part, [&](int n) { return sine(n, level(n)); });
        // gain over the last 0.1 s of each part
        auto gainAt = [&](int p) {
            const int start = (p + 1) * part - 10 * block;
            double g = 0.0;
            for (int b = 0; b < 10; ++b)
                g += std::abs(blockPhasor(out, start + b * block)) / (10.0 * (p == 1 ? quiet : loud));
            return 20.0 * std::log10(g);
        };
        const double open = gainAt(0), closed = gainAt(1), reopened = gainAt(2);
        EXPECT_LT(closed, open - 10.0) << type << ": the gate does not close (open " << open << " dB)";
        EXPECT_NEAR(reopened, open, 1.0) << type << ": the gate does not open again";
    }
}

// ---------------------------------------------------------------- phase-shift stage

TEST_F(StagesOverTime, PhaseShiftStageSweepsItsPhaseWithTheLfo)
{
    juce::ValueTree parameters("circuit");
    parameters.setProperty("fHz", 2.0, nullptr);
    parameters.setProperty("fFeedback", 0.0, nullptr);
    auto c = prepared<double>("phaseshift", parameters);
    ASSERT_NE(c, nullptr);
    ASSERT_GT(c->m_modulation->positionTable.getCount(), 5) << "no sweep table";

    const int seconds = 2;
    const auto out = play(*c, seconds * (int) sampleRate, [](int n) { return sine(n, 0.1); });
    std::vector<double> in((size_t) out.size());
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = sine((int) n, 0.1);
    std::vector<double> phase, magnitude;
    for (int start = 0; start + block <= (int) out.size(); start += block)
    {
        const auto ratio = blockPhasor(out, start) / blockPhasor(in, start);
        // unwrapped: the shift may pass half a turn
        double p = std::arg(ratio);
        if (! phase.empty())
            p = phase.back() + std::remainder(p - phase.back(), 2.0 * pi);
        phase.push_back(p);
        magnitude.push_back(std::abs(ratio));
    }
    const auto [lowPhase, highPhase] = std::minmax_element(phase.begin(), phase.end());
    EXPECT_GT(*highPhase - *lowPhase, pi / 3.0) << "the all-pass corner does not move";
    EXPECT_NEAR(meanCrossings(phase), 2.0 * 2.0 * seconds, 2.0);

    // an all-pass chain without feedback: the level stays while the phase moves
    const auto [lowLevel, highLevel] = std::minmax_element(magnitude.begin(), magnitude.end());
    const double swing = 20.0 * std::log10(*highLevel / *lowLevel);
    EXPECT_LT(swing, 1.0) << "the level moves with the LFO";
    EXPECT_NEAR(20.0 * std::log10(*highLevel), 0.0, 1.0) << "an all-pass chain keeps the level";
}

TEST_F(StagesOverTime, PhaseShiftStageWithFeedbackAndAWideSweepStaysBounded)
{
    juce::ValueTree parameters("circuit");
    parameters.setProperty("fHz", 2.0, nullptr);
    parameters.setProperty("fFeedback", -0.33, nullptr);
    parameters.setProperty("fSweepFromHz", 200.0, nullptr);
    parameters.setProperty("fSweepToHz", 3000.0, nullptr);
    auto c = prepared<double>("phaseshift", parameters);
    ASSERT_NE(c, nullptr);
    const auto out = play(*c, 2 * (int) sampleRate, [](int n) { return sine(n, 0.1); });
    double peak = 0.0;
    for (double y : out)
    {
        ASSERT_TRUE(std::isfinite(y));
        peak = std::max(peak, std::abs(y));
    }
    // feedback of a third around all-pass sections can at most raise a 0.1 sine by 1 / (1 - 0.33)
    EXPECT_LT(peak, 0.1 / (1.0 - 0.33) * 1.05);
}

// ---------------------------------------------------------------- tube stage into a tone stack

// Gain at hz of a standard triode stage driving the passive British stack with its pots.
double chainGain(double hz, double treble, double bass, double mid)
{
    auto stage = makeNetlistCircuit<double>("tubecircuit_standard_01");
    juce::ValueTree pots("circuit");
    pots.setProperty("POSITION_RPOT_TREBLE", treble, nullptr);
    pots.setProperty("POSITION_RPOT_BASS", bass, nullptr);
    pots.setProperty("POSITION_RPOT_MID", mid, nullptr);
    auto stack = makeNetlistCircuit<double>("tonestack_passive_british", pots);
    if (stage == nullptr || stack == nullptr)
        return NAN;
    for (spicecircuit<double>* c : { stage.get(), stack.get() })
    {
        c->sampleRate = sampleRate;
        c->prepareStage1();
        c->analyse(0);
        c->prepareAtSampleRate();
    }
    float in[2] {};
    stage->inputs[stage->indexOfInputPin("InA")].value = in;
    stack->inputs[stack->indexOfInputPin("InA")].value = stage->outputs[0].value;
    const auto first = stage->getProcessFunction(true), second = stack->getProcessFunction(true);
    const int length = (int) sampleRate / 2;
    std::complex<double> x = 0.0, y = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double s = sine(n, 0.01, hz);
        in[0] = in[1] = (float) s;
        first();
        second();
        const double out = stack->outputs[0].value[0];
        if (! std::isfinite(out))
            return NAN;
        if (n >= length / 2)
        {
            const auto phasor = std::polar(1.0, -2.0 * pi * hz * n / sampleRate);
            x += (double) in[0] * phasor;
            y += out * phasor;
        }
    }
    return 20.0 * std::log10(std::abs(y) / std::abs(x));
}

TEST_F(StagesOverTime, TubeStageIntoPassiveStackPlaysAndFollowsItsPots)
{
    const double mid = chainGain(700.0, 0.5, 0.5, 0.5);
    ASSERT_TRUE(std::isfinite(mid));
    // the triode's gain of about 30 dB less the stack's loss of about 20 dB
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(mid, 30.0);
    struct potCase
    {
        const char* what;
        double hz;
        double low[3], high[3];   // treble, bass, mid
    };
    const potCase cases[] = {
        { "treble", 6000.0, { 0.1, 0.5, 0.5 }, { 0.9, 0.5, 0.5 } },
        { "bass", 60.0, { 0.5, 0.1, 0.5 }, { 0.5, 0.9, 0.5 } },
        { "mid", 700.0, { 0.5, 0.5, 0.1 }, { 0.5, 0.5, 0.9 } },
    };
    for (const auto& k : cases)
    {
        const double down = chainGain(k.hz, k.low[0], k.low[1], k.low[2]);
        const double up = chainGain(k.hz, k.high[0], k.high[1], k.high[2]);
        EXPECT_GT(up - down, 3.0) << k.what << " at " << k.hz << " Hz: " << down << " dB to " << up << " dB";
    }
}
}   // namespace
