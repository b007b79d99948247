#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/netlists/pedaldata.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/attention_capture.h"
#include <cmath>
#include <cstdio>
#include <tuple>

// Every registered netlist model prepared as a module prepares it at 96 kHz, through the
// installed analyses: nothing is reported, every path filter its pins play is designed, its
// kernel is a real one of its kind, and a 1 kHz sine plays through it.
namespace
{
constexpr double sampleRate = 96000.0;
constexpr double sineLevel = 0.3;
constexpr double silentDb = -80.0;

// Models whose default switch positions leave input A unconnected (the lead/clean merge
// plays its lead input B by default).
bool inputAOpenByDefault(const juce::String& type)
{
    return type == "dorid_4";
}

// The path filters a model's kernel plays, by its pins.
template <typename T>
std::vector<int> playedPaths(spicecircuit<T>& c)
{
    const auto& m = c.m_model;
    std::vector<int> paths;
    if (c.getTypeName() == "tube_tremolo")
        return paths;   // plays its transfer curve
    switch (m.m_kind)
    {
        case SPICE_KIND_PHASER: return paths;   // plays from its sweep table
        case SPICE_KIND_NOISEGATE: return { SPICE_PATH_FILTER_INA_OUTA, SPICE_PATH_FILTER_INA_DCIN };
        case SPICE_KIND_CLIPPER: return { SPICE_PATH_FILTER_INA_OUTA };
        default: break;
    }
    paths.push_back(SPICE_PATH_FILTER_INA_OUTA);
    if (m.m_hasInB)
        paths.push_back(SPICE_PATH_FILTER_INB_OUTA);
    if (m.m_kind == SPICE_KIND_OPAMP)
        return paths;
    if (m.m_hasOutB)
    {
        paths.push_back(SPICE_PATH_FILTER_INA_OUTB);
        if (m.m_hasInB)
            paths.push_back(SPICE_PATH_FILTER_INB_OUTB);
    }
    if (m.m_hasOutC)
        paths.push_back(SPICE_PATH_FILTER_OUTA_OUTC);
    if (m.m_hasOutD)
        paths.push_back(SPICE_PATH_FILTER_OUTB_OUTD);
    if (m.m_hasOutE)
    {
        paths.push_back(SPICE_PATH_FILTER_OUTA_OUTE);
        paths.push_back(SPICE_PATH_FILTER_OUTB_OUTE);
    }
    return paths;
}

struct playResult
{
    bool finite = true;
    double gainDb = -999.0;   // OutA rms over the sine's rms, second half
};

// Plays 0.2 s of a 1 kHz sine into one input pin (the others silent), from cleared histories.
template <typename T>
playResult playSine(spicecircuit<T>& c, const char* pin)
{
    playResult r;
    const int index = c.indexOfInputPin(pin);
    if (index < 0)
        return r;
    for (auto* m : { &c.m_model, &c.m_altModel })
        for (auto& f : m->m_pathFilters)
            f.clearState();
    float in[2] {};
    c.inputs[index].value = in;
    const auto process = c.getProcessFunction(true);
    const int length = (int) (0.2 * sampleRate);
    double sum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        in[0] = in[1] = (float) (sineLevel * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * n / sampleRate));
        process();
        for (const auto& o : c.outputs)
            r.finite = r.finite && std::isfinite(o.value[0]);
        if (n >= length / 2)
            sum += (double) c.outputs[0].value[0] * c.outputs[0].value[0];
    }
    c.inputs[index].value = c.inputs[index].zero;
    const double rms = std::sqrt(sum / (length - length / 2));
    r.gainDb = 20.0 * std::log10(rms / (sineLevel / std::sqrt(2.0)) + 1e-30);
    return r;
}

using preparationCase = std::tuple<const netlistModelData*, bool>;

class EveryNetlistModel : public ::testing::TestWithParam<preparationCase>
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
        testAttention::clear();
    }

    template <typename T>
    void prepareAndPlay();
};

template <typename T>
void EveryNetlistModel::prepareAndPlay()
{
    const auto& data = *std::get<0>(GetParam());
    const juce::String type = data.typeName;
    reportedMessages messages;
    auto c = makeNetlistCircuit<T>(type);
    ASSERT_NE(c, nullptr) << type;
    c->sampleRate = sampleRate;
    c->prepareStage1();
    c->analyse(0);
    c->prepareAtSampleRate();

    EXPECT_EQ(messages.messages().joinIntoString("\n"), "") << type;
    EXPECT_EQ(testAttention::messages().joinIntoString("\n"), "") << type;

    // the kernel is a real member of the kind's family, never the pass-through
    for (bool mono : { true, false })
    {
        const auto choice = chooseKernel(readKernelKeys<T>(*c, mono));
        if (type != "tube_tremolo")
        {
            EXPECT_TRUE(kernelFitsKind(choice.family, data.kind)) << type << ": " << choice.describe();
        }
        kernelChoice none;
        none.mono = mono;
        const auto played = c->getProcessFunction(mono);
        ASSERT_TRUE(played.isValid()) << type;
        EXPECT_NE(played.function, resolveKernel<T>(*c, none).function) << type << (mono ? " mono" : " stereo");
    }

    if (data.kind == SPICE_KIND_PHASER)
    {
        ASSERT_NE(c->m_modulation, nullptr);
        EXPECT_GT(c->m_modulation->positionTable.getCount(), 5) << "no sweep table";
    }

    if (type == "tube_tremolo")
    {
        EXPECT_GT(c->m_model.m_curveA.getCount(), 10) << "no transfer curve";
    }

    // every path the kernel plays has an accepted design (a silenced path counts)
    juce::StringArray unaccepted;
    for (int p : playedPaths(*c))
    {
        if (! c->m_model.m_pathFilters[p].accepted)
            unaccepted.add("path " + juce::String(p));
        if (data.kind == SPICE_KIND_NOISEGATE && ! c->m_altModel.m_pathFilters[p].accepted)
            unaccepted.add("open-gate path " + juce::String(p));
    }
    const auto sineA = playSine(*c, "InA");
    const auto sineB = playSine(*c, "InB");
    EXPECT_TRUE(sineA.finite && sineB.finite) << type;

    EXPECT_EQ(unaccepted.joinIntoString(", "), "") << type << " has paths without a design";
    EXPECT_GT(inputAOpenByDefault(type) ? sineB.gainDb : sineA.gainDb, silentDb) << type << " plays silence";
}

TEST_P(EveryNetlistModel, PreparesWithoutMessagesAndPlaysASine)
{
    if (std::get<1>(GetParam()))
        prepareAndPlay<double>();
    else
        prepareAndPlay<float>();
}

std::vector<preparationCase> everyModel()
{
    std::vector<preparationCase> cases;
    for (auto models : { allNetlistModels(), ampStageNetlistModels(), allPedalNetlistModels() })
        for (const auto* m : models)
            for (bool precisionDouble : { true, false })
                cases.emplace_back(m, precisionDouble);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllModels, EveryNetlistModel, ::testing::ValuesIn(everyModel()),
                         [](const ::testing::TestParamInfo<preparationCase>& info) {
                             return std::string(std::get<0>(info.param)->typeName)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });

// The lead/clean merge stage of the Dorid design plays the input its channel switch keeps.
TEST(NetlistMergeStage, DoridChannelSwitchChoosesTheInputThatPlays)
{
    useSimulatorHelper();
    installSpiceAnalyses();
    for (int position : { 0, 1 })
    {
        juce::ValueTree parameters("circuit");
        parameters.setProperty("SWITCH_SOME_LEAD_CHANNEL", position, nullptr);
        auto c = makeNetlistCircuit<double>("dorid_4", parameters);
        ASSERT_NE(c, nullptr);
        c->sampleRate = sampleRate;
        c->prepareStage1();
        c->analyse(0);
        c->prepareAtSampleRate();
        const auto a = playSine(*c, "InA");
        const auto b = playSine(*c, "InB");
        // position 0 keeps the lead input B, position 1 the clean input A; the other is cut off
        const auto& kept = position == 0 ? b : a;
        const auto& cut = position == 0 ? a : b;
        EXPECT_GT(kept.gainDb, 0.0) << "position " << position;
        EXPECT_LT(cut.gainDb, kept.gainDb - 80.0) << "position " << position;
    }
}
}   // namespace
