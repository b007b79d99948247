// The spring reverb: registration, the tank's lengths and loss gains, the dry/wet,
// width and diffusion laws, the RT60 per decay setting and the left/right decorrelation,
// in both precisions; the AVX copy against the plain one.
#include "common/vork/reverb/VORK_SpringReverb.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/support/avx_copies.h"
#include "tests/vork/vork_decay_support.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
template <typename T>
void ticks(VORK_SpringReverb<T>& core, int n)
{
    T l = T(0), r = T(0);
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

// The wet impulse response of both sides.
template <typename T>
vt::stereo response(VORK_SpringReverb<T>& core, float fs, double seconds)
{
    vt::stereo out;
    const auto n = static_cast<std::size_t>(fs * seconds);
    out.left.resize(n);
    out.right.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        T l = i == 0 ? T(1) : T(0), r = l;
        core.processStereo(l, r);
        out.left[i] = static_cast<float>(l);
        out.right[i] = static_cast<float>(r);
    }
    return out;
}

template <typename T>
struct springReverb : ::testing::Test
{
};
using precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(springReverb, precisions);
}   // namespace

TEST(SpringReverb, IsRegisteredUnderItsTypeNameWithItsRecord)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("springReverbVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "springReverbVORK_circuit Spring Reverb Pedal");
    EXPECT_EQ(r->description, "Spring Reverb Circuit");
    EXPECT_EQ(r->categories, juce::StringArray("VORKFXModels"));
    EXPECT_EQ(r->version, "211110");
    VORK_SpringReverb<float> core;
    const std::pair<const char*, double> expected[] = {
        { "fDecay", 0.5 }, { "fDampingFreq", 9800 }, { "fDryWet", 0.5 }, { "iDiffusion", 0 }, { "fWidth", 0 }
    };
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second);
    }
    EXPECT_TRUE(list[3].defaultValue.isInt());
}

TYPED_TEST(springReverb, LineLengthsBuffersAndLossGainsFollowTheRate)
{
    const struct
    {
        float fs;
        std::uint64_t lengths[16];
        std::uint64_t buffers[3];
    } cases[] = {
        { 44100.0f,
          { 590, 635, 679, 654, 1997, 2251, 2683, 3064, 746, 820, 894, 869, 2318, 2646, 3072, 3892 },
          { 2206, 4411, 6616 } },
        { 48000.0f,
          { 642, 691, 739, 711, 2174, 2450, 2921, 3335, 812, 892, 973, 946, 2523, 2880, 3344, 4237 },
          { 2401, 4801, 7201 } },
    };
    for (const auto& k : cases)
    {
        VORK_SpringReverb<TypeParam> core;
        core.prepare(static_cast<TypeParam>(k.fs));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(core.tank.lengths[i], k.lengths[i]) << k.fs << " line " << i;
        EXPECT_EQ(VORK_SpringTank<TypeParam>::bufferLength(static_cast<TypeParam>(k.fs), 0), k.buffers[0]);
        EXPECT_EQ(VORK_SpringTank<TypeParam>::bufferLength(static_cast<TypeParam>(k.fs), 4), k.buffers[1]);
        EXPECT_EQ(VORK_SpringTank<TypeParam>::bufferLength(static_cast<TypeParam>(k.fs), 15), k.buffers[2]);
    }
    VORK_SpringReverb<TypeParam> core;
    EXPECT_NEAR(core.tank.gains[0], 0.9715, 1e-4);
    EXPECT_NEAR(core.tank.gains[7], 0.8607, 1e-4);
    EXPECT_NEAR(core.tank.gains[15], 0.8265, 1e-4);
}

// At a few hertz the shortest lines hold a single sample (delay 0: the sample just written)
// beside longer ones. Every line must read within its own samples: two tanks fed alike play
// alike, stay finite, read inside their lines, and a reset one is silent.
TYPED_TEST(springReverb, AtAFewHertzLinesOfOneSampleReadWithinTheirOwnSamples)
{
    for (float fs : { 2.0f, 5.0f, 8.0f })
    {
        VORK_SpringReverb<TypeParam> a, b;
        for (auto* c : { &a, &b })
        {
            c->setParameter("fDryWet", TypeParam(1));
            c->setParameter("iDiffusion", TypeParam(1));
            c->prepare(static_cast<TypeParam>(fs));
        }
        ASSERT_EQ(VORK_SpringTank<TypeParam>::bufferLength(static_cast<TypeParam>(fs), 0), 1u) << fs;
        const auto x = vt::noise(3000);
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            TypeParam l = i < 200 ? static_cast<TypeParam>(x[i]) : TypeParam(0), r = -l, l2 = l, r2 = r;
            a.processStereo(l, r);
            b.processStereo(l2, r2);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << fs << " Hz, sample " << i;
            ASSERT_EQ(l, l2) << fs << " Hz, sample " << i;
            ASSERT_EQ(r, r2) << fs << " Hz, sample " << i;
        }
        for (int k = 0; k < 16; ++k)
            EXPECT_LT(a.tank.readIndex[k], a.tank.stride) << fs << " Hz, line " << k;
        a.reset();
        for (int i = 0; i < 3000; ++i)
        {
            TypeParam l = TypeParam(0), r = TypeParam(0);
            a.processStereo(l, r);
            ASSERT_EQ(l, TypeParam(0)) << fs << " Hz, sample " << i;
        }
    }
}

TYPED_TEST(springReverb, DryWetWidthAndDiffusionLaws)
{
    VORK_SpringReverb<TypeParam> dry;
    dry.setParameter("fDryWet", TypeParam(0));
    dry.prepare(TypeParam(48000));
    const auto x = vt::noise(9600);
    for (float s : x)
    {
        TypeParam l = s, r = -s;
        dry.processStereo(l, r);
        ASSERT_EQ(l, static_cast<TypeParam>(s));
        ASSERT_EQ(r, static_cast<TypeParam>(-s));
    }

    for (TypeParam w : { TypeParam(0), TypeParam(2) })
    {
        VORK_SpringReverb<TypeParam> core;
        core.setParameter("fDryWet", TypeParam(1));
        core.setParameter("fWidth", w);
        core.prepare(TypeParam(48000));
        const auto out = response(core, 48000.0f, 0.5);
        const double c = vt::correlation(out.left, out.right);
        if (w == TypeParam(0))
            EXPECT_EQ(out.left, out.right);
        else
            EXPECT_LT(std::fabs(c), 0.3) << "fully separate taps";
    }

    for (const auto& [value, target] : { std::pair { 0.7, 0.0 }, std::pair { -0.5, 0.0 }, std::pair { 1.0, 1.0 } })
    {
        VORK_SpringReverb<TypeParam> core;
        core.setParameter("iDiffusion", static_cast<TypeParam>(value));
        EXPECT_EQ(core.controls.diffusion.target, static_cast<TypeParam>(target)) << value;
    }
}

// The decay knob sets T60 = 1 + 4.4 x fDecay below the damping; the RT60 read from the
// energy decay curve of the wet response in the 500 Hz band follows it. Broadband, the
// bright early response dies first (the damping lowpasses take the treble on every pass).
TYPED_TEST(springReverb, Rt60FromTheEnergyDecayCurveFollowsTheDecaySetting)
{
    for (float fs : { 44100.0f, 96000.0f })
        for (double decay : { 0.0, 0.5, 1.0 })
        {
            VORK_SpringReverb<TypeParam> core;
            core.setParameter("fDryWet", TypeParam(1));
            core.setParameter("fDecay", static_cast<TypeParam>(decay));
            core.setParameter("fWidth", TypeParam(2));
            core.prepare(static_cast<TypeParam>(fs));
            const double nominal = 1.0 + 4.4 * decay;
            const auto out = response(core, fs, nominal * 1.5);
            const double left = vt::rt60(vt::band(out.left, fs, 500.0), fs);
            const double right = vt::rt60(vt::band(out.right, fs, 500.0), fs);
            const double broad = vt::rt60(out.left, fs);
            const double c = vt::correlation(out.left, out.right, static_cast<std::size_t>(0.05 * fs));
            std::printf(
                "spring reverb %s, %.0f Hz, fDecay %.1f: RT60 at 500 Hz %.2f s left, %.2f s right "
                "(set %.2f s), broadband %.2f s, L/R correlation %.3f\n",
                sizeof(TypeParam) == 4 ? "float" : "double", fs, decay, left, right, nominal, broad, c);
            EXPECT_NEAR(left, nominal, 0.1 * nominal);
            EXPECT_NEAR(right, nominal, 0.1 * nominal);
            EXPECT_LT(std::fabs(c), 0.3);
        }
}

TYPED_TEST(springReverb, MonoIsTheRightOutputAndSilenceAfterResetIsExact)
{
    VORK_SpringReverb<TypeParam> mono, st;
    for (auto* c : { &mono, &st })
    {
        c->setParameter("fWidth", TypeParam(1));
        c->prepare(TypeParam(44100));
    }
    const auto x = vt::noise(4410);
    for (float s : x)
    {
        TypeParam m = s, l = s, r = s;
        mono.processMono(m);
        st.processStereo(l, r);
        ASSERT_EQ(m, r);
    }
    mono.reset();
    for (int i = 0; i < 4410; ++i)
    {
        TypeParam m = TypeParam(0);
        mono.processMono(m);
        ASSERT_EQ(m, TypeParam(0));
    }
}

// An owner that holds the diffusion off (the amplifiers' built-in reverb) skips the
// dispersion cascades: with the diffusion at 0 their output is mixed in at 0, so the tank
// plays as one that runs them, sample for sample. One that switches the diffusion on runs them.
TYPED_TEST(springReverb, TheDiffusionHeldOffPlaysAsTheTankThatRunsItsCascades)
{
    VORK_SpringReverb<TypeParam> held, running;
    held.tank.diffusionHeldOff = true;
    for (auto* c : { &held, &running })
    {
        c->setParameter("fDryWet", TypeParam(0.8));
        c->prepare(TypeParam(48000));
    }
    const auto x = vt::noise(24000);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // a burst, then its tail
        TypeParam a = i < 4800 ? static_cast<TypeParam>(x[i]) : TypeParam(0), b = a, c = a, d = a;
        held.processStereo(a, b);
        running.processStereo(c, d);
        ASSERT_EQ(a, c) << "sample " << i;
        ASSERT_EQ(b, d) << "sample " << i;
    }
    // with the diffusion on, the cascades act on what it plays
    VORK_SpringReverb<TypeParam> on, off;
    on.tank.diffusionHeldOff = true;
    on.setParameter("iDiffusion", TypeParam(1));
    for (auto* c : { &on, &off })
    {
        c->setParameter("fDryWet", TypeParam(1));
        c->prepare(TypeParam(48000));
    }
    const auto withCascades = response(on, 48000.0f, 0.5), without = response(off, 48000.0f, 0.5);
    EXPECT_NE(withCascades.left, without.left);
}

TYPED_TEST(springReverb, TheAvxCopyPlaysTheSamplesOfThePlainCopy)
{
    // with the cascades on and off, the width and the mix gliding
    const auto x = vt::noise(12000);
    for (const int diffusion : { 0, 1 })
    {
        std::vector<TypeParam> played[2];
        forEachAvxCopy([&](bool avx) {
            VORK_SpringReverb<TypeParam> core;
            core.setParameter("iDiffusion", TypeParam(diffusion));
            core.prepare(TypeParam(48000));
            auto& out = played[avx ? 0 : 1];
            for (std::size_t i = 0; i < x.size(); ++i)
            {
                if (i == 3000)
                {
                    core.setParameter("fWidth", TypeParam(1.5));
                    core.setParameter("fDryWet", TypeParam(0.9));
                }
                TypeParam l = i < 6000 ? static_cast<TypeParam>(x[i]) : TypeParam(0), r = -l;
                core.processStereo(l, r);
                out.push_back(l);
                out.push_back(r);
            }
        });
        if (! dspCanRunAvx)
            continue;
        ASSERT_EQ(played[0].size(), played[1].size());
        for (std::size_t i = 0; i < played[0].size(); ++i)
            ASSERT_EQ(played[0][i], played[1][i]) << "diffusion " << diffusion << ", value " << i;
    }
}

// A block of mono samples runs the prefilter ahead of the tank's steps, its sections as lanes,
// and the steps in runs that read their lines ahead and write eight samples a vector: the
// samples of processMono called sample by sample, with every block length about the vectors'
// eight lanes and the chunk's 128, the cascades run, at 0 and held off (the amplifiers'), at
// rates where the runs are long, a vector and its tail (12 samples at 1 kHz), one sample
// (200 Hz) and none (lines of one sample at 5 Hz), the mix, width, decay and damping moving,
// blocks and single samples taking turns, and a burst's tail decaying to the sections'
// denormal floor; plain and AVX copies.
TYPED_TEST(springReverb, AMonoBlockPlaysTheSamplesOfMonoSampleBySample)
{
    struct tankCase
    {
        float fs;
        int diffusion;
        bool heldOff;
    };
    const tankCase cases[] = {
        { 48000.0f, 0, true }, { 48000.0f, 0, false }, { 48000.0f, 1, false }, { 44100.0f, 0, true },
        { 1000.0f, 1, false }, { 1000.0f, 0, true },   { 200.0f, 0, true },    { 5.0f, 1, false },
    };
    const auto x = vt::noise(30000);
    const int lengths[] = { 1, 3, 7, 8, 9, 64, 127, 128, 129, 300, 5 };
    for (const tankCase& tc : cases)
        forEachAvxCopy([&](bool avx) {
            VORK_SpringReverb<TypeParam> bySample, byBlock;
            for (auto* c : { &bySample, &byBlock })
            {
                c->tank.diffusionHeldOff = tc.heldOff;
                c->setParameter("iDiffusion", TypeParam(tc.diffusion));
                c->setParameter("fDryWet", TypeParam(0.7));
                c->prepare(static_cast<TypeParam>(tc.fs));
            }
            std::vector<TypeParam> block;
            std::size_t at = 0;
            for (int k = 0; at < x.size(); ++k)
            {
                const int n = std::min<int>(lengths[k % std::size(lengths)], static_cast<int>(x.size() - at));
                for (auto* c : { &bySample, &byBlock })
                {
                    if (at >= 6000 && at < 6000 + 300)
                    {
                        c->setParameter("fWidth", TypeParam(1.5));
                        c->setParameter("fDryWet", TypeParam(0.2));
                    }
                    if (at >= 2000 && at < 2000 + 200)
                    {
                        c->setParameter("fDecay", TypeParam(0.9));
                        c->setParameter("fDampingFreq", TypeParam(2500));
                    }
                }
                block.assign(static_cast<std::size_t>(n), TypeParam(0));
                for (int i = 0; i < n; ++i)
                    block[static_cast<std::size_t>(i)] =
                        at + i < 3000 ? static_cast<TypeParam>(x[at + i]) : TypeParam(0);
                // now and then a block sample by sample: the state either form leaves plays on in the other
                if (k % 7 == 6)
                    for (auto& b : block)
                        byBlock.processMono(b);
                else
                    byBlock.processMonoBlock(block.data(), n);
                for (int i = 0; i < n; ++i)
                {
                    TypeParam m = at + i < 3000 ? static_cast<TypeParam>(x[at + i]) : TypeParam(0);
                    bySample.processMono(m);
                    // bit for bit: a zero of the other sign is a different sample
                    const TypeParam b = block[static_cast<std::size_t>(i)];
                    ASSERT_EQ(std::memcmp(&b, &m, sizeof m), 0)
                        << b << " against " << m << ", " << (avx ? "AVX" : "plain") << " copy, " << tc.fs
                        << " Hz, diffusion " << tc.diffusion << (tc.heldOff ? " held off" : "") << ", sample "
                        << at + i;
                }
                at += static_cast<std::size_t>(n);
            }
            // the prefilter's sections came down to exact zero in the tail, in both
            for (const auto& s : byBlock.tank.preFilter)
                EXPECT_EQ(s.w1, TypeParam(0));
        });
}
