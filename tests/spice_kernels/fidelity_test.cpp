// A passive tone stack analysed by the simulator, designed into a path filter and played
// by its kernel: against the digital image of the simulator's roots and against the
// simulator's own AC analysis (the ngspice command-line program).
#include "tests/support/ci_prerequisite.h"
#include "kerneltesthelpers.h"
#include "tests/support/simulator_helper.h"
#include "tests/support/ngspice_reference.h"
#include "common/spice/bridge/spicebridge.h"
#include <map>
#include <numbers>

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double fs = 96000.0;

// SPICE takes a deck's first line as its title, so no element may stand there. VA has an AC
// amplitude of 1, which makes the magnitude at OutA the gain itself. R2 with C2 puts a zero at 1 /
// (100k x 470p) = 21277 rad/s, about 3.4 kHz, inside the range measured below.
const char* const toneStack[] = {
    "* Circuit name: tonestack", "VA InA 0 DC 0 AC 1", "R1 InA n1 33k", "C1 n1 0 47n",       "R2 n1 OutA 100k",
    "C2 n1 OutA 470p",           "R3 OutA 0 250k",     "C3 OutA 0 1n",  ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz",
};

// |v(OutA)| at each frequency from the ngspice command-line program; empty without it.
std::map<double, double> commandLineMagnitudes(const std::vector<double>& hz)
{
    std::map<double, double> out;
    if (! ngspiceReference::available())
        return out;
    juce::StringArray deck, control;
    for (const char* l : toneStack)
        deck.add(l);
    for (size_t i = 0; i < hz.size(); ++i)
    {
        // Each frequency is an analysis of its own with start equal to stop. The vector made by
        // let belongs to that analysis's plot, so it is printed before the next ac opens another.
        control.add("ac lin 1 " + juce::String(hz[i]) + " " + juce::String(hz[i]));
        control.add("let g" + juce::String((int) i) + " = mag(v(outa))");
        control.add("print g" + juce::String((int) i));
    }
    const auto values = ngspiceReference::run(deck, control);
    // A value that was not printed leaves its frequency out of the map; the size check in the test
    // then reports it.
    for (size_t i = 0; i < hz.size(); ++i)
        if (const auto v = values.find(("g" + juce::String((int) i)).toStdString()); v != values.end())
            out[hz[i]] = v->second;
    return out;
}

// Amplitude of the kernel's steady-state answer to a unit sine (least squares over whole cycles).
double measuredGain(spicecircuit<double>& c, double hz)
{
    testInputs in;
    in.wire(c);
    const auto f = c.getProcessFunction(true);
    // Half a second, 48000 samples. The caller reuses one circuit for every frequency, so this
    // also lets the previous sine die away.
    const int settle = (int) fs / 2;
    // At least ten cycles, and from 200 Hz up 50 ms: 50 Hz gives 10 cycles in 19200 samples, 5000
    // Hz gives 250 cycles in 4800.
    const int cycles = std::max(10, (int) (hz / 20.0));
    const int n = (int) std::lround(cycles * fs / hz);
    double sc = 0.0, ss = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (int k = 0; k < settle + n; ++k)
    {
        const double s = std::sin(2.0 * pi * hz * k / fs), co = std::cos(2.0 * pi * hz * k / fs);
        in.pins[0][0] = (float) s;
        f();
        if (k >= settle)
        {
            const double y = c.outputs[0].value[0];
            ys += y * s;
            yc += y * co;
            ss += s * s;
            cc += co * co;
            sc += s * co;
        }
    }
    // solve [ss sc; sc cc] [a b] = [ys yc]
    const double det = ss * cc - sc * sc;
    // Fitting sine and cosine together makes the amplitude independent of the filter's phase
    // shift.
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

double dB(double v)
{
    return 20.0 * std::log10(v);
}
}   // namespace

TEST(KernelFidelity, PassiveToneStackFollowsTheSimulator)
{
    useSimulatorHelper();
    juce::StringArray deck;
    for (const char* l : toneStack)
        deck.add(l);
    spiceprobes probes;
    spicepolezero pz;
    // Both flags are needed: the fit below takes its roots from pz and its AC responses from
    // probes.
    probes.paths[SPICE_PATH_INA_OUTA].wanted = pz.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(deck, "InA", probes, pz, {}), 0) << getSimulatorStats().lastProblem;

    auto c = makeModel<double>("tonestack", shapeDefinition(SPICE_KIND_LINEAR, false, false, false, false, false));
    auto& path = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    const auto& roots = pz.paths[SPICE_PATH_INA_OUTA];
    bool accepted = false;
    // The attempt number goes into the design, so a refused fit is tried differently, four times
    // at most.
    for (int attempt = 0; attempt < 4 && ! accepted; ++attempt)
        accepted = path.setFromPoleZero(fs, { roots.poles, roots.zeros }, probes.frequencies,
                                        probes.paths[SPICE_PATH_INA_OUTA].responses, attempt);
    ASSERT_TRUE(accepted) << "deviation " << path.lastDeviation;
    path.commitDesign(0);

    const std::vector<double> hz { 50.0, 200.0, 1000.0, 2000.0, 3500.0, 5000.0 };
    const auto reference = commandLineMagnitudes(hz);
    if (! reference.empty())
    {
        EXPECT_EQ(reference.size(), hz.size());
    }
    for (double f : hz)
    {
        const double got = measuredGain(*c, f);
        // the digital image of the simulator's roots, with the fitted gain
        const pzComplex z = std::polar(1.0, 2.0 * pi * f / fs);
        // Evaluates gain x product(z - zero) / product(z - pole) on the unit circle; at 1000 Hz
        // the angle of z is 0.0654 rad.
        pzComplex image(path.blocks[spicepathfilter::activeBlock].gain, 0.0);
        for (const auto& p : path.digitalPoles)
            image /= (z - p);
        for (const auto& q : path.digitalZeros)
            image *= (z - q);
        // This compares the kernel with its own digital roots, so 0.01 dB, about 0.1 percent, is
        // enough room.
        EXPECT_NEAR(dB(got), dB(std::abs(image)), 0.01) << f << " Hz against the mapped roots";
        if (reference.count(f))
        {
            // The wider 0.25 dB, about 3 percent, also has to cover the step from the analogue
            // circuit to the digital design.
            EXPECT_NEAR(dB(got), dB(reference.at(f)), 0.25) << f << " Hz against the simulator's AC analysis";
        }
    }
    if (reference.empty())
    {
        // Comes last so that the comparison with the mapped roots has already run when the program
        // is absent.
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
}
