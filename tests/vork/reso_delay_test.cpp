// The resonant delay: registration, the scale table, the lengths at a rate, the mix, the
// resonance on the notes of the scale, the fade protocol of pitch-set changes (also a
// value that returns mid-fade) and the gate's first windows.
#include "common/vork/delay/VORK_ResoDelay.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
std::vector<float> play(VORK_ResoDelay& core, const std::vector<float>& x)
{
    std::vector<float> y(x);
    for (float& v : y)
        core.processMono(v);
    return y;
}

// Level of one frequency in a stretch of the output, by correlation.
double levelAt(const std::vector<float>& v, std::size_t from, std::size_t to, double hz, double rate)
{
    std::complex<double> s;
    for (std::size_t i = from; i < to; ++i)
        s += static_cast<double>(v[i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    return std::abs(s) / static_cast<double>(to - from);
}

// The fade level over n samples, sampled every sample.
std::vector<float> fadeTrace(VORK_ResoDelay& core, int n)
{
    std::vector<float> f;
    for (int i = 0; i < n; ++i)
    {
        float x = 0.0f;
        core.processMono(x);
        f.push_back(core.engine.fade);
    }
    return f;
}

int silences(const std::vector<float>& fade)
{
    int n = 0;
    for (std::size_t i = 1; i < fade.size(); ++i)
        n += fade[i] == 0.0f && fade[i - 1] != 0.0f ? 1 : 0;
    return n;
}
}   // namespace

TEST(ResoDelay, IsRegisteredWithItsRecordAndParameters)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("reso_delay_VORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "reso_delay_VORK_circuit Reso Delay");
    EXPECT_EQ(r->description, "Reso Delay Circuit");
    EXPECT_EQ(r->version, "230516");
    VORK_ResoDelay core;
    const std::pair<const char*, double> expected[] = { { "fThreshold", 0.8 }, { "fMix", 0.5 },  { "fWidth", 0.5 },
                                                        { "fFeedback", 0.5 },  { "iAttack", 0 }, { "fLPFrequency", 1 },
                                                        { "iScale", 0 },       { "iKey", 0 },    { "iRange", 1 } };
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second);
    }
}

TEST(ResoDelay, TheScaleInTheKeyWeightsTheNotes)
{
    const struct
    {
        int scale, key;
        std::vector<int> sounding;   // resonators 0 (E) .. 11 (D#) with weight 1
    } rows[] = {
        { 0, 0, { 0, 2, 4, 5, 7, 9, 11 } },   // E major
        { 0, 8, { 0, 1, 3, 5, 7, 8, 10 } },   // C major: E F G A B C D
        { 13, 5, { 0, 2, 5, 7, 9 } },         // A major pentatonic: A B C# E F#
        { 14, 0, { 0, 3, 5, 7, 10 } },        // E minor pentatonic
        { 15, 3, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { 99, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },   // held at the last row
    };
    for (const auto& r : rows)
    {
        VORK_ResoDelay core;
        core.setParameter("iScale", static_cast<float>(r.scale));
        core.setParameter("iKey", static_cast<float>(r.key));
        core.prepare(44100.0f);
        fadeTrace(core, 44100 / 2);
        for (int k = 0; k < 12; ++k)
        {
            const bool sounds = std::find(r.sounding.begin(), r.sounding.end(), k) != r.sounding.end();
            EXPECT_EQ(core.engine.weights[k], sounds ? 1.0f : 0.0f) << r.scale << " " << r.key << " " << k;
        }
    }
}

TEST(ResoDelay, LengthsAndTimesFollowTheRate)
{
    VORK_ResoDelay core;
    core.setParameter("fWidth", 0.0f);
    core.prepare(48000.0f);
    fadeTrace(core, 4800 * 3);
    EXPECT_EQ(core.engine.preDelayIndex, 1920u);
    EXPECT_EQ(core.controls.fadeLength, 4800u);
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_EQ(core.engine.left[static_cast<std::size_t>(k)].line.length(), 2641u);
        const double p = 82.406892 * std::pow(1.0594631, k % 2) * std::pow(1.122462, k / 2);
        EXPECT_NEAR(core.engine.left[static_cast<std::size_t>(k)].length, std::trunc(48000.0 / p - 2.5), 1.0) << k;
    }
}

TEST(ResoDelay, MixZeroIsTheDryInputAndTheBankRingsOnTheScale)
{
    {
        VORK_ResoDelay core;
        core.setParameter("fMix", 0.0f);
        core.prepare(44100.0f);
        play(core, vt::constant(4, 0.0f));   // the value reaches the engine at the next control tick
        const auto x = vt::noise(44100);
        EXPECT_EQ(play(core, x), x);
    }
    // E minor pentatonic, register 1: E2 (82.4 Hz) sounds, F2 (87.3 Hz) does not
    VORK_ResoDelay core;
    core.setParameter("fMix", 1.0f);
    core.setParameter("iScale", 14.0f);
    core.setParameter("fFeedback", 1.0f);
    core.prepare(44100.0f);
    auto x = vt::noise(44100 * 3);
    for (std::size_t i = 44100 * 2; i < x.size(); ++i)
        x[i] = 0.0f;
    const auto y = play(core, x);
    const double inScale = levelAt(y, 88200, 88200 + 22050, 82.406892, 44100.0);
    const double outOfScale = levelAt(y, 88200, 88200 + 22050, 87.307058, 44100.0);
    EXPECT_GT(inScale, 1e-4);
    EXPECT_GT(20.0 * std::log10(inScale / outOfScale), 10.0);
}

TEST(ResoDelay, PitchSetChangesFadeOutRetuneOnceAndFadeBackIn)
{
    VORK_ResoDelay core;
    core.prepare(44100.0f);
    fadeTrace(core, 4410);
    // two items at once: one fade-out, one retune, one fade-in
    core.setParameter("iScale", 1.0f);
    core.setParameter("iKey", 5.0f);
    const auto f = fadeTrace(core, 4410 * 4);
    EXPECT_EQ(silences(f), 1);
    EXPECT_EQ(f.back(), 1.0f);
    EXPECT_EQ(core.controls.scale.current, 1);
    EXPECT_EQ(core.controls.key.current, 5);
    // the fade-out takes its 100 ms
    const auto firstSilence = std::find(f.begin(), f.end(), 0.0f) - f.begin();
    EXPECT_NEAR(static_cast<double>(firstSilence), 4410.0, 16.0);
}

TEST(ResoDelay, AValueThatReturnsMidFadeBringsTheBankBack)
{
    VORK_ResoDelay core;
    core.prepare(44100.0f);
    fadeTrace(core, 4410);
    core.setParameter("iScale", 3.0f);
    fadeTrace(core, 1000);
    ASSERT_LT(core.engine.fade, 1.0f);
    core.setParameter("iScale", 0.0f);
    const auto f = fadeTrace(core, 4410 * 3);
    EXPECT_EQ(f.back(), 1.0f);
    EXPECT_FALSE(core.engine.fadeEngaged);
}

TEST(ResoDelay, TheGateStaysOpenForTheFirstTenWindowsAndRegistersStayInRange)
{
    VORK_ResoDelay core;
    core.setParameter("iRange", 40.0f);
    core.prepare(44100.0f);
    const auto x = vt::noise(44100);
    for (std::size_t i = 0; i < 40000; ++i)
    {
        float v = x[i];
        core.processMono(v);
        ASSERT_EQ(core.engine.gate, 1.0f) << i;
        ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(core.controls.octave.current, VORK_ResoDelay::highestRegister);
    for (const auto& r : core.engine.left)
    {
        EXPECT_GE(r.length, 0.0f);
        EXPECT_LT(r.length, static_cast<float>(r.line.length()));
    }
}
