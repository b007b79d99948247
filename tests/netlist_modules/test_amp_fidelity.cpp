// Three amplifiers' preamp, tone stack and phase splitter as the default rig wires them, in
// one module, against ngspice .ac of the stages' expanded small-signal decks joined into one
// netlist: each stage's input node is the previous stage's output node, and the resistor
// that stands for the driving stage's output impedance becomes a wire, since the real
// driving stage is now in the netlist.
#include "netlist_module_harness.h"
#include <iostream>

using namespace netlistmodules;

namespace
{
// Every node and element of stage `index` gets the stage's prefix, except ground and the
// two nodes that join it to its neighbours.
// With `buffered` the stage drives the next through an ideal unity buffer: no load. Behind a
// buffer a stage keeps the resistor that stands for the driving stage's output impedance, as
// the module models it; otherwise that resistor is a wire.
juce::StringArray joinedStage(const juce::StringArray& deck, int index, const juce::String& outPin,
                              const juce::String& sourceResistor, bool buffered, bool previousBuffered,
                              juce::StringArray& models)
{
    const juce::String tag = "s" + juce::String(index) + "_";
    const juce::String in = "n" + juce::String(index), next = "n" + juce::String(index + 1);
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
        auto t = juce::StringArray::fromTokens(line, " ", "");
        t.removeEmptyStrings();
        const auto name = t[0];
        const juce::juce_wchar kind = juce::CharacterFunctions::toUpperCase(name[0]);
        // the deck's own test source: the previous stage drives this input now
        if (kind == 'V' && (t[1].equalsIgnoreCase("InA") || t[2].equalsIgnoreCase("InA"))
            && name.equalsIgnoreCase("VA"))
        {
            if (index == 0)
                lines.add("VA " + in + " 0 0 AC 1");
            continue;
        }
        const int nodes = (kind == 'E' || kind == 'G') ? 4 : 2;
        juce::String l = juce::String::charToString(name[0]) + tag + name.substring(1);
        for (int k = 1; k <= nodes && k < t.size(); ++k)
            l << " " << node(t[k]);
        for (int k = nodes + 1; k < t.size(); ++k)
        {
            const juce::juce_wchar first = juce::CharacterFunctions::toUpperCase(t[k][0]);
            // F and H name their controlling source
            const bool controlling = (kind == 'F' || kind == 'H') && k == nodes + 1;
            if (controlling && (first == 'V'))
                l << " " << juce::String::charToString(t[k][0]) + tag + t[k].substring(1);
            else if (index > 0 && ! previousBuffered && name.equalsIgnoreCase(sourceResistor) && k == nodes + 1)
                l << " 1e-3";
            else
                l << " " << t[k];
        }
        lines.add(l);
    }
    if (buffered)
        lines.add("E_buf" + juce::String(index) + " " + next + " 0 " + out + " 0 1");
    return lines;
}

// The element that stands for the driving stage's output impedance in a stage's text.
juce::String sourceResistorOf(const spicedefinition& model)
{
    for (const auto& n : model.m_netlists)
        for (const auto& l : juce::StringArray::fromLines(n.m_text))
            if (l.contains("{META_OUTZ_RInA}"))
                return l.upToFirstOccurrenceOf(" ", false, false).trim();
    return {};
}

struct ampChain
{
    const char* name;
    std::vector<chainStage> stages;
};

const std::vector<double> frequencies = { 40.0, 100.0, 250.0, 1000.0, 3000.0, 8000.0 };
}   // namespace

class AmpFidelity : public ::testing::TestWithParam<int>
{
};

TEST_P(AmpFidelity, PreampToneStackAndSplitterFollowTheJoinedNetlist)
{
    if (! haveCommandLineSimulator())
        GTEST_SKIP() << "the ngspice command-line program is not installed";
    static const ampChain chains[] = {
        { "F30 Top Boost (clean)",
          { { "tubecircuit_standard_01" },
            { "tubecircuit_standard_02" },
            { "tonestack_passive_fox" },
            { "amp_f_ltp" } } },
        { "Cindral Plexi (crunch)",
          { { "tubecircuit_standard_01" },
            { "tubecircuit_standard_01" },
            { "tonestack_passive_british" },
            { "cindral_ltp" } } },
        { "ACM 900 (high gain)", { { "jcm_a" }, { "jcm_b" }, { "jcm_c" }, { "jcm_d" }, { "jcm_e" }, { "jcm_ltp" } } },
    };
    const auto& chain = chains[GetParam()];
    harness h;
    ASSERT_NE(h.insertChain(chain.stages), nullptr) << chain.name;
    const int stages = (int) chain.stages.size();

    // the joined netlist; `unloaded` lists the junctions whose next stage hangs on a buffer
    auto joinedResponse = [&](const std::vector<bool>& unloaded) {
        juce::StringArray joined, models;
        joined.add("* " + juce::String(chain.name));
        for (int s = 0; s < stages; ++s)
        {
            const auto deck = h.onStage(s, [](auto& c) { return smallSignalDeck(c); });
            const auto r = h.onStage(s, [](auto& c) { return sourceResistorOf(c.m_model); });
            joined.addArray(joinedStage(deck, s, chain.stages[(size_t) s].outputPin, r, unloaded[(size_t) s],
                                        s > 0 && unloaded[(size_t) s - 1], models));
        }
        joined.addArray(models);
        return ngspiceReference::acResponses(joined, "n" + juce::String(stages), frequencies);
    };
    const auto reference = joinedResponse(std::vector<bool>((size_t) stages, false));
    const auto buffered = joinedResponse(std::vector<bool>((size_t) stages, true));
    ASSERT_EQ(reference.size(), frequencies.size());
    ASSERT_EQ(buffered.size(), frequencies.size());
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
        std::cout << "  " << frequencies[k] << " Hz: module " << played << " dB, joined netlist " << joined
                  << " dB, joined with buffered junctions " << dB(std::abs(buffered[k])) << " dB\n";
        // the module plays what each stage's own deck gives, driven by the impedance of the
        // stage before it: the joined netlist with every junction buffered
        EXPECT_NEAR(played, dB(std::abs(buffered[k])), 0.25) << chain.name << " at " << frequencies[k] << " Hz";
        EXPECT_NEAR(played, dB(std::abs(product[k])), 0.25) << chain.name << " at " << frequencies[k] << " Hz";
    }
    // where the module departs from the joined netlist: at each junction alone modelled as
    // the module does (an output into no load, the next input driven through the output
    // impedance), the rest joined as wired
    std::cout << "  worst departure from the joined netlist " << worst << " dB\n";
    for (int j = 0; j + 1 < stages; ++j)
    {
        std::vector<bool> modelled((size_t) stages, false);
        modelled[(size_t) j] = true;
        const auto one = joinedResponse(modelled);
        ASSERT_EQ(one.size(), frequencies.size());
        double change = 0.0;
        for (size_t k = 0; k < frequencies.size(); ++k)
            change = std::max(change, std::abs(dB(std::abs(one[k])) - dB(std::abs(reference[k]))));
        std::cout << "  junction " << chain.stages[(size_t) j].type << " -> " << chain.stages[(size_t) j + 1].type
                  << ": up to " << change << " dB\n";
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeAmps, AmpFidelity, ::testing::Values(0, 1, 2));
