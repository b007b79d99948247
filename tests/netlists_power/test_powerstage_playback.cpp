#include "powerstagechecks.h"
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
    double worstFeedbackError = 0.0;    // |Feedback - OutA * k| relative to the peak
    bool finite = true;
};

template <typename T>
class stageRig
{
public:
    // The supply gives railScale times the stage's design voltages and answers drop for "Vdrop".
    explicit stageRig(const std::string& type, double drop = 1.0, double railScale = 1.0)
    {
        stage = makePowerStage<T>(type);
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
            r.worstFeedbackError = std::max(r.worstFeedbackError, std::abs(f - o * k) / std::max(r.feedbackPeak, 1e-30));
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
        setSimulatorBackend(nullptr);
        setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
        setSimulatorTimeout(5000);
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
            EXPECT_GE(r.outPeak, runs[i - 1].outPeak * 0.999);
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
    auto alone = makePowerStage<double>("standard_powerstage_01");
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

// The KR77 output section as a module wires it: first gain stage, phase splitter with the
// power stage's feedback at its second input, the power stage, and the KR77 supply feeding
// all three, its drain taken from the speaker signal. Drives up to a hot 1 V pickup.
TEST_F(PowerStageBehaviour, KR77ChainPlaysBoundedOnItsOwnSupply)
{
    registerAllCircuitTypes();
    if (circuitRegistry::instance().find("powersupply_KR77") == nullptr)
        GTEST_SKIP() << "no KR77 supply in this build";
    powerStageMessages reported;
    auto supply = makePowerStage<double>("powersupply_KR77");
    auto first = makePowerStage<double>("amp_KR77_v1a");
    auto splitter = makePowerStage<double>("amp_KR77_ltp");
    auto power = makePowerStage<double>("standard_powerstage_KR77");
    ASSERT_TRUE(supply && first && splitter && power);

    const auto wire = [](II_circuit& from, const char* output, II_circuit& to, const char* input) {
        const auto label = from.getTypeName() + ":" + output;
        const int index = from.indexOfOutputPin(output);
        ASSERT_GE(index, 0) << output;
        ASSERT_TRUE(to.setPinLabel(input, label)) << input;
        to.connectInput(from.getOutputPin(index), label);
    };
    driveSource guitar;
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

    std::vector<II_circuit*> chain = { supply.get(), first.get(), splitter.get(), power.get() };
    for (auto* c : chain)
        c->sampleRate = sampleRate;
    for (auto* c : chain)
        c->prepareStage1();
    for (auto* c : chain)
        c->prepareStage2();
    for (auto* c : chain)
        c->analyse(0);
    for (auto* c : chain)
        c->prepareAtSampleRate();
    for (auto* c : chain)
        c->updateFromParameters();
    std::vector<processFunction> steps;
    for (auto* c : chain)
        steps.push_back(c->getProcessFunction(false));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("\n");
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
    // the stage took its rails from the supply's operating point
    EXPECT_EQ((double) power->getParameter("VHT"), (double) supply->getOutputPinInfo(0, "V"));

    const double k = (double) power->m_transformerGain * (double) power->m_feedbackGain;
    const auto* out = power->getOutputPin(0)->value;
    const auto* feedback = power->getOutputPin(1)->value;
    const auto* ht = supply->getOutputPin(0)->value;
    struct level
    {
        double outPeak = 0.0, lowestSag = 1.0, feedbackError = 0.0;
        bool finite = true;
    };
    std::vector<level> levels;
    const double drives[] = { 0.001, 0.01, 0.1, 1.0 };
    for (const double amplitude : drives)
    {
        level l;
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
        std::printf("KR77 chain, drive %.3f V: output peak %.1f V, lowest sag position %.3f\n", amplitude, l.outPeak,
                    l.lowestSag);
        levels.push_back(l);
    }
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "drive " << drives[i] << " V");
        EXPECT_TRUE(levels[i].finite);
        EXPECT_LT(levels[i].outPeak, 2.0 * (double) power->getParameter("VHT"));
        EXPECT_LT(levels[i].feedbackError, 1e-5 * std::max(1.0, levels[i].outPeak * std::abs(k)));
        EXPECT_GE(levels[i].lowestSag, 0.0);
        EXPECT_LE(levels[i].lowestSag, 1.0);
        if (i > 0)
            EXPECT_GT(levels[i].outPeak, levels[i - 1].outPeak * 0.99);
    }
    // the louder the chain plays, the further the supply is pulled down (or it stays put
    // when its drop is too small to model)
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_LE(levels[i].lowestSag, levels[i - 1].lowestSag + 0.02) << drives[i];
}
} // namespace
