/*
 * Holds constant SPICE data for two long tail pairs and a cathode follower, gathered into one
 * record per circuit. A circuit has three netlists: the full one, one without its capacitors, and
 * one that sweeps the grid voltage with just the parts that matter at DC. Names in braces, such as
 * {R13}, stand for rows of the circuit's parts table, so they must match in text and table. The
 * tables have internal linkage, so other units can name the records in netlistdata but not the
 * tables behind them.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// F and Flathill stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- amp_f_ltp
const char* const amp_f_ltp_smallSignal =
    "* Circuit name: amp_f_ltp\n"
    "VHT VPP 0 {VHT}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "C7 dcinput N002 {C7}\n"
    "R13 N001 OutA {R13}\n"
    "R14 dcinput N004 {R14}\n"
    "R15 cathode N004 {R15}\n"
    "R16 N001 OutB {R16}\n"
    "R17 N004 grid2 {R17}\n"
    "C9 N003 grid2 {C9}\n"
    "R19 N004 0 {R19}\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "R20 N002 InA {META_OUTZ_RInA}\n"
    "R1 N003 InB {META_OUTZ_RInB}\n"
    "R2 VPP N001 {R2}\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n";
// C7 and C9 are left out, as capacitors pass no direct current. R20 and R1 then end on nodes with
// nothing else attached, so neither source reaches a grid, and R14 and R17 bias the grids from
// N004.
const char* const amp_f_ltp_withoutCapacitors =
    "* Circuit name: amp_f_ltp\n"
    "VHT VPP 0 {VHT}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R13 N001 OutA {R13}\n"
    "R14 dcinput N004 {R14}\n"
    "R15 cathode N004 {R15}\n"
    "R16 N001 OutB {R16}\n"
    "R17 N004 grid2 {R17}\n"
    "R19 N004 0 {R19}\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "R20 N002 InA {META_OUTZ_RInA}\n"
    "R1 N003 InB {META_OUTZ_RInB}\n"
    "R2 VPP N001 {R2}\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n";
// VDCINPUT takes over dcinput, so the signal sources and their series resistors are gone; 0 to 1 V
// in steps of 0.1 V gives 11 points. The name line must stay first, because SPICE reads the first
// line of a netlist as its title and not as a part.
const char* const amp_f_ltp_dcSweep =
    "* Circuit name: amp_f_ltp\n"
    "VHT VPP 0 {VHT}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R13 N001 OutA {R13}\n"
    "R14 dcinput N004 {R14}\n"
    "R15 cathode N004 {R15}\n"
    "R16 N001 OutB {R16}\n"
    "R17 N004 grid2 {R17}\n"
    "R19 N004 0 {R19}\n"
    "R2 VPP N001 {R2}\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The gm expressions divide the change of plate resistor current by the change of grid-to-cathode
// voltage: 0.05 mA over 0.05 V gives -0.001, and -fabs keeps the result at or below zero. <VPPInZ>
// can use IR2 alone because R2 carries the current of both plates. RGRIDSHORT is 1000 times R14 or
// R17, so it is nearly an open circuit.
const netlistPartData amp_f_ltp_parts[] = {
    { "VHT", 335, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C7", 4.7e-8, "", 0 },
    { "R13", 100000, "", 0 },
    { "R14", 1000000, "", 0 },
    { "R15", 1200, "", 0 },
    { "R16", 100000, "", 0 },
    { "R17", 1000000, "", 0 },
    { "C9", 4.7e-8, "", 0 },
    { "R19", 4700, "", 0 },
    { "R2", 22000, "", 0 },
    { "<gm.u6>", 0, "{-fabs(dIR13/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u7>", 0, "{-fabs(dIR16/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR2}", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "META_OUTZ_RInB", 100000, "", 0 },
    { "U6", 0, "12AX7A_MZ", 0 },
    { "U7", 0, "12AX7A_MZ", 0 },
};
const char* const amp_f_ltp_outputs[] = { "OutA", "OutB" };
const char* const amp_f_ltp_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- amp_flathill_dual_ltp
const char* const amp_flathill_dual_ltp_smallSignal =
    "* Circuit name: amp_flathill_dual_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N005 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N005 {C2}\n"
    "R3 N005 0 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "C4 N005 P001 {C4}\n"
    "VB InB 0 AC 1 Rser=8\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R10 N004 N003 {R10}\n"
    "C3 N003 InB {C3}\n"
    "R12 N005 N004 {R12}\n"
    "R13 N005 N004 {R13}\n"
    "R2 grid1 dcinput {R2}\n"
    "C1 dcinput N001 {C1}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU3 P001 0 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n";
// Without C3 the feedback resistors R4, R10, R12 and R13 lead nowhere and carry no direct current.
// Without C4 the presence pot is cut off too, so its position cannot shift the bias point.
const char* const amp_flathill_dual_ltp_withoutCapacitors =
    "* Circuit name: amp_flathill_dual_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N005 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R3 N005 0 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "VB InB 0 AC 1 Rser=8\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R10 N004 N003 {R10}\n"
    "R12 N005 N004 {R12}\n"
    "R13 N005 N004 {R13}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU3 P001 0 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n";
// The feedback resistors and the presence pot are dropped here as well. Cathode current returns
// through R6, R7 and R3, 470 + 10000 + 4700 = 15170 ohms, so these must agree with the full
// netlist.
const char* const amp_flathill_dual_ltp_dcSweep =
    "* Circuit name: amp_flathill_dual_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N005 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R3 N005 0 {R3}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The presence pot is worked out inside the netlist: 25000 * 0.5 + 1 = 12501 ohms, where the added
// ohm keeps it above zero at position 0. Both plate resistors go straight to VPP, so <VPPInZ> has
// to add IR1 and IR11.
const netlistPartData amp_flathill_dual_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R11", 90000, "", 0 },
    { "R1", 82000, "", 0 },
    { "C2", 1e-7, "", 0 },
    { "R3", 4700, "", 0 },
    { "R4", 47000, "", 0 },
    { "C4", 1e-7, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "R10", 47000, "", 0 },
    { "C3", 1e-7, "", 0 },
    { "R12", 1, "", 0 },
    { "R13", 1000000, "", 0 },
    { "R2", 1, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_PRESENCE", 0.5, "", 0 },
    { "RPOT_PRESENCE", 25000, "", 1 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// Parts are named in lower case here, unlike in the texts. R10 lies in parallel with R4: together
// they make 23500 ohms, R4 alone 47000, so feedback is stronger with R10 in circuit. R12 and R13
// join the same two nodes, where 1 ohm closes the feedback path and 1 megohm nearly opens it.
const netlistSwitchData amp_flathill_dual_ltp_switches[] = {
    { "SWITCH_MORE_FEEDBACK", 1, { "r10", "", "", "" } },
    { "SWITCH_USE_FEEDBACK", 1, { "r12", "r13", "", "" } },
};
const char* const amp_flathill_dual_ltp_outputs[] = { "OutA", "OutB" };
const char* const amp_flathill_dual_ltp_inputs[] = { "InA", "InB", "VPP" };
// Repeats the live_update_restriction line of the netlists as data, since a line that starts with
// a semicolon is a comment to SPICE. Keep the two in step.
const netlistAliasData amp_flathill_dual_ltp_restrictions[] = {
    { "POSITION_RPOT_PRESENCE", "InB" },
};

// ---------------------------------------------------------------- amp_flathill_dual_driver
const char* const amp_flathill_dual_driver_smallSignal =
    "* Circuit name: amp_flathill_dual_driver\n"
    "VA N002 0 SINE(0 1 1000) AC 1 0\n"
    "R8 N001 InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode OutA {R7}\n"
    "V1 InA N002 50\n"
    "C1 N001 0 {C1}\n"
    "R1 dcinput N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n";
// This stage has no coupling capacitor, so even here the 50 V of V1 reaches the grid through R8
// and R1 and sets the bias.
const char* const amp_flathill_dual_driver_withoutCapacitors =
    "* Circuit name: amp_flathill_dual_driver\n"
    "VA N002 0 SINE(0 1 1000) AC 1 0\n"
    "R8 N001 InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode OutA {R7}\n"
    "V1 InA N002 50\n"
    "R1 dcinput N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n";
const char* const amp_flathill_dual_driver_dcSweep =
    "* Circuit name: amp_flathill_dual_driver\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode OutA {R7}\n"
    "R2 OutA 0 {R2}\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// OutA sits between R7 and R2 and gets 47000 / 115000, about 0.41, of the cathode voltage. The
// tube has no plate resistor, so its current is read from R7 for both expressions. C1 against the
// 65000 ohms of META_OUTZ_RInA cuts treble from about 11 kHz.
const netlistPartData amp_flathill_dual_driver_parts[] = {
    { "VHT", 300, "", 0 },
    { "R7", 68000, "", 0 },
    { "C1", 2.2e-10, "", 0 },
    { "R1", 22000, "", 0 },
    { "R2", 47000, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR7}", 0 },
    { "<gm.u4>", 0, "{-fabs(dIR7/(dVdcinput-dVcathode))}", 0 },
    { "U4", 0, "12AX7A_MZ", 0 },
};
const char* const amp_flathill_dual_driver_outputs[] = { "OutA" };
// Lists the nodes that a voltage source holds in the full netlist: VA drives N002, V1 keeps InA 50
// V above it, and VHT feeds VPP.
const char* const amp_flathill_dual_driver_inputs[] = { "InA", "N002", "VPP" };

} // namespace

namespace netlistdata
{

// Values are matched by position, and the three netlists are all plain strings, so swapping two of
// them would not stand out. The empty braces after the parts mean no switches, the last ones no
// restrictions.
const netlistModelData amp_f_ltp = {
    "amp_f_ltp",
    "Long Tail Pair phase splitter of the Fox AC30",
    "tube ltp splitter power fox vox",
    "Tube stages",
    "140618",
    2,
    amp_f_ltp_smallSignal,
    amp_f_ltp_withoutCapacitors,
    amp_f_ltp_dcSweep,
    amp_f_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_f_ltp_outputs,
    amp_f_ltp_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData amp_flathill_dual_ltp = {
    "amp_flathill_dual_ltp",
    "Long Tail Pair phase splitter of the Flathill Dual (with optional feedback)",
    "tube ltp splitter power",
    "Tube stages",
    "140618",
    2,
    amp_flathill_dual_ltp_smallSignal,
    amp_flathill_dual_ltp_withoutCapacitors,
    amp_flathill_dual_ltp_dcSweep,
    amp_flathill_dual_ltp_parts,
    amp_flathill_dual_ltp_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_flathill_dual_ltp_outputs,
    amp_flathill_dual_ltp_inputs,
    {},
    {},
    false,
    amp_flathill_dual_ltp_restrictions
};

// The flags cover InA and OutA; N002 and VPP stand in the input list without a flag.
const netlistModelData amp_flathill_dual_driver = {
    "amp_flathill_dual_driver",
    "Cathode follower driver of Flathill Dual",
    "tube gain cathode follower driver",
    "Tube stages",
    "140618",
    7,
    amp_flathill_dual_driver_smallSignal,
    amp_flathill_dual_driver_withoutCapacitors,
    amp_flathill_dual_driver_dcSweep,
    amp_flathill_dual_driver_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_flathill_dual_driver_outputs,
    amp_flathill_dual_driver_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
