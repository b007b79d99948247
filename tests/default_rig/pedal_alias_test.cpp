#include "tests/default_rig/rig_fixture.h"
#include "common/archive/jSimpleArchive.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <complex>
#include <thread>

// The shipped modules whose drive is a netlist circuit play oversampled: a high sine through
// them at 48 kHz folds back no louder than the bound of their row.
using namespace rigtest;

namespace
{
struct aliasRow
{
    const char* file;   // below "modules"
    double sineHz, amplitude;
    double bound;   // dB: the loudest non-harmonic line against the fundamental
};

// One second of the module's answer to a sine, after half a second of settling.
std::vector<float> playSine(const juce::String& file, double hz, double amplitude)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/" + file).getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return {};
    rigEngine e(128);
    if (e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false) == nullptr)
        return {};
    auto& queue = e->getParamThread();
    for (int i = 0; i < 500 && queue.getQueueSize() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int settle = (int) (rate / 2), length = (int) rate;
    std::vector<float> input((size_t) (settle + length));
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = (float) (amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate));
    auto t = e.play(input, 1.0);
    return std::vector<float>(t.samples.end() - length, t.samples.end());
}

double lineLevel(const std::vector<float>& x, double hz)
{
    std::complex<double> acc = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        acc += (double) x[n] * std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate);
    return 2.0 * std::abs(acc) / (double) x.size();
}

TEST(NetlistPedals, HighSinesFoldBackNoLouderThanTheirBound)
{
    // Today's levels with a 1.5 dB margin (at the host's rate they were -22.9 and -9.4 dB
    // through the overdrive, -16.0 and -9.9 through the distortion). The overdrive's clipping
    // stage runs at four times the host's rate; the distortion's clips in several stages and
    // runs at twice it. The sines are at -12 dBFS; the profiler amp's at -18 dBFS, as loud at
    // its output as the pedals' (at -12 it reaches the engine's output limiter).
    const aliasRow rows[] = {
        { "Greener Overdrive.sa", 5000.0, 0.25, -50.5 }, { "Greener Overdrive.sa", 7000.0, 0.25, -38.0 },
        { "Rat Distortion.sa", 5000.0, 0.25, -18.0 },    { "Rat Distortion.sa", 7000.0, 0.25, -19.0 },
        { "KYP Profiler Amp.sa", 5000.0, 0.125, -56.5 }, { "KYP Profiler Amp.sa", 7000.0, 0.125, -45.0 },
    };
    for (const auto& r : rows)
    {
        const auto y = playSine(r.file, r.sineHz, r.amplitude);
        ASSERT_FALSE(y.empty()) << r.file << " did not load";
        const double fundamental = lineLevel(y, r.sineHz);
        ASSERT_GT(fundamental, 1e-4) << r.file;
        // a second of a sine on a whole number of kHz: every line sits on a multiple of 1 kHz,
        // the harmonics on multiples of the sine
        double worst = -300.0;
        for (int k = 1; k < 24; ++k)
            if (std::fmod(1000.0 * k, r.sineHz) != 0.0)
                worst = std::max(worst, dB(lineLevel(y, 1000.0 * k) / fundamental));
        std::printf("%s %.0f Hz: worst alias %.1f dB\n", r.file, r.sineHz, worst);
        EXPECT_LT(worst, r.bound) << r.file << " at " << r.sineHz << " Hz";
    }
}
}   // namespace
