/*
 * Constant data for twelve triode circuits: SPICE text and tables, with no functions and no state
 * that changes. Each circuit has three netlists, a part table, terminal names and sometimes
 * switch, alias or option lists in the unnamed namespace; a record in netlistdata gathers them
 * under one name for use elsewhere. The three netlists describe the same stage: the full circuit,
 * the circuit without its capacitor lines, and a DC sweep of the first grid. Names tie text and
 * tables together, as {R6} does with the part R6, so a rename has to be made in each place.
 */
#include "common/netlists/netlistdata.h"

// Generic triode stages 13 to 24.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- tubecircuit_standard_13
const char* const tubecircuit_standard_13_smallSignal =
    "* Circuit name: tubecircuit_standard_13\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N003 {R6}\n"
    "R7 N003 0 {R7}\n"
    "R8 dcinput N003 {R8}\n"
    "R9 N002 N003 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N001 {C1}\n"
    "R1 P001 OutA {R1}\n"
    "C2 N002 0 {C2}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N002 cathode 12AX7A_MZ\n";
// The lines for C1 and C2 are left out and the rest equals the full text, so a change to a
// resistor or node belongs in both. Capacitors carry no DC, so the bias point stays the same. The
// signal path is cut, however: N001 now hangs on R5 alone, and the grid dcinput is held only
// through R8, which returns to N003 instead of ground.
const char* const tubecircuit_standard_13_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_13\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N003 {R6}\n"
    "R7 N003 0 {R7}\n"
    "R8 dcinput N003 {R8}\n"
    "R9 N002 N003 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "R1 P001 OutA {R1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N002 cathode 12AX7A_MZ\n";
// The sweep drops VA, R5, C1 and C2 and puts VDCINPUT straight on the grid, because C1 would block
// a DC level applied at InA. Stepping from 0 to 1 V by 0.1 V gives 11 operating points. R8 stays
// because it feeds current from the driven grid into N003, and R9 because it is the only DC path
// for the grid of XU2.
const char* const tubecircuit_standard_13_dcSweep =
    "* Circuit name: tubecircuit_standard_13\n"
    "VHT VPP 0 {VHT}\n"
    "R6 cathode N003 {R6}\n"
    "R7 N003 0 {R7}\n"
    "R8 dcinput N003 {R8}\n"
    "R9 N002 N003 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "R1 P001 OutA {R1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N002 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Values are in base units, so 4.7e-09 for C1 is 4.7 nF. Names in angle brackets are results: the
// number is 0 and the text holds a formula over currents and node voltages. For <gm.u1>, a rise of
// 0.1 mA in R1 for 0.05 V more between grid and cathode gives -0.002 A/V; the minus before fabs
// fixes the sign whichever way the current is counted. <VPPInZ> is supply voltage over total plate
// current: 335 V at 2 mA gives 167500 ohms. U1 and U2 repeat the tube model named in the XU1 and
// XU2 lines.
const netlistPartData tubecircuit_standard_13_parts[] = {
    { "VHT", 335, "", 0 },
    { "R6", 820, "", 0 },
    { "R7", 39000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R10", 47000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "R1", 47000, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR11)+fabs(IR10))}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// OutA is the plate of XU1, loaded by R10 and R1 in series, 94k in all; OutB is the plate of XU2,
// loaded by R11 with 100k. C2 grounds the second grid for signals, so XU2 is driven through the
// shared cathode and the two outputs move in opposite directions.
const char* const tubecircuit_standard_13_outputs[] = { "OutA", "OutB" };
// VPP is the supply node rather than a signal source; the part table gives the load it sees as
// <VPPInZ>.
const char* const tubecircuit_standard_13_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_14
const char* const tubecircuit_standard_14_smallSignal =
    "* Circuit name: tubecircuit_standard_14\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N003 InA {META_OUTZ_RInA}\n"
    "R6 cathode N005 {R6}\n"
    "R7 N005 0 {R7}\n"
    "R8 dcinput N005 {R8}\n"
    "R9 N004 N005 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N003 {C1}\n"
    "R1 P001 OutA {R1}\n"
    "C2 N004 0 {C2}\n"
    "C3 N002 OutA {C3}\n"
    "C4 N001 OutB {C4}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N004 cathode 12AX7A_MZ\n"
    "R1.XU3 0 OutC {RPOT_POS*POSITION_RPOT_POS+1}\n"
    "R2.XU3 N002 OutC {RPOT_POS*(1-POSITION_RPOT_POS)+1}\n"
    "R1.XU4 0 OutD {RPOT_NEG*POSITION_RPOT_NEG+1}\n"
    "R2.XU4 N001 OutD {RPOT_NEG*(1-POSITION_RPOT_NEG)+1}\n";
// Without C3 and C4 the tops of both potentiometers, N002 and N001, have no link to the plates, so
// OutC and OutD rest at 0 V. The potentiometer lines remain, which keeps those nodes defined
// through a resistive path to ground.
const char* const tubecircuit_standard_14_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_14\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N003 InA {META_OUTZ_RInA}\n"
    "R6 cathode N005 {R6}\n"
    "R7 N005 0 {R7}\n"
    "R8 dcinput N005 {R8}\n"
    "R9 N004 N005 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "R1 P001 OutA {R1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N004 cathode 12AX7A_MZ\n"
    "R1.XU3 0 OutC {RPOT_POS*POSITION_RPOT_POS+1}\n"
    "R2.XU3 N002 OutC {RPOT_POS*(1-POSITION_RPOT_POS)+1}\n"
    "R1.XU4 0 OutD {RPOT_NEG*POSITION_RPOT_NEG+1}\n"
    "R2.XU4 N001 OutD {RPOT_NEG*(1-POSITION_RPOT_NEG)+1}\n";
// C3 and C4 stay in this sweep, unlike C1 and C2. They are open for DC, so the potentiometers draw
// nothing from the plates and the tube currents match those of the same stage without volume
// controls.
const char* const tubecircuit_standard_14_dcSweep =
    "* Circuit name: tubecircuit_standard_14\n"
    "VHT VPP 0 {VHT}\n"
    "R6 cathode N005 {R6}\n"
    "R7 N005 0 {R7}\n"
    "R8 dcinput N005 {R8}\n"
    "R9 N004 N005 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "R1 P001 OutA {R1}\n"
    "C3 N002 OutA {C3}\n"
    "C4 N001 OutB {C4}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N004 cathode 12AX7A_MZ\n"
    "R1.XU3 0 OutC {RPOT_POS*POSITION_RPOT_POS+1}\n"
    "R2.XU3 N002 OutC {RPOT_POS*(1-POSITION_RPOT_POS)+1}\n"
    "R1.XU4 0 OutD {RPOT_NEG*POSITION_RPOT_NEG+1}\n"
    "R2.XU4 N001 OutD {RPOT_NEG*(1-POSITION_RPOT_NEG)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Each potentiometer is split into two resistors around its wiper. With RPOT_POS at 1000000 and
// POSITION_RPOT_POS at 1, the lower part is 1000001 ohms and the upper part 1 ohm, so OutC gets
// nearly the full signal; at 0 the two swap and OutC is almost grounded; at 0.5 both are 500001
// and the signal is halved. The added 1 ohm keeps either part from becoming zero, which holds only
// while the position stays between 0 and 1.
const netlistPartData tubecircuit_standard_14_parts[] = {
    { "VHT", 335, "", 0 },
    { "R6", 820, "", 0 },
    { "R7", 39000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R10", 47000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "R1", 47000, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "C3", 1e-07, "", 0 },
    { "C4", 1e-07, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR11)+fabs(IR10))}", 0 },
    { "RPOT_POS", 1000000, "", 7 },
    { "POSITION_RPOT_POS", 1, "", 0 },
    { "RPOT_NEG", 1000000, "", 7 },
    { "POSITION_RPOT_NEG", 1, "", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// The outputs are the two wipers, not the plates. OutC follows the plate OutA through C3 and OutD
// follows the plate OutB through C4, so the pair is still in opposite phase, each with its own
// level.
const char* const tubecircuit_standard_14_outputs[] = { "OutC", "OutD" };
const char* const tubecircuit_standard_14_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_15
const char* const tubecircuit_standard_15_smallSignal =
    "* Circuit name: tubecircuit_standard_15\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N004 {R6}\n"
    "R7 N004 0 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 N003 N004 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N002 {C1}\n"
    "R1 P001 OutA {R1}\n"
    "C2 N003 0 {C2}\n"
    "R2 N002 N001 {R2}\n"
    "VB InB 0 SINE(0 1 100) AC 1 0\n"
    "R3 N005 InB {META_OUTZ_RInB}\n"
    "R4 N002 N005 {R4}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N003 cathode 12AX7A_MZ\n";
// Leaving out C1 separates the mixing node N002 from the grid. InA and InB are then joined only to
// each other through their series resistors, while dcinput rests on R8.
const char* const tubecircuit_standard_15_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_15\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N004 {R6}\n"
    "R7 N004 0 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 N003 N004 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "R1 P001 OutA {R1}\n"
    "R2 N002 N001 {R2}\n"
    "VB InB 0 SINE(0 1 100) AC 1 0\n"
    "R3 N005 InB {META_OUTZ_RInB}\n"
    "R4 N002 N005 {R4}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N003 cathode 12AX7A_MZ\n";
// The whole mixing network goes as well, since VDCINPUT sets the grid voltage directly and nothing
// ahead of C1 can change the DC currents. What remains is the same pair of tubes with the same
// values as in circuit 13, so both give the same sweep.
const char* const tubecircuit_standard_15_dcSweep =
    "* Circuit name: tubecircuit_standard_15\n"
    "VHT VPP 0 {VHT}\n"
    "R6 cathode N004 {R6}\n"
    "R7 N004 0 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 N003 N004 {R9}\n"
    "R10 VPP P001 {R10}\n"
    "R11 VPP OutB {R11}\n"
    "R1 P001 OutA {R1}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB N003 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R2 and R4 mix the two inputs into N002 ahead of C1. InA arrives through 220k and InB through
// 470k, so for equal source impedances InB is the weaker of the two. A change to one resistor also
// shifts the level of the other input, because each branch loads the common node.
const netlistPartData tubecircuit_standard_15_parts[] = {
    { "VHT", 335, "", 0 },
    { "R6", 820, "", 0 },
    { "R7", 39000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R10", 47000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "R1", 47000, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "R2", 220000, "", 0 },
    { "R4", 470000, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR11)+fabs(IR10))}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// Here the plates themselves are the outputs, with no coupling capacitor, so each carries its DC
// plate voltage as well as the signal.
const char* const tubecircuit_standard_15_outputs[] = { "OutA", "OutB" };
// InA and InB enter through separate branches and meet at N002. Both sources are set to AC 1 in
// the full text, so an AC run of that text as it stands drives them together and in phase.
const char* const tubecircuit_standard_15_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_16
const char* const tubecircuit_standard_16_smallSignal =
    "* Circuit name: tubecircuit_standard_16\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Dropping C21 leaves the DC bias alone but lets the cathode voltage follow the signal, which
// lowers the gain. The input path has no series capacitor, so InA still reaches the grid here. The
// line with ;tran is inert in LTspice, where a leading semicolon marks a comment.
const char* const tubecircuit_standard_16_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_16\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// R1, R2 and R5 are gone because the grid is held by VDCINPUT and they could not alter the tube
// current. Only the supply, the cathode resistor, the plate load and the tube decide the result.
const char* const tubecircuit_standard_16_dcSweep =
    "* Circuit name: tubecircuit_standard_16\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R3 with C21 has a corner near 234 Hz (1 / (2 * pi * 1000 * 6.8e-07)); above that region the
// cathode is increasingly grounded for signals and the gain rises. <VPPInZ> uses IR4 without fabs,
// so its sign depends on the node order in the R4 line: VPP comes first there, which makes the
// current into the plate positive. Swapping the two nodes would turn the result negative.
const netlistPartData tubecircuit_standard_16_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 110000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C21", 6.8e-07, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// The entry names one capacitor, the cathode bypass C21, and leaves its other three slots blank.
// It is written in lower case here and in upper case in the netlist; SPICE itself treats both as
// the same name.
const netlistSwitchData tubecircuit_standard_16_switches[] = {
    { "SWITCH_USE_CAP", 0, { "c21", "", "", "" } },
};
// The output is taken at the plate, so the stage inverts the signal.
const char* const tubecircuit_standard_16_outputs[] = { "OutA" };
const char* const tubecircuit_standard_16_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_17
const char* const tubecircuit_standard_17_smallSignal =
    "* Circuit name: tubecircuit_standard_17\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N001 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 dcinput 0 {C1}\n"
    "R1 N001 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Both C21 and the small C1 from grid to ground are missing here. InA still reaches the grid
// through R5 and R2, since neither capacitor sits in series with the signal.
const char* const tubecircuit_standard_17_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_17\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// With the grid driven directly, R2 carries no signal or bias and is left out together with R1 and
// R5. R3 and R4 must keep the same nodes as in the full text, or the formulas for <gm.v1a> and
// <VPPInZ> would describe another circuit.
const char* const tubecircuit_standard_17_dcSweep =
    "* Circuit name: tubecircuit_standard_17\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R2 and C1 form a low-pass at the grid: 470000 ohms and 20 pF put the corner near 16.9 kHz,
// before the capacitance of the tube itself lowers it further. R1 lies ahead of R2, so it loads
// the input but does not divide against R2 at low frequencies. R3 with C21 turns over near 88 Hz.
const netlistPartData tubecircuit_standard_17_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1800, "", 0 },
    { "R4", 100000, "", 0 },
    { "R2", 470000, "", 0 },
    { "C21", 1e-06, "", 0 },
    { "C1", 2e-11, "", 0 },
    { "R1", 2200000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// The switch refers to the cathode bypass C21 only; C1, which trims the treble at the grid, is not
// part of it.
const netlistSwitchData tubecircuit_standard_17_switches[] = {
    { "SWITCH_USE_CAP", 0, { "c21", "", "", "" } },
};
const char* const tubecircuit_standard_17_outputs[] = { "OutA" };
const char* const tubecircuit_standard_17_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_18
const char* const tubecircuit_standard_18_smallSignal =
    "* Circuit name: tubecircuit_standard_18\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 dcinput 0 {R1}\n"
    "C1 N001 N002 {C1}\n"
    "C2 dcinput N001 {C2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// C1 is in series with the input here, so without it R5 and InA are cut off. R1 then holds the
// grid at 0 V, and R2 leads to N001, which has no other connection.
const char* const tubecircuit_standard_18_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_18\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 dcinput 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// The input parts are left out, including R1, because VDCINPUT already fixes the grid. The 39k in
// R3 still matters: it raises the cathode as current grows, so most of the applied grid step
// appears across R3 and not between grid and cathode.
const char* const tubecircuit_standard_18_dcSweep =
    "* Circuit name: tubecircuit_standard_18\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R2 and R1 divide low frequencies to about 0.68 of the input (1000000 / 1470000), while C2
// bridges R2 and passes the treble almost whole. The bridge begins to act near 720 Hz, from 470000
// ohms and 470 pF. There is no bypass capacitor across R3, so the cathode follows the signal and
// the gain stays low; this is also why the circuit has no switch list.
const netlistPartData tubecircuit_standard_18_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 39000, "", 0 },
    { "R4", 100000, "", 0 },
    { "R2", 470000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C1", 2e-08, "", 0 },
    { "C2", 4.7e-10, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_18_outputs[] = { "OutA" };
const char* const tubecircuit_standard_18_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_19
const char* const tubecircuit_standard_19_smallSignal =
    "* Circuit name: tubecircuit_standard_19\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N002 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "C2 0 N001 {C2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Without C1 the grid side is cut from the input: R1 and R2 hold dcinput at 0 V, and N001 is left
// at the level of InA behind R5.
const char* const tubecircuit_standard_19_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_19\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R2 dcinput N002 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// The 0 to 1 V steps apply to dcinput itself, behind R2, so <gm.v1a> describes the tube in its
// cathode circuit and contains none of the loss in the input network.
const char* const tubecircuit_standard_19_dcSweep =
    "* Circuit name: tubecircuit_standard_19\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C2 loads the input ahead of the coupling capacitor, so the treble depends on the source
// impedance: with 1000 ohms the corner is near 159 kHz, but a source of 100000 ohms would bring it
// down to about 1.6 kHz. C1 and R1 set the low end near 24 Hz. R2 lies between R1 and the grid,
// where it carries almost no current and costs little level.
const netlistPartData tubecircuit_standard_19_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1800, "", 0 },
    { "R4", 220000, "", 0 },
    { "R2", 220000, "", 0 },
    { "C21", 1e-06, "", 0 },
    { "R1", 330000, "", 0 },
    { "C1", 2e-08, "", 0 },
    { "C2", 1e-09, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// Of the three capacitors in this circuit only the cathode bypass is named; C1 and C2 at the input
// do not belong to the switch.
const netlistSwitchData tubecircuit_standard_19_switches[] = {
    { "SWITCH_USE_CAP", 0, { "c21", "", "", "" } },
};
const char* const tubecircuit_standard_19_outputs[] = { "OutA" };
const char* const tubecircuit_standard_19_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_20
const char* const tubecircuit_standard_20_smallSignal =
    "* Circuit name: tubecircuit_standard_20\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 OutA N001 {R4}\n"
    "R1 N002 0 {R1}\n"
    "R2 dcinput N002 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R6 VPP OutA {R6}\n"
    ";tran 0.1\n"
    "XV1a N001 dcinput cathode 12AX7A_MZ\n";
// Only C21 is missing. The signal still passes from InA to the grid, with less gain because the
// cathode is no longer grounded for signals.
const char* const tubecircuit_standard_20_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_20\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 OutA N001 {R4}\n"
    "R1 N002 0 {R1}\n"
    "R2 dcinput N002 {R2}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R6 VPP OutA {R6}\n"
    ";tran 0.1\n"
    "XV1a N001 dcinput cathode 12AX7A_MZ\n";
// Both plate resistors are needed here, since R6 and R4 in series decide the plate voltage at N001
// and with it the tube current.
const char* const tubecircuit_standard_20_dcSweep =
    "* Circuit name: tubecircuit_standard_20\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 OutA N001 {R4}\n"
    "R6 VPP OutA {R6}\n"
    ";tran 0.1\n"
    "XV1a N001 dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The plate load is split: R6 runs from VPP to OutA and R4 from OutA to the plate N001. With no
// load on OutA it carries 100 / 147, about 0.68, of the plate swing. The same current flows
// through both resistors, so the formulas may read it in R4 even though R4 does not touch VPP. Its
// node order, OutA before N001, keeps IR4 positive.
const netlistPartData tubecircuit_standard_20_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 47000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C21", 6.8e-07, "", 0 },
    { "R6", 100000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// OutA is the tap between the two plate resistors, not the plate, which is N001 in this circuit.
const char* const tubecircuit_standard_20_outputs[] = { "OutA" };
const char* const tubecircuit_standard_20_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_21
const char* const tubecircuit_standard_21_smallSignal =
    "* Circuit name: tubecircuit_standard_21\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "VB InB 0 SINE(0 1 100) AC 1 0\n"
    "R3 N003 InB {META_OUTZ_RInB}\n"
    "R12 cathode 0 {R12}\n"
    "C3 dcinput N002 {C3}\n"
    "C4 grid2 N003 {C4}\n"
    "R13 N001 OutA {R13}\n"
    "R14 N001 OutB {R14}\n"
    "R15 VPP OutE {R15}\n"
    "R16 OutE N001 {R16}\n"
    "C5 OutE N001 {C5}\n"
    "R17 grid2 N004 {R17}\n"
    "R18 N004 0 {R18}\n"
    "R19 dcinput N005 {R19}\n"
    "R20 N005 0 {R20}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "C1 N003 0 {C1}\n"
    "XU1 OutA dcinput cathode 12AU7A_DM\n"
    "XU2 OutB grid2 cathode 12AU7A_DM\n";
// C3 and C4 were the only ways in, so neither source reaches a grid now. The grids rest at 0 V
// through R19 with R20 and R17 with R18. With C5 gone, R16 alone joins OutE and N001.
const char* const tubecircuit_standard_21_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_21\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "VB InB 0 SINE(0 1 100) AC 1 0\n"
    "R3 N003 InB {META_OUTZ_RInB}\n"
    "R12 cathode 0 {R12}\n"
    "R13 N001 OutA {R13}\n"
    "R14 N001 OutB {R14}\n"
    "R15 VPP OutE {R15}\n"
    "R16 OutE N001 {R16}\n"
    "R17 grid2 N004 {R17}\n"
    "R18 N004 0 {R18}\n"
    "R19 dcinput N005 {R19}\n"
    "R20 N005 0 {R20}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "XU1 OutA dcinput cathode 12AU7A_DM\n"
    "XU2 OutB grid2 cathode 12AU7A_DM\n";
// Only dcinput is driven. The sole link of grid2 is RGRIDSHORT, so it follows the sweep except for
// any drop that grid current causes across that resistor. Without this line the second grid would
// float and <gm.u2> would have no defined drive.
const char* const tubecircuit_standard_21_dcSweep =
    "* Circuit name: tubecircuit_standard_21\n"
    "VHT VPP 0 {VHT}\n"
    "R12 cathode 0 {R12}\n"
    "R13 N001 OutA {R13}\n"
    "R14 N001 OutB {R14}\n"
    "R15 VPP OutE {R15}\n"
    "R16 OutE N001 {R16}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "XU1 OutA dcinput cathode 12AU7A_DM\n"
    "XU2 OutB grid2 cathode 12AU7A_DM\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Both tubes share R12 and their plate currents meet at N001, so OutE carries a mix of the two
// inputs. R15 takes the whole current, which is why <VPPInZ> reads that one resistor, while each
// gm formula reads its own plate resistor, R13 or R14. R16 weakens the mix and C5 lets the treble
// past it from about 720 Hz (47000 ohms, 4.7 nF). RGRIDSHORT, at 1000000000 ohms, barely links the
// grids for signals but gives grid2 a DC path in the sweep.
const netlistPartData tubecircuit_standard_21_parts[] = {
    { "VHT", 335, "", 0 },
    { "R12", 1500, "", 0 },
    { "C3", 1e-07, "", 0 },
    { "C4", 1e-07, "", 0 },
    { "R13", 10000, "", 0 },
    { "R14", 10000, "", 0 },
    { "R15", 15000, "", 0 },
    { "R16", 47000, "", 0 },
    { "C5", 4.7e-09, "", 0 },
    { "R17", 470000, "", 0 },
    { "R18", 1000000, "", 0 },
    { "R19", 470000, "", 0 },
    { "R20", 1000000, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C1", 1e-07, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR13/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR14/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR15))}", 0 },
    { "META_OUTZ_RInB", 100000, "", 0 },
    { "U1", 0, "12AU7A_DM", 0 },
    { "U2", 0, "12AU7A_DM", 0 },
};
// C1 shunts N003, the InB side of C4, to ground. Behind 100000 ohms its 100 nF cuts off near 16
// Hz, so with C1 present most of the InB signal is lost and the second grid is close to ground for
// audio.
const netlistSwitchData tubecircuit_standard_21_switches[] = {
    { "SWITCH_USE_TREMOLO_CAP", 0, { "c1", "", "", "" } },
};
// The mix is taken at the lower end of R15. The plates OutA and OutB exist as nodes but are not
// listed as outputs.
const char* const tubecircuit_standard_21_outputs[] = { "OutE" };
// DirectInA and DirectInB are names in this list and not nodes in the three netlists. The flag
// word of the model record has a bit for each, so list and flags need to change together.
const char* const tubecircuit_standard_21_inputs[] = { "InA", "InB", "VPP", "DirectInA", "DirectInB" };

// ---------------------------------------------------------------- tubecircuit_standard_22
const char* const tubecircuit_standard_22_smallSignal =
    "* Circuit name: tubecircuit_standard_22\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 P001 InA {META_OUTZ_RInA}\n"
    "C1 dcinput P001 {C1}\n"
    "R1 cathode N003 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "R4 VPP OutA {R4}\n"
    "R6 N003 0 {R6}\n"
    "R7 N003 OutC {R7}\n"
    "R8 OutC 0 {R8}\n"
    "C2 N003 OutC {C2}\n"
    "C6 OutC 0 {C6}\n"
    "R9 N003 OutD {R9}\n"
    "R10 OutD 0 {R10}\n"
    "C7 N003 OutD {C7}\n"
    "C8 OutD 0 {C8}\n"
    "C9 N001 OutA {C9}\n"
    "C10 N002 OutA {C10}\n"
    "R11 N002 OutC {R11}\n"
    "R21 N001 OutD {R21}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// Without C9 and C10 the plate no longer feeds the outputs, and R11 and R21 end in nodes with no
// other connection, so they carry no current. OutC and OutD then show only the divided DC level of
// N003, 100 / 430 or about 0.23 of it.
const char* const tubecircuit_standard_22_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_22\n"
    "VA InA 0 SINE(0 1 100) AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R5 P001 InA {META_OUTZ_RInA}\n"
    "R1 cathode N003 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "R4 VPP OutA {R4}\n"
    "R6 N003 0 {R6}\n"
    "R7 N003 OutC {R7}\n"
    "R8 OutC 0 {R8}\n"
    "R9 N003 OutD {R9}\n"
    "R10 OutD 0 {R10}\n"
    "R11 N002 OutC {R11}\n"
    "R21 N001 OutD {R21}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n";
// R11 and R21 can go because their far ends would be open for DC. The divider chains stay: they
// load N003 beside R6 and so have a small share in the cathode current. R2 also stays, since it
// joins the driven grid to N003, which is not at ground.
const char* const tubecircuit_standard_22_dcSweep =
    "* Circuit name: tubecircuit_standard_22\n"
    "VHT VPP 0 {VHT}\n"
    "R1 cathode N003 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "R4 VPP OutA {R4}\n"
    "R6 N003 0 {R6}\n"
    "R7 N003 OutC {R7}\n"
    "R8 OutC 0 {R8}\n"
    "R9 N003 OutD {R9}\n"
    "R10 OutD 0 {R10}\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData tubecircuit_standard_22_parts[] = {
    { "VHT", 335, "", 0 },
    { "C1", 0.01, "", 0 },
    { "R1", 2200, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R4", 22000, "", 0 },
    { "R6", 22000, "", 0 },
    { "R7", 330000, "", 0 },
    { "R8", 100000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "C6", 2.2e-10, "", 0 },
    { "R9", 330000, "", 0 },
    { "R10", 100000, "", 0 },
    { "C7", 4.7e-10, "", 0 },
    { "C8", 1.5e-10, "", 0 },
    { "C9", 2.2e-09, "", 0 },
    { "C10", 4.7e-10, "", 0 },
    { "R11", 68000, "", 0 },
    { "R21", 68000, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR4))}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
};
// Each output is a junction of a cathode-side divider and a plate-side branch, so a load on it
// changes the balance between the two as well as the level.
const char* const tubecircuit_standard_22_outputs[] = { "OutC", "OutD" };
const char* const tubecircuit_standard_22_inputs[] = { "InA", "VPP" };
// OutB does not occur as a node in the netlists of this circuit; the pair ties it to the plate
// node OutA.
const netlistAliasData tubecircuit_standard_22_aliases[] = { { "OutA", "OutB" } };
const char* const tubecircuit_standard_22_options[] = { "pz_OutA_InA_OutC_0", "pz_OutB_InB_OutD_0" };

// ---------------------------------------------------------------- tubecircuit_standard_23
const char* const tubecircuit_standard_23_smallSignal =
    "* Circuit name: tubecircuit_standard_23\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C2 cathode 0 {C2}\n"
    "VB InB 0 0 AC 1 0\n"
    "R8 N002 0 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R10 N002 InB {META_OUTZ_RInB}\n"
    "R6 VPP OutB {R6}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "XV1b OutB grid2 cathode 12AX7A_MZ\n";
// Without C2 the common cathode moves with the signal, so the two halves affect each other: a
// signal on one grid also appears, through R3, in the current of the other tube. Both inputs still
// reach their grids because no capacitor is in series.
const char* const tubecircuit_standard_23_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_23\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 1 0\n"
    "R8 N002 0 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R10 N002 InB {META_OUTZ_RInB}\n"
    "R6 VPP OutB {R6}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "XV1b OutB grid2 cathode 12AX7A_MZ\n";
// The input resistors of both halves are omitted, which leaves RGRIDSHORT as the only connection
// of grid2. It makes the second half follow the sweep too, so both currents rise together in R3
// and both gm formulas have a changing grid voltage to work with.
const char* const tubecircuit_standard_23_dcSweep =
    "* Circuit name: tubecircuit_standard_23\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R6 VPP OutB {R6}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "XV1b OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The halves have equal parts, 68k in series with each grid and 220k at each plate, but share R3
// and C2. At 1500 ohms and 22 uF the cathode is bypassed from a few hertz up (corner near 4.8 Hz),
// which keeps the channels mostly apart in the audio range. <VPPInZ> adds IR4 and IR6 because the
// supply feeds both plates, and <gm.v1b> reads grid2 instead of dcinput.
const netlistPartData tubecircuit_standard_23_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 220000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 68000, "", 0 },
    { "C2", 2.2e-05, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 68000, "", 0 },
    { "R6", 220000, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(fabs(IR4)+fabs(IR6))}", 0 },
    { "META_OUTZ_RInB", 1000, "", 0 },
    { "<gm.v1b>", 0, "{-fabs(dIR6/(dVgrid2-dVcathode))}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
    { "V1b", 0, "12AX7A_MZ", 0 },
};
// OutA answers to InA and OutB to InB; they are two separate plates with no mixing resistor
// between them.
const char* const tubecircuit_standard_23_outputs[] = { "OutA", "OutB" };
const char* const tubecircuit_standard_23_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_24
const char* const tubecircuit_standard_24_smallSignal =
    "* Circuit name: tubecircuit_standard_24\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C2 N002 dcinput {C2}\n"
    "C1 N002 N001 {C1}\n"
    "C3 0 cathode {C3}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// C1 was the only way from the input to the potentiometer, so InA is cut off. The lower part,
// R1.XU2, still ties the grid to ground and keeps the tube biased.
const char* const tubecircuit_standard_24_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_24\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// The potentiometer is absent, so its position has no influence on the sweep or on the values
// derived from it.
const char* const tubecircuit_standard_24_dcSweep =
    "* Circuit name: tubecircuit_standard_24\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The wiper is the grid itself, so the lower part of the potentiometer is also the grid's DC path
// to ground. At position 0.1 it is 47001 ohms and the upper part 423001; C2 bridges that upper
// part and keeps treble when the level is turned down. At position 1 the upper part is 1 ohm and
// C2 has no effect. C1 at 470 pF works into about 471000 ohms, a low cut near 719 Hz, so this
// stage thins the bass on purpose of its values, whatever the tube does.
const netlistPartData tubecircuit_standard_24_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C2", 1.2e-10, "", 0 },
    { "C1", 4.7e-10, "", 0 },
    { "C3", 2.2e-05, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 470000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_24_outputs[] = { "OutA" };
const char* const tubecircuit_standard_24_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{
// The fields are set by position, so their order must match the struct. The three netlists stand
// next to each other with the same type, as do the output and input lists; swapping two of them
// would still compile and give wrong results. Empty braces stand for a list this circuit lacks. A
// const object at namespace scope is local to its source file unless an extern declaration is seen
// first, so other files can link to these records only with such a declaration.
const netlistModelData tubecircuit_standard_13 = {
    "tubecircuit_standard_13",
    "Standard tube circuit 13 (phase splitter)",
    "tube long tail pair ltp phase splitter",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_13_smallSignal,
    tubecircuit_standard_13_withoutCapacitors,
    tubecircuit_standard_13_dcSweep,
    tubecircuit_standard_13_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB,
    tubecircuit_standard_13_outputs,
    tubecircuit_standard_13_inputs,
    {},
    {},
    false
};

// The flags name the plates OutA and OutB as well as the wipers OutC and OutD, while the output
// list holds only the wipers. The last field is true in this record alone.
const netlistModelData tubecircuit_standard_14 = {
    "tubecircuit_standard_14",
    "Standard tube circuit 14 (phase splitter) with volume controls",
    "tube long tail pair ltp phase splitter gain volume",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_14_smallSignal,
    tubecircuit_standard_14_withoutCapacitors,
    tubecircuit_standard_14_dcSweep,
    tubecircuit_standard_14_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB | netlistHasOutC | netlistHasOutD,
    tubecircuit_standard_14_outputs,
    tubecircuit_standard_14_inputs,
    {},
    {},
    true
};

// This record sets the InB flag to match the second entry of its input list.
const netlistModelData tubecircuit_standard_15 = {
    "tubecircuit_standard_15",
    "Standard tube circuit 15 (phase splitter) with volume controls",
    "tube long tail pair ltp phase splitter gain volume",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_15_smallSignal,
    tubecircuit_standard_15_withoutCapacitors,
    tubecircuit_standard_15_dcSweep,
    tubecircuit_standard_15_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    tubecircuit_standard_15_outputs,
    tubecircuit_standard_15_inputs,
    {},
    {},
    false
};

// The switch list takes the place of the empty braces here; it stands between the part table and
// the flags.
const netlistModelData tubecircuit_standard_16 = {
    "tubecircuit_standard_16",
    "Standard tube circuit 16. Cap can be bypassed.",
    "tube input simple cathode follower bypass",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_16_smallSignal,
    tubecircuit_standard_16_withoutCapacitors,
    tubecircuit_standard_16_dcSweep,
    tubecircuit_standard_16_parts,
    tubecircuit_standard_16_switches,
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_16_outputs,
    tubecircuit_standard_16_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_17 = {
    "tubecircuit_standard_17",
    "Standard tube circuit 17. Cap can be bypassed.",
    "tube input simple cathode follower bypass",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_17_smallSignal,
    tubecircuit_standard_17_withoutCapacitors,
    tubecircuit_standard_17_dcSweep,
    tubecircuit_standard_17_parts,
    tubecircuit_standard_17_switches,
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_17_outputs,
    tubecircuit_standard_17_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_18 = {
    "tubecircuit_standard_18",
    "Standard tube circuit 18.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_18_smallSignal,
    tubecircuit_standard_18_withoutCapacitors,
    tubecircuit_standard_18_dcSweep,
    tubecircuit_standard_18_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_18_outputs,
    tubecircuit_standard_18_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_19 = {
    "tubecircuit_standard_19",
    "Standard tube circuit 19. Cap can be bypassed.",
    "tube input simple cathode follower bypass",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_19_smallSignal,
    tubecircuit_standard_19_withoutCapacitors,
    tubecircuit_standard_19_dcSweep,
    tubecircuit_standard_19_parts,
    tubecircuit_standard_19_switches,
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_19_outputs,
    tubecircuit_standard_19_inputs,
    {},
    {},
    false
};

// No switch list is given, although the circuit has the same C21 across R3 as circuit 16.
const netlistModelData tubecircuit_standard_20 = {
    "tubecircuit_standard_20",
    "Standard tube circuit 20.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_20_smallSignal,
    tubecircuit_standard_20_withoutCapacitors,
    tubecircuit_standard_20_dcSweep,
    tubecircuit_standard_20_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_20_outputs,
    tubecircuit_standard_20_inputs,
    {},
    {},
    false
};

// The flags cover the inner plate nodes OutA and OutB besides OutE, so they are wider than the
// output list, which has OutE alone.
const netlistModelData tubecircuit_standard_21 = {
    "tubecircuit_standard_21",
    "Standard tube circuit 21.",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_21_smallSignal,
    tubecircuit_standard_21_withoutCapacitors,
    tubecircuit_standard_21_dcSweep,
    tubecircuit_standard_21_parts,
    tubecircuit_standard_21_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB | netlistHasOutE | netlistHasDirectInA | netlistHasDirectInB,
    tubecircuit_standard_21_outputs,
    tubecircuit_standard_21_inputs,
    {},
    {},
    false
};

// Only this record fills the alias and option fields. The OutB flag goes with the alias, since the
// netlists have no node of that name.
const netlistModelData tubecircuit_standard_22 = {
    "tubecircuit_standard_22",
    "Standard tube circuit 22.",
    "tube input simple cathode follower vox fox",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_22_smallSignal,
    tubecircuit_standard_22_withoutCapacitors,
    tubecircuit_standard_22_dcSweep,
    tubecircuit_standard_22_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB | netlistHasOutC | netlistHasOutD,
    tubecircuit_standard_22_outputs,
    tubecircuit_standard_22_inputs,
    tubecircuit_standard_22_aliases,
    tubecircuit_standard_22_options,
    false
};

// Two inputs and two outputs are flagged, one pair for each half of the circuit.
const netlistModelData tubecircuit_standard_23 = {
    "tubecircuit_standard_23",
    "Standard tube circuit 23.",
    "tube input simple cathode follower vox fox",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_23_smallSignal,
    tubecircuit_standard_23_withoutCapacitors,
    tubecircuit_standard_23_dcSweep,
    tubecircuit_standard_23_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    tubecircuit_standard_23_outputs,
    tubecircuit_standard_23_inputs,
    {},
    {},
    false
};

// The gain control lives wholly in the netlist and part table of this circuit; the flags list just
// InA and OutA, and the wiper stays an inner node.
const netlistModelData tubecircuit_standard_24 = {
    "tubecircuit_standard_24",
    "Standard tube circuit 24.",
    "tube input simple cathode follower vox fox",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_24_smallSignal,
    tubecircuit_standard_24_withoutCapacitors,
    tubecircuit_standard_24_dcSweep,
    tubecircuit_standard_24_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_24_outputs,
    tubecircuit_standard_24_inputs,
    {},
    {},
    false
};

} // namespace netlistdata
