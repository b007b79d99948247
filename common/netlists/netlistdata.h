#pragma once
#include <span>

class II_circuit;
struct spicedefinition;

// The definition of a netlist model as constant data: what its builder copies into the
// circuit's spicedefinition. One record per model; one builder for all of them.

struct netlistPartData
{
    const char* name;
    double value;       // ohms, farads, volts; a pot's default position; 0 for formulas and devices
    const char* text;   // a braced formula or a device model name; "" for plain values
    double taper;       // a pot's taper code, else 0
};

struct netlistSwitchData
{
    const char* name;               // "SWITCH_" + name, also its parameter
    int defaultPosition;
    const char* removeLists[4];     // element names left out in positions 0..3, blank-separated
};

struct netlistAliasData
{
    const char* first;
    const char* second;
};

// Presence flags of a model.
enum netlistPresence : unsigned
{
    netlistHasInA = 1u << 0,
    netlistHasInB = 1u << 1,
    netlistHasOutA = 1u << 2,
    netlistHasOutB = 1u << 3,
    netlistHasOutC = 1u << 4,
    netlistHasOutD = 1u << 5,
    netlistHasOutE = 1u << 6,
    netlistHasDirectInA = 1u << 7,
    netlistHasDirectInB = 1u << 8,
    netlistNonlinear = 1u << 9      // analysed for a transfer curve besides the tube and driver kinds
};

struct netlistModelData
{
    const char* typeName;
    // catalogue metadata
    const char* description;
    const char* keywords;       // blank-separated
    const char* category;       // one category per line
    const char* version;        // YYMMDD
    int kind;
    const char* smallSignalText;
    const char* withoutCapacitorsText;
    const char* dcSweepText;
    std::span<const netlistPartData> parts;
    std::span<const netlistSwitchData> switches;
    unsigned presence;
    std::span<const char* const> outputPins;
    std::span<const char* const> inputPins;
    std::span<const netlistAliasData> nodeAliases;
    std::span<const char* const> analysisOptions;
    bool notifyOutputImpedance;
    // (parameter, path selector): a change of the parameter re-solves only those paths
    std::span<const netlistAliasData> liveUpdateRestrictions = {};
};

// The models of the tone-stack family, in registration order.
#define TW_TONESTACK_MODELS(X) \
    X(tonestack_passive_californian) \
    X(tonestack_passive_b100_guitar) \
    X(tonestack_passive_b100_bass) \
    X(tonestack_passive_british) \
    X(tonestack_passive_fox) \
    X(tonestack_passive_jms) \
    X(tonestack_KR77) \
    X(tonestack_KR77plus_rythm) \
    X(amp_orvund_qx14_tonestack) \
    X(amp_orvund_wt22_tonestack) \
    X(amp_h_tonestack) \
    X(tonestack_passive_british_w_volume) \
    X(tonestack_passive_qnt_1st) \
    X(flathill_gain_a) \
    X(tonestack_passive_flathill_dual) \
    X(passive_tremchan_volume) \
    X(tonestack_passive_f_dual_input) \
    X(tonestack_passive_qnt_w_volume) \
    X(simple_splitter) \
    X(mp_merger_splitter) \
    X(mp_volume_treblebleed) \
    X(tonestack_ordov) \
    X(tonestack_DN58) \
    X(tonestack_clean_ordov) \
    X(tonestack_clean_DN58) \
    X(tonestack_KR77plus_clean) \
    X(dorid_tonestack) \
    X(tonestack_passive_lh1000)

// The generic triode stages, in registration order (the tube bias tremolo has a class of
// its own and is not in this list).
#define TW_STANDARD_TUBE_MODELS(X) \
X(tubecircuit_standard_01) \
    X(tubecircuit_standard_02) \
    X(tubecircuit_standard_03) \
    X(tubecircuit_standard_04) \
    X(tubecircuit_standard_05) \
    X(tubecircuit_standard_06) \
    X(tubecircuit_standard_07) \
    X(tubecircuit_standard_08) \
    X(tubecircuit_standard_09) \
    X(tubecircuit_standard_10) \
    X(tubecircuit_standard_11) \
    X(tubecircuit_standard_12) \
    X(tubecircuit_standard_13) \
    X(tubecircuit_standard_14) \
    X(tubecircuit_standard_15) \
    X(tubecircuit_standard_16) \
    X(tubecircuit_standard_17) \
    X(tubecircuit_standard_18) \
    X(tubecircuit_standard_19) \
    X(tubecircuit_standard_20) \
    X(tubecircuit_standard_21) \
    X(tubecircuit_standard_22) \
    X(tubecircuit_standard_23) \
    X(tubecircuit_standard_24) \
    X(tubecircuit_standard_25) \
    X(tubecircuit_standard_26) \
    X(tubecircuit_standard_27) \
    X(tubecircuit_standard_28) \
    X(tubecircuit_standard_29) \
    X(tubecircuit_standard_30) \
    X(tubecircuit_standard_31) \
    X(tubecircuit_standard_32) \
    X(tubecircuit_standard_33) \
    X(tubecircuit_standard_34) \
    X(tubecircuit_standard_35)

namespace netlistdata
{
#define TW_DECLARE_NETLIST_DATA(key) extern const netlistModelData key;
TW_TONESTACK_MODELS(TW_DECLARE_NETLIST_DATA)
TW_STANDARD_TUBE_MODELS(TW_DECLARE_NETLIST_DATA)
#undef TW_DECLARE_NETLIST_DATA
extern const netlistModelData tube_tremolo;
} // namespace netlistdata

// Fills a fresh definition from its data: texts, parts, kind and flags, pins, aliases and
// options, then the switches, each followed by the declaration of its default position
// through circuit.storeParameter (never overwriting a stored value).
void buildNetlistDefinition(const netlistModelData& data, spicedefinition& definition, II_circuit& circuit);

// Every model of both families, the tremolo last; for checks over all of them.
std::span<const netlistModelData* const> allNetlistModels();
