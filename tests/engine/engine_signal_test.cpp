// The engine signal path: chain routing and mix, trims, learn, limiter, routing modes.
#include "tests/support/ci_prerequisite.h"
#include "common/engine/blockPeak.h"
#include "common/engine/levelFollower.h"
#include "tests/support/avx_copies.h"
#include "common/circuits/dsp/avxcopies.h"
#include "engineTestSupport.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
// A module that scales its main stream's channels.
fakeModule* scaler(engineFixture& f, const juce::String& uuid, int chain, int sub, float factor)
{
    auto* m = f.add(uuid, chain, sub);
    m->onProcess = [factor](engineBufferSet& s, auto*, auto*, auto*, auto*, int n, int c) {
        for (int i = 0; i < n; ++i)
        {
            s.left.data[i] *= factor;
            if (c == 2)
                s.right.data[i] *= factor;
        }
    };
    return m;
}

// Quiet prepared engine: the limiter stays out of the way below 0.75.
void quiet(engineFixture& f) { f.prepare(48000.0f); }
} // namespace

TEST(EngineSignal, EmptyChainsPassTheInputUnchanged)
{
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("monoize", 0, true, true);
    std::vector<float> l(256), r(256);
    for (int i = 0; i < 256; ++i)
    {
        l[i] = 0.5f * std::sin(0.05f * i);
        r[i] = 0.3f * std::cos(0.03f * i);
    }
    auto l0 = l, r0 = r;
    runBlock(*f.engine, l, r);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_FLOAT_EQ(l[i], l0[i]);
        ASSERT_FLOAT_EQ(r[i], r0[i]);
    }
}

TEST(EngineSignal, MonoizeAveragesTheChannels)
{
    engineFixture f;
    quiet(f);
    std::vector<float> l(16, 0.6f), r(16, 0.2f);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(l[5], 0.4f);
    EXPECT_FLOAT_EQ(r[5], 0.4f);
}

// The monoized input is (L + R) * 0.5 of each sample, however the host cuts its blocks
// (blocks longer than the buffers run in pieces); after an operation's silence the input
// fades in before it is monoized, and the output fades in by the same steps.
TEST(EngineSignal, MonoizedInputIsTheAverageOfEachSampleInEveryBlock)
{
    for (const bool withModule : { false, true })
    {
        SCOPED_TRACE(withModule ? "a stereo scaler" : "empty chain");
        engineFixture f;
        quiet(f);
        const float factor = withModule ? 0.75f : 1.0f;
        if (withModule)
            scaler(f, "a", 0, 0, factor);
        long t = 0;
        auto fill = [&](std::vector<float>& l, std::vector<float>& r) {
            for (std::size_t i = 0; i < l.size(); ++i, ++t)
            {
                l[i] = 0.5f * std::sin(0.05f * static_cast<float>(t));
                r[i] = 0.3f * std::cos(0.031f * static_cast<float>(t)) + 1e-7f * static_cast<float>(t % 7);
            }
        };
        // the copy in, on either copy of it
        forEachAvxCopy([&](bool avx) {
            SCOPED_TRACE(avx ? "AVX copy" : "copy without AVX");
            for (const int n : { 1, 7, 8, 9, 15, 16, 17, 32, 33, 64, 300, 5000, 2 })
            {
                std::vector<float> l(static_cast<std::size_t>(n)), r(l.size());
                fill(l, r);
                const auto l0 = l, r0 = r;
                runBlock(*f.engine, l, r);
                for (int i = 0; i < n; ++i)
                {
                    const float m = (l0[i] + r0[i]) * 0.5f;
                    const float want = withModule ? m * factor : m;
                    ASSERT_EQ(l[i], want) << "block " << n << " sample " << i;
                    ASSERT_EQ(r[i], want) << "block " << n << " sample " << i;
                }
            }
        });

        // an operation's silent block, then both fades from zero
        {
            engineOperation op(f.engine->getLocks());
            std::vector<float> l(64, 0.5f), r(64, 0.5f);
            // on a thread of its own, as the host's audio thread plays it during an operation
            std::thread audio([&] { runBlock(*f.engine, l, r); });
            audio.join();
            ASSERT_EQ(l, std::vector<float>(64, 0.0f));
        }
        const float step = 1.0f / std::max(1.0f, jcEngine::operationFadeSeconds * 48000.0f);
        float g = 0.0f;
        for (const int n : { 64, 100, 300 })
        {
            std::vector<float> l(static_cast<std::size_t>(n)), r(l.size());
            fill(l, r);
            const auto l0 = l, r0 = r;
            runBlock(*f.engine, l, r);
            for (int i = 0; i < n; ++i)
            {
                g = std::min(1.0f, g + step);
                const float m = (l0[i] * g + r0[i] * g) * 0.5f;
                const float want = (withModule ? m * factor : m) * g;
                ASSERT_EQ(l[i], want) << "fading block " << n << " sample " << i;
                ASSERT_EQ(r[i], want) << "fading block " << n << " sample " << i;
            }
        }
        ASSERT_EQ(g, 1.0f);
    }
}

// A stereo stream turned mono for a mono module is (L + R) * 0.5 of each sample in place, on
// either copy, for lengths around the vectors' widths and edge inputs; back to stereo, both
// channels carry it.
TEST(EngineSignal, StereoStreamTurnedMonoIsEachSamplesAverageOnEitherCopy)
{
    const float edges[] = { -0.0f,
                            0.0f,
                            1e-40f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            3e38f,
                            -3e38f };
    forEachAvxCopy([&](bool avx) {
        SCOPED_TRACE(avx ? "AVX copy" : "copy without AVX");
        for (const int n : { 0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 257 })
        {
            engineBufferSet s;
            s.resize(std::max(1, n));
            std::vector<float> l(static_cast<std::size_t>(n)), r(l.size());
            for (int i = 0; i < n; ++i)
            {
                l[static_cast<std::size_t>(i)] = i % 5 == 2 ? edges[i % 8] : std::sin(0.3f * static_cast<float>(i));
                r[static_cast<std::size_t>(i)] =
                    i % 7 == 3 ? edges[(i + 3) % 8] : 0.5f * std::cos(0.2f * static_cast<float>(i));
                s.left.data[i] = l[static_cast<std::size_t>(i)];
                s.right.data[i] = r[static_cast<std::size_t>(i)];
            }
            s.channels = 2;
            s.convertTo(1, n);
            ASSERT_EQ(s.channels, 1);
            for (int i = 0; i < n; ++i)
            {
                const float want = (l[static_cast<std::size_t>(i)] + r[static_cast<std::size_t>(i)]) * 0.5f;
                ASSERT_EQ(std::memcmp(&s.left.data[i], &want, sizeof want), 0) << n << " samples, at " << i;
            }
            s.convertTo(2, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(std::memcmp(&s.right.data[i], &s.left.data[i], sizeof(float)), 0)
                    << n << " samples, at " << i;
        }
    });
}

TEST(EngineSignal, OnlyChainBGivesChainBsOutput)
{
    engineFixture f;
    quiet(f);
    scaler(f, "b", 1, 0, 0.5f);
    std::vector<float> l(64, 0.4f), r(64, 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(l[10], 0.2f);
    EXPECT_FLOAT_EQ(r[10], 0.2f);
}

TEST(EngineSignal, ChainMixAveragesBothChainsAfterTheSameDelay)
{
    engineFixture f;
    quiet(f);
    scaler(f, "a", 0, 0, 1.0f);
    scaler(f, "b", 1, 0, 0.5f);
    std::vector<float> l(4096), r(4096);
    for (int i = 0; i < 4096; ++i)
        l[i] = r[i] = 0.5f * std::sin(0.01f * i);
    auto in = l;
    runBlock(*f.engine, l, r);
    // weights 0.5 each, pans centred (gain 1): 0.5 x + 0.25 x, both delayed 2 samples
    for (int i = 100; i < 4096; ++i)
        ASSERT_NEAR(l[i], 0.75f * in[i - 2], 1e-5f) << i;
    EXPECT_EQ(f.engine->getChainDelay(0).getTarget(), 1);
}

TEST(EngineSignal, PolarityCancelsIdenticalChains)
{
    engineFixture f;
    quiet(f);
    scaler(f, "a", 0, 1, 1.0f);
    scaler(f, "b", 1, 1, 1.0f);
    f.engine->setEngineValue("chain_b_invert", 1, true, true);
    std::vector<float> l(1024), r(1024);
    for (int i = 0; i < 1024; ++i)
        l[i] = r[i] = 0.5f * std::sin(0.02f * i);
    runBlock(*f.engine, l, r);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(l[i], 0.0f, 1e-6f);
}

TEST(EngineSignal, PanMakesBothChainsStereoOnlyBeyondTheDeadZone)
{
    struct row
    {
        double pan;
        bool stereo;
    };
    for (const row r : { row { 0.52, true }, row { 0.505, false } })
    {
        engineFixture f;
        quiet(f);
        auto* a = scaler(f, "a", 0, 0, 1.0f);
        scaler(f, "b", 1, 0, 1.0f);
        f.engine->setEngineValue("chain_a_pan", r.pan, true, true);
        std::vector<float> l(512, 0.2f), rr(512, 0.2f);
        runBlock(*f.engine, l, rr);
        EXPECT_EQ(a->lastChannels, 1);   // modules of one channel stay mono
        if (r.stereo)
        {
            // A: left 2 (1 - p), right 2 p; B centred; weights 0.5
            EXPECT_NEAR(l[400], 0.2f * (0.5f * 2.0f * (1.0f - 0.52f) + 0.5f), 1e-5f);
            EXPECT_NEAR(rr[400], 0.2f * (0.5f * 2.0f * 0.52f + 0.5f), 1e-5f);
        }
        else
        {
            // mono mix: only the left pan gain 2 (1 - p) applies, copied to the right
            EXPECT_NEAR(l[400], rr[400], 1e-7f);
            EXPECT_NEAR(l[400], 0.2f * (0.5f * 2.0f * (1.0f - 0.505f) + 0.5f), 1e-5f);
        }
    }
}

TEST(EngineSignal, ChainDelayGlidesToItsTarget)
{
    chainDelay d;
    d.prepare(48000.0, 50.0, 0.0);
    EXPECT_EQ(d.getLength(), 2880);
    EXPECT_EQ(d.getTarget(), 1);
    d.setDelayMs(10.0);
    EXPECT_EQ(d.getTarget(), 480);
    std::vector<float> x(3200, 0.0f);
    d.processMono(x.data(), 3199);
    EXPECT_LT(d.getCurrentDelay(0), 480.0f);
    d.processMono(x.data(), 10);
    EXPECT_FLOAT_EQ(d.getCurrentDelay(0), 480.0f);
    d.setDelayMs(1000.0);   // beyond the line: at most length - 1
    EXPECT_EQ(d.getTarget(), 2879);

    // a settled target t delays by t + 1 samples
    chainDelay e;
    e.prepare(48000.0, 50.0, 0.1);   // 4.8 -> 4
    std::vector<float> imp(200, 0.0f);
    e.processMono(imp.data(), 100);   // let the glide finish on silence
    imp.assign(200, 0.0f);
    imp[0] = 1.0f;
    e.processMono(imp.data(), 200);
    EXPECT_FLOAT_EQ(imp[5], 1.0f);
}

TEST(EngineSignal, BranchesStartFromTheSplitAndMergeGetsThemAll)
{
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("monoize", 0, true, true);
    auto* b1 = scaler(f, "b1", 0, 0, 0.5f);
    b1->setKind(2);
    auto* b2 = scaler(f, "b2", 0, 0, 0.25f);
    b2->setKind(3);
    auto* mg = f.add("mg", 0, 0);
    mg->setKind(7);
    float seenMain = 0, seenSecond = 0;
    mg->onProcess = [&](engineBufferSet& s, engineBufferSet* s1, auto*, auto*, auto*, int n, int) {
        seenMain = s.left.data[0];
        seenSecond = s1 != nullptr ? s1->left.data[0] : -1.0f;
        for (int i = 0; i < n; ++i)
            s.left.data[i] += s1->left.data[i];
    };
    f.engine->rebuildActiveLists();
    std::vector<float> l(32, 0.4f), r(32, 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(seenMain, 0.2f);     // branch 1: 0.5 of the split
    EXPECT_FLOAT_EQ(seenSecond, 0.1f);   // branch 2: 0.25 of the same split
    EXPECT_FLOAT_EQ(l[3], 0.3f);         // the merge result is the chain's signal
}

TEST(EngineSignal, ABranchAtTheEndLeavesTheWorkingSetAsSplit)
{
    engineFixture f;
    quiet(f);
    auto* b1 = scaler(f, "b1", 0, 0, 0.5f);
    b1->setKind(2);
    std::vector<float> l(32, 0.4f), r(32, 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(l[3], 0.4f);
    EXPECT_EQ(b1->blocks.load(), 1);
}

TEST(EngineSignal, ChainInputModuleGetsTheMonoChainInput)
{
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("monoize", 0, true, true);
    scaler(f, "pre", 0, 0, 0.1f);
    auto* ci = f.add("ci", 0, 1);
    ci->setKind(1);
    f.engine->rebuildActiveLists();
    EXPECT_TRUE(f.engine->hasChainInputModule());
    float side = -1;
    ci->onProcess = [&](engineBufferSet&, engineBufferSet* s1, auto*, auto*, auto*, int, int) {
        side = s1 != nullptr ? s1->right.data[0] : -2.0f;
    };
    std::vector<float> l(8, 0.6f), r(8, 0.2f);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(side, 0.4f);   // (L + R) / 2 of the chain input, in both channels
}

TEST(EngineSignal, MonoHostNeverRunsAModuleStereo)
{
    engineFixture f;
    quiet(f);
    auto* m = f.add("fx", 0, 2);   // effects default to two channels
    EXPECT_EQ(m->getChannelsInUse(), 2);
    std::vector<float> l(32, 0.1f);
    float* ch[2] = { l.data(), nullptr };
    f.engine->processEngineBlock(ch, 32);
    EXPECT_EQ(m->lastChannels, 1);
    std::vector<float> a(32, 0.1f), b(32, 0.1f);
    runBlock(*f.engine, a, b);
    EXPECT_EQ(m->lastChannels, 2);
}

// The input and output meters take the louder channel: the right one here, unless both
// channels hold the same samples (monoized input, a mono chain's output copied to both).
TEST(EngineSignal, LevelMetersReadTheLouderChannel)
{
    struct meterCase
    {
        const char* what;
        bool monoize;
        int sub;   // -1: no module; 0: a mono amp; 2: a stereo effect
    };
    const meterCase cases[] = {
        { "stereo, empty chain", false, -1 },        { "monoized, empty chain", true, -1 },
        { "stereo into a mono amp", false, 0 },      { "monoized into a mono amp", true, 0 },
        { "stereo into a stereo effect", false, 2 }, { "monoized into a stereo effect", true, 2 },
    };
    for (const auto& c : cases)
    {
        engineFixture f;
        quiet(f);
        f.engine->setEngineValue("monoize", c.monoize ? 1 : 0, true, true);
        if (c.sub >= 0)
            scaler(f, "m", 0, c.sub, 1.0f);
        std::vector<float> l(32, 0.1f), r(32, 0.2f);
        l[5] = 0.3f;
        r[20] = -0.5f;
        float in = 0.0f;
        for (int i = 0; i < 32; ++i)
            in = c.monoize ? std::max(in, std::abs((l[i] + r[i]) * 0.5f))
                           : std::max({ in, std::abs(l[i]), std::abs(r[i]) });
        runBlock(*f.engine, l, r);
        float out = 0.0f;
        for (int i = 0; i < 32; ++i)
            out = std::max({ out, std::abs(l[i]), std::abs(r[i]) });
        EXPECT_EQ(static_cast<float>(f.engine->getEngineValue("inputlevel_nosmoothed")), in) << c.what;
        EXPECT_EQ(static_cast<float>(f.engine->getEngineValue("outputlevel")), 0.1f * out) << c.what;
        EXPECT_EQ(out, c.monoize || c.sub == 0 ? 0.25f : 0.5f) << c.what;
    }
}

// A mono chain's output for two host channels: after the chains every stage (the output trim
// gliding or settled, the output learn, the limiter's glide, the muted routing) plays the same
// samples on either channel, each block the samples a mono host gets from the same input.
TEST(EngineSignal, MonoChainPlaysTheMonoHostsSamplesOnBothChannels)
{
    struct stageCase
    {
        const char* what;
        float factor;   // the mono amp's gain
        const char* key;
        double value;
    };
    const stageCase cases[] = {
        { "unity trim, the limiter quiet", 0.5f, nullptr, 0.0 },
        { "the output trim gliding to -6 dB and settled there", 0.5f, "outputadjustdb", -6.0 },
        { "the output learn", 0.5f, "output_learn", 1.0 },
        { "the limiter gliding down and back", 4.0f, nullptr, 0.0 },
        { "the muted routing", 0.5f, "global_streaming_routing", 2.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        engineFixture stereo, mono;
        for (auto* f : { &stereo, &mono })
        {
            quiet(*f);
            scaler(*f, "amp", 0, 0, c.factor);
            if (c.key != nullptr)
                f->engine->setEngineValue(c.key, c.value, true, true);
        }
        constexpr int n = 256;
        std::vector<float> l(n), r(n), m(n);
        bool heard = false;
        for (int block = 0; block < 16; ++block)
        {
            for (int i = 0; i < n; ++i)
                l[i] = r[i] = m[i] = (block < 8 ? 0.3f : 0.05f) * std::sin(0.07f * (block * n + i));
            runBlock(*stereo.engine, l, r);
            float* ch[2] = { m.data(), nullptr };
            mono.engine->processEngineBlock(ch, n);
            ASSERT_EQ(l, m) << "block " << block;
            ASSERT_EQ(r, l) << "block " << block;
            heard = heard || std::any_of(l.begin(), l.end(), [](float v) { return v != 0.0f; });
        }
        EXPECT_EQ(heard, c.key == nullptr || std::string(c.key) != "global_streaming_routing");
    }
}

TEST(EngineSignal, DisabledModulesAndTheAuditionTarget)
{
    engineFixture f;
    quiet(f);
    auto* a = scaler(f, "a", 0, 0, 0.5f);
    auto* b = scaler(f, "b", 0, 1, 0.5f);
    a->setEnabled(false);
    std::vector<float> l(16, 0.4f), r(16, 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_EQ(a->blocks.load(), 0);
    EXPECT_FLOAT_EQ(l[0], 0.2f);
    a->setEnabled(true);
    f.engine->setAuditionTarget(a);
    std::fill(l.begin(), l.end(), 0.4f);
    std::fill(r.begin(), r.end(), 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_EQ(a->blocks.load(), 1);
    EXPECT_EQ(b->blocks.load(), 1);   // only the target ran this time
}

TEST(EngineSignal, InputTrimGlidesLinearlyIn50ms)
{
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("inputadjustdb", -6.0, true, true);
    const float target = static_cast<float>(std::exp(-6.0 / 8.656));
    std::vector<float> l(1200, 0.5f), r(1200, 0.5f);
    runBlock(*f.engine, l, r);
    // 2400 samples for the glide at 48 kHz: halfway after 1200
    EXPECT_NEAR(l[1199], 0.5f * (1.0f + (target - 1.0f) * 0.5f), 1e-4f);
    std::fill(l.begin(), l.end(), 0.5f);
    std::fill(r.begin(), r.end(), 0.5f);
    runBlock(*f.engine, l, r);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(f.engine->getTrimGain(true), target);
}

TEST(EngineSignal, InputLearnMovesTheTrimTowardZeroDb)
{
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("input_learn", 1, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("input_learn")), 1);
    std::vector<float> l(480), r(480);
    for (int block = 0; block < 500; ++block)
    {
        for (int i = 0; i < 480; ++i)
            l[i] = r[i] = 0.5f * std::sin(0.1f * (block * 480 + i));
        runBlock(*f.engine, l, r);
    }
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("input_learn")), 0);   // 5 s window ended
    f.engine->flushLearnedTrims();
    EXPECT_NEAR(static_cast<double>(f.engine->getEngineValue("inputadjustdb")), 8.656 * std::log(2.0), 0.05);

    // silence changes nothing
    engineFixture g;
    quiet(g);
    g.engine->setEngineValue("input_learn", 1, true, true);
    std::vector<float> z(480, 0.0f), z2(480, 0.0f);
    for (int block = 0; block < 20; ++block)
        runBlock(*g.engine, z, z2);
    g.engine->flushLearnedTrims();
    EXPECT_DOUBLE_EQ(static_cast<double>(g.engine->getEngineValue("inputadjustdb")), 0.0);
}

TEST(EngineSignal, LearnDoesNothingWithoutAudio)
{
    engineFixture f;
    f.engine->setEngineValue("output_learn", 1, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("output_learn")), 0);
}

TEST(EngineLimiter, NeverAboveTheCeilingOnceTheGlideReachesThePeak)
{
    engineFixture f;
    quiet(f);
    // the peak in the first sample: the target gain at once
    std::vector<float> l(128, 0.2f), r(128, 0.2f);
    l[0] = 2.0f;
    runBlock(*f.engine, l, r);
    EXPECT_NEAR(l[0], 0.75f, 1e-6f);
    for (float v : l)
        EXPECT_LE(std::abs(v), 0.75f + 1e-6f);

    // a loud steady tone over many blocks: after the first glide, never above 0.75
    engineFixture g;
    quiet(g);
    double worst = 0;
    std::vector<float> a(128), b(128);
    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < 128; ++i)
            a[i] = b[i] = 3.0f * std::sin(0.05f * (block * 128 + i));
        runBlock(*g.engine, a, b);
        if (block > 0)
            for (int i = 0; i < 128; ++i)
                worst = std::max(worst, static_cast<double>(std::abs(a[i])));
    }
    EXPECT_LE(worst, 0.75 + 1e-4);
    EXPECT_GT(worst, 0.7);
    EXPECT_EQ(static_cast<float>(g.engine->getEngineValue("limitingamount")), 1.0f);
}

TEST(EngineLimiter, ReleaseRecoversTowardUnity)
{
    engineFixture f;
    quiet(f);
    std::vector<float> l(64, 1.5f), r(64, 1.5f);
    runBlock(*f.engine, l, r);
    const float afterLoud = f.engine->getLimiterGain();
    EXPECT_LT(afterLoud, 0.6f);
    for (int block = 0; block < 2000; ++block)
    {
        std::fill(l.begin(), l.end(), 0.1f);
        std::fill(r.begin(), r.end(), 0.1f);
        runBlock(*f.engine, l, r);
    }
    EXPECT_FLOAT_EQ(f.engine->getLimiterGain(), 1.0f);
    EXPECT_FLOAT_EQ(l[10], 0.1f);
}

// Once the gain is back at unity, each quiet block releases the limiting amount by the
// per-sample decay to the power of its own length, whatever the length of the block before.
TEST(EngineLimiter, QuietBlocksReleaseTheAmountByTheirLength)
{
    engineFixture f;
    quiet(f);
    std::vector<float> l(32, 1.5f), r(32, 1.5f);
    runBlock(*f.engine, l, r);
    for (int block = 0; block < 1000 && f.engine->getLimiterGain() < 1.0f; ++block)
    {
        std::fill(l.begin(), l.end(), 0.1f);
        std::fill(r.begin(), r.end(), 0.1f);
        runBlock(*f.engine, l, r);
    }
    ASSERT_EQ(f.engine->getLimiterGain(), 1.0f);
    float amount = static_cast<float>(f.engine->getEngineValue("limitingamount"));
    ASSERT_GT(amount, 1e-3f);
    const double perSample = static_cast<float>(std::pow(0.99, 2.0 / 64.0));
    for (const int n : { 32, 32, 17, 17, 5, 32, 1, 1, 24 })
    {
        std::vector<float> a(static_cast<size_t>(n), 0.1f), b(static_cast<size_t>(n), 0.1f);
        runBlock(*f.engine, a, b);
        amount *= static_cast<float>(std::pow(perSample, n));
        EXPECT_EQ(static_cast<float>(f.engine->getEngineValue("limitingamount")), amount) << n;
    }
}

// Hosts choose the block size: a signal that drives the limiter in bursts, loud onsets and
// releases plays the same in any cutting of the stream.
TEST(EngineLimiter, OutputDoesNotDependOnTheBlockSize)
{
    const int total = 48000;
    std::vector<float> in(total);
    for (int i = 0; i < total; ++i)
    {
        const int burst = i / 6000;
        const float level = burst % 2 == 0 ? 0.3f + 0.6f * burst : 0.2f;
        in[i] = level * std::sin(0.07f * i) + (i % 9000 == 4500 ? 1.5f : 0.0f);
    }
    auto play = [&](int block) {
        engineFixture f;
        quiet(f);
        std::vector<float> out(total), l, r;
        for (int at = 0; at < total; at += block)
        {
            const int n = std::min(block, total - at);
            l.assign(in.begin() + at, in.begin() + at + n);
            r = l;
            runBlock(*f.engine, l, r);
            std::copy(l.begin(), l.end(), out.begin() + at);
        }
        return out;
    };
    const auto reference = play(512);
    float peak = 0.0f, least = 1.0f;
    for (int i = 0; i < total; ++i)
    {
        peak = std::max(peak, std::abs(reference[i]));
        if (std::abs(in[i]) > 0.8f)
            least = std::min(least, std::abs(reference[i] / in[i]));
    }
    ASSERT_LE(peak, 0.75f + 1e-6f);
    ASSERT_LT(least, 0.5f) << "the signal does not drive the limiter";
    for (int block : { 1, 31, 64, 4096 })
    {
        const auto out = play(block);
        float worst = 0.0f;
        for (int i = 0; i < total; ++i)
            worst = std::max(worst, std::abs(out[i] - reference[i]));
        EXPECT_LE(worst, 1e-6f) << "block " << block;
    }
}

TEST(EngineRouting, MutedCleanAndMonitorModes)
{
    engineFixture f;
    quiet(f);
    auto* m = scaler(f, "a", 0, 0, 0.5f);
    std::vector<float> l(32, 0.4f), r(32, 0.4f);

    f.engine->setEngineValue("global_streaming_routing", 2, true, true);
    runBlock(*f.engine, l, r);
    EXPECT_EQ(l[5], 0.0f);
    EXPECT_EQ(m->blocks.load(), 1);   // everything runs, the output is zeroed
    EXPECT_GT(static_cast<float>(f.engine->getEngineValue("outputlevel")), 0.0f);

    f.engine->setEngineValue("global_streaming_routing", 1, true, true);
    std::fill(l.begin(), l.end(), 0.4f);
    std::fill(r.begin(), r.end(), 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_FLOAT_EQ(l[5], 0.4f);   // clean: no chains
    EXPECT_EQ(m->blocks.load(), 1);

    f.engine->setEngineValue("global_streaming_routing", 3, true, true);
    f.engine->setEngineValue("audition_gain", -8.656, true, true);
    std::fill(l.begin(), l.end(), 0.4f);
    std::fill(r.begin(), r.end(), 0.4f);
    runBlock(*f.engine, l, r);
    EXPECT_NEAR(l[5], 0.4f * std::exp(-1.0f), 1e-6f);   // input monitor: the audition gain
    EXPECT_EQ(m->blocks.load(), 1);
}

TEST(EngineSignal, NoiseGateClosesOnQuietInput)
{
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("noisegate", 0.8, true, true);
    std::vector<float> l(4800), r(4800);
    for (int block = 0; block < 10; ++block)
    {
        for (int i = 0; i < 4800; ++i)
            l[i] = r[i] = 1e-4f * std::sin(0.07f * i);
        runBlock(*f.engine, l, r);
    }
    EXPECT_LT(static_cast<double>(f.engine->getEngineValue("noisegate_opened_coeff")), 0.01);
    EXPECT_LT(std::abs(l[4000]), 1e-5f);
}

TEST(EngineSignal, LongBlocksRunInPiecesWithoutLosingSamples)
{
    engineFixture f;
    quiet(f);
    scaler(f, "a", 0, 0, 0.5f);
    std::vector<float> l(5000, 0.4f), r(5000, 0.4f);
    runBlock(*f.engine, l, r);
    for (float v : l)
        ASSERT_FLOAT_EQ(v, 0.2f);
}

TEST(EngineSignal, CpuUsageHoldsTheBlocksSinceTheLastRead)
{
    engineFixture f;
    quiet(f);
    // each block takes measurable time, so every ratio has a positive span
    f.add("slow", 0, 0)->onProcess = [](engineBufferSet&, auto*, auto*, auto*, auto*, int, int) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    std::vector<float> l(64), r(64);
    for (int i = 0; i < 5; ++i)
        runBlock(*f.engine, l, r);
    auto first = f.engine->getEngineValue("cpuusage");
    ASSERT_NE(first.getBinaryData(), nullptr);
    EXPECT_EQ(first.getBinaryData()->getSize(), 4 * sizeof(float));
    runBlock(*f.engine, l, r);
    runBlock(*f.engine, l, r);
    auto second = f.engine->getEngineValue("cpuusage");
    EXPECT_EQ(second.getBinaryData()->getSize(), 2 * sizeof(float));
}

TEST(EngineAudition, ClipFromAFileIsNormalisedAndPlaysOverTheOutput)
{
    const juce::File dir = juce::File::createTempFile("audition");
    dir.createDirectory();
    const juce::File wav = dir.getChildFile("clip.wav");
    {
        juce::AudioBuffer<float> clip(1, 4800);
        for (int i = 0; i < 4800; ++i)
            clip.setSample(0, i, 0.5f * std::sin(0.05f * i));
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(wav), 48000.0, 1, 24, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(clip, 0, 4800);
    }
    engineFixture f;
    quiet(f);
    f.engine->setEngineValue("audition_absolute_path", wav.getFullPathName(), true, true);
    if (! f.engine->hasAuditionPlayer())
    {
        dir.deleteRecursively();
        TW_SKIP_UNLESS_CI("no audio-file loader in this build");
    }
    std::vector<float> l(4800, 0.0f), r(4800, 0.0f);
    runBlock(*f.engine, l, r);
    float peak = 0.0f;
    for (float v : l)
        peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.125f, 0.002f);
    // the same path again stops it
    f.engine->setEngineValue("audition_absolute_path", wav.getFullPathName(), true, true);
    EXPECT_FALSE(f.engine->hasAuditionPlayer());
    dir.deleteRecursively();
}

TEST(EngineKyp, MeasuringTheInputFeedsItsAnalyserAndReportsProgress)
{
    engineFixture f;
    quiet(f);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("pickupprofilenowquickenabled")), 0);
    f.engine->setEngineValue("pickupprofilenow", 1, true, true);
    if (static_cast<int>(f.engine->getEngineValue("pickupprofilenowquickenabled")) == 0)
    {
        TW_SKIP_UNLESS_CI("no KYP matchers in this build");
    }
    EXPECT_FALSE(f.engine->getSettingsTree().hasProperty("pickupprofilenow"));
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("pickupprofileprogress")), 0.0);

    juce::Random rng(7);
    std::vector<float> l(4800), r(4800);
    for (int block = 0; block < 20; ++block)   // 2 s of 10
    {
        for (int i = 0; i < 4800; ++i)
            l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = 0.3f * (rng.nextFloat() - 0.5f);
        const float first = l[0];
        runBlock(*f.engine, l, r);
        ASSERT_FLOAT_EQ(l[0], first);   // measuring only listens
    }
    const double progress = static_cast<double>(f.engine->getEngineValue("pickupprofileprogress"));
    EXPECT_GT(progress, 0.1);
    EXPECT_LT(progress, 0.3);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("pickupprofileprogress_status")), 2);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("pickupprofileenable")), 0);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("profilenowquickenabled")), 0);   // the output matcher is apart
}

// The meters' and the limiter's block peak takes the range as the framework's vector scan finds
// it, bit for bit, on either copy: blocks about the four-lane and two-vector steps and the AVX
// copy's turns of sixteen, every alignment, and samples that make the order of min and max show
// (NaNs, infinities, signed zeros, a zero at an end of the range) or that leave the order free,
// one channel and two.
TEST(EngineBlockPeak, MatchesTheFrameworkRangeBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = { nan, -nan, inf, -inf, 0.0f, -0.0f, 1.5f, -2.5f };
    auto bits = [](float f) {
        juce::uint32 u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    auto reference = [](const float* x, int n) {
        if (n <= 0)
            return 0.0f;
        const auto r = juce::FloatVectorOperations::findMinAndMax(x, n);
        return std::max(-r.getStart(), r.getEnd());
    };
    // a sample of one of the kinds of block: NaNs and infinities mostly, specials now and then,
    // none, no NaN, magnitudes with signed zeros (a zero at the range's low end), signed zeros
    // alone
    const auto sample = [&](juce::Random& random, int kind) {
        const float plain = random.nextFloat() * 2.0f - 1.0f;
        switch (kind)
        {
            case 0: return specials[random.nextInt(3)];
            case 1: return plain;
            case 2: return random.nextInt(24) < 4 ? specials[2 + random.nextInt(6)] : plain;
            case 3: return random.nextInt(8) == 0 ? (random.nextBool() ? 0.0f : -0.0f) : std::abs(plain);
            case 4: return random.nextBool() ? 0.0f : -0.0f;
            default: return random.nextInt(24) < 8 ? specials[random.nextInt(8)] : plain;
        }
    };
    forEachAvxCopy([&](bool avx) {
        SCOPED_TRACE(avx ? "AVX copy" : "copy without AVX");
        juce::Random random(7);
        std::vector<float> a(80), b(80);
        for (int trial = 0; trial < 400; ++trial)
            for (const int n :
                 { 0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 20, 24, 31, 32, 33, 48, 63, 64, 65, 67 })
                for (int offset = 0; offset < 4; ++offset)
                {
                    for (size_t i = 0; i < a.size(); ++i)
                    {
                        a[i] = sample(random, trial % 6);
                        b[i] = trial % 6 == 0 ? (random.nextInt(16) < 8 ? specials[random.nextInt(8)]
                                                                        : random.nextFloat() * 2.0f - 1.0f)
                                              : sample(random, (trial / 6) % 6);
                    }
                    const float* x = a.data() + offset;
                    const float* y = b.data() + offset;
                    ASSERT_EQ(bits(blockPeak::peakOf(x, n)), bits(reference(x, n))) << n << " at " << offset;
                    ASSERT_EQ(bits(blockPeak::peakOf(x, y, n)), bits(std::max(reference(x, n), reference(y, n))))
                        << n << " at " << offset << ", two channels";
                }
    });
}

// The module's level runs eight samples a turn (sixteen in the AVX copy) without its
// comparisons where no magnitude of the turn can replace it: the levels of every turn are
// those of one comparing step a sample, bit for bit, for signals that fall, rise at attacks,
// sit just under a level that falls below them within a turn, and carry NaNs and infinities
// in either channel.
namespace
{
template <typename Follow>
void checkLevelsOfOneStepASample(Follow follow)
{
    constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    auto bits = [](float f) {
        juce::uint32 u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    struct signalCase
    {
        const char* name;
        float start;
        std::function<float(int)> left, right;
    };
    const auto ring = [](float level, float hz) {
        return [=](int i) { return level * std::exp(-i / 9000.0f) * std::sin(6.2831853f * hz * i / 48000.0f); };
    };
    const auto strum = [](int i) {
        const int t = i % 700;
        return 0.8f * std::exp(-t / 150.0f) * std::sin(0.07f * i) + 0.05f * std::sin(0.9f * i);
    };
    const auto rest = [](int) { return 0.0f; };
    const signalCase cases[] = {
        { "a ringing note", 0.0f, ring(0.5f, 110.0f), ring(0.3f, 165.0f) },
        { "strummed attacks", 0.2f, strum, [](int i) { return 0.5f * std::sin(0.011f * i); } },
        // the level starts above the magnitudes and falls below them within the first turns
        { "just under a falling level", 1.0f, [](int) { return -0.99995f; }, [](int) { return 0.9999f; } },
        { "under the level by a turn's fall", 1.0f, [](int i) { return i % 2 ? 0.9989f : 0.9988f; }, rest },
        // seven quiet samples let the level fall under the eighth's magnitude
        { "a peak after seven quiet samples", 1.0f, [](int i) { return i % 8 == 7 ? 0.9993f : 0.0f; }, rest },
        { "a peak after fifteen quiet samples", 1.0f, [](int i) { return i % 16 == 15 ? 0.9986f : 0.0f; }, rest },
        { "under the level by sixteen falls", 1.0f, [](int i) { return i % 2 ? 0.9979f : 0.9978f; },
          [](int i) { return i % 16 == 9 ? 0.9979f : 0.0f; } },
        { "quiet against a loud level", 0.9f, [](int i) { return 1e-4f * std::sin(0.3f * i); }, rest },
        { "a NaN on the left", 0.5f, [](int i) { return i == 13 ? nan : 0.1f; }, [](int) { return 0.2f; } },
        { "a NaN on the right", 0.5f, [](int) { return 0.1f; }, [](int i) { return i == 21 ? nan : 0.2f; } },
        { "an infinity", 0.5f, [](int i) { return i == 17 ? -inf : 0.1f; }, rest },
        { "a NaN level", nan, [](int) { return 0.1f; }, rest },
    };
    // the decays at 44.1, 48, 96 and 192 kHz, one that halves, one that holds
    const float decays[] = { std::pow(0.5f, 10.0f / 44100.0f),
                             std::pow(0.5f, 10.0f / 48000.0f),
                             std::pow(0.5f, 10.0f / 96000.0f),
                             std::pow(0.5f, 10.0f / 192000.0f),
                             0.5f,
                             1.0f };
    std::vector<float> l(1200), r(1200);
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = c.left((int) i);
            r[i] = c.right((int) i);
        }
        for (const float d : decays)
            for (const int n : { 0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 64, 255, 256, 1023 })
                for (int offset = 0; offset < 3; ++offset)
                {
                    const float* x = l.data() + offset;
                    const float* y = r.data() + offset;
                    EXPECT_EQ(bits(follow(std::false_type {}, c.start, x, y, n, d)),
                              bits(levelFollower::steps<false, false>(c.start, x, y, 0, n, d)))
                        << c.name << ", one channel, decay " << d << ", " << n << " samples at " << offset;
                    EXPECT_EQ(bits(follow(std::true_type {}, c.start, x, y, n, d)),
                              bits(levelFollower::steps<true, false>(c.start, x, y, 0, n, d)))
                        << c.name << ", two channels, decay " << d << ", " << n << " samples at " << offset;
                }
    }
}
}   // namespace

TEST(ModuleLevel, TheTurnsWithoutComparisonsGiveTheLevelsOfOneStepASample)
{
    checkLevelsOfOneStepASample([](auto both, float start, const float* l, const float* r, int n, float d) {
        return levelFollower::fallingSteps<decltype(both)::value>(start, l, r, n, d);
    });
}

TEST(ModuleLevel, TheTurnsCompiledForAvxGiveTheLevelsOfOneStepASample)
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copy");
    }
    checkLevelsOfOneStepASample([](auto both, float start, const float* l, const float* r, int n, float d) {
        return levelFollower::fallingStepsAvx<decltype(both)::value>(start, l, r, n, levelFollower::fall(d));
    });
}
