#include "powerstagechecks.h"
#include "tests/support/simulator_helper.h"
#include "common/archive/attention.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>
#include <numbers>

// Each power stage analysed through the simulator as a module prepares it, fed by a supply
// stand-in, then played with an antiphase sine pair at rising drive.
namespace
{
constexpr double sampleRate = 48000.0;

struct played
{
    double outPeak = 0.0, feedbackPeak = 0.0;
    double worstFeedbackError = 0.0;   // |Feedback - OutA * k| relative to the peak
    bool finite = true;
};

template <typename T>
class stageRig
{
public:
    // The supply gives railScale times the stage's design voltages and answers drop for "Vdrop".
    explicit stageRig(const std::string& type, double drop = 1.0, double railScale = 1.0)
    {
        stage = makeNetlistCircuit<T>(type);
        if (stage == nullptr)
            return;
        const auto& d = stage->m_model;
        supply = std::make_unique<supplyStandIn>(railScale * d.findPart("VHT")->m_value,
                                                 railScale * d.findPart("VHT2")->m_value, drop);
        supply->feed(*stage);
        a.feed(*stage, "InA");
        b.feed(*stage, "InA_neg");
    }

    void prepare()
    {
        stage->sampleRate = sampleRate;
        stage->prepareStage1();
        stage->analyse(0);
        stage->prepareAtSampleRate();
        stage->updateFromParameters();
        process = stage->getProcessFunction(false);
    }

    // A 220 Hz sine of the given peak into InA and its negation into InA_neg; the second
    // half of half a second is measured. k is what Feedback should be over OutA.
    played play(double amplitude, double k)
    {
        played r;
        const int n = (int) (0.5 * sampleRate);
        std::vector<std::pair<float, float>> kept;
        for (int i = 0; i < n; ++i)
        {
            const float x = (float) (amplitude * std::sin(2.0 * std::numbers::pi * 220.0 * i / sampleRate));
            a.port.set(x, x);
            b.port.set(-x, -x);
            process();
            const float* out = stage->getOutputPin(0)->value;
            const float* fb = stage->getOutputPin(1)->value;
            for (int ch = 0; ch < 2; ++ch)
                r.finite = r.finite && std::isfinite(out[ch]) && std::isfinite(fb[ch]);
            if (i >= n / 2)
            {
                r.outPeak = std::max(r.outPeak, (double) std::abs(out[0]));
                r.feedbackPeak = std::max(r.feedbackPeak, (double) std::abs(fb[0]));
                kept.emplace_back(out[0], fb[0]);
            }
        }
        for (const auto& [o, f] : kept)
            r.worstFeedbackError =
                std::max(r.worstFeedbackError, std::abs(f - o * k) / std::max(r.feedbackPeak, 1e-30));
        return r;
    }

    std::unique_ptr<spicecircuit<T>> stage;
    std::unique_ptr<supplyStandIn> supply;
    driveSource a, b;
    processFunction process;
};

class PowerStagePlayback : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { boxes.add(r.message); });
    }
    void TearDown() override { setAttentionTestHook({}); }

    juce::StringArray boxes;
};

template <typename T>
void playRisingDrive(const std::string& type, const juce::StringArray& boxes)
{
    powerStageMessages reported;
    // rails a little below the design values: the analysis must take the supply's
    stageRig<T> rig(type, 1.0, 0.96);
    ASSERT_NE(rig.stage, nullptr);
    rig.prepare();
    auto& c = *rig.stage;
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("\n");
    EXPECT_TRUE(c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].accepted);
    EXPECT_FALSE(c.m_sagActive);

    // the idle state the analysis found: a tube that conducts at the rails the supply gave
    const double ht = rig.supply->rails[0];
    EXPECT_EQ((double) c.getParameter("VHT"), ht);
    EXPECT_EQ((double) c.getParameter("VHT2"), rig.supply->rails[1]);
    const auto stats = c.getParameter("textStats").toString();
    EXPECT_TRUE(stats.contains("mA per tube through the plate.")) << stats;
    EXPECT_TRUE(stats.contains("HT voltage: " + juce::String(ht, 1) + "V")) << stats;
    for (const int pin : { 1, 2 })
    {
        const double z = c.getInputPinInfo(pin, "InZ");
        EXPECT_TRUE(z > 500.0 && z < 1.0e6) << "InZ on pin " << pin << ": " << z;
    }

    const double k = (double) c.m_transformerGain * (double) c.m_feedbackGain;
    // the half primary against an 8 ohm speaker, times the default feedback gain of 1
    const double halfPrimary = 0.5 * (double) c.getParameter("TRANNY_IMPEDANCE_OHM");
    EXPECT_NEAR(k, -1.0 / (2.0 * std::sqrt(halfPrimary / 8.0)), 1e-6);
    std::vector<played> runs;
    const double drives[] = { 0.1, 1.0, 5.0, 20.0, 50.0, 100.0, 200.0 };
    for (const double amplitude : drives)
        runs.push_back(rig.play(amplitude, k));
    const double smallGain = runs[0].outPeak / drives[0];
    EXPECT_GT(smallGain, 5.0);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        const auto& r = runs[i];
        SCOPED_TRACE(testing::Message() << "drive " << drives[i] << " V");
        EXPECT_TRUE(r.finite);
        // Feedback is the played signal scaled by the transformer and feedback gains
        EXPECT_LT(r.worstFeedbackError, 1e-5);
        // more drive never gives less output, and the plates never swing beyond twice the rail
        if (i > 0)
        {
            EXPECT_GE(r.outPeak, runs[i - 1].outPeak * 0.999);
        }
        EXPECT_LT(r.outPeak, 2.0 * ht);
    }
    // small drives play nearly linearly (the Dorid pair idles close to cut-off and bends
    // a little sooner); large ones saturate
    EXPECT_NEAR(runs[1].outPeak / drives[1], smallGain, 0.1 * smallGain);
    EXPECT_LT(runs.back().outPeak / drives[6], 0.2 * smallGain);
    EXPECT_LT(runs.back().outPeak, 1.1 * runs[runs.size() - 2].outPeak);
}

TEST_P(PowerStagePlayback, RisingDriveDouble)
{
    playRisingDrive<double>(GetParam(), boxes);
}

TEST_P(PowerStagePlayback, RisingDriveFloat)
{
    playRisingDrive<float>(GetParam(), boxes);
}

INSTANTIATE_TEST_SUITE_P(AllPowerStages, PowerStagePlayback, ::testing::ValuesIn(powerStageNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The rails, the sagged supply, the speaker filters and the feedback gain, on one stage;
// then the KR77 chain on its own supply.
class PowerStageBehaviour : public PowerStagePlayback
{
};

TEST_F(PowerStageBehaviour, SupplyRailsComeFromTheSupplyAnswers)
{
    // unwired: the part values stand
    auto alone = makeNetlistCircuit<double>("standard_powerstage_01");
    ASSERT_NE(alone, nullptr);
    alone->prepareStage1();
    EXPECT_EQ((double) alone->getParameter("VHT"), 335.0);
    EXPECT_EQ((double) alone->getParameter("VHT2"), 325.0);

    // a dead rail counts as 100 V, a live one as it is
    stageRig<double> rig("standard_powerstage_01");
    ASSERT_NE(rig.stage, nullptr);
    rig.supply->rails[0] = 0.0;
    rig.supply->rails[1] = 300.0;
    rig.stage->prepareStage1();
    EXPECT_EQ((double) rig.stage->getParameter("VHT"), 100.0);
    EXPECT_EQ((double) rig.stage->getParameter("VHT2"), 300.0);
}

TEST_F(PowerStageBehaviour, SaggingSupplyLowersTheCeilingAsTheWeightFalls)
{
    // no sagged set at 0.97: the drop is too small to matter
    stageRig<double> steady("standard_powerstage_KR77", 0.97);
    ASSERT_NE(steady.stage, nullptr);
    steady.prepare();
    EXPECT_FALSE(steady.stage->m_sagActive);

    stageRig<double> rig("standard_powerstage_KR77", 0.9);
    ASSERT_NE(rig.stage, nullptr);
    rig.prepare();
    auto& c = *rig.stage;
    ASSERT_TRUE(c.m_sagActive);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("\n");
    // the second analysis ran at 0.9 of both rails with the bias where it was
    EXPECT_TRUE(c.m_altModel.m_opLines.contains("VHT HT 0 454.5")) << c.m_altModel.m_opLines.joinIntoString("|");
    EXPECT_TRUE(c.m_altModel.m_opLines.contains("VBIAS N002 0 -40"));

    const double k = (double) c.m_transformerGain * (double) c.m_feedbackGain;
    const auto full = rig.play(100.0, k);
    // the supply's right sample is the weight: 0 plays the stage at the sagged rails
    rig.supply->getOutputPin(0)->set(505.0f, 0.0f);
    const auto sagged = rig.play(100.0, k);
    EXPECT_TRUE(full.finite && sagged.finite);
    EXPECT_LT(sagged.outPeak, 0.97 * full.outPeak);
    EXPECT_GT(sagged.outPeak, 0.8 * full.outPeak);
    EXPECT_LT(sagged.worstFeedbackError, 1e-5);
}

TEST_F(PowerStageBehaviour, FeedbackFollowsItsGainAndSkipsFiltersAfterTheTransformer)
{
    const auto prepared = [](int algorithm, const char* speaker) {
        auto rig = std::make_unique<stageRig<double>>("standard_powerstage_KR77");
        rig->stage->storeParameter("iImpedanceAlgorithm", algorithm, true);
        rig->prepare();
        if (speaker != nullptr)
            rig->stage->parameterChanged("SpeakerImpedanceGen2", speaker);
        rig->process = rig->stage->getProcessFunction(false);
        return rig;
    };
    const char* speaker = "t=ls f=120 q=0.7 db=8,t=eq f=2000 q=1 db=-6";
    auto plain = prepared(2, nullptr);
    const double k = (double) plain->stage->m_transformerGain;
    const auto reference = plain->play(1.0, k);
    EXPECT_LT(reference.worstFeedbackError, 1e-5);

    // speaker filters before the transformer shape both outputs alike
    auto before = prepared(2, speaker);
    const auto shaped = before->play(1.0, k);
    EXPECT_LT(shaped.worstFeedbackError, 1e-5);
    EXPECT_GT(std::abs(shaped.feedbackPeak / reference.feedbackPeak - 1.0), 0.05);

    // after the transformer they shape OutA alone: Feedback stays the unfiltered signal
    auto after = prepared(3, speaker);
    const auto outOnly = after->play(1.0, k);
    EXPECT_NEAR(outOnly.feedbackPeak, reference.feedbackPeak, 1e-4 * reference.feedbackPeak);
    EXPECT_GT(outOnly.worstFeedbackError, 0.05);

    // the feedback gain scales Feedback and nothing else
    plain->stage->storeParameter("fFeedbackGain", 0.5, true);
    plain->stage->parameterChanged("fFeedbackGain", 0.5);
    const auto halved = plain->play(1.0, 0.5 * k);
    EXPECT_LT(halved.worstFeedbackError, 1e-5);
    EXPECT_NEAR(halved.outPeak, reference.outPeak, 1e-3 * reference.outPeak);
    EXPECT_NEAR(halved.feedbackPeak, 0.5 * reference.feedbackPeak, 1e-3 * reference.feedbackPeak);
}

// The phase splitter on its own, driven far past its swing: each plate stays between the
// rails its supply gives, and more drive only squares the wave off.
TEST_F(PowerStageBehaviour, OverdrivenPhaseSplitterStaysWithinItsSupply)
{
    powerStageMessages reported;
    auto splitter = makeNetlistCircuit<double>("amp_KR77_ltp");
    ASSERT_NE(splitter, nullptr);
    supplyStandIn supply(335.0, 335.0, 1.0);
    const juce::String label = "supply:VPP";
    ASSERT_TRUE(splitter->setPinLabel("VPP", label));
    splitter->connectInput(supply.getOutputPin(0), label);
    driveSource a, b;
    a.feed(*splitter, "InA");
    b.feed(*splitter, "InB");
    splitter->sampleRate = sampleRate;
    splitter->prepareStage1();
    splitter->analyse(0);
    splitter->prepareAtSampleRate();
    splitter->updateFromParameters();
    auto process = splitter->getProcessFunction(false);
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("\n");

    // the outputs swing around the idle plate voltages the curves were measured at
    const double idle[2] = { splitter->m_model.m_curveA.getValueAtZero(), splitter->m_model.m_curveB.getValueAtZero() };
    for (const double v : idle)
        EXPECT_TRUE(v > 0.0 && v < 335.0) << v;
    const double drives[] = { 0.1, 1.0, 4.0, 10.0, 50.0, 200.0 };
    double peaks[std::size(drives)][2] {};
    for (size_t d = 0; d < std::size(drives); ++d)
    {
        SCOPED_TRACE(testing::Message() << "drive " << drives[d] << " V");
        double low[2] = { 1e9, 1e9 }, high[2] = { -1e9, -1e9 };
        const int n = (int) (0.5 * sampleRate);
        for (int i = 0; i < n; ++i)
        {
            const float x = (float) (drives[d] * std::sin(2.0 * std::numbers::pi * 220.0 * i / sampleRate));
            a.port.set(x, x);
            b.port.set(0.0f, 0.0f);
            process();
            if (i < n / 2)
                continue;
            for (int k = 0; k < 2; ++k)
            {
                const double plate = idle[k] + splitter->getOutputPin(k)->value[0];
                low[k] = std::min(low[k], plate);
                high[k] = std::max(high[k], plate);
            }
        }
        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(k == 0 ? "OutA" : "OutB");
            EXPECT_GE(low[k], -0.5);
            EXPECT_LE(high[k], 335.5);
            peaks[d][k] = high[k] - low[k];
        }
    }
    for (int k = 0; k < 2; ++k)
    {
        // small drives play linearly, hard ones reach the same swing and no further
        EXPECT_NEAR(peaks[1][k] / peaks[0][k], 10.0, 1.0);
        EXPECT_NEAR(peaks[5][k], peaks[4][k], 1e-3 * peaks[4][k]);
        EXPECT_NEAR(peaks[4][k], peaks[3][k], 0.05 * peaks[3][k]);
    }
}

// The KR77 output section as a module wires it: first gain stage, phase splitter with the
// power stage's feedback at its second input, the power stage, and a supply feeding all
// three, its drain taken from the power stage's plate signal (its size against half the HT
// voltage stands for the current the stage draws).
//
// The splitter plays with its presence control fully up. At the stored position 1 the
// presence network shunts none of the treble, the loop gain stays near 1.45 up to half the
// sample rate, and the sample the splitter waits for Feedback turns that into an oscillation
// at half the sample rate.
struct kr77Chain
{
    kr77Chain(const char* supplyType)
    {
        registerAllCircuitTypes();
        supply = makeNetlistCircuit<double>(supplyType);
        first = makeNetlistCircuit<double>("amp_KR77_v1a");
        splitter = makeNetlistCircuit<double>("amp_KR77_ltp");
        power = makeNetlistCircuit<double>("standard_powerstage_KR77");
        if (! (supply && first && splitter && power))
            return;
        guitar.feed(*first, "InA");
        wire(*supply, "C", *first, "VPP");
        wire(*first, "OutA", *splitter, "InA");
        wire(*power, "Feedback", *splitter, "InB");
        wire(*supply, "A", *splitter, "VPP");
        wire(*splitter, "OutA", *power, "InA");
        wire(*splitter, "OutB", *power, "InA_neg");
        wire(*supply, "VHT", *power, "HT");
        wire(*supply, "VHT2", *power, "HT2");
        wire(*power, "OutA", *supply, "Drain");
        splitter->storeParameter("POSITION_RPOT_PRESENCE", 0.0, true);

        std::vector<II_circuit*> chain = { supply.get(), first.get(), splitter.get(), power.get() };
        steps = prepareStageChain(chain, sampleRate);
        k = (double) power->m_transformerGain * (double) power->m_feedbackGain;
        ready = true;
    }

    static void wire(II_circuit& from, const char* output, II_circuit& to, const char* input)
    {
        wireStagePins(from, output, to, input);
    }

    struct level
    {
        double outPeak = 0.0, lowestSag = 1.0, lastSag = 1.0, feedbackError = 0.0;
        bool finite = true;
    };

    // One second of a 220 Hz sine of the given peak; the second half is measured.
    level play(double amplitude)
    {
        level l;
        const auto* out = power->getOutputPin(0)->value;
        const auto* feedback = power->getOutputPin(1)->value;
        const auto* ht = supply->getOutputPin(0)->value;
        const int n = (int) sampleRate;
        for (int i = 0; i < n; ++i)
        {
            const float x = (float) (amplitude * std::sin(2.0 * std::numbers::pi * 220.0 * i / sampleRate));
            guitar.port.set(x, x);
            for (auto& f : steps)
                f();
            l.finite = l.finite && std::isfinite(out[0]) && std::isfinite(feedback[0]) && std::isfinite(ht[1]);
            if (i < n / 2)
                continue;
            l.outPeak = std::max(l.outPeak, (double) std::abs(out[0]));
            l.lowestSag = std::min(l.lowestSag, (double) ht[1]);
            l.feedbackError = std::max(l.feedbackError, (double) std::abs(feedback[0] - out[0] * k));
        }
        l.lastSag = ht[1];
        return l;
    }

    std::unique_ptr<spicecircuit<double>> supply, first, splitter, power;
    driveSource guitar;
    std::vector<processFunction> steps;
    double k = 0.0;
    bool ready = false;
};

// Rising drive, from a whisper to far past what the first stage can take, then silence.
void playRisingDrive(kr77Chain& chain, bool sagging, std::vector<kr77Chain::level>& levels,
                     std::vector<kr77Chain::level>& after)
{
    const double drives[] = { 0.001, 0.01, 0.1, 1.0, 3.0, 10.0 };
    const double ht = (double) chain.power->getParameter("VHT");
    const auto silent = chain.play(0.0);
    // the loop is stable: no input, no output
    EXPECT_LT(silent.outPeak, 1e-3);
    for (const double amplitude : drives)
    {
        levels.push_back(chain.play(amplitude));
        const auto& l = levels.back();
        std::printf("  drive %6.3f V: output peak %6.1f V, lowest sag position %.3f\n", amplitude, l.outPeak,
                    l.lowestSag);
    }
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "drive " << drives[i] << " V");
        const auto& l = levels[i];
        EXPECT_TRUE(l.finite);
        // the plates never swing past twice the rail
        EXPECT_LT(l.outPeak, 2.0 * ht);
        // Feedback is the played signal times the transformer and feedback gains
        EXPECT_LT(l.feedbackError, 1e-5 * std::max(1.0, l.outPeak * std::abs(chain.k)));
        EXPECT_GE(l.lowestSag, 0.0);
        EXPECT_LE(l.lowestSag, 1.0);
        if (i > 0)
        {
            EXPECT_GT(l.outPeak, levels[i - 1].outPeak * 0.97);
        }
    }
    // the quiet drives play linearly (a sagging supply already takes some gain away), the
    // loud ones saturate
    EXPECT_NEAR(levels[1].outPeak / levels[0].outPeak, 10.0, sagging ? 2.0 : 0.5);
    EXPECT_LT(levels.back().outPeak, 1.2 * levels[levels.size() - 2].outPeak);
    // three seconds of silence
    for (int s = 0; s < 3; ++s)
    {
        after.push_back(chain.play(0.0));
        std::printf("  silence, second %d: output peak %.3g V, sag position %.3f\n", s + 1, after.back().outPeak,
                    after.back().lastSag);
        EXPECT_LT(after.back().outPeak, s == 0 ? 50.0 : 1.0);
    }
}

TEST_F(PowerStageBehaviour, KR77ChainPlaysBoundedOnItsOwnSupply)
{
    powerStageMessages reported;
    kr77Chain chain("powersupply_KR77");
    ASSERT_TRUE(chain.ready);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("\n");
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
    // the stage took its rails from the supply's operating point
    EXPECT_EQ((double) chain.power->getParameter("VHT"), (double) chain.supply->getOutputPinInfo(0, "V"));

    // 10 ohms of source resistance against the stage's smallest load of 500 ohms: the supply
    // falls by 2 % at most, too little to model, so nothing sags
    EXPECT_NEAR((double) chain.supply->getOutputPinInfo(0, "Vdrop"), 500.0 / 510.0, 1e-9);
    EXPECT_FALSE(chain.power->m_sagActive);
    EXPECT_FALSE(chain.splitter->m_sagActive);

    std::printf("KR77 chain on powersupply_KR77:\n");
    const float steadyHT = chain.supply->getOutputPin(0)->value[0];
    std::vector<kr77Chain::level> levels, after;
    playRisingDrive(chain, false, levels, after);
    // the supply runs nothing per sample: its pins hold their steady values throughout
    for (const auto& l : levels)
        EXPECT_EQ(l.lowestSag, 1.0);
    EXPECT_EQ(chain.supply->getOutputPin(0)->value[0], steadyHT);
}

// The same chain on a supply with a real source resistance: 125 ohms (130 as the nearest
// standard value) against the stage's 500 ohms gives a drop to 0.79, so the splitter and the power stage build sagged
// curves and the supply follows the drain. The louder the chain plays, the further HT is pulled down; in silence it
// charges back.
TEST_F(PowerStageBehaviour, KR77ChainSagsOnASupplyWithASourceResistance)
{
    powerStageMessages reported;
    kr77Chain chain("powersupply_orvund_qx14");
    ASSERT_TRUE(chain.ready);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("\n");
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
    EXPECT_NEAR((double) chain.supply->getOutputPinInfo(0, "Vdrop"), 500.0 / 630.0, 1e-9);
    EXPECT_TRUE(chain.power->m_sagActive);
    EXPECT_TRUE(chain.splitter->m_sagActive);

    std::printf("KR77 chain on powersupply_orvund_qx14:\n");
    std::vector<kr77Chain::level> levels, after;
    playRisingDrive(chain, true, levels, after);
    // full drive pulls the supply far down
    EXPECT_LT(levels.back().lowestSag, 0.2);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_LE(levels[i].lowestSag, levels[i - 1].lowestSag + 0.01) << i;
    // in silence it charges back, a little more each second
    for (size_t s = 1; s < after.size(); ++s)
        EXPECT_GT(after[s].lastSag, after[s - 1].lastSag);
    EXPECT_GT(after.back().lastSag, 0.9);
}
}   // namespace
