#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/modules/module_fixture.h"
#include "tests/modules/plan_fixture.h"
#include "tests/support/avx_copies.h"
#include "common/circuits/dsp/switchfade.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/jcEngine.h"
#include "common/engine/engineModuleSource.h"
#include "common/engine/presetcompose.h"

namespace
{
struct ModuleTest : ::testing::Test
{
    void SetUp() override
    {
        registerAllCircuitTypes();
        testAttention::clear();
    }

    std::unique_ptr<jcModule> make(moduleFixture& f, juce::ValueTree state = {}, int subChain = 1,
                                   const juce::MemoryBlock& circuitState = {})
    {
        auto m = std::make_unique<jcModule>(nullptr, f.makeFolderArchive(), state, circuitState, "uuid", 0, subChain, false);
        m->prepare(true, true, true, false);
        return m;
    }

    static void fill(engineBufferSet& s, int n, float l, float r)
    {
        s.resize(n);
        for (int i = 0; i < n; ++i)
        {
            s.left.data[i] = l;
            s.right.data[i] = r;
        }
    }
};

const juce::String gainNetwork =
    circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("simplegainDb", 2, "In=\"a\" Out=\"b\"")
    + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\"");

juce::ValueTree gainState(double db)
{
    juce::ValueTree state("settings");
    juce::ValueTree node("circuit");
    node.setProperty("circuitname", "simplegainDb", nullptr).setProperty("suid", 2, nullptr).setProperty("m_fGainDb", db, nullptr);
    state.appendChild(node, nullptr);
    return state;
}

// A host automation entry of a module parameter: continuous (targetType 0) over [lo, hi], the
// tips the same, or stepped (1) over the positions lo..hi.
AutomationMapEntry hostEntry(const juce::String& param, int type, int targetType, float lo, float hi)
{
    AutomationMapEntry e;
    e.param_map = param;
    e.automation_type = type;
    e.iTargetType = targetType;
    if (targetType == 1)
    {
        e.iMin = static_cast<int>(lo);
        e.iMax = static_cast<int>(hi);
    }
    else
    {
        e.fMin = e.fTipMin = lo;
        e.fMax = e.fTipMax = hi;
    }
    return e;
}

// Feeds byBlock `count` blocks of the sizes { 64, 37, 200, 1, 5 } in turn and bySample the same
// samples one at a time; each output sample must be the same. `at` counts the samples fed.
void expectBlocksGiveSingleSampleValues(jcModule& byBlock, jcModule& bySample, int channels, int count, int& at,
                                        const std::string& what)
{
    const int blocks[] = { 64, 37, 200, 1, 5 };
    for (int b = 0; b < count; ++b)
    {
        const int n = blocks[b % std::size(blocks)];
        engineBufferSet x, y;
        x.resize(n);
        for (int i = 0; i < n; ++i)
        {
            x.left.data[i] = std::sin(0.01f * (float) (at + i)) + ((at + i) % 61 == 0 ? 1.0f : 0.0f);
            x.right.data[i] = 0.5f * std::cos(0.03f * (float) (at + i));
        }
        y.resize(1);
        std::vector<float> wantLeft((size_t) n), wantRight((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            y.left.data[0] = x.left.data[i];
            y.right.data[0] = x.right.data[i];
            bySample.process(&y, nullptr, nullptr, nullptr, nullptr, 1, channels, true);
            wantLeft[(size_t) i] = y.left.data[0];
            wantRight[(size_t) i] = y.right.data[0];
        }
        byBlock.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(x.left.data[i], wantLeft[(size_t) i]) << what << " " << channels << " " << b << " " << i;
            if (channels == 2)
            {
                ASSERT_EQ(x.right.data[i], wantRight[(size_t) i]) << what << " 2 " << b << " " << i;
            }
        }
        at += n;
    }
}
} // namespace

TEST_F(ModuleTest, InputGainOutputNetworkAppliesTheGain)
{
    moduleFixture f;
    f.meta("uuid", "Gain").network(gainNetwork);
    auto m = make(f, gainState(-6.0));
    ASSERT_FALSE(m->isPermanentlyDisabled()) << testAttention::messages().joinIntoString("\n");
    const auto& order = m->getProcessingOrder();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[0]->getTypeName(), "moduleoutput");
    EXPECT_EQ(order[1]->getTypeName(), "simplegainDb");
    EXPECT_EQ(order[2]->getTypeName(), "moduleinput");

    const float g = static_cast<float>(std::exp(-6.0 / 8.656));
    for (int channels : { 1, 2 })
    {
        engineBufferSet s;
        fill(s, 64, 0.5f, -0.25f);
        m->process(&s, nullptr, nullptr, nullptr, nullptr, 64, channels, true);
        EXPECT_NEAR(s.left.data[63], 0.5f * g, 1e-6f) << channels;
        EXPECT_NEAR(s.right.data[63], channels == 2 ? -0.25f * g : -0.25f, 1e-6f) << channels;
    }
}

// A chain of circuits that all have a block form runs a block at a time, with the values
// the per-sample run of the same chain gives (here: the same chain behind a switch, which
// has no block form), gains gliding, mono and stereo, at any block size.
TEST_F(ModuleTest, ChainOfBlockCircuitsGivesThePerSampleValues)
{
    const juce::String chain = circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                               + circuitXml("simplegainDb", 2, "In=\"a\" Out=\"b\"")
                               + circuitXml("simplegain", 3, "In=\"b\" Out=\"c\"");
    moduleFixture blockFixture, sampleFixture;
    blockFixture.meta("uuid", "Blocks").network(chain + circuitXml("moduleoutput", 4, "MODULEOUTPUT=\"c\""));
    sampleFixture.meta("uuid", "Samples")
        .network(chain + circuitXml("switch_2", 5, "In_0=\"c\" Out=\"d\"")
                 + circuitXml("moduleoutput", 4, "MODULEOUTPUT=\"d\""));
    auto byBlock = make(blockFixture, gainState(-6.0));
    auto bySample = make(sampleFixture, gainState(-6.0));
    EXPECT_TRUE(byBlock->runsAsBlockChain(false));
    EXPECT_TRUE(byBlock->runsAsBlockChain(true));
    EXPECT_FALSE(bySample->runsAsBlockChain(true));
    const int blocks[] = { 64, 1, 200, 37, 512, 5 };
    for (int channels : { 1, 2 })
    {
        for (auto* m : { byBlock.get(), bySample.get() })
        {
            // both gains glide to new values over the run
            m->getCircuits()[1]->setParameter("m_fGainDb", channels == 1 ? 3.0 : -9.0, false, true);
            m->getCircuits()[2]->setParameter("m_fGainCoeff", channels == 1 ? 0.7 : 1.3, false, true);
        }
        for (int b = 0; b < 12; ++b)
        {
            const int n = blocks[b % std::size(blocks)];
            engineBufferSet x, y;
            x.resize(n);
            y.resize(n);
            for (int i = 0; i < n; ++i)
            {
                x.left.data[i] = y.left.data[i] = std::sin(0.01f * (float) (b * 512 + i));
                x.right.data[i] = y.right.data[i] = 0.5f * std::cos(0.03f * (float) (b * 512 + i));
            }
            byBlock->process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            bySample->process(&y, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(x.left.data[i], y.left.data[i]) << channels << " " << b << " " << i;
                ASSERT_EQ(x.right.data[i], y.right.data[i]) << channels << " " << b << " " << i;
            }
        }
    }
}

// The input, and the output with the gain before it, run a block at a time around the
// sample loop; the gain whose output also feeds back into the merger must stay in the loop.
// Blocks of one sample are the reference.
TEST_F(ModuleTest, BlockRunEndsOfTheSampleLoopGiveTheValuesOfSingleSamples)
{
    const juce::String network = circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                                 + circuitXml("splittermerger", 2, "InA=\"a\" InB=\"fb\" Out=\"m\"")
                                 + circuitXml("simplegain", 3, "In=\"m\" Out=\"fb\"")
                                 + circuitXml("simplegainDb", 4, "In=\"fb\" Out=\"o\"")
                                 + circuitXml("moduleoutput", 5, "MODULEOUTPUT=\"o\"");
    moduleFixture blockFixture, sampleFixture;
    blockFixture.meta("uuid", "Blocks").network(network);
    sampleFixture.meta("uuid", "Samples").network(network);
    auto byBlock = make(blockFixture);
    auto bySample = make(sampleFixture);
    ASSERT_EQ(byBlock->getProcessingOrder().size(), 5);
    EXPECT_FALSE(byBlock->runsAsBlockChain(false));
    int at = 0;
    for (int channels : { 1, 2 })
    {
        for (auto* m : { byBlock.get(), bySample.get() })
        {
            // both gains glide to new values over the run
            m->getCircuits()[2]->setParameter("m_fGainCoeff", channels == 1 ? 0.8 : 0.6, false, true);
            m->getCircuits()[3]->setParameter("m_fGainDb", channels == 1 ? 4.0 : -7.0, false, true);
        }
        expectBlocksGiveSingleSampleValues(*byBlock, *bySample, channels, 15, at, "");
    }
}

// The circuits after the input that are fed by the one before alone run as blocks too, the
// last of them fed to the loop a sample at a time; one whose input another circuit also
// reads stays in the loop. Blocks of one sample are the reference.
TEST_F(ModuleTest, BlockRowsAfterTheInputGiveTheValuesOfSingleSamples)
{
    struct networkCase
    {
        const char* what;
        juce::String network;
    };
    // the input and two gains, then each case's rows, then the output of "o"
    const juce::String lead = circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                              + circuitXml("simplegain", 2, "In=\"a\" Out=\"b\"")
                              + circuitXml("simplegainDb", 3, "In=\"b\" Out=\"c\"");
    const juce::String output = circuitXml("moduleoutput", 7, "MODULEOUTPUT=\"o\"");
    const networkCase cases[] = {
        { "two gains into a merger with feedback",
          lead + circuitXml("splittermerger", 4, "InA=\"c\" InB=\"fb\" Out=\"m\"")
              + circuitXml("simplegain", 5, "In=\"m\" Out=\"fb\"")
              + circuitXml("simplegainDb", 6, "In=\"fb\" Out=\"o\"") + output },
        { "the first gain's output also read by the merger",
          lead + circuitXml("splittermerger", 4, "InA=\"c\" InB=\"b\" Out=\"m\"")
              + circuitXml("simplegain", 5, "In=\"m\" Out=\"fb\"")
              + circuitXml("simplegainDb", 6, "In=\"fb\" Out=\"o\"") + output },
        { "the second gain's output read by the merger and the feedback gain",
          lead + circuitXml("splittermerger", 4, "InA=\"c\" InB=\"fb\" Out=\"m\"")
              + circuitXml("splittermerger", 5, "InA=\"m\" InB=\"c\" Out=\"fb\"")
              + circuitXml("simplegainDb", 6, "In=\"fb\" Out=\"o\"") + output },
    };
    for (const auto& c : cases)
    {
        moduleFixture blockFixture, sampleFixture;
        blockFixture.meta("uuid", "Blocks").network(c.network);
        sampleFixture.meta("uuid", "Samples").network(c.network);
        auto byBlock = make(blockFixture);
        auto bySample = make(sampleFixture);
        ASSERT_EQ(byBlock->getProcessingOrder().size(), 7) << c.what;
        EXPECT_FALSE(byBlock->runsAsBlockChain(false)) << c.what;
        int at = 0;
        for (int channels : { 1, 2 })
        {
            for (auto* m : { byBlock.get(), bySample.get() })
            {
                // the gains glide to new values over the run
                m->getCircuits()[1]->setParameter("m_fGainCoeff", channels == 1 ? 0.8 : 1.4, false, true);
                m->getCircuits()[2]->setParameter("m_fGainDb", channels == 1 ? 5.0 : -6.0, false, true);
                m->getCircuits()[5]->setParameter("m_fGainDb", channels == 1 ? -2.0 : 3.0, false, true);
            }
            expectBlocksGiveSingleSampleValues(*byBlock, *bySample, channels, 15, at, c.what);
            if (HasFatalFailure())
                return;
        }
    }
}

namespace
{
// Tells how many rows the published plan runs a sample at a time after the block rows.
class loopRowsModule : public jcModule
{
public:
    using jcModule::jcModule;
    int loopRows(int stereo) const
    {
        const auto& plan = plans[publishedPlan.load()];
        return plan.feed[stereo] != nullptr && plan.capture[stereo] != nullptr ? plan.sampleRunRows[stereo] : -1;
    }
};

// Fills both buffers with n samples from sample `at` of a test signal: on the left a sine with a
// click every clickEvery samples, on the right a quieter cosine.
void fillBoth(engineBufferSet& x, engineBufferSet& y, int n, int at, float leftRate, int clickEvery, float rightLevel,
              float rightRate)
{
    x.resize(n);
    y.resize(n);
    for (int i = 0; i < n; ++i)
    {
        x.left.data[i] = y.left.data[i] =
            std::sin(leftRate * (float) (at + i)) + ((at + i) % clickEvery == 0 ? 1.0f : 0.0f);
        x.right.data[i] = y.right.data[i] = rightLevel * std::cos(rightRate * (float) (at + i));
    }
}

// Both buffers' first n samples equal, value for value (the right channel in stereo).
::testing::AssertionResult sameSamples(const engineBufferSet& x, const engineBufferSet& y, int n, int channels)
{
    for (int i = 0; i < n; ++i)
    {
        if (! (x.left.data[i] == y.left.data[i]))
            return ::testing::AssertionFailure() << "left " << i << ": " << x.left.data[i] << " vs " << y.left.data[i];
        if (channels == 2 && ! (x.right.data[i] == y.right.data[i]))
            return ::testing::AssertionFailure()
                   << "right " << i << ": " << x.right.data[i] << " vs " << y.right.data[i];
    }
    return ::testing::AssertionSuccess();
}
}   // namespace

// Loops of one to sixteen rows between the blocks of the input and of the output give the
// values of the same loop behind sixteen pass-through switches (a loop longer than any whose
// calls are written out), bit for bit.
TEST_F(ModuleTest, LoopsOfAFewRowsGiveTheValuesOfALongerLoop)
{
    struct loopCase
    {
        int rows;
        juce::String loop;   // from "c" to "o"
    };
    // a merger fed back from "o", then gains
    auto loopOf = [](int rows) {
        juce::String from = rows == 1 ? "o" : "m1";
        loopCase c { rows, circuitXml("splittermerger", 4, "InA=\"c\" InB=\"o\" Out=\"" + from + "\"") };
        for (int k = 1; k < rows; ++k)
        {
            const juce::String to = k + 1 == rows ? juce::String("o") : "m" + juce::String(k + 1);
            c.loop += circuitXml(k % 2 == 1 ? "simplegain" : "simplegainDb", 20 + k,
                                 "In=\"" + from + "\" Out=\"" + to + "\"");
            from = to;
        }
        return c;
    };
    std::vector<loopCase> cases;
    for (int rows = 1; rows <= 16; ++rows)
        cases.push_back(loopOf(rows));
    const juce::String lead =
        circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("simplegain", 2, "In=\"a\" Out=\"b\"");
    const juce::String output = circuitXml("moduleoutput", 7, "MODULEOUTPUT=\"o\"");
    juce::String switches;
    for (int k = 1; k <= 16; ++k)
        switches += circuitXml("switch_2", 40 + k,
                               "In_0=\"" + (k == 1 ? juce::String("b") : "s" + juce::String(k - 1)) + "\" Out=\""
                                   + (k == 16 ? juce::String("c") : "s" + juce::String(k)) + "\"");
    for (const auto& c : cases)
    {
        const auto what = "a loop of " + std::to_string(c.rows) + " rows";
        moduleFixture shortFixture, longFixture;
        shortFixture.meta("uuid", "Short")
            .network(lead + circuitXml("simplegainDb", 3, "In=\"b\" Out=\"c\"") + c.loop + output);
        longFixture.meta("uuid", "Long").network(lead + switches + c.loop + output);
        loopRowsModule shortLoop(nullptr, shortFixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
        loopRowsModule longLoop(nullptr, longFixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
        for (auto* m : { &shortLoop, &longLoop })
            m->prepare(true, true, true, false);
        for (int channels : { 1, 2 })
        {
            for (auto* m : { &shortLoop, &longLoop })
            {
                // the loop's gains glide to new values over the run; the short loop's extra gain
                // before it stays at 0 dB, as the switches pass their input
                m->getCircuits()[1]->setParameter("m_fGainCoeff", channels == 1 ? 0.8 : 1.1, false, true);
                for (int k = 4; k < m->getCircuits().size(); ++k)
                {
                    auto* circuit = m->getCircuits()[k];
                    if (circuit->getTypeName() == "simplegain")
                        circuit->setParameter("m_fGainCoeff", channels == 1 ? 0.6 : -0.7, false, true);
                    else if (circuit->getTypeName() == "simplegainDb")
                        circuit->setParameter("m_fGainDb", channels == 1 ? -3.0 : 2.0, false, true);
                }
            }
            int at = 0;
            const int blocks[] = { 64, 37, 200, 1, 5 };
            for (int b = 0; b < 10; ++b)
            {
                const int n = blocks[b % std::size(blocks)];
                engineBufferSet x, y;
                fillBoth(x, y, n, at, 0.02f, 43, 0.5f, 0.05f);
                shortLoop.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
                longLoop.process(&y, nullptr, nullptr, nullptr, nullptr, n, channels, true);
                if (b == 0)
                {
                    ASSERT_EQ(shortLoop.loopRows(channels - 1), c.rows) << what;
                    ASSERT_GT(longLoop.loopRows(channels - 1), 16) << what;
                }
                ASSERT_TRUE(sameSamples(x, y, n, channels)) << what << " " << channels << " " << b;
                at += n;
            }
        }
    }
}

// The rows between the input and the output run as blocks, each after the rows it reads: an
// output read by two rows, a row that reads one running after it a sample at a time (so a
// sample late), a side input and a second output, and rows without a block form fed from the
// block rows' outputs in their places. The same network with every row a sample at a time is
// the reference, value for value, mono and stereo, at uneven block sizes (some longer than a
// block row runs at once).
TEST_F(ModuleTest, BlockRowsInAGraphGiveTheValuesOfTheSampleLoop)
{
    sideMixerCircuit::registerType();
    moduleFixture graphFixture, sampleFixture;
    graphFixture.meta("uuid", "Graph").network(planGraphNetwork());
    sampleFixture.meta("uuid", "Samples").network(planGraphNetwork());
    planGraphModule byGraph(nullptr, graphFixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
    planGraphModule bySample(nullptr, sampleFixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
    for (auto* m : { &byGraph, &bySample })
        m->prepare(true, true, true, false);
    ASSERT_FALSE(byGraph.isPermanentlyDisabled()) << testAttention::messages().joinIntoString("\n");
    bySample.runEveryRowPerSample();
    const auto& order = byGraph.getProcessingOrder();
    auto rowOf = [&](int suid) {
        for (int i = 0; i < order.size(); ++i)
            if (order[i]->getId() == suid)
                return i;
        return -1;
    };
    // "g2" runs before "g1", whose output it reads
    ASSERT_GT(rowOf(3), rowOf(2));
    for (int stereo : { 0, 1 })
    {
        EXPECT_EQ(byGraph.graphSteps(stereo), 5) << stereo;
        EXPECT_EQ(bySample.graphSteps(stereo), 0) << stereo;
    }
    const int blocks[] = { 64, 37, 300, 1, 5, 256, 513, 2 };
    int at = 0;
    for (int channels : { 1, 2 })
    {
        for (auto* m : { &byGraph, &bySample })
        {
            // the gains glide to new values over the run
            m->getCircuits()[1]->setParameter("m_fGainCoeff", channels == 1 ? 0.8 : 1.3, false, true);
            m->getCircuits()[2]->setParameter("m_fGainDb", channels == 1 ? 4.0 : -5.0, false, true);
            m->getCircuits()[3]->setParameter("m_fGainCoeff", channels == 1 ? -0.9 : 0.7, false, true);
            m->getCircuits()[6]->setParameter("m_fGainDb", channels == 1 ? -3.0 : 2.0, false, true);
        }
        for (int b = 0; b < 16; ++b)
        {
            const int n = blocks[b % std::size(blocks)];
            engineBufferSet x, y;
            fillBoth(x, y, n, at, 0.013f, 53, 0.6f, 0.029f);
            byGraph.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            bySample.process(&y, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            ASSERT_TRUE(sameSamples(x, y, n, channels)) << channels << " " << b;
            at += n;
        }
    }
    EXPECT_EQ(bySample.graphSteps(1), 0);
}

namespace
{
// Sets the level follower's decay and reads the input level it leaves.
class levelModule : public jcModule
{
public:
    using jcModule::jcModule;
    void setDecay(float d) noexcept { levelFall = levelFollower::fall(d); }
    float input() const noexcept { return inputLevel; }
};

// The follower a sample at a time: the magnitude (the louder channel's), held when it rises
// above the level, else a step of the decay toward it; flushed to zero below 1e-20.
float followLevel(float level, float d, const float* l, const float* r, int n)
{
    const float e = 1.0f - d;
    for (int i = 0; i < n; ++i)
    {
        float p = std::abs(l[i]);
        if (r != nullptr)
            p = std::max(p, std::abs(r[i]));
        if (! (p > level))
            p = e * p + d * level;
        level = p >= 1e-20f ? p : 0.0f;
    }
    return level;
}
}   // namespace

// The module's input level after blocks of many lengths is the sample-at-a-time follower's,
// bit for bit: rising and falling, the right channel the louder one at times, a NaN in either
// channel, levels just above the flush to zero and falls into it, decays from none to full.
TEST_F(ModuleTest, TheInputLevelIsTheFollowerOfEachSampleInTurn)
{
    moduleFixture fixture;
    fixture.meta("uuid", "Level")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("simplegain", 2, "In=\"a\" Out=\"o\"")
                 + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"o\""));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int blocks[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 64, 37, 200 };
    const float decays[] = { 0.9997f, 0.99f, 0.5f, 1.0f, 0.0f };
    // three rounds of the blocks at one decay, the level checked after each block
    auto play = [&](levelModule& m, float decay, int channels, float& expected, int& at) {
        m.setDecay(decay);
        for (int round = 0; round < 3; ++round)
            for (const int n : blocks)
            {
                engineBufferSet x;
                x.resize(std::max(n, 1));
                for (int i = 0; i < n; ++i)
                {
                    const int k = at + i;
                    // bursts that decay; from sample 600 near the flush threshold, then near silence
                    const float scale = k < 600 ? 1.0f : k < 750 ? 3e-19f : 5e-20f;
                    const float burst =
                        k < 900 ? scale * std::sin(0.03f * (float) k) * std::exp(-0.01f * (float) (k % 97)) : 0.0f;
                    x.left.data[i] = k >= 900 && k % 50 == 0 ? 3e-20f : burst;
                    x.right.data[i] = (k / 40) % 2 == 0 ? -1.5f * burst : 0.25f * burst;
                    if (k == 301)
                        x.left.data[i] = nan;
                    if (k == 517)
                        x.right.data[i] = nan;
                }
                expected = followLevel(expected, decay, x.left.data, channels == 2 ? x.right.data : nullptr, n);
                m.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
                ASSERT_EQ(m.input(), expected) << decay << " " << channels << " at " << at << " + " << n;
                at += n;
            }
    };
    for (const float decay : decays)
        for (int channels : { 1, 2 })
        {
            levelModule m(nullptr, fixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
            m.prepare(true, true, true, false);
            float expected = 0.0f;
            int at = 0;
            play(m, decay, channels, expected, at);
            if (decay == 0.5f)
            {
                EXPECT_EQ(expected, 0.0f) << "the fast decay ends flushed to zero";
            }
        }
    // one module through the decays in turn (a rate change): each block follows the decay it has now
    for (int channels : { 1, 2 })
    {
        levelModule m(nullptr, fixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
        m.prepare(true, true, true, false);
        float expected = 0.0f;
        int at = 0;
        for (const float decay : { 0.9997f, 0.99f, 0.9997f, 0.5f, 0.99f })
        {
            SCOPED_TRACE(juce::String("in turn, decay ") + juce::String(decay));
            at = 0;
            play(m, decay, channels, expected, at);
        }
    }
}

namespace
{
// Tells which table state a block's functions came from: every function of table state
// `variant` notes it, so a block that mixes two states, or runs a part of one, shows it.
struct planRecorder
{
    int variant = -1;
    int calls = 0;
    bool mixed = false;
    void note(int v) noexcept
    {
        mixed = mixed || (variant >= 0 && v != variant);
        variant = v;
        ++calls;
    }
};

struct planProbe
{
    planRecorder* recorder = nullptr;
    int variant = 0;
};

// Rewrites its table rows with probes of one variant and publishes the plan, as a refresh does.
class planProbeModule : public jcModule
{
public:
    using jcModule::jcModule;

    void publishProbes(planProbe* probes)
    {
        const juce::ScopedLock writers(planWriters);
        for (int i = 0; i < processTableRows; ++i)
        {
            auto& row = processTable[i];
            const processFunction sample { &probes[i], [](void* p) { noteProbe(p); } };
            const blockFunction block { &probes[i], [](void* p, float*, float*, int) { noteProbe(p); } };
            row.mono = row.stereo = sample;
            // the same rows stay blocks, so only the functions tell the states apart
            if (row.monoBlock.isValid())
                row.monoBlock = block;
            if (row.stereoBlock.isValid())
                row.stereoBlock = block;
        }
        publishPlan();
    }

private:
    static void noteProbe(void* p) noexcept
    {
        auto* probe = static_cast<planProbe*>(p);
        probe->recorder->note(probe->variant);
    }
};
}   // namespace

// Two writers publish plans of new table states while blocks run: each block runs the whole of
// one state, the same number of functions every block, and the states do change between blocks.
TEST_F(ModuleTest, PlansPublishedWhileBlocksRunGiveEachBlockAWholePlan)
{
    struct networkCase
    {
        const char* what;
        juce::String network;
    };
    const networkCase cases[] = {
        { "a chain of blocks", gainNetwork },
        { "block ends, lead blocks and the sample loop",
          circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("simplegain", 2, "In=\"a\" Out=\"b\"")
              + circuitXml("simplegainDb", 3, "In=\"b\" Out=\"c\"")
              + circuitXml("splittermerger", 4, "InA=\"c\" InB=\"fb\" Out=\"m\"")
              + circuitXml("simplegain", 5, "In=\"m\" Out=\"fb\"")
              + circuitXml("simplegainDb", 6, "In=\"fb\" Out=\"o\"")
              + circuitXml("moduleoutput", 7, "MODULEOUTPUT=\"o\"") },
    };
    for (const auto& c : cases)
        for (int channels : { 1, 2 })
        {
            moduleFixture f;
            f.meta("uuid", "Plans").network(c.network);
            planProbeModule m(nullptr, f.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
            m.prepare(true, true, true, false);
            planRecorder recorder;
            constexpr int variants = 4;
            std::vector<planProbe> probes((size_t) (variants * jcModule::maxCircuits));
            for (int v = 0; v < variants; ++v)
                for (int i = 0; i < jcModule::maxCircuits; ++i)
                    probes[(size_t) (v * jcModule::maxCircuits + i)] = { &recorder, v };
            auto probesOf = [&](int v) { return probes.data() + v * jcModule::maxCircuits; };
            m.publishProbes(probesOf(0));

            std::atomic<bool> stop { false };
            // one writer publishes variants 0 and 1, the other 2 and 3
            auto writer = [&](int first) {
                for (int k = 0; ! stop; ++k)
                {
                    m.publishProbes(probesOf(first + k % 2));
                    std::this_thread::yield();
                }
            };
            std::thread a(writer, 0), b(writer, 2);

            engineBufferSet x;
            fill(x, 512, 0.25f, -0.25f);
            int callsPerBlock = -1, changes = 0, previous = -1;
            bool seen[variants] {};
            bool whole = true;
            for (int block = 0; whole && (changes < 200 || ! (seen[0] && seen[1] && seen[2] && seen[3])); ++block)
            {
                recorder = planRecorder {};
                m.process(&x, nullptr, nullptr, nullptr, nullptr, 512, channels, true);
                if (callsPerBlock < 0)
                    callsPerBlock = recorder.calls;
                whole = ! recorder.mixed && recorder.calls == callsPerBlock && recorder.variant >= 0;
                EXPECT_FALSE(recorder.mixed) << c.what << " " << channels << " block " << block;
                EXPECT_EQ(recorder.calls, callsPerBlock) << c.what << " " << channels << " block " << block;
                if (recorder.variant >= 0)
                    seen[recorder.variant] = true;
                changes += previous >= 0 && recorder.variant != previous ? 1 : 0;
                previous = recorder.variant;
            }
            stop = true;
            a.join();
            b.join();
            EXPECT_TRUE(whole) << c.what << " " << channels;
            // a block of 512 runs each row at least once
            EXPECT_GE(callsPerBlock, m.getProcessingOrder().size()) << c.what << " " << channels;
        }
}

TEST_F(ModuleTest, SilentModuleSkipsItsCircuitsUntilWoken)
{
    moduleFixture f;
    f.meta("uuid", "Gain").network(gainNetwork);
    auto m = make(f, gainState(0.0));
    m->resetModule();
    engineBufferSet s;
    fill(s, 32, 1e-7f, 1e-7f);
    m->process(&s, nullptr, nullptr, nullptr, nullptr, 32, 1, false);
    EXPECT_EQ(s.left.data[0], 0.0f);   // below -110 dB: zeroed without running the circuits
    m->wakeFlag = true;
    fill(s, 32, 0.5f, 0.5f);
    m->process(&s, nullptr, nullptr, nullptr, nullptr, 32, 1, false);
    EXPECT_NEAR(s.left.data[31], 0.5f, 1e-6f);
    EXPECT_FALSE(m->wakeFlag);
}

// The module's output is (x + 0.1) - 0.1 of what its circuits give, on either copy of the flush:
// what lies far below audibility becomes zero, the rest keeps its rounding to that step; mono and
// stereo, block lengths around the vectors' widths and longer.
TEST_F(ModuleTest, TheOutputIsFlushedFarBelowAudibilityOnEitherCopy)
{
    moduleFixture f;
    f.meta("uuid", "Through")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                 + circuitXml("moduleoutput", 2, "MODULEOUTPUT=\"a\""));
    auto m = make(f);
    const float values[] = { 0.5f, 1e-9f, -3e-9f, 1e-30f, 2e-39f, -0.0f, 0.30000001f, -0.7f, 4e-8f, 1.0f };
    auto flushed = [](float x) {
        volatile float t = x + 0.1f;
        return t - 0.1f;
    };
    auto bits = [](float x) {
        juce::uint32 u;
        std::memcpy(&u, &x, sizeof u);
        return u;
    };
    forEachAvxCopy([&](bool avx) {
        for (int channels : { 1, 2 })
            for (int n : { 1, 2, 63, 64, 65, 256, 4096 })
            {
                SCOPED_TRACE(juce::String(avx ? "AVX copy " : "plain copy ") + juce::String(channels) + " channels, "
                             + juce::String(n) + " samples");
                engineBufferSet s;
                s.resize(n);
                for (int i = 0; i < n; ++i)
                {
                    s.left.data[i] = values[i % std::size(values)];
                    s.right.data[i] = values[(i + 3) % std::size(values)];
                }
                m->process(&s, nullptr, nullptr, nullptr, nullptr, n, channels, true);
                for (int i = 0; i < n; ++i)
                {
                    ASSERT_EQ(bits(flushed(values[i % std::size(values)])), bits(s.left.data[i])) << i;
                    if (channels == 2)
                        ASSERT_EQ(bits(flushed(values[(i + 3) % std::size(values)])), bits(s.right.data[i])) << i;
                }
            }
    });
}

TEST_F(ModuleTest, SwitchDropsItsUnselectedBranchFromTheOrder)
{
    moduleFixture f;
    f.meta("uuid", "Switch").network(
        circuitXml("moduleinput", 1, "MODULEINPUT=\"in\"") + circuitXml("simplegain", 2, "In=\"in\" Out=\"a\"")
        + circuitXml("simplegainDb", 3, "In=\"in\" Out=\"b\"") + circuitXml("switch_2", 4, "In_0=\"a\" In_1=\"b\" Out=\"o\"")
        + circuitXml("moduleoutput", 5, "MODULEOUTPUT=\"o\""));
    auto m = make(f);
    auto typesInOrder = [&]
    {
        juce::StringArray t;
        for (auto* c : m->getProcessingOrder())
            t.add(c->getTypeName());
        return t;
    };
    EXPECT_EQ(typesInOrder(), juce::StringArray({ "moduleoutput", "switch_2", "simplegain", "moduleinput" }));
    m->getCircuits()[3]->storeParameter("iSwitchIndex", 1, true);
    m->prepare(true, true, true, true);
    m->buildProcessingOrder();
    EXPECT_EQ(typesInOrder(), juce::StringArray({ "moduleoutput", "switch_2", "simplegainDb", "moduleinput" }));
}

TEST_F(ModuleTest, RoutingKindFromInputsAndName)
{
    struct row { const char* secondInput; const char* name; int raw; };
    const row rows[] = {
        { nullptr, "Plain", 0 },
        { "moduleinput secondary", "Merger", 7 },
        { "moduleinput chaininput", "Sidechain", 1 },
        { nullptr, "Branch [2]", 3 },
        { nullptr, "Both [1] [4]", 5 },
    };
    for (const auto& r : rows)
    {
        moduleFixture f;
        juce::String net = circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"a\"");
        if (r.secondInput != nullptr)
            net += circuitXml(r.secondInput, 2, "MODULEINPUT=\"x\"");
        f.meta("uuid", r.name).network(net);
        const juce::String name = r.name;
        jcModule::nameLookup = [name](const juce::String&) { return name; };
        auto m = make(f);
        jcModule::nameLookup = {};
        EXPECT_EQ(m->getRawRoutingKind(), r.raw) << r.name;
        EXPECT_EQ(m->getRoutingKind(), r.raw >= 2 ? r.raw : 0) << r.name;
    }
}

TEST_F(ModuleTest, NetworkProblemsAreReportedAndLeaveNoHalfModule)
{
    struct row { juce::String network; const char* message; bool disabled; int circuits; };
    const row rows[] = {
        { "<notanetwork/>", "The module has no circuits!", false, 0 },
        { "<circuitnetwork>" + circuitXml("moduleinput", 3, "MODULEINPUT=\"a\"") + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"a\"") + "</circuitnetwork>",
          "The module has circuits with non-unique SUID's", true, 1 },
        { "<circuitnetwork>" + circuitXml("nosuch_a", 1, "") + circuitXml("moduleoutput", 2, "MODULEOUTPUT=\"a\"") + circuitXml("nosuch_b", 3, "") + "</circuitnetwork>",
          "Failed to load module 'Bad' because it refers to circuit(s): nosuch_a, nosuch_b not available in this program.", false, 0 },
        { "<circuitnetwork>" + circuitXml("simplegain", 1, "In=\"a\" Out=\"b\"") + circuitXml("moduleoutput", 2, "MODULEOUTPUT=\"b\"") + "</circuitnetwork>",
          "The module Bad is broken or incompatible and will be permanently disabled.", true, 2 },
        { "<circuitnetwork><circuit", "Error loading circuitnetwork.xml: ", false, 0 },
    };
    for (const auto& r : rows)
    {
        testAttention::clear();
        moduleFixture f;
        f.meta("uuid", "Bad").text("circuitnetwork.xml", r.network);
        jcModule::nameLookup = [](const juce::String&) { return juce::String("Bad"); };
        auto m = make(f);
        jcModule::nameLookup = {};
        ASSERT_FALSE(testAttention::messages().isEmpty()) << r.message;
        EXPECT_TRUE(testAttention::messages()[0].startsWith(r.message)) << testAttention::messages()[0];
        EXPECT_EQ(m->isPermanentlyDisabled(), r.disabled) << r.message;
        EXPECT_EQ(m->getCircuits().size(), r.circuits) << r.message;
        engineBufferSet s;
        fill(s, 16, 0.5f, 0.5f);
        m->process(&s, nullptr, nullptr, nullptr, nullptr, 16, 2, true);
        EXPECT_EQ(s.left.data[15], 0.5f);   // a module that cannot play leaves the stream as it came
    }
}

TEST_F(ModuleTest, SkinVariantsAreTriedInOrder)
{
    struct row { std::vector<const char*> files; const char* expected; };
    const row rows[] = {
        { { "gui_rack_C2_S1.xml", "gui_rack_S1.xml", "gui_rack_C2.xml", "gui_rack.xml" }, "gui_rack_C2_S1.xml" },
        { { "gui_rack_S1.xml", "gui_rack_C2.xml", "gui_rack.xml" }, "gui_rack_S1.xml" },
        { { "gui_rack_C2.xml", "gui_rack.xml" }, "gui_rack_C2.xml" },
        { { "gui_rack.xml" }, "gui_rack.xml" },
        { {}, "" },
    };
    for (const auto& r : rows)
    {
        moduleFixture f;
        f.meta("uuid", "Skins").network(gainNetwork);
        for (auto* name : r.files)
            f.text(name, "<skin/>");
        juce::ValueTree state("settings");
        state.setProperty("CHANNEL", 2, nullptr).setProperty("MODULE_SPECIALIZED_VIEW", 1, nullptr);
        auto m = make(f, state);
        EXPECT_EQ(m->getGuiFileName(), juce::String(r.expected));
    }
}

TEST_F(ModuleTest, StateRoundTripKeepsMapsSettingsAndDefaultTreeValues)
{
    moduleFixture f;
    juce::ValueTree defaults("settings");
    defaults.appendChild(juce::ValueTree("circuit").setProperty("circuitname", "simplegainDb", nullptr)
                             .setProperty("suid", 2, nullptr).setProperty("m_fGainDb", -3.0, nullptr), nullptr);
    f.meta("uuid", "State").network(gainNetwork).tree("default_preset.vt", defaults);

    juce::ValueTree state("settings");
    state.setProperty("ChannelsInUse", 2, nullptr).setProperty("bEnabled", false, nullptr);
    auto m = make(f, state);
    EXPECT_EQ(m->getChannelsInUse(), 2);
    EXPECT_FALSE(m->isEnabled());

    AutomationMapEntry a;
    a.param_map = "Gain";
    a.automation_type = 3;
    a.iTargetType = 0;
    a.fMin = 0; a.fMax = 10; a.fTipMin = 0; a.fTipMax = 100; a.fLog = -1;
    m->addAutomationEntry(a);
    m->addAutomationEntry(hostEntry("Mode", 5, 1, 0, 4));
    MidiMapEntry c;
    c.param_map = "Gain";
    c.bIsCC = true;
    c.iWhichNoteOrCC = 7;
    m->addMidiEntry(c);

    // the user changes a value that came from the archive's defaults
    m->getCircuits()[1]->storeParameter("m_fGainDb", -9.0, true);
    const auto written = m->buildStateTree("My gain");
    ASSERT_EQ(written.getChildWithName("automationmap").getNumChildren(), 2);
    EXPECT_FALSE(written.getChildWithName("automationmap").getChild(1).hasProperty("fMin"));
    EXPECT_EQ(written.getChildWithName("midimap").getNumChildren(), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(written.getChildWithProperty("suid", 2).getProperty("m_fGainDb")), -9.0);

    auto again = make(f, written.createCopy());
    const auto map = again->getAutomationMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].param_map, "Gain");
    EXPECT_FLOAT_EQ(map[0].fTipMax, 100.0f);
    EXPECT_EQ(map[1].iMax, 4);
    EXPECT_TRUE(map[1].needsRefresh);
    EXPECT_EQ(map[1].valueText, "Unknown value");
    EXPECT_EQ(again->getMidiMap().size(), 1u);
    EXPECT_EQ(again->getValue("MODULE_FRIENDLY_NAME").toString(), "My gain");
    EXPECT_DOUBLE_EQ(static_cast<double>(again->getCircuits()[1]->getParameter("m_fGainDb")), -9.0);
}

// A state written circuit by circuit (a factory preset that sets one stage's switch) may give the
// circuits one face control drives different values: they all play the first circuit's, which the
// face shows, as if the control had been set.
TEST_F(ModuleTest, CircuitsOfOneControlTakeTheFirstCircuitsValueFromAState)
{
    moduleFixture f;
    f.meta("uuid", "OneControl")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                 + circuitXml("simplegainDb", 2, "In=\"a\" Out=\"b\"", {}, "<parametermap m_fGainDb=\"Channel\"/>")
                 + circuitXml("simplegainDb", 3, "In=\"b\" Out=\"c\"", {}, "<parametermap m_fGainDb=\"Channel\"/>")
                 + circuitXml("simplegainDb", 4, "In=\"c\" Out=\"d\"", {}, "<parametermap m_fGainDb=\"Other\"/>")
                 + circuitXml("moduleoutput", 5, "MODULEOUTPUT=\"d\""));
    juce::ValueTree state("settings");
    for (const auto& [suid, db] : { std::pair { 2, -9.0 }, std::pair { 3, -3.0 }, std::pair { 4, -5.0 } })
        state.appendChild(juce::ValueTree("circuit")
                              .setProperty("circuitname", "simplegainDb", nullptr)
                              .setProperty("suid", suid, nullptr)
                              .setProperty("m_fGainDb", db, nullptr),
                          nullptr);
    auto m = make(f, state);
    EXPECT_DOUBLE_EQ(static_cast<double>(m->getValue("Channel")), -9.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(m->getCircuits()[1]->getParameter("m_fGainDb")), -9.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(m->getCircuits()[2]->getParameter("m_fGainDb")), -9.0);
    // another control keeps its own value
    EXPECT_DOUBLE_EQ(static_cast<double>(m->getCircuits()[3]->getParameter("m_fGainDb")), -5.0);
}

// A state stored before a parameter joined a control (an amplifier's channel copy its one knob now
// sets too) has no value for it: it takes the control's, as the face shows it.
TEST_F(ModuleTest, AParameterAStateLacksTakesTheValueOfItsControl)
{
    moduleFixture f;
    f.meta("uuid", "Joined")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                 + circuitXml("moldaven_92DualRectifier", 2, "In=\"a\" Out=\"b\"", {},
                              "<parametermap fPresence=\"Presence\" fPresence_ch1=\"Presence\"/>")
                 + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
    juce::ValueTree state("settings");
    state.appendChild(juce::ValueTree("circuit")
                          .setProperty("circuitname", "moldaven_92DualRectifier", nullptr)
                          .setProperty("suid", 2, nullptr)
                          .setProperty("fPresence", 0.8, nullptr),
                      nullptr);
    auto m = make(f, state);
    auto* amp = m->getCircuits()[1];
    EXPECT_DOUBLE_EQ(static_cast<double>(amp->getParameter("fPresence")), 0.8);
    EXPECT_DOUBLE_EQ(static_cast<double>(amp->getParameter("fPresence_ch1")), 0.8);
}

TEST_F(ModuleTest, DamagedCircuitStateBlockIsSkippedWithAMessage)
{
    moduleFixture f;
    f.meta("uuid", "State").network(gainNetwork);
    juce::MemoryOutputStream block;
    block.writeInt(2);
    block.writeInt(1000);   // claims more bytes than follow
    block.writeInt(0);
    auto m = make(f, {}, 1, block.getMemoryBlock());
    EXPECT_TRUE(testAttention::messages().joinIntoString("\n").contains("damaged"));
    juce::MemoryBlock out;
    m->getStateData(out);
    EXPECT_EQ(out.getSize(), 0u);
}

TEST_F(ModuleTest, MidiAndHostAutomationMapping)
{
    moduleFixture f;
    f.meta("uuid", "Midi").network(
        circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
        + circuitXml("simplegain", 2, "In=\"a\" Out=\"b\"", {}, "<parametermap m_fGainCoeff=\"Knob\" iStep=\"Step\"/>")
        + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
    auto m = make(f);
    auto* gain = m->getCircuits()[1];

    MidiMapEntry cc;
    cc.param_map = "Knob"; cc.bIsCC = true; cc.iWhichNoteOrCC = 7; cc.iTargetType = 0; cc.fMin = 0; cc.fMax = 10;
    MidiMapEntry steps;
    steps.param_map = "Step"; steps.bIsCC = true; steps.iWhichNoteOrCC = 8; steps.iTargetType = 1; steps.iMin = 0; steps.iMax = 3;
    MidiMapEntry note;
    note.param_map = "Step"; note.bIsNote = true; note.iWhichNoteOrCC = 60; note.iTargetType = 1; note.iMin = 1; note.iMax = 3;
    m->addMidiEntry(cc);
    m->addMidiEntry(steps);
    m->addMidiEntry(note);

    struct row { juce::MidiMessage message; const char* param; juce::var expected; };
    const row rows[] = {
        { juce::MidiMessage::controllerEvent(1, 7, 127), "m_fGainCoeff", 10.0 },
        { juce::MidiMessage::controllerEvent(1, 7, 0), "m_fGainCoeff", 0.0 },
        { juce::MidiMessage::controllerEvent(1, 8, 64), "iStep", 2 },
        { juce::MidiMessage::controllerEvent(1, 8, 127), "iStep", 3 },     // the top stays on the last step
        { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), "iStep", 1 }, // 3 wraps to iMin
        { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), "iStep", 2 },
        { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 0), "iStep", 2 },   // velocity 0 is no note
        { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), "iStep", 3 },
    };
    for (const auto& r : rows)
    {
        m->handleMidi(r.message);
        const auto v = gain->getParameter(r.param);
        EXPECT_EQ(v.toString(), r.expected.toString()) << r.message.getDescription();
    }

    AutomationMapEntry enable;
    enable.param_map = "MODULE_ENABLE"; enable.automation_type = 30; enable.iTargetType = 0;
    enable.fMin = 0; enable.fMax = 1; enable.fLog = 0;
    m->addAutomationEntry(enable);
    m->setEnabled(false);
    EXPECT_TRUE(m->applyHostAutomation(30, 0.7f));
    EXPECT_TRUE(m->isEnabled());
    EXPECT_FALSE(m->applyHostAutomation(12, 0.5f));

    m->addAutomationEntry(hostEntry("Knob", 4, 0, 20, 20000));
    m->applyHostAutomation(4, 0.5f);
    float value = -1;
    ASSERT_TRUE(m->getAutomationValue(4, value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(m->getAutomationMap().back().valueText, "Pos 10010.00");
}

TEST(MappingRules, CurvesAndSteppedText)
{
    EXPECT_FLOAT_EQ(applyMappingCurve(0.5f, 0.005f), 0.5f);
    EXPECT_NEAR(applyMappingCurve(0.5f, 2.0f), (std::exp(1.0f) - 1.0f) / (std::exp(2.0f) - 1.0f), 1e-6f);
    AutomationMapEntry e;
    e.iTargetType = 1; e.iMin = 0; e.iMax = 4;
    AutomationMapEntry::setValue(e, 0.5f);
    EXPECT_EQ(e.valueText, "Pos \"2\"");
    AutomationMapEntry c;
    c.iTargetType = 0; c.fTipMin = 0; c.fTipMax = 10;
    AutomationMapEntry::setValue(c, 0.25f);
    EXPECT_EQ(c.valueText, "Pos 2.50");
    AutomationMapEntry same;
    same.iTargetType = 0; same.fMin = 3; same.fMax = 3;
    EXPECT_EQ(AutomationMapEntry::normaliseValue(same, 3.0), 0.0f);   // equal bounds: no NaN
}

TEST(ModuleCatalogue, ScansPackedModulesFiltersAndResolves)
{
    registerAllCircuitTypes();
    juce::TemporaryFile dir;
    const auto modules = dir.getFile();
    modules.createDirectory();
    const juce::String net = "<circuitnetwork>" + circuitXml("simplegain", 1, "") + "</circuitnetwork>";
    struct archiveRow { const char* file; const char* uuid; const char* name; const char* extra; const char* bdr; const char* network; };
    const archiveRow rows[] = {
        { "b.sa", "BBBB", "bass", "PresetFamilyUUID=\"FAM\" categories=\"Amps|&quot;A|B&quot;\"", nullptr, nullptr },
        { "a.sa", "AAAA", "Amp", "PresetFamilyUUID=\"FAM\"", "25.05.16 ", nullptr },
        { "new.sa", "NNNN", "Newer", "", "250616", nullptr },
        { "hidden.sa", "HHHH", "Hidden", "bVisibleInsideQ5=\"false\"", nullptr, nullptr },
        { "unknown.sa", "UUUU", "Unknown", "", nullptr,
          "<circuitnetwork><circuit stockname=\"nosuch\"/></circuitnetwork>" },
        { "empty.sa", "EEEE", "Empty", "", nullptr, "<circuitnetwork/>" },
    };
    for (const auto& s : rows)
    {
        moduleFixture f;
        f.meta(s.uuid, s.name, s.extra).text("circuitnetwork.xml", s.network != nullptr ? juce::String(s.network) : net);
        if (s.bdr != nullptr)
            f.text("bdr.txt", s.bdr);
        ASSERT_TRUE(f.writePacked(modules.getChildFile(s.file)));
    }
    // a meta.xml with another root element keeps its archive with empty fields; one that is
    // not XML drops it
    for (const char* meta : { "<description UUID=\"OOOO\" name=\"Other\"/>", "not a document" })
    {
        moduleFixture f;
        f.text("meta.xml", meta).text("circuitnetwork.xml", net);
        ASSERT_TRUE(
            f.writePacked(modules.getChildFile(juce::String(meta).startsWith("<d") ? "other.sa" : "broken.sa")));
    }
    moduleCatalogue::scanFolder(modules);
    juce::StringArray names;
    for (int i = 0; moduleCatalogue::getByIndex(i) != nullptr; ++i)
        names.add(moduleCatalogue::getByIndex(i)->name);
    EXPECT_EQ(names, juce::StringArray({ "", "Amp", "bass", "Empty" }));
    ASSERT_NE(moduleCatalogue::getByIndex(0), nullptr);
    EXPECT_EQ(moduleCatalogue::getByIndex(0)->uuid, "");
    EXPECT_TRUE(moduleCatalogue::getByIndex(0)->archivePath.endsWith("other.sa"));
    EXPECT_EQ(moduleCatalogue::findByUuid("OOOO"), nullptr);
    EXPECT_EQ(moduleCatalogue::getByIndex(-1), nullptr);

    EXPECT_EQ(moduleCatalogue::resolveUuid("fam"), "AAAA");   // the family member that sorts first
    EXPECT_EQ(moduleCatalogue::resolveUuid("ZZZZ"), "ZZZZ");
    EXPECT_EQ(moduleCatalogue::getPresetFamilyUuid("EEEE"), "EEEE");
    EXPECT_EQ(moduleCatalogue::getPresetFamilyUuid("bbbb"), "FAM");
    EXPECT_FALSE(moduleCatalogue::isKnownModule("aaaa"));
    EXPECT_NE(moduleCatalogue::findByUuid("aaaa"), nullptr);
    EXPECT_TRUE(moduleCatalogue::hasCategory("BBBB", "a|b"));
    EXPECT_EQ(moduleCatalogue::getName(""), "");
    EXPECT_EQ(moduleCatalogue::openModuleArchive("", nullptr), nullptr);
    auto archive = moduleCatalogue::openModuleArchive("AAAA", nullptr);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->exists("meta.xml"));
}

#include "tests/circuits/probe_circuit.h"

namespace
{
void registerModuleProbe()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    circuitRegistry::instance().add(makeCircuitRegistration("module_probe", &createCircuitOf<probe_circuit<float>>,
        &createCircuitOf<probe_circuit<double>>,
        [](juce::String&, juce::String&, juce::String&, juce::String& v) { v = "140618"; }));
}
} // namespace

TEST_F(ModuleTest, ResamplingModeSetsTheCircuitSampleCount)
{
    registerModuleProbe();
    struct row { int preference; bool secondInput; int mode; int callsPerBlock; };
    // without an engine the rate is 0: halving needs more than 23 kHz
    const row rows[] = { { -1, false, 0, 512 }, { 1, false, 1, 1024 }, { 2, false, 0, 512 }, { 1, true, 0, 512 } };
    for (const auto& r : rows)
    {
        moduleFixture f;
        juce::String net = circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("module_probe", 2, "In0=\"a\" In1=\"s\" Out=\"b\"")
                           + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\"");
        if (r.secondInput)
            net += circuitXml("moduleinput secondary", 4, "MODULEINPUT=\"s\"");
        f.meta("uuid", "Rates").network(net);
        juce::ValueTree state("settings");
        if (r.preference >= 0)
            state.setProperty("iResamplePreference", r.preference, nullptr);
        auto m = make(f, state);
        m->resetModule();
        auto* probe = dynamic_cast<probe_circuit<float>*>(m->getCircuits()[1]);
        ASSERT_NE(probe, nullptr);
        engineBufferSet s, side;
        fill(s, 512, 0.5f, 0.5f);
        fill(side, 512, 0.0f, 0.0f);
        m->process(&s, r.secondInput ? &side : nullptr, nullptr, nullptr, nullptr, 512, 2, true);
        EXPECT_EQ(probe->calls, r.callsPerBlock) << r.preference;
        EXPECT_EQ(m->getResamplingMode(), r.mode) << r.preference;   // side inputs force the engine rate
        // a constant passes the rate conversion at its level once the filters settled, within
        // the two elliptic filters' 0.25 dB ripple each
        for (int i = 0; i < 8; ++i)
        {
            fill(s, 512, 0.5f, 0.5f);
            m->process(&s, r.secondInput ? &side : nullptr, nullptr, nullptr, nullptr, 512, 2, true);
        }
        EXPECT_NEAR(s.left.data[500], 0.5f, 0.5f * (1.0f - std::pow(10.0f, -0.5f / 20.0f)) + 1e-4f) << r.preference;
    }
}

namespace
{
std::unique_ptr<jcEngine> makeEngine(bool threads, float rate)
{
    jcEngineConfig cfg;
    cfg.startThreads = threads;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    auto e = std::make_unique<jcEngine>(cfg);
    e->setAudioRunning(true);
    e->setSampleRate(rate);
    return e;
}
} // namespace

TEST_F(ModuleTest, HalvingRunsAtHalfTheEngineRate)
{
    registerModuleProbe();
    auto engine = makeEngine(false, 44100.0f);
    for (const auto& [rate, mode, calls] : { std::tuple { 44100.0f, 2, 256 }, std::tuple { 22050.0f, 0, 512 } })
    {
        engine->setSampleRate(rate);
        moduleFixture f;
        f.meta("uuid", "Half").network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                                       + circuitXml("module_probe", 2, "In0=\"a\" Out=\"b\"")
                                       + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
        juce::ValueTree state("settings");
        state.setProperty("iResamplePreference", 2, nullptr);
        jcModule m(engine.get(), f.makeFolderArchive(), state, {}, "uuid", 0, 1, false);
        m.resetModule();
        EXPECT_EQ(m.getResamplingMode(), mode) << rate;
        EXPECT_DOUBLE_EQ(m.getCircuits()[1]->sampleRate, mode == 2 ? rate / 2 : rate);
        engineBufferSet s;
        fill(s, 512, 0.25f, 0.25f);
        m.process(&s, nullptr, nullptr, nullptr, nullptr, 512, 2, true);
        EXPECT_EQ(dynamic_cast<probe_circuit<float>*>(m.getCircuits()[1])->calls, calls) << rate;
    }
}

// A switch's fade starts with the block after its request, from the last sample before it, and
// runs on over the blocks after, whatever their lengths; blocks without a fade keep their last
// sample for the next start: the samples of one fader fed every sample (then the output flush).
TEST_F(ModuleTest, ASwitchFadeStartsWithTheNextBlockFromTheSampleBefore)
{
    auto engine = makeEngine(false, 48000.0f);
    moduleFixture f;
    f.meta("uuid", "Through")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                 + circuitXml("moduleoutput", 2, "MODULEOUTPUT=\"a\""));
    // at the engine's rate: the module's output is its input, faded, then flushed
    juce::ValueTree state("settings");
    state.setProperty("iResamplePreference", 0, nullptr);
    auto m = std::make_unique<jcModule>(engine.get(), f.makeFolderArchive(), state, juce::MemoryBlock {}, "uuid", 0, 1,
                                        false);
    auto flushed = [](float x) {
        volatile float t = x + 0.1f;
        return t - 0.1f;
    };
    const int blocks[] = { 64, 1, 2, 63, 65, 256, 64, 300, 1, 64, 128 };
    for (int channels : { 1, 2 })
        for (int fadeAt : { 0, 1, 3, 6, 9 })
        {
            SCOPED_TRACE(juce::String(channels) + " channels, fade from block " + juce::String(fadeAt));
            m->resetModule();
            ASSERT_EQ(m->getResamplingMode(), 0);
            ASSERT_EQ(m->getSampleRate(), 48000.0f);
            switchFade<float> want[2];
            int at = 0;
            for (int b = 0; b < (int) std::size(blocks); ++b)
            {
                const int n = blocks[b];
                engineBufferSet s;
                s.resize(n);
                for (int i = 0; i < n; ++i)
                {
                    s.left.data[i] = 0.6f * std::sin(0.02f * (float) (at + i));
                    s.right.data[i] = -0.4f * std::cos(0.05f * (float) (at + i));
                }
                std::vector<float> in[2] = { { s.left.data, s.left.data + n }, { s.right.data, s.right.data + n } };
                if (b == fadeAt)
                {
                    m->fadeOverSwitch();
                    for (auto& w : want)
                        w.start(static_cast<float>(m->getSampleRate()));
                }
                m->process(&s, nullptr, nullptr, nullptr, nullptr, n, channels, true);
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n; ++i)
                    {
                        const float got = c == 0 ? s.left.data[i] : s.right.data[i];
                        ASSERT_EQ(flushed(want[c].process(in[c][(size_t) i])), got)
                            << "channel " << c << ", block " << b << ", sample " << i;
                    }
                at += n;
            }
        }
}

TEST_F(ModuleTest, DeferredChangeTravelsThroughTheParameterThread)
{
    registerModuleProbe();
    auto engine = makeEngine(true, 48000.0f);
    fixtureSource source;
    engine->setModuleSource(&source);
    moduleFixture f;
    source.fixture = &f;
    f.meta("uuid", "Deferred").network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                                       + circuitXml("module_probe", 2, "In0=\"a\" Out=\"b\"", {}, "<parametermap fDrive=\"Drive\"/>")
                                       + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
    auto* inserted = engine->insertModule(nullptr, "uuid", 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(inserted, nullptr);
    auto& m = *inserted;
    auto* probe = dynamic_cast<probe_circuit<float>*>(m.getCircuits()[1]);
    ASSERT_NE(probe, nullptr);
    probe->defers = true;

    // What the parameter thread applies, and whether the processing lock was held meanwhile:
    // a second thread cannot take that lock while the applying thread holds it. The circuit's
    // lock is the engine's processing lock, so a deferred change never lands inside a block.
    std::mutex seenLock;
    std::condition_variable seenSignal;
    juce::StringArray seen;
    bool heldWhileApplied = false;
    std::thread::id appliedOn;
    juce::CriticalSection& processing = engine->getProcessingLock();
    probe->onParameterChanged = [&](const juce::String& name, const juce::var& value) {
        bool otherThreadGotTheLock = true;
        std::thread([&] {
            otherThreadGotTheLock = processing.tryEnter();
            if (otherThreadGotTheLock)
                processing.exit();
        }).join();
        const std::lock_guard<std::mutex> g(seenLock);
        seen.add(name + "=" + value.toString());
        heldWhileApplied = ! otherThreadGotTheLock;
        appliedOn = std::this_thread::get_id();
        seenSignal.notify_all();
    };
    const auto seenNow = [&] {
        const std::lock_guard<std::mutex> g(seenLock);
        return seen;
    };

    {
        // While a block holds the processing lock, the change waits for it.
        const juce::ScopedLock sl(processing);
        m.handleGuiMessage("Drive", 0.75, false);
        EXPECT_TRUE(seenNow().isEmpty());                                   // not applied on the caller's thread
        EXPECT_DOUBLE_EQ(static_cast<double>(m.getValue("Drive")), 0.75);   // the queued value shows at once
        juce::Thread::sleep(50);
        EXPECT_TRUE(seenNow().isEmpty());   // nor inside the held block
    }
    {
        std::unique_lock<std::mutex> g(seenLock);
        ASSERT_TRUE(seenSignal.wait_for(g, std::chrono::seconds(10), [&] { return ! seen.isEmpty(); }));
        EXPECT_EQ(seen, juce::StringArray({ "fDrive=0.75" }));
        EXPECT_TRUE(heldWhileApplied);
        EXPECT_NE(appliedOn, std::this_thread::get_id());
    }

    probe->defers = false;
    m.handleGuiMessage("Drive", 0.5, false);                     // no deferring circuit: applied at once
    EXPECT_EQ(seenNow(), juce::StringArray({ "fDrive=0.75", "fDrive=0.5" }));
    probe->onParameterChanged = nullptr;
}

// A host sends values faster than the parameter thread applies them (a loaded machine): each new
// value replaces the one still waiting, and the last one sent is what the circuit ends with. A
// host that re-sends its old values after a preset restore and then the restored ones must end
// on the restored ones.
TEST_F(ModuleTest, TheLastHostValueWinsWhileEarlierOnesWait)
{
    registerModuleProbe();
    struct row
    {
        const char* what;
        float restored;   // the circuit's value when the host first reads it
        std::vector<float> sent;
    };
    const row rows[] = {
        { "an old value, then the restored one", 0.2f, { 0.0f, 0.2f } },
        { "two new values", 0.0f, { 0.2f, 0.5f } },
        { "away and back while the first waits", 0.3f, { 0.7f, 0.3f } },
        { "the same value twice", 0.0f, { 0.6f, 0.6f } },
        { "three old values, then the restored one", 0.9f, { 0.0f, 0.0f, 0.0f, 0.9f } },
    };
    for (const auto& r : rows)
    {
        // no parameter thread runs: every change waits in the queue until processPending
        auto engine = makeEngine(false, 48000.0f);
        fixtureSource source;
        engine->setModuleSource(&source);
        moduleFixture f;
        source.fixture = &f;
        f.meta("uuid", "Hosted")
            .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                     + circuitXml("module_probe", 2, "In0=\"a\" Out=\"b\"", {}, "<parametermap fDrive=\"Drive\"/>")
                     + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
        auto* m = engine->insertModule(nullptr, "uuid", 0, 1, {}, {}, -1, false, false);
        ASSERT_NE(m, nullptr) << r.what;
        auto* probe = dynamic_cast<probe_circuit<float>*>(m->getCircuits()[1]);
        ASSERT_NE(probe, nullptr) << r.what;
        m->addAutomationEntry(hostEntry("Drive", 0, 0, 0, 1));
        probe->setParameter("fDrive", r.restored, false, true);
        float before = -1.0f;
        ASSERT_TRUE(m->getAutomationValue(0, before)) << r.what;   // the host has read it once
        EXPECT_FLOAT_EQ(before, r.restored) << r.what;

        for (const float x : r.sent)
            ASSERT_TRUE(m->applyHostAutomation(0, x)) << r.what;
        const float last = r.sent.back();
        EXPECT_EQ(engine->getParamThread().getQueueSize(), 1) << r.what;
        juce::var queued = engine->getParamThread().getQueuedValue(m, "Drive");
        ASSERT_FALSE(queued.isVoid()) << r.what;
        EXPECT_NEAR(static_cast<double>(queued), last, 1e-6) << r.what;

        probe->changes.clear();
        engine->getParamThread().processPending();
        ASSERT_EQ(probe->changes.size(), 1) << r.what;
        EXPECT_NEAR(static_cast<double>(probe->getParameter("fDrive")), last, 1e-6) << r.what;
        float now = -1.0f;
        ASSERT_TRUE(m->getAutomationValue(0, now)) << r.what;
        EXPECT_FLOAT_EQ(now, last) << r.what;
        engine->clearAllModules();
    }
}

TEST_F(ModuleTest, MappingsTakeTheControlsRange)
{
    moduleFixture f;
    f.meta("uuid", "Map").network(gainNetwork);
    auto m = make(f);
    m->findControl = [](const juce::String& name)
    {
        jcModule::controlInfo c;
        c.found = name != "Nothing";
        if (name == "Drive") { c.mappingKind = 0; c.fMin = 0; c.fMax = 10; c.fTipMin = 0; c.fTipMax = 0; c.fLog = 2; }
        if (name == "Mode") { c.mappingKind = 1; c.iMin = 0; c.iMax = 4; }
        if (name == "Meter") c.displayOnly = true;
        return c;
    };
    m->setAutomationMapping("Drive", 1, 2.5);
    m->setAutomationMapping("Mode", 2, 2);
    m->setAutomationMapping("Meter", 3, 0);
    m->setAutomationMapping("MODULE_ENABLE", 4, 0);
    m->setAutomationMapping("Nothing", 5, 0);
    auto map = m->getAutomationMap();
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[0].iTargetType, 0);
    EXPECT_FLOAT_EQ(map[0].fTipMax, 10.0f);      // equal tips fall back to the range
    EXPECT_FLOAT_EQ(map[0].value, 0.25f);
    EXPECT_EQ(map[0].valueText, "Pos 2.50");
    EXPECT_EQ(map[1].valueText, "Pos \"2\"");
    EXPECT_FLOAT_EQ(map[1].value, 0.4f);
    EXPECT_EQ(map[2].iTargetType, 4);
    EXPECT_EQ(map[3].valueText, "Enabled");
    EXPECT_EQ(m->getAutomationType("Mode"), 2);
    EXPECT_EQ(m->getAutomationType("Nothing"), -1);

    m->setAutomationMapping("Drive", 9, 5.0);    // a new mapping replaces the old entry
    map = m->getAutomationMap();
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.back().automation_type, 9);

    m->createMidiMapping("Mode", juce::MidiMessage::controllerEvent(1, 21, 3));
    m->createMidiMapping("Drive", juce::MidiMessage::noteOn(1, 64, (juce::uint8) 90));
    m->createMidiMapping("Nothing", juce::MidiMessage::pitchWheel(1, 100));
    const auto midi = m->getMidiMap();
    ASSERT_EQ(midi.size(), 2u);
    EXPECT_TRUE(midi[0].bIsCC);
    EXPECT_EQ(midi[0].iWhichNoteOrCC, 21);
    EXPECT_EQ(midi[0].iMax, 4);
    EXPECT_TRUE(midi[1].bIsNote);
    EXPECT_EQ(midi[1].iWhichNoteOrCC, 64);
    EXPECT_FLOAT_EQ(midi[1].fLog, 2.0f);
    m->removeMidiMapping("Mode");
    m->removeMidiMapping("Absent");
    EXPECT_EQ(m->getMidiMap().size(), 1u);
}

// An amplifier's circuit asks for the speaker module behind it ("ENFORCED_TRAILING_CAB_TYPE"):
// the host's automation, a MIDI controller and a loaded preset all put that speaker in place.
TEST_F(ModuleTest, TrailingCabinetFollowsAutomationMidiAndPresets)
{
    registerModuleProbe();
    auto engine = makeEngine(true, 48000.0f);
    fixtureSource source;
    engine->setModuleSource(&source);
    moduleFixture f;
    source.fixture = &f;
    const juce::String ampUuid = "0123456789abcdef0123456789abcdef";   // preset chunks carry 32-digit ids
    f.meta(ampUuid, "Amp")
        .network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                 + circuitXml("module_probe", 2, "In0=\"a\" Out=\"b\"", {},
                              "<parametermap iCab=\"ENFORCED_TRAILING_CAB_TYPE\"/>")
                 + circuitXml("moduleoutput", 3, "MODULEOUTPUT=\"b\""));
    auto* amp = engine->insertModule(nullptr, ampUuid, 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(amp, nullptr);
    auto speakerBehind = [&](jcModule* owner) -> juce::String {
        int c, s, i;
        if (! engine->findModule(owner, c, s, i))
            return "(owner gone)";
        auto* next = engine->getModule(c, s, i + 1);
        return next != nullptr ? next->getUuid() : juce::String();
    };
    auto waitForSpeaker = [&](jcModule* owner, int type) {
        for (int i = 0; i < 500 && speakerBehind(owner) != jcEngine::speakerUuids[type]; ++i)
            juce::Thread::sleep(10);
        return speakerBehind(owner);
    };
    EXPECT_EQ(speakerBehind(amp), "");

    // host automation: queued, applied by the parameter thread
    amp->addAutomationEntry(hostEntry("ENFORCED_TRAILING_CAB_TYPE", 7, 1, 0, 3));
    ASSERT_TRUE(amp->applyHostAutomation(7, 0.67f));
    EXPECT_EQ(waitForSpeaker(amp, 2), jcEngine::speakerUuids[2]);

    // a MIDI controller mapped to the same value
    MidiMapEntry cc;
    cc.param_map = "ENFORCED_TRAILING_CAB_TYPE";
    cc.bIsCC = true;
    cc.iWhichNoteOrCC = 20;
    cc.iTargetType = 1;
    cc.iMin = 0;
    cc.iMax = 3;
    amp->addMidiEntry(cc);
    amp->handleMidi(juce::MidiMessage::controllerEvent(1, 20, 127));
    EXPECT_EQ(waitForSpeaker(amp, 3), jcEngine::speakerUuids[3]);
    EXPECT_EQ(engine->getModuleCount(0, 1), 2);   // the speaker was replaced, not added

    // a preset whose amplifier asks for type 1 while it carries no speaker
    auto* speaker = engine->getModule(0, 1, 1);
    engine->deleteModule(speaker, false);
    amp->setCircuitParameter("iCab", 1);   // the stored value, as a preset holds it
    juce::MemoryBlock preset;
    bool failed = false;
    ASSERT_TRUE(getPresetFromEngine(*engine, preset, failed));
    ASSERT_FALSE(failed);
    engine->clearAllModules();
    ASSERT_TRUE(restorePresetState(*engine, preset, false, {}, {}));
    auto* loaded = engine->getModule(0, 1, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getUuid(), ampUuid);
    EXPECT_EQ(speakerBehind(loaded), jcEngine::speakerUuids[1]);

    // loading the same preset again keeps its speaker: nothing is added
    preset.reset();
    ASSERT_TRUE(getPresetFromEngine(*engine, preset, failed));
    engine->clearAllModules();
    ASSERT_TRUE(restorePresetState(*engine, preset, false, {}, {}));
    EXPECT_EQ(engine->getModuleCount(0, 1), 2);
    EXPECT_EQ(speakerBehind(engine->getModule(0, 1, 0)), jcEngine::speakerUuids[1]);
    engine->clearAllModules();
}

// The companion program lists only the clone player and the speaker modules, found by the
// UUID in their meta data (whatever the file is called), hidden ones included.
TEST(ModuleCatalogue, TheCompanionListsOnlyThePlayerAndTheSpeakers)
{
    registerAllCircuitTypes();
    juce::TemporaryFile dir;
    const auto modules = dir.getFile();
    modules.createDirectory();
    const juce::String net = "<circuitnetwork>" + circuitXml("simplegain", 1, "") + "</circuitnetwork>";
    const auto& wanted = moduleCatalogue::companionModuleUuids();
    ASSERT_EQ(wanted.size(), 5);
    struct archiveRow
    {
        const char* file;
        juce::String uuid;
        const char* name;
        const char* extra;
    };
    const archiveRow rows[] = {
        { "Player.sa", wanted[0], "Player", "" },
        { "sub/Cabinet.sa", wanted[2], "Cabinet", "bVisibleInsideQ5=\"false\"" },
        { "Boost.sa", "BBBB", "Boost", "" },
    };
    for (const auto& s : rows)
    {
        moduleFixture f;
        f.meta(s.uuid, s.name, s.extra).text("circuitnetwork.xml", net);
        modules.getChildFile(s.file).getParentDirectory().createDirectory();
        ASSERT_TRUE(f.writePacked(modules.getChildFile(s.file)));
    }
    const auto names = [] {
        juce::StringArray out;
        for (int i = 0; moduleCatalogue::getByIndex(i) != nullptr; ++i)
            out.add(moduleCatalogue::getByIndex(i)->name);
        return out;
    };
    moduleCatalogue::scanFolderForCompanion(modules);
    EXPECT_EQ(names(), juce::StringArray({ "Cabinet", "Player" }));
    moduleCatalogue::scanFolder(modules);   // the main program's list: every visible module
    EXPECT_EQ(names(), juce::StringArray({ "Boost", "Player" }));
}

namespace
{
// A circuit with nothing to do per sample, as a supply without sag is.
template <typename T>
class idle_circuit : public probe_circuit<T>
{
public:
    using probe_circuit<T>::probe_circuit;
    processFunction getProcessFunction(bool) override { return { this, &processFunction::nothing }; }
};
}   // namespace

// The sample loop leaves out a circuit with nothing to do: it runs the rows it would run
// without it, and the module's samples are those of the module without it.
TEST_F(ModuleTest, ACircuitWithNothingToDoIsLeftOutOfTheSampleLoop)
{
    static const bool registered = [] {
        circuitRegistry::instance().add(makeCircuitRegistration(
            "module_idle", &createCircuitOf<idle_circuit<float>>, &createCircuitOf<idle_circuit<double>>,
            [](juce::String&, juce::String&, juce::String&, juce::String& v) { v = "140618"; }));
        return true;
    }();
    ASSERT_TRUE(registered);
    registerModuleProbe();
    // the input and a gain as blocks; per sample a merger fed back from the output, a probe that
    // adds pin "i" (unconnected, or the idle circuit's output at its rest value of 0) and a gain
    const juce::String net =
        circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"") + circuitXml("simplegain", 2, "In=\"a\" Out=\"c\"")
        + circuitXml("splittermerger", 4, "InA=\"c\" InB=\"o\" Out=\"m1\"")
        + circuitXml("module_probe", 5, "In0=\"m1\" In1=\"i\" Out=\"m2\"")
        + circuitXml("simplegainDb", 6, "In=\"m2\" Out=\"o\"") + circuitXml("moduleoutput", 7, "MODULEOUTPUT=\"o\"");
    moduleFixture plainFixture, idleFixture;
    plainFixture.meta("uuid", "Plain").network(net);
    idleFixture.meta("uuid", "Idle").network(net + circuitXml("module_idle", 8, "In0=\"c\" Out=\"i\""));
    loopRowsModule plain(nullptr, plainFixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
    loopRowsModule idle(nullptr, idleFixture.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
    ASSERT_EQ(idle.getCircuits().size(), plain.getCircuits().size() + 1);
    for (auto* m : { &plain, &idle })
    {
        m->prepare(true, true, true, false);
        for (auto* circuit : m->getCircuits())
            if (circuit->getTypeName() == "simplegain")
                circuit->setParameter("m_fGainCoeff", 0.6, false, true);
    }
    for (int channels : { 1, 2 })
    {
        int at = 0;
        for (int n : { 64, 37, 1, 200 })
        {
            engineBufferSet x, y;
            fillBoth(x, y, n, at, 0.02f, 43, 0.5f, 0.05f);
            plain.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            idle.process(&y, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            ASSERT_EQ(plain.loopRows(channels - 1), 3) << channels;
            ASSERT_EQ(idle.loopRows(channels - 1), 3) << channels;
            ASSERT_TRUE(sameSamples(x, y, n, channels)) << channels << " " << at;
            at += n;
        }
    }
}
