/*
 * Supplies constant data for twelve one-triode gain stages, as SPICE text with part values; no
 * processing happens here. For each stage the unnamed namespace holds three decks, a part list and
 * the names of the output and input nodes, and a netlistModelData record further down ties them
 * together. The decks refer to the part list through names in braces, so a name has to be spelled
 * alike in both. Stages 01 to 04 feed the grid through a fixed resistor and 05 to 12 through a
 * gain pot; within each group the stages differ mainly in which capacitors are fitted.
 */
#include "common/netlists/netlistdata.h"

// Generic triode stages 01 to 12.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- tubecircuit_standard_01
const char* const tubecircuit_standard_01_smallSignal =
    "* Circuit name: tubecircuit_standard_01\n"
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
// The stage with C21 taken out, which is how a capacitor behaves at DC, so this deck describes the
// resting point. VA is 0 V at DC and 1 V for AC analysis: at rest InA sits at 0 V, while in the
// small-signal deck above a node's AC voltage reads directly as gain from InA. R1 and R2 hold the
// grid node dcinput near 0 V, and the tube current through R3 lifts the cathode above it, which
// sets the bias.
const char* const tubecircuit_standard_01_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_01\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// The input network is gone and VDCINPUT drives the grid node itself, so OutA against the sweep is
// the static transfer curve of the tube with R3 and R4. The .dc line steps from 0 to 1 V by 0.1,
// which is 11 points. A change to R1, R2 or C21 leaves this curve alone; a change to VHT, R3 or R4
// moves it.
const char* const tubecircuit_standard_01_dcSweep =
    "* Circuit name: tubecircuit_standard_01\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Plain parts carry their value in the second field. The rows in angle brackets and V1a leave 0
// there and put an expression or a tube model name in the third. The 1 k source resistor against
// R1 of 1 M passes 1000000 / 1001000 = 0.999 of InA. C21 with R3 alone has its corner at 1 / (2 pi
// * 1000 * 0.68 uF), about 234 Hz; well below that, R3 feeds back and lowers the gain.
const netlistPartData tubecircuit_standard_01_parts[] = {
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
// OutA lies between R4 and the tube, so a rising grid voltage draws more current through R4 and
// pulls OutA down: the stage inverts.
const char* const tubecircuit_standard_01_outputs[] = { "OutA" };
// VPP is the node that the VHT source holds, so the supply is listed as an input beside the
// signal. Both are node names from the decks and have to keep matching them.
const char* const tubecircuit_standard_01_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_02
const char* const tubecircuit_standard_02_smallSignal =
    "* Circuit name: tubecircuit_standard_02\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N002 0 {R1}\n"
    "R2 dcinput N002 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Leaving out C1 as well cuts InA off from the grid: R5 ends at N001 with nothing behind it. R1 is
// then the only path from the grid side to ground, and without it dcinput would float in this
// deck.
const char* const tubecircuit_standard_02_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_02\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N002 0 {R1}\n"
    "R2 dcinput N002 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Apart from the circuit name this is the sweep of stage 01, because C1 and C21 play no part at
// DC. With the same VHT, R3 and R4 values, stages 01 to 04 share one transfer curve.
const char* const tubecircuit_standard_02_dcSweep =
    "* Circuit name: tubecircuit_standard_02\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C1 works into R1 plus the source resistor, so the low end falls off below 1 / (2 pi * 1001000 *
// 4.7 nF), about 34 Hz. The <gm.v1a> expression divides the change of current in R4 by the change
// of grid-to-cathode voltage; -fabs makes the result negative whichever way the current is
// counted.
const netlistPartData tubecircuit_standard_02_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 110000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C21", 6.8e-07, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_02_outputs[] = { "OutA" };
const char* const tubecircuit_standard_02_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_03
const char* const tubecircuit_standard_03_smallSignal =
    "* Circuit name: tubecircuit_standard_03\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Line for line the same as the small-signal deck above, since this stage has no capacitor to take
// out. An edit to one of the two has to be made in the other as well.
const char* const tubecircuit_standard_03_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_03\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N001 0 {R1}\n"
    "R2 dcinput N001 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
const char* const tubecircuit_standard_03_dcSweep =
    "* Circuit name: tubecircuit_standard_03\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// With no C21 across R3, the cathode follows the signal at all frequencies and the gain stays
// lower than in stage 01. The <VPPInZ> expression is the supply voltage over the current in R4,
// the resistance that the supply sees: 300 V at 1 mA would give 300 k.
const netlistPartData tubecircuit_standard_03_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 110000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 10000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_03_outputs[] = { "OutA" };
const char* const tubecircuit_standard_03_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_04
const char* const tubecircuit_standard_04_smallSignal =
    "* Circuit name: tubecircuit_standard_04\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N002 0 {R1}\n"
    "R2 dcinput N002 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// Equal to the same deck of stage 02 except for the name. The two stages therefore rest at the
// same point and differ only in how their gain runs over frequency, through C21.
const char* const tubecircuit_standard_04_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_04\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N002 0 {R1}\n"
    "R2 dcinput N002 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
const char* const tubecircuit_standard_04_dcSweep =
    "* Circuit name: tubecircuit_standard_04\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Stage 02 without its C21 row. A capacitor takes part only if it has both a row here and a line
// in the small-signal deck, so fitting or removing one means editing the two together.
const netlistPartData tubecircuit_standard_04_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1000, "", 0 },
    { "R4", 110000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_04_outputs[] = { "OutA" };
const char* const tubecircuit_standard_04_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_05
const char* const tubecircuit_standard_05_smallSignal =
    "* Circuit name: tubecircuit_standard_05\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "C2 N002 dcinput {C2}\n"
    "C1 N002 N001 {C1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// R1.XU2 and R2.XU2 are the two halves of the gain pot, with dcinput as the wiper; R1.XU2 is a
// separate part from the plain R1. The lower half grows with POSITION_RPOT_GAIN while the upper
// one shrinks. The + 1 leaves 1 ohm in each half at the ends of travel, so neither becomes a
// zero-ohm resistor. Both stay in this deck because the lower half ties the grid to ground.
const char* const tubecircuit_standard_05_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_05\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// The pot is left out along with the rest of the input network, so turning it does not change the
// transfer curve. Stages 05 to 12 have the same VHT, R3 and R4 values and so share one curve,
// which differs from that of stages 01 to 04.
const char* const tubecircuit_standard_05_dcSweep =
    "* Circuit name: tubecircuit_standard_05\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// At position 0.6 the lower half is 250000 * 0.6 + 1 = 150001 ohms and the upper 100001, so the
// wiper gets 0.6 of N002. R1 in parallel with the whole pot is about 163 k; against the 160 k
// source that passes 0.505, so roughly 0.30 of InA reaches the grid in the middle of the band. C2
// bridges the upper half and matches its resistance near 15.9 kHz, which lets treble past the pot.
// The position has to stay within 0 to 1, or one half turns negative.
const netlistPartData tubecircuit_standard_05_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C21", 2.2e-05, "", 0 },
    { "R1", 470000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "META_OUTZ_RInA", 160000, "", 0 },
    { "POSITION_RPOT_GAIN", 0.6, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_05_outputs[] = { "OutA" };
const char* const tubecircuit_standard_05_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_06
const char* const tubecircuit_standard_06_smallSignal =
    "* Circuit name: tubecircuit_standard_06\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "C2 N001 dcinput {C2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// There is no C1 here, so R5 joins InA to the pot at DC too. The grid rests near 0 V only because
// VA has a DC value of 0; an offset at InA would shift the bias of the tube.
const char* const tubecircuit_standard_06_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_06\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// The line with the leading semicolon is a comment in SPICE dialects such as LTspice, which leaves
// .dc as the analysis this deck asks for.
const char* const tubecircuit_standard_06_dcSweep =
    "* Circuit name: tubecircuit_standard_06\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// With the pot at 1 the lower half is 250001 ohms and the upper just 1 ohm, so C2 bridges almost
// nothing and has no audible effect. It starts to matter as the pot is turned down: at 0.5 both
// halves are 125001 ohms and C2 matches the upper one near 12.7 kHz.
const netlistPartData tubecircuit_standard_06_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C21", 2.2e-05, "", 0 },
    { "R1", 470000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_06_outputs[] = { "OutA" };
const char* const tubecircuit_standard_06_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_07
const char* const tubecircuit_standard_07_smallSignal =
    "* Circuit name: tubecircuit_standard_07\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 N002 0 {R1}\n"
    "C2 N002 dcinput {C2}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// The two missing capacitors act differently. C2 lies across the upper half of the pot, so the
// grid stays connected without it, whereas C1 lies in series with the signal and its absence
// separates N001 from N002.
const char* const tubecircuit_standard_07_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_07\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const tubecircuit_standard_07_dcSweep =
    "* Circuit name: tubecircuit_standard_07\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C1 sees the 1 k source plus about 163 k of R1 and pot in parallel, which puts the low corner at
// 1 / (2 pi * 164195 * 4.7 nF), about 206 Hz. In stage 05 the 160 k source brings the same
// capacitor down to about 105 Hz, so META_OUTZ_RInA shapes the bass as well as the level.
const netlistPartData tubecircuit_standard_07_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "R1", 470000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_07_outputs[] = { "OutA" };
const char* const tubecircuit_standard_07_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_08
const char* const tubecircuit_standard_08_smallSignal =
    "* Circuit name: tubecircuit_standard_08\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "C2 N001 dcinput {C2}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// Describes the same DC circuit as stage 06, as the two differ only in C21, which is absent from
// both versions of this deck.
const char* const tubecircuit_standard_08_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_08\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const tubecircuit_standard_08_dcSweep =
    "* Circuit name: tubecircuit_standard_08\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C2 is the only capacitor, so the treble lift depends on the pot alone. At position 0.1 the upper
// half is 225001 ohms and the wiper gets about 0.1 of N001 at low frequencies; above roughly 7
// kHz, where C2 matches that half, the share climbs. At the listed position of 1 the response is
// nearly flat.
const netlistPartData tubecircuit_standard_08_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "R1", 470000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_08_outputs[] = { "OutA" };
const char* const tubecircuit_standard_08_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_09
const char* const tubecircuit_standard_09_smallSignal =
    "* Circuit name: tubecircuit_standard_09\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// Only C1 opens the signal path here. The grid still finds ground through the lower half of the
// pot, and also through the upper half and R1.
const char* const tubecircuit_standard_09_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_09\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const tubecircuit_standard_09_dcSweep =
    "* Circuit name: tubecircuit_standard_09\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C21 with R3 alone has its corner at 1 / (2 pi * 1500 * 22 uF), about 4.8 Hz, so the cathode is
// held still over practically the whole audio band. In stage 01 the smaller capacitor and resistor
// put that corner near 234 Hz. With no C2, the pot lowers all frequencies alike as far as the
// listed parts go.
const netlistPartData tubecircuit_standard_09_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C21", 2.2e-05, "", 0 },
    { "R1", 470000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_09_outputs[] = { "OutA" };
const char* const tubecircuit_standard_09_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_10
const char* const tubecircuit_standard_10_smallSignal =
    "* Circuit name: tubecircuit_standard_10\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// The signal path is the same here as in the small-signal deck, because C21 touches only the
// cathode. R5, R1 and the pot form a plain resistive divider from InA to the grid.
const char* const tubecircuit_standard_10_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_10\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const tubecircuit_standard_10_dcSweep =
    "* Circuit name: tubecircuit_standard_10\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R1 and the pot together load the 1 k source with about 163 k, so N001 keeps 163195 / 164195 =
// 0.994 of InA. At position 1 the upper half takes almost nothing more, and nearly the full signal
// arrives at the grid.
const netlistPartData tubecircuit_standard_10_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C21", 2.2e-05, "", 0 },
    { "R1", 470000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_10_outputs[] = { "OutA" };
const char* const tubecircuit_standard_10_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_11
const char* const tubecircuit_standard_11_smallSignal =
    "* Circuit name: tubecircuit_standard_11\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 N002 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// N001 now hangs on R5 alone, carries no current and stays at the 0 V of InA. An offset at InA
// therefore cannot reach the grid, unlike in stages 10 and 12.
const char* const tubecircuit_standard_11_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_11\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N002 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const tubecircuit_standard_11_dcSweep =
    "* Circuit name: tubecircuit_standard_11\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The values are those of stage 09 less C21. The signal current through the unbypassed 1500 ohms
// of R3 moves the cathode along with the grid, which lowers the gain and evens out the curve for
// small signals.
const netlistPartData tubecircuit_standard_11_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C1", 4.7e-09, "", 0 },
    { "R1", 470000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_11_outputs[] = { "OutA" };
const char* const tubecircuit_standard_11_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tubecircuit_standard_12
const char* const tubecircuit_standard_12_smallSignal =
    "* Circuit name: tubecircuit_standard_12\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// As in stage 03, this repeats the small-signal deck because no capacitor is fitted. Any slope
// over frequency can come only from the tube model, not from a listed part.
const char* const tubecircuit_standard_12_withoutCapacitors =
    "* Circuit name: tubecircuit_standard_12\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU2 0 dcinput {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N001 dcinput {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// VHT, R3, R4 and the tube are the whole circuit here, so the other part values of this stage have
// no say in the sweep.
const char* const tubecircuit_standard_12_dcSweep =
    "* Circuit name: tubecircuit_standard_12\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The shortest list of the pot stages. RPOT_GAIN is the one row with 1 in its last field, here as
// in stages 05 to 11; keep it when copying a list for a new stage.
const netlistPartData tubecircuit_standard_12_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "R1", 470000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "RPOT_GAIN", 250000, "", 1 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const tubecircuit_standard_12_outputs[] = { "OutA" };
const char* const tubecircuit_standard_12_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{
// The fields are filled by position. The three decks are all plain text pointers, so swapping two
// of them would still compile and hand the wrong circuit to an analysis; the order is
// small-signal, without capacitors, DC sweep. The arrays they point to have static lifetime, so
// the pointers hold for the whole run.
const netlistModelData tubecircuit_standard_01 = {
    "tubecircuit_standard_01",
    "Standard tube circuit 01",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_01_smallSignal,
    tubecircuit_standard_01_withoutCapacitors,
    tubecircuit_standard_01_dcSweep,
    tubecircuit_standard_01_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_01_outputs,
    tubecircuit_standard_01_inputs,
    {},
    {},
    false
};

// A const at namespace scope is private to its source file unless it was declared extern before,
// so a record used elsewhere needs such a declaration ahead of its definition.
const netlistModelData tubecircuit_standard_02 = {
    "tubecircuit_standard_02",
    "Standard tube circuit 02",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_02_smallSignal,
    tubecircuit_standard_02_withoutCapacitors,
    tubecircuit_standard_02_dcSweep,
    tubecircuit_standard_02_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_02_outputs,
    tubecircuit_standard_02_inputs,
    {},
    {},
    false
};

// The first two decks hold the same text for this stage, yet both slots are filled so that the
// record has the same shape as the others.
const netlistModelData tubecircuit_standard_03 = {
    "tubecircuit_standard_03",
    "Standard tube circuit 03",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_03_smallSignal,
    tubecircuit_standard_03_withoutCapacitors,
    tubecircuit_standard_03_dcSweep,
    tubecircuit_standard_03_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_03_outputs,
    tubecircuit_standard_03_inputs,
    {},
    {},
    false
};

// The flags are bits joined with or, one for InA and one for OutA. They go with the node lists
// below them, so a stage with other signal nodes needs both changed. VPP appears in the input list
// but has no flag here.
const netlistModelData tubecircuit_standard_04 = {
    "tubecircuit_standard_04",
    "Standard tube circuit 04",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_04_smallSignal,
    tubecircuit_standard_04_withoutCapacitors,
    tubecircuit_standard_04_dcSweep,
    tubecircuit_standard_04_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_04_outputs,
    tubecircuit_standard_04_inputs,
    {},
    {},
    false
};

// First of the pot stages. The word bright in the title goes with C2 across the pot and is found
// on stages 05 to 08.
const netlistModelData tubecircuit_standard_05 = {
    "tubecircuit_standard_05",
    "Standard tube circuit 05 (with gainpot, bright)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_05_smallSignal,
    tubecircuit_standard_05_withoutCapacitors,
    tubecircuit_standard_05_dcSweep,
    tubecircuit_standard_05_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_05_outputs,
    tubecircuit_standard_05_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_06 = {
    "tubecircuit_standard_06",
    "Standard tube circuit 06 (with gainpot, bright)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_06_smallSignal,
    tubecircuit_standard_06_withoutCapacitors,
    tubecircuit_standard_06_dcSweep,
    tubecircuit_standard_06_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_06_outputs,
    tubecircuit_standard_06_inputs,
    {},
    {},
    false
};

// The third text is the same in all twelve records, so the name and the title are what tell the
// stages apart.
const netlistModelData tubecircuit_standard_07 = {
    "tubecircuit_standard_07",
    "Standard tube circuit 07 (with gainpot, bright)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_07_smallSignal,
    tubecircuit_standard_07_withoutCapacitors,
    tubecircuit_standard_07_dcSweep,
    tubecircuit_standard_07_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_07_outputs,
    tubecircuit_standard_07_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_08 = {
    "tubecircuit_standard_08",
    "Standard tube circuit 08 (with gainpot, bright)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_08_smallSignal,
    tubecircuit_standard_08_withoutCapacitors,
    tubecircuit_standard_08_dcSweep,
    tubecircuit_standard_08_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_08_outputs,
    tubecircuit_standard_08_inputs,
    {},
    {},
    false
};

// From here on the titles drop the word bright, as stages 09 to 12 have no C2.
const netlistModelData tubecircuit_standard_09 = {
    "tubecircuit_standard_09",
    "Standard tube circuit 09 (with gainpot)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_09_smallSignal,
    tubecircuit_standard_09_withoutCapacitors,
    tubecircuit_standard_09_dcSweep,
    tubecircuit_standard_09_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_09_outputs,
    tubecircuit_standard_09_inputs,
    {},
    {},
    false
};

const netlistModelData tubecircuit_standard_10 = {
    "tubecircuit_standard_10",
    "Standard tube circuit 10 (with gainpot)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_10_smallSignal,
    tubecircuit_standard_10_withoutCapacitors,
    tubecircuit_standard_10_dcSweep,
    tubecircuit_standard_10_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_10_outputs,
    tubecircuit_standard_10_inputs,
    {},
    {},
    false
};

// Each record has to name the arrays of its own stage. A deck paired with another stage's part
// list may lack a value: this small-signal deck needs C1, which the list of stage 10 does not
// have.
const netlistModelData tubecircuit_standard_11 = {
    "tubecircuit_standard_11",
    "Standard tube circuit 11 (with gainpot)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_11_smallSignal,
    tubecircuit_standard_11_withoutCapacitors,
    tubecircuit_standard_11_dcSweep,
    tubecircuit_standard_11_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_11_outputs,
    tubecircuit_standard_11_inputs,
    {},
    {},
    false
};

// A further stage needs the same set: three decks, a part list, the two node lists and a record
// like this one, with the circuit name in the decks kept equal to the first field.
const netlistModelData tubecircuit_standard_12 = {
    "tubecircuit_standard_12",
    "Standard tube circuit 12 (with gainpot)",
    "tube input simple cathode follower",
    "Tube stages",
    "140618",
    2,
    tubecircuit_standard_12_smallSignal,
    tubecircuit_standard_12_withoutCapacitors,
    tubecircuit_standard_12_dcSweep,
    tubecircuit_standard_12_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tubecircuit_standard_12_outputs,
    tubecircuit_standard_12_inputs,
    {},
    {},
    false
};

} // namespace netlistdata
