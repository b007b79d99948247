#pragma once
#include <juce_core/juce_core.h>
#include <cstdint>
#include <utility>
#include <vector>

// Records of a netlist-defined circuit: the definition a model builder fills and the
// analysed state derived from it.

// One part of a definition. m_text holds a braced formula (meta parts), a device model
// name ("1N914", "ideal_opamp", "12AX7A_MZ") or nothing.
struct spicepart
{
    juce::String m_name;
    double m_value = 0.0;
    juce::String m_text;
    double m_taper = 0.0;
};

// A switch leaves out the parts listed for its current position (0..3).
struct spiceswitch
{
    juce::String m_name;                    // begins "SWITCH_"
    juce::StringArray m_removed[4];
    int m_position = -1;                    // -1 until read from the parameter of the same name
};

struct spicenetlist
{
    juce::StringArray m_lines;
    juce::String m_text;
};

using spicenamedvalues = std::vector<std::pair<juce::String, double>>;
using spicenamepairs = std::vector<std::pair<juce::String, juce::String>>;

// Circuit kinds.
enum spicekind
{
    SPICE_KIND_NONE = 0,
    SPICE_KIND_LINEAR = 1,
    SPICE_KIND_TUBE = 2,
    SPICE_KIND_CLIPPER = 3,
    SPICE_KIND_DIODE_NETWORK = 4,
    SPICE_KIND_OPAMP = 5,
    SPICE_KIND_DIODE_NETWORK_B = 6,
    SPICE_KIND_DRIVER = 7,
    SPICE_KIND_POWERSTAGE = 8,
    SPICE_KIND_SUPPLY = 9,
    SPICE_KIND_NOISEGATE = 10,
    SPICE_KIND_PHASER = 11,
    SPICE_KIND_CATHODE_RELATIVE = 12
};

// Netlist indices of a definition.
enum spicenetlistindex
{
    SPICE_NETLIST_SMALL_SIGNAL = 0,
    SPICE_NETLIST_DC_TRANSFER = 1,
    SPICE_NETLIST_OPERATING_POINT = 2
};

// Flag bits of a deck request.
enum spicenetlistflags
{
    NETLIST_SECOND_INPUT = 0x02,
    NETLIST_AC = 0x04,
    NETLIST_POLE_ZERO = 0x08,
    NETLIST_DC_SWEEP = 0x10,
    NETLIST_OUTPUT_IMPEDANCE = 0x20,
    NETLIST_OPERATING_POINT = 0x40,
    // a small-signal deck with its source-impedance resistors as written, not the driving
    // stages' output networks in their place (the stage's own deck)
    NETLIST_OWN_SOURCE_RESISTORS = 0x80
};

struct spicedefinition
{
    spicenetlist m_netlists[3];
    spicenamepairs m_liveUpdateRestrictions;     // (parameter, input pin)
    std::vector<spiceswitch> m_switches;
    std::vector<spicepart> m_parts;
    spicenamedvalues m_gainSubstitutions;       // meta name without brackets -> value

    bool m_hasInA = false;
    bool m_hasInB = false;
    bool m_hasOutA = false;
    bool m_hasOutB = false;
    bool m_hasOutC = false;
    bool m_hasOutD = false;
    bool m_hasOutE = false;
    bool m_nonlinear = false;
    bool m_hasDirectInA = false;
    bool m_hasDirectInB = false;
    bool m_jitterAlways = false;
    bool m_remeasureOutz = false;

    juce::StringArray m_inputPins;              // at most eight, in pin order
    juce::StringArray m_outputPins;
    spicenamepairs m_nodeAliases;
    int m_kind = SPICE_KIND_NONE;
    juce::StringArray m_analysisOptions;

    // The first part of that exact name, or null.
    const spicepart* findPart(const juce::String& name) const;
};

// The analysed state of one definition that does not depend on the sample type:
// hashes of the decks last run, the measured values and the generated decks.
struct spicemodelstate
{
    std::uint64_t m_poleZeroHashA = 0;
    std::uint64_t m_poleZeroHashB = 0;
    std::uint64_t m_dcHash = 0;
    double m_analysedSampleRate = -1.0;
    std::uint64_t m_lastHash = 0;               // hash of the deck most recently built; 0 = none
    double m_outzCache[8] {};
    std::uint64_t m_outzHash[8] {};
    spicenamedvalues m_operatingPoint;          // "V" + node, "I" + device
    spicenamedvalues m_dcSweepValues;
    std::uint64_t m_opHash = 0;

    juce::String m_poleZeroTextA, m_poleZeroTextB, m_dcText, m_opText, m_outzText;
    juce::StringArray m_poleZeroLinesA, m_poleZeroLinesB, m_dcLines, m_opLines, m_outzLines;
};
