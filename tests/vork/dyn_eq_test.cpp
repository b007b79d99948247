// The equalisers: each band reaches its set gain at its centre (peaks) or plateau
// (shelves), the parametric outer bands give their pass-filter shapes.
#include "common/vork/dyn/VORK_DynEQ.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double fs = 48000.0;

// The sections run in series, so their magnitudes multiply before the result is turned into
// decibels. output is the gain behind them: 0.794 lowers the whole response by 2 dB.
template <typename Sections>
double responseDb(const Sections& sections, double f, double output = 1.0)
{
    double m = output;
    for (const auto& s : sections)
        m *= vt::magnitude(s.b0, s.b1, s.b2, s.a1, s.a2, f, fs);
    return 20 * std::log10(m);
}

// Runs past every glide.
template <typename Core>
void settle(Core& core)
{
    // The input is silence, as only the coefficients have to move. Half a second is about four
    // times the glide measured further down.
    typename Core::sample_type x = 0;
    for (int i = 0; i < static_cast<int>(fs / 2); ++i)
        core.processMono(x);
}

template <typename T>
void checkGraphicBands()
{
    // Names and probe frequencies are paired by index, so a band added to or moved in one list
    // must be changed in the other too.
    const char* names[] = { "fLoGain", "fLoMidGain", "fMidGain", "fHiMidGain", "fHiGain" };
    // shelves at their plateau: 0 Hz for the low shelf, half the rate for the high one
    const double probes[] = { 0.0, 370.0, 800.0, 2000.0, fs / 2 };
    for (int band = 0; band < 5; ++band)
        for (double gain : { 12.0, -6.0, 3.0 })
        {
            VORK_Graphic_EQ<T> core;
            core.prepare(T(fs));
            // Set after prepare, so the new gains glide in and settle has to run before the
            // response is read. With the output at -2 dB a band at 12 dB must measure 10 dB.
            core.setParameter(names[band], T(gain));
            core.setParameter("fGain", T(-2));
            settle(core);
            EXPECT_NEAR(responseDb(core.channel.sections, probes[band], core.channel.output), gain - 2, 0.1)
                << names[band] << " " << gain;
        }
}
}   // namespace

TEST(graphicEqualiser, EveryBandReachesItsSetGainAtItsCentreOrPlateau)
{
    checkGraphicBands<float>();
    checkGraphicBands<double>();
}

TEST(graphicEqualiser, AtZeroDecibelsTheOutputEqualsTheInputAndStereoIsSummed)
{
    VORK_Graphic_EQ<float> mono, stereo;
    mono.prepare(float(fs));
    stereo.prepare(float(fs));
    const auto x = vt::noise(4800);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // In the first half the right input is the exact negative of the left, so the sum is zero
        // and the filters have nothing to ring on. This is why the output can be compared with
        // exactly 0.
        float y = x[i], l = x[i], r = i < 2400 ? -x[i] : 0.5f * x[i];
        mono.processMono(y);
        ASSERT_NEAR(y, x[i], 1e-4f);   // float rounding through five near-unity poles
        stereo.processStereo(l, r);
        ASSERT_EQ(l, r);
        if (i < 2400)
        {
            ASSERT_EQ(l, 0.0f);
        }
    }
}

TEST(graphicEqualiser, AGainStepGlidesIntoTheNewResponseInAboutAnEighthOfASecond)
{
    VORK_Graphic_EQ<float> core;
    core.prepare(float(fs));
    core.setParameter("fMidGain", 12);
    float x = 0;
    int n = 0;
    double previous = 0;
    double largestJump = 0;
    // The response is read from the coefficients after every sample, so the loop counts the length
    // of the glide. The limit of one second ends a glide that stalls, and the time check then
    // fails.
    while (responseDb(core.channel.sections, 800.0) < 12 - 0.01 && n < fs)
    {
        core.processMono(x);
        const double now = responseDb(core.channel.sections, 800.0);
        largestJump = std::max(largestJump, now - previous);
        previous = now;
        ++n;
    }
    EXPECT_NEAR(n / fs, 0.125, 0.02);
    // A gain applied without a glide would show here as a jump of 12 dB in a single sample.
    EXPECT_LT(largestJump, 1.0);
}

TEST(parametricEqualiser, PeakingBandsReachTheirGainAtTheirFrequency)
{
    // These are the two inner bands; the outer ones have a type setting and are tested below. The
    // band number is joined to the parameter name, as in fGain2.
    for (int band : { 2, 3 })
        for (double f : { 300.0, 1200.0, 6000.0 })
            for (double gain : { 9.0, -12.0 })
            {
                VORK_ParaEQ<float> core;
                core.prepare(float(fs));
                core.setParameter("fGain" + juce::String(band), float(gain));
                core.setParameter("fFreq" + juce::String(band), float(f));
                core.setParameter("fQ" + juce::String(band), 2.0f);
                settle(core);
                EXPECT_NEAR(responseDb(core.channel.sections, f), gain, 0.1) << band << " " << f << " " << gain;
            }
    // the outer bands as peaks (type 1) and shelves (type 0, and any value above 5)
    for (float type : { 1.0f, 0.0f, 6.0f, -1.0f })
    {
        VORK_ParaEQ<float> core;
        core.prepare(float(fs));
        core.setParameter("iType1", type);
        core.setParameter("iType4", type);
        core.setParameter("fGain1", 6.0f);
        core.setParameter("fGain4", -9.0f);
        settle(core);
        // Only type 1 is a peak here; 6 and -1 must fall back to the shelf of type 0. A shelf is
        // probed at 0 Hz or half the rate, where it has reached its full gain, and a peak at its
        // centre. Both bands are active at once, so each probe also shows that the other band adds
        // almost nothing there.
        const bool peak = type == 1.0f;
        EXPECT_NEAR(responseDb(core.channel.sections, peak ? 100.0 : 0.0), 6.0, 0.1) << type;
        EXPECT_NEAR(responseDb(core.channel.sections, peak ? 5000.0 : fs / 2), -9.0, 0.1) << type;
    }
}

TEST(parametricEqualiser, FourthOrderTypeIsAButterworthPassAndSwitchingBackRestoresTheShelf)
{
    VORK_ParaEQ<float> core;
    core.prepare(float(fs));
    // With type 4 the first band becomes a high-pass and the last a low-pass. Each has lost 3.01
    // dB at its cutoff, a factor of 1 / sqrt(2), as a Butterworth filter does.
    core.setParameter("iType1", 4);
    core.setParameter("fFreq1", 400);
    core.setParameter("iType4", 4);
    core.setParameter("fFreq4", 4000);
    settle(core);
    const auto& s = core.channel.sections;
    EXPECT_NEAR(responseDb(s, 400.0), -3.01, 0.1);
    EXPECT_NEAR(responseDb(s, 4000.0), -3.01, 0.1);
    // 24 dB per octave away from the cutoffs
    EXPECT_NEAR(responseDb(s, 100.0) - responseDb(s, 50.0), 24.0, 0.5);
    // the bilinear low-pass falls faster still toward half the rate
    EXPECT_GT(responseDb(s, 8000.0) - responseDb(s, 16000.0), 24.0);
    // The geometric mean of the cutoffs, sqrt(400 * 4000) = 1265 Hz, is the middle of the pass
    // band, where both filters should leave the signal alone.
    EXPECT_NEAR(responseDb(s, 1265.0), 0.0, 0.1);
    core.setParameter("iType1", 0);
    core.setParameter("iType4", 0);
    settle(core);
    EXPECT_NEAR(responseDb(s, 100.0), 0.0, 1e-4);
    // A fourth-order slope takes two second-order sections, so the extra ones must return to exact
    // unity with the shelf. Anything left in sections 4 and 5 would go on filtering the signal.
    EXPECT_EQ(s[4].b0, 1.0f);
    EXPECT_EQ(s[4].a1, 0.0f);
    EXPECT_EQ(s[5].b0, 1.0f);
}

TEST(parametricEqualiser, DoubleCircuitHoldsTheSameSinglePrecisionCore)
{
    static_assert(std::is_same_v<ParaEQVORK_circuit<double>::core_sample, float>);
    auto f = rig::make("ParaEQVORK_circuit", false);
    auto d = rig::make("ParaEQVORK_circuit", true);
    ASSERT_TRUE(f != nullptr && d != nullptr);
    // Both circuits get the same setting before they are prepared, so the exact comparison at the
    // end compares the cores and not two different set-ups.
    for (auto* c : { f.get(), d.get() })
    {
        rig::change(*c, "fGain2", 6.0);
        vt::prepareLikeModule(*c, fs);
    }
    vt::runner rf(*f), rd(*d);
    const auto x = vt::noise(4800);
    const auto a = rf.run(x), b = rd.run(x);
    EXPECT_EQ(a.left, b.left);
}
