/*
 * Describes four common-cathode gain stages, a cathode follower and a long tail pair as constant
 * data. A stage has three netlist texts: the full circuit, the same without its capacitors, and a
 * cut-down one in which VDCINPUT drives the node dcinput. Names in braces in the texts are rows of
 * the parts table, and the switch tables refer to the same parts in lower case. A stage with
 * selectable paths holds all of them in its full text at once, and its switch lists name the parts
 * that tell them apart. The entries at the end gather the pieces for other files.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// Dorid stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- dorid_2
const char* const dorid_2_smallSignal =
    "* Circuit name: dorid_2\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N009 InA {META_OUTZ_RInA}\n"
    "C1 N001 N009 {C1}\n"
    "R2 N001 0 {R2}\n"
    "C2 N006 N001 {C2}\n"
    "R3 N006 N007 {R3}\n"
    "R4 N006 0 {R4}\n"
    "R5 N006 P001 {R5}\n"
    "C3 N007 N008 {C3}\n"
    "R6 N008 0 {R6}\n"
    "C4 N002 N001 {C4}\n"
    "C5 N002 N001 {C5}\n"
    "R7 0 N001 {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N004 N002 {R9}\n"
    "R10 N005 0 {R10}\n"
    "C6 N003 N005 {C6}\n"
    "R11 N002 N003 {R11}\n"
    "C7 N006 N001 {C7}\n"
    "C8 N010 N001 {C8}\n"
    "C9 N013 N001 {C9}\n"
    "R12 N001 0 {R12}\n"
    "R13 0 N010 {R13}\n"
    "R14 N012 0 {R14}\n"
    "R15 N011 N010 {R15}\n"
    "R16 N013 0 {R16}\n"
    "R17 N014 N013 {R17}\n"
    "R18 N015 0 {R18}\n"
    "R19 cathode 0 {R19}\n"
    "C10 cathode 0 {C10}\n"
    "R20 dcinput 0 {R20}\n"
    "R24 VPP OutA {R24}\n"
    "R21 N005 dcinput {R21}\n"
    "R22 dcinput N012 {R22}\n"
    "R23 dcinput N015 {R23}\n"
    "R25 dcinput N008 {R25}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU7 0 N005 {RPOT_GAIN1*POSITION_RPOT_GAIN1+1}\n"
    "R2.XU7 N004 N005 {RPOT_GAIN1*(1-POSITION_RPOT_GAIN1)+1}\n"
    "R1.XU8 0 N008 {RPOT_GAIN2*POSITION_RPOT_GAIN2+1}\n"
    "R2.XU8 P001 N008 {RPOT_GAIN2*(1-POSITION_RPOT_GAIN2)+1}\n"
    "R1.XU9 0 N012 {RPOT_GAIN3*POSITION_RPOT_GAIN3+1}\n"
    "R2.XU9 N011 N012 {RPOT_GAIN3*(1-POSITION_RPOT_GAIN3)+1}\n"
    "R1.XU10 0 N015 {RPOT_GAIN4*POSITION_RPOT_GAIN4+1}\n"
    "R2.XU10 N014 N015 {RPOT_GAIN4*(1-POSITION_RPOT_GAIN4)+1}\n";
// Dropping C1 to C10 cuts InA off from the grid. The four input branches stay in the text but
// carry no direct current, and the grid rests at 0 V through R20.
const char* const dorid_2_withoutCapacitors =
    "* Circuit name: dorid_2\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N009 InA {META_OUTZ_RInA}\n"
    "R2 N001 0 {R2}\n"
    "R3 N006 N007 {R3}\n"
    "R4 N006 0 {R4}\n"
    "R5 N006 P001 {R5}\n"
    "R6 N008 0 {R6}\n"
    "R7 0 N001 {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N004 N002 {R9}\n"
    "R10 N005 0 {R10}\n"
    "R11 N002 N003 {R11}\n"
    "R12 N001 0 {R12}\n"
    "R13 0 N010 {R13}\n"
    "R14 N012 0 {R14}\n"
    "R15 N011 N010 {R15}\n"
    "R16 N013 0 {R16}\n"
    "R17 N014 N013 {R17}\n"
    "R18 N015 0 {R18}\n"
    "R19 cathode 0 {R19}\n"
    "R20 dcinput 0 {R20}\n"
    "R24 VPP OutA {R24}\n"
    "R21 N005 dcinput {R21}\n"
    "R22 dcinput N012 {R22}\n"
    "R23 dcinput N015 {R23}\n"
    "R25 dcinput N008 {R25}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU7 0 N005 {RPOT_GAIN1*POSITION_RPOT_GAIN1+1}\n"
    "R2.XU7 N004 N005 {RPOT_GAIN1*(1-POSITION_RPOT_GAIN1)+1}\n"
    "R1.XU8 0 N008 {RPOT_GAIN2*POSITION_RPOT_GAIN2+1}\n"
    "R2.XU8 P001 N008 {RPOT_GAIN2*(1-POSITION_RPOT_GAIN2)+1}\n"
    "R1.XU9 0 N012 {RPOT_GAIN3*POSITION_RPOT_GAIN3+1}\n"
    "R2.XU9 N011 N012 {RPOT_GAIN3*(1-POSITION_RPOT_GAIN3)+1}\n"
    "R1.XU10 0 N015 {RPOT_GAIN4*POSITION_RPOT_GAIN4+1}\n"
    "R2.XU10 N014 N015 {RPOT_GAIN4*(1-POSITION_RPOT_GAIN4)+1}\n";
// The input branches are left out because the source sets dcinput itself. The result depends on
// the supply, R24, the tube and R19. The source steps from 0 to 1 V by 0.1 V, which makes 11
// points.
const char* const dorid_2_dcSweep =
    "* Circuit name: dorid_2\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R7 0 N001 {R7}\n"
    "R19 cathode 0 {R19}\n"
    "R24 VPP OutA {R24}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R21, R22, R23 and R25 are 1 ohm links between the wipers of the four gain pots and the grid. R19
// sets the bias: 1 mA through 1500 ohms puts the cathode at 1.5 V. gm is the change of plate
// current, read in R24, over the change of grid minus cathode voltage, with its sign forced
// negative. The supply impedance is voltage over current: 410 V at 1 mA gives 410000 ohms. A gain
// pot at 0.5 has 1000000 * 0.5 + 1 = 500001 ohms on either side of its wiper.
const netlistPartData dorid_2_parts[] = {
    { "VHT2", 410, "", 0 },
    { "C1", 4.7e-8, "", 0 },
    { "R2", 2200000, "", 0 },
    { "C2", 1e-9, "", 0 },
    { "R3", 47000, "", 0 },
    { "R4", 470000, "", 0 },
    { "R5", 100000, "", 0 },
    { "C3", 6.8e-11, "", 0 },
    { "R6", 470000, "", 0 },
    { "C4", 1e-9, "", 0 },
    { "C5", 1.5e-9, "", 0 },
    { "R7", 2200000, "", 0 },
    { "R8", 470000, "", 0 },
    { "R9", 100000, "", 0 },
    { "R10", 470000, "", 0 },
    { "C6", 6.8e-11, "", 0 },
    { "R11", 47000, "", 0 },
    { "C7", 1e-9, "", 0 },
    { "C8", 1e-9, "", 0 },
    { "C9", 1e-9, "", 0 },
    { "R12", 2200000, "", 0 },
    { "R13", 470000, "", 0 },
    { "R14", 470000, "", 0 },
    { "R15", 100000, "", 0 },
    { "R16", 470000, "", 0 },
    { "R17", 100000, "", 0 },
    { "R18", 470000, "", 0 },
    { "R19", 1500, "", 0 },
    { "C10", 2.2e-5, "", 0 },
    { "R20", 1000000, "", 0 },
    { "R24", 100000, "", 0 },
    { "R21", 1, "", 0 },
    { "R22", 1, "", 0 },
    { "R23", 1, "", 0 },
    { "R25", 1, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_GAIN1", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN1", 0.5, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "RPOT_GAIN2", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN2", 0.5, "", 0 },
    { "RPOT_GAIN3", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN3", 0.5, "", 0 },
    { "RPOT_GAIN4", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN4", 0.5, "", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// Read as parts to leave out, the four channel strings keep GAIN1, GAIN2, GAIN3 and GAIN4 in turn.
// The first takes out the GAIN3 and GAIN4 branches, but of the GAIN2 branch just the link R25, so
// the rest of that branch still loads N001. The name xu9 covers both halves, R1.XU9 and R2.XU9.
// The bottom list takes 1 nF out of each of the first two branches, leaving 1.5 nF for GAIN1 and 1
// nF for GAIN2.
const netlistSwitchData dorid_2_switches[] = {
    { "SWITCH_CHANNEL", 0, { "c8 r13 r15 r14 r22 c9 r12 r16 r17 r18 r23 r25 xu9 xu10", "r21 c8 r13 r15 xu9 r14 r22 c9 r12 r16 r17 xu10 r18 r23", "c4 c5 r8 r9 r11 c6 r10 r21 r7 c7 c2 r4 r5 r3 c3 r6 r25 xu7 xu8 r23", "c4 c5 r8 r9 r11 c6 r10 r21 r7 c7 c2 r4 r5 r3 c3 r6 r25 xu7 xu8 r22" } },
    { "SWITCH_BOTTOM", 0, { "c4 c7", "", "", "" } },
    { "SWITCH_BRIGHT", 0, { "c6 r11 c3 r3", "", "", "" } },
};
const char* const dorid_2_outputs[] = { "OutA" };
const char* const dorid_2_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- dorid_3
const char* const dorid_3_smallSignal =
    "* Circuit name: dorid_3\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C2 N002 N001 {C2}\n"
    "R2 N002 0 {R2}\n"
    "R3 N002 0 {R3}\n"
    "C3 P001 N002 {C3}\n"
    "R4 N003 P001 {R4}\n"
    "R5 N004 N003 {R5}\n"
    "C4 N003 N005 {C4}\n"
    "R6 N005 N006 {R6}\n"
    "R7 N006 0 {R7}\n"
    "C5 N006 0 {C5}\n"
    "C6 dcinput N004 {C6}\n"
    "C7 0 N003 {C7}\n"
    "R8 0 N003 {R8}\n"
    "R9 dcinput 0 {R9}\n"
    "R10 cathode 0 {R10}\n"
    "C8 cathode 0 {C8}\n"
    "R24 VPP OutA {R24}\n"
    "R11 dcinput N006 {R11}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// With C2 to C8 gone, InA is cut off and the grid rests at 0 V through R9.
const char* const dorid_3_withoutCapacitors =
    "* Circuit name: dorid_3\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 0 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 N003 P001 {R4}\n"
    "R5 N004 N003 {R5}\n"
    "R6 N005 N006 {R6}\n"
    "R7 N006 0 {R7}\n"
    "R8 0 N003 {R8}\n"
    "R9 dcinput 0 {R9}\n"
    "R10 cathode 0 {R10}\n"
    "R24 VPP OutA {R24}\n"
    "R11 dcinput N006 {R11}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// R9, R11 and R7 are absent although they form DC paths from the grid to ground: the source fixes
// dcinput, so what they draw does not change the tube's current.
const char* const dorid_3_dcSweep =
    "* Circuit name: dorid_3\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R10 cathode 0 {R10}\n"
    "R24 VPP OutA {R24}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R24 limits the plate current to 410 / 330000 = 1.24 mA. At 0.5 mA it drops 165 V and leaves
// about 245 V at the plate, and R10 lifts the cathode to 1.65 V. R10 and C8 taken alone have their
// corner near 48 Hz, against about 5 Hz for R19 and C10 in dorid_2, so low notes get less gain
// here.
const netlistPartData dorid_3_parts[] = {
    { "VHT2", 410, "", 0 },
    { "C2", 4.7e-8, "", 0 },
    { "R2", 2200000, "", 0 },
    { "R3", 2200000, "", 0 },
    { "C3", 1e-9, "", 0 },
    { "R4", 220000, "", 0 },
    { "R5", 470000, "", 0 },
    { "C4", 1e-9, "", 0 },
    { "R6", 220000, "", 0 },
    { "R7", 470000, "", 0 },
    { "C5", 2.2e-10, "", 0 },
    { "C6", 2.2e-9, "", 0 },
    { "C7", 4.7e-10, "", 0 },
    { "R8", 220000, "", 0 },
    { "R9", 220000, "", 0 },
    { "R10", 3300, "", 0 },
    { "C8", 1e-6, "", 0 },
    { "R24", 330000, "", 0 },
    { "R11", 1, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// Two paths lead from N003 to the grid: R5 with C6, and C4 with R6 and R11. Leaving out r11 keeps
// the first; leaving out c6 and r5 keeps the second. R9 must stay in both cases, because with r11
// gone it is the grid's only path for direct current.
const netlistSwitchData dorid_3_switches[] = {
    { "SWITCH_MPNQ", 0, { "r11", "c6 r5", "", "" } },
};
const char* const dorid_3_outputs[] = { "OutA" };
const char* const dorid_3_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- dorid_4
const char* const dorid_4_smallSignal =
    "* Circuit name: dorid_4\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C1 N005 N004 {C1}\n"
    "R2 N005 0 {R2}\n"
    "C7 N006 N005 {C7}\n"
    "R8 N005 N007 {R8}\n"
    "R11 N006 N008 {R11}\n"
    "C9 N008 N007 {C9}\n"
    "R12 N008 0 {R12}\n"
    "C10 N005 N009 {C10}\n"
    "R13 N009 0 {R13}\n"
    "C11 N009 N010 {C11}\n"
    "R14 N010 N011 {R14}\n"
    "R15 N011 0 {R15}\n"
    "R17 dcinput N003 {R17}\n"
    "R18 dcinput 0 {R18}\n"
    "C12 cathode 0 {C12}\n"
    "R19 cathode 0 {R19}\n"
    "R24 VPP OutA {R24}\n"
    "R3 N002 0 {R3}\n"
    "R4 N003 N002 {R4}\n"
    "C2 N002 N001 {C2}\n"
    "VB InB 0 0 AC 1 0\n"
    "R5 N004 InB {META_OUTZ_RInB}\n"
    "R6 N003 N008 {R6}\n"
    "R7 N003 N011 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Both inputs are cut off here, since C2 and C1 were their ways in; R18 holds the grid at 0 V.
const char* const dorid_4_withoutCapacitors =
    "* Circuit name: dorid_4\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N005 0 {R2}\n"
    "R8 N005 N007 {R8}\n"
    "R11 N006 N008 {R11}\n"
    "R12 N008 0 {R12}\n"
    "R13 N009 0 {R13}\n"
    "R14 N010 N011 {R14}\n"
    "R15 N011 0 {R15}\n"
    "R17 dcinput N003 {R17}\n"
    "R18 dcinput 0 {R18}\n"
    "R19 cathode 0 {R19}\n"
    "R24 VPP OutA {R24}\n"
    "R3 N002 0 {R3}\n"
    "R4 N003 N002 {R4}\n"
    "VB InB 0 0 AC 1 0\n"
    "R5 N004 InB {META_OUTZ_RInB}\n"
    "R6 N003 N008 {R6}\n"
    "R7 N003 N011 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const dorid_4_dcSweep =
    "* Circuit name: dorid_4\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R19 cathode 0 {R19}\n"
    "R24 VPP OutA {R24}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R6 and R7 are 1 ohm links from the two filter branches of InB into the sum node N003, where R4
// brings in InA. R17 and R18 then pass 1000000 / 1100000, about 0.91, of that node to the grid. At
// 1 mA, R24 drops 100 V of the 410 V supply.
const netlistPartData dorid_4_parts[] = {
    { "VHT2", 410, "", 0 },
    { "C1", 4.7e-8, "", 0 },
    { "R2", 2200000, "", 0 },
    { "C7", 1e-10, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R11", 220000, "", 0 },
    { "C9", 1e-9, "", 0 },
    { "R12", 33000, "", 0 },
    { "C10", 2.2e-9, "", 0 },
    { "R13", 1000000, "", 0 },
    { "C11", 2.2e-9, "", 0 },
    { "R14", 220000, "", 0 },
    { "R15", 1000000, "", 0 },
    { "R17", 100000, "", 0 },
    { "R18", 1000000, "", 0 },
    { "C12", 2.2e-5, "", 0 },
    { "R19", 1500, "", 0 },
    { "R24", 100000, "", 0 },
    { "R3", 470000, "", 0 },
    { "R4", 220000, "", 0 },
    { "C2", 4.7e-8, "", 0 },
    { "R6", 1, "", 0 },
    { "R7", 1, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "META_OUTZ_RInB", 38000, "", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// The first switch picks the filter for InB: without r7 the branch through R6 stays, without r6
// the one through R7. The second picks the input: its first list takes out the InA path, its
// second the InB network. That second list names r6 and r7 again, so two switches can name the
// same part at once, and removal has to accept a part that is already gone.
const netlistSwitchData dorid_4_switches[] = {
    { "SWITCH_MPNQ", 0, { "r7", "r6", "", "" } },
    { "SWITCH_SOME_LEAD_CHANNEL", 0, { "r1 c2 r3 r4", "r5 c1 r2 c10 r13 c7 r8 c9 r11 r12 r6 r7 r15 r14 c11", "", "" } },
};
const char* const dorid_4_outputs[] = { "OutA" };
// VA and VB both have an AC value of 1 in the texts, unlike the feedback source of dorid_ltp,
// which has AC 0.
const char* const dorid_4_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- dorid_5
const char* const dorid_5_smallSignal =
    "* Circuit name: dorid_5\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "C1 OutA cathode {C1}\n"
    "R2 cathode N003 {R2}\n"
    "R5 OutA 0 {R5}\n"
    "C3 dcinput N002 {C3}\n"
    "R6 dcinput N003 {R6}\n"
    "R7 N003 0 {R7}\n"
    "R24 VPP N001 {R24}\n"
    "C4 VPP N001 {C4}\n"
    "R9 N002 0 {R9}\n"
    "XU1 N001 dcinput cathode 12AX7A_MZ\n";
// The tube's plate is N001 here, not OutA. Without C1 the node OutA hangs on R5 alone and rests at
// 0 V, while the cathode keeps its direct voltage.
const char* const dorid_5_withoutCapacitors =
    "* Circuit name: dorid_5\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "R2 cathode N003 {R2}\n"
    "R5 OutA 0 {R5}\n"
    "R6 dcinput N003 {R6}\n"
    "R7 N003 0 {R7}\n"
    "R24 VPP N001 {R24}\n"
    "R9 N002 0 {R9}\n"
    "XU1 N001 dcinput cathode 12AX7A_MZ\n";
// R6 stays because it runs to N003, which is above ground, so the source exchanges a little
// current with the cathode side. R1, R9 and R5 lie behind C3 and C1 and have no effect at DC.
const char* const dorid_5_dcSweep =
    "* Circuit name: dorid_5\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R2 cathode N003 {R2}\n"
    "R6 dcinput N003 {R6}\n"
    "R7 N003 0 {R7}\n"
    "R24 VPP N001 {R24}\n"
    "XU1 N001 dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The grid returns to N003, between R2 and R7, so the bias is the drop across R2 alone. At 1 mA
// that is 1 V, with N003 at 1.5 V and the cathode at 2.5 V. C4 across R24 ties the plate to the
// supply for signals well above 1.6 Hz, while at DC R24 still drops 100 V. The gm formula can read
// plate current in R24 because C4 carries none at DC.
const netlistPartData dorid_5_parts[] = {
    { "VHT2", 410, "", 0 },
    { "C1", 4.7e-6, "", 0 },
    { "R2", 1000, "", 0 },
    { "R5", 47000, "", 0 },
    { "C3", 2.2e-8, "", 0 },
    { "R6", 470000, "", 0 },
    { "R7", 1500, "", 0 },
    { "R24", 100000, "", 0 },
    { "C4", 1e-6, "", 0 },
    { "R9", 470000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// OutA is fed from the cathode through C1, so it follows the grid without inversion, at a gain
// below one and free of direct voltage.
const char* const dorid_5_outputs[] = { "OutA" };
const char* const dorid_5_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- dorid_6
const char* const dorid_6_smallSignal =
    "* Circuit name: dorid_6\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R3 dcinput 0 {R3}\n"
    "R4 cathode 0 {R4}\n"
    "C2 cathode 0 {C2}\n"
    "R24 VPP OutA {R24}\n"
    "R10 N002 N001 {R10}\n"
    "R11 N003 N001 {R11}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 dcinput N003 {50000*0.5+1}\n"
    "R2.XU3 0 N003 {50000*(1-0.5)+1}\n"
    "R1.XU4 dcinput N002 {50000*0.5+1}\n"
    "R2.XU4 0 N002 {50000*(1-0.5)+1}\n";
// Just C2 goes. The input network has no series capacitor, so unlike in the other stages here InA
// still reaches the grid, and a direct voltage on InA would shift the bias.
const char* const dorid_6_withoutCapacitors =
    "* Circuit name: dorid_6\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R3 dcinput 0 {R3}\n"
    "R4 cathode 0 {R4}\n"
    "R24 VPP OutA {R24}\n"
    "R10 N002 N001 {R10}\n"
    "R11 N003 N001 {R11}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 dcinput N003 {50000*0.5+1}\n"
    "R2.XU3 0 N003 {50000*(1-0.5)+1}\n"
    "R1.XU4 dcinput N002 {50000*0.5+1}\n"
    "R2.XU4 0 N002 {50000*(1-0.5)+1}\n";
const char* const dorid_6_dcSweep =
    "* Circuit name: dorid_6\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 cathode 0 {R4}\n"
    "R24 VPP OutA {R24}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The two 50000 ohm pots have no rows: the texts carry value and position as plain numbers, so a
// half is 50000 * 0.5 + 1 = 25001 ohms and cannot be changed from this table. With the source
// resistor and R3 counted in, about 0.17 of InA arrives at the grid.
const netlistPartData dorid_6_parts[] = {
    { "VHT2", 410, "", 0 },
    { "R3", 100000, "", 0 },
    { "R4", 1500, "", 0 },
    { "C2", 2.2e-5, "", 0 },
    { "R24", 100000, "", 0 },
    { "R10", 22000, "", 0 },
    { "R11", 22000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const dorid_6_outputs[] = { "OutA" };
const char* const dorid_6_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- dorid_ltp
const char* const dorid_ltp_smallSignal =
    "* Circuit name: dorid_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R14 N004 InB {R14}\n"
    "C3 N003 N004 {C3}\n"
    "C4 InB N012 {C4}\n"
    "R15 N011 N012 {R15}\n"
    "C5 P001 0 {C5}\n"
    "R16 N011 N010 {R16}\n"
    "C7 N010 N009 {C7}\n"
    "C8 grid2 N009 {C8}\n"
    "R17 N009 0 {R17}\n"
    "R18 N009 N013 {R18}\n"
    "R19 grid2 N013 {R19}\n"
    "R20 N013 cathode {R20}\n"
    "R21 N013 dcinput {R21}\n"
    "C9 dcinput N006 {C9}\n"
    "R22 N006 0 {R22}\n"
    "R1 VPP OutA {R1}\n"
    "R11 VPP OutB {R11}\n"
    "C10 N002 N001 {C10}\n"
    "R25 N002 P002 {R25}\n"
    "R26 N002 N007 {R26}\n"
    "R23 grid1 dcinput {R23}\n"
    "R24 N006 N005 {R24}\n"
    "R27 N006 N008 {R27}\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU6 0 N005 {RPOT_MASTERA*POSITION_RPOT_MASTERA+1}\n"
    "R2.XU6 P002 N005 {RPOT_MASTERA*(1-POSITION_RPOT_MASTERA)+1}\n"
    "R1.XU7 0 N008 {RPOT_MASTERB*POSITION_RPOT_MASTERB+1}\n"
    "R2.XU7 N007 N008 {RPOT_MASTERB*(1-POSITION_RPOT_MASTERB)+1}\n"
    "R1.XU5 N003 N011 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU5 P001 N011 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n"
    "R1.XU8 InB N012 {RPOT_DEPTH*POSITION_RPOT_DEPTH+1}\n";
// C7 was the link from the feedback network to the tail, so without it InB has no influence at DC
// and the tail returns to ground through R17 alone. The grids take their level from N013 through
// R19 and R21.
const char* const dorid_ltp_withoutCapacitors =
    "* Circuit name: dorid_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R14 N004 InB {R14}\n"
    "R15 N011 N012 {R15}\n"
    "R16 N011 N010 {R16}\n"
    "R17 N009 0 {R17}\n"
    "R18 N009 N013 {R18}\n"
    "R19 grid2 N013 {R19}\n"
    "R20 N013 cathode {R20}\n"
    "R21 N013 dcinput {R21}\n"
    "R22 N006 0 {R22}\n"
    "R1 VPP OutA {R1}\n"
    "R11 VPP OutB {R11}\n"
    "R25 N002 P002 {R25}\n"
    "R26 N002 N007 {R26}\n"
    "R23 grid1 dcinput {R23}\n"
    "R24 N006 N005 {R24}\n"
    "R27 N006 N008 {R27}\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU6 0 N005 {RPOT_MASTERA*POSITION_RPOT_MASTERA+1}\n"
    "R2.XU6 P002 N005 {RPOT_MASTERA*(1-POSITION_RPOT_MASTERA)+1}\n"
    "R1.XU7 0 N008 {RPOT_MASTERB*POSITION_RPOT_MASTERB+1}\n"
    "R2.XU7 N007 N008 {RPOT_MASTERB*(1-POSITION_RPOT_MASTERB)+1}\n"
    "R1.XU5 N003 N011 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU5 P001 N011 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n"
    "R1.XU8 InB N012 {RPOT_DEPTH*POSITION_RPOT_DEPTH+1}\n";
// The master, presence and depth pots are all absent: C9 and C7 keep direct current from passing
// between them and the tube, so their positions cannot move the operating point. grid1 follows the
// source through R23, while grid2 settles near N013 through R19.
const char* const dorid_ltp_dcSweep =
    "* Circuit name: dorid_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R17 N009 0 {R17}\n"
    "R18 N009 N013 {R18}\n"
    "R19 grid2 N013 {R19}\n"
    "R20 N013 cathode {R20}\n"
    "R21 N013 dcinput {R21}\n"
    "R1 VPP OutA {R1}\n"
    "R11 VPP OutB {R11}\n"
    "R23 grid1 dcinput {R23}\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The bias is the drop across R20, since the grids return to N013 below it. With 2 mA in the tail
// that is 0.94 V, and R17 and R18 lift N013 to about 53.4 V. The supply impedance is then 335 /
// 0.002 = 167500 ohms. RPOT_DEPTH works as a variable resistor: the texts have its R1 half alone,
// 250000 * 0.5 + 1 = 125001 ohms across C4. At position 0 that half is 1 ohm and all but shorts
// C4.
const netlistPartData dorid_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "R14", 4700, "", 0 },
    { "C3", 4.7e-9, "", 0 },
    { "C4", 2.2e-9, "", 0 },
    { "R15", 33000, "", 0 },
    { "C5", 6.8e-8, "", 0 },
    { "R16", 1000, "", 0 },
    { "C7", 6.8e-7, "", 0 },
    { "C8", 1e-7, "", 0 },
    { "R17", 4700, "", 0 },
    { "R18", 22000, "", 0 },
    { "R19", 150000, "", 0 },
    { "R20", 470, "", 0 },
    { "R21", 100000, "", 0 },
    { "C9", 1e-7, "", 0 },
    { "R22", 1000000, "", 0 },
    { "R1", 81000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C10", 1e-6, "", 0 },
    { "R25", 100000, "", 0 },
    { "R26", 100000, "", 0 },
    { "R23", 1, "", 0 },
    { "R24", 1, "", 0 },
    { "R27", 1, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_MASTERA", 0.5, "", 0 },
    { "RPOT_MASTERA", 1000000, "", 1 },
    { "POSITION_RPOT_MASTERB", 0.5, "", 0 },
    { "RPOT_MASTERB", 1000000, "", 1 },
    { "POSITION_RPOT_PRESENCE", 0.5, "", 0 },
    { "RPOT_PRESENCE", 50000, "", 1 },
    { "POSITION_RPOT_DEPTH", 0.5, "", 0 },
    { "RPOT_DEPTH", 250000, "", 1 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// Both master pots are fed from N002, and R24 and R27 link their wipers to N006. Without r24
// MASTERB sets the level, without r27 MASTERA does. The idle pot stays in the circuit and still
// loads N002.
const netlistSwitchData dorid_ltp_switches[] = {
    { "SWITCH_CLEAN_CHANNELS", 1, { "r24", "r27", "", "" } },
};
const char* const dorid_ltp_outputs[] = { "OutA", "OutB" };
// InB is the feedback input. Its two paths, one through R14, C3 and the presence pot, the other
// through C4, the depth pot and R15, meet at N011 and reach the tail through R16 and C7.
const char* const dorid_ltp_inputs[] = { "InA", "InB", "VPP" };

} // namespace

namespace netlistdata
{

// Fields are set by position. The three netlist texts share one type, and so do the two node
// lists, so a swapped pair would compile unnoticed. The extern declaration in the header makes the
// constant visible to other files.
const netlistModelData dorid_2 = {
    "dorid_2",
    "4-way gain stage.",
    "tube input simple cathode follower gain",
    "Tube stages",
    "141112",
    2,
    dorid_2_smallSignal,
    dorid_2_withoutCapacitors,
    dorid_2_dcSweep,
    dorid_2_parts,
    dorid_2_switches,
    netlistHasInA | netlistHasOutA,
    dorid_2_outputs,
    dorid_2_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData dorid_3 = {
    "dorid_3",
    "Lead gain stage.",
    "tube input simple cathode follower gain",
    "Tube stages",
    "141112",
    2,
    dorid_3_smallSignal,
    dorid_3_withoutCapacitors,
    dorid_3_dcSweep,
    dorid_3_parts,
    dorid_3_switches,
    netlistHasInA | netlistHasOutA,
    dorid_3_outputs,
    dorid_3_inputs,
    {},
    {},
    false,
    {}
};

// netlistHasInB is set because the texts have a second signal source; keep flags, input list and
// texts in step.
const netlistModelData dorid_4 = {
    "dorid_4",
    "Lead and Clean merge stage.",
    "tube input simple cathode follower gain",
    "Tube stages",
    "141112",
    2,
    dorid_4_smallSignal,
    dorid_4_withoutCapacitors,
    dorid_4_dcSweep,
    dorid_4_parts,
    dorid_4_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA,
    dorid_4_outputs,
    dorid_4_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData dorid_5 = {
    "dorid_5",
    "Dorid effect loop driver.",
    "tube input simple",
    "Tube stages",
    "141113",
    7,
    dorid_5_smallSignal,
    dorid_5_withoutCapacitors,
    dorid_5_dcSweep,
    dorid_5_parts,
    {},
    netlistHasInA | netlistHasOutA,
    dorid_5_outputs,
    dorid_5_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData dorid_6 = {
    "dorid_6",
    "Dorid dummy effect loop",
    "tube input simple",
    "Tube stages",
    "141113",
    2,
    dorid_6_smallSignal,
    dorid_6_withoutCapacitors,
    dorid_6_dcSweep,
    dorid_6_parts,
    {},
    netlistHasInA | netlistHasOutA,
    dorid_6_outputs,
    dorid_6_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData dorid_ltp = {
    "dorid_ltp",
    "Dorid ltp",
    "tube ltp pair",
    "Tube stages",
    "141114",
    2,
    dorid_ltp_smallSignal,
    dorid_ltp_withoutCapacitors,
    dorid_ltp_dcSweep,
    dorid_ltp_parts,
    dorid_ltp_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    dorid_ltp_outputs,
    dorid_ltp_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
