// The ZYL reverb: registration, parameters, presets and what they set, glides, tail
// clearing, the block hooks with their mix ramp, and the engine's global reverb.
#include "common/vork/reverb/VORK_ZylReverb.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/engine/engineTestSupport.h"
#include "tests/support/alloc_counter.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
// Runs the core on a stereo pair of signals in place.
void play(VORK_ZylReverb& core, std::vector<float>& l, std::vector<float>& r)
{
    // Both vectors are overwritten with the output. The length comes from l alone, so r must be at
    // least as long.
    for (std::size_t i = 0; i < l.size(); ++i)
        core.processStereo(l[i], r[i]);
}

// Takes the signal by value, so the caller's input stays intact and can be played through another
// core.
std::vector<float> playMono(VORK_ZylReverb& core, std::vector<float> x)
{
    for (auto& s : x)
        core.processMono(s);
    return x;
}

// Runs core ticks until the next control update has been taken (four samples of silence).
void ticks(VORK_ZylReverb& core, int n)
{
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

// Reaches the core and the mix ramp behind the II_circuit interface. A circuit built for double is
// another type and gives null.
zylReverbVORK_circuit<float>* asZyl(II_circuit* c) { return dynamic_cast<zylReverbVORK_circuit<float>*>(c); }
} // namespace

TEST(ZylReverb, IsRegisteredUnderItsTypeNameWithItsRecord)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("zylReverbVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "zylReverbVORK_circuit ZYL Reverb");
    EXPECT_EQ(r->description, "ZYL Reverb Circuit");
    EXPECT_EQ(r->categories, juce::StringArray("VORKFXModels"));
    EXPECT_EQ(r->version, "220531");
    EXPECT_NE(r->createFloat, nullptr);
    EXPECT_NE(r->createDouble, nullptr);
    // The name is given in lower case here though it is registered with capitals, so this lookup
    // must ignore case.
    EXPECT_EQ(getCircuitVersion("zylreverbvork_circuit"), "220531");
}

TEST(ZylReverb, ParametersInOrderWithTheirDefaults)
{
    VORK_ZylReverb core;
    const auto list = core.getParameters();
    const std::pair<const char*, double> expected[] = { { "fTime", 0.5 }, { "fSize", 1.0 }, { "fColor", 20000.0 },
                                                        { "fMix", 0.3 },  { "iMode", 0 },   { "iTails", 0 } };
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_EQ(static_cast<double>(list[i].defaultValue), expected[i].second);
    }
    // The comparison as double cannot tell 0 from 0.0; the mode's default must be stored as an
    // integer.
    EXPECT_TRUE(list[4].defaultValue.isInt());
}

TEST(ZylReverb, ANewCoreIsFullyConfiguredAt44100)
{
    VORK_ZylReverb core;
    EXPECT_EQ(core.sampleRate, 44100.0f);
    EXPECT_EQ(core.channel.er.left.length(), 33076u);          // nearest(0.75 fs) + 1
    EXPECT_EQ(core.channel.tank.allpass[3][5].line.length(), 4759u);   // nearest(0.1078958 fs) + 1
    // At the default size of 1 the scale 0.99 x size + 0.01 is 1, so the delay is the full table
    // time, 447.4 samples.
    EXPECT_NEAR(core.channel.tank.allpass[0][0].delay, 0.0101458f * 44100.0f, 1e-2);
    EXPECT_FLOAT_EQ(core.channel.tank.allpass[2][1].gain, 0.6f);
    // The mid gain is time x 0.7: 0.5 gives 0.35 here, and 0.9 gives 0.63 in the test of the time
    // change.
    EXPECT_FLOAT_EQ(core.channel.tank.gMid, 0.35f);
    auto x = vt::impulse(1000);
    auto y = x;
    play(core, x, y);
    EXPECT_TRUE(std::isfinite(x[999]));
}

TEST(ZylReverb, MixZeroGivesTheDryInputUnchanged)
{
    VORK_ZylReverb core;
    core.setParameter("fMix", 0.0f);
    core.prepare(48000.0f);
    const auto in = vt::noise(4800);
    auto l = in, r = in;
    play(core, l, r);
    // Equality without tolerance: the wet part must add precisely nothing and the dry gain must be
    // exactly 1.
    EXPECT_EQ(l, in);
    EXPECT_EQ(r, in);
}

TEST(ZylReverb, MonoIsTheMeanOfTheStereoPairOfTheSameInput)
{
    // Two cores, because a second run on the same one would start with the first run's tail in its
    // lines.
    VORK_ZylReverb mono, st;
    for (auto* c : { &mono, &st })
    {
        c->setParameter("iMode", 2.0f);
        c->prepare(48000.0f);
    }
    const auto x = vt::noise(6000);
    const auto m = playMono(mono, x);
    auto l = x, r = x;
    play(st, l, r);
    // No tolerance here either: mono has to run the same stereo tank and fold the two outputs only
    // at the end, with the same rounding.
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(m[i], (l[i] + r[i]) * 0.5f) << i;
}

TEST(ZylReverb, PresetsSetTheTankGains)
{
    // The squares of each pair add up to 1, for mode 42 as 0.8423 + 0.1577, so the total power
    // stays the same whichever way it is shared.
    struct row { int mode; float gTap, gLine; } rows[] = { { 4, 0.0f, 1.0f }, { 7, 0.0f, 1.0f }, { 1, 1.0f, 0.0f },
                                                          { 5, 1.0f, 0.0f }, { 6, 1.0f, 0.0f }, { 42, 0.91775f, 0.39715f } };
    for (const auto& r : rows)
    {
        VORK_ZylReverb core;
        core.setParameter("iMode", static_cast<float>(r.mode));
        core.prepare(48000.0f);
        ticks(core, 1);
        EXPECT_NEAR(core.channel.tank.outputGains.dry, r.gTap, 1e-4) << r.mode;
        EXPECT_NEAR(core.channel.tank.outputGains.wet, r.gLine, 1e-4) << r.mode;
    }
    // time 0 with a low tilt above one half still lets the lows ring
    VORK_ZylReverb core;
    core.setParameter("iMode", 1.0f);
    core.setParameter("fTime", 0.0f);
    core.prepare(48000.0f);
    ticks(core, 1);
    EXPECT_EQ(core.channel.tank.gMid, 0.0f);
    EXPECT_NEAR(core.channel.tank.gLow, 1.4f * 0.1f, 1e-6);
    // pre-delays of presets 2 and 6 feed the tank later
    core.setParameter("iMode", 2.0f);
    // The running core moves from mode 1 to mode 2. 8 ms at 48000 Hz is 384 samples, and the read
    // offset must be that whole number.
    ticks(core, 1);
    EXPECT_NEAR(core.channel.tankPreDelay, 0.008f * 48000.0f, 1e-2);
    EXPECT_EQ(core.channel.tankPreDelayRead, 384u);
}

TEST(ZylReverb, SizeScalesEveryTankDelayBetweenOnePercentAndTheTableTime)
{
    for (float size : { 0.0f, 1.0f })
    {
        VORK_ZylReverb core;
        core.setParameter("fSize", size);
        core.prepare(44100.0f);
        ticks(core, 1);
        // Size 0 leaves 1 % of the table time, 0.0509792 x 0.01 x 44100 = 22.5 samples, so the
        // delay does not shrink to nothing; size 1 gives about 2248.
        EXPECT_NEAR(core.channel.tank.allpass[1][4].delay, 0.0509792f * (0.99f * size + 0.01f) * 44100.0f, 1e-2);
    }
}

TEST(ZylReverb, SizeGlidesOver1378TicksAt44100AndTheTankFollowsToTheEnd)
{
    VORK_ZylReverb core;
    core.prepare(44100.0f);
    // The core first settles on its starting values, so that the change below glides from 1.
    ticks(core, 2);
    core.setParameter("fSize", 0.5f);
    int n = 0;
    // The exact comparison demands that the glide ends on the target itself. If it never does, the
    // bound of 3000 ends the loop and the count below fails.
    while (core.settings.size.current != 0.5f && n < 3000)
    {
        ticks(core, 1);
        ++n;
    }
    // At four samples a tick, 1378 ticks are 5512 samples, or 125 ms.
    EXPECT_EQ(n, 1378);
    EXPECT_EQ(core.settings.size.stepsLeft, 0u);
    // the tank's own glide behind it runs out too and lands on the value
    ticks(core, 3000);
    EXPECT_EQ(core.settings.tankTime.current, 0.5f);
    EXPECT_NEAR(core.channel.tank.allpass[0][0].delay, 0.0101458f * (0.99f * 0.5f + 0.01f) * 44100.0f, 1e-2);
    EXPECT_FALSE(core.settings.needsUpdate());
}

TEST(ZylReverb, TimeTakesEffectAtTheNextTickWithoutAGlide)
{
    VORK_ZylReverb core;
    core.prepare(44100.0f);
    ticks(core, 2);
    core.setParameter("fTime", 0.9f);
    ticks(core, 1);
    // Exact after a single tick, where a change of size needs 1378.
    EXPECT_EQ(core.settings.decay.current, 0.9f);
    EXPECT_FLOAT_EQ(core.channel.tank.gMid, 0.63f);
}

TEST(ZylReverb, ModeAndRateChangesClearTheTailAndTimeChangesDoNot)
{
    // A quarter of a second of noise and a long decay leave plenty to hear when silence follows.
    // Each case gets its own core, so one change cannot hide another.
    auto ringing = [] {
        auto core = std::make_unique<VORK_ZylReverb>();
        core->setParameter("fTime", 0.9f);
        core->prepare(48000.0f);
        auto l = vt::noise(12000), r = vt::noise(12000, 3u);
        play(*core, l, r);
        return core;
    };
    auto tail = [](VORK_ZylReverb& core) {
        std::vector<float> l(4000, 0.0f), r(4000, 0.0f);
        play(core, l, r);
        return vt::peak(l, 8);   // after the next control tick
    };
    auto a = ringing();
    a->setParameter("iMode", 3.0f);
    // Exactly 0, not just quiet: anything left in a line or a filter would ring on.
    EXPECT_EQ(tail(*a), 0.0f);
    auto b = ringing();
    b->prepare(44100.0f);
    EXPECT_EQ(tail(*b), 0.0f);
    auto c = ringing();
    c->setParameter("fTime", 0.2f);
    // A shorter time lowers the gains but keeps the stored sound, so a tail must still be heard.
    EXPECT_GT(tail(*c), 1.0e-3f);
}

TEST(ZylReverb, ALongDecayStillDiesAwayBelowMinus120dB)
{
    VORK_ZylReverb core;
    core.setParameter("fTime", 0.8f);
    core.setParameter("iMode", 7.0f);
    core.prepare(48000.0f);
    auto l = vt::noise(24000), r = vt::noise(24000, 8u);
    play(core, l, r);
    std::vector<float> ql(48000 * 40, 0.0f), qr(ql.size(), 0.0f);
    play(core, ql, qr);
    // After 40 s of silence the last 0.1 s must peak below 1e-6, which is -120 dB. The check after
    // it keeps a tank that fell silent early from passing.
    EXPECT_LT(vt::peak(ql, ql.size() - 4800), 1.0e-6f);
    EXPECT_GT(vt::peak(ql, 48000 * 2), 1.0e-4f);   // still ringing after 2 s
}

// A colour at or above half the rate would put the output low-pass' pole on or
// outside the unit circle: it is held below, at rates where the default 20 kHz is too high.
TEST(ZylReverb, ColourAtOrAboveHalfTheRateKeepsTheOutputFilterStable)
{
    // Half of the first three rates is 16000, 11025 and 4000 Hz, all below the default colour. At
    // 48000 Hz the default fits, and only the other two colours reach the limit.
    for (float fs : { 32000.0f, 22050.0f, 8000.0f, 48000.0f })
        for (float colour : { 20000.0f, fs / 2.0f, 1.0e6f })
        {
            VORK_ZylReverb core;
            core.setParameter("fColor", colour);
            core.prepare(fs);
            auto l = vt::noise(static_cast<int>(fs)), r = vt::noise(static_cast<int>(fs), 4u);
            play(core, l, r);
            EXPECT_LT(std::fabs(core.channel.outputLeft.a1), 1.0f) << fs << " " << colour;
            EXPECT_LT(vt::peak(l), 16.0f) << fs << " " << colour;
            // vt::peak passes over NaN, because std::max keeps its first argument when the
            // comparison is false, so the bound above cannot catch one.
            EXPECT_TRUE(std::isfinite(l.back()));
        }
}

TEST(ZylReverb, NonNumbersAreIgnoredAndDelaysStayInsideTheirLines)
{
    VORK_ZylReverb core;
    core.prepare(48000.0f);
    // A NaN let into a gain or a delay would spread through the feedback loops and show up in the
    // finite checks at the end.
    for (const char* name : { "fTime", "fSize", "fColor", "fMix", "iMode" })
        core.setParameter(name, std::numeric_limits<float>::quiet_NaN());
    core.setParameter("fSize", 1.0e6f);
    core.setParameter("fTime", 50.0f);
    auto l = vt::noise(48000), r = vt::noise(48000, 6u);
    play(core, l, r);
    // The target keeps the raw 50, so the limits have to act later, where gains and delays are
    // worked out from it.
    EXPECT_EQ(core.settings.time.target, 50.0f);
    // A size of 1e6 asks for delays far longer than the lines. Each read offset must still be
    // below its own line's length.
    for (const auto& line : core.channel.tank.allpass)
        for (const auto& ap : line)
            EXPECT_LT(ap.readDelay, ap.line.length());
    EXPECT_TRUE(std::isfinite(l.back()) && std::isfinite(r.back()));
    EXPECT_LT(vt::peak(l), 64.0f);
}

TEST(ZylReverb, ADoubleCircuitPlaysTheSameSamplesAsAFloatCircuit)
{
    auto f = rig::make("zylReverbVORK_circuit", false);
    auto d = rig::make("zylReverbVORK_circuit", true);
    for (auto* c : { f.get(), d.get() })
    {
        rig::change(*c, "iMode", 5);
        vt::prepareLikeModule(*c, 48000.0);
    }
    vt::runner rf(*f), rd(*d);
    const auto x = vt::noise(9000);
    const auto a = rf.run(x), b = rd.run(x);
    // No tolerance: the double circuit must run the same single-precision sums, as double
    // arithmetic would soon differ in the last bits.
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(ZylReverb, BlockHooksAddTheDryInputWithAGainRampingToTheMixOverTenMilliseconds)
{
    auto blockCircuit = rig::make("zylReverbVORK_circuit", false);
    auto plain = rig::make("zylReverbVORK_circuit", false);
    for (auto* c : { blockCircuit.get(), plain.get() })
        vt::prepareLikeModule(*c, 48000.0);
    const auto x = vt::noise(2000);
    auto l = x, r = x;
    // With the right side negated, a dry input added to the wrong side shows up as a wrong sign.
    // nr keeps a copy, because the hook overwrites r.
    for (auto& v : r)
        v = -v;
    const auto nr = r;
    // The ramp takes 480 samples and ends within the first block; the second must carry on at 0.8
    // without starting over.
    blockCircuit->processBlockStereo(l.data(), r.data(), 1000, 0.8);
    blockCircuit->processBlockStereo(l.data() + 1000, r.data() + 1000, 1000, 0.8);
    vt::runner rp(*plain);
    const auto y = rp.run(x, nr);
    for (int i = 0; i < 2000; ++i)
    {
        // Subtracting the plain circuit's output leaves just the added dry input. Its gain starts
        // from the default mix and steps before it is used: 0.30104 at i = 0, 0.55 at i = 239, 0.8
        // from i = 479.
        const float g = i < 479 ? 0.3f + 0.5f * (i + 1) / 480.0f : 0.8f;
        ASSERT_NEAR(l[i] - y.left[i], x[i] * g, 3e-5) << i;
        ASSERT_NEAR(r[i] - y.right[i], nr[i] * g, 3e-5) << i;
    }
    // The ramp must land on the target itself; a sum of 480 small steps could miss it by a
    // rounding error.
    EXPECT_EQ(asZyl(blockCircuit.get())->mixRamp.current, 0.8f);

    // mono: the same on the core's mono output; a target that is not a number is ignored
    auto m = rig::make("zylReverbVORK_circuit", false);
    auto mp = rig::make("zylReverbVORK_circuit", false);
    for (auto* c : { m.get(), mp.get() })
        vt::prepareLikeModule(*c, 48000.0);
    auto b = x;
    m->processBlockMono(b.data(), 2000, std::nan(""));
    vt::runner rm(*mp);
    const auto ym = rm.run(x, true);
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR(b[i] - ym.left[i], x[i] * 0.3f, 3e-6) << i;
}

TEST(ZylReverb, PreparingRestartsTheRampAtTheMixDefault)
{
    auto c = rig::make("zylReverbVORK_circuit", false);
    vt::prepareLikeModule(*c, 96000.0);
    // 64 samples of a ramp of 960, which is 10 ms at 96000 Hz, so the next prepare meets it in
    // mid-course and must drop it.
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    c->processBlockStereo(l.data(), r.data(), 64, 1.0);
    auto* z = asZyl(c.get());
    EXPECT_EQ(z->mixRamp.length, 960);
    EXPECT_GT(z->mixRamp.samplesLeft, 0);
    vt::prepareLikeModule(*c, 96000.0);
    EXPECT_EQ(z->mixRamp.current, 0.3f);
    EXPECT_EQ(z->mixRamp.target, 0.3f);
    EXPECT_EQ(z->mixRamp.samplesLeft, 0);
}

// The engine prepares its reverb before it knows a rate when the reverb is switched
// on early: the circuit's rate is then -1 and the core keeps building for its own.
TEST(ZylReverb, PreparedBeforeTheEngineHasARateItKeepsPlaying)
{
    auto c = rig::make("zylReverbVORK_circuit", false);
    c->updateFromParameters();
    auto* z = asZyl(c.get());
    EXPECT_EQ(z->core.sampleRate, 44100.0f);
    EXPECT_EQ(z->mixRamp.length, 441);
    std::vector<float> l = vt::noise(4000), r = vt::noise(4000, 2u);
    c->processBlockStereo(l.data(), r.data(), 4000, 0.5);
    EXPECT_TRUE(std::isfinite(l.back()));
    EXPECT_EQ(z->core.channel.er.left.length(), 33076u);
}

TEST(ZylReverb, BlockHooksAllocateNothingThroughModeChanges)
{
    auto c = rig::make("zylReverbVORK_circuit", false);
    vt::prepareLikeModule(*c, 48000.0);
    std::vector<float> l = vt::noise(512), r = vt::noise(512, 9u);
    for (int mode = 0; mode < 9; ++mode)
    {
        rig::change(*c, "iMode", mode);
        rig::change(*c, "fSize", 0.1 * mode);
        // Counting starts after the parameter changes, so only the hooks are measured. The new
        // mode is taken at a control tick inside the first block, which puts the rebuilding of the
        // tank under the count.
        allocCounter::scope count;
        for (int b = 0; b < 8; ++b)
        {
            // Except in mode 5 the two calls ask for different mixes, so the ramp is set off again
            // and again as well.
            c->processBlockStereo(l.data(), r.data(), 512, 0.1 * mode);
            c->processBlockMono(l.data(), 512, 0.5);
        }
        EXPECT_EQ(count.allocations(), 0) << mode;
    }
}

// ---------------------------------------------------------------- the engine's reverb

namespace
{
// Energy of the engine's output after an impulse, from `from` samples after it on. The
// impulse follows one block of silence: the reverb's first control tick after it was
// prepared rebuilds it, and what came before that tick is dropped.
double tailEnergy(engineFixture& f, int blocks, int from)
{
    std::vector<float> sl(512, 0.0f), sr(512, 0.0f);
    runBlock(*f.engine, sl, sr);
    double e = 0.0;
    // t counts samples from the impulse across all blocks, so from can lie far in: 48000 falls in
    // block 93, counted from 0.
    int t = 0;
    for (int b = 0; b < blocks; ++b)
    {
        std::vector<float> l(512, 0.0f), r(512, 0.0f);
        if (b == 0)
            l[0] = r[0] = 0.25f;
        runBlock(*f.engine, l, r);
        for (int i = 0; i < 512; ++i, ++t)
            if (t >= from)
                e += double(l[i]) * l[i] + double(r[i]) * r[i];
    }
    return e;
}
} // namespace

TEST(ZylReverbEngine, TheGlobalReverbPlaysThroughTheEngineKeys)
{
    engineFixture off;
    off.prepare(48000.0f);
    EXPECT_EQ(tailEnergy(off, 40, 64), 0.0);   // no reverb: the impulse passes and nothing follows

    engineFixture f;
    f.prepare(48000.0f);
    auto* reverb = asZyl(f.engine->getReverbCircuit());
    ASSERT_NE(reverb, nullptr);
    f.engine->setEngineValue("global_reverb_time", 0.9, true, true);
    f.engine->setEngineValue("global_reverb_size", 0.8, true, true);
    f.engine->setEngineValue("global_reverb_color", 9000.0, true, true);
    f.engine->setEngineValue("global_reverb_mode", 3, true, true);
    f.engine->setEngineValue("global_reverb_mix", 0.4, true, true);
    // The reverb is enabled after its values are set. No block has run when the targets are read
    // below, so the keys alone must have passed them on.
    f.engine->setEngineValue("global_reverb_enable", 1, true, true);
    EXPECT_EQ(reverb->core.settings.time.target, 0.9f);
    EXPECT_EQ(reverb->core.settings.size.target, 0.8f);
    EXPECT_EQ(reverb->core.settings.colour.target, 9000.0f);
    EXPECT_EQ(reverb->core.settings.mode.target, 3);
    EXPECT_EQ(reverb->core.settings.mix.target, 0.4f);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("global_reverb_size")), 0.8);
    // 200 blocks are about 2.1 s, and the energy counted is what remains from 1 s after the
    // impulse.
    const double longTail = tailEnergy(f, 200, 48000);
    EXPECT_GT(longTail, 0.0);
    // The current mode and mix are taken over while blocks run, so they are checked only after
    // playing.
    EXPECT_EQ(reverb->core.settings.mode.current, 3);
    EXPECT_EQ(reverb->mixRamp.current, 0.4f);

    // A fresh engine, so the first tail cannot leak in. Only the time differs, 0.2 instead of 0.9,
    // and less than 1 % of the energy means more than 20 dB less.
    engineFixture s;
    s.prepare(48000.0f);
    s.engine->setEngineValue("global_reverb_time", 0.2, true, true);
    s.engine->setEngineValue("global_reverb_size", 0.8, true, true);
    s.engine->setEngineValue("global_reverb_color", 9000.0, true, true);
    s.engine->setEngineValue("global_reverb_mode", 3, true, true);
    s.engine->setEngineValue("global_reverb_mix", 0.4, true, true);
    s.engine->setEngineValue("global_reverb_enable", 1, true, true);
    EXPECT_LT(tailEnergy(s, 200, 48000), longTail * 0.01);   // a shorter time rings far less
}
