// The shimmer reverb: registration, the mix and width laws, the pre-delay and its tempo
// sync, the interval table, the tone, silence after a reset and the octave in the tail.
#include "common/vork/reverb/VORK_Shimmer.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
// Drives the shimmer core and reads back both its output and the coefficients in its channels and
// controls. Settings made before prepare are checked straight after it; later changes are checked
// only once a few samples have been run through tick. The sound tests feed noise or a sine through
// processStereo, which overwrites its two arguments, and levelAt measures one frequency in the
// recorded output.
void tick(VORK_Shimmer& core, int samples = 8)
{
    for (int i = 0; i < samples; ++i)
    {
        float l = 0.0f, r = 0.0f;
        core.processStereo(l, r);
    }
}

// Correlates the range with a rotating phasor at hz and divides by its length, so a sine of
// amplitude A reads A/2 when the range holds whole periods. The range must not be empty, since its
// length is the divisor.
double levelAt(const std::vector<float>& v, std::size_t from, std::size_t to, double hz, double rate)
{
    std::complex<double> s;
    for (std::size_t i = from; i < to; ++i)
        s += static_cast<double>(v[i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    return std::abs(s) / static_cast<double>(to - from);
}
}   // namespace

TEST(Shimmer, IsRegisteredWithItsRecordAndParameters)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("shimmerVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "shimmerVORK_circuit Shimmer Reverb");
    EXPECT_EQ(r->description, "Shimmer Circuit");
    EXPECT_EQ(r->version, "220720");
    VORK_Shimmer core;
    // The order counts: the list is compared index by index.
    const std::pair<const char*, double> expected[] = {
        { "fDelay", 50 }, { "fReverbTime", 0.5 }, { "fMix", 0.4 },    { "fTone", 0.5 },
        { "fWidth", 1 },  { "fHighCut", 1100 },   { "iInterval", 2 }, { "iSync", 0 },
        { "iTails", 0 },  { "iSyncIndex", 10 },   { "fTempo", 120 },
    };
    const auto list = core.getParameters();
    // Stops here on a size mismatch, before the loop can index past the shorter list.
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second);
    }
}

TEST(Shimmer, MixAndWidthLaws)
{
    const struct
    {
        // At the middle both gains are 0.75, not 0.5; only the ends close one path entirely.
        float mix, dry, wet;
    } mixes[] = { { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.75f, 0.75f }, { 1.0f, 0.0f, 1.0f } };
    for (const auto& m : mixes)
    {
        VORK_Shimmer core;
        core.setParameter("fMix", m.mix);
        core.setParameter("fWidth", 0.0f);
        core.prepare(44100.0f);
        EXPECT_FLOAT_EQ(core.channels[0].dry, m.dry) << m.mix;
        EXPECT_FLOAT_EQ(core.channels[0].wet, m.wet) << m.mix;
        EXPECT_FLOAT_EQ(core.channels[0].w, 0.5f);
    }
    // mix 0: the input exactly; a mono input to stereo processing: equal sides
    VORK_Shimmer core;
    core.setParameter("fMix", 0.0f);
    core.prepare(44100.0f);
    const auto x = vt::noise(8820);
    for (float v : x)
    {
        float l = v, r = v;
        core.processStereo(l, r);
        ASSERT_EQ(l, v);
        ASSERT_EQ(r, v);
    }
}

TEST(Shimmer, PreDelayFollowsTheTimeOrTheTempoWithinTheLine)
{
    VORK_Shimmer core;
    core.prepare(44100.0f);
    // 4.5 s at 44100 Hz is 198450 samples, plus one.
    EXPECT_EQ(core.channels[0].preDelay.length(), 198451u);
    // The default 50 ms is 2205 samples, plus the one sample that each delay here carries.
    EXPECT_FLOAT_EQ(core.channels[0].D, 2206.0f);
    const struct
    {
        // One core runs through the rows in turn. At 120 BPM index 10 is a quarter note, 500 ms.
        // At 10 BPM index 16 would be 24000 ms and is held at 4000. Indices 17 and -1 lie outside
        // the table and give the 2000 ms of index 16.
        float tempo, index, ms;
    } rows[] = { { 120, 10, 500 }, { 120, 16, 2000 }, { 120, 0, 15.625f },
                 { 10, 16, 4000 }, { 120, 17, 2000 }, { 120, -1, 2000 } };
    for (const auto& r : rows)
    {
        core.setParameter("fTempo", r.tempo);
        core.setParameter("iSyncIndex", r.index);
        core.setParameter("iSync", 1.0f);
        tick(core);
        EXPECT_NEAR(core.channels[0].D, 44100.0f * 0.001f * r.ms + 1.0f, 0.5f) << r.tempo << " " << r.index;
    }
    // sync on: a new time is stored, not used; sync off: it is used
    core.setParameter("fDelay", 300.0f);
    tick(core);
    EXPECT_NEAR(core.channels[0].D, 44100.0f * 0.001f * 2000.0f + 1.0f, 0.5f);
    core.setParameter("iSync", 0.0f);
    tick(core);
    EXPECT_NEAR(core.channels[0].D, 13231.0f, 0.5f);
    core.setParameter("fDelay", 0.0f);
    tick(core);
    // A time of zero still reads one sample back.
    EXPECT_FLOAT_EQ(core.channels[0].D, 1.0f);
    // beyond the line it is held inside
    core.setParameter("fDelay", 10000.0f);
    tick(core);
    // 10000 ms would be 441001 samples, more than twice the line.
    EXPECT_LT(core.channels[0].D, static_cast<float>(core.channels[0].preDelay.length()));
}

TEST(Shimmer, IntervalsAndToneSetTheirFilters)
{
    const struct
    {
        // A fractional interval is cut down, not rounded: 2.9 plays as 2. The higher the shift,
        // the lower the low-pass.
        float interval;
        float ratio, lowPass;
    } rows[] = { { 0, 0.24999972f, 12000 },
                 { 1, 0.49999973f, 12000 },
                 { 2, 2.0000012f, 6000 },
                 { 7, 4.0000043f, 3000 },
                 { 2.9f, 2.0000012f, 6000 } };
    for (const auto& r : rows)
    {
        VORK_Shimmer core;
        core.setParameter("iInterval", r.interval);
        core.prepare(44100.0f);
        EXPECT_NEAR(core.controls[0].shifter.ratio.current, r.ratio, 1e-5f) << r.interval;
        EXPECT_FLOAT_EQ(core.controls[0].intervalLowPass.frequency.current, r.lowPass) << r.interval;
    }
    for (const auto& [t, f] : { std::pair { 0.0f, 100.0f }, std::pair { 1.0f, 8000.0f } })
    {
        VORK_Shimmer core;
        core.setParameter("fTone", t);
        core.prepare(44100.0f);
        EXPECT_FLOAT_EQ(core.controls[0].tonePeak.frequency.current, f);
        // The high-pass sits an octave under the peak: 50 Hz and 4000 Hz at the ends.
        EXPECT_FLOAT_EQ(core.controls[0].toneHighPass.frequency.current, f * 0.5f);
    }
}

TEST(Shimmer, SilenceAfterAResetIsExactlySilentAndTheTailRingsAnOctaveUp)
{
    VORK_Shimmer core;
    core.setParameter("fMix", 1.0f);
    core.prepare(44100.0f);
    // 4410 samples outlast the default pre-delay of 2206, so the noise is past that line before
    // the reset.
    auto x = vt::noise(4410);
    for (float& v : x)
    {
        float r = v;
        core.processStereo(v, r);
    }
    core.reset();
    for (int i = 0; i < 44100; ++i)
    {
        float l = 0.0f, r = 0.0f;
        core.processStereo(l, r);
        ASSERT_EQ(l, 0.0f) << i;
        ASSERT_EQ(r, 0.0f) << i;
    }

    // a held 220 Hz note: the wet signal carries 440 Hz far above 220 Hz
    VORK_Shimmer up;
    // Fully wet closes the dry path, so the input's own 220 Hz can't count as tail.
    up.setParameter("fMix", 1.0f);
    up.setParameter("fDelay", 0.0f);
    up.prepare(44100.0f);
    std::vector<float> out;
    for (int i = 0; i < 44100 * 3; ++i)
    {
        float l = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / 44100.0)), r = l;
        up.processStereo(l, r);
        out.push_back(l);
    }
    // The third second only, after the tail has built up. One second holds whole periods of both
    // 220 and 440 Hz, so neither leaks into the other's reading.
    const double octave = levelAt(out, 88200, 132300, 440.0, 44100.0);
    const double note = levelAt(out, 88200, 132300, 220.0, 44100.0);
    // Without this floor, a near-silent output could pass on the ratio alone; 12 dB is about four
    // times the amplitude.
    EXPECT_GT(octave, 1e-3);
    EXPECT_GT(20.0 * std::log10(octave / note), 12.0);
}
