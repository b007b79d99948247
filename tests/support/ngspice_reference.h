#pragma once
#include <juce_core/juce_core.h>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The stock ngspice command-line program in batch mode, as an independent reference for
// the decks the bridge runs.
namespace ngspiceReference
{
inline bool available()
{
    return std::system("command -v ngspice > /dev/null 2>&1") == 0;
}

// Runs the deck's elements and models with the control lines (in a fresh folder, so no
// start-up file is read); returns the printed "name = value" pairs in their order.
inline std::vector<std::pair<std::string, double>> runInOrder(const juce::StringArray& deck,
                                                              const juce::StringArray& control)
{
    std::vector<std::pair<std::string, double>> values;
    const juce::File dir = juce::File::createTempFile("tw_ngspice_ref");
    if (! dir.createDirectory())
        return values;
    juce::StringArray text;
    text.add(deck[0]);
    for (int i = 1; i < deck.size(); ++i)
    {
        const auto& l = deck[i];
        // the deck's own analyses are left out; models and functions stay
        if (l.startsWithChar('.') && ! (l.startsWithIgnoreCase(".model") || l.startsWithIgnoreCase(".func")
                                        || l.startsWithIgnoreCase(".param") || l.startsWithIgnoreCase(".subckt")
                                        || l.startsWithIgnoreCase(".ends")))
            continue;
        text.add(l);
    }
    text.add(".control");
    text.add("set numdgt=15");
    text.addArray(control);
    text.add(".endc");
    text.add(".end");
    dir.getChildFile("deck.cir").replaceWithText(text.joinIntoString("\n") + "\n");
    const juce::String command = "cd '" + dir.getFullPathName() + "' && HOME='" + dir.getFullPathName()
                                 + "' ngspice -b deck.cir 2>/dev/null";
    if (FILE* p = ::popen(command.toRawUTF8(), "r"))
    {
        char line[512];
        while (std::fgets(line, sizeof line, p) != nullptr)
        {
            const juce::String l = juce::String(line).trim();
            if (l.contains(" = "))
                values.emplace_back(l.upToFirstOccurrenceOf(" = ", false, false).trim().toStdString(),
                                    l.fromFirstOccurrenceOf(" = ", false, false).trim().getDoubleValue());
        }
        ::pclose(p);
    }
    dir.deleteRecursively();
    return values;
}

// The same, the last value printed under each name.
inline std::map<std::string, double> run(const juce::StringArray& deck, const juce::StringArray& control)
{
    std::map<std::string, double> values;
    for (const auto& [name, value] : runInOrder(deck, control))
        values[name] = value;
    return values;
}

// The DC value of a node with the named voltage source set to each of the values in turn.
inline std::vector<double> dcValues(const juce::StringArray& deck, const juce::String& source, const juce::String& node,
                                    const std::vector<double>& settings)
{
    juce::StringArray control;
    for (double v : settings)
    {
        control.add("alter " + source.toLowerCase() + " dc = " + juce::String(v, 12));
        control.add("op");
        control.add("print v(" + node.toLowerCase() + ")");
    }
    const std::string wanted = ("v(" + node.toLowerCase() + ")").toStdString();
    std::vector<double> out;
    for (const auto& [name, value] : runInOrder(deck, control))
        if (name == wanted)
            out.push_back(value);
    return out.size() == settings.size() ? out : std::vector<double> {};
}

// AC responses V(out) of a deck whose driving source has AC 1, at each frequency; an
// empty list when the program gave no answer.
inline std::vector<std::complex<double>> acResponses(const juce::StringArray& deck, const juce::String& outNode,
                                                     const std::vector<double>& hz)
{
    juce::StringArray control;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        const juce::String k(static_cast<int>(i));
        control.add("ac lin 1 " + juce::String(hz[i], 6) + " " + juce::String(hz[i], 6));
        control.add("let re" + k + " = real(v(" + outNode.toLowerCase() + "))");
        control.add("let im" + k + " = imag(v(" + outNode.toLowerCase() + "))");
        control.add("print re" + k + " im" + k);
    }
    const auto values = run(deck, control);
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        const auto re = values.find("re" + std::to_string(i)), im = values.find("im" + std::to_string(i));
        if (re == values.end() || im == values.end())
            return {};
        out.emplace_back(re->second, im->second);
    }
    return out;
}
} // namespace ngspiceReference
