/*
 * Turns one constant netlistModelData record into the spicedefinition a circuit works from, and
 * lists the tone stack and tube records for callers that walk them. Texts are assigned, while
 * parts, pins, aliases, options and switches are appended, so the builder expects a fresh
 * definition; a second run on the same one would double the appended lists. Switch defaults go to
 * the circuit as parameters instead of into the definition.
 */
#include "common/netlists/netlistdata.h"
#include "common/circuits/II_circuit.h"
#include "common/spice/spicetypes.h"

namespace
{
// Element names of one removal list: split at blanks, tabs and line breaks, quoted runs kept whole.
juce::StringArray splitRemovalList(const char* text)
{
    juce::StringArray names;
    // Neighbouring separators produce empty tokens, which the next step drops, so two blanks
    // between r8 and c1 still give just two names.
    names.addTokens(juce::String(text), " \t\r\n", "\"");
    names.removeEmptyStrings();
    return names;
}
} // namespace

void buildNetlistDefinition(const netlistModelData& data, spicedefinition& d, II_circuit& circuit)
{
    d.m_netlists[SPICE_NETLIST_SMALL_SIGNAL].m_text = data.smallSignalText;
    d.m_netlists[SPICE_NETLIST_OPERATING_POINT].m_text = data.withoutCapacitorsText;
    d.m_netlists[SPICE_NETLIST_DC_TRANSFER].m_text = data.dcSweepText;

    for (const auto& p : data.parts)
        d.m_parts.push_back({ p.name, p.value, p.text, p.taper });

    const auto has = [&](unsigned flag) { return (data.presence & flag) != 0; };
    d.m_hasInA = has(netlistHasInA);
    d.m_hasInB = has(netlistHasInB);
    d.m_hasOutA = has(netlistHasOutA);
    d.m_hasOutB = has(netlistHasOutB);
    d.m_hasOutC = has(netlistHasOutC);
    d.m_hasOutD = has(netlistHasOutD);
    d.m_hasOutE = has(netlistHasOutE);
    d.m_hasDirectInA = has(netlistHasDirectInA);
    d.m_hasDirectInB = has(netlistHasDirectInB);
    d.m_kind = data.kind;
    // stages analysed for a transfer curve
    d.m_nonlinear = data.kind == SPICE_KIND_TUBE || data.kind == SPICE_KIND_DRIVER || has(netlistNonlinear);

    for (const auto* pin : data.outputPins)
        d.m_outputPins.add(pin);
    for (const auto* pin : data.inputPins)
        d.m_inputPins.add(pin);
    for (const auto& a : data.nodeAliases)
        d.m_nodeAliases.emplace_back(a.first, a.second);
    for (const auto* option : data.analysisOptions)
        d.m_analysisOptions.add(option);

    for (const auto& s : data.switches)
    {
        spiceswitch record;
        record.m_name = s.name;
        for (int i = 0; i < 4; ++i)
            record.m_removed[i] = splitRemovalList(s.removeLists[i]);
        // -1 lies outside the indices 0 to 3 of the removal lists; the default position goes to
        // the circuit through storeParameter instead.
        record.m_position = -1;
        d.m_switches.push_back(record);
        circuit.storeParameter(s.name, s.defaultPosition, false);
    }

    d.m_jitterAlways = false;
    d.m_remeasureOutz = data.notifyOutputImpedance;
    for (const auto& r : data.liveUpdateRestrictions)
        d.m_liveUpdateRestrictions.emplace_back(r.first, r.second);
}

std::span<const netlistModelData* const> allNetlistModels()
{
#define TW_NETLIST_DATA_ADDRESS(key) &netlistdata::key,
    // Static because the returned span only points at the array. The lists bring their own
    // trailing commas, and tube_tremolo is added by hand at the end.
    static const netlistModelData* const models[] = { TW_TONESTACK_MODELS(TW_NETLIST_DATA_ADDRESS)
                                                          TW_STANDARD_TUBE_MODELS(TW_NETLIST_DATA_ADDRESS) &
                                                      netlistdata::tube_tremolo };
#undef TW_NETLIST_DATA_ADDRESS
    return models;
}
