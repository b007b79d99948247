#include "common/ampsim/generator/AmpSimGenerator.h"

#include "common/ampsim/AmpSimTapers.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/devicelibraries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ampsim::generator
{
namespace
{
using cd = std::complex<double>;

// The circuit each fitted kind is built on (kOhm, nF); the fit moves each part within a
// decade of it.
struct ToneSeed
{
    int kind;
    ToneCircuitValues seed;
    const char* basis;
};

const ToneSeed kSeeds[] = {
    { 22,
      { 'A', 1000, 1000, 10, 100, 0.05, 22, 22, 1, 0.001, 1000 },
      "top-boost stack: 1M treble and bass pots, 50 pF treble cap, 22 nF caps, 100k slope, "
      "the mid a fixed 10k to ground, driven by a cathode follower" },
    { 26,
      { 'G', 220, 1000, 25, 47, 0.5, 20, 20, 0.618, 0.001, 1000, 0, 100, 3 },
      "kind 24's stack with a presence pot feeding 3 nF to ground at the load" },
    { 29,
      { 'C', 250, 1000, 25, 33, 0.47, 22, 22, 12, 0.001, 400, 0, 33, 3 },
      "kind 28's stack with kind 24's 33k + 3 nF branch across the load" },
    { 31,
      // the bass caps of the classic 100k stack scaled with its pots (1 nF / 10 nF): ten times that
      // put the bass turnover below 20 Hz, where the pot moved 100 Hz the wrong way
      { 'M', 1000, 1000, 10, 100, 1, 1, 10, 1, 100, 1000, 10 },
      "passive Baxandall bass/treble: 1M pots, 1 nF / 10 nF bass caps, 1 nF / 10 nF treble caps" },
    { 32,
      { 'B', 240, 240, 24.9, 91, 0.15, 22, 22, 1, 0.001, 1000 },
      "kind 34's stack (single mid resistance) on the tapered pots of this channel" },
    { 33, { 'B', 240, 240, 24.9, 91, 0.15, 22, 22, 1, 0.001, 1000 }, "as kind 32, the other channel" },
    { 35, { 'B', 240, 240, 24.9, 91, 0.15, 22, 22, 1, 0.001, 1000 }, "kind 34's stack, the second channel" },
    { 39,
      { 'I', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75, 0.1, 0, 0, 1000 },
      "kind 38's stack with the bottom switch's resistor across the bass cap and a load cap" },
    { 40,
      { 'C', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75, 0, 33, 3 },
      "kind 38's stack with the mid-boost branch across the load" },
    { 41,
      { 'J', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75, 0.1, 33, 3, 1000 },
      "kind 38's stack with both switches' parts (kinds 39 and 40)" },
    { 43, { 'I', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75, 0.1, 0, 0, 1000 }, "as kind 39 on kind 42's stack" },
    { 45, { 'J', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75, 0.1, 33, 3, 1000 }, "as kind 41 on kind 42's stack" },
};

double* part(ToneCircuitValues& v, int i)
{
    double* parts[] = { &v.RSL, &v.CT, &v.CB,   &v.CM,   &v.RSER, &v.RLD, &v.CLD,
                        &v.RZ,  &v.CZ, &v.RBOT, &v.RSRC, &v.RT,   &v.RB,  &v.RM };
    return parts[i];
}
// every part may move, the pots too: none of these kinds has printed components
constexpr int kParts = 14;

double columnError(const ToneKindDef& def, const ToneCircuitValues& v, const double column[4])
{
    const ToneNetwork net = buildToneNetwork(v);
    auto map = [](int t, double x) { return t == 0 ? x : taperLookup(taper(t), x); };
    const double T = map(def.trebleTaper, 0.5), B = map(def.bassTaper, 0.5);
    const double M = def.midTaper != 0 ? taperLookup(taper(def.midTaper), 0.5) : def.midScale * 0.5 + def.midOffset;
    const double P = 0.5 + def.presenceOffset;
    const double freqs[4] = { 100, 500, 1000, 3000 };
    double err = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        const cd h = toneNetworkResponse(net, T, M, B, P, cd(0.0, 2.0 * kPi * freqs[i]));
        const double d = 20.0 * std::log10(def.gain * std::abs(h) + 1e-30) - column[i];
        err = std::max(err, std::fabs(d)) + 1e-3 * d * d;
    }
    return err;
}
}   // namespace

FittedTone fitToneStack(int kind)
{
    buildTaperTables();
    const ToneSeed* seed = nullptr;
    for (const auto& s : kSeeds)
        if (s.kind == kind)
            seed = &s;
    const ToneKindDef* def = toneKindDef(kind);
    double column[4];
    if (seed == nullptr || def == nullptr || ! toneResponseColumn(kind, column))
        return { kind, {}, 1e9 };
    // The column has four values and a network a dozen parts, so many circuits meet it: the
    // cost adds a small pull towards the seed (per decade squared) so that the fit keeps
    // the circuit it is built on. Compass search on a log scale, each part within a decade
    // of its seed, from the seed and from starts spread around it (a fixed sequence, so the
    // result is reproducible); the best wins.
    constexpr double kSeedPull = 0.1;
    constexpr int kStarts = 32;
    constexpr double kStartSpreadDecades = 0.5;
    auto seedPart = [&](int i) { return *part(const_cast<ToneCircuitValues&>(seed->seed), i); };
    auto cost = [&](ToneCircuitValues& v) {
        double pull = 0.0;
        for (int i = 0; i < kParts; ++i)
            if (seedPart(i) > 0.0)
                pull += std::pow(std::log10(*part(v, i) / seedPart(i)), 2.0);
        return columnError(*def, v, column) + kSeedPull * pull;
    };
    auto search = [&](ToneCircuitValues& v) {
        double best = cost(v);
        double step = 0.5;
        for (int sweep = 0; sweep < 400 && step > 1e-4; ++sweep)
        {
            bool improved = false;
            for (int i = 0; i < kParts; ++i)
            {
                double* p = part(v, i);
                const double original = seedPart(i);
                if (original <= 0.0)
                    continue;
                for (double f : { 1.0 + step, 1.0 / (1.0 + step) })
                {
                    const double keep = *p;
                    const double next = keep * f;
                    if (next > original * 10.0 || next < original / 10.0)
                        continue;
                    *p = next;
                    const double e = cost(v);
                    if (e < best - 1e-12)
                    {
                        best = e;
                        improved = true;
                        break;
                    }
                    *p = keep;
                }
            }
            if (! improved)
                step *= 0.5;
        }
        return best;
    };
    ToneCircuitValues v = seed->seed;
    double best = search(v);
    std::uint32_t state = 12345u + (std::uint32_t) kind;
    for (int s = 0; s < kStarts; ++s)
    {
        ToneCircuitValues w = seed->seed;
        for (int i = 0; i < kParts; ++i)
        {
            state = state * 1664525u + 1013904223u;   // a plain LCG: the same starts everywhere
            const double u = (state >> 8) / double(1u << 24);
            if (*part(w, i) > 0.0)
                *part(w, i) *= std::pow(10.0, kStartSpreadDecades * (2.0 * u - 1.0));
        }
        const double e = search(w);
        if (e < best)
        {
            best = e;
            v = w;
        }
    }
    // round to the precision the data file keeps, then report the miss
    for (int i = 0; i < kParts; ++i)
    {
        double* p = part(v, i);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", *p);
        *p = std::atof(buf);
    }
    double worst = 0.0;
    {
        const ToneNetwork net = buildToneNetwork(v);
        auto map = [](int t, double x) { return t == 0 ? x : taperLookup(taper(t), x); };
        const double T = map(def->trebleTaper, 0.5), B = map(def->bassTaper, 0.5);
        const double M =
            def->midTaper != 0 ? taperLookup(taper(def->midTaper), 0.5) : def->midScale * 0.5 + def->midOffset;
        const double freqs[4] = { 100, 500, 1000, 3000 };
        for (int i = 0; i < 4; ++i)
        {
            const cd h = toneNetworkResponse(net, T, M, B, 0.5 + def->presenceOffset, cd(0.0, 2.0 * kPi * freqs[i]));
            worst = std::max(worst, std::fabs(20.0 * std::log10(def->gain * std::abs(h)) - column[i]));
        }
    }
    return { kind, v, worst };
}

std::vector<FittedTone> fitToneStacks()
{
    std::vector<FittedTone> out;
    for (int i = 0; i < kFittedToneKindCount; ++i)
        out.push_back(fitToneStack(kFittedToneKinds[i]));
    return out;
}

std::string toneFittedText(const std::vector<FittedTone>& fits)
{
    std::string t =
        "// Generated by tw_ampsim_generator --tone-stacks: circuit values of the tone-stack kinds\n"
        "// whose components are not given, fitted to their response column (see the generator).\n"
        "// TW_TONE_FITTED(kind, { shape, RT, RB, RM, RSL, CT, CB, CM, RSRC, RSER, RLD, CLD, RZ, CZ, RBOT })\n";
    for (const auto& f : fits)
    {
        const ToneCircuitValues& v = f.values;
        const char* basis = "";
        for (const auto& s : kSeeds)
            if (s.kind == f.kind)
                basis = s.basis;
        char buf[512];
        std::snprintf(buf, sizeof buf, "// %d: %s (largest miss %.2f dB)\n", f.kind, basis, f.worstErrorDb);
        t += buf;
        std::snprintf(buf, sizeof buf,
                      "TW_TONE_FITTED(%d, { '%c', %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, %.6g, "
                      "%.6g, %.6g, %.6g })\n",
                      f.kind, v.shape, v.RT, v.RB, v.RM, v.RSL, v.CT, v.CB, v.CM, v.RSRC, v.RSER, v.RLD, v.CLD, v.RZ,
                      v.CZ, v.RBOT);
        t += buf;
    }
    return t;
}

// --- stage curves -----------------------------------------------------------------------

const std::vector<StageCurveBasis>& stageCurveBases()
{
    // One common-cathode stage per curve (plate load to the supply, cathode resistor
    // unbypassed for the DC sweep), the grid swept over the stage's working range.
    static const std::vector<StageCurveBasis> bases = [] {
        std::vector<StageCurveBasis> b;
        const int falling[] = { 3,  7,  8,  9,  11, 12, 13, 14, 17, 18, 19, 21, 22, 23, 24, 27, 28, 30,
                                31, 32, 33, 34, 37, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54 };
        const double loads[] = { 100e3, 220e3, 100e3, 150e3, 100e3, 270e3, 100e3 };
        const double cathodes[] = { 1500, 2700, 820, 1500, 10000, 1500, 470 };
        const double supplies[] = { 250, 300, 200, 280, 330, 250, 180 };
        for (int c : falling)
        {
            // identical pairs share their circuit
            const int slot = c == 33 ? 32 : c == 52 ? 48 : c == 50 ? 49 : c;
            const int i = (slot * 7 + 3) % 7;
            const double rk = cathodes[slot % 7];
            // the quiescent grid (0 V) at 30 % of the sweep, where the stage ranges of the
            // table put input 0; the sweep starts near cut-off
            const double a = 2.0 + rk / 1000.0;
            b.push_back({ c, "12AX7A_mz", supplies[i], loads[(slot + 2) % 7], rk, -a, a * 0.7 / 0.3, false,
                          "12AX7 common-cathode preamp stage" });
        }
        const int rising[] = { 4, 5, 10, 15, 25, 29 };
        const char* devices[] = { "12AT7_DM", "12AU7A_DM", "12AT7_DM", "12AX7A_mz", "12AU7A_DM", "12AT7_DM" };
        for (int i = 0; i < 6; ++i)
            b.push_back({ rising[i], devices[i], 300.0, 82e3 + 20e3 * i, 820.0 + 200.0 * i, -3.0, 12.0, true,
                          "phase-inverter half (driver), output taken inverted" });
        // Fall with a local rise: a clipper stage with an unbypassed cathode resistor,
        // DC-coupled to a cathode follower (output at the follower's cathode), driven hard
        // through a grid stopper from a low-impedance source. Past saturation the plate sits
        // a few volts above the cathode, and the grid current of 12AX7A_DM (the library's
        // triode with a grid diode; 12AX7A_mz has none) lifts the cathode through the
        // resistor, so the plate and the follower rise again: the local rise near the end.
        // Grid-current blocking of a coupling capacitor does not give it: the settled
        // response of a capacitor-coupled stage to a set of sine levels, measured as a
        // transient run, falls monotonically at its positive peaks. A slow transient ramp
        // through this deck gives its .dc sweep within 1e-4 of the swing, so the sweep is
        // the deck's quasi-static transfer. It runs from just past cut-off to twice the
        // grid voltage where the stage saturates.
        struct Rise
        {
            int curve;
            double supply, plateLoad, cathodeResistor, followerLoad;
        };
        const Rise rises[] = { { 35, 300, 100e3, 10e3, 100e3 },
                               { 36, 330, 150e3, 6.8e3, 100e3 },
                               { 38, 280, 120e3, 12e3, 56e3 },
                               { 39, 350, 100e3, 8.2e3, 100e3 },
                               { 40, 300, 100e3, 10e3, 100e3 } /* = 35 */,
                               { 42, 300, 220e3, 15e3, 47e3 },
                               { 53, 250, 82e3, 4.7e3, 100e3 } };
        for (const Rise& r : rises)
        {
            const double cutoff = (45.0 + r.supply) / 95.43;   // 12AX7A_DM's plate current ends here
            const double saturation = r.supply * r.cathodeResistor / (r.plateLoad + r.cathodeResistor) + 2.0;
            StageCurveBasis s { r.curve,
                                "12AX7A_DM",
                                r.supply,
                                r.plateLoad,
                                r.cathodeResistor,
                                -cutoff - 1.0,
                                2.0 * saturation,
                                false,
                                "clipper stage (unbypassed cathode) into a DC-coupled cathode follower" };
            s.followerLoad = r.followerLoad;
            s.gridStopper = 10e3;
            b.push_back(s);
        }
        return b;
    }();
    return bases;
}

namespace
{
// The device library's DC model of a tube, written out for one instance: ports become the
// deck's nodes, internal nodes and element names get the instance suffix.
bool appendDevice(juce::StringArray& deck, const juce::String& device, const juce::StringArray& nodes,
                  const juce::String& suffix = "_x1")
{
    tubeModelLibrary::build();
    const tubeModel* entry = tubeModelLibrary::find(device, "dc");
    if (entry == nullptr)
        return false;
    auto mapNode = [&](juce::String token) {
        token = token.trim();
        if (token == "0")
            return token;
        const int k = entry->ports.indexOf(token, true);
        return k >= 0 && k < nodes.size() ? nodes[k] : token + suffix;
    };
    for (const auto& raw : entry->lines)
    {
        juce::StringArray t;
        t.addTokens(raw.replaceCharacter('\t', ' '), " ", "");
        t.removeEmptyStrings();
        if (t.isEmpty())
            continue;
        const auto kind = juce::CharacterFunctions::toLowerCase(t[0][0]);
        t.set(0, t[0] + suffix);
        const int nodeCount = (kind == 'g' || kind == 'e') ? 4 : 2;
        for (int i = 1; i <= nodeCount && i < t.size(); ++i)
            t.set(i, mapNode(t[i]));
        juce::String line = t.joinIntoString(" ");
        // node names inside V(a) and V(a,b)
        juce::String out;
        for (int i = 0; i < line.length();)
        {
            if ((line[i] == 'V' || line[i] == 'v') && i + 1 < line.length() && line[i + 1] == '(')
            {
                const int close = line.indexOfChar(i, ')');
                if (close > i)
                {
                    juce::StringArray args;
                    args.addTokens(line.substring(i + 2, close), ",", "");
                    for (int k = 0; k < args.size(); ++k)
                        args.set(k, mapNode(args[k]));
                    out += "V(" + args.joinIntoString(",") + ")";
                    i = close + 1;
                    continue;
                }
            }
            out += line[i];
            ++i;
        }
        deck.add(out);
    }
    return true;
}
}   // namespace

std::vector<double> measureStageCurve(const StageCurveBasis& b, int knots)
{
    juce::StringArray deck;
    deck.add("* ampsim stage curve " + juce::String(b.curve));
    deck.add("VHT VPP 0 " + juce::String(b.supply));
    const juce::String plate = b.followerLoad > 0.0 ? "plate" : "OutA";
    const juce::String grid = b.gridStopper > 0.0 ? "grid" : "dcinput";
    deck.add("R4 VPP " + plate + " " + juce::String(b.plateLoad));
    deck.add("R3 cathode 0 " + juce::String(b.cathodeResistor));
    if (! appendDevice(deck, b.device, { plate, grid, "cathode" }))
        return {};
    if (b.gridStopper > 0.0)
        deck.add("R6 dcinput grid " + juce::String(b.gridStopper));
    if (b.followerLoad > 0.0)
    {
        deck.add("R5 OutA 0 " + juce::String(b.followerLoad));
        if (! appendDevice(deck, b.device, { "VPP", plate, "OutA" }, "_x2"))
            return {};
    }
    deck.add("VDCINPUT dcinput 0 0");
    deck.add(".dc VDCINPUT 0 1 0.1");
    spicesweep sweep;
    sweep.mode = 3;   // a plain sweep of the input, V(OutA) recorded
    sweep.start = b.gridFrom;
    sweep.stop = b.gridTo;
    sweep.steps = 256;
    sweep.fixedStep = true;
    sweep.maxPoints = 1024;
    const int code = runDcSweepNetlist(deck, sweep, {});
    if (code != 0 || sweep.x.size() < 16)
    {
        std::fprintf(stderr, "curve %d: run %d, %d points: %s\n", b.curve, code, (int) sweep.x.size(),
                     getSimulatorStats().lastProblem.toRawUTF8());
        return {};
    }
    // the plate swing at the knots, mapped to -0.998 .. 0.998 over the knots' own extremes
    // (the sweep's finer points swing a little further and would pull the ends in)
    std::vector<double> swing;
    for (int k = 0; k < knots; ++k)
    {
        const double x = b.gridFrom + (b.gridTo - b.gridFrom) * k / (knots - 1);
        size_t j = 1;
        while (j + 1 < sweep.x.size() && sweep.x[j] < x)
            ++j;
        const double x0 = sweep.x[j - 1], x1 = sweep.x[j];
        const double t = x1 > x0 ? std::clamp((x - x0) / (x1 - x0), 0.0, 1.0) : 0.0;
        swing.push_back(sweep.output[j - 1] + t * (sweep.output[j] - sweep.output[j - 1]));
    }
    const auto [lowest, highest] = std::minmax_element(swing.begin(), swing.end());
    const double lo = *lowest, hi = *highest;
    if (! (hi > lo))
        return {};
    std::vector<double> out;
    for (double vp : swing)
    {
        // high plate (cut-off) first for a preamp stage
        double y = 0.998 * (2.0 * vp - (hi + lo)) / (hi - lo);
        if (b.rising)
            y = -y;
        out.push_back(std::round(y * 1e5) / 1e5);
    }
    return out;
}

std::string stageCurveText(int knots, std::string* problems)
{
    // Published points (06, 16, 20, 26); 01 and 02 are built from generic halves.
    const std::vector<std::pair<int, std::vector<double>>> published = {
        { 6, { 0.5635, -0.6520, -0.7583, -0.8167, -0.8677, -0.9117, -0.9489, -0.9792, -0.9980 } },
        { 16, { 0.7110, 0.3254, -0.3658, -0.5828, -0.6735, -0.7236, -0.7598, -0.7816, -0.7890 } },
        { 20, { -0.8728, -0.4001, 0.6223, 0.9219, 0.9511, 0.9716, 0.9863, 0.9951, 0.9980 } },
        { 26, { 0.7494, 0.6790, 0.3217, -0.3283, -0.8004, -0.8874, -0.9491, -0.9860, -0.9980 } },
    };
    std::string t =
        "// Stage curves: TW_STAGE_CURVE(n, knots, { values at evenly spaced points 0 .. 4095 }).\n"
        "// Generated by tw_ampsim_generator --stage-curves from .dc sweeps of tube decks\n"
        "// (see the generator for each curve's circuit); 06, 16, 20 and 26 are published points.\n";
    for (int n = 1; n <= 54; ++n)
    {
        std::vector<double> v;
        const char* basis = nullptr;
        for (const auto& [c, pts] : published)
            if (c == n)
            {
                v = pts;
                basis = "published points";
            }
        if (n == 1 || n == 2)
        {
            v = { 0.0, 0.0 };
            basis = "built from the generic halves at start-up";
        }
        if (v.empty())
            for (const auto& b : stageCurveBases())
                if (b.curve == n)
                {
                    v = measureStageCurve(b, knots);
                    basis = b.basis;
                    if (v.empty() && problems != nullptr)
                        *problems += "curve " + std::to_string(n) + ": no answer from the simulator\n";
                }
        if (v.empty())
            v = { 0.998, -0.998 };
        char buf[256];
        std::snprintf(buf, sizeof buf, "// %02d: %s\nTW_STAGE_CURVE(%d, %d, { ", n, basis, n, (int) v.size());
        t += buf;
        for (size_t i = 0; i < v.size(); ++i)
        {
            std::snprintf(buf, sizeof buf, "%s%.5g", i ? ", " : "", v[i]);
            t += buf;
        }
        t += " })\n";
    }
    return t;
}
}   // namespace ampsim::generator
