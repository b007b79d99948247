/*
 * Holds SPICE netlists and part values for single-triode circuits as constant data, with no
 * executable logic. A circuit has three texts: the full network, the same network without its
 * capacitor lines, and a reduced one in which a voltage source drives the grid node for a dc
 * sweep. Braced names in the texts are keys into that circuit's parts table, so a rename has to be
 * made in both places. The file-local texts and tables are gathered at the end into one
 * netlistModelData record per circuit in namespace netlistdata.
 */
#include "common/netlists/netlistdata.h"

// Generic triode stages 25 to 35, and the triode of the tube bias tremolo.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- tubecircuit_standard_25
const char* const tubecircuit_standard_25_smallSignal =
    "* Circuit name: tubecircuit_standard_25\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 dcinput 0 {R1}\n"
    "C1 dcinput N001 {C1}\n"
    "C2 N002 cathode {C2}\n"
    "R2 N002 0 {R2}\n"
    "R6 N003 N002 {R6}\n"
    "VB InB 0 0 AC 0 0\n"
    "R7 N003 InB {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N003 0 {R9}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// A capacitor carries no dc current, so leaving out C1 and C2 keeps the same operating point. N001
// is then connected to R5 alone and still has a dc path to VA, which keeps the node from floating.
// The InB network no longer touches the cathode.
const char* const tubecircuit_standard_25_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_25\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 dcinput 0 {R1}\n"
    "R2 N002 0 {R2}\n"
    "R6 N003 N002 {R6}\n"
    "VB InB 0 0 AC 0 0\n"
    "R7 N003 InB {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N003 0 {R9}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// VDCINPUT takes the place of the input network and steps the grid from 0 to 1 V by 0.1, giving 11
// points. R1 now lies across an ideal source, so it no longer influences the tube. The changes in
// R4 current, grid voltage and cathode voltage between points are the quantities the gm expression
// in the parts table needs.
const char* const tubecircuit_standard_25_dcSweep =
    "* Circuit name: tubecircuit_standard_25\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 dcinput 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Plain parts carry a number and an empty string, while the tube carries 0 and its subcircuit
// name. The rows in angle brackets carry 0 and an expression instead: gm is the change in R4
// current over the change in grid-to-cathode voltage, forced negative, and VPPInZ is supply
// voltage over R4 current. At 1 mA, for example, 300 V gives 300k. Both expressions spell out R4
// and the node names, so renaming one of those in the texts breaks them.
const netlistPartData tubecircuit_standard_25_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 2200, "", 0 },
    { "R4", 150000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "C2", 4.7e-07, "", 0 },
    { "R2", 47000, "", 0 },
    { "R6", 220000, "", 0 },
    { "R7", 50000, "", 0 },
    { "R8", 1, "", 0 },
    { "R9", 1, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// Each row has four strings that are empty or hold part names from the table above; "R8 R6" shows
// that one string may name two parts, separated by a space. R8 and R9 are 1 ohm from N002 and N003
// to ground, so while they are in circuit almost nothing arrives from InB: R7 and R9 alone leave
// 1/50001 of it.
const netlistSwitchData tubecircuit_standard_25_switches[] = {
    { "SWITCH_CAP_TO_GROUND", 0, { "R8", "", "", "" } },
    { "SWITCH_SILENCE_FEEDBACK", 1, { "R9", "", "", "" } },
    { "SWITCH_FORCE_NO_FEEDBACK_NO_GAIN", 0, { "", "R8 R6", "", "" } },
};
const char* const tubecircuit_standard_25_outputs[] = { "OutA" };
// VPP is the supply node fed by VHT. It is listed with the signal inputs, but the flags in the
// model record have no counterpart for it.
const char* const tubecircuit_standard_25_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_26
const char* const tubecircuit_standard_26_smallSignal =
    "* Circuit name: tubecircuit_standard_26\n"
    "VA InA 0 0 AC 0 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "C2 cathode N003 {C2}\n"
    "R2 N003 0 {R2}\n"
    "R1 N001 InB {R1}\n"
    "C1 N004 0 {C1}\n"
    "C3 N002 N001 {C3}\n"
    "VB InB 0 0 AC 1 0\n"
    "R6 N003 N002 {R6}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N002 N001 {RPOT_RESONANCE*POSITION_RPOT_RESONANCE+1}\n"
    "R1.XU3 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU3 N002 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// The grid has no resistor to ground of its own; its 0 V dc level comes from VA through R5, so R5
// has to stay in this text. Without C2 the resistors around N003 are cut off from the cathode, and
// R3 alone sets the bias.
const char* const tubecircuit_standard_26_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_26\n"
    "VA InA 0 0 AC 0 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R2 N003 0 {R2}\n"
    "R1 N001 InB {R1}\n"
    "VB InB 0 0 AC 1 0\n"
    "R6 N003 N002 {R6}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N002 N001 {RPOT_RESONANCE*POSITION_RPOT_RESONANCE+1}\n"
    "R1.XU3 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU3 N002 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// R5 is dropped together with VA, because VDCINPUT now fixes the grid voltage directly. Only the
// supply, the two tube resistors and the tube remain.
const char* const tubecircuit_standard_26_dcSweep =
    "* Circuit name: tubecircuit_standard_26\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The pot sections in the texts are computed from RPOT and POSITION rows as a pair. Presence at
// 0.5 gives 10000*0.5+1 = 5001 ohm for each half; at 0 the lower half is 1 ohm and the upper
// 10001. The added ohm keeps a section from becoming a zero-ohm resistor at the end stops. The
// RPOT rows also have a non-zero last field, unlike the position rows.
const netlistPartData tubecircuit_standard_26_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 220000, "", 0 },
    { "C2", 2.2e-05, "", 0 },
    { "R2", 820, "", 0 },
    { "R1", 33000, "", 0 },
    { "C1", 2.2e-07, "", 0 },
    { "C3", 1e-08, "", 0 },
    { "R6", 820, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_RESONANCE", 0.5, "", 0 },
    { "RPOT_RESONANCE", 1000000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "POSITION_RPOT_PRESENCE", 0.5, "", 0 },
    { "RPOT_PRESENCE", 10000, "", 1 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_26_outputs[] = { "OutA" };
const char* const tubecircuit_standard_26_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_27
const char* const tubecircuit_standard_27_smallSignal =
    "* Circuit name: tubecircuit_standard_27\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode N003 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 dcinput N001 {C1}\n"
    "R1 N003 0 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "C2 N004 cathode {C2}\n"
    "R6 N005 0 {R6}\n"
    "R7 OutD 0 {R7}\n"
    "C3 OutD N002 {C3}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 N005 N004 {RPOT_TARSEL*POSITION_RPOT_TARSEL+1}\n"
    "R2.XU1 N002 N004 {RPOT_TARSEL*(1-POSITION_RPOT_TARSEL)+1}\n";
// The grid returns through R2 to N003, not to ground, so its dc level rides on the drop across R1.
// Ignoring grid current, 1 mA puts N003 at 100 V and the cathode at 101.5 V, so the tube sees only
// the 1.5 V across R3 as bias. OutD stays at 0 V through R7.
const char* const tubecircuit_standard_27_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_27\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode N003 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N003 0 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "R6 N005 0 {R6}\n"
    "R7 OutD 0 {R7}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 N005 N004 {RPOT_TARSEL*POSITION_RPOT_TARSEL+1}\n"
    "R2.XU1 N002 N004 {RPOT_TARSEL*(1-POSITION_RPOT_TARSEL)+1}\n";
// R1 and R2 stay in this sweep because both act on the cathode voltage: R1 carries the cathode
// current, and R2 links N003 to the swept node. VDCINPUT is referred to ground, so here the grid
// no longer follows N003.
const char* const tubecircuit_standard_27_dcSweep =
    "* Circuit name: tubecircuit_standard_27\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode N003 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N003 0 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The pot position starts at 0, not in the middle, which makes the default path to OutD the weak
// one through the full 1M section.
const netlistPartData tubecircuit_standard_27_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C1", 2e-08, "", 0 },
    { "R1", 100000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "R6", 82000, "", 0 },
    { "R7", 220000, "", 0 },
    { "C3", 1e-07, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "POSITION_RPOT_TARSEL", 0, "", 0 },
    { "RPOT_TARSEL", 1000000, "", 1 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_27_outputs[] = { "OutA", "OutD" };
const char* const tubecircuit_standard_27_inputs[] = { "InA", "VPP" };
// The cathode node doubles as output OutB. OutB appears in none of the three texts, so this pair
// is what ties the OutB flag in the model record to a real node; renaming the cathode node means
// changing it here as well.
const netlistAliasData tubecircuit_standard_27_aliases[] = { { "cathode", "OutB" } };

// ---------------------------------------------------------------- tubecircuit_standard_28
const char* const tubecircuit_standard_28_smallSignal =
    "* Circuit name: tubecircuit_standard_28\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 SINE(0 1 100) AC 0 0\n"
    "R3 N004 InB {META_OUTZ_RInB}\n"
    "R12 cathode 0 {R12}\n"
    "R15 VPP OutA {R15}\n"
    "C2 N002 N001 {C2}\n"
    "C3 N002 N003 {C3}\n"
    "R1 dcinput N003 {R1}\n"
    "C1 N005 N004 {C1}\n"
    "C4 N006 N005 {C4}\n"
    "R2 dcinput N006 {R2}\n"
    "C5 dcinput N006 {C5}\n"
    "R4 dcinput N003 {R4}\n"
    "XU1 OutA dcinput cathode 12Ax7A_DM\n"
    "R1.XU2 0 N003 {RPOT_GAIN_II*POSITION_RPOT_GAIN_II+1}\n"
    "R2.XU2 N002 N003 {RPOT_GAIN_II*(1-POSITION_RPOT_GAIN_II)+1}\n"
    "R1.XU3 0 N006 {RPOT_GAIN_I*POSITION_RPOT_GAIN_I+1}\n"
    "R2.XU3 N005 N006 {RPOT_GAIN_I*(1-POSITION_RPOT_GAIN_I)+1}\n";
// The grid gets its 0 V through R1, R4 and R2 and the lower sections of both pots. Those sections
// are never less than 1 ohm and never open, so this path exists at every pot position.
const char* const tubecircuit_standard_28_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_28\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 SINE(0 1 100) AC 0 0\n"
    "R3 N004 InB {META_OUTZ_RInB}\n"
    "R12 cathode 0 {R12}\n"
    "R15 VPP OutA {R15}\n"
    "R1 dcinput N003 {R1}\n"
    "R2 dcinput N006 {R2}\n"
    "R4 dcinput N003 {R4}\n"
    "XU1 OutA dcinput cathode 12Ax7A_DM\n"
    "R1.XU2 0 N003 {RPOT_GAIN_II*POSITION_RPOT_GAIN_II+1}\n"
    "R2.XU2 N002 N003 {RPOT_GAIN_II*(1-POSITION_RPOT_GAIN_II)+1}\n"
    "R1.XU3 0 N006 {RPOT_GAIN_I*POSITION_RPOT_GAIN_I+1}\n"
    "R2.XU3 N005 N006 {RPOT_GAIN_I*(1-POSITION_RPOT_GAIN_I)+1}\n";
// Both input networks disappear here, and with them all pot settings, so the sweep result depends
// only on the supply, R12, R15 and the tube.
const char* const tubecircuit_standard_28_dcSweep =
    "* Circuit name: tubecircuit_standard_28\n"
    "VHT VPP 0 {VHT}\n"
    "R12 cathode 0 {R12}\n"
    "R15 VPP OutA {R15}\n"
    "XU1 OutA dcinput cathode 12Ax7A_DM\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The plate resistor is R15 in this circuit, so gm and VPPInZ use IR15. VPPInZ takes the absolute
// value of the current, which keeps the impedance positive whatever sign the simulator gives it.
// The tube model is 12Ax7A_DM, whereas the other circuits here use 12AX7A_MZ. The X of XU1 is the
// SPICE prefix for a subcircuit call, and the table lists the tube as U1.
const netlistPartData tubecircuit_standard_28_parts[] = {
    { "VHT", 335, "", 0 },
    { "R12", 1000, "", 0 },
    { "R15", 100000, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 1e-10, "", 0 },
    { "R1", 470000, "", 0 },
    { "C1", 2.2e-08, "", 0 },
    { "C4", 1e-10, "", 0 },
    { "R2", 470000, "", 0 },
    { "C5", 2.2e-10, "", 0 },
    { "R4", 570000, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR15/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR15))}", 0 },
    { "META_OUTZ_RInB", 100000, "", 0 },
    { "POSITION_RPOT_GAIN_I", 0.5, "", 0 },
    { "RPOT_GAIN_I", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN_II", 0.5, "", 0 },
    { "RPOT_GAIN_II", 1000000, "", 7 },
    { "U1", 0, "12Ax7A_DM", 0 },
};
const char* const tubecircuit_standard_28_outputs[] = { "OutA" };
const char* const tubecircuit_standard_28_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_29
const char* const tubecircuit_standard_29_smallSignal =
    "* Circuit name: tubecircuit_standard_29\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 cathode 0 {C1}\n"
    "R1 P001 dcinput {R1}\n"
    "C2 OutA P001 {C2}\n"
    "R2 dcinput N004 {R2}\n"
    "C3 N003 N004 {C3}\n"
    "C4 N002 N001 {C4}\n"
    "R6 N001 N005 {R6}\n"
    "C5 N005 N008 {C5}\n"
    "C6 N006 N005 {C6}\n"
    "C7 N010 N006 {C7}\n"
    "R7 N010 0 {R7}\n"
    "R8 N007 N009 {R8}\n"
    "C8 dcinput N004 {C8}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 0 N004 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N003 N004 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU2 N007 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU2 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N010 N009 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 N006 N009 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU4 N008 0 {RPOT_MID*POSITION_RPOT_MID+1}\n";
// The grid is held at 0 V through R2 and the lower volume section, 220000 + 500001 ohm at the
// middle setting. P001 now hangs on R1 alone, so the 44M path brings no plate voltage to the grid.
const char* const tubecircuit_standard_29_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_29\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 P001 dcinput {R1}\n"
    "R2 dcinput N004 {R2}\n"
    "R6 N001 N005 {R6}\n"
    "R7 N010 0 {R7}\n"
    "R8 N007 N009 {R8}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 0 N004 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N003 N004 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU2 N007 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU2 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N010 N009 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 N006 N009 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU4 N008 0 {RPOT_MID*POSITION_RPOT_MID+1}\n";
// The feedback path through R1 and C2 is left out along with the tone network. VDCINPUT would hold
// the grid fixed against it in any case.
const char* const tubecircuit_standard_29_dcSweep =
    "* Circuit name: tubecircuit_standard_29\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R8 has only 1 ohm, in effect a wire from the bottom of the treble pot to the bass wiper; it
// exists as a part so that a switch can refer to it.
const netlistPartData tubecircuit_standard_29_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 2200, "", 0 },
    { "R4", 150000, "", 0 },
    { "C1", 4.7e-06, "", 0 },
    { "R1", 44000000, "", 0 },
    { "C2", 4.7e-08, "", 0 },
    { "R2", 220000, "", 0 },
    { "C3", 2.5e-10, "", 0 },
    { "C4", 2.2e-10, "", 0 },
    { "R6", 150000, "", 0 },
    { "C5", 1e-08, "", 0 },
    { "C6", 1e-07, "", 0 },
    { "C7", 1e-09, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 1, "", 0 },
    { "C8", 5e-10, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_MID", 250000, "", 1 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_BASS", 500000, "", 1 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 1 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// SPICE ignores the case of names, so r8 and c3 are R8 and C3 of the netlist. R8 is the sole link
// between N007 and N009, which makes it decide whether the treble pot is tied to the bass section.
// C3 bridges the upper volume section, so its effect is greatest at low volume and fades as that
// section shrinks towards 1 ohm.
const netlistSwitchData tubecircuit_standard_29_switches[] = {
    { "SWITCH_BOOST", 0, { "", "r8", "", "" } },
    { "SWITCH_BRIGHT", 0, { "c3", "", "", "" } },
};
const char* const tubecircuit_standard_29_outputs[] = { "OutA" };
const char* const tubecircuit_standard_29_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_30
const char* const tubecircuit_standard_30_smallSignal =
    "* Circuit name: tubecircuit_standard_30\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 cathode 0 {C1}\n"
    "C2 OutA cathode {C2}\n"
    "R1 dcinput N004 {R1}\n"
    "R2 N003 N002 {R2}\n"
    "C3 N002 N001 {C3}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 0 N004 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU1 N003 N004 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// With C3 gone, N002 and N003 are still tied to ground through the pot, and R1 passes that 0 V
// level on to the grid.
const char* const tubecircuit_standard_30_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_30\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 dcinput N004 {R1}\n"
    "R2 N003 N002 {R2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 0 N004 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU1 N003 N004 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// R3 and R4 are the parts that set the tube current here. C1 and C2 carry no dc current, so the
// sweep loses nothing by leaving them out.
const char* const tubecircuit_standard_30_dcSweep =
    "* Circuit name: tubecircuit_standard_30\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// POSITION_RPOT_GAIN is a fraction from 0 to 1. A value above 1 would make the upper section
// 50000*(1-position)+1 negative as soon as it passed 1.00002.
const netlistPartData tubecircuit_standard_30_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 2700, "", 0 },
    { "R4", 180000, "", 0 },
    { "C1", 4.7e-06, "", 0 },
    { "C2", 2.5e-10, "", 0 },
    { "R1", 68000, "", 0 },
    { "R2", 200000, "", 0 },
    { "C3", 4.7e-08, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "RPOT_GAIN", 50000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_30_outputs[] = { "OutA" };
const char* const tubecircuit_standard_30_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_31
const char* const tubecircuit_standard_31_smallSignal =
    "* Circuit name: tubecircuit_standard_31\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 dcinput 0 {R1}\n"
    "C1 N001 N002 {C1}\n"
    "C2 dcinput N001 {C2}\n"
    "C3 cathode 0 {C3}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Only R1 ties the grid side to ground now. No dc current flows through R2, because C1 was the
// only link from N001 to the source.
const char* const tubecircuit_standard_31_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_31\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 dcinput 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// R1 and R2 can go, since a voltage source at dcinput fixes the grid whatever resistors hang on
// it.
const char* const tubecircuit_standard_31_dcSweep =
    "* Circuit name: tubecircuit_standard_31\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData tubecircuit_standard_31_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 100000, "", 0 },
    { "R2", 470000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C1", 1e-09, "", 0 },
    { "C2", 4.7e-10, "", 0 },
    { "C3", 2.2e-05, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_31_outputs[] = { "OutA" };
const char* const tubecircuit_standard_31_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_32
const char* const tubecircuit_standard_32_smallSignal =
    "* Circuit name: tubecircuit_standard_32\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 cathode 0 {C1}\n"
    "R2 N002 N001 {R2}\n"
    "R6 0 N002 {R6}\n"
    "R7 0 N002 {R7}\n"
    "R8 0 N002 {R8}\n"
    "R9 0 dcinput {R9}\n"
    "C2 dcinput N002 {C2}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// C2 separates N002 from the grid at dc, so R9 alone keeps the grid at 0 V here. If R9 were
// removed as well, the grid node would have no resistive dc path.
const char* const tubecircuit_standard_32_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_32\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 N001 {R2}\n"
    "R6 0 N002 {R6}\n"
    "R7 0 N002 {R7}\n"
    "R8 0 N002 {R8}\n"
    "R9 0 dcinput {R9}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
const char* const tubecircuit_standard_32_dcSweep =
    "* Circuit name: tubecircuit_standard_32\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// gm and VPPInZ divide by differences and currents read from a simulation, so they yield a number
// only once the sweep makes the grid-to-cathode voltage change and R4 carries current.
const netlistPartData tubecircuit_standard_32_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C1", 1e-08, "", 0 },
    { "R2", 200000, "", 0 },
    { "R6", 47000, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 220000, "", 0 },
    { "R9", 470000, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_32_outputs[] = { "OutA" };
const char* const tubecircuit_standard_32_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_33
const char* const tubecircuit_standard_33_smallSignal =
    "* Circuit name: tubecircuit_standard_33\n"
    "VA InA 0 0 AC 1 0\n"
    "C5 N002 N001 {C5}\n"
    "R12 N004 N003 {R12}\n"
    "R15 N004 0 {R15}\n"
    "C9 N002 N004 {C9}\n"
    "C10 N004 N003 {C10}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "R27 dcinput N003 {R27}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C1 cathode 0 {C1}\n"
    "R2 N002 0 {R2}\n"
    "R1.XU7 0 N003 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU7 N004 N003 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Without C5 and C9 the input splits into three dc islands: N001 at VA, N002 grounded by R2, and
// the pot network grounded by R15 and the pot. The grid takes its 0 V from the last one, through
// R27.
const char* const tubecircuit_standard_33_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_33\n"
    "VA InA 0 0 AC 1 0\n"
    "R12 N004 N003 {R12}\n"
    "R15 N004 0 {R15}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "R27 dcinput N003 {R27}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 0 {R2}\n"
    "R1.XU7 0 N003 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU7 N004 N003 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// The plate and cathode resistors are called R24 and R26 here, so the expressions for this circuit
// depend on IR24.
const char* const tubecircuit_standard_33_dcSweep =
    "* Circuit name: tubecircuit_standard_33\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// META_OUTZ_RInA is 38000 ohm, the source resistance placed in series with InA. It is part of the
// divider in front of the grid, so changing it changes both level and corner frequency, not just
// the loading of the stage before.
const netlistPartData tubecircuit_standard_33_parts[] = {
    { "C5", 2.2e-08, "", 0 },
    { "R12", 1000000, "", 0 },
    { "R15", 1000000, "", 0 },
    { "C9", 2.2e-09, "", 0 },
    { "C10", 1e-09, "", 0 },
    { "R24", 100000, "", 0 },
    { "R26", 1820, "", 0 },
    { "R27", 470000, "", 0 },
    { "VHT", 410, "", 0 },
    { "C1", 1e-06, "", 0 },
    { "R2", 1000000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_GAIN", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_33_outputs[] = { "OutA" };
const char* const tubecircuit_standard_33_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_34
const char* const tubecircuit_standard_34_smallSignal =
    "* Circuit name: tubecircuit_standard_34\n"
    "VA InA 0 0 AC 1 0\n"
    "C5 N002 N001 {C5}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 dcinput {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// R3 gives the grid its 0 V. N002 remains tied to it through R2, and N001 to VA through R1, so no
// node is left without a dc path.
const char* const tubecircuit_standard_34_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_34\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 dcinput {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// The input divider is gone, so the swept 0 to 1 V stands at the grid itself and is not reduced by
// the 0.66 of the full network.
const char* const tubecircuit_standard_34_dcSweep =
    "* Circuit name: tubecircuit_standard_34\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData tubecircuit_standard_34_parts[] = {
    { "C5", 2.2e-08, "", 0 },
    { "R24", 100000, "", 0 },
    { "R26", 1820, "", 0 },
    { "VHT", 410, "", 0 },
    { "R2", 470000, "", 0 },
    { "R3", 1000000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_34_outputs[] = { "OutA" };
const char* const tubecircuit_standard_34_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_35
const char* const tubecircuit_standard_35_smallSignal =
    "* Circuit name: tubecircuit_standard_35\n"
    "VA InA 0 0 AC 1 0\n"
    "C5 N002 N001 {C5}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 dcinput {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "C1 cathode 0 {C1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Apart from the title line this equals the capacitor-free text of circuit 34, since C1 was the
// only difference. Both circuits therefore share one dc operating point, and a change to the
// resistors of one has to be repeated in the other to keep that so.
const char* const tubecircuit_standard_35_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_35\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 dcinput {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const tubecircuit_standard_35_dcSweep =
    "* Circuit name: tubecircuit_standard_35\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT VPP 0 {VHT}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The rows match those of circuit 34 except for the added C1, and their values are equal too.
const netlistPartData tubecircuit_standard_35_parts[] = {
    { "C5", 2.2e-08, "", 0 },
    { "R24", 100000, "", 0 },
    { "R26", 1820, "", 0 },
    { "VHT", 410, "", 0 },
    { "R2", 470000, "", 0 },
    { "R3", 1000000, "", 0 },
    { "C1", 2.2e-05, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_35_outputs[] = { "OutA" };
const char* const tubecircuit_standard_35_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tube_tremolo
const char* const tube_tremolo_smallSignal =
    "* Circuit name: tube_tremolo\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    ";ac oct 50 4 400k\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The circuit has no capacitors, so this text equals the small-signal one. An edit to either has
// to be copied to the other.
const char* const tube_tremolo_withoutCapacitors =
    "* Circuit name: tube_tremolo\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    ";ac oct 50 4 400k\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The supply source is VHT2 in this circuit, both as element and as braced name. Its node is still
// VPP, which is why VVPP in the parts table works unchanged.
const char* const tube_tremolo_dcSweep =
    "* Circuit name: tube_tremolo\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    ";ac oct 50 4 400k\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R3 is just 100 ohm, so at 1 mA the cathode sits only 0.1 V above ground, and the grid voltage
// supplied through InA largely decides the tube current.
const netlistPartData tube_tremolo_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 100000, "", 0 },
    { "R3", 100, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 139000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const tube_tremolo_outputs[] = { "OutA" };
const char* const tube_tremolo_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{
// Fields are filled by position. The three netlist texts have the same type, and so do the outputs
// and inputs tables, so swapping two of them compiles without complaint and gives wrong data. A
// const object at namespace scope is local to its file unless an earlier declaration marks it
// extern, so the included header has to come first for these names to be shared.
const netlistModelData tubecircuit_standard_25 = {
    "tubecircuit_standard_25",
    "Standard tube circuit 25.",
    "tube input simple cathode follower quarnet",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_25_smallSignal,
    tubecircuit_standard_25_withoutCapacitors,
    tubecircuit_standard_25_dcSweep,
    tubecircuit_standard_25_parts,
    tubecircuit_standard_25_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA,
    tubecircuit_standard_25_outputs,
    tubecircuit_standard_25_inputs,
    {},
    {},
    false
};

// The empty braces after the parts table stand for no switches. They must stay, because the flags
// and tables behind them would otherwise move to the wrong fields.
const netlistModelData tubecircuit_standard_26 = {
    "tubecircuit_standard_26",
    "Standard tube circuit 26.",
    "tube input simple cathode follower quarnet feedback nfb presence resonance",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_26_smallSignal,
    tubecircuit_standard_26_withoutCapacitors,
    tubecircuit_standard_26_dcSweep,
    tubecircuit_standard_26_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    tubecircuit_standard_26_outputs,
    tubecircuit_standard_26_inputs,
    {},
    {},
    false
};

// The flags name OutB although the outputs table lists only OutA and OutD; the alias table
// supplies that third output from the cathode node. Flags, outputs and aliases therefore have to
// be changed together.
const netlistModelData tubecircuit_standard_27 = {
    "tubecircuit_standard_27",
    "Standard tube circuit 27.",
    "tube input simple cathode follower quarnet tarsel",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_27_smallSignal,
    tubecircuit_standard_27_withoutCapacitors,
    tubecircuit_standard_27_dcSweep,
    tubecircuit_standard_27_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB | netlistHasOutD,
    tubecircuit_standard_27_outputs,
    tubecircuit_standard_27_inputs,
    tubecircuit_standard_27_aliases,
    {},
    false
};

const netlistModelData tubecircuit_standard_28 = {
    "tubecircuit_standard_28",
    "Standard tube circuit 28.",
    "tube input simple cathode follower cindral",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_28_smallSignal,
    tubecircuit_standard_28_withoutCapacitors,
    tubecircuit_standard_28_dcSweep,
    tubecircuit_standard_28_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    tubecircuit_standard_28_outputs,
    tubecircuit_standard_28_inputs,
    {},
    {},
    false
};

// Unlike most records here, this one passes a switch table, whose part names must continue to
// exist in both the parts table and the full netlist text.
const netlistModelData tubecircuit_standard_29 = {
    "tubecircuit_standard_29",
    "Standard tube circuit 29.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_29_smallSignal,
    tubecircuit_standard_29_withoutCapacitors,
    tubecircuit_standard_29_dcSweep,
    tubecircuit_standard_29_parts,
    tubecircuit_standard_29_switches,
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_29_outputs,
    tubecircuit_standard_29_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_30 = {
    "tubecircuit_standard_30",
    "Standard tube circuit 30.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_30_smallSignal,
    tubecircuit_standard_30_withoutCapacitors,
    tubecircuit_standard_30_dcSweep,
    tubecircuit_standard_30_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_30_outputs,
    tubecircuit_standard_30_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_31 = {
    "tubecircuit_standard_31",
    "Standard tube circuit 31.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_31_smallSignal,
    tubecircuit_standard_31_withoutCapacitors,
    tubecircuit_standard_31_dcSweep,
    tubecircuit_standard_31_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_31_outputs,
    tubecircuit_standard_31_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_32 = {
    "tubecircuit_standard_32",
    "Standard tube circuit 32.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_32_smallSignal,
    tubecircuit_standard_32_withoutCapacitors,
    tubecircuit_standard_32_dcSweep,
    tubecircuit_standard_32_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_32_outputs,
    tubecircuit_standard_32_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_33 = {
    "tubecircuit_standard_33",
    "Standard tube circuit 33.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_33_smallSignal,
    tubecircuit_standard_33_withoutCapacitors,
    tubecircuit_standard_33_dcSweep,
    tubecircuit_standard_33_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_33_outputs,
    tubecircuit_standard_33_inputs,
    {},
    {},
    false
};

// This record and the next differ only in names and the tables they point to. When copying one as
// a template, every prefix has to change, since a leftover prefix still compiles and silently
// mixes two circuits.
const netlistModelData tubecircuit_standard_34 = {
    "tubecircuit_standard_34",
    "Standard tube circuit 34.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_34_smallSignal,
    tubecircuit_standard_34_withoutCapacitors,
    tubecircuit_standard_34_dcSweep,
    tubecircuit_standard_34_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_34_outputs,
    tubecircuit_standard_34_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_35 = {
    "tubecircuit_standard_35",
    "Standard tube circuit 35.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_35_smallSignal,
    tubecircuit_standard_35_withoutCapacitors,
    tubecircuit_standard_35_dcSweep,
    tubecircuit_standard_35_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_35_outputs,
    tubecircuit_standard_35_inputs,
    {},
    {},
    false
};

// The group string holds two entries separated by a newline, so this circuit is filed under both
// "Tube stages" and "Misc".
const netlistModelData tube_tremolo = {
    "tube_tremolo",
    "Tube bias vibrato",
    "tube tremolo vibrato",
    "Tube stages\nMisc",
    "140618",
    2,
    tube_tremolo_smallSignal,
    tube_tremolo_withoutCapacitors,
    tube_tremolo_dcSweep,
    tube_tremolo_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tube_tremolo_outputs,
    tube_tremolo_inputs,
    {},
    {},
    false
};

} // namespace netlistdata
