/*
 * Holds the eight tube stages of the KR77 preamp and the KR77+ clean stage as SPICE netlists,
 * together with the data that fills them in. Each stage has three texts: the full small-signal
 * circuit, the same circuit without its capacitors, and a reduced one in which a source forces the
 * node dcinput for a DC sweep. Names in braces tie these texts to the part table, which supplies
 * the values. Switch, output, input and alias tables refer to parts and nodes by name too. The
 * records at the end join the tables of a stage by position, so renaming a part or node means
 * changing each text, formula and table that uses it.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// KR77 preamp gain stages and the KR77+ clean stage.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- amp_KR77_v1b
const char* const amp_KR77_v1b_smallSignal =
    "* Circuit name: amp_KR77_v1b\n"
    "VA InA 0 0 AC 1 0\n"
    "C5 N001 N006 {C5}\n"
    "R7 N002 N001 {R7}\n"
    "R8 N002 N001 {R8}\n"
    "C6 N002 N001 {C6}\n"
    "C7 N002 N001 {C7}\n"
    "R9 N002 N003 {R9}\n"
    "C8 N002 N004 {C8}\n"
    "R10 N004 N003 {R10}\n"
    "R11 N001 N008 {R11}\n"
    "R12 N008 N007 {R12}\n"
    "R15 N008 0 {R15}\n"
    "C9 N001 N008 {C9}\n"
    "C10 N008 N007 {C10}\n"
    "C11 N003 N007 {C11}\n"
    "R18 N003 N005 {R18}\n"
    "C12 N005 0 {C12}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "R27 dcinput N007 {R27}\n"
    "C15 cathode 0 {C15}\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N006 InA {META_OUTZ_RInA}\n"
    "C1 cathode 0 {C1}\n"
    "RBRIGHT N004 N003 {RBRIGHT}\n"
    "R1.XU3 0 N007 {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU3 N003 N007 {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n"
    "R1.XU7 0 N007 {RPOT_LEAD*POSITION_RPOT_LEAD+1}\n"
    "R2.XU7 N008 N007 {RPOT_LEAD*(1-POSITION_RPOT_LEAD)+1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Capacitors are open at DC, so leaving them out keeps the operating point. Without C5 the node
// N006 hangs on R1 alone and InA no longer reaches the tube; the grid is held at ground level
// through R27 and the pots. The text is one string built from adjacent literals: each needs its
// own \n, or two elements merge into one line. SPICE takes the first line as the title, so the
// name line has to stay in front.
const char* const amp_KR77_v1b_withoutCapacitors =
    "* Circuit name: amp_KR77_v1b\n"
    "VA InA 0 0 AC 1 0\n"
    "R7 N002 N001 {R7}\n"
    "R8 N002 N001 {R8}\n"
    "R9 N002 N003 {R9}\n"
    "R10 N004 N003 {R10}\n"
    "R11 N001 N008 {R11}\n"
    "R12 N008 N007 {R12}\n"
    "R15 N008 0 {R15}\n"
    "R18 N003 N005 {R18}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "R27 dcinput N007 {R27}\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N006 InA {META_OUTZ_RInA}\n"
    "RBRIGHT N004 N003 {RBRIGHT}\n"
    "R1.XU3 0 N007 {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU3 N003 N007 {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n"
    "R1.XU7 0 N007 {RPOT_LEAD*POSITION_RPOT_LEAD+1}\n"
    "R2.XU7 N008 N007 {RPOT_LEAD*(1-POSITION_RPOT_LEAD)+1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// VDCINPUT drives the grid directly, so the whole tone and pot network in front of it drops out
// and only the supply, R24, R26 and the tube remain. The sweep runs from 0 V to 1 V in steps of
// 0.1 V, which gives 11 points.
const char* const amp_KR77_v1b_dcSweep =
    "* Circuit name: amp_KR77_v1b\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT2 VPP 0 {VHT2}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Plain parts carry a number; rows with value 0 carry a text instead, either a formula or a tube
// model. The source resistance of InA is META_OUTZ_RInA, used by the netlist line R1, so there is
// no R1 row. Each pot is split into two resistors with 1 ohm added to each: 1000000 at position
// 0.5 gives 500001 and 500001, and position 0 still leaves 1 ohm rather than a zero resistance.
// The gm formula divides the change of plate current through R24 by the change of grid-to-cathode
// voltage, and -fabs keeps the result from ever being positive.
const netlistPartData amp_KR77_v1b_parts[] = {
    { "C5", 2.2e-8, "", 0 },
    { "R7", 470000, "", 0 },
    { "R8", 2200000, "", 0 },
    { "C6", 2.7e-10, "", 0 },
    { "C7", 4.7e-10, "", 0 },
    { "R9", 1000000, "", 0 },
    { "C8", 4.7e-10, "", 0 },
    { "R10", 2200000, "", 0 },
    { "R11", 470000, "", 0 },
    { "R12", 1000000, "", 0 },
    { "R15", 1000000, "", 0 },
    { "C9", 2.2e-9, "", 0 },
    { "C10", 1e-9, "", 0 },
    { "C11", 1.8e-10, "", 0 },
    { "R18", 39000, "", 0 },
    { "C12", 1e-7, "", 0 },
    { "R24", 100000, "", 0 },
    { "R26", 1820, "", 0 },
    { "R27", 470000, "", 0 },
    { "C15", 2.2e-5, "", 0 },
    { "VHT2", 410, "", 0 },
    { "C1", 1e-6, "", 0 },
    { "RBRIGHT", 1, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_RYTHM", 1000000, "", 7 },
    { "RPOT_LEAD", 1000000, "", 7 },
    { "POSITION_RPOT_RYTHM", 0.5, "", 0 },
    { "POSITION_RPOT_LEAD", 0.5, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// A part may stand under several switches: R18 and C12 belong to the bleed switch and to the
// second channel group, and RBRIGHT to the bright switch and that same group. XU3 and XU7 mean
// whole pots, which the netlist writes as R1.XU3 with R2.XU3 and R1.XU7 with R2.XU7. RBRIGHT is 1
// ohm across R10, so with it C8 lies almost directly across R9, and without it C8 works through
// 2.2 Mohm. C15 adds 22 uF to the 1 uF of C1 across R26, moving that RC corner from about 87 Hz to
// about 3.8 Hz.
const netlistSwitchData amp_KR77_v1b_switches[] = {
    { "SWITCH_CRUNCH_BLEED", 1, { "R18 C12", "", "", "" } },
    { "SWITCH_CHANNEL", 1, { "C10 R12 R11 C9 R15 XU7", "C7 R8 C6 R7 R9 C8 R10 RBRIGHT R18 C12 C11 XU3", "", "" } },
    { "SWITCH_CRUNCH_PATH", 1, { "C6 R7", "C7 R8", "", "" } },
    { "SWITCH_BRIGHT", 1, { "RBRIGHT", "", "", "" } },
    { "SWITCH_K1A", 1, { "C15", "", "", "" } },
};
const char* const amp_KR77_v1b_outputs[] = { "OutA" };
// VPP counts as an input beside the signal because the supply node is a terminal of the stage. The
// names here must match netlist nodes.
const char* const amp_KR77_v1b_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77_v1a
const char* const amp_KR77_v1a_smallSignal =
    "* Circuit name: amp_KR77_v1a\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// C21 is the only capacitor of this stage, so the signal path stays whole here: InA reaches the
// grid at DC through R5 and R2. With 1000 ohm in front of R1 = 1 Mohm, about 0.999 of the input
// voltage arrives at N001.
const char* const amp_KR77_v1a_withoutCapacitors =
    "* Circuit name: amp_KR77_v1a\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// R1, R2 and the input source are absent because the grid voltage is forced. The line ;tran 0.1 is
// a comment to SPICE, which leaves .dc as the only analysis directive in this text.
const char* const amp_KR77_v1a_dcSweep =
    "* Circuit name: amp_KR77_v1a\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The tube row is named V1a while the netlist line is XV1a, since X is the SPICE prefix for a
// subcircuit call; the model name stands in both places and has to agree. C21 across R3 gives an
// RC corner near 234 Hz, below which the cathode resistor increasingly reduces the gain.
const netlistPartData amp_KR77_v1a_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 110000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C21", 6.8e-7, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const amp_KR77_v1a_outputs[] = { "OutA" };
const char* const amp_KR77_v1a_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77_v2a
const char* const amp_KR77_v2a_smallSignal =
    "* Circuit name: amp_KR77_v2a\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C13 N002 N001 {C13}\n"
    "R13 N002 dcinput {R13}\n"
    "R14 dcinput 0 {R14}\n"
    "R17 cathode 0 {R17}\n"
    "R19 dcinput 0 {R19}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Taking out C13 splits the input from the grid: N001 is left on R1 and N002 on R13, while R14 and
// R19 tie the grid to ground.
const char* const amp_KR77_v2a_withoutCapacitors =
    "* Circuit name: amp_KR77_v2a\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R13 N002 dcinput {R13}\n"
    "R14 dcinput 0 {R14}\n"
    "R17 cathode 0 {R17}\n"
    "R19 dcinput 0 {R19}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// R17 has to stay although the input parts go, because the cathode voltage it produces sets the
// bias at each sweep point.
const char* const amp_KR77_v2a_dcSweep =
    "* Circuit name: amp_KR77_v2a\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R17 cathode 0 {R17}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData amp_KR77_v2a_parts[] = {
    { "R24", 100000, "", 0 },
    { "VHT", 410, "", 0 },
    { "C13", 2.2e-8, "", 0 },
    { "R13", 470000, "", 0 },
    { "R14", 1000000, "", 0 },
    { "R17", 39000, "", 0 },
    { "R19", 220000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// R19 lies in parallel with R14 and so sets the input divider. With it, 1 Mohm and 220 kohm make
// about 180 kohm, and 180/(38+470+180) passes about 0.26 of the signal; without it, 1000/1508
// passes about 0.66. Both figures take C13 as a short.
const netlistSwitchData amp_KR77_v2a_switches[] = {
    { "SWITCH_K2A", 1, { "R19", "", "", "" } },
};
const char* const amp_KR77_v2a_outputs[] = { "OutA" };
const char* const amp_KR77_v2a_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77_v2b
const char* const amp_KR77_v2b_smallSignal =
    "* Circuit name: amp_KR77_v2b\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VPP VPP 0 {VPP}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C13 N002 N001 {C13}\n"
    "C2 0 N002 {C2}\n"
    "R2 N002 0 {R2}\n"
    "R3 dcinput N002 {R3}\n"
    "R5 cathode 0 {R5}\n"
    "C3 cathode 0 {C3}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// With C13 gone, the grid rests at ground through R3 and R2 in series, and the cathode resistor R5
// stands without its bypass C3.
const char* const amp_KR77_v2b_withoutCapacitors =
    "* Circuit name: amp_KR77_v2b\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VPP VPP 0 {VPP}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 0 {R2}\n"
    "R3 dcinput N002 {R3}\n"
    "R5 cathode 0 {R5}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Source, node and value are all called VPP in this stage; the three uses are separate in SPICE,
// but a rename must tell them apart.
const char* const amp_KR77_v2b_dcSweep =
    "* Circuit name: amp_KR77_v2b\n"
    "R24 VPP OutA {R24}\n"
    "VPP VPP 0 {VPP}\n"
    "R5 cathode 0 {R5}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C13 works against R2 plus the source resistance, 368 kohm, for a low corner near 20 Hz. C2
// shunts N002, where 38 kohm in parallel with 330 kohm is about 34 kohm, for a high corner near
// 4.7 kHz. Changing META_OUTZ_RInA moves both corners, so it affects the tone and not just the
// level.
const netlistPartData amp_KR77_v2b_parts[] = {
    { "R24", 220000, "", 0 },
    { "VPP", 410, "", 0 },
    { "C13", 2.2e-8, "", 0 },
    { "C2", 1e-9, "", 0 },
    { "R2", 330000, "", 0 },
    { "R3", 220000, "", 0 },
    { "R5", 1820, "", 0 },
    { "C3", 1e-6, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const amp_KR77_v2b_outputs[] = { "OutA" };
const char* const amp_KR77_v2b_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77_v5b
const char* const amp_KR77_v5b_smallSignal =
    "* Circuit name: amp_KR77_v5b\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R5 cathode 0 {R5}\n"
    "R4 N002 N001 {R4}\n"
    "R6 dcinput 0 {R6}\n"
    "C4 N002 dcinput {C4}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// C4 separates N002 from the grid, so here R4 carries no bias current and R6 alone holds the grid
// at ground.
const char* const amp_KR77_v5b_withoutCapacitors =
    "* Circuit name: amp_KR77_v5b\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R5 cathode 0 {R5}\n"
    "R4 N002 N001 {R4}\n"
    "R6 dcinput 0 {R6}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const amp_KR77_v5b_dcSweep =
    "* Circuit name: amp_KR77_v5b\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R5 cathode 0 {R5}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R4 and R6 form a strong attenuator ahead of the tube: 100/(38+1000+100) is about 0.088, or
// roughly -21 dB. VPPInZ is the supply voltage over the plate current, that is, the load this
// stage puts on the supply; 410 V at 1 mA would give 410 kohm.
const netlistPartData amp_KR77_v5b_parts[] = {
    { "R24", 220000, "", 0 },
    { "VHT", 410, "", 0 },
    { "R5", 2200, "", 0 },
    { "R4", 1000000, "", 0 },
    { "R6", 100000, "", 0 },
    { "C4", 2.2e-8, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const amp_KR77_v5b_outputs[] = { "OutA" };
const char* const amp_KR77_v5b_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77_v5a
const char* const amp_KR77_v5a_smallSignal =
    "* Circuit name: amp_KR77_v5a\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "R5 cathode 0 {R5}\n"
    "R2 N003 N002 {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "C2 dcinput N003 {C2}\n"
    "C3 N001 OutA {C3}\n"
    "R14 N001 dcinput {R14}\n"
    "C1 OutC N004 {C1}\n"
    "R4 N004 0 {R4}\n"
    "R6 OutC 0 {R6}\n"
    "R7 OutC N001 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const amp_KR77_v5a_withoutCapacitors =
    "* Circuit name: amp_KR77_v5a\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "R5 cathode 0 {R5}\n"
    "R2 N003 N002 {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "R14 N001 dcinput {R14}\n"
    "R4 N004 0 {R4}\n"
    "R6 OutC 0 {R6}\n"
    "R7 OutC N001 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// C1 stays in this text along with R4, R6 and R7. It is open at DC, and as C3 is absent, nothing
// joins this output network to the plate: OutC rests at 0 V through R6, and the effect of the
// sweep shows at OutA.
const char* const amp_KR77_v5a_dcSweep =
    "* Circuit name: amp_KR77_v5a\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R5 cathode 0 {R5}\n"
    "C1 OutC N004 {C1}\n"
    "R4 N004 0 {R4}\n"
    "R6 OutC 0 {R6}\n"
    "R7 OutC N001 {R7}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The plate signal returns through C3 and R14 to the grid, where it opposes the input coming
// through R2. With very high tube gain the ratio from InA to N001 would approach
// R14/(R2+META_OUTZ_RInA), 1000/1038 or about 0.96. R7 then divides N001 down to OutC: 33/503 is
// about 0.066 at low frequencies, and about 0.040 once C1 puts R4 in parallel with R6.
const netlistPartData amp_KR77_v5a_parts[] = {
    { "R24", 100000, "", 0 },
    { "VHT", 410, "", 0 },
    { "R5", 2200, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R3", 1000000, "", 0 },
    { "C2", 2.2e-8, "", 0 },
    { "C3", 2.2e-8, "", 0 },
    { "R14", 1000000, "", 0 },
    { "C1", 1e-8, "", 0 },
    { "R4", 47000, "", 0 },
    { "R6", 33000, "", 0 },
    { "R7", 470000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// The output is taken after the divider at OutC and not at the plate node OutA, which serves as
// the source of the feedback.
const char* const amp_KR77_v5a_outputs[] = { "OutC" };
const char* const amp_KR77_v5a_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77_v3b
const char* const amp_KR77_v3b_smallSignal =
    "* Circuit name: amp_KR77_v3b\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C1 N001 dcinput {C1}\n"
    "R6 N001 0 {R6}\n"
    "R2 cathode N002 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 dcinput N002 {R4}\n"
    "XU1 VPP dcinput cathode 12AX7A_MZ\n";
// R4 returns the grid to N002 rather than to ground, so the grid keeps its bias without C1. The
// SINE values matter to a transient analysis only; an AC analysis uses the amplitude 1 and phase 0
// after AC, so node voltages read directly as gains.
const char* const amp_KR77_v3b_withoutCapacitors =
    "* Circuit name: amp_KR77_v3b\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R6 N001 0 {R6}\n"
    "R2 cathode N002 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 dcinput N002 {R4}\n"
    "XU1 VPP dcinput cathode 12AX7A_MZ\n";
// R4 is kept because it ends at N002: with the grid forced it loads the cathode circuit, adding 1
// Mohm across the 100 kohm of R3 as seen from N002. There is no plate resistor in this stage.
const char* const amp_KR77_v3b_dcSweep =
    "* Circuit name: amp_KR77_v3b\n"
    "VHT VPP 0 {VHT}\n"
    "R2 cathode N002 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 dcinput N002 {R4}\n"
    "XU1 VPP dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The plate sits directly on VPP, so the formulas read the tube current from R2 in the cathode
// lead. R2 also makes the bias: 1 mA through it puts the cathode 1 V above N002, and with it above
// the grid, while N002 itself rises to about 100 V across R3.
const netlistPartData amp_KR77_v3b_parts[] = {
    { "VHT", 400, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "R6", 2200000, "", 0 },
    { "R2", 1000, "", 0 },
    { "R3", 100000, "", 0 },
    { "R4", 1000000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR2/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR2}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const amp_KR77_v3b_outputs[] = { "OutA" };
const char* const amp_KR77_v3b_inputs[] = { "InA", "VPP" };
// The netlist has no node called OutA, since this stage delivers its signal at the cathode. The
// alias maps the output name to that node.
const netlistAliasData amp_KR77_v3b_aliases[] = { { "OutA", "cathode" } };

// ---------------------------------------------------------------- amp_KR77_v3a
const char* const amp_KR77_v3a_smallSignal =
    "* Circuit name: amp_KR77_v3a\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "C2 N001 N002 {C2}\n"
    "C3 N002 N003 {C3}\n"
    "R5 N003 0 {R5}\n"
    "R7 N002 0 {R7}\n"
    "C4 dcinput N003 {C4}\n"
    "R8 VPP OutA {R8}\n"
    "R9 cathode 0 {R9}\n"
    "R10 dcinput 0 {R10}\n"
    "R11 N003 0 {R11}\n"
    "C5 cathode 0 {C5}\n"
    ";tran 0.1\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Each of the three coupling capacitors removed here leaves a node with its own path to ground:
// N002 through R7, N003 through R5 and R11, and the grid through R10.
const char* const amp_KR77_v3a_withoutCapacitors =
    "* Circuit name: amp_KR77_v3a\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R5 N003 0 {R5}\n"
    "R7 N002 0 {R7}\n"
    "R8 VPP OutA {R8}\n"
    "R9 cathode 0 {R9}\n"
    "R10 dcinput 0 {R10}\n"
    "R11 N003 0 {R11}\n"
    ";tran 0.1\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// R10 lies directly across the forcing source, so it draws current from VDCINPUT but does not
// alter the grid voltage or the tube current.
const char* const amp_KR77_v3a_dcSweep =
    "* Circuit name: amp_KR77_v3a\n"
    "VHT VPP 0 {VHT}\n"
    "R8 VPP OutA {R8}\n"
    "R9 cathode 0 {R9}\n"
    "R10 dcinput 0 {R10}\n"
    ";tran 0.1\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C5 is small for R9: 3300 ohm and 4.7 nF meet near 10 kHz, so the cathode is bypassed only in the
// top treble and the gain below that is held down by R9. The formulas use R8, the plate resistor
// of this stage.
const netlistPartData amp_KR77_v3a_parts[] = {
    { "VHT", 410, "", 0 },
    { "C2", 3.3e-7, "", 0 },
    { "C3", 3.3e-7, "", 0 },
    { "R5", 100000, "", 0 },
    { "R7", 100000, "", 0 },
    { "C4", 4.7e-8, "", 0 },
    { "R8", 68000, "", 0 },
    { "R9", 3300, "", 0 },
    { "R10", 1000000, "", 0 },
    { "R11", 220000, "", 0 },
    { "C5", 4.7e-9, "", 0 },
    { "META_OUTZ_RInA", 33000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR8/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR8}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
const char* const amp_KR77_v3a_outputs[] = { "OutA" };
const char* const amp_KR77_v3a_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_KR77plus_clean
const char* const amp_KR77plus_clean_smallSignal =
    "* Circuit name: amp_KR77plus_clean\n"
    "VA InA 0 0 AC 1 0\n"
    "C5 N001 N005 {C5}\n"
    "R8 N003 N004 {R8}\n"
    "C7 N003 N004 {C7}\n"
    "C11 N003 N006 {C11}\n"
    "R18 N004 N008 {R18}\n"
    "C12 N008 0 {C12}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N005 InA {META_OUTZ_RInA}\n"
    "C1 cathode 0 {C1}\n"
    "R2 N001 0 {R2}\n"
    "C2 N003 N002 {C2}\n"
    "R3 N003 0 {R3}\n"
    "R4 N003 N007 {R4}\n"
    "C3 N007 0 {C3}\n"
    "R5 dcinput N006 {R5}\n"
    "C4 dcinput N006 {C4}\n"
    "R6 N002 N001 {R6}\n"
    "R7 N004 N001 {R7}\n"
    "R9 dcinput 0 {R9}\n"
    "R1.XU3 0 N006 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU3 N003 N006 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Only R9 and the path through R5 and the pot bias the grid. N007, N008 and N002 each become the
// dead end of a single resistor and carry no DC current.
const char* const amp_KR77plus_clean_withoutCapacitors =
    "* Circuit name: amp_KR77plus_clean\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N003 N004 {R8}\n"
    "R18 N004 N008 {R18}\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R1 N005 InA {META_OUTZ_RInA}\n"
    "R2 N001 0 {R2}\n"
    "R3 N003 0 {R3}\n"
    "R4 N003 N007 {R4}\n"
    "R5 dcinput N006 {R5}\n"
    "R6 N002 N001 {R6}\n"
    "R7 N004 N001 {R7}\n"
    "R9 dcinput 0 {R9}\n"
    "R1.XU3 0 N006 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU3 N003 N006 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const amp_KR77plus_clean_dcSweep =
    "* Circuit name: amp_KR77plus_clean\n"
    "R24 VPP OutA {R24}\n"
    "R26 cathode 0 {R26}\n"
    "VHT2 VPP 0 {VHT2}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData amp_KR77plus_clean_parts[] = {
    { "C5", 2.2e-8, "", 0 },
    { "R8", 470000, "", 0 },
    { "C7", 4.7e-10, "", 0 },
    { "C11", 6.8e-11, "", 0 },
    { "R18", 68000, "", 0 },
    { "C12", 8.2e-10, "", 0 },
    { "R24", 220000, "", 0 },
    { "R26", 2200, "", 0 },
    { "VHT2", 410, "", 0 },
    { "C1", 3.3e-7, "", 0 },
    { "R2", 1000000, "", 0 },
    { "C2", 2.2e-9, "", 0 },
    { "R3", 22000, "", 0 },
    { "R4", 6800, "", 0 },
    { "C3", 6.8e-8, "", 0 },
    { "R5", 470000, "", 0 },
    { "C4", 4.7e-10, "", 0 },
    { "R6", 1, "", 0 },
    { "R7", 1, "", 0 },
    { "R9", 470000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_GAIN", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR24/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR24}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// The first group feeds N003 through R6 and C2. The second goes through R7 and then R8 with C7,
// where R3 loads it to about 22/492, or 0.045, at low frequencies. R8, C7, R18 and C12 are in
// neither group. Names are in lower case here and upper case in the netlist; SPICE itself ignores
// case.
const netlistSwitchData amp_KR77plus_clean_switches[] = {
    { "SWITCH_CRUNCH", 0, { "r6 c2", "r7 r3 r4 c3", "", "" } },
};
const char* const amp_KR77plus_clean_outputs[] = { "OutA" };
const char* const amp_KR77plus_clean_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{

// The record is filled by position, so the three netlists must keep the order small-signal,
// without capacitors, DC sweep: all three have the same type and the compiler would accept a swap.
const netlistModelData amp_KR77_v1b = {
    "amp_KR77_v1b",
    "2nd stage of the KR77 (V1B)",
    "tube gain KR77",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v1b_smallSignal,
    amp_KR77_v1b_withoutCapacitors,
    amp_KR77_v1b_dcSweep,
    amp_KR77_v1b_parts,
    amp_KR77_v1b_switches,
    netlistHasInA | netlistHasOutA,
    amp_KR77_v1b_outputs,
    amp_KR77_v1b_inputs,
    {},
    {},
    false,
    {}
};

// This stage has no switches, and the empty braces hold that place so that the flags and tables
// after them stay in their own fields.
const netlistModelData amp_KR77_v1a = {
    "amp_KR77_v1a",
    "1st stage of the KR77 (V1A)",
    "tube input gain KR77",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v1a_smallSignal,
    amp_KR77_v1a_withoutCapacitors,
    amp_KR77_v1a_dcSweep,
    amp_KR77_v1a_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_KR77_v1a_outputs,
    amp_KR77_v1a_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_KR77_v2a = {
    "amp_KR77_v2a",
    "3rd stage of the KR77 (V2A)",
    "tube gain KR77",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v2a_smallSignal,
    amp_KR77_v2a_withoutCapacitors,
    amp_KR77_v2a_dcSweep,
    amp_KR77_v2a_parts,
    amp_KR77_v2a_switches,
    netlistHasInA | netlistHasOutA,
    amp_KR77_v2a_outputs,
    amp_KR77_v2a_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_KR77_v2b = {
    "amp_KR77_v2b",
    "4th stage of the KR77 (V2B)",
    "tube gain KR77",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v2b_smallSignal,
    amp_KR77_v2b_withoutCapacitors,
    amp_KR77_v2b_dcSweep,
    amp_KR77_v2b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_KR77_v2b_outputs,
    amp_KR77_v2b_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_KR77_v5b = {
    "amp_KR77_v5b",
    "5th stage of the KR77 (V5B)",
    "tube gain KR77",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v5b_smallSignal,
    amp_KR77_v5b_withoutCapacitors,
    amp_KR77_v5b_dcSweep,
    amp_KR77_v5b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_KR77_v5b_outputs,
    amp_KR77_v5b_inputs,
    {},
    {},
    false,
    {}
};

// Besides InA, the flags name OutA and OutC, as both nodes occur in the netlist, while the output
// table lists OutC alone.
const netlistModelData amp_KR77_v5a = {
    "amp_KR77_v5a",
    "6th stage of the KR77 (V5A)",
    "tube gain KR77 feedback",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v5a_smallSignal,
    amp_KR77_v5a_withoutCapacitors,
    amp_KR77_v5a_dcSweep,
    amp_KR77_v5a_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    amp_KR77_v5a_outputs,
    amp_KR77_v5a_inputs,
    {},
    {},
    false,
    {}
};

// Of the records here, this one alone fills the alias field, which directly follows the inputs;
// without it OutA would match no node of the netlist.
const netlistModelData amp_KR77_v3b = {
    "amp_KR77_v3b",
    "7th stage of the KR77 (V3B)",
    "tube gain KR77 driver",
    "Tube stages",
    "140618",
    7,
    amp_KR77_v3b_smallSignal,
    amp_KR77_v3b_withoutCapacitors,
    amp_KR77_v3b_dcSweep,
    amp_KR77_v3b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_KR77_v3b_outputs,
    amp_KR77_v3b_inputs,
    amp_KR77_v3b_aliases,
    {},
    false,
    {}
};

const netlistModelData amp_KR77_v3a = {
    "amp_KR77_v3a",
    "8th stage of the KR77 (V3A)",
    "tube gain KR77",
    "Tube stages",
    "140618",
    2,
    amp_KR77_v3a_smallSignal,
    amp_KR77_v3a_withoutCapacitors,
    amp_KR77_v3a_dcSweep,
    amp_KR77_v3a_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_KR77_v3a_outputs,
    amp_KR77_v3a_inputs,
    {},
    {},
    false,
    {}
};

// The switch table and the flags sit side by side, and the part names in that table must exist in
// this stage's own netlists, as R6 or C2 mean other parts elsewhere.
const netlistModelData amp_KR77plus_clean = {
    "amp_KR77plus_clean",
    "Clean gain stage of KR77+",
    "tube gain KR77 plus +",
    "Tube stages",
    "140618",
    2,
    amp_KR77plus_clean_smallSignal,
    amp_KR77plus_clean_withoutCapacitors,
    amp_KR77plus_clean_dcSweep,
    amp_KR77plus_clean_parts,
    amp_KR77plus_clean_switches,
    netlistHasInA | netlistHasOutA,
    amp_KR77plus_clean_outputs,
    amp_KR77plus_clean_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
