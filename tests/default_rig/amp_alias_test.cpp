#include "tests/default_rig/rig_fixture.h"
#include "tests/support/engine_settle.h"
#include "tests/support/offline_render.h"
#include "tests/support/periodic_lines.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>

// The rig's own amps (netlist stages) fold no more of a high note back into the band than
// the Moldaven amps do, and sound alike at the common host rates.
using namespace rigtest;

namespace
{
std::vector<float> playAmp(const juce::String& name, const std::vector<float>& input, double sampleRate,
                           double measuredSeconds)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/Amplifiers/" + name + ".sa").getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return {};
    rigEngine e(128, sampleRate);
    if (e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false) == nullptr)
        return {};
    renderAsBounce(*e);
    waitUntilSettled(*e);
    auto t = e.play(input, measuredSeconds);
    const auto length = (size_t) (measuredSeconds * sampleRate);
    return std::vector<float>(t.samples.end() - (std::ptrdiff_t) length, t.samples.end());
}

std::vector<float> sine(double hz, double amplitude, double seconds, double sampleRate)
{
    std::vector<float> x((size_t) (seconds * sampleRate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (float) (amplitude * std::sin(2.0 * M_PI * hz * (double) n / sampleRate));
    return x;
}

// The amplitude of the line at `hz` of a steady answer (a whole number of its periods).
double lineAt(const std::vector<float>& y, double sampleRate, double hz)
{
    std::complex<double> acc = 0.0;
    const double w = 2.0 * M_PI * hz / sampleRate;
    for (size_t n = 0; n < y.size(); ++n)
        acc += (double) y[n] * std::polar(1.0, -w * (double) n);
    return 2.0 * std::abs(acc) / (double) y.size();
}

// The amps of the rig's own folder (every stage a netlist circuit).
const char* const netlistAmps[] = { "ACM 900",   "Basic 100",       "Cindral Plexi", "DN58",
                                    "Demon",     "Dorid Lead",      "F30 Top Boost", "Flathill Dual",
                                    "KR77 Lead", "KR77 Plus Clean", "LH1000",        "MP 50",
                                    "Ordo V",    "Orvund QX14",     "Ostrel 45",     "ts25" };

// A 7 kHz sine at -20 dBFS: its fifth harmonic (35 kHz) folds onto 13 kHz at 48 kHz, and its
// 11th and 13th fold from twice that rate onto 19 and 5 kHz. The line at 13 kHz against the
// fundamental, and the loudest line that is no harmonic.
struct foldFigures
{
    double at13k, worst;
};
foldFigures highNoteFolds(const juce::String& moduleFile)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/" + moduleFile).getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return { 0.0, 0.0 };
    rigEngine e(128, rate);
    if (e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false) == nullptr)
        return { 0.0, 0.0 };
    renderAsBounce(*e);
    waitUntilSettled(*e);
    auto t = e.play(sine(7000.0, 0.1, 1.0, rate), 0.5);
    const std::vector<float> y(t.samples.end() - (std::ptrdiff_t)(rate / 2), t.samples.end());
    const auto [fundamental, worst] = measurePeriodicLines(y, (int) rate, 7000);
    return { dB(lineAt(y, rate, 13000.0) / fundamental), worst };
}

TEST(NetlistAmps, HighNoteFoldsStayFortyDecibelsDown)
{
    useRigSimulator();
    // The 13 kHz line's bound is a goal: 40 dB under the note, below the -36 dBc median of
    // the Moldaven amps played hard (at this level their median lies lower still).
    // The worst lines are a regression guard: today's with 1.5 dB. The power stages and
    // splitters still run at the module's rate: the 2x wrapper gives every input it carries
    // the same signal, and a power stage takes two drives (a splitter with feedback two
    // inputs). Where they clip (Cindral Plexi, Dorid Lead, Flathill Dual, KR77 Lead, ts25) a
    // 7 kHz note's 11th, 13th and 15th harmonics fold to 19, 5 and 9 kHz at -23 to -29 dBc,
    // made by the power stage's curve (Cindral Plexi, Flathill Dual, ts25 with the splitter
    // linear or not) and in KR77 Lead as much by its splitter's.
    constexpr double goal = -40.0;
    struct row
    {
        const char* name;
        double worstGuard;
    };
    // (lines under -80 dBc are guarded at -80: far below hearing, and they move with any change)
    const row rows[] = {
        { "ACM 900", -53.0 },   { "Basic 100", -58.0 },       { "Cindral Plexi", -23.0 }, { "DN58", -67.5 },
        { "Demon", -51.0 },     { "Dorid Lead", -24.0 },      { "F30 Top Boost", -43.0 }, { "Flathill Dual", -27.5 },
        { "KR77 Lead", -21.0 }, { "KR77 Plus Clean", -80.0 }, { "LH1000", -80.0 },        { "MP 50", -46.0 },
        { "Ordo V", -59.5 },    { "Orvund QX14", -80.0 },     { "Ostrel 45", -56.5 },     { "ts25", -23.0 }
    };
    for (const auto& r : rows)
    {
        const auto f = highNoteFolds("Amplifiers/" + juce::String(r.name) + ".sa");
        ASSERT_LT(f.worst, 0.0) << r.name << " did not play";
        std::printf("%-16s 13 kHz %6.1f dBc, worst line %6.1f dBc\n", r.name, f.at13k, f.worst);
        EXPECT_LT(f.at13k, goal) << r.name;
        EXPECT_LT(f.worst, r.worstGuard) << r.name;
    }
}

// H2 and H3 of a 1 V, 1 kHz sine at the common host rates: within 2 dB of their 48 kHz figure
// (a goal: a 2 dB change of a harmonic is at the edge of what a player hears). A harmonic
// 30 dB or more under the fundamental at both rates is a residue, not the amp's voice (the
// symmetric push-pull amps' H2), and counts as alike.
TEST(NetlistAmps, SoundAlikeAtTheCommonHostRates)
{
    useRigSimulator();
    for (const char* a : netlistAmps)
    {
        double at48[2] = {};
        for (const double r : { 48000.0, 44100.0, 96000.0 })
        {
            const auto y = playAmp(a, sine(1000.0, 1.0, 1.0, r), r, 0.5);
            ASSERT_FALSE(y.empty()) << a;
            const double h1 = lineAt(y, r, 1000.0);
            ASSERT_GT(h1, 1e-4) << a << " at " << r;
            const double h[2] = { dB(lineAt(y, r, 2000.0) / h1), dB(lineAt(y, r, 3000.0) / h1) };
            std::printf("%-16s %5.0f Hz: H2 %6.1f H3 %6.1f dBc\n", a, r, h[0], h[1]);
            for (int k = 0; k < 2; ++k)
            {
                if (r == 48000.0)
                    at48[k] = h[k];
                else if (std::max(h[k], at48[k]) > -30.0)
                {
                    EXPECT_NEAR(h[k], at48[k], 2.0) << a << " H" << (k + 2) << " at " << r << " Hz";
                }
            }
        }
    }
}
}   // namespace
