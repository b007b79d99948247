// What the auto panner, the Zyl vibrato, the flangers, the multistage chorus and the
// harmonizer are for: the pan law over an LFO cycle, the delay sweep ranges measured by
// the echoes of a pulse train over a whole sweep, and the harmony of each interval.
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_DenseLayer.h"
#include "common/vork/mod/VORK_ModDimChorus.h"
#include "common/vork/mod/VORK_ModFlangers.h"
#include "common/vork/mod/VORK_ModHarmonizer.h"
#include "common/vork/mod/VORK_ModPanner.h"
#include "common/vork/mod/VORK_ModRotary.h"
#include "tests/vork/vork_pitch_support.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double centre = 0.70794576;   // -3 dB on each side
constexpr double panLevel = centre * 1.4142135;

// ---------------------------------------------------------------- echo positions

struct span
{
    double lo = 1e9, hi = -1e9;   // samples
};

// One pulse every `spacing` samples into both inputs; the echoes of each pulse are the
// groups of non-zero output samples (groups apart by three silent samples), each placed
// at its centroid. Interpolating reads keep the centroid at the fractional delay.
span echoSpan(II_circuit& c, double seconds, int spacing, double fs, bool right)
{
    vt::runner r(c);
    const auto n = static_cast<std::size_t>(seconds * fs);
    std::vector<float> x(n, 0.0f);
    for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(spacing))
        x[i] = 1.0f;
    const auto y = r.run(x);
    const auto& out = right ? y.right : y.left;
    span s;
    const auto settle = static_cast<std::size_t>(0.5 * fs) / spacing * spacing;
    for (std::size_t p = settle; p + spacing <= n; p += static_cast<std::size_t>(spacing))
    {
        double sum = 0, moment = 0;
        int quiet = 0;
        auto close = [&] {
            const double pos = std::fabs(sum) > 0.05 ? moment / sum : -1.0;
            if (pos > 2.0)   // the dry pulse itself sits at 0
            {
                s.lo = std::min(s.lo, pos);
                s.hi = std::max(s.hi, pos);
            }
            sum = moment = 0;
        };
        for (int k = 0; k < spacing; ++k)
        {
            const double v = out[p + static_cast<std::size_t>(k)];
            if (std::fabs(v) < 1e-5)
            {
                if (++quiet == 3)
                    close();
                continue;
            }
            quiet = 0;
            sum += v;
            moment += v * k;
        }
        close();
    }
    return s;
}

struct sweepCase
{
    const char* typeName;
    std::vector<std::pair<const char*, double>> settings;
    double loMs, hiMs;     // the sweep's ends
    double extraSamples;   // cubic reads answer one sample later
};

// Rates slow enough that the pulses (every 1024 samples) land close to the turning points.
const sweepCase sweepCases[] = {
    { "zylFlangerVORK_circuit", { { "fLFODepth", 0.0 }, { "fFeedback", 0.0 }, { "fMix", 1.0 } }, 0.825, 0.875, 0 },
    { "zylFlangerVORK_circuit", { { "fLFODepth", 0.15 }, { "fFeedback", 0.0 }, { "fMix", 1.0 } }, 1.05, 1.65, 0 },
    { "zylFlangerVORK_circuit", { { "fLFODepth", 0.5 }, { "fFeedback", 0.0 }, { "fMix", 1.0 } }, 1.78, 4.24, 0 },
    { "zylFlangerVORK_circuit", { { "fLFODepth", 1.0 }, { "fFeedback", 0.0 }, { "fMix", 1.0 } }, 3.475, 10.225, 0 },
    { "flangerVORK_circuit", { { "fLFODepth", 0.25 }, { "fPreDelay", 0.5 }, { "fFeedback", 0.5 } }, 3.0, 3.85, 1 },
    { "flangerVORK_circuit", { { "fLFODepth", 0.5 }, { "fPreDelay", 0.25 }, { "fFeedback", 0.5 } }, 0.85, 3.85, 1 },
    { "flangerVORK_circuit", { { "fLFODepth", 1.0 }, { "fPreDelay", 0.75 }, { "fFeedback", 0.5 } }, 6.5, 18.5, 1 },
    // one voice pair, smoothed LFO: every tap sweeps from the base delay over the depth
    { "MultiChorusVORK_circuit",
      { { "fLFODepth", 0.5 },
        { "fPreDelay", 0.5 },
        { "fMix", 1.0 },
        { "fLoCut", 0.0 },
        { "iVoices", 0 },
        { "iLFOShape", 1 } },
      6.0,
      12.0,
      1 },
    { "MultiChorusVORK_circuit",
      { { "fLFODepth", 0.7 },
        { "fPreDelay", 0.3 },
        { "fMix", 1.0 },
        { "fLoCut", 0.0 },
        { "iVoices", 0 },
        { "iLFOShape", 1 } },
      2.16,
      13.92,
      1 },
};
}   // namespace

TEST(vorkModulationSweeps, FlangerAndChorusDelaysSweepTheirRangesWithin1Percent)
{
    for (const auto& sc : sweepCases)
        for (double fs : { 44100.0, 48000.0 })
            for (bool right : { false, true })
            {
                auto c = rig::make(sc.typeName, false);
                ASSERT_NE(c, nullptr);
                for (const auto& [name, v] : sc.settings)
                    rig::change(*c, name, v);
                rig::change(*c, "fLFORate", 0.1);
                vt::prepareLikeModule(*c, fs);
                const auto s = echoSpan(*c, 10.6, 1024, fs, right);
                const double lo = sc.loMs * 0.001 * fs + sc.extraSamples;
                const double hi = sc.hiMs * 0.001 * fs + sc.extraSamples;
                const auto label = juce::String(sc.typeName) + " " + juce::String(sc.settings[0].second) + " "
                                   + juce::String(fs) + (right ? " right" : " left");
                EXPECT_NEAR(s.lo, lo, 0.01 * lo) << label;
                EXPECT_NEAR(s.hi, hi, 0.01 * hi) << label;
            }
}

// The Zyl vibrato sweeps between its base delay nint(2 ms) + 1 and that plus
// nint(13 ms x depth) + 1 samples.
TEST(vorkModulationSweeps, ZylVibratoSweepsFromTheBaseDelayOverTheDepth)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (double depth : { 0.2, 0.5, 1.0 })
        {
            auto c = rig::make("zylVibratoVORK_circuit", true);
            rig::change(*c, "fDepth", depth);
            rig::change(*c, "fRate", 0.05);
            rig::change(*c, "fShape", 0.0);
            vt::prepareLikeModule(*c, fs);
            const double base = std::round(0.002 * fs) + 1;
            const double sweep = std::round(0.013 * depth * fs) + 1;
            // pulses just further apart than the longest delay
            const auto s = echoSpan(*c, 20.6, static_cast<int>(0.016 * fs), fs, false);
            EXPECT_NEAR(s.lo, base, 0.01 * base) << fs << " " << depth;
            EXPECT_NEAR(s.hi, base + sweep, 0.01 * (base + sweep)) << fs << " " << depth;
        }
}

TEST(vorkFlangers, TheTapersFollowTheirBreakpointsAndPassValuesOutsideThem)
{
    const std::initializer_list<std::pair<float, float>> time = {
        { 0.0f, 0.0f }, { 0.25f, 0.85f }, { 0.5f, 3.0f }, { 0.75f, 6.5f }, { 1.0f, 12.0f }
    };
    struct row
    {
        float in, out;
    };
    for (const auto& r : { row { 0.0f, 0.0f }, row { 0.125f, 0.425f }, row { 0.5f, 3.0f }, row { 0.875f, 9.25f },
                           row { 1.0f, 12.0f }, row { 1.5f, 1.5f }, row { -0.2f, -0.2f } })
        EXPECT_FLOAT_EQ(zylFlangerTaper(time, r.in), r.out) << r.in;
    EXPECT_TRUE(std::isnan(zylFlangerTaper(time, std::nanf(""))));
}

// ---------------------------------------------------------------- auto panner

TEST(vorkPanner, TheStaticPositionFollowsTheEqualPowerLaw)
{
    for (double pan : { -100.0, -50.0, 0.0, 30.0, 100.0 })
    {
        auto c = rig::make("pannerVORK_circuit", false);
        rig::change(*c, "fPan", pan);
        vt::prepareLikeModule(*c, 48000.0);
        vt::runner r(*c);
        const auto y = r.run(vt::constant(4800, 0.5f));
        const double angle = (pan * 0.01 + 1.0) * M_PI / 4.0;
        EXPECT_NEAR(y.left.back(), 0.5 * std::cos(angle) * panLevel, 1e-5) << pan;
        EXPECT_NEAR(y.right.back(), 0.5 * std::sin(angle) * panLevel, 1e-5) << pan;
    }
}

// Over one LFO cycle at full depth the two sides swap: at every sample the gains sum to
// the centre level, the left one is silent at a quarter cycle and full at three
// quarters, and the shape sets how long each side stays at its extreme.
TEST(vorkPanner, LeftAndRightGainsFollowThePanLawOverOneLfoCycle)
{
    constexpr double fs = 48000.0, rate = 2.0;
    const int period = static_cast<int>(fs / rate);
    struct shapeCase
    {
        double shape;
        double heldFraction;   // of the cycle with the left side silent
    };
    for (const auto& sc : { shapeCase { 1.0, 0.0 }, shapeCase { 0.5, 0.225 }, shapeCase { 0.0, 0.45 } })
    {
        auto c = rig::make("pannerVORK_circuit", false);
        rig::change(*c, "fDepth", 1.0);
        rig::change(*c, "fRate", rate);
        rig::change(*c, "fShape", sc.shape);
        vt::prepareLikeModule(*c, fs);
        vt::runner r(*c);
        const auto y = r.run(vt::constant(period * 2, 1.0f));
        int held = 0, quietest = 0, loudest = 0;
        for (int i = period; i < 2 * period; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            ASSERT_NEAR(y.left[k] + y.right[k], centre, 1e-5) << i;
            held += y.left[k] < 1e-4f;
            if (y.left[k] < y.left[static_cast<std::size_t>(quietest)])
                quietest = i;
            if (y.left[k] > y.left[static_cast<std::size_t>(loudest)])
                loudest = i;
        }
        EXPECT_NEAR(double(held) / period, sc.heldFraction, 0.01) << sc.shape;
        EXPECT_NEAR(y.left[static_cast<std::size_t>(loudest)], centre, 1e-4);
        if (sc.shape == 1.0)   // a triangle: one turning point each way, linear between
        {
            // the cycle restarts at the first control tick after prepare, the 4th sample
            EXPECT_NEAR(quietest - period, period / 4 + 4, 1);
            EXPECT_NEAR(loudest - period, 3 * period / 4 + 4, 1);
            EXPECT_NEAR(y.left[static_cast<std::size_t>(period + period / 2)], 0.5 * centre, 1e-3);
        }
    }
}

TEST(vorkPanner, TheInterChannelDelayLagsOneSideAndStaysInsideTheLine)
{
    struct delayCase
    {
        double us;
        std::size_t left, right;   // where the pulse comes out, samples
    };
    for (const auto& d : { delayCase { -500, 22, 0 }, delayCase { 1000, 0, 44 }, delayCase { 5.0e6, 0, 4410 } })
    {
        auto c = rig::make("pannerVORK_circuit", false);
        rig::change(*c, "fDelay", d.us);
        vt::prepareLikeModule(*c, 44100.0);
        vt::runner r(*c);
        // after the 0.1 s crossfade to the new delay
        const std::size_t start = 8820;
        auto x = vt::constant(static_cast<int>(start) + 8000, 0.0f);
        x[start] = 1.0f;
        const auto y = r.run(x);
        auto at = [](const std::vector<float>& v) {
            return static_cast<std::size_t>(std::max_element(v.begin() + start, v.end()) - v.begin()) - start;
        };
        EXPECT_EQ(at(y.left), d.left) << d.us;
        EXPECT_EQ(at(y.right), d.right) << d.us;
    }
}

// ---------------------------------------------------------------- harmonizer

namespace
{
// An interval either walks up the C major scale by a number of its notes (an octave lower
// for the low ones) or is a fixed shift.
struct harmonyCase
{
    int index;
    int scaleSteps;   // 0: fixed
    int fixedShift;
    bool low;
};

const harmonyCase harmonyCases[] = {
    { 0, 1, 0, false },   { 1, 2, 0, false },  { 2, 0, 5, false }, { 3, 0, 7, false },    { 4, 5, 0, false },
    { 5, 6, 0, false },   { 6, 0, 12, false }, { 7, 6, 0, true },  { 8, 5, 0, true },     { 9, 0, -5, false },
    { 10, 0, -7, false }, { 11, 2, 0, true },  { 12, 1, 0, true }, { 13, 0, -12, false },
};

constexpr int cMajor[] = { 0, 2, 4, 5, 7, 9, 11 };

int harmonyShift(const harmonyCase& h, int note)
{
    if (h.scaleSteps == 0)
        return h.fixedShift;
    const int at = static_cast<int>(std::find(std::begin(cMajor), std::end(cMajor), note) - std::begin(cMajor));
    const int up = at + h.scaleSteps;
    const int shift = cMajor[up % 7] + 12 * (up / 7) - note;
    return h.low ? shift - 12 : shift;
}
}   // namespace

// Key C, scale major: each scale note from C4 to B4 comes out at the interval the key and
// scale give it (a major or a minor third, a fourth that stays fixed, ...), within 5 cents.
TEST(vorkHarmonizer, EachIntervalOfACMajorScaleNoteLandsOnTheScaleWithin5Cents)
{
    for (double fs : { 44100.0, 48000.0 })
        for (const auto& h : harmonyCases)
            for (int note : cMajor)
            {
                auto c = rig::make("SmartHarmVORK_circuit", false);
                ASSERT_NE(c, nullptr);
                rig::change(*c, "iKey", 8);   // C
                rig::change(*c, "iScale", 0);
                rig::change(*c, "iPitch1", h.index);
                rig::change(*c, "fPitch2Vol", -200);   // voice 1 alone
                rig::change(*c, "fMix", 1);
                vt::prepareLikeModule(*c, fs);
                vt::runner r(*c);
                const double f = 261.6255653 * std::pow(2.0, note / 12.0);
                const auto out = r.run(vt::sine(static_cast<int>(fs * 1.5), f, fs), true);
                const int shift = harmonyShift(h, note);
                const double expected = f * std::pow(2.0, shift / 12.0);
                const double got = vt::fundamentalNear(out.left, static_cast<std::size_t>(fs), fs, expected);
                EXPECT_NEAR(1200.0 * std::log2(got / expected), 0.0, 5.0)
                    << vorkHarmIntervals[h.index].text << " from semitone " << note << " (" << shift << ") at " << fs;
            }
}

// ---------------------------------------------------------------- shared services

TEST(vorkServices, TimeToSamplesInDoublePrecisionRoundsHalvesUp)
{
    struct row
    {
        double a, b;
        std::uint64_t c, samples;
    };
    for (const auto& r : { row { 10, 44100, 1000, 441 }, row { 0.5, 3, 1, 2 }, row { 2.5, 1, 1, 3 },
                           row { 1.0e-3, 96000, 1, 96 }, row { 5, 1, 0, 0 }, row { -3, 1, 1, 0 } })
        EXPECT_EQ(samplesFromTime(r.a, r.b, r.c), r.samples) << r.a << " " << r.b << " " << r.c;
    EXPECT_EQ(samplesFromTime(std::nan(""), 1.0, std::uint64_t(1)), 0u);
}

namespace
{
// tanh over -4..4, then the identity over -1..1
template <typename T>
VORK_DenseTables<T> denseTables()
{
    T tanhRow[1024], line[1024];
    for (int i = 0; i < 1024; ++i)
    {
        tanhRow[i] = std::tanh(T(-4) + T(8) * T(i) / T(1023));
        line[i] = T(-1) + T(2) * T(i) / T(1023);
    }
    VORK_DenseTables<T> t;
    t.first = VORK_Table1024<T>::build(tanhRow, T(-4), T(4), T(0), false, T(1), T(1), 1);
    t.second = VORK_Table1024<T>::build(line, T(-1), T(1), T(0), false, T(1), T(1), 1);
    return t;
}

template <typename T>
void checkDenseLayer()
{
    const auto tables = denseTables<T>();
    VORK_DenseLayer<T> empty;
    T x = T(0.7);
    VORK_DenseLayer<T>::evaluate(x, empty, tables);
    EXPECT_EQ(x, T(0));   // no hidden units

    VORK_DenseLayer<T> layer;
    layer.inputWeights = { { T(0.5) }, { T(-1) } };
    layer.outputWeights = { { T(2) }, { T(1), T(0.5) } };
    layer.sized();
    for (const double in : { -1.0, 0.0, 0.3, 1.0 })
    {
        x = T(in);
        VORK_DenseLayer<T>::evaluate(x, layer, tables);
        EXPECT_NEAR(double(x), 2.0 * std::tanh(0.5 * in) + 1.5 * std::tanh(-in), 2e-3) << in;
        EXPECT_NEAR(double(layer.hidden[1]), std::tanh(-in), 2e-3) << in;
    }
    // far outside the first table: its end, so the output stays bounded
    x = T(1.0e6);
    VORK_DenseLayer<T>::evaluate(x, layer, tables);
    EXPECT_NEAR(double(x), 2.0 * std::tanh(4.0) - 1.5 * std::tanh(4.0), 2e-3);
}
}   // namespace

TEST(vorkServices, TheDenseLayerSumsItsUnitsThroughBothTablesInEitherPrecision)
{
    checkDenseLayer<float>();
    checkDenseLayer<double>();
}

// The harmonizer names what its controls chose; values outside the lists are held to
// their ends.
TEST(vorkHarmonizer, TheTextReadOutsNameTheKeyScaleAndIntervals)
{
    struct row
    {
        const char* control;
        double value;
        const char* readOut;
        const char* text;
    };
    auto c = rig::make("SmartHarmVORK_circuit", true);
    vt::prepareLikeModule(*c, 48000.0);
    for (const auto& r : { row { "iKey", 8, "sKey", "C" }, row { "iKey", 20, "sKey", "D#" },
                           row { "iKey", -3, "sKey", "E" }, row { "iScale", 13, "sScale", "Pent Mj" },
                           row { "iScale", 99, "sScale", "Pent Mn" }, row { "iPitch1", 7, "sPitch1", "7th Low" },
                           row { "iPitch2", 13, "sPitch2", "Oct Down" }, row { "iPitch2", 2.9, "sPitch2", "4th" } })
    {
        rig::change(*c, r.control, r.value);
        EXPECT_EQ(c->getParameter(r.readOut).toString(), juce::String(r.text)) << r.control << " " << r.value;
    }
}

// The interval list the selectors index, with each entry's shift, and the voices'
// default intervals on a fresh harmonizer.
TEST(vorkHarmonizer, TheIntervalListAndTheDefaultVoices)
{
    const std::pair<const char*, int> expected[14] = { { "2nd", 2 },       { "3rd", 4 },       { "4th", 5 },
                                                       { "5th", 7 },       { "6th", 9 },       { "7th", 11 },
                                                       { "Oct", 12 },      { "7th Low", -1 },  { "6th Low", -3 },
                                                       { "5th Low", -5 },  { "4th Low", -7 },  { "3rd Low", -8 },
                                                       { "2nd Low", -10 }, { "Oct Down", -12 } };
    ASSERT_EQ(std::size(vorkHarmIntervals), 14u);
    for (size_t i = 0; i < 14; ++i)
    {
        EXPECT_STREQ(vorkHarmIntervals[i].text, expected[i].first) << i;
        EXPECT_EQ(vorkHarmIntervals[i].shift, expected[i].second) << i;
    }
    for (bool dp : { false, true })
    {
        auto c = rig::make("SmartHarmVORK_circuit", dp);
        vt::prepareLikeModule(*c, 48000.0);
        EXPECT_EQ(c->getParameter("sPitch1").toString(), "3rd");
        EXPECT_EQ(c->getParameter("sPitch2").toString(), "5th");
    }
}

// ---------------------------------------------------------------- dim chorus

// One or two buttons stay held: a third press lets go of the one held longest, and the
// last held button cannot be released. The circuit reads the buttons back as held.
TEST(vorkDimChorus, TheButtonsKeepOneOrTwoHeldAndReadBackAsTheCoreHoldsThem)
{
    struct step
    {
        int button;
        int value;
        int expected[4];
    };
    const step steps[] = {
        { 1, 1, { 1, 0, 0, 1 } },                             // 3 and 4 were held, 3 the longer
        { 2, 1, { 1, 1, 0, 0 } },                             // then 4 lets go
        { 1, 0, { 0, 1, 0, 0 } }, { 2, 0, { 0, 1, 0, 0 } },   // the last one stays down
        { 3, 1, { 0, 1, 1, 0 } },
    };
    VORK_Dim_Chorus core;
    core.prepare(44100.0f);
    for (const auto& s : steps)
    {
        core.setParameter("iButton" + juce::String(s.button), static_cast<float>(s.value));
        for (int b = 0; b < 4; ++b)
        {
            float v = -1.0f;
            EXPECT_TRUE(core.getValue("iButton" + juce::String(b + 1), v));
            EXPECT_EQ(v, static_cast<float>(s.expected[b]))
                << "button " << b + 1 << " after button " << s.button << " = " << s.value;
        }
    }
    // the circuit answers what the core holds, as a whole number
    auto c = rig::make("dim_chorus_VORK_circuit", false);
    vt::prepareLikeModule(*c, 44100.0);
    rig::change(*c, "iButton3", 0);
    rig::change(*c, "iButton4", 0);
    const auto held = c->getParameter("iButton4");
    EXPECT_TRUE(held.isInt());
    EXPECT_EQ(static_cast<int>(held), 1);
    EXPECT_EQ(static_cast<int>(c->getParameter("iButton3")), 0);
}

// Each of the ten held-button patterns names a different mode, the default pair (3 and
// 4) the first; the model switch picks the set, and the mode's delays and sweep period
// reach the engine at the next control tick.
TEST(vorkDimChorus, ButtonPatternsSelectTenModesAndTheModelSwitchTheSet)
{
    std::vector<int> modes;
    for (unsigned mask = 1; mask < 16; ++mask)
        if (__builtin_popcount(mask) <= 2)
            modes.push_back(VORK_Dim_Chorus::modeOfButtons(mask));
    std::sort(modes.begin(), modes.end());
    EXPECT_EQ(modes, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(VORK_Dim_Chorus::modeOfButtons(0b1100), 0);

    constexpr float fs = 48000.0f;
    VORK_Dim_Chorus core;
    core.prepare(fs);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 8; ++i)
        core.processStereo(l, r);
    EXPECT_NEAR(core.engine.shortest, 0.00762f * fs, 1e-2f);   // set 1, mode 0
    EXPECT_NEAR(core.engine.depth, (0.01016f - 0.00762f) * fs, 1e-2f);
    EXPECT_NEAR(core.engine.increment, 2.0f / (fs * 4.19f), 1e-9f);
    core.setParameter("iModel", 0.0f);
    for (int i = 0; i < 8; ++i)
        core.processStereo(l, r);
    EXPECT_NEAR(core.engine.shortest, 0.00442f * fs, 1e-2f);   // set 0, mode 0
    EXPECT_NEAR(core.engine.increment, 2.0f / (fs * 3.61f), 1e-9f);
    EXPECT_NEAR(core.engine.inputCoef, 19051.0f / fs + 0.24f, 1e-6f);
}

TEST(vorkDimChorus, MixZeroPassesTheDryInputExactly)
{
    auto c = rig::make("dim_chorus_VORK_circuit", false);
    rig::change(*c, "fMix", 0.0);
    vt::prepareLikeModule(*c, 44100.0);
    vt::runner r(*c);
    const auto x = vt::noise(4410);
    const auto y = r.run(x, vt::constant(4410, 0.25f));
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_EQ(y.left[i], x[i]) << i;
        ASSERT_EQ(y.right[i], 0.25f) << i;
    }
}

// A learn request names the key of the note being played; in silence it changes nothing.
TEST(vorkHarmonizer, LearningTheKeyNamesThePlayedNote)
{
    struct row
    {
        double hz;
        const char* key;
    };
    for (double fs : { 44100.0, 48000.0 })
        for (const auto& r : { row { 392.0, "G" }, row { 261.63, "C" }, row { 466.16, "A#" }, row { 329.63, "E" } })
        {
            auto c = rig::make("SmartHarmVORK_circuit", false);
            rig::change(*c, "iKey", 5);   // A
            vt::prepareLikeModule(*c, fs);
            vt::runner run(*c);
            run.run(vt::sine(static_cast<int>(fs), r.hz, fs), true);
            rig::change(*c, "iLearn", 1);
            EXPECT_EQ(c->getParameter("sKey").toString(), juce::String(r.key)) << r.hz << " Hz at " << fs;
            rig::change(*c, "iLearn", 0);
            run.run(vt::constant(static_cast<int>(fs), 0.0f), true);
            rig::change(*c, "iLearn", 1);
            EXPECT_EQ(c->getParameter("sKey").toString(), juce::String(r.key)) << "silence keeps it";
        }
}

// Both voice delays at their minimum delay the dry signal by 0.017 s less one sample, so it
// lines up with the shifted voices; any longer voice delay removes the dry delay.
TEST(vorkHarmonizer, TheDrySignalLinesUpWithTheVoiceDelays)
{
    struct row
    {
        double delay1Ms;
        int sync;
        std::size_t dryAt;   // samples after the pulse, 48 kHz
    };
    for (const auto& r : { row { 0, 0, 815 }, row { 17, 0, 815 }, row { 100, 0, 0 }, row { 0, 1, 0 } })
    {
        auto c = rig::make("SmartHarmVORK_circuit", false);
        rig::change(*c, "fMix", 0);   // dry only
        rig::change(*c, "fDelay1", r.delay1Ms);
        rig::change(*c, "iSync", r.sync);   // 120 beats per minute, one beat
        vt::prepareLikeModule(*c, 48000.0);
        vt::runner run(*c);
        const std::size_t start = 12000;   // after the 0.2 s crossfade of a delay change
        auto x = vt::constant(static_cast<int>(start) + 2000, 0.0f);
        x[start] = 1.0f;
        const auto y = run.run(x, true);
        const auto peakAt =
            static_cast<std::size_t>(std::max_element(y.left.begin() + start, y.left.end()) - y.left.begin());
        EXPECT_EQ(peakAt - start, r.dryAt) << r.delay1Ms << " ms, sync " << r.sync;
    }
}

// ---------------------------------------------------------------- declared controls

namespace
{
const char* const modulationTypes[] = { "stone_phaser_VORK_circuit",
                                        "mutron_phaser_VORK_circuit",
                                        "univibe_phaser_VORK_circuit",
                                        "zyl_modfilter_VORK_circuit",
                                        "zyl_autowah_VORK_circuit",
                                        "rotary_VORK_circuit",
                                        "MorleyWah_circuit",
                                        "VoxWah_circuit",
                                        "GonkRingmod_circuit",
                                        "vibratoVORK_circuit",
                                        "StDoubler_circuit",
                                        "pannerVORK_circuit",
                                        "zylVibratoVORK_circuit",
                                        "zylFlangerVORK_circuit",
                                        "flangerVORK_circuit",
                                        "MultiChorusVORK_circuit",
                                        "Octaves_circuit",
                                        "SmartHarmVORK_circuit",
                                        "dim_chorus_VORK_circuit",
                                        "DetuneVORK_circuit" };

std::vector<ParameterInfo> declaredControls(II_circuit& c)
{
    auto* w = dynamic_cast<VORK_WrappedCore*>(&c);
    EXPECT_NE(w, nullptr);
    return w != nullptr ? w->getCoreParameters() : std::vector<ParameterInfo> {};
}
}   // namespace

TEST(vorkModulationControls, EachNumericControlsDeclaredRangeHoldsItsDefault)
{
    for (const char* type : modulationTypes)
    {
        auto c = rig::make(type, false);
        ASSERT_NE(c, nullptr) << type;
        const auto list = declaredControls(*c);
        ASSERT_FALSE(list.empty()) << type;
        for (const auto& p : list)
        {
            if (p.defaultValue.isString())
                continue;   // the texts a core reads out
            const double d = p.defaultValue;
            EXPECT_LT(p.minValue, p.maxValue) << type << " " << p.name;
            EXPECT_GE(d, p.minValue) << type << " " << p.name;
            EXPECT_LE(d, p.maxValue) << type << " " << p.name;
            // integer controls list whole-number defaults, as stored settings hold them
            if (p.name.startsWith("i"))
            {
                EXPECT_TRUE(p.defaultValue.isInt()) << type << " " << p.name;
            }
        }
    }
}

TEST(vorkModulationControls, ValuesThatAreNotNumbersSentToAnyControlLeaveTheSoundAsHeld)
{
    const auto l = vt::noise(6000), r = vt::noise(6000, 4321u);
    for (const char* type : modulationTypes)
        for (bool dp : { false, true })
        {
            auto held = rig::make(type, dp), sent = rig::make(type, dp);
            ASSERT_NE(held, nullptr) << type;
            for (auto* c : { held.get(), sent.get() })
                vt::prepareLikeModule(*c, 48000.0);
            vt::runner a(*held), b(*sent);
            a.run(l, r);
            b.run(l, r);
            for (const auto& p : declaredControls(*sent))
                for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity() })
                    rig::change(*sent, p.name, bad);
            const auto want = a.run(l, r), got = b.run(l, r);
            EXPECT_TRUE(want.left == got.left && want.right == got.right) << type << (dp ? " double" : " float");
        }
}
