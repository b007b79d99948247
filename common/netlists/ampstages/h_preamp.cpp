/*
 * Holds seven preamp circuits as constant data: three SPICE texts, a parts table and port lists
 * for each, gathered at the end into one netlistModelData record per circuit. The first text is
 * the full circuit driven by 1 V AC at InA, the second is the same with its capacitor lines left
 * out, and the third swaps the AC source for a swept one, VDCINPUT. A name in braces, such as
 * {R2}, matches the first field of a parts entry, so a rename has to reach the texts, the table,
 * its formulas and any switch list together.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// H preamp stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- amp_h1
const char* const amp_h1_smallSignal =
    "* Circuit name: amp_h1\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 N001 {R2}\n"
    "C1 dcinput N002 {C1}\n"
    "R3 dcinput 0 {R3}\n"
    "C2 dcinput 0 {C2}\n"
    "R4 cathode 0 {R4}\n"
    "C3 cathode 0 {C3}\n"
    "R5 VPP OutA {R5}\n"
    "C4 OutC OutA {C4}\n"
    "R6 OutC 0 {R6}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// C1 is open at DC, so leaving it out cuts the grid off from InA and R3 alone holds dcinput at 0
// V. OutC likewise rests at 0 V through R6, while the tube keeps its bias through R5 and R4.
const char* const amp_h1_withoutCapacitors =
    "* Circuit name: amp_h1\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 N001 {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "R4 cathode 0 {R4}\n"
    "R5 VPP OutA {R5}\n"
    "R6 OutC 0 {R6}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// VDCINPUT fixes the grid voltage by itself, so the input network and R3 would change nothing at
// the plate and are left out. The sweep runs from 0 to 1 V in steps of 0.1 V, which gives 11
// points.
const char* const amp_h1_dcSweep =
    "* Circuit name: amp_h1\n"
    "VHT VPP 0 {VHT}\n"
    "R4 cathode 0 {R4}\n"
    "R5 VPP OutA {R5}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Plain parts carry a number and an empty text; computed and model entries carry 0 and put their
// meaning in the text. The gm formula divides the change in R5's current by the change in
// grid-to-cathode voltage, which works because R5 carries the plate current. VPPInZ is the supply
// voltage over that same current: 410 V at 1 mA would give 410 kilohms. U1 is the XU1 line without
// its leading X. The last field is nonzero only on RPOT_ entries.
const netlistPartData amp_h1_parts[] = {
    { "VHT", 410, "", 0 },
    { "R2", 1200, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "R3", 1000000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "R4", 680, "", 0 },
    { "C3", 4.7e-5, "", 0 },
    { "R5", 122000, "", 0 },
    { "C4", 4.7e-8, "", 0 },
    { "R6", 220000, "", 0 },
    { "META_OUTZ_RInA", 10000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR5/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR5}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// OutC lies behind C4, so it is free of the plate's DC voltage. C4 (47 nF) into R6 (220 kilohms)
// starts to lose bass near 15 Hz, ignoring the plate-side resistance.
const char* const amp_h1_outputs[] = { "OutC" };
const char* const amp_h1_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_h2
const char* const amp_h2_smallSignal =
    "* Circuit name: amp_h2\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C4 N001 N002 {C4}\n"
    "R2 N002 N001 {R2}\n"
    "C5 OutA N001 {C5}\n"
    "R4 N003 OutA {R4}\n"
    "R5 N002 N003 {R5}\n"
    "C6 N003 OutA {C6}\n"
    "C7 N002 N003 {C7}\n"
    "R6 OutA 0 {R6}\n"
    "R1 OutA 0 {R1}\n"
    "R1.XU1 OutA 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
// Three 470 kilohm resistors in series still join N001 to OutA, so unlike the first stage this one
// passes DC. With the pot at 0.5 the shunt to ground is about 81.8 kilohms, and the DC gain is
// 81.8 / (65 + 1410 + 81.8), or about 0.053.
const char* const amp_h2_withoutCapacitors =
    "* Circuit name: amp_h2\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R2 N002 N001 {R2}\n"
    "R4 N003 OutA {R4}\n"
    "R5 N002 N003 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R1 OutA 0 {R1}\n"
    "R1.XU1 OutA 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
const char* const amp_h2_dcSweep =
    "* Circuit name: amp_h2\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C4 N001 N002 {C4}\n"
    "R2 N002 N001 {R2}\n"
    "C5 OutA N001 {C5}\n"
    "R4 N003 OutA {R4}\n"
    "R5 N002 N003 {R5}\n"
    "C6 N003 OutA {C6}\n"
    "C7 N002 N003 {C7}\n"
    "R6 OutA 0 {R6}\n"
    "R1 OutA 0 {R1}\n"
    "R1.XU1 OutA 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The pot is wired as a variable resistor to ground, worth RPOT_GAIN * POSITION_RPOT_GAIN + 1. At
// 0.5 that is 110001 ohms; at 0 the added 1 leaves 1 ohm, so the netlist never contains a zero-ohm
// resistor. There is no tube or supply here, hence no gm or VPPInZ entry.
const netlistPartData amp_h2_parts[] = {
    { "C4", 2.2e-10, "", 0 },
    { "R2", 470000, "", 0 },
    { "C5", 2.2e-11, "", 0 },
    { "R4", 470000, "", 0 },
    { "R5", 470000, "", 0 },
    { "C6", 2.2e-10, "", 0 },
    { "C7", 2.2e-10, "", 0 },
    { "R6", 470000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "RPOT_GAIN", 220000, "", 1 },
};
const char* const amp_h2_outputs[] = { "OutA" };
const char* const amp_h2_inputs[] = { "InA" };

// ---------------------------------------------------------------- amp_h3
const char* const amp_h3_smallSignal =
    "* Circuit name: amp_h3\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "R2 N003 N002 {R2}\n"
    "C2 N003 N002 {C2}\n"
    "R3 N003 0 {R3}\n"
    "R4 dcinput N003 {R4}\n"
    "R5 dcinput N004 {R5}\n"
    "C3 N004 N003 {C3}\n"
    "C4 N001 N002 {C4}\n"
    "C13 dcinput N001 {C13}\n"
    "R6 dcinput N001 {R6}\n"
    "R13 dcinput 0 {R13}\n"
    "R14 dcinput 0 {R14}\n"
    "R16 VPP OutA {R16}\n"
    "R17 cathode 0 {R17}\n"
    "C14 cathode 0 {C14}\n"
    "C16 OutC OutA {C16}\n"
    "R7 OutC 0 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU5 dcinput 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
// Two paths lead from N002 to the grid, and C4 blocks the one through N001 at DC. R6 then hangs
// from the grid without carrying current, as does R5 once C3 is gone. What remains is R2, R3 and
// R4 into R13, R14 and the pot, with a DC gain of about 0.027 when the position is 1.
const char* const amp_h3_withoutCapacitors =
    "* Circuit name: amp_h3\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "R2 N003 N002 {R2}\n"
    "R3 N003 0 {R3}\n"
    "R4 dcinput N003 {R4}\n"
    "R5 dcinput N004 {R5}\n"
    "R6 dcinput N001 {R6}\n"
    "R13 dcinput 0 {R13}\n"
    "R14 dcinput 0 {R14}\n"
    "R16 VPP OutA {R16}\n"
    "R17 cathode 0 {R17}\n"
    "R7 OutC 0 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU5 dcinput 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
const char* const amp_h3_dcSweep =
    "* Circuit name: amp_h3\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R16 VPP OutA {R16}\n"
    "R17 cathode 0 {R17}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R17 is bypassed by C14, only 1 uF here, so the cathode is held still for signals well above
// about 234 Hz (1 / (2 * pi * 680 * 1 uF)) and gain falls below that. The gm and VPPInZ formulas
// name R16 because that is the plate load in this stage.
const netlistPartData amp_h3_parts[] = {
    { "VHT2", 410, "", 0 },
    { "R2", 1000000, "", 0 },
    { "C2", 2.2e-9, "", 0 },
    { "R3", 220000, "", 0 },
    { "R4", 220000, "", 0 },
    { "R5", 220000, "", 0 },
    { "C3", 1e-9, "", 0 },
    { "C4", 2.2e-9, "", 0 },
    { "C13", 6.8e-11, "", 0 },
    { "R6", 2200000, "", 0 },
    { "R13", 220000, "", 0 },
    { "R14", 220000, "", 0 },
    { "R16", 122000, "", 0 },
    { "R17", 680, "", 0 },
    { "C14", 1e-6, "", 0 },
    { "C16", 4.7e-9, "", 0 },
    { "R7", 1000000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_GAIN", 220000, "", 7 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR16/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR16}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// The strings are lower-case part names separated by spaces, one string per group, with unused
// places left empty. The first group is the path through N001 together with R13, the second is the
// path through N003. R14 and the pot belong to neither group, so they stay common to both paths.
const netlistSwitchData amp_h3_switches[] = {
    { "SWITCH_PLUSMINUS", 1, { "c4 c13 r6 r13", "r2 c2 r3 c3 r4 r5", "", "" } },
};
const char* const amp_h3_outputs[] = { "OutC" };
const char* const amp_h3_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_h4
const char* const amp_h4_smallSignal =
    "* Circuit name: amp_h4\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R8 N002 N001 {R8}\n"
    "C1 N002 N001 {C1}\n"
    "R9 N002 0 {R9}\n"
    "R10 dcinput N002 {R10}\n"
    "R11 dcinput 0 {R11}\n"
    "R12 VPP OutA {R12}\n"
    "R15 cathode 0 {R15}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU5 dcinput 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
// Only C1 is missing, and R8 beneath it keeps a DC path to the grid. That makes the level here the
// low-frequency one: with the pot at 1, about 0.07 of the input reaches the grid. In the full
// circuit C1 begins to bypass R8 near 154 Hz, and the share rises towards 0.26.
const char* const amp_h4_withoutCapacitors =
    "* Circuit name: amp_h4\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R8 N002 N001 {R8}\n"
    "R9 N002 0 {R9}\n"
    "R10 dcinput N002 {R10}\n"
    "R11 dcinput 0 {R11}\n"
    "R12 VPP OutA {R12}\n"
    "R15 cathode 0 {R15}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU5 dcinput 0 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
const char* const amp_h4_dcSweep =
    "* Circuit name: amp_h4\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R12 VPP OutA {R12}\n"
    "R15 cathode 0 {R15}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R15 has no bypass capacitor, so signal current through it moves the cathode along with the grid
// and lowers the gain. A bypass capacitor would need a line in the small-signal text as well as an
// entry here.
const netlistPartData amp_h4_parts[] = {
    { "VHT2", 410, "", 0 },
    { "R8", 470000, "", 0 },
    { "C1", 2.2e-9, "", 0 },
    { "R9", 220000, "", 0 },
    { "R10", 220000, "", 0 },
    { "R11", 220000, "", 0 },
    { "R12", 122000, "", 0 },
    { "R15", 3300, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_GAIN", 220000, "", 7 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR12/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR12}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// The output is the plate itself, with no coupling capacitor, so OutA carries the plate's DC
// voltage as well as the signal.
const char* const amp_h4_outputs[] = { "OutA" };
const char* const amp_h4_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_h5
const char* const amp_h5_smallSignal =
    "* Circuit name: amp_h5\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C2 N002 N001 {C2}\n"
    "R2 dcinput 0 {R2}\n"
    "R3 dcinput N002 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 cathode 0 {R5}\n"
    "C3 OutC OutA {C3}\n"
    "R6 OutC 0 {R6}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Without C2 nothing ties N002 to the source, and R2 is the grid's DC path to ground. Removing R2
// would leave the grid floating in this text and in the small-signal one.
const char* const amp_h5_withoutCapacitors =
    "* Circuit name: amp_h5\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 dcinput 0 {R2}\n"
    "R3 dcinput N002 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 cathode 0 {R5}\n"
    "R6 OutC 0 {R6}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const amp_h5_dcSweep =
    "* Circuit name: amp_h5\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 cathode 0 {R5}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Above the corner set by C2, the grid gets 150 / (38 + 475 + 150), or about 0.23 of the input.
// That corner is near 240 Hz, from 1 nF and the 663 kilohms in series.
const netlistPartData amp_h5_parts[] = {
    { "VHT2", 410, "", 0 },
    { "C2", 1e-9, "", 0 },
    { "R2", 150000, "", 0 },
    { "R3", 475000, "", 0 },
    { "R4", 122000, "", 0 },
    { "R5", 680, "", 0 },
    { "C3", 4.7e-9, "", 0 },
    { "R6", 1000000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const amp_h5_outputs[] = { "OutC" };
const char* const amp_h5_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_h6
const char* const amp_h6_smallSignal =
    "* Circuit name: amp_h6\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "C1 N001 N002 {C1}\n"
    "R7 N001 0 {R7}\n"
    "R8 N004 N001 {R8}\n"
    "R9 dcinput N001 {R9}\n"
    "C4 N004 0 {C4}\n"
    "R10 dcinput N003 {R10}\n"
    "R11 N003 N005 {R11}\n"
    "R12 dcinput 0 {R12}\n"
    "R13 N007 N008 {R13}\n"
    "C5 N009 N008 {C5}\n"
    "C6 N008 N006 {C6}\n"
    "R14 N005 N006 {R14}\n"
    "R15 N009 0 {R15}\n"
    "R16 VPP OutA {R16}\n"
    "R17 cathode 0 {R17}\n"
    "R18 dcinput 0 {R18}\n"
    "R2 N003 N005 {R2}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 dcinput N004 {RPOT_MIDCUT_LEVEL*POSITION_RPOT_MIDCUT_LEVEL+1}\n"
    "R1.XU4 dcinput N003 {RPOT_MIDCUT_INTENSITY*POSITION_RPOT_MIDCUT_INTENSITY+1}\n"
    "XU5 N007 N009 N007 ideal_opamp\n";
// C6 is what joins the op-amp part to the grid network, so without it that part has no effect on
// the bias. R15 holds N009 at 0 V and the follower XU5 copies that to N007. R7, R12 and R18 keep
// the grid side at ground.
const char* const amp_h6_withoutCapacitors =
    "* Circuit name: amp_h6\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "R7 N001 0 {R7}\n"
    "R8 N004 N001 {R8}\n"
    "R9 dcinput N001 {R9}\n"
    "R10 dcinput N003 {R10}\n"
    "R11 N003 N005 {R11}\n"
    "R12 dcinput 0 {R12}\n"
    "R13 N007 N008 {R13}\n"
    "R14 N005 N006 {R14}\n"
    "R15 N009 0 {R15}\n"
    "R16 VPP OutA {R16}\n"
    "R17 cathode 0 {R17}\n"
    "R18 dcinput 0 {R18}\n"
    "R2 N003 N005 {R2}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 dcinput N004 {RPOT_MIDCUT_LEVEL*POSITION_RPOT_MIDCUT_LEVEL+1}\n"
    "R1.XU4 dcinput N003 {RPOT_MIDCUT_INTENSITY*POSITION_RPOT_MIDCUT_INTENSITY+1}\n"
    "XU5 N007 N009 N007 ideal_opamp\n";
const char* const amp_h6_dcSweep =
    "* Circuit name: amp_h6\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R16 VPP OutA {R16}\n"
    "R17 cathode 0 {R17}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// XU5 is a follower that, with R13, C5 and R15, behaves much like an inductor of R13 * R15 * C5 =
// 48 * 68000 * 0.1 uF, about 0.33 H. In series with C6 it resonates near 485 Hz and pulls that
// band towards ground through R14. The intensity pot, in parallel with R10, sets how firmly the
// grid is tied to this trap; changing any of R13, R15, C5 or C6 moves its frequency.
const netlistPartData amp_h6_parts[] = {
    { "VHT2", 410, "", 0 },
    { "C1", 2.2e-7, "", 0 },
    { "R7", 1000000, "", 0 },
    { "R8", 22000, "", 0 },
    { "R9", 68000, "", 0 },
    { "C4", 2.2e-9, "", 0 },
    { "R10", 10000, "", 0 },
    { "R11", 22000, "", 0 },
    { "R12", 10000, "", 0 },
    { "R13", 48, "", 0 },
    { "C5", 1e-7, "", 0 },
    { "C6", 3.3e-7, "", 0 },
    { "R14", 1200, "", 0 },
    { "R15", 68000, "", 0 },
    { "R16", 120000, "", 0 },
    { "R17", 680, "", 0 },
    { "R18", 47000, "", 0 },
    { "R2", 1, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR16/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR16}", 0 },
    { "RPOT_MIDCUT_LEVEL", 47000, "", 13 },
    { "POSITION_RPOT_MIDCUT_LEVEL", 1, "", 0 },
    { "RPOT_MIDCUT_INTENSITY", 22000, "", 13 },
    { "POSITION_RPOT_MIDCUT_INTENSITY", 0.5, "", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U5", 0, "ideal_opamp", 0 },
};
// Each group holds one choice for the same two places in the circuit. The level pot XU3 and R9
// both lead signal to the grid, and R2 and R11 both span N003 to N005. R2 is 1 ohm against R11's
// 22 kilohms, so whichever is in circuit decides whether the trap acts strongly or weakly.
const netlistSwitchData amp_h6_switches[] = {
    { "SWITCH_MIDCUT", 0, { "xu3 r2", "r9 r11", "", "" } },
};
const char* const amp_h6_outputs[] = { "OutA" };
const char* const amp_h6_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_h7
const char* const amp_h7_smallSignal =
    "* Circuit name: amp_h7\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// no capacitors: the same text as the small-signal one
const char* const amp_h7_withoutCapacitors = amp_h7_smallSignal;
// The grid source replaces both VA and the series resistor R5; the plate load, cathode resistor
// and supply remain since they fix the operating point at each step.
const char* const amp_h7_dcSweep =
    "* Circuit name: amp_h7\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R3 cathode 0 {R3}\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The tube is XV1 in the texts, so its entry is V1 and the gm entry is spelled with v1 rather than
// u1. If a capacitor is ever added, the second text needs its own string, since it now shares the
// small-signal one.
const netlistPartData amp_h7_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 150000, "", 0 },
    { "R3", 1500, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const amp_h7_outputs[] = { "OutA" };
const char* const amp_h7_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{

// Values bind to the record by position, so their order must follow the struct in ampstagedata.h.
// A const object at namespace scope is local to its file unless already declared extern, so other
// files can reach this name only through such a declaration. Empty braces stand where a stage has
// no switches or restrictions.
const netlistModelData amp_h1 = {
    "amp_h1",
    "Input stage",
    "demon diezel herbert",
    "Tube stages",
    "140618",
    2,
    amp_h1_smallSignal,
    amp_h1_withoutCapacitors,
    amp_h1_dcSweep,
    amp_h1_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    amp_h1_outputs,
    amp_h1_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_h2 = {
    "amp_h2",
    "Clean stage",
    "demon diezel herbert clean filter",
    "Tube stages",
    "140618",
    1,
    amp_h2_smallSignal,
    amp_h2_withoutCapacitors,
    amp_h2_dcSweep,
    amp_h2_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_h2_outputs,
    amp_h2_inputs,
    {},
    {},
    false,
    {}
};

// The flags mark both the plate OutA and the coupled OutC, while the output list names OutC alone.
// VPP is in the input list but has no flag in the mask.
const netlistModelData amp_h3 = {
    "amp_h3",
    "Gain stage",
    "demon diezel herbert",
    "Tube stages",
    "140618",
    2,
    amp_h3_smallSignal,
    amp_h3_withoutCapacitors,
    amp_h3_dcSweep,
    amp_h3_parts,
    amp_h3_switches,
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    amp_h3_outputs,
    amp_h3_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_h4 = {
    "amp_h4",
    "Gain stage",
    "demon diezel herbert",
    "Tube stages",
    "140618",
    2,
    amp_h4_smallSignal,
    amp_h4_withoutCapacitors,
    amp_h4_dcSweep,
    amp_h4_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_h4_outputs,
    amp_h4_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_h5 = {
    "amp_h5",
    "Gain stage",
    "demon diezel herbert",
    "Tube stages",
    "140618",
    2,
    amp_h5_smallSignal,
    amp_h5_withoutCapacitors,
    amp_h5_dcSweep,
    amp_h5_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    amp_h5_outputs,
    amp_h5_inputs,
    {},
    {},
    false,
    {}
};

// Besides amp_h3 this is the one record here with a switch table. The names in that table refer to
// parts of this circuit, so the two must be changed as a pair.
const netlistModelData amp_h6 = {
    "amp_h6",
    "Mid Cut",
    "demon diezel herbert",
    "Tube stages",
    "140618",
    2,
    amp_h6_smallSignal,
    amp_h6_withoutCapacitors,
    amp_h6_dcSweep,
    amp_h6_parts,
    amp_h6_switches,
    netlistHasInA | netlistHasOutA,
    amp_h6_outputs,
    amp_h6_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_h7 = {
    "amp_h7",
    "Gain stage",
    "demon diezel herbert",
    "Tube stages",
    "140618",
    2,
    amp_h7_smallSignal,
    amp_h7_withoutCapacitors,
    amp_h7_dcSweep,
    amp_h7_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_h7_outputs,
    amp_h7_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
