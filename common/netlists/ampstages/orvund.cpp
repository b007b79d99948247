/*
 * Keeps seven tube stages, each as three SPICE texts plus tables, and binds each set into one
 * exported record. Values pass from a stage's parts table into the brace expressions of its texts,
 * so names must agree in both. The small-signal text has the whole circuit, the one without
 * capacitors leaves the resistive network, and the sweep drives dcinput from its own source. The
 * tables have internal linkage, so other files reach them only through the records. Short names
 * such as R1 or C2 recur with other roles and values, so they mean something only within their own
 * stage.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// Orvund QX14 and WT22 stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- amp_orvund_qx14_v1
const char* const amp_orvund_qx14_v1_smallSignal =
    "* Circuit name: amp_orvund_qx14_v1\n"
    "C1 N002 N001 {C1}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N006 0 {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 dcinput N005 {R4}\n"
    "C3 N005 0 {C3}\n"
    "R5 cathode 0 {R5}\n"
    "R6 VPP OutA {R6}\n"
    "C4 cathode 0 {C4}\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N001 InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "C2 N003 N004 {C2}\n"
    "RHUGE 0 N003 {RHUGE}\n"
    "XU4 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N006 N005 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N004 N005 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// Removing C1 and C2 cuts the chain from InA to the gain pot, so InA cannot move the grid here. R4
// still ties the grid to N005, which R3 and the lower pot leg with R2 pull to 0 V.
const char* const amp_orvund_qx14_v1_withoutCapacitors =
    "* Circuit name: amp_orvund_qx14_v1\n"
    "R1 N003 N002 {R1}\n"
    "R2 N006 0 {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 dcinput N005 {R4}\n"
    "R5 cathode 0 {R5}\n"
    "R6 VPP OutA {R6}\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N001 InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "RHUGE 0 N003 {RHUGE}\n"
    "XU4 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N006 N005 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N004 N005 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// VDCINPUT fixes the grid voltage. N004 and N006 lead nowhere else in this text, so R4 and both
// pot legs carry no current and the gain position does not change the result. The .dc line gives
// 11 points, from 0 to 1 V in steps of 0.1 V.
const char* const amp_orvund_qx14_v1_dcSweep =
    "* Circuit name: amp_orvund_qx14_v1\n"
    "R4 dcinput N005 {R4}\n"
    "R5 cathode 0 {R5}\n"
    "R6 VPP OutA {R6}\n"
    "VHT VPP 0 {VHT}\n"
    "XU4 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N006 N005 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N004 N005 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The pot is two resistors meeting at N005. At position 0.5 each leg is 500000*0.5+1 = 250001
// ohms; at position 1 the upper leg is 1 ohm, so the added 1 keeps a leg from reaching zero. A
// position of 1.1 would make the upper leg negative. RHUGE gives N002 and N003 a DC path to
// ground: in the small-signal text they sit between C1 and C2 and would otherwise float, leaving
// their operating point undefined.
const netlistPartData amp_orvund_qx14_v1_parts[] = {
    { "C1", 1e-9, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 100000, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 10000, "", 0 },
    { "C3", 2.2e-10, "", 0 },
    { "R5", 4700, "", 0 },
    { "R6", 220000, "", 0 },
    { "C4", 6.8e-7, "", 0 },
    { "VHT", 300, "", 0 },
    { "C2", 2.2e-9, "", 0 },
    { "RHUGE", 1000000000, "", 0 },
    { "META_OUTZ_RInA", 138000, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR6}", 0 },
    { "<gm.u4>", 0, "{-fabs(dIR6/(dVdcinput-dVcathode))}", 0 },
    { "RPOT_GAIN", 500000, "", 10 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "U4", 0, "12AX7A_MZ", 0 },
};
const char* const amp_orvund_qx14_v1_outputs[] = { "OutA" };
const char* const amp_orvund_qx14_v1_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_orvund_qx14_v2
const char* const amp_orvund_qx14_v2_smallSignal =
    "* Circuit name: amp_orvund_qx14_v2\n"
    "R1 cathode 0 {R1}\n"
    "C1 cathode 0 {C1}\n"
    "R2 VPP OutA {R2}\n"
    "C3 N002 N001 {C3}\n"
    "R3 N003 N002 {R3}\n"
    "C5 N004 N005 {C5}\n"
    "C6 dcinput N005 {C6}\n"
    "R5 dcinput N005 {R5}\n"
    "VHT1 VPP 0 {VHT1}\n"
    "VA InA 0 0 AC 1 0\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 1 0\n"
    "R7 N004 InB {META_OUTZ_RInB}\n"
    "XV2 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 0 dcinput {RPOT_DRIVE*POSITION_RPOT_DRIVE+1}\n"
    "R2.XU3 N003 dcinput {RPOT_DRIVE*(1-POSITION_RPOT_DRIVE)+1}\n"
    "R1.XU1 0 dcinput {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU1 N005 dcinput {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n";
// R3, R4 and R7 end at open nodes here, so neither InA nor InB reaches the grid. The lower legs of
// the two pots hold dcinput at 0 V; at the default positions they are 510001 and 500001 ohms,
// about 252 kilohms in parallel.
const char* const amp_orvund_qx14_v2_withoutCapacitors =
    "* Circuit name: amp_orvund_qx14_v2\n"
    "R1 cathode 0 {R1}\n"
    "R2 VPP OutA {R2}\n"
    "R3 N003 N002 {R3}\n"
    "R5 dcinput N005 {R5}\n"
    "VHT1 VPP 0 {VHT1}\n"
    "VA InA 0 0 AC 1 0\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 1 0\n"
    "R7 N004 InB {META_OUTZ_RInB}\n"
    "XV2 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 0 dcinput {RPOT_DRIVE*POSITION_RPOT_DRIVE+1}\n"
    "R2.XU3 N003 dcinput {RPOT_DRIVE*(1-POSITION_RPOT_DRIVE)+1}\n"
    "R1.XU1 0 dcinput {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU1 N005 dcinput {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n";
// The lower pot legs load only VDCINPUT, whose voltage does not give way, and the upper legs end
// at open nodes. Pot positions therefore leave the swept tube curve unchanged.
const char* const amp_orvund_qx14_v2_dcSweep =
    "* Circuit name: amp_orvund_qx14_v2\n"
    "R1 cathode 0 {R1}\n"
    "R2 VPP OutA {R2}\n"
    "VHT1 VPP 0 {VHT1}\n"
    "XV2 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 0 dcinput {RPOT_DRIVE*POSITION_RPOT_DRIVE+1}\n"
    "R2.XU3 N003 dcinput {RPOT_DRIVE*(1-POSITION_RPOT_DRIVE)+1}\n"
    "R1.XU1 0 dcinput {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU1 N005 dcinput {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Both pots use dcinput as their wiper, so the lower leg of each also loads the other channel. R5
// and C6 lie across the upper rythm leg: at position 0.5, 500001 ohms beside 2.7 megohms is about
// 422 kilohms, and C6 bypasses that from about 3.8 kHz up. The gm formula subtracts dVcathode
// because R1 lifts the cathode as current rises, so the grid voltage alone would overstate the
// change. VPPInZ is supply voltage over plate current: 1 mA at 300 V gives 300 kilohms.
const netlistPartData amp_orvund_qx14_v2_parts[] = {
    { "R1", 820, "", 0 },
    { "C1", 6.8e-7, "", 0 },
    { "R2", 100000, "", 0 },
    { "C3", 1e-8, "", 0 },
    { "R3", 1000000, "", 0 },
    { "C5", 1e-8, "", 0 },
    { "C6", 1e-10, "", 0 },
    { "R5", 2700000, "", 0 },
    { "VHT1", 300, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR2}", 0 },
    { "<gm.v2>", 0, "{-fabs(dIR2/(dVdcinput-dVcathode))}", 0 },
    { "META_OUTZ_RInA", 64000, "", 0 },
    { "META_OUTZ_RInB", 1000, "", 0 },
    { "RPOT_RYTHM", 1000000, "", 13 },
    { "POSITION_RPOT_RYTHM", 0.5, "", 0 },
    { "RPOT_DRIVE", 510000, "", 10 },
    { "POSITION_RPOT_DRIVE", 1, "", 0 },
    { "V2", 0, "12AX7A_MZ", 0 },
};
// Each quoted group lists netlist elements in lower case, separated by spaces. In the channel
// switch the first group holds the parts between InA and the grid, the second those between InB
// and the grid, so a part added to either path belongs here too. The names xu3 and xu1 stand for
// the pots, whose legs appear in the texts as R1.XU3, R2.XU3, R1.XU1 and R2.XU1. C6 appears under
// both switches.
const netlistSwitchData amp_orvund_qx14_v2_switches[] = {
    { "SWITCH_BRITE", 1, { "c6", "", "", "" } },
    { "SWITCH_CHANNEL_IS_DRIVE", 1, { "r4 c3 r3 xu3", "r7 c5 c6 r5 xu1", "", "" } },
};
const char* const amp_orvund_qx14_v2_outputs[] = { "OutA" };
const char* const amp_orvund_qx14_v2_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- amp_orvund_qx14_driver
const char* const amp_orvund_qx14_driver_smallSignal =
    "* Circuit name: amp_orvund_qx14_driver\n"
    "VA N001 0 SINE(0 1 1000) AC 1 0\n"
    "R8 dcinput InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "C5 VPP dcinput {C5}\n"
    "R7 cathode 0 {R7}\n"
    "V1 InA N001 50\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n";
// The plate sits directly on VPP and R7 carries the tube current, so the signal is taken from the
// cathode. V1 holds InA 50 V above N001, which biases the grid through R8; without that offset the
// cathode would idle close to ground.
const char* const amp_orvund_qx14_driver_withoutCapacitors =
    "* Circuit name: amp_orvund_qx14_driver\n"
    "VA N001 0 SINE(0 1 1000) AC 1 0\n"
    "R8 dcinput InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode 0 {R7}\n"
    "V1 InA N001 50\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n";
// VDCINPUT takes the place of VA, V1 and R8, so the 50 V offset is not part of this text. The
// lines that start with a semicolon are comments to the simulator, which leaves .dc VDCINPUT as
// the one active analysis.
const char* const amp_orvund_qx14_driver_dcSweep =
    "* Circuit name: amp_orvund_qx14_driver\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode 0 {R7}\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData amp_orvund_qx14_driver_parts[] = {
    { "VHT", 300, "", 0 },
    { "C5", 4.7e-10, "", 0 },
    { "R7", 100000, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR7}", 0 },
    { "<gm.u4>", 0, "{-fabs(dIR7/(dVdcinput-dVcathode))}", 0 },
    { "U4", 0, "12AX7A_MZ", 0 },
};
const char* const amp_orvund_qx14_driver_outputs[] = { "OutA" };
// VA feeds N001, and InA carries the same AC signal 50 V higher, since V1 is a pure DC source.
const char* const amp_orvund_qx14_driver_inputs[] = { "InA", "N001", "VPP" };
// No node in the texts is named OutA, so this pair ties the output name to the cathode node.
// Renaming that node in the texts must be matched here.
const netlistAliasData amp_orvund_qx14_driver_aliases[] = { { "OutA", "cathode" } };

// ---------------------------------------------------------------- amp_orvund_qx14_driver_2
const char* const amp_orvund_qx14_driver_2_smallSignal =
    "* Circuit name: amp_orvund_qx14_driver_2\n"
    "VA N001 0 SINE(0 1 1000) AC 1 0\n"
    "R8 dcinput InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode 0 {R7}\n"
    "V1 InA N001 50\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n";
// Equal to the small-signal text line for line, because this variant has no capacitor to remove.
// An edit to one belongs in the other.
const char* const amp_orvund_qx14_driver_2_withoutCapacitors =
    "* Circuit name: amp_orvund_qx14_driver_2\n"
    "VA N001 0 SINE(0 1 1000) AC 1 0\n"
    "R8 dcinput InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode 0 {R7}\n"
    "V1 InA N001 50\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n";
const char* const amp_orvund_qx14_driver_2_dcSweep =
    "* Circuit name: amp_orvund_qx14_driver_2\n"
    "VHT VPP 0 {VHT}\n"
    "R7 cathode 0 {R7}\n"
    ";dc va -300 500 0.1\n"
    ";tran 0.1\n"
    "XU4 VPP dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Same values as the first driver without the C5 row, so the 5.2 kHz low-pass at the grid is
// absent.
const netlistPartData amp_orvund_qx14_driver_2_parts[] = {
    { "VHT", 300, "", 0 },
    { "R7", 100000, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR7}", 0 },
    { "<gm.u4>", 0, "{-fabs(dIR7/(dVdcinput-dVcathode))}", 0 },
    { "U4", 0, "12AX7A_MZ", 0 },
};
const char* const amp_orvund_qx14_driver_2_outputs[] = { "OutA" };
const char* const amp_orvund_qx14_driver_2_inputs[] = { "InA", "N001", "VPP" };
const netlistAliasData amp_orvund_qx14_driver_2_aliases[] = { { "OutA", "cathode" } };

// ---------------------------------------------------------------- amp_orvund_qx14_ltp
const char* const amp_orvund_qx14_ltp_smallSignal =
    "* Circuit name: amp_orvund_qx14_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R6 cathode 0 {R6}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "C1 OutD OutB {C1}\n"
    "C2 OutC OutA {C2}\n"
    "R2 InB OutC {R2}\n"
    "R3 OutD 0 {R3}\n"
    "R7 grid2 0 {R7}\n"
    "R8 OutC grid2 {R8}\n"
    ";dc va -250 120 0.1\n"
    ";live_update_restriction POSITION_RPOT_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n";
// Without C1 and C2 the plates are cut off from OutD and OutC. The second grid still gets feedback
// from InB through R2, R8 and R7: 10000/(470000+220000+10000) = 1/70, so 7 V at InB gives 0.1 V at
// grid2. VA has an AC value of 0 and VB of 1, so an AC run of this text as it stands is driven
// from InB.
const char* const amp_orvund_qx14_ltp_withoutCapacitors =
    "* Circuit name: amp_orvund_qx14_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R6 cathode 0 {R6}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R2 InB OutC {R2}\n"
    "R3 OutD 0 {R3}\n"
    "R7 grid2 0 {R7}\n"
    "R8 OutC grid2 {R8}\n"
    ";dc va -250 120 0.1\n"
    ";live_update_restriction POSITION_RPOT_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n";
// C1 and C2 stay in this sweep, unlike in the other stages; at DC they are open circuits, so the
// tube currents do not change. InA and InB are open too. R7 holds grid2 near 0 V: with 1 V on
// dcinput, the 1 gigohm of RGRIDSHORT puts only about 10 microvolts across its 10 kilohms.
const char* const amp_orvund_qx14_ltp_dcSweep =
    "* Circuit name: amp_orvund_qx14_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R6 cathode 0 {R6}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "C1 OutD OutB {C1}\n"
    "C2 OutC OutA {C2}\n"
    "R2 InB OutC {R2}\n"
    "R3 OutD 0 {R3}\n"
    "R7 grid2 0 {R7}\n"
    "R8 OutC grid2 {R8}\n"
    ";dc va -250 120 0.1\n"
    ";live_update_restriction POSITION_RPOT_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA dcinput cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Both tubes share R6, so a current change in one shifts the common cathode and drives the other
// in the opposite sense. VPPInZ adds IR1 and IR11 because both plates draw on the same supply. The
// gm formula for u2 must use grid2, as only U1 has its grid at dcinput; in the sweep grid2 hardly
// moves, so nearly all of that voltage change comes from the cathode.
const netlistPartData amp_orvund_qx14_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R11", 27000, "", 0 },
    { "R1", 100000, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "C2", 2.2e-8, "", 0 },
    { "R2", 470000, "", 0 },
    { "R3", 270000, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 220000, "", 0 },
    { "META_OUTZ_RInA", 82000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_RESONANCE", 1, "", 0 },
    { "RPOT_RESONANCE", 1000000, "", 1 },
    { "POSITION_RPOT_PRESENCE", 1, "", 0 },
    { "RPOT_PRESENCE", 10000, "", 1 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// OutC and OutD lie behind the coupling capacitors C2 and C1, which keep the high DC level of the
// plates away from them.
const char* const amp_orvund_qx14_ltp_outputs[] = { "OutC", "OutD" };
const char* const amp_orvund_qx14_ltp_inputs[] = { "InA", "InB", "VPP" };
// Repeats as data the live_update_restriction lines of the texts, pairing each position with InB.
// The simulator treats those lines as comments, so it will not notice if the table and the texts
// drift apart.
const netlistAliasData amp_orvund_qx14_ltp_restrictions[] = {
    { "POSITION_RPOT_RESONANCE", "InB" },
    { "POSITION_RPOT_PRESENCE", "InB" },
};

// ---------------------------------------------------------------- amp_orvund_wt22_v1
const char* const amp_orvund_wt22_v1_smallSignal =
    "* Circuit name: amp_orvund_wt22_v1\n"
    "C1 N002 N001 {C1}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N006 0 {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 dcinput N005 {R4}\n"
    "C3 N005 0 {C3}\n"
    "R5 cathode 0 {R5}\n"
    "R6 VPP OutA {R6}\n"
    "C4 cathode 0 {C4}\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N001 InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "C2 N003 N004 {C2}\n"
    "R7 N002 N001 {R7}\n"
    "XU4 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N006 N005 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N004 N005 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// R7 remains when C1 goes, so InA still has a DC path as far as N003, but with C2 removed nothing
// leads from there to the grid.
const char* const amp_orvund_wt22_v1_withoutCapacitors =
    "* Circuit name: amp_orvund_wt22_v1\n"
    "R1 N003 N002 {R1}\n"
    "R2 N006 0 {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 dcinput N005 {R4}\n"
    "R5 cathode 0 {R5}\n"
    "R6 VPP OutA {R6}\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N001 InA {META_OUTZ_RInA}\n"
    "VHT VPP 0 {VHT}\n"
    "R7 N002 N001 {R7}\n"
    "XU4 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N006 N005 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N004 N005 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// Same elements as the sweep of the QX14 V1 stage. Of the values it uses only R5 differs, 1500
// instead of 4700 ohms, so the cathode resistor alone accounts for a different curve.
const char* const amp_orvund_wt22_v1_dcSweep =
    "* Circuit name: amp_orvund_wt22_v1\n"
    "R4 dcinput N005 {R4}\n"
    "R5 cathode 0 {R5}\n"
    "R6 VPP OutA {R6}\n"
    "VHT VPP 0 {VHT}\n"
    "XU4 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 N006 N005 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N004 N005 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R7 across C1 gives N002 and N003 a DC path back to the source, so this stage needs no RHUGE. It
// also lets bass through at a reduced level: with 560 kilohms and 1 nF, C1 starts to bypass R7 at
// about 284 Hz.
const netlistPartData amp_orvund_wt22_v1_parts[] = {
    { "C1", 1e-9, "", 0 },
    { "R1", 220000, "", 0 },
    { "R2", 100000, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 10000, "", 0 },
    { "C3", 2.2e-10, "", 0 },
    { "R5", 1500, "", 0 },
    { "R6", 220000, "", 0 },
    { "C4", 6.8e-7, "", 0 },
    { "VHT", 300, "", 0 },
    { "C2", 3.3e-9, "", 0 },
    { "R7", 560000, "", 0 },
    { "META_OUTZ_RInA", 138000, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR6}", 0 },
    { "<gm.u4>", 0, "{-fabs(dIR6/(dVdcinput-dVcathode))}", 0 },
    { "RPOT_GAIN", 500000, "", 10 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "U4", 0, "12AX7A_MZ", 0 },
};
const char* const amp_orvund_wt22_v1_outputs[] = { "OutA" };
const char* const amp_orvund_wt22_v1_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_orvund_wt22_v2
const char* const amp_orvund_wt22_v2_smallSignal =
    "* Circuit name: amp_orvund_wt22_v2\n"
    "R1 cathode 0 {R1}\n"
    "C1 cathode 0 {C1}\n"
    "R2 VPP OutA {R2}\n"
    "C3 N002 N001 {C3}\n"
    "R3 N003 N002 {R3}\n"
    "C5 N004 N005 {C5}\n"
    "C6 dcinput N005 {C6}\n"
    "R5 dcinput N005 {R5}\n"
    "VHT1 VPP 0 {VHT1}\n"
    "VA InA 0 0 AC 1 0\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 1 0\n"
    "R7 N004 InB {META_OUTZ_RInB}\n"
    "C2 dcinput N005 {C2}\n"
    "XV2 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 0 dcinput {RPOT_DRIVE*POSITION_RPOT_DRIVE+1}\n"
    "R2.XU3 N003 dcinput {RPOT_DRIVE*(1-POSITION_RPOT_DRIVE)+1}\n"
    "R1.XU1 0 dcinput {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU1 N005 dcinput {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n";
// Apart from the circuit name this equals the QX14 V2 text, because the additional C2 is a
// capacitor and drops out with the others.
const char* const amp_orvund_wt22_v2_withoutCapacitors =
    "* Circuit name: amp_orvund_wt22_v2\n"
    "R1 cathode 0 {R1}\n"
    "R2 VPP OutA {R2}\n"
    "R3 N003 N002 {R3}\n"
    "R5 dcinput N005 {R5}\n"
    "VHT1 VPP 0 {VHT1}\n"
    "VA InA 0 0 AC 1 0\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 1 0\n"
    "R7 N004 InB {META_OUTZ_RInB}\n"
    "XV2 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 0 dcinput {RPOT_DRIVE*POSITION_RPOT_DRIVE+1}\n"
    "R2.XU3 N003 dcinput {RPOT_DRIVE*(1-POSITION_RPOT_DRIVE)+1}\n"
    "R1.XU1 0 dcinput {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU1 N005 dcinput {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n";
// R1, R2 and VHT1 have the same values as in the QX14 V2 stage, and the smaller drive pot only
// loads VDCINPUT, so both sweeps give the same tube curve.
const char* const amp_orvund_wt22_v2_dcSweep =
    "* Circuit name: amp_orvund_wt22_v2\n"
    "R1 cathode 0 {R1}\n"
    "R2 VPP OutA {R2}\n"
    "VHT1 VPP 0 {VHT1}\n"
    "XV2 OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU3 0 dcinput {RPOT_DRIVE*POSITION_RPOT_DRIVE+1}\n"
    "R2.XU3 N003 dcinput {RPOT_DRIVE*(1-POSITION_RPOT_DRIVE)+1}\n"
    "R1.XU1 0 dcinput {RPOT_RYTHM*POSITION_RPOT_RYTHM+1}\n"
    "R2.XU1 N005 dcinput {RPOT_RYTHM*(1-POSITION_RPOT_RYTHM)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData amp_orvund_wt22_v2_parts[] = {
    { "R1", 820, "", 0 },
    { "C1", 6.8e-7, "", 0 },
    { "R2", 100000, "", 0 },
    { "C3", 4.7e-9, "", 0 },
    { "R3", 1000000, "", 0 },
    { "C5", 1e-8, "", 0 },
    { "C6", 2.2e-10, "", 0 },
    { "R5", 1000000, "", 0 },
    { "VHT1", 300, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR2}", 0 },
    { "<gm.v2>", 0, "{-fabs(dIR2/(dVdcinput-dVcathode))}", 0 },
    { "META_OUTZ_RInA", 64000, "", 0 },
    { "META_OUTZ_RInB", 1000, "", 0 },
    { "RPOT_RYTHM", 1000000, "", 13 },
    { "POSITION_RPOT_RYTHM", 0.5, "", 0 },
    { "RPOT_DRIVE", 220000, "", 10 },
    { "POSITION_RPOT_DRIVE", 1, "", 0 },
    { "V2", 0, "12AX7A_MZ", 0 },
};
// C2 is listed only among the parts of the InB channel, so the bright switch names C6 but not the
// capacitor parallel to it.
const netlistSwitchData amp_orvund_wt22_v2_switches[] = {
    { "SWITCH_BRITE", 1, { "c6", "", "", "" } },
    { "SWITCH_CHANNEL_IS_DRIVE", 1, { "r4 c3 r3 xu3", "r7 c5 c6 c2 r5 xu1", "", "" } },
};
const char* const amp_orvund_wt22_v2_outputs[] = { "OutA" };
const char* const amp_orvund_wt22_v2_inputs[] = { "InA", "InB", "VPP" };

} // namespace

namespace netlistdata
{

// A namespace-scope const has internal linkage unless an extern declaration precedes it, so each
// record needs one in view to be usable from other files. The empty braces hold the places of
// tables this stage lacks; dropping one would shift the later slots.
const netlistModelData amp_orvund_qx14_v1 = {
    "amp_orvund_qx14_v1",
    "V1 stage in Orvund QX14",
    "tube gain high",
    "Tube stages",
    "140618",
    2,
    amp_orvund_qx14_v1_smallSignal,
    amp_orvund_qx14_v1_withoutCapacitors,
    amp_orvund_qx14_v1_dcSweep,
    amp_orvund_qx14_v1_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_orvund_qx14_v1_outputs,
    amp_orvund_qx14_v1_inputs,
    {},
    {},
    false,
    {}
};

// The InB flag goes with the InB entry in the inputs table and the VB source in the texts, so the
// three change together.
const netlistModelData amp_orvund_qx14_v2 = {
    "amp_orvund_qx14_v2",
    "V2 stage in Orvund QX14",
    "tube gain high dual drive rythm",
    "Tube stages",
    "140618",
    2,
    amp_orvund_qx14_v2_smallSignal,
    amp_orvund_qx14_v2_withoutCapacitors,
    amp_orvund_qx14_v2_dcSweep,
    amp_orvund_qx14_v2_parts,
    amp_orvund_qx14_v2_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA,
    amp_orvund_qx14_v2_outputs,
    amp_orvund_qx14_v2_inputs,
    {},
    {},
    false,
    {}
};

// The alias table goes directly after the inputs. Without it OutA would name no node in these
// netlists.
const netlistModelData amp_orvund_qx14_driver = {
    "amp_orvund_qx14_driver",
    "Tonestack driver of Orvund QX14",
    "tube gain tonestack driver",
    "Tube stages",
    "140618",
    7,
    amp_orvund_qx14_driver_smallSignal,
    amp_orvund_qx14_driver_withoutCapacitors,
    amp_orvund_qx14_driver_dcSweep,
    amp_orvund_qx14_driver_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_orvund_qx14_driver_outputs,
    amp_orvund_qx14_driver_inputs,
    amp_orvund_qx14_driver_aliases,
    {},
    false,
    {}
};

// Uses its own set of tables although most match the first driver. The names differ only by _2,
// and mixing the sets would still compile, for example bringing C5 into the text without a row for
// its value.
const netlistModelData amp_orvund_qx14_driver_2 = {
    "amp_orvund_qx14_driver_2",
    "Tonestack driver of Orvund QX14 version 2",
    "tube gain tonestack driver",
    "Tube stages",
    "140618",
    7,
    amp_orvund_qx14_driver_2_smallSignal,
    amp_orvund_qx14_driver_2_withoutCapacitors,
    amp_orvund_qx14_driver_2_dcSweep,
    amp_orvund_qx14_driver_2_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_orvund_qx14_driver_2_outputs,
    amp_orvund_qx14_driver_2_inputs,
    amp_orvund_qx14_driver_2_aliases,
    {},
    false,
    {}
};

// The restrictions fill the last slot. They have the same element type as the aliases, so the
// compiler may not object if the two tables trade places.
const netlistModelData amp_orvund_qx14_ltp = {
    "amp_orvund_qx14_ltp",
    "Long Tail Pair phase splitter of Orvund QX14 (with feedback)",
    "tube ltp splitter power",
    "Tube stages",
    "140618",
    2,
    amp_orvund_qx14_ltp_smallSignal,
    amp_orvund_qx14_ltp_withoutCapacitors,
    amp_orvund_qx14_ltp_dcSweep,
    amp_orvund_qx14_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB | netlistHasOutC | netlistHasOutD,
    amp_orvund_qx14_ltp_outputs,
    amp_orvund_qx14_ltp_inputs,
    {},
    {},
    false,
    amp_orvund_qx14_ltp_restrictions
};

// Laid out like the QX14 V1 record; the stages differ through R7 in place of RHUGE and through
// part values.
const netlistModelData amp_orvund_wt22_v1 = {
    "amp_orvund_wt22_v1",
    "V1 stage in Orvund WT22",
    "tube gain high",
    "Tube stages",
    "140618",
    2,
    amp_orvund_wt22_v1_smallSignal,
    amp_orvund_wt22_v1_withoutCapacitors,
    amp_orvund_wt22_v1_dcSweep,
    amp_orvund_wt22_v1_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_orvund_wt22_v1_outputs,
    amp_orvund_wt22_v1_inputs,
    {},
    {},
    false,
    {}
};

// Needs its own switch table because its InB channel includes C2, which the QX14 V2 table does not
// list.
const netlistModelData amp_orvund_wt22_v2 = {
    "amp_orvund_wt22_v2",
    "V2 stage in Orvund WT22",
    "tube gain high",
    "Tube stages",
    "140618",
    2,
    amp_orvund_wt22_v2_smallSignal,
    amp_orvund_wt22_v2_withoutCapacitors,
    amp_orvund_wt22_v2_dcSweep,
    amp_orvund_wt22_v2_parts,
    amp_orvund_wt22_v2_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA,
    amp_orvund_wt22_v2_outputs,
    amp_orvund_wt22_v2_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
