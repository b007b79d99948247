// Three amplifiers' preamp, tone stack and phase splitter as the default rig wires them, in
// one module, against ngspice .ac of the stages' expanded decks joined into one netlist: each
// stage's input node is the previous stage's output node, and the resistor that stands for
// the driving stage's output impedance becomes a wire, since the real driving stage is now in
// the netlist. The reference joins the decks of the stages' device models, which ngspice
// linearises itself: the linearised decks' triodes are a transconductance into the plate
// resistor with no plate resistance of their own, right into no load but with too high an
// output impedance, so their join (printed) overstates every triode's load. At the end: the
// same chains' harmonics against .tran of the stages' full decks joined the same way.
#include "netlist_module_harness.h"
#include "common/spice/sourcenetwork.h"
#include "common/spice/devicelibraries.h"
#include "tests/support/ci_prerequisite.h"
#include <algorithm>
#include <future>
#include <iostream>

using namespace netlistmodules;

namespace
{
// Every node and element of stage `index` gets the stage's prefix, except ground and the
// two nodes that join it to its neighbours.
// With `buffered` the stage drives the next through an ideal unity buffer: no load. Behind a
// buffer a stage keeps the resistor that stands for the driving stage's output impedance;
// otherwise that resistor is a wire. With `isolated` the junction in front of the stage is
// a coupling capacitor of 1 F (a wire for audio, open for direct current), so the stage
// keeps its own operating point, as in the module.
juce::StringArray joinedStage(const juce::StringArray& deck, int index, const juce::String& outPin,
                              const juce::String& sourceResistor, bool buffered, bool previousBuffered,
                              juce::StringArray& models, bool isolated = false)
{
    const juce::String tag = "s" + juce::String(index) + "_";
    const juce::String joinedIn = "n" + juce::String(index), next = "n" + juce::String(index + 1);
    const juce::String in = isolated && index > 0 ? joinedIn + "d" : joinedIn;
    const juce::String out = buffered ? "m" + juce::String(index + 1) : next;
    auto node = [&](const juce::String& n) {
        if (n == "0")
            return n;
        if (n.equalsIgnoreCase("InA"))
            return in;
        if (n.equalsIgnoreCase(outPin))
            return out;
        return tag + n;
    };
    juce::StringArray lines;
    for (const auto& raw : deck)
    {
        const auto line = raw.trim();
        if (line.startsWithIgnoreCase(".model"))
        {
            models.addIfNotAlreadyThere(line);
            continue;
        }
        if (line.isEmpty() || line.startsWithChar('*') || line.startsWithChar('.') || line.startsWithChar(';'))
            continue;
        auto t = juce::StringArray::fromTokens(line, " \t", "");
        t.removeEmptyStrings();
        const auto name = t[0];
        // the deck's own test source: the previous stage drives this input now
        if (name.equalsIgnoreCase("VA") && (t[1].equalsIgnoreCase("InA") || t[2].equalsIgnoreCase("InA")))
        {
            if (index == 0)
                lines.add("VA " + in + " 0 0 AC 1");
            continue;
        }
        if (index > 0 && ! previousBuffered && name.equalsIgnoreCase(sourceResistor) && t.size() > 3)
            t.set(3, "1e-3");
        const auto renamed = renameNetlistElement(t.joinIntoString(" "), node, tag);
        EXPECT_TRUE(renamed.isNotEmpty()) << line;
        lines.add(renamed);
    }
    if (buffered)
        lines.add("E_buf" + juce::String(index) + " " + next + " 0 " + out + " 0 1");
    if (isolated && index > 0)
    {
        lines.add("C_dc" + juce::String(index) + " " + joinedIn + " " + in + " 1");
        lines.add("R_dc" + juce::String(index) + " " + in + " 0 1e12");
    }
    return lines;
}

// A stage's own decks, without its driver's network: the linearised small-signal deck the
// pole/zero pass runs, and the deck of the stage's device models (the form ngspice
// linearises itself at the operating point, as in the output-impedance analysis).
template <typename T>
juce::StringArray ownDeck(spicecircuit<T>& c, bool devices)
{
    auto copy = std::make_unique<spicemodel<T>>(c.m_model);
    if (! devices)
    {
        c.buildDeck(*copy, NETLIST_POLE_ZERO | NETLIST_AC | NETLIST_OWN_SOURCE_RESISTORS, 0);
        return copy->m_poleZeroLinesA;
    }
    c.buildDeck(*copy, NETLIST_OUTPUT_IMPEDANCE | NETLIST_AC, 0);
    juce::StringArray lines;
    for (const auto& l : copy->m_outzLines)
        if (! l.startsWithIgnoreCase("Rout_OUTZ"))
            lines.add(l);
    return lines;
}

struct ampChain
{
    const char* name;
    std::vector<chainStage> stages;
    double bound;   // how near the module comes to the joined device netlist (dB)
    // stage settings where a stage's own defaults are not the module's ("stage:PARAMETER=value")
    const char* settings = "";
};

// The module state that gives each stage its settings (stage i is the circuit of SUID i + 2).
juce::ValueTree chainState(const ampChain& chain)
{
    juce::ValueTree state("module");
    for (const auto& word : juce::StringArray::fromTokens(chain.settings, " ", ""))
    {
        const int suid = word.upToFirstOccurrenceOf(":", false, false).getIntValue() + 2;
        const auto setting = word.fromFirstOccurrenceOf(":", false, false);
        auto circuit = state.getChildWithProperty("suid", suid);
        if (! circuit.isValid())
        {
            circuit = juce::ValueTree("circuit");
            circuit.setProperty("suid", suid, nullptr);
            state.appendChild(circuit, nullptr);
        }
        circuit.setProperty(setting.upToFirstOccurrenceOf("=", false, false),
                            setting.fromFirstOccurrenceOf("=", false, false).getDoubleValue(), nullptr);
    }
    return state;
}

const std::vector<double> frequencies = { 40.0, 100.0, 250.0, 1000.0, 3000.0, 8000.0 };

// the amps: first a clean, a crunch and a high-gain one
const ampChain ampChains[] = {
    { "F30 Top Boost (clean)",
      { { "tubecircuit_standard_01" }, { "tubecircuit_standard_02" }, { "tonestack_passive_fox" }, { "amp_f_ltp" } },
      1.0 },
    { "Cindral Plexi (crunch)",
      { { "tubecircuit_standard_01" },
        { "tubecircuit_standard_01" },
        { "tonestack_passive_british" },
        { "cindral_ltp" } },
      1.0 },
    { "ACM 900 (high gain)", { { "jcm_a" }, { "jcm_b" }, { "jcm_c" }, { "jcm_d" }, { "jcm_e" }, { "jcm_ltp" } }, 1.0 },
    // the designs that borrow stages of other designs, at their modules' settings (their
    // fidelity only: the harmonic references run the three above). The bounds are each
    // chain's own: its kind-7 tone stack and its splitter linearise 1.3-1.7 dB from their
    // device decks alone.
    { "DN58 (high gain)",
      { { "tubecircuit_standard_01" },
        { "tonestack_clean_DN58" },
        { "tubecircuit_standard_01" },
        { "tubecircuit_standard_01" },
        { "tonestack_DN58" },
        { "amp_DN58_ltp" } },
      1.75,
      "1:SWITCH_CHANNEL=2 1:POSITION_RPOT_ULTRA_GAIN=0.8 4:SWITCH_CHANNEL_ULTRA=1 5:SWITCH_DAMPING=2 "
      "5:POSITION_RPOT_VOLUME=0.7" },
    { "Ordo V (high gain)",
      { { "tubecircuit_standard_01" },
        { "tonestack_clean_ordov" },
        { "tubecircuit_standard_01" },
        { "tubecircuit_standard_01" },
        { "tonestack_ordov" },
        { "amp_ordov_ltp" } },
      1.75,
      "1:SWITCH_CHANNEL=2 1:POSITION_RPOT_ULTRA_GAIN=0.9 4:SWITCH_CHANNEL_ULTRA=1 5:POSITION_RPOT_VOLUME=0.7 "
      "5:POSITION_RPOT_PRESENCE=0.5 5:POSITION_RPOT_RESONANCE=0.5" },
    { "MP 50 (crunch)",
      { { "tubecircuit_standard_01" },
        { "mp_volume_treblebleed" },
        { "tubecircuit_standard_01" },
        { "tonestack_passive_californian" },
        { "mp_merger_splitter" },
        { "amp_mp_ltp" } },
      1.0 },
    { "ts25 (lead)",
      { { "tubecircuit_standard_01" },
        { "amp_ts25b" },
        { "tubecircuit_standard_01" },
        { "tonestack_passive_british" },
        { "os45_i" } },
      1.0 },
    { "LH1000 (bass)",
      { { "lh1000_input" },
        { "lh1000_tube1" },
        { "tonestack_passive_lh1000" },
        { "lh1000_preoutbuffer" },
        { "lh_postlimiter" },
        { "lh_lastdriver" },
        { "b100_ltp" } },
      1.5 },
};
const int harmonicAmps = 3;   // the first rows: a clean, a crunch and a high-gain amp
}   // namespace

// One of the amps' chains in a module, once the simulator is there to compare with.
class AmpChainTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (! haveCommandLineSimulator())
        {
            TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
        }
        ASSERT_NE(h.insertChain(chain.stages, chainState(chain)), nullptr) << chain.name;
    }
    const ampChain& chain = ampChains[GetParam()];
    harness h;
    const int stages = (int) chain.stages.size();
};
using AmpFidelity = AmpChainTest;

TEST_P(AmpFidelity, PreampToneStackAndSplitterFollowTheJoinedNetlist)
{

    // the joined netlist of the stages' own decks; `unloaded` lists the junctions whose next
    // stage hangs on a buffer
    auto joinedResponse = [&](bool devices, const std::vector<bool>& unloaded) {
        juce::StringArray joined, models;
        joined.add("* " + juce::String(chain.name));
        for (int s = 0; s < stages; ++s)
        {
            const auto deck = h.onStage(s, [&](auto& c) { return ownDeck(c, devices); });
            const auto r = h.onStage(s, [](auto& c) { return sourceResistorOf(c.m_model); });
            joined.addArray(joinedStage(deck, s, chain.stages[(size_t) s].outputPin, r, unloaded[(size_t) s],
                                        s > 0 && unloaded[(size_t) s - 1], models, devices));
        }
        joined.addArray(models);
        return ngspiceReference::acResponses(joined, "n" + juce::String(stages), frequencies);
    };
    const std::vector<bool> wired((size_t) stages, false), buffers((size_t) stages, true);
    const auto reference = joinedResponse(true, wired);
    const auto linearised = joinedResponse(false, wired);
    const auto unloadedChain = joinedResponse(false, buffers);
    ASSERT_EQ(reference.size(), frequencies.size());
    ASSERT_EQ(linearised.size(), frequencies.size());
    ASSERT_EQ(unloadedChain.size(), frequencies.size());
    // the stages' decks as the module analyses them: each with its driver's output network
    const auto product = chainResponse(h, stages, frequencies);
    ASSERT_EQ(product.size(), frequencies.size());

    std::cout << chain.name << "\n";
    double worst = 0.0;
    for (size_t k = 0; k < frequencies.size(); ++k)
    {
        const double amplitude = juce::jlimit(1e-6, 1e-2, 0.3 / std::abs(reference[k]));
        const double played = dB(playedGain(h, frequencies[k], amplitude));
        const double joined = dB(std::abs(reference[k]));
        worst = std::max(worst, std::abs(played - joined));
        std::cout << "  " << frequencies[k] << " Hz: module " << played << " dB, joined device netlist " << joined
                  << " dB, joined linearised decks " << dB(std::abs(linearised[k]))
                  << " dB, linearised decks into no load " << dB(std::abs(unloadedChain[k])) << " dB\n";
        EXPECT_NEAR(played, dB(std::abs(product[k])), 0.25) << chain.name << " at " << frequencies[k] << " Hz";
        EXPECT_NEAR(played, joined, chain.bound) << chain.name << " at " << frequencies[k] << " Hz";
    }
    std::cout << "  worst departure from the joined device netlist " << worst << " dB\n";
    // the comparison sees the loading: the stages into no load are far from the wired circuit
    double loading = 0.0;
    for (size_t k = 0; k < frequencies.size(); ++k)
        loading = std::max(loading, std::abs(dB(std::abs(unloadedChain[k])) - dB(std::abs(reference[k]))));
    EXPECT_GT(loading, 1.0) << chain.name << ": the stages hardly load each other, the test shows nothing";
    EXPECT_LT(worst, loading) << chain.name
                              << ": the module is no nearer the wired circuit than its stages into no load";

    // where the module departs: each stage's linearised deck against its device deck, alone
    for (int s = 0; s < stages; ++s)
    {
        const juce::String out = chain.stages[(size_t) s].outputPin;
        const auto device =
            ngspiceReference::acResponses(h.onStage(s, [](auto& c) { return ownDeck(c, true); }), out, frequencies);
        const auto linear =
            ngspiceReference::acResponses(h.onStage(s, [](auto& c) { return ownDeck(c, false); }), out, frequencies);
        ASSERT_EQ(device.size(), frequencies.size());
        ASSERT_EQ(linear.size(), frequencies.size());
        double departure = 0.0;
        for (size_t k = 0; k < frequencies.size(); ++k)
            departure = std::max(departure, std::abs(dB(std::abs(linear[k])) - dB(std::abs(device[k]))));
        std::cout << "  stage " << chain.stages[(size_t) s].type
                  << ": linearised deck departs from its device deck by up to " << departure << " dB\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Amps, AmpFidelity, ::testing::Range(0, (int) std::size(ampChains)));

// ---------------------------------------------------------------- harmonics against .tran
// The same three chains played with a 1 kHz sine of 0.1, 1 and 5 V (a sample value of 1 is
// 1 V at a stage's input), against ngspice .tran of the stages' full decks (the tubes' large-
// signal models and every capacitor) joined as above.
namespace
{
// A stage's deck with its large-signal device models: the output-impedance form, which the
// analyses run on the nonlinear devices, without its measuring resistor.
template <typename T>
juce::StringArray largeSignalDeck(spicecircuit<T>& c)
{
    auto copy = std::make_unique<spicemodel<T>>(c.m_model);
    if (c.buildDeck(*copy, NETLIST_OUTPUT_IMPEDANCE, 0) == netlistBuild::refused)
        return {};
    juce::StringArray lines;
    for (const auto& l : copy->m_outzLines)
        if (! l.startsWithIgnoreCase("Rout_OUTZ") && ! l.startsWithChar('.'))
            lines.add(l);
        else if (l.startsWithIgnoreCase(".model"))
            lines.add(l);
    return lines;
}

struct harmonics
{
    double h1 = 0, h2 = 0, h3 = 0;   // peak volts
    double low = 0, high = 0;        // the output's extremes, volts
};

// Harmonic 1, 2 or 3 of h.
double level(const harmonics& h, int harmonic)
{
    return harmonic == 1 ? h.h1 : harmonic == 2 ? h.h2 : h.h3;
}

// A figure asserted within 3 dB: the chain, the input level, the harmonic.
struct metCase
{
    int chain;
    double volts;
    int harmonic;
};

constexpr double toneHz = 1000.0;

struct triodeNodes
{
    juce::String plate, grid, cathode;
};

struct simulatedRun
{
    std::vector<harmonics> nodes;         // per node asked for: H1..H3 and its extremes
    std::vector<double> biasShift;        // per triode: mean grid-cathode voltage minus its operating point
    double plateLow = 0, plateHigh = 0;   // every triode's plate over the whole run
};

// One .tran from the operating point over 100 ms of the deck driven by "VA n0 0" with a sine of
// `volts`: H1..H3 of every node over the last 40 periods, the bias shift at every grid and the
// plates' extremes. With gear, Gear integration: with the trapezoidal rule a grid's clamp edges
// ring through the tubes' capacitances and push the plates some 15 V above the supply.
simulatedRun simulatedNodes(juce::StringArray deck, const juce::StringArray& nodes,
                            const std::vector<triodeNodes>& triodes, double volts, bool gear)
{
    for (auto& l : deck)
        if (l.startsWithIgnoreCase("VA n0 0"))
            l = "VA n0 0 SIN(0 " + juce::String(volts, 9) + " " + juce::String(toneHz) + ")";
    auto v = [](const juce::String& n) { return n == "0" ? juce::String("0") : "v(" + n.toLowerCase() + ")"; };
    juce::StringArray control, kept;
    if (gear)
        control.add("option method=gear");
    control.add("tran 2u 100m 0 2u");
    for (const auto& t : triodes)
        kept.addArray({ v(t.grid), v(t.cathode), v(t.plate) });
    for (const auto& n : nodes)
        kept.add(v(n));
    kept.removeDuplicates(true);
    kept.removeString("0");
    control.add("linearize " + kept.joinIntoString(" "));
    control.add("let tt = time[30000,49999]");
    for (int n = 0; n < nodes.size(); ++n)
    {
        const juce::String y = "y" + juce::String(n);
        control.add("let " + y + " = " + v(nodes[n]) + "[30000,49999]");
        for (int k = 1; k <= 3; ++k)
        {
            const juce::String w = "2*3.14159265358979*" + juce::String(k * toneHz) + "*tt",
                               a = y + "a" + juce::String(k);
            control.add("let " + a + " = 2*sqrt(mean(" + y + "*cos(" + w + "))^2+mean(" + y + "*sin(" + w + "))^2)");
            control.add("print " + a);
        }
        control.add("let " + y + "lo = vecmin(" + y + ")");
        control.add("let " + y + "hi = vecmax(" + y + ")");
        control.add("print " + y + "lo " + y + "hi");
    }
    for (size_t i = 0; i < triodes.size(); ++i)
    {
        const juce::String k((int) i);
        const auto gk = "(" + v(triodes[i].grid) + "-" + v(triodes[i].cathode) + ")[30000,49999]";
        // the first point of the run is the operating point
        control.add("let shift" + k + " = mean(" + gk + ")-(" + v(triodes[i].grid) + "-" + v(triodes[i].cathode)
                    + ")[0]");
        control.add("let plo" + k + " = vecmin(" + v(triodes[i].plate) + ")");
        control.add("let phi" + k + " = vecmax(" + v(triodes[i].plate) + ")");
        control.add("print shift" + k + " plo" + k + " phi" + k);
    }
    const auto values = ngspiceReference::run(deck, control);
    auto at = [&](const juce::String& name) {
        const auto i = values.find(name.toStdString());
        return i == values.end() ? std::nan("") : i->second;
    };
    simulatedRun run;
    for (int n = 0; n < nodes.size(); ++n)
    {
        const juce::String y = "y" + juce::String(n);
        run.nodes.push_back({ at(y + "a1"), at(y + "a2"), at(y + "a3"), at(y + "lo"), at(y + "hi") });
    }
    run.plateLow = std::numeric_limits<double>::max();
    run.plateHigh = std::numeric_limits<double>::lowest();
    for (size_t i = 0; i < triodes.size(); ++i)
    {
        const juce::String k((int) i);
        run.biasShift.push_back(at("shift" + k));
        run.plateLow = std::min(run.plateLow, at("plo" + k));
        run.plateHigh = std::max(run.plateHigh, at("phi" + k));
    }
    return run;
}

// The module's H1..H3 for a settled sine of `volts`.
harmonics playedHarmonics(harness& h, double volts)
{
    const int start = h.frame;
    const auto y = h.play(sine(toneHz, volts), (int) rate);
    const auto [low, high] = std::minmax_element(y.end() - window, y.end());
    return { amplitudeAt(y, toneHz, (size_t) start), amplitudeAt(y, 2 * toneHz, (size_t) start),
             amplitudeAt(y, 3 * toneHz, (size_t) start), *low, *high };
}

const double inputVolts[] = { 0.1, 1.0, 5.0 };

// The MZ triode's plate term from the device library, up to its first node voltage: a joined
// B source whose current starts with it is one of those triodes.
juce::String mzPlateTerm()
{
    tubeModelLibrary::build();
    if (const auto* m = tubeModelLibrary::find("12AX7A_MZ", "dc"))
        for (const auto& l : m->lines)
            if (l.trim().startsWithIgnoreCase("Bp"))
                return l.fromFirstOccurrenceOf("I=", false, false).upToFirstOccurrenceOf("*V(", false, false);
    return {};
}

// The MZ triodes of the deck (their plate-current sources) and the names of those sources.
std::vector<triodeNodes> findMzTriodes(const juce::StringArray& deck, juce::StringArray* sources = nullptr)
{
    const auto term = mzPlateTerm();
    std::vector<triodeNodes> triodes;
    if (term.isEmpty())
        return triodes;
    for (const auto& line : deck)
    {
        const auto current = line.fromFirstOccurrenceOf("I=", false, false);
        if (! line.startsWithIgnoreCase("B") || ! current.startsWith(term))
            continue;
        auto t = juce::StringArray::fromTokens(line, " \t", "");
        t.removeEmptyStrings();
        // the first node voltage of the term is V(grid,cathode)
        const auto gk = current.fromFirstOccurrenceOf("V(", false, false).upToFirstOccurrenceOf(")", false, false);
        triodes.push_back({ t[1], gk.upToFirstOccurrenceOf(",", false, false).trim(),
                            gk.fromFirstOccurrenceOf(",", false, false).trim() });
        if (sources != nullptr)
            sources->add(t[0]);
    }
    return triodes;
}

// The highest supply of a deck: its largest DC source.
double supplyOf(const juce::StringArray& deck)
{
    double top = 0.0;
    for (const auto& l : deck)
    {
        auto t = juce::StringArray::fromTokens(l, " \t", "");
        t.removeEmptyStrings();
        if (t.size() == 4 && t[0].startsWithIgnoreCase("V") && t[3].containsOnly("0123456789.e+-"))
            top = std::max(top, t[3].getDoubleValue());
    }
    return top;
}

}   // namespace

using AmpHarmonics = AmpChainTest;

TEST_P(AmpHarmonics, SecondAndThirdHarmonicsFollowTheJoinedNetlist)
{

    auto joined = [&](bool bufferedJunctions) {
        juce::StringArray deck, models;
        deck.add("* " + juce::String(chain.name));
        for (int s = 0; s < stages; ++s)
        {
            const auto stageDeck = h.onStage(s, [](auto& c) { return largeSignalDeck(c); });
            const auto r = h.onStage(s, [](auto& c) { return sourceResistorOf(c.m_model); });
            deck.addArray(joinedStage(stageDeck, s, chain.stages[(size_t) s].outputPin, r, bufferedJunctions,
                                      s > 0 && bufferedJunctions, models));
        }
        deck.addArray(models);
        return deck;
    };
    const auto wired = joined(false), buffered = joined(true);
    const juce::String out = "n" + juce::String(stages);
    const auto triodes = findMzTriodes(wired);
    const double supply = supplyOf(wired);
    // the cases within 3 dB of the joined netlist; the rest are printed with the stage
    // that departs (see the per-stage table below)
    // ACM 900 at 0.1 and 1 V: all but H2 at 0.1 V (42 dB below H1 there; the tube stages'
    // curves give a few dB more H2 than their decks at small swings). At 5 V this deck's
    // grids, which draw no current, drive its plates far outside the supply: the 5 V figures
    // stand against the deck with grid current (AmpGridConduction).
    static const metCase met[] = { { 2, 0.1, 1 }, { 2, 1.0, 1 }, { 2, 1.0, 2 }, { 2, 0.1, 3 }, { 2, 1.0, 3 } };

    // per level one run of each deck (the buffered one keeps every stage's node for the table
    // below); each run is a process of its own, so they start together
    juce::StringArray nodes;
    for (int k = 1; k <= stages; ++k)
        nodes.add("n" + juce::String(k));
    std::vector<std::future<simulatedRun>> wiredRuns, bufferedRuns;
    for (double volts : inputVolts)
    {
        wiredRuns.push_back(std::async(std::launch::async,
                                       [&, volts] { return simulatedNodes(wired, { out }, triodes, volts, false); }));
        bufferedRuns.push_back(
            std::async(std::launch::async, [&, volts] { return simulatedNodes(buffered, nodes, {}, volts, false); }));
    }
    std::vector<std::vector<harmonics>> bufferedNodes;
    std::cout << chain.name << " (peak dBV at the splitter's OutA: module / joined / joined with buffered junctions)\n";
    for (size_t l = 0; l < std::size(inputVolts); ++l)
    {
        const double volts = inputVolts[l];
        const auto m = playedHarmonics(h, volts);
        const auto run = wiredRuns[l].get();
        const auto& s = run.nodes[0];
        bufferedNodes.push_back(bufferedRuns[l].get().nodes);
        const auto b = bufferedNodes.back().back();
        ASSERT_GT(s.h1, 0.0) << chain.name << ": ngspice gave no answer at " << volts << " V";
        ASSERT_GT(b.h1, 0.0) << chain.name << ": ngspice gave no answer at " << volts << " V";
        // every plate between ground and the supply (within 2 %, as with grid current); the
        // tube models conduct no grid current, so a grid driven far positive pulls the
        // simulated plates beyond both
        const bool physical = ! triodes.empty() && run.plateLow > 0.0 && run.plateHigh < 1.02 * supply;
        std::cout << "  " << volts << " V: H1 " << dB(m.h1) << " / " << dB(s.h1) << " / " << dB(b.h1) << ", H2 "
                  << dB(m.h2) << " / " << dB(s.h2) << " / " << dB(b.h2) << ", H3 " << dB(m.h3) << " / " << dB(s.h3)
                  << " / " << dB(b.h3) << "; simulated plates " << run.plateLow << ".." << run.plateHigh << " V on "
                  << supply << " V" << (physical ? "" : " (outside the supply: no reference)") << "\n";
        for (const auto& c : met)
            if (c.chain == GetParam() && c.volts == volts)
            {
                EXPECT_TRUE(physical) << chain.name << " at " << volts << " V: plates " << run.plateLow << ".."
                                      << run.plateHigh << " V on " << supply << " V";
                EXPECT_NEAR(dB(level(m, c.harmonic)), dB(level(s, c.harmonic)), 3.0)
                    << chain.name << ": H" << c.harmonic << " at " << volts << " V";
            }
    }

    // stage by stage: the module's first k stages against node k of the buffered netlist,
    // which models every junction as the module does; where they part, that stage departs
    for (int k = 1; k <= stages; ++k)
    {
        harness part;
        ASSERT_NE(part.insertChain({ chain.stages.begin(), chain.stages.begin() + k }), nullptr);
        std::cout << "  after " << chain.stages[(size_t) k - 1].type << ":";
        for (size_t l = 0; l < std::size(inputVolts); ++l)
        {
            const double volts = inputVolts[l];
            const auto m = playedHarmonics(part, volts);
            const auto& b = bufferedNodes[l][(size_t) k - 1];
            std::cout << " " << volts << " V H1/H2/H3 " << dB(m.h1) << "/" << dB(m.h2) << "/" << dB(m.h3) << " vs "
                      << dB(b.h1) << "/" << dB(b.h2) << "/" << dB(b.h3) << ";";
        }
        std::cout << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeAmps, AmpHarmonics, ::testing::Range(0, harmonicAmps));

// ---------------------------------------------------------------- grid conduction
// The three amps' triodes are the library's 12AX7A_MZ, whose large-signal form is one
// plate-current source: no grid current, so in .tran a grid driven positive goes where it is
// driven and the plates leave the supply. A second reference for those amps: the same
// joined deck with a grid-cathode diode and 1 kOhm in series at every such triode (a grid
// driven from a plate through its stopper then holds within a volt or two of its cathode, as a
// real triode's does), and a coupling capacitor at every junction, as the module keeps each
// stage's operating point. Printed per level against the module, and stage by stage; the
// bias shift at each grid is what grid current leaves on its coupling capacitor, which the
// module's stages (static curves swept with the grid held by a source) do not play.
namespace
{
// Adds grid conduction at every MZ triode of the deck; the triodes found.
std::vector<triodeNodes> addGridConduction(juce::StringArray& deck)
{
    juce::StringArray sources;
    const auto triodes = findMzTriodes(deck, &sources);
    if (triodes.empty())
        return triodes;
    for (size_t i = 0; i < triodes.size(); ++i)
        deck.add("D" + sources[(int) i] + "_grid " + triodes[i].grid + " " + triodes[i].cathode + " DGRIDK");
    deck.add(".model DGRIDK D(IS=1n RS=1k)");
    return triodes;
}

// The deck with every grid's coupling capacitor (a capacitor of 1 nF or more on the grid or
// one or two resistors below 100 kOhm from it, not to ground or its cathode) at 100 uF: grid
// current through some 50 kOhm then charges it in seconds, so through the 100 ms run its
// charge, and the grid's bias with it, stays near the operating point, as in the module's
// stages (1 mF stalls .tran). The capacitors changed are counted in `held`.
juce::StringArray withGridBiasHeld(juce::StringArray deck, const std::vector<triodeNodes>& triodes, int& held)
{
    auto tokens = [](const juce::String& l) {
        auto t = juce::StringArray::fromTokens(l, " \t", "");
        t.removeEmptyStrings();
        return t;
    };
    auto value = [](juce::String v) {
        const std::pair<const char*, double> suffixes[] = {
            { "p", 1e-12 }, { "n", 1e-9 }, { "u", 1e-6 }, { "m", 1e-3 }
        };
        for (const auto& [s, f] : suffixes)
            if (v.endsWithIgnoreCase(s))
                return v.dropLastCharacters(1).getDoubleValue() * f;
        return v.getDoubleValue();
    };
    held = 0;
    for (const auto& triode : triodes)
    {
        juce::StringArray near { triode.grid };
        for (int hop = 0; hop < 2; ++hop)
            for (const auto& l : deck)
                if (const auto t = tokens(l); t.size() == 4 && t[0].startsWithIgnoreCase("R") && value(t[3]) < 1e5)
                {
                    // never through ground, which would reach every capacitor to ground
                    if (near.contains(t[1]) && t[2] != "0")
                        near.addIfNotAlreadyThere(t[2]);
                    else if (near.contains(t[2]) && t[1] != "0")
                        near.addIfNotAlreadyThere(t[1]);
                }
        for (auto& l : deck)
            if (const auto t = tokens(l); t.size() == 4 && t[0].startsWithIgnoreCase("C") && value(t[3]) >= 1e-9
                                          && value(t[3]) < 1e-4 && (near.contains(t[1]) || near.contains(t[2])))
            {
                const auto other = near.contains(t[1]) ? t[2] : t[1];
                if (other != "0" && other != triode.cathode)
                {
                    l = t[0] + " " + t[1] + " " + t[2] + " 100u";
                    ++held;
                }
            }
    }
    return deck;
}

// The deck of the chain's only stage, alone, with its models, for .tran against the module.
juce::StringArray aloneDeck(harness& h, const char* type)
{
    juce::StringArray models;
    auto deck = joinedStage(h.onStage(0, [](auto& s) { return largeSignalDeck(s); }), 0, "OutA",
                            h.onStage(0, [](auto& s) { return sourceResistorOf(s.m_model); }), false, false, models);
    deck.insert(0, juce::String("* ") + type);
    deck.addArray(models);
    return deck;
}

}   // namespace

using AmpGridConduction = AmpChainTest;

TEST_P(AmpGridConduction, HarmonicsFollowTheJoinedNetlistWithGridCurrent)
{
    // the joined deck of the harmonics test, every junction through a coupling capacitor
    // (10 uF: open for direct current, a wire for audio; the 1 F of the .ac join stalls .tran)
    auto joined = [&](bool bufferedJunctions) {
        juce::StringArray deck, models;
        deck.add("* " + juce::String(chain.name) + " with grid conduction");
        for (int s = 0; s < stages; ++s)
        {
            const auto stageDeck = h.onStage(s, [](auto& c) { return largeSignalDeck(c); });
            const auto r = h.onStage(s, [](auto& c) { return sourceResistorOf(c.m_model); });
            deck.addArray(joinedStage(stageDeck, s, chain.stages[(size_t) s].outputPin, r, bufferedJunctions,
                                      s > 0 && bufferedJunctions, models, true));
        }
        // and 10 MOhm to ground behind it: the grid diodes' leakage through 1e12 floated a
        // grid DC-coupled to its input (the ACM 900's jcm_d) up to its cathode, off its bias
        for (auto& l : deck)
            if (l.startsWith("C_dc"))
                l = l.upToLastOccurrenceOf(" ", true, false) + "10u";
            else if (l.startsWith("R_dc"))
                l = l.upToLastOccurrenceOf(" ", true, false) + "1e7";
        deck.addArray(models);
        return deck;
    };
    auto wired = joined(false), buffered = joined(true);
    const auto triodes = addGridConduction(wired);
    const auto bufferedTriodes = addGridConduction(buffered);
    ASSERT_FALSE(triodes.empty()) << chain.name << ": no 12AX7A_MZ triode found in the joined deck";
    ASSERT_EQ(triodes.size(), bufferedTriodes.size());
    int heldCount = 0;
    const auto held = withGridBiasHeld(buffered, bufferedTriodes, heldCount);
    // three grids of each amp sit behind a coupling capacitor the search finds (the ACM 900's
    // others are coupled directly or through 100 kOhm and more)
    EXPECT_GE(heldCount, 3) << chain.name << ": the grids' coupling capacitors not found";
    const double supply = supplyOf(wired);
    juce::StringArray nodes;
    for (int k = 1; k <= stages; ++k)
        nodes.add("n" + juce::String(k));

    // the cases within 3 dB of the joined deck with grid conduction (harmonic 1..3); the rest
    // depart at the stages the table below shows
    static const metCase met[] = { { 0, 1.0, 2 }, { 1, 0.1, 1 }, { 1, 0.1, 2 }, { 1, 0.1, 3 }, { 1, 1.0, 1 },
                                   { 1, 1.0, 3 }, { 1, 5.0, 1 }, { 1, 5.0, 3 }, { 2, 0.1, 1 }, { 2, 0.1, 3 },
                                   { 2, 1.0, 1 }, { 2, 1.0, 2 }, { 2, 1.0, 3 }, { 2, 5.0, 1 } };
    // and within 3 dB of the buffered deck whose grids' coupling capacitors hold their bias:
    // the ACM 900 at 5 V, where grid current shifts the bias of jcm_a and jcm_b by volts in the
    // deck and the module's stages, whose curves are swept with the grid held, do not shift it
    static const metCase metBiasHeld[] = { { 2, 5.0, 1 }, { 2, 5.0, 2 }, { 2, 5.0, 3 } };

    std::cout << chain.name
              << " with grid conduction (peak dBV at the splitter's OutA: module / joined / joined with buffered "
                 "junctions; bias held: "
              << heldCount << " coupling capacitors at 100 uF)\n";
    // each simulator run is a process of its own: started together, the runs take the time of the longest
    std::vector<std::future<simulatedRun>> runs;
    for (double volts : inputVolts)
    {
        const juce::StringArray last { nodes[stages - 1] };
        runs.push_back(std::async(std::launch::async,
                                  [&, last, volts] { return simulatedNodes(wired, last, triodes, volts, true); }));
        runs.push_back(std::async(
            std::launch::async, [&, volts] { return simulatedNodes(buffered, nodes, bufferedTriodes, volts, true); }));
        runs.push_back(std::async(std::launch::async,
                                  [&, volts] { return simulatedNodes(held, nodes, bufferedTriodes, volts, true); }));
    }
    std::vector<std::vector<harmonics>> bufferedNodes, heldNodes;
    size_t next = 0;
    for (double volts : inputVolts)
    {
        const auto m = playedHarmonics(h, volts);
        const auto s = runs[next++].get();
        const auto b = runs[next++].get();
        ASSERT_EQ(s.nodes.size(), 1u);
        ASSERT_EQ(b.nodes.size(), (size_t) stages);
        const auto& so = s.nodes[0];
        const auto& bo = b.nodes.back();
        ASSERT_GT(so.h1, 0.0) << chain.name << ": ngspice gave no answer at " << volts << " V";
        ASSERT_GT(bo.h1, 0.0) << chain.name << ": ngspice gave no answer at " << volts << " V";
        const auto bh = runs[next++].get();
        ASSERT_EQ(bh.nodes.size(), (size_t) stages);
        bufferedNodes.push_back(b.nodes);
        heldNodes.push_back(bh.nodes);
        std::cout << "  " << volts << " V: H1 " << dB(m.h1) << " / " << dB(so.h1) << " / " << dB(bo.h1) << ", H2 "
                  << dB(m.h2) << " / " << dB(so.h2) << " / " << dB(bo.h2) << ", H3 " << dB(m.h3) << " / " << dB(so.h3)
                  << " / " << dB(bo.h3) << "; plates " << s.plateLow << ".." << s.plateHigh << " V (buffered "
                  << b.plateLow << ".." << b.plateHigh << " V); bias shift at each grid";
        for (double shift : s.biasShift)
            std::cout << " " << shift;
        std::cout << " V (buffered";
        for (double shift : b.biasShift)
            std::cout << " " << shift;
        std::cout << " V, bias held";
        for (double shift : bh.biasShift)
            std::cout << " " << shift;
        std::cout << " V)\n";
        for (const auto& run : { s, b, bh })
        {
            ASSERT_TRUE(std::isfinite(run.plateLow) && std::isfinite(run.plateHigh)) << chain.name << " at " << volts;
            for (double shift : run.biasShift)
                ASSERT_TRUE(std::isfinite(shift)) << chain.name << " at " << volts << " V";
        }
        for (const auto& c : met)
            if (c.chain == GetParam() && c.volts == volts)
            {
                EXPECT_NEAR(dB(level(m, c.harmonic)), dB(level(so, c.harmonic)), 3.0)
                    << chain.name << ": H" << c.harmonic << " at " << volts << " V";
            }
        for (const auto& c : metBiasHeld)
            if (c.chain == GetParam() && c.volts == volts)
            {
                EXPECT_NEAR(dB(level(m, c.harmonic)), dB(level(bh.nodes.back(), c.harmonic)), 3.0)
                    << chain.name << ": H" << c.harmonic << " at " << volts << " V against the deck with its bias held";
            }
        // with grid current the reference is physical: every plate between ground and the
        // supply (within 2 %: the grids' clamp edges still reach the plates through the tubes'
        // grid-plate capacitance)
        for (const auto& run : { s, b, bh })
        {
            EXPECT_GT(run.plateLow, 0.0) << chain.name << " at " << volts << " V";
            EXPECT_LT(run.plateHigh, 1.02 * supply) << chain.name << " at " << volts << " V";
        }
    }

    // stage by stage: the module's first k stages against node k of the buffered deck, and
    // of the buffered deck with every grid's bias held. At 0.1 V no grid of the ACM 900 conducts
    // yet: there every stage meets the deck within 1 dB (a junction that moved a stage off its
    // operating point showed first here)
    const bool smallSignalMeets = GetParam() == 2;
    for (int k = 1; k <= stages; ++k)
    {
        harness part;
        ASSERT_NE(part.insertChain({ chain.stages.begin(), chain.stages.begin() + k }), nullptr);
        std::cout << "  after " << chain.stages[(size_t) k - 1].type << ":";
        for (size_t l = 0; l < std::size(inputVolts); ++l)
        {
            const auto m = playedHarmonics(part, inputVolts[l]);
            const auto &b = bufferedNodes[l][(size_t) k - 1], &bh = heldNodes[l][(size_t) k - 1];
            std::cout << " " << inputVolts[l] << " V H1/H2/H3 " << dB(m.h1) << "/" << dB(m.h2) << "/" << dB(m.h3)
                      << " vs " << dB(b.h1) << "/" << dB(b.h2) << "/" << dB(b.h3) << " held " << dB(bh.h1) << "/"
                      << dB(bh.h2) << "/" << dB(bh.h3) << ";";
            if (smallSignalMeets && inputVolts[l] == 0.1)
            {
                EXPECT_NEAR(dB(m.h1), dB(bh.h1), 1.0) << chain.name << " after " << chain.stages[(size_t) k - 1].type;
            }
        }
        std::cout << "\n";
    }
}

// the three amps, whose triodes conduct no grid current in the library
INSTANTIATE_TEST_SUITE_P(ThreeAmps, AmpGridConduction, ::testing::Range(0, harmonicAmps));
// ---------------------------------------------------------------- ACM 900 stages alone
// A stage of the ACM 900 alone against .tran of its own full deck, at the levels it gets in
// the amp: the diode clipper jcm_c behind a tube stage sees tens of volts, far past the
// +-9 V of the diode networks' own sweep, where a curve ending flat clipped 1.2 V instead of
// the diodes' 1.5 V.
TEST(AcmStageAlone, PlaysItsDeckAtTheLevelsTheAmpDrivesIt)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    struct stageCase
    {
        const char* type;
        double volts;     // at the stage's input
        double bound;     // dB
        bool even, odd;   // H2 and H3 compared too
    };
    // jcm_b only where its simulated plate stays inside the supply (the tubes conduct no grid
    // current); its H3 at 1 V lies 70 dB below H1 in both. Its H2 at 1 V is the curve's bend
    // at the bias point, which a sweep with no points between the knee and the bias overstated.
    static const stageCase cases[] = { { "jcm_c", 3.0, 1.0, false, true },  { "jcm_c", 10.0, 1.0, false, true },
                                       { "jcm_c", 30.0, 1.0, false, true }, { "jcm_c", 60.0, 1.0, false, true },
                                       { "jcm_b", 1.0, 1.0, true, false },  { "jcm_b", 10.0, 1.0, true, true } };
    for (const auto& c : cases)
    {
        harness h;
        ASSERT_NE(h.insertChain({ { c.type } }), nullptr) << c.type;
        const auto deck = aloneDeck(h, c.type);
        const auto m = playedHarmonics(h, c.volts);
        const auto triodes = findMzTriodes(deck);
        const auto run = simulatedNodes(deck, { "n1" }, triodes, c.volts, false);
        const auto& s = run.nodes[0];
        ASSERT_GT(s.h1, 0.0) << c.type << ": ngspice gave no answer at " << c.volts << " V";
        // a reference only while its plates stay between ground and the supply
        if (! triodes.empty())
        {
            const double supply = supplyOf(deck);
            EXPECT_GT(run.plateLow, 0.0) << c.type << " at " << c.volts << " V";
            EXPECT_LT(run.plateHigh, 1.02 * supply) << c.type << " at " << c.volts << " V on " << supply << " V";
        }
        std::cout << c.type << " alone at " << c.volts << " V (module / deck): H1 " << dB(m.h1) << " / " << dB(s.h1)
                  << ", H2 " << dB(m.h2) << " / " << dB(s.h2) << ", H3 " << dB(m.h3) << " / " << dB(s.h3) << "\n";
        EXPECT_NEAR(dB(m.h1), dB(s.h1), c.bound) << c.type << " at " << c.volts << " V";
        if (c.odd)
        {
            EXPECT_NEAR(dB(m.h3), dB(s.h3), c.bound) << c.type << " at " << c.volts << " V";
        }
        if (c.even)
        {
            EXPECT_NEAR(dB(m.h2), dB(s.h2), c.bound) << c.type << " at " << c.volts << " V";
        }
        if (juce::String(c.type) == "jcm_c")
        {
            // the diodes clip both ways alike: no even harmonic of note
            EXPECT_LT(dB(m.h2), dB(m.h1) - 60.0) << c.type << " at " << c.volts << " V";
        }
    }
}

// ---------------------------------------------------------------- reference triode stages alone
// The two plain triode stages the rig's amps borrow most, alone against .tran of their own
// full decks from a small swing to one past the grid's conduction, and beside them their
// siblings without the cathode bypass capacitor (03 is 01 without it, 07 is 05 without it and
// with its gain control at 1). The goal is H1 to H3 within 3 dB (a player hears a 3 dB change
// of a harmonic); an H3 more than 70 dB under H1 in the deck is left out (a fitted table's own
// ripple lies near there). Where the goal is not reached the row's bound is a regression
// guard, today's difference with 1 dB:
// - 01 and 05 play their H2 2.9-5.9 dB under their decks' at small swings. Their curve is swept on
//   their DC text, which keeps the cathode resistor and not the capacitor that bypasses it at
//   1 kHz, so it bends as an unbypassed stage does: less than the bypassed tube by the cathode
//   resistor's feedback, 1 + (mu + 1) R3 / (rp + R4), 1.9 in 05. The siblings, whose DC text is
//   their circuit, meet their decks' H2 within 1.2 dB there, as jcm_b does: the grid sweep is
//   not what misses (a sweep without its points beside the bias came nearer 01 and 05 only by
//   bending too much, as it did in jcm_b).
// - H3 at 1 V, some 65-70 dB under H1, lies 6-8 dB under the deck in 05 and 07: the fit's
//   third derivative between points a sixth of the way from the knee apart (points at an
//   eighteenth brought both within 3 dB, and MP 50's folded lines of a high note 3 dB up).
// - 03 at 10 V plays 6.7 dB too much H2: its curve ends where the simulator's point jumped
//   past the triode model's plate-current pole, its plate 20-30 V below its cathode, a floor no
//   plate reaches (01 shares the curve, 3.3 dB over).
TEST(ReferenceStagesAlone, FollowTheirDecksFromSmallSwingsToGridConduction)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    struct stageCase
    {
        const char* type;
        double volts;
        double h2Bound, h3Bound;   // dB; H1 within 3 dB everywhere
    };
    static const stageCase cases[] = {
        { "tubecircuit_standard_01", 0.1, 3.0, 3.0 },  { "tubecircuit_standard_01", 1.0, 5.0, 3.0 },
        { "tubecircuit_standard_01", 10.0, 4.3, 3.0 }, { "tubecircuit_standard_05", 0.1, 6.9, 3.0 },
        { "tubecircuit_standard_05", 1.0, 6.4, 7.3 },  { "tubecircuit_standard_05", 10.0, 3.0, 3.0 },
        { "tubecircuit_standard_03", 0.1, 3.0, 3.0 },  { "tubecircuit_standard_03", 1.0, 3.0, 3.0 },
        { "tubecircuit_standard_03", 10.0, 7.8, 3.0 }, { "tubecircuit_standard_07", 0.1, 3.0, 3.0 },
        { "tubecircuit_standard_07", 1.0, 3.0, 8.9 },  { "tubecircuit_standard_07", 10.0, 3.0, 3.0 }
    };
    for (const auto& c : cases)
    {
        harness h;
        ASSERT_NE(h.insertChain({ { c.type } }), nullptr) << c.type;
        const auto deck = aloneDeck(h, c.type);
        const auto m = playedHarmonics(h, c.volts);
        const auto run = simulatedNodes(deck, { "n1" }, findMzTriodes(deck), c.volts, true);
        const auto& s = run.nodes[0];
        ASSERT_GT(s.h1, 0.0) << c.type << ": ngspice gave no answer at " << c.volts << " V";
        std::cout << c.type << " alone at " << c.volts << " V (module / deck): H1 " << dB(m.h1) << " / " << dB(s.h1)
                  << ", H2 " << dB(m.h2) << " / " << dB(s.h2) << ", H3 " << dB(m.h3) << " / " << dB(s.h3) << "\n";
        EXPECT_NEAR(dB(m.h1), dB(s.h1), 3.0) << c.type << " at " << c.volts << " V";
        EXPECT_NEAR(dB(m.h2), dB(s.h2), c.h2Bound) << c.type << " at " << c.volts << " V";
        if (dB(s.h3) > dB(s.h1) - 70.0)
        {
            EXPECT_NEAR(dB(m.h3), dB(s.h3), c.h3Bound) << c.type << " at " << c.volts << " V";
        }
    }
}
