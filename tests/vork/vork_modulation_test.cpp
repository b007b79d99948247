// What the modulation models are for: the LFO's waveforms, periods and tempo sync, and
// the notch sweeps of the phasers and the UniVibe measured on white noise.
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_Lfo.h"
#include "common/vork/mod/VORK_ModPhasers.h"
#include "common/vork/mod/VORK_ModWah.h"
#include "common/vork/mod/VORK_ModRotary.h"
#include "common/vork/mod/VORK_ModRingmod.h"
#include "common/vork/mod/VORK_ModVibrato.h"
#include "common/vork/mod/VORK_ModDoubler.h"
#include "common/vork/mod/VORK_ModZylFilter.h"
#include "common/vork/mod/VORK_ModStartupTables.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
VORK_Lfo lfoOf(std::uint8_t type, float rate, float fs, float width = 0.5f, float shape = 0.5f)
{
    VORK_Lfo lfo;
    VORK_LfoSettings s;
    s.sampleRate = fs;
    s.type = type;
    s.rate = rate;
    s.width = width;
    s.shape = shape;
    familyLfo(lfo, s);
    return lfo;
}

struct lfoCase
{
    std::uint8_t type;
    float width, shape;
    float lo, hi;   // the extremes over one cycle
};

// Extremes the waveforms reach over a cycle with the shape values given.
const lfoCase lfoCases[] = {
    { 0, 0.5f, 0.5f, -1.0f, 1.0f }, { 1, 0.5f, 0.5f, -1.0f, 1.0f },     { 2, 0.5f, 0.5f, -1.0f, 1.0f },
    { 3, 0.3f, 0.5f, -1.0f, 1.0f }, { 4, 0.5f, 1.0f, -1.0f, 1.0f },     { 4, 0.5f, 0.0f, -1.0f, 1.0f },
    { 5, 0.5f, 1.0f, -1.0f, 1.0f }, { 5, 0.5f, 0.5f, -1.125f, 1.125f }, { 6, 0.5f, 1.0f, -1.0f, 1.0f },
    { 6, 0.3f, 0.4f, -1.0f, 1.0f }, { 6, 0.5f, 0.0f, -1.0f, 1.0f },     { 7, 0.5f, 2.0f, -1.0f, 1.0f },
    { 9, 0.5f, 0.5f, -1.0f, 1.0f },
};
}   // namespace

// Each waveform's period is the rate's, and its peak-to-peak over one cycle is its
// span, at a slow and a faster rate.
TEST(vorkLfo, EveryWaveformRepeatsAtTheRateWithItsPeakToPeak)
{
    constexpr float fs = 48000.0f;
    for (float rate : { 1.0f, 7.0f })
        for (const auto& c : lfoCases)
        {
            auto lfo = lfoOf(c.type, rate, fs, c.width, c.shape);
            const int period = static_cast<int>(std::lround(fs / rate));
            std::vector<float> v(static_cast<std::size_t>(period * 3));
            for (auto& x : v)
                x = lfo.tick();
            const auto [mn, mx] = std::minmax_element(v.begin(), v.begin() + period);
            EXPECT_NEAR(*mn, c.lo, 0.01f) << int(c.type) << " at " << rate << " Hz";
            EXPECT_NEAR(*mx, c.hi, 0.01f) << int(c.type) << " at " << rate << " Hz";
            // ten seconds hold ten times the rate's cycles: count the rises through the middle
            auto counter = lfoOf(c.type, rate, fs, c.width, c.shape);
            const float mid = (c.lo + c.hi) * 0.5f;
            int rises = 0;
            float last = counter.tick();
            for (int i = 1; i < static_cast<int>(fs) * 10; ++i)
            {
                const float y = counter.tick();
                rises += last <= mid && y > mid;
                last = y;
            }
            EXPECT_NEAR(rises, 10.0 * rate, 1.0) << int(c.type) << " at " << rate << " Hz";
            EXPECT_NEAR(lfo.increment * period, 1.0, 1e-3);
        }
}

TEST(vorkLfo, WaveformsHaveTheirShapesAtTheQuarterPoints)
{
    struct point
    {
        std::uint8_t type;
        float width, shape, phase, value;
    };
    const point points[] = {
        { 0, 0.5f, 0.f, 0.25f, 1.0f },  { 0, 0.5f, 0.f, 0.75f, -1.0f }, { 1, 0.5f, 0.f, 0.25f, 1.0f },
        { 1, 0.5f, 0.f, 0.5f, 0.0f },   { 1, 0.5f, 0.f, 0.75f, -1.0f }, { 2, 0.5f, 0.f, 0.25f, 0.5f },
        { 2, 0.5f, 0.f, 1.0f, 0.0f },   { 3, 0.25f, 0.f, 0.2f, 1.0f },  { 3, 0.25f, 0.f, 0.3f, -1.0f },
        { 3, 1.0f, 0.f, 1.0f, -1.0f },  { 4, 0.5f, 1.f, 0.25f, 1.0f },  { 4, 0.5f, 0.f, 0.25f, 0.5f },
        { 5, 0.5f, 1.f, 0.25f, 1.0f },  { 5, 0.5f, 0.f, 0.25f, 0.5f },  { 6, 0.5f, 1.f, 0.25f, 1.0f },
        { 6, 0.5f, 1.f, 0.125f, 0.5f }, { 6, 0.25f, 0.f, 0.0f, 1.0f },  { 6, 0.25f, 0.f, 0.2f, 1.0f },
        { 6, 0.25f, 0.f, 0.3f, -1.0f }, { 7, 0.5f, 0.f, 0.125f, 0.5f }, { 200, 0.5f, 0.f, 0.25f, 1.0f },
    };
    for (const auto& p : points)
    {
        VORK_Lfo lfo = lfoOf(p.type, 0.0f, 48000.0f, p.width, p.shape);
        lfo.phase = p.phase;
        EXPECT_NEAR(lfo.waveform(lfo), p.value, 1e-5f) << int(p.type) << " at " << p.phase;
    }
}

TEST(vorkLfo, TheTrapezoidWithoutSlopeIsAFinitePulse)
{
    auto lfo = lfoOf(6, 1.0f, 1000.0f, 0.4f, 0.0f);
    int high = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const float y = lfo.tick();
        ASSERT_TRUE(y == 1.0f || y == -1.0f) << i;
        high += y > 0.0f;
    }
    EXPECT_NEAR(high, 400, 2);
}

TEST(vorkLfo, SettingsChangesKeepThePhaseAndASampleRateChangeRecomputesTheIncrement)
{
    VORK_Lfo lfo;
    VORK_LfoSettings s;
    s.sampleRate = 1000.0f;
    s.rate = 2.0f;
    s.type = 1;
    familyLfo(lfo, s);
    for (int i = 0; i < 100; ++i)
        lfo.tick();
    const float phase = lfo.phase;
    s.type.set(2);
    s.shape.set(0.7f);
    familyLfo(lfo, s);
    EXPECT_EQ(lfo.phase, phase);
    EXPECT_EQ(lfo.waveform, &lfoRamp);
    EXPECT_EQ(lfo.shape, 0.7f);
    s.sampleRate.set(4000.0f);
    familyLfo(lfo, s);
    EXPECT_FLOAT_EQ(lfo.increment, 2.0f / 4000.0f);
    EXPECT_EQ(lfo.phase, phase);
}

TEST(vorkLfo, TempoSyncGivesOneCyclePerNoteLength)
{
    struct syncCase
    {
        float tempo;
        std::int32_t index;
        float lo, hi, hz;
    };
    const syncCase cases[] = {
        { 120, 10, 0.1f, 10, 2.0f }, { 120, 13, 0.1f, 10, 1.0f },  { 120, 16, 0.f, 100, 0.5f },
        { 120, 17, 0.f, 100, 0.5f }, { 120, 100, 0.f, 100, 0.5f }, { 120, -1, 0.f, 100, 0.5f },
        { 120, 0, 0.f, 100, 64.0f }, { 120, 0, 0.1f, 10, 10.0f },  { 120, 16, 1, 8.6f, 1.0f },
        { 120, 7, 3.2f, 12, 4.0f },  { 90, 10, 0.1f, 10, 1.5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(syncedLfoRate(c.tempo, c.index, c.lo, c.hi), c.hz, 1e-4f) << c.tempo << " / " << c.index;

    // at 120 BPM one beat is 0.5 s: the ramp runs one cycle in 24000 ticks at 48 kHz
    auto lfo = lfoOf(2, syncedLfoRate(120.0f, 10, 0.1f, 10.0f), 48000.0f);
    int wraps = 0;
    float last = 0.0f;
    for (int i = 0; i < 24000 * 4 + 10; ++i)
    {
        const float y = lfo.tick();
        wraps += last > 0.9f && y < -0.9f;
        last = y;
    }
    EXPECT_EQ(wraps, 4);
}

// ---------------------------------------------------------------- phaser sweeps

namespace
{
constexpr double fs = 48000.0;

// |out / in| at f over a window: cross spectra of Hann-windowed half-overlapping segments
// summed before the division (so a bin where one segment's input is weak does not count).
double gainIn(const std::vector<float>& x, const std::vector<float>& y, std::size_t from, std::size_t length,
              std::size_t segment, double f)
{
    const auto turn = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> sxy = 0;
    double sxx = 0;
    for (std::size_t start = from; start + segment <= from + length; start += segment / 2)
    {
        std::complex<double> X = 0, Y = 0, e = 1.0;
        for (std::size_t i = 0; i < segment; ++i, e *= turn)
        {
            const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(segment));
            X += win * double(x[start + i]) * e;
            Y += win * double(y[start + i]) * e;
        }
        sxy += Y * std::conj(X);
        sxx += std::norm(X);
    }
    return std::abs(sxy) / std::max(1e-12, sxx);
}

// The lowest notch between lo and hi Hz: the deepest point of the first run of the gain
// below a quarter of its largest value (found on a 10 % grid), on a grid of 1 % steps.
template <typename Gain>
double lowestNotch(Gain&& gain, double lo, double hi)
{
    double top = 0.0;
    for (double f = lo; f <= hi; f *= 1.1)
        top = std::max(top, gain(f));
    double best = 0.0, bestGain = 1e9;
    for (double f = lo; f <= hi; f *= 1.01)
    {
        const double g = gain(f);
        if (g < 0.25 * top && g < bestGain)
        {
            bestGain = g;
            best = f;
        }
        else if (g >= 0.25 * top && bestGain < 1e9)
            break;
    }
    return best;
}

// The lowest notch of white noise through a circuit, in windows of seven segments centred
// every 0.2 s over the span; the lowest and the highest found.
std::pair<double, double> notchSweep(II_circuit& circuit, int samples, std::size_t segment, double lo, double hi)
{
    vt::runner r(circuit);
    const auto x = vt::noise(samples);
    const auto y = r.run(x, true).left;
    const std::size_t window = 4 * segment;
    double low = 1e9, high = 0.0;
    for (std::size_t centre = 9600; centre + window / 2 <= x.size(); centre += 9600)
    {
        const std::size_t from = centre - window / 2;
        const double f = lowestNotch([&](double hz) { return gainIn(x, y, from, window, segment, hz); }, lo, hi);
        EXPECT_GT(f, 0.0) << "no notch at " << centre;
        low = std::min(low, f);
        high = std::max(high, f);
    }
    return { low, high };
}

// First-order all-pass (c + z^-1) / (1 + c z^-1): N in series reach -pi where each gives
// -pi / N, at tan(w / 2) = tan(pi / 2N) (1 + c) / (1 - c).
double allPassNotch(double c, double stages)
{
    return 2.0 * std::atan(std::tan(M_PI / (2.0 * stages)) * (1.0 + c) / (1.0 - c)) * fs / (2.0 * M_PI);
}

struct sweepCase
{
    const char* type;
    double stages;
    double bottomBreak, topBreak;   // Hz, the break frequencies the sweep's constants give
    double searchLo, searchHi;
};
}   // namespace

// The lowest notch of each phaser sweeps between the notches of the break frequencies its
// sweep constants give at the default depth 0.4 (256..1393 Hz for the Small Stone,
// 1236..5237 Hz for the MuTron): the coefficient at a break f is 2 pi f / fs - 1, so the
// four or six stages put the notch at 108..634 Hz and 360..2121 Hz.
TEST(vorkPhaserSweep, TheLowestNotchSweepsBetweenTheNotchesOfTheBreakFrequencies)
{
    const sweepCase cases[] = {
        { "stone_phaser_VORK_circuit", 4.0, 256, 1393, 50, 1500 },
        { "mutron_phaser_VORK_circuit", 6.0, 1236, 5237, 150, 4000 },
    };
    for (const auto& c : cases)
    {
        auto circuit = rig::make(c.type, false);
        ASSERT_NE(circuit, nullptr);
        rig::change(*circuit, "fLFORate", 0.25);   // slow, so a window sees one setting
        rig::change(*circuit, "fMix", 0.5);
        vt::prepareLikeModule(*circuit, fs);
        const auto [low, high] = notchSweep(*circuit, static_cast<int>(fs * 4.4), 2048, c.searchLo, c.searchHi);
        const double bottom = allPassNotch(2.0 * M_PI * c.bottomBreak / fs - 1.0, c.stages);
        const double top = allPassNotch(2.0 * M_PI * c.topBreak / fs - 1.0, c.stages);
        std::printf("%s lowest notch %.0f..%.0f Hz, from the break frequencies %.0f..%.0f Hz\n", c.type, low, high,
                    bottom, top);
        EXPECT_NEAR(low, bottom, bottom * 0.06) << c.type;
        EXPECT_NEAR(high, top, top * 0.06) << c.type;
    }
}

TEST(vorkPhaserSweep, ADepthOfZeroHoldsTheBreakFrequency)
{
    struct fixed
    {
        const char* type;
        double breakHz;
    };
    for (const auto& c : { fixed { "stone_phaser_VORK_circuit", 479 }, fixed { "mutron_phaser_VORK_circuit", 3466 } })
    {
        auto circuit = rig::make(c.type, false);
        rig::change(*circuit, "fDepth", 0.0);
        vt::prepareLikeModule(*circuit, 44100.0);
        vt::runner r(*circuit);
        r.run(vt::noise(8192));
        auto* core = dynamic_cast<VORK_CircuitWrapper<float, VORK_SmallStonePhaser>*>(circuit.get());
        float coef;
        if (core != nullptr)
            coef = core->core.channel.left.coef;
        else
            coef = dynamic_cast<VORK_CircuitWrapper<float, VORK_MuTronPhaser>*>(circuit.get())->core.channel.left.coef;
        // the sweep's own measure of the break: (1 + a) fs / 2 pi
        EXPECT_NEAR((1.0 + coef) * 44100.0 / (2.0 * M_PI), c.breakHz, c.breakHz * 0.02) << c.type;
    }
}

TEST(vorkPhaserSweep, MixZeroPassesTheInputAndStereoSpreadSeparatesTheSides)
{
    auto dry = rig::make("stone_phaser_VORK_circuit", false);
    rig::change(*dry, "fMix", 0.0);
    vt::prepareLikeModule(*dry, fs);
    vt::runner rd(*dry);
    const auto x = vt::noise(4800);
    const auto out = rd.run(x);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(out.left[i], x[i]) << i;

    auto spread = rig::make("stone_phaser_VORK_circuit", false);
    rig::change(*spread, "iStereo", 1);
    vt::prepareLikeModule(*spread, fs);
    vt::runner rs(*spread);
    const auto o = rs.run(vt::noise(48000));
    double diff = 0;
    for (std::size_t i = 24000; i < o.left.size(); ++i)
        diff += std::fabs(o.left[i] - o.right[i]);
    EXPECT_GT(diff / 24000.0, 0.05);
}

// The UniVibe's lamp swings between lampOffset and lampOffset + lampGain and the
// all-pass coefficients follow the photocell curves of the lamp.
TEST(vorkUniVibe, TheLampAndTheStagesSweepBetweenTheCurvesLimits)
{
    auto circuit = rig::make("univibe_phaser_VORK_circuit", false);
    rig::change(*circuit, "fLFORate", 1.0);
    rig::change(*circuit, "fDepth", 0.5);
    vt::prepareLikeModule(*circuit, fs);
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_UniVibePhaser>*>(circuit.get());
    ASSERT_NE(w, nullptr);
    vt::runner r(*circuit);
    const int n = static_cast<int>(fs * 3);
    const auto x = vt::noise(n);
    std::vector<float> lamp(static_cast<std::size_t>(n));
    vt::stereo out;
    const auto f = circuit->getProcessFunction(true);
    for (int i = 0; i < n; ++i)
    {
        r.src.set(x[i], x[i]);
        f();
        out.left.push_back(circuit->getOutputPin(0)->value[0]);
        lamp[static_cast<std::size_t>(i)] = w->core.channel.lampValue;
    }
    // depth 0.5, rate 1 Hz (q = 0): lamp gain 5, offset 9.3 - 2.5
    EXPECT_FLOAT_EQ(w->core.channel.lampGain, 5.0f);
    EXPECT_FLOAT_EQ(w->core.channel.lampOffset, 6.8f);
    const auto [mn, mx] = std::minmax_element(lamp.begin() + n / 3, lamp.end());
    // the 15 Hz lamp low-pass barely narrows a 1 Hz swing
    EXPECT_NEAR(*mn, 6.8f, 0.3f);
    EXPECT_NEAR(*mx, 11.8f, 0.3f);

    // the stage coefficients follow the photocell curves over the lamp's swing
    float cMin = 1e9f, cMax = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        r.src.set(x[i], x[i]);
        f();
        cMin = std::min(cMin, w->core.channel.stages[3].coef);
        cMax = std::max(cMax, w->core.channel.stages[3].coef);
    }
    EXPECT_NEAR(cMin, uniVibeCellCurve(3, *mn), 0.02f);
    EXPECT_NEAR(cMax, uniVibeCellCurve(3, *mx), 0.02f);
    std::printf("UniVibe lamp %.2f..%.2f, stage-4 break %.0f..%.0f Hz\n", *mn, *mx, cMin * fs / (2 * M_PI),
                cMax * fs / (2 * M_PI));
}

// The UniVibe's lowest notch sweeps between the notches its four stages give at the lamp's
// limits (6.8 and 11.8 at depth 0.5 and rates up to 1 Hz): there the dry path (0.631) and
// the phased one (0.514 times the stages (z^-1 - g) / (1 - g z^-1) - 0.05, g = 1 - c_k)
// cancel best.
TEST(vorkUniVibe, TheLowestNotchSweepsBetweenTheNotchesOfTheLampLimits)
{
    const auto predicted = [](float lampValue) {
        return lowestNotch(
            [lampValue](double f) {
                const auto z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
                std::complex<double> h = 1.0;
                for (int k = 0; k < 4; ++k)
                {
                    const double g = 1.0 - uniVibeCellCurve(k, lampValue);
                    h = (z1 - g) / (1.0 - g * z1) * h - 0.05 * h;
                }
                return std::abs(0.63095737 + 0.5139187 * h);
            },
            20, 8000);
    };
    auto circuit = rig::make("univibe_phaser_VORK_circuit", false);
    rig::change(*circuit, "fLFORate", 0.25);
    rig::change(*circuit, "fDepth", 0.5);
    vt::prepareLikeModule(*circuit, fs);
    const auto [low, high] = notchSweep(*circuit, static_cast<int>(fs * 4.4), 4096, 20, 1000);
    const double bottom = predicted(6.8f), top = predicted(11.8f);
    std::printf("UniVibe lowest notch %.0f..%.0f Hz, from the lamp limits %.0f..%.0f Hz\n", low, high, bottom, top);
    EXPECT_NEAR(low, bottom, bottom * 0.06);
    EXPECT_NEAR(high, top, top * 0.06);
}

// ---------------------------------------------------------------- wahs

namespace
{
template <typename Core>
Core* coreOf(II_circuit& c)
{
    if (auto* w = dynamic_cast<VORK_CircuitWrapper<float, Core>*>(&c))
        return &w->core;
    return nullptr;
}

// The frequency where |out / in| of a low-level noise run peaks, between lo and hi.
double peakOf(const std::vector<float>& x, const std::vector<float>& y, double rate, double lo, double hi)
{
    double best = lo, bestGain = 0;
    const std::size_t n = x.size();
    for (double f = lo; f <= hi; f *= 1.01)
    {
        std::complex<double> sxy = 0, sxx = 0;
        const double w = 2.0 * M_PI * f / rate;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n));
            const auto e = std::polar(win, -w * double(i));
            sxx += double(x[i]) * e;
            sxy += double(y[i]) * e;
        }
        const double g = std::abs(sxy) / std::max(1e-12, std::abs(sxx));
        if (g > bestGain)
        {
            bestGain = g;
            best = f;
        }
    }
    return best;
}
}   // namespace

TEST(vorkWah, AMoreWahWithItsDefaultsSettlesOnItsFirstCurvePoints)
{
    auto c = rig::make("MorleyWah_circuit", false);
    vt::prepareLikeModule(*c, 44100.0);
    vt::runner r(*c);
    r.run(vt::constant(44100, 0.0f));
    auto* core = coreOf<VORK_Morley_Wah<float>>(*c);
    ASSERT_NE(core, nullptr);
    const auto& ch = core->channels[0];
    EXPECT_NEAR(ch.g * 44100.0 / (2.0 * M_PI), 219.0, 1e-3);
    EXPECT_FLOAT_EQ(ch.k, 2.0931449502878077f);
    EXPECT_EQ(ch.lpMix, 0.0f);
    EXPECT_EQ(ch.bpMix, 1.0f);
    EXPECT_EQ(ch.hpMix, 0.0f);
    EXPECT_FLOAT_EQ(ch.gain, 1.9952623149688797f * 0.4731f);
    EXPECT_EQ(ch.oversampler.phaseCount(), 2u);   // 88200 Hz
}

TEST(vorkWah, ThePedalSetsTheCurvesAndTheFilterPeaksAtTheCurvesFrequency)
{
    struct wahCase
    {
        const char* type;
        double pedal, hz;
    };
    const wahCase cases[] = {
        { "VoxWah_circuit", 0.25, 456.507500624 }, { "VoxWah_circuit", 0.7, 1002.6506 },
        { "VoxWah_circuit", 1.0, 2225 },           { "VoxWah_circuit", 2.0, 2225 },
        { "MorleyWah_circuit", 0.5, 1231 },        { "MorleyWah_circuit", 0.9, 2360 },
        { "MorleyWah_circuit", -1.0, 219 },
    };
    for (const auto& w : cases)
    {
        for (bool dbl : { false, true })
        {
            auto c = rig::make(w.type, dbl);
            rig::change(*c, "fPedalWah", w.pedal);
            vt::prepareLikeModule(*c, 48000.0);
            vt::runner r(*c);
            // low level: the shaper is nearly linear there
            auto x = vt::noise(8192, 4321u);
            for (auto& v : x)
                v *= 0.02f;
            r.run(x);
            const auto y = r.run(x);
            const double f = peakOf(x, y.left, 48000.0, 100.0, 5000.0);
            // the undamped filter peaks near its frequency; the heavily damped low MoreWah
            // setting (k = 2.09) only below 400 Hz
            if (w.hz < 300)
                EXPECT_LT(f, 400.0) << w.type << " pedal " << w.pedal;
            else
                EXPECT_NEAR(f, w.hz, w.hz * 0.1) << w.type << " pedal " << w.pedal << (dbl ? " double" : " float");
        }
    }
}

TEST(vorkWah, AShineWahAtMinus200dBGivesExactZeroAndAnyWahAfterResetIsSilentOnSilence)
{
    auto c = rig::make("VoxWah_circuit", false);
    rig::change(*c, "fOutputGain", -200.0);
    vt::prepareLikeModule(*c, 48000.0);
    vt::runner r(*c);
    const auto y = r.run(vt::noise(4800));
    for (std::size_t i = 8; i < y.left.size(); ++i)
        ASSERT_EQ(y.left[i], 0.0f) << i;

    for (const char* type : { "VoxWah_circuit", "MorleyWah_circuit" })
    {
        auto w = rig::make(type, false);
        vt::prepareLikeModule(*w, 48000.0);
        vt::runner rw(*w);
        rw.run(vt::noise(4800));
        vt::prepareLikeModule(*w, 48000.0);
        const auto z = rw.run(vt::constant(4800, 0.0f));
        // T(0) is 0 up to the rounding of the table's offset removal
        EXPECT_LT(vt::peak(z.left), 1.0e-9f) << type;
    }
}

// ---------------------------------------------------------------- rotary

namespace
{
// Instantaneous frequencies of a signal from the intervals between rising zero crossings
// (linearly interpolated), over the samples from..to.
std::pair<double, double> frequencyRange(const std::vector<float>& v, std::size_t from, double rate)
{
    double lo = 1e9, hi = 0, last = -1;
    for (std::size_t i = from + 1; i < v.size(); ++i)
        if (v[i - 1] <= 0.0f && v[i] > 0.0f)
        {
            const double t = double(i - 1) + double(v[i - 1]) / double(v[i - 1] - v[i]);
            if (last >= 0)
            {
                const double f = rate / (t - last);
                lo = std::min(lo, f);
                hi = std::max(hi, f);
            }
            last = t;
        }
    return { lo, hi };
}
}   // namespace

// The horn's Doppler tap swings its delay over 0..2 D samples at the rotor speed, so a
// 1 kHz tone is shifted by up to f x 2 pi x speed x D / fs: the rotor's radius is D
// samples of sound travel.
TEST(vorkRotary, TheHornsDopplerShiftAtFastSpeedFollowsItsSpeedAndRadius)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        auto c = rig::make("rotary_VORK_circuit", false);
        rig::change(*c, "iSpeedKind", 1);   // fast
        vt::prepareLikeModule(*c, fs);
        auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_Rotary>*>(c.get());
        ASSERT_NE(w, nullptr);
        const int n = static_cast<int>(fs * 6);
        std::vector<float> tap(static_cast<std::size_t>(n));
        rig::source src;
        src.feed(*c, "In");
        const auto f = c->getProcessFunction(true);
        for (int i = 0; i < n; ++i)
        {
            src.set(static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * i / fs)), 0.0f);
            f();
            tap[static_cast<std::size_t>(i)] = w->core.channels[0].lastHornTap;
        }
        const auto& horn = w->core.channels[0].horn;
        EXPECT_NEAR(horn.speed, 6.5f, 0.01f);
        EXPECT_EQ(horn.depth, static_cast<int>(78.8614f * 3.2908e-6f * static_cast<float>(fs)));
        const double expected = 1000.0 * 2.0 * M_PI * 6.5 * horn.depth / fs;
        const auto [lo, hi] = frequencyRange(tap, static_cast<std::size_t>(fs * 4), fs);
        EXPECT_NEAR((hi - lo) / 2.0, expected, expected * 0.1) << fs;
        EXPECT_NEAR((hi + lo) / 2.0, 1000.0, 1.0) << fs;
        std::printf("rotary at %.0f Hz: 1 kHz swings %.1f..%.1f Hz (shift %.2f, from speed and radius %.2f)\n", fs, lo,
                    hi, (hi - lo) / 2.0, expected);
    }
}

TEST(vorkRotary, SpeedStatesTextsCabinetsAndBalance)
{
    auto c = rig::make("rotary_VORK_circuit", false);
    vt::prepareLikeModule(*c, 44100.0);
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_Rotary>*>(c.get());
    ASSERT_NE(w, nullptr);
    vt::runner r(*c);
    EXPECT_EQ(c->getParameter("iSpeedList_0").toString(), "Slow");
    EXPECT_EQ(c->getParameter("iSpeedList_1").toString(), "Fast");
    // cabinet row 1 at 44.1 kHz: a horn depth of 11 samples, slow 0.6 Hz
    r.run(vt::noise(44100));
    EXPECT_EQ(w->core.channels[0].horn.depth, 11);
    EXPECT_FLOAT_EQ(w->core.channels[0].horn.target, 0.6f);

    struct stateCase
    {
        int move, kind;
        std::uint8_t state;
        const char* text0;
        const char* text1;
    };
    for (const auto& s : { stateCase { 0, 0, 0, "Thru", "Brake" }, stateCase { 0, 1, 1, "Thru", "Brake" },
                           stateCase { 1, 1, 3, "Slow", "Fast" }, stateCase { 1, 0, 2, "Slow", "Fast" } })
    {
        rig::change(*c, "iMove", s.move);
        rig::change(*c, "iSpeedKind", s.kind);
        r.run(vt::noise(4410));   // past any fade
        EXPECT_EQ(w->core.settings.speedState.current, s.state) << s.move << "/" << s.kind;
        EXPECT_EQ(c->getParameter("iSpeedList_0").toString(), s.text0);
        EXPECT_EQ(c->getParameter("iSpeedList_1").toString(), s.text1);
        EXPECT_EQ(w->core.channels[0].fade, 1.0f);
    }

    for (auto [balance, hornWeight, drumWeight] :
         { std::tuple { 100.0, -1.0f, 0.0f }, std::tuple { -100.0, 0.0f, 1.0f } })
    {
        rig::change(*c, "fBalance", balance);
        r.run(vt::noise(44100));
        EXPECT_NEAR(w->core.channels[0].horn.weight, hornWeight, 1e-4f);
        EXPECT_NEAR(w->core.channels[0].drum.weight, drumWeight, 1e-4f);
    }
    for (int cabinet : { 0, 12, 200 })
    {
        // taken once the wet path has faded out (25 ms)
        rig::change(*c, "iCabinet", cabinet);
        r.run(vt::noise(4410));
        EXPECT_FLOAT_EQ(w->core.channels[0].drum.slow, 0.5f) << cabinet;   // row 0
        EXPECT_FLOAT_EQ(w->core.channels[0].horn.slow, 0.5f) << cabinet;
    }
}

TEST(vorkRotary, ToThruTheOutputFadesOutAndBackInOver12Point5Milliseconds)
{
    auto c = rig::make("rotary_VORK_circuit", false);
    rig::change(*c, "iSpeedKind", 1);
    vt::prepareLikeModule(*c, 48000.0);
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_Rotary>*>(c.get());
    vt::runner r(*c);
    r.run(vt::noise(48000));
    rig::change(*c, "iMove", 0);
    rig::change(*c, "iSpeedKind", 0);
    float lowest = 1.0f;
    int belowOne = 0;
    const auto f = c->getProcessFunction(true);
    for (int i = 0; i < 4800; ++i)
    {
        r.src.set(0.1f, 0.1f);
        f();
        lowest = std::min(lowest, w->core.channels[0].fade);
        belowOne += w->core.channels[0].fade < 1.0f;
    }
    EXPECT_EQ(lowest, 0.0f);
    // out over 600 samples, in over 600, a tick's wait between
    EXPECT_NEAR(belowOne, 1200, 16);
    EXPECT_EQ(w->core.channels[0].horn.speed, 0.0f);
    EXPECT_EQ(w->core.settings.speedState.current, 0);
}

// ---------------------------------------------------------------- ring modulator

namespace
{
// Amplitude of the component at f over a whole number of its cycles.
double amplitudeAt(const std::vector<float>& v, std::size_t from, std::size_t n, double f, double rate)
{
    std::complex<double> s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += double(v[from + i]) * std::polar(1.0, -2.0 * M_PI * f * double(i) / rate);
    return 2.0 * std::abs(s) / double(n);
}
}   // namespace

// A 1 kHz input and a 300 Hz carrier give the sum and difference tones and cancel the
// input, at every rate (the carrier's frequency in Hz does not follow the oversampling).
TEST(vorkRingmod, SumAndDifferenceTonesWithTheInputSuppressedAtEveryRate)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (bool dbl : { false, true })
        {
            auto c = rig::make("GonkRingmod_circuit", dbl);
            rig::change(*c, "fRate", 150.0);   // a 300 Hz carrier
            rig::change(*c, "fMix", 1.0);
            rig::change(*c, "fTone", 0.0);
            vt::prepareLikeModule(*c, fs);
            vt::runner r(*c);
            const int n = static_cast<int>(fs * 1.1);
            std::vector<float> x(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                x[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * i / fs));
            const auto y = r.run(x);
            const auto from = static_cast<std::size_t>(fs * 0.1);
            const auto len = static_cast<std::size_t>(fs);
            const double input = amplitudeAt(y.left, from, len, 1000.0, fs);
            const double low = amplitudeAt(y.left, from, len, 700.0, fs);
            const double high = amplitudeAt(y.left, from, len, 1300.0, fs);
            EXPECT_GT(low, 0.1) << fs;
            EXPECT_GT(high, 0.1) << fs;
            EXPECT_LT(20.0 * std::log10(input / 0.5), -40.0) << fs << (dbl ? " double" : " float");
            if (! dbl)
                std::printf("ring mod at %.0f Hz: 700 Hz %.3f, 1300 Hz %.3f, 1 kHz %.1f dB below the input\n", fs, low,
                            high, -20.0 * std::log10(input / 0.5));
        }
}

TEST(vorkRingmod, MixZeroPassesTheInputAndTheCarrierEndsAreFixed)
{
    using ch = RingmodChannel<double>;
    for (double tone : { 0.0, 0.3, 1.0 })
    {
        EXPECT_DOUBLE_EQ(ch::carrier(0.0, tone), -1.0) << tone;
        EXPECT_DOUBLE_EQ(ch::carrier(1.0, tone), 1.0) << tone;
        EXPECT_DOUBLE_EQ(ch::carrier(-1.0, tone), 1.0) << tone;
    }
    auto c = rig::make("GonkRingmod_circuit", false);
    rig::change(*c, "fMix", 0.0);
    vt::prepareLikeModule(*c, 48000.0);
    vt::runner r(*c);
    // two tones inside the oversampler's flat band
    std::vector<float> x(48000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0)
                                  + 0.2 * std::sin(2.0 * M_PI * 7000.0 * double(i) / 48000.0));
    const auto y = r.run(x);
    // the dry path comes through the band-limiting filters: the same, late by their latency
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_GonkRingmod<float>>*>(c.get());
    ASSERT_NE(w, nullptr);
    const auto& os = w->core.channels[0].oversampler;
    EXPECT_EQ(os.phaseCount(), 4u);   // 192 kHz
    const std::size_t latency = os.latencySamples();
    ASSERT_GT(latency, 0u);
    for (std::size_t i = 24000; i < x.size(); ++i)
        ASSERT_NEAR(y.left[i], x[i - latency], 1e-3) << i;
}

// ---------------------------------------------------------------- vibrato

TEST(vorkVibrato, DefaultsDepthsAndSyncedRates)
{
    auto c = rig::make("vibratoVORK_circuit", true);
    vt::prepareLikeModule(*c, 44100.0);
    auto* w = dynamic_cast<VORK_CircuitWrapper<double, VORK_VibratoCE1>*>(c.get());
    ASSERT_NE(w, nullptr);
    vt::runner r(*c);
    r.run(vt::noise(4410));
    const auto& ch = w->core.channels[0];
    EXPECT_FLOAT_EQ(ch.baseDelay, 77.175f);
    EXPECT_EQ(ch.left.length(), 530u);
    EXPECT_NEAR(ch.sweepTime, 36.75f, 1e-3f);
    EXPECT_EQ(ch.modulation, 1.0f);
    EXPECT_NEAR(ch.lfo.increment * 44100.0f, 8.0f, 1e-4f);

    rig::change(*c, "fLFODepth", 0.05);
    r.run(vt::noise(44100));
    EXPECT_NEAR(ch.modulation, 0.5f, 1e-4f);

    struct syncCase
    {
        int index;
        float hz;
    };
    rig::change(*c, "iSync", 1);
    for (const auto& s : { syncCase { 7, 4.0f }, syncCase { 10, 3.2f }, syncCase { 0, 12.0f }, syncCase { 20, 3.2f } })
    {
        rig::change(*c, "iSyncIndex", s.index);
        r.run(vt::noise(44100));   // the rate glides there over 0.125 s
        EXPECT_NEAR(ch.lfo.increment * 44100.0f, s.hz, 1e-3f) << s.index;
    }
    // while synced a free rate waits; switching sync off glides to it
    rig::change(*c, "fLFORate", 6.0);
    r.run(vt::noise(4410));
    EXPECT_NEAR(ch.lfo.increment * 44100.0f, 3.2f, 1e-3f);
    rig::change(*c, "iSync", 0);
    r.run(vt::noise(44100));
    EXPECT_NEAR(ch.lfo.increment * 44100.0f, 6.0f, 1e-3f);
}

// A sine's pitch swings at the LFO rate: the instantaneous frequency of the left output
// repeats at 8 Hz with the swing the sweep gives.
TEST(vorkVibrato, ASinesPitchSwingsAtTheLfoRate)
{
    constexpr double fs = 48000.0;
    auto c = rig::make("vibratoVORK_circuit", false);
    vt::prepareLikeModule(*c, fs);
    vt::runner r(*c);
    std::vector<float> x(static_cast<std::size_t>(fs * 2));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(i) / fs));
    const auto y = r.run(x, vt::constant(static_cast<int>(x.size()), 0.0f));
    // frequency per crossing, then its maxima a cycle of the LFO apart
    std::vector<std::pair<double, double>> f;   // (time, frequency)
    double last = -1;
    for (std::size_t i = static_cast<std::size_t>(fs / 2); i < y.left.size(); ++i)
        if (y.left[i - 1] <= 0.0f && y.left[i] > 0.0f)
        {
            const double t = double(i - 1) + double(y.left[i - 1]) / double(y.left[i - 1] - y.left[i]);
            if (last >= 0)
                f.emplace_back(t, fs / (t - last));
            last = t;
        }
    ASSERT_GT(f.size(), 100u);
    double lo = 1e9, hi = 0;
    for (const auto& [t, v] : f)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(hi - lo, 20.0);   // a swing of several cents around 1 kHz
    int peaks = 0;
    for (std::size_t i = 1; i + 1 < f.size(); ++i)
        peaks += f[i].second > f[i - 1].second && f[i].second >= f[i + 1].second
                 && f[i].second > (hi + lo) / 2 + (hi - lo) / 4;
    EXPECT_NEAR(peaks, 12, 1);   // 1.5 s at 8 Hz
}

// ---------------------------------------------------------------- doubler

TEST(vorkDoubler, DefaultsEventsAndTheFirstSampleAfterReset)
{
    for (bool dbl : { false, true })
    {
        auto c = rig::make("StDoubler_circuit", dbl);
        vt::prepareLikeModule(*c, 44100.0);
        vt::runner r(*c);
        const auto first = r.run(vt::constant(1, 0.5f));
        DoublerChannel<double> const* d = nullptr;
        DoublerChannel<float> const* f = nullptr;
        if (dbl)
            d = &dynamic_cast<VORK_CircuitWrapper<double, VORK_StereoDoubler<double>>*>(c.get())->core.channels[0];
        else
            f = &dynamic_cast<VORK_CircuitWrapper<float, VORK_StereoDoubler<float>>*>(c.get())->core.channels[0];
        const double dry = dbl ? d->gains.dry : f->gains.dry, wet = dbl ? d->gains.wet : f->gains.wet;
        EXPECT_NEAR(dry, 0.38268, 1e-4);
        EXPECT_NEAR(wet, 0.92388, 1e-4);
        // the old tap is delay 0, the crossfade starts at theta 0
        EXPECT_NEAR(first.left[0], (dry + wet) * 0.5, 1e-6);
        EXPECT_EQ(dbl ? d->fadeLength : f->fadeLength, 5512);
        EXPECT_EQ(dbl ? d->buffer.size() : f->buffer.size(), 8821u);
        EXPECT_NEAR(dbl ? d->largestDelay : f->largestDelay, 1323.0, 1e-3);
        EXPECT_NEAR(dbl ? d->exponent : f->exponent, 1.000102, 2e-6);   // the unmapped default 0.8

        // events come L to 2 L samples apart and the delays stay below Dmax
        std::vector<int> gaps;
        int last = 0;
        std::int32_t prev = dbl ? d->countdown : f->countdown;
        const auto fn = c->getProcessFunction(true);
        for (int i = 1; i < 44100 * 20; ++i)
        {
            r.src.set(0.1f, 0.1f);
            fn();
            const std::int32_t now = dbl ? d->countdown : f->countdown;
            if (now > prev)
            {
                gaps.push_back(i - last);
                last = i;
                EXPECT_LT(dbl ? d->nextDelay : f->nextDelay, 1323u);
            }
            prev = now;
        }
        ASSERT_GT(gaps.size(), 60u);
        for (std::size_t k = 1; k < gaps.size(); ++k)
        {
            EXPECT_GE(gaps[k], 5512);
            EXPECT_LE(gaps[k], 2 * 5512 + 1);
        }
    }
}

TEST(vorkDoubler, IntensityShapesTheDrawAndSeparationIsHeldInsideTheLine)
{
    auto c = rig::make("StDoubler_circuit", false);
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_StereoDoubler<float>>*>(c.get());
    struct knob
    {
        double value, exponent;
    };
    for (const auto& k :
         { knob { 0.8, 1.0000925 }, knob { 1.0, 1.0 }, knob { 0.5, 1.88 }, knob { 0.2, 98.0 }, knob { 0.0, 904.5 } })
    {
        rig::change(*c, "fIntensity", k.value);
        vt::prepareLikeModule(*c, 44100.0);
        vt::runner r(*c);
        r.run(vt::noise(64));
        EXPECT_NEAR(w->core.channels[0].exponent, k.exponent, (k.exponent - 0.9999) * 0.01) << k.value;
    }
    rig::change(*c, "fSeparation", 1000.0);
    vt::prepareLikeModule(*c, 44100.0);
    vt::runner r(*c);
    r.run(vt::noise(44100));
    EXPECT_EQ(w->core.channels[0].largestDelay, 8820.0f);
}

// ---------------------------------------------------------------- Zyl filters

namespace
{
template <typename Core>
Core* zylOf(II_circuit& c)
{
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, Core>*>(&c);
    return w != nullptr ? &w->core : nullptr;
}

double baseCoefOf(double hz, double fs)
{
    const double e = hz * 0.87271 / fs;
    return (e * 0.426 + 1.0) * e;
}
}   // namespace

TEST(vorkZylFilter, TheLfoSwingsTheCutoffByItsDepthAndTheDefaultsSitAtTheLimit)
{
    auto c = rig::make("zyl_modfilter_VORK_circuit", false);
    vt::prepareLikeModule(*c, 44100.0);
    vt::runner r(*c);
    r.run(vt::noise(4410));
    auto* z = zylOf<VORK_ZylModFilter>(*c);
    ASSERT_NE(z, nullptr);
    EXPECT_FLOAT_EQ(z->channel.coef, 40000.0f / 88200.0f);

    rig::change(*c, "fFrequency", 1000.0);
    rig::change(*c, "fLFODepth", 0.5);
    rig::change(*c, "fLFORate", 2.0);
    r.run(vt::noise(44100));
    float lo = 1e9f, hi = 0.0f;
    const auto f = c->getProcessFunction(true);
    for (int i = 0; i < 44100; ++i)
    {
        r.src.set(0.1f, 0.1f);
        f();
        lo = std::min(lo, z->channel.coef);
        hi = std::max(hi, z->channel.coef);
    }
    // exp(+-4 d^2) around the set frequency's coefficient
    const double base = baseCoefOf(1000.0, 44100.0);
    EXPECT_NEAR(hi / base, std::exp(1.0), 0.02);
    EXPECT_NEAR(lo / base, std::exp(-1.0), 0.01);
}

TEST(vorkZylFilter, AModeChangeFadesOver20000SamplesAndModesAbove4TakeTheLast)
{
    auto c = rig::make("zyl_modfilter_VORK_circuit", false);
    vt::prepareLikeModule(*c, 48000.0);
    vt::runner r(*c);
    auto* z = zylOf<VORK_ZylModFilter>(*c);
    r.run(vt::noise(4800));
    rig::change(*c, "iMode", 2);   // its present value: no fade
    r.run(vt::noise(480));
    EXPECT_EQ(z->channel.fade, 1.0f);
    rig::change(*c, "iMode", 9);
    r.run(vt::noise(8));
    EXPECT_EQ(z->channel.toOutput, 4u);
    EXPECT_EQ(z->channel.fromOutput, 2u);
    int n = 0;
    const auto f = c->getProcessFunction(true);
    while (z->channel.fade < 1.0f && n < 100000)
    {
        r.src.set(0.1f, 0.1f);
        f();
        ++n;
    }
    EXPECT_NEAR(n, 20000, 40);
}

TEST(vorkZylAutowah, TheCutoffRestsAtTheFrequencyInSilenceAndOpensWithTheLevel)
{
    auto c = rig::make("zyl_autowah_VORK_circuit", false);
    vt::prepareLikeModule(*c, 44100.0);
    vt::runner r(*c);
    auto* z = zylOf<VORK_ZylAutoWah>(*c);
    ASSERT_NE(z, nullptr);
    r.run(vt::constant(44100, 0.0f));
    EXPECT_NEAR(z->channel.coef, baseCoefOf(300.0, 44100.0), 1e-6);
    r.run(vt::square(44100));   // an envelope near 1: the exponent is limited, the cutoff at its top
    EXPECT_NEAR(z->channel.coef, 40000.0f / 88200.0f, 1e-5f);
    r.run(vt::constant(44100 * 2, 0.0f));
    EXPECT_NEAR(z->channel.coef, baseCoefOf(300.0, 44100.0), 1e-5);

    rig::change(*c, "fLFODepth", 0.0);
    r.run(vt::square(44100));
    EXPECT_NEAR(z->channel.coef, baseCoefOf(300.0, 44100.0), 1e-6);
}

// ---------------------------------------------------------------- start-up tables

TEST(vorkStartupTables, CurvesPositionsAndNames)
{
    using curve = VORK_BreakpointCurve<float>;
    EXPECT_FLOAT_EQ(curve::lookup(0.5f, bbdDelayMixCurve()), 0.526f);
    EXPECT_FLOAT_EQ(curve::lookup(0.5f, warpDelayMixCurve()), 0.4f);
    EXPECT_FLOAT_EQ(curve::lookup(0.9f, warpDelayMixCurve()), 1.0f);
    EXPECT_FLOAT_EQ(curve::lookup(2.0f, bbdDelayTimeWarpCurve()), 1.0f);
    EXPECT_EQ(bbdDelayMixCurve().points.size(), 12u);
    EXPECT_EQ(warpDelayMixCurve().points.size(), 11u);
    EXPECT_NEAR(bbdDelayTimePosition(360.0f), 0.94252874f, 1e-5f);
    EXPECT_NEAR(bbdDelayTimePosition(380.0f), 0.59051724f, 1e-5f);
    EXPECT_NEAR(bbdDelayTimePosition(400.0f), 0.19540229f, 1e-5f);
    EXPECT_STREQ(smartHarmKeyName(3), "G");
    EXPECT_STREQ(smartHarmKeyName(0), "E");
    EXPECT_STREQ(smartHarmScaleName(11), "Dom 7");
    EXPECT_STREQ(smartHarmScaleName(0), "Maj");
    EXPECT_STREQ(smartHarmKeyName(12), "");
    EXPECT_STREQ(smartHarmScaleName(-1), "");
}
