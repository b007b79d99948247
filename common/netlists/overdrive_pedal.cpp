// The Greener op-amp overdrive pedal: input buffer, clipping stage, tone stage and
// output buffer, as data for the one netlist builder.
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/netlists/netlistmodel.h"
#include "common/netlists/overdrivedata.h"

namespace netlistdata
{
namespace
{
const char* const onlyInA[] = { "InA" };
const char* const onlyOutA[] = { "OutA" };
} // namespace

// ---------------------------------------------------------------- ts_input
const char* const ts_input_smallSignal =
    "* Circuit name: ts_input\n"
    "VA InA 0 0 AC 1\n"
    "Q1 v90 N002 OutA 0 NPN\n"
    "C2 N001 InA {C2}\n"
    "R1 N002 N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N002 v45 {R3}\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
const char* const ts_input_dcTransfer =
    "* Circuit name: ts_input\n"
    "Q1 v90 N002 OutA 0 NPN\n"
    "C2 N001 InA {C2}\n"
    "R1 N002 N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N002 v45 {R3}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const ts_input_operatingPoint =
    "* Circuit name: ts_input\n"
    "VA InA 0 0 AC 1\n"
    "Q1 v90 N002 OutA 0 NPN\n"
    "R1 N002 N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N002 v45 {R3}\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
const netlistPartData ts_input_parts[] = {
    { "C2", 2e-8, "", 0 },
    { "R1", 10000, "", 0 },
    { "R2", 10000, "", 0 },
    { "R3", 510000, "", 0 },
};

// ---------------------------------------------------------------- ts_clipping
const char* const ts_clipping_smallSignal =
    "* Circuit name: ts_clipping\n"
    "C3 dcinput InA {C3}\n"
    "R7 0 dcinput {R7}\n"
    "C6 N002 N003 {C6}\n"
    "R8 N003 0 {R8}\n"
    "R9 N001 N002 {R9}\n"
    "VA InA 0 0 AC 1\n"
    "D2 N002 OutA {D2}\n"
    "D1 OutA N002 {D1}\n"
    "C5 OutA N002 {C5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N002 dcinput OutA ideal_opamp\n";
const char* const ts_clipping_dcTransfer =
    "* Circuit name: ts_clipping\n"
    "R7 0 dcinput {R7}\n"
    "R8 N003 0 {R8}\n"
    "R9 N001 N003 {R9}\n"
    "D2 N003 OutA {D2}\n"
    "D1 OutA N003 {D1}\n"
    "C5 OutA N003 {C5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N003 dcinput OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const ts_clipping_operatingPoint =
    "* Circuit name: ts_clipping\n"
    "R7 0 dcinput {R7}\n"
    "R8 N003 0 {R8}\n"
    "R9 N001 N002 {R9}\n"
    "VA InA 0 0 AC 1\n"
    "D2 N002 OutA {D2}\n"
    "D1 OutA N002 {D1}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N002 dcinput OutA ideal_opamp\n";
const netlistPartData ts_clipping_parts[] = {
    { "C3", 1e-6, "", 0 },
    { "R7", 10000, "", 0 },
    { "C6", 4.7e-8, "", 0 },
    { "R8", 4700, "", 0 },
    { "R9", 51000, "", 0 },
    { "C5", 5.1e-11, "", 0 },
    { "RPOT", 500000, "", 15 },
    { "POSITION_RPOT", 1.0, "", 0 },
    { "D1", 0, "1N914", 0 },
    { "D2", 0, "1N914", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};

// ---------------------------------------------------------------- ts_filter
const char* const ts_filter_smallSignal =
    "* Circuit name: ts_filter\n"
    "R11 N004 InA {R11}\n"
    "C7 N004 0 {C7}\n"
    "R12 N004 v45 {R12}\n"
    "R13 OutA N001 {R13}\n"
    "R14 N003 0 {R14}\n"
    "C8 N002 N003 {C8}\n"
    "VA InA 0 0 AC 1\n"
    "V2 v45 0 4.5\n"
    "R1.XU2 N004 N002 {RPOT*POSITION_RPOT+1}\n"
    "R2.XU2 N001 N002 {RPOT*(1-POSITION_RPOT)+1}\n"
    "XU1 N001 N004 OutA ideal_opamp\n";
const char* const ts_filter_dcTransfer =
    "* Circuit name: ts_filter\n"
    "R11 N004 InA {R11}\n"
    "C7 N004 0 {C7}\n"
    "R12 N004 v45 {R12}\n"
    "R13 OutA N001 {R13}\n"
    "R14 N003 0 {R14}\n"
    "C8 N002 N003 {C8}\n"
    "R1.XU2 N004 N002 {RPOT*POSITION_RPOT+1}\n"
    "R2.XU2 N001 N002 {RPOT*(1-POSITION_RPOT)+1}\n"
    "XU1 N001 N004 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const ts_filter_operatingPoint =
    "* Circuit name: ts_filter\n"
    "R11 N004 InA {R11}\n"
    "R12 N004 v45 {R12}\n"
    "R13 OutA N001 {R13}\n"
    "R14 N003 0 {R14}\n"
    "VA InA 0 0 AC 1\n"
    "V2 v45 0 4.5\n"
    "R1.XU2 N004 N002 {RPOT*POSITION_RPOT+1}\n"
    "R2.XU2 N001 N002 {RPOT*(1-POSITION_RPOT)+1}\n"
    "XU1 N001 N004 OutA ideal_opamp\n";
const netlistPartData ts_filter_parts[] = {
    { "R11", 1000, "", 0 },
    { "C7", 2.2e-7, "", 0 },
    { "R12", 10000, "", 0 },
    { "R13", 1000, "", 0 },
    { "R14", 220, "", 0 },
    { "C8", 2.2e-7, "", 0 },
    { "RPOT", 20000, "", 16 },
    { "POSITION_RPOT", 0.1, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};

// ---------------------------------------------------------------- ts_output
const char* const ts_output_smallSignal =
    "* Circuit name: ts_output\n"
    "C9 N003 InA {C9}\n"
    "R15 N004 N003 {R15}\n"
    "C10 N002 N001 {C10}\n"
    "R17 v45 N001 {R17}\n"
    "R18 v45 N002 {R18}\n"
    "Q2 v90 N002 N005 0 NPN\n"
    "R19 N005 0 {R19}\n"
    "C11 OutA N006 {C11}\n"
    "R20 N006 N005 {R20}\n"
    "R21 0 OutA {R21}\n"
    "VA InA 0 0 AC 1\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "R1.XRPOT v45 N001 {RPOT*POSITION_RPOT+1}\n"
    "R2.XRPOT N004 N001 {RPOT*(1-POSITION_RPOT)+1}\n";
const char* const ts_output_dcTransfer =
    "* Circuit name: ts_output\n"
    "C9 N003 InA {C9}\n"
    "R15 N004 N003 {R15}\n"
    "C10 N002 N001 {C10}\n"
    "R17 v45 N001 {R17}\n"
    "R18 v45 N002 {R18}\n"
    "Q2 v90 N002 N005 0 NPN\n"
    "R19 N005 0 {R19}\n"
    "C11 OutA N006 {C11}\n"
    "R20 N006 N005 {R20}\n"
    "R21 0 OutA {R21}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "R1.XRPOT v45 N001 {RPOT*POSITION_RPOT+1}\n"
    "R2.XRPOT N004 N001 {RPOT*(1-POSITION_RPOT)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const ts_output_operatingPoint =
    "* Circuit name: ts_output\n"
    "R15 N004 N003 {R15}\n"
    "R17 v45 N001 {R17}\n"
    "R18 v45 N002 {R18}\n"
    "Q2 v90 N002 N005 0 NPN\n"
    "R19 N005 0 {R19}\n"
    "R20 N006 N005 {R20}\n"
    "R21 0 OutA {R21}\n"
    "VA InA 0 0 AC 1\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "R1.XRPOT v45 N001 {RPOT*POSITION_RPOT+1}\n"
    "R2.XRPOT N004 N001 {RPOT*(1-POSITION_RPOT)+1}\n";
const netlistPartData ts_output_parts[] = {
    { "C9", 1e-6, "", 0 },
    { "R15", 1000, "", 0 },
    { "C10", 1e-7, "", 0 },
    { "R17", 510000, "", 0 },
    { "R18", 510000, "", 0 },
    { "R19", 10000, "", 0 },
    { "C11", 1e-5, "", 0 },
    { "R20", 470, "", 0 },
    { "R21", 100000, "", 0 },
    { "RPOT", 100000, "", 15 },
    { "POSITION_RPOT", 1.0, "", 0 },
};

// The operating-point text stands in the record's second text slot, which the builder
// copies to the operating-point netlist.
const netlistModelData ts_input = {
    "ts_input", "The input stage of a Greener pedal.", "transistor tube screamer pedal", "Transistors\nBuffers",
    "140618", 1, ts_input_smallSignal, ts_input_operatingPoint, ts_input_dcTransfer, ts_input_parts, {},
    netlistHasInA | netlistHasOutA, onlyOutA, onlyInA, {}, {}, false
};
const netlistModelData ts_clipping = {
    "ts_clipping", "The clipping circuit of the Greener.", "opamp op-amp tube screamer", "Opamps\nDistortion",
    "140618", 3, ts_clipping_smallSignal, ts_clipping_operatingPoint, ts_clipping_dcTransfer, ts_clipping_parts, {},
    netlistHasInA | netlistHasOutA | netlistNonlinear, onlyOutA, onlyInA, {}, {}, false
};
const netlistModelData ts_filter = {
    "ts_filter", "The tone section of the Greener.", "opamp op-amp filter tube screamer", "Opamps\nFilters",
    "140618", 5, ts_filter_smallSignal, ts_filter_operatingPoint, ts_filter_dcTransfer, ts_filter_parts, {},
    netlistHasInA | netlistHasOutA, onlyOutA, onlyInA, {}, {}, false
};
const netlistModelData ts_output = {
    "ts_output", "The output buffer stage of the Greener.", "transistor tube screamer", "Transistors\nBuffers",
    "140618", 1, ts_output_smallSignal, ts_output_operatingPoint, ts_output_dcTransfer, ts_output_parts, {},
    netlistHasInA | netlistHasOutA, onlyOutA, onlyInA, {}, {}, false
};
} // namespace netlistdata

TW_OVERDRIVE_MODELS(TW_NETLIST_MODEL_CLASS)

void registerOverdrivePedalCircuits(circuitRegistry& registry)
{
#define TW_REGISTER_OVERDRIVE_MODEL(key)                                                              \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::key>));
    TW_OVERDRIVE_MODELS(TW_REGISTER_OVERDRIVE_MODEL)
#undef TW_REGISTER_OVERDRIVE_MODEL
}

std::span<const netlistModelData* const> overdriveNetlistModels()
{
#define TW_OVERDRIVE_DATA_ADDRESS(key) &netlistdata::key,
    static const netlistModelData* const models[] = { TW_OVERDRIVE_MODELS(TW_OVERDRIVE_DATA_ADDRESS) };
#undef TW_OVERDRIVE_DATA_ADDRESS
    return models;
}
