// Three amplifiers' preamp, tone stack and phase splitter as the default rig wires them, in
// one module, against ngspice .ac of the stages' expanded decks joined into one netlist: each
// stage's input node is the previous stage's output node, and the resistor that stands for
// the driving stage's output impedance becomes a wire, since the real driving stage is now in
// the netlist. The reference joins the decks of the stages' device models, which ngspice
// linearises itself: the linearised decks' triodes are a transconductance into the plate
// resistor with no plate resistance of their own, right into no load but with too high an
// output impedance, so their join (printed) overstates every triode's load.
#include "netlist_module_harness.h"
#include "tests/support/ci_prerequisite.h"
#include "common/spice/sourcenetwork.h"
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
};

const std::vector<double> frequencies = { 40.0, 100.0, 250.0, 1000.0, 3000.0, 8000.0 };
}   // namespace

class AmpFidelity : public ::testing::TestWithParam<int>
{
};

TEST_P(AmpFidelity, PreampToneStackAndSplitterFollowTheJoinedNetlist)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    static const ampChain chains[] = {
        { "F30 Top Boost (clean)",
          { { "tubecircuit_standard_01" },
            { "tubecircuit_standard_02" },
            { "tonestack_passive_fox" },
            { "amp_f_ltp" } },
          1.0 },
        { "Cindral Plexi (crunch)",
          { { "tubecircuit_standard_01" },
            { "tubecircuit_standard_01" },
            { "tonestack_passive_british" },
            { "cindral_ltp" } },
          1.0 },
        { "ACM 900 (high gain)",
          { { "jcm_a" }, { "jcm_b" }, { "jcm_c" }, { "jcm_d" }, { "jcm_e" }, { "jcm_ltp" } },
          1.0 },
    };
    const auto& chain = chains[GetParam()];
    harness h;
    ASSERT_NE(h.insertChain(chain.stages), nullptr) << chain.name;
    const int stages = (int) chain.stages.size();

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

INSTANTIATE_TEST_SUITE_P(ThreeAmps, AmpFidelity, ::testing::Values(0, 1, 2));
