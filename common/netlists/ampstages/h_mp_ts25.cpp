/*
 * Supplies SPICE netlists and part values for three long tail pair splitters and one gain stage
 * with a cathode resistor, and binds them into one record per circuit. For a circuit, the full
 * netlist, the one without capacitors and the DC sweep share part and node names, and the parts
 * table gives the values for the names in braces. Its expressions refer to those parts and nodes
 * as well, so a rename has to be carried through texts, table, switches and restrictions together.
 * Pots are written as resistors computed from a total value and a position, with 1 ohm added so
 * that they do not reach zero.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// H, MP and ts25 phase splitters and stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- amp_h_ltp
const char* const amp_h_ltp_smallSignal =
    "* Circuit name: amp_h_ltp\n"
    "VHT VPP 0 {VHT}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "C6 N002 N001 {C6}\n"
    "R10 N003 N002 {R10}\n"
    "R12 N003 0 {R12}\n"
    "C7 dcinput N003 {C7}\n"
    "R13 VPP OutA {R13}\n"
    "R14 dcinput N005 {R14}\n"
    "R15 cathode N005 {R15}\n"
    "R16 VPP OutB {R16}\n"
    "R17 N005 grid2 {R17}\n"
    "C9 N004 grid2 {C9}\n"
    "R18 N005 N004 {R18}\n"
    "R19 N004 0 {R19}\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "R20 N001 InA {META_OUTZ_RInA}\n"
    "C8 N004 N007 {C8}\n"
    "C10 N004 N008 {C10}\n"
    "R21 N010 0 {R21}\n"
    "R22 N009 N012 {R22}\n"
    "C11 N009 N011 {C11}\n"
    "R23 N011 0 {R23}\n"
    "Cb1 InB N006 {Cb1}\n"
    "Rb1 N006 N004 {Rb1}\n"
    "Rb2 N006 N004 {Rb2}\n"
    ";live_update_restriction POSITION_RPOT_DEEP InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_VOLUME1 InA\n"
    ";live_update_restriction POSITION_RPOT_VOLUME2 InA\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU5 N003 0 {RPOT_VOLUME2*POSITION_RPOT_VOLUME2+1}\n"
    "R1.XU8 N003 0 {RPOT_VOLUME1*POSITION_RPOT_VOLUME1+1}\n"
    "R1.XU10 N007 N010 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R1.XU11 N008 N009 {RPOT_DEEP*POSITION_RPOT_DEEP+1}\n"
    "XU9 N012 N011 N012 ideal_opamp\n";
// With C6 to C11 and Cb1 gone, the volume network around N003, the presence branch and the op-amp
// circuit lose their link to the tubes. N006 becomes a dead end, so Rb1 and Rb2 carry no current.
// The bias of the pair therefore depends on none of the four pots.
const char* const amp_h_ltp_withoutCapacitors =
    "* Circuit name: amp_h_ltp\n"
    "VHT VPP 0 {VHT}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R10 N003 N002 {R10}\n"
    "R12 N003 0 {R12}\n"
    "R13 VPP OutA {R13}\n"
    "R14 dcinput N005 {R14}\n"
    "R15 cathode N005 {R15}\n"
    "R16 VPP OutB {R16}\n"
    "R17 N005 grid2 {R17}\n"
    "R18 N005 N004 {R18}\n"
    "R19 N004 0 {R19}\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "R20 N001 InA {META_OUTZ_RInA}\n"
    "R21 N010 0 {R21}\n"
    "R22 N009 N012 {R22}\n"
    "R23 N011 0 {R23}\n"
    "Rb1 N006 N004 {Rb1}\n"
    "Rb2 N006 N004 {Rb2}\n"
    ";live_update_restriction POSITION_RPOT_DEEP InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_VOLUME1 InA\n"
    ";live_update_restriction POSITION_RPOT_VOLUME2 InA\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU5 N003 0 {RPOT_VOLUME2*POSITION_RPOT_VOLUME2+1}\n"
    "R1.XU8 N003 0 {RPOT_VOLUME1*POSITION_RPOT_VOLUME1+1}\n"
    "R1.XU10 N007 N010 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R1.XU11 N008 N009 {RPOT_DEEP*POSITION_RPOT_DEEP+1}\n"
    "XU9 N012 N011 N012 ideal_opamp\n";
// Leaves out the groups that are cut off at DC and lets VDCINPUT hold dcinput. The cathodes reach
// ground through R15, R18 and R19, 680 + 10000 + 4700 = 15380 ohms. The restriction lines name
// pots that have no element in this text; as comments to SPICE they have no effect on the sweep.
const char* const amp_h_ltp_dcSweep =
    "* Circuit name: amp_h_ltp\n"
    "VHT VPP 0 {VHT}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R13 VPP OutA {R13}\n"
    "R14 dcinput N005 {R14}\n"
    "R15 cathode N005 {R15}\n"
    "R16 VPP OutB {R16}\n"
    "R17 N005 grid2 {R17}\n"
    "R18 N005 N004 {R18}\n"
    "R19 N004 0 {R19}\n"
    ";live_update_restriction POSITION_RPOT_DEEP InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_VOLUME1 InA\n"
    ";live_update_restriction POSITION_RPOT_VOLUME2 InA\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// U9 with C11, R22 and R23 is a gyrator: U9 follows N011, so N009 behaves like a coil of R22 * R23
// * C11 = 47 * 56000 * 4.7e-7, about 1.24 H. In series with C10 and the deep pot it shunts N004 to
// ground, with its resonance near 96 Hz. Less feedback is left there, so bass output rises. A
// change to R22, R23, C11 or C10 moves that frequency. The pot sets the depth: 1 ohm in series at
// position 0 gives the strongest effect, 25001 ohms at position 1 the weakest.
const netlistPartData amp_h_ltp_parts[] = {
    { "VHT", 335, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C6", 2.2e-8, "", 0 },
    { "R10", 220000, "", 0 },
    { "R12", 1000000, "", 0 },
    { "C7", 2.2e-8, "", 0 },
    { "R13", 100000, "", 0 },
    { "R14", 1000000, "", 0 },
    { "R15", 680, "", 0 },
    { "R16", 120000, "", 0 },
    { "R17", 1000000, "", 0 },
    { "C9", 1e-7, "", 0 },
    { "R18", 10000, "", 0 },
    { "R19", 4700, "", 0 },
    { "C8", 1e-6, "", 0 },
    { "C10", 2.2e-6, "", 0 },
    { "R21", 680, "", 0 },
    { "R22", 47, "", 0 },
    { "C11", 4.7e-7, "", 0 },
    { "R23", 56000, "", 0 },
    { "Cb1", 4.7e-8, "", 0 },
    { "Rb1", 100000, "", 0 },
    { "Rb2", 22000, "", 0 },
    { "<gm.u6>", 0, "{-fabs(dIR13/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u7>", 0, "{-fabs(dIR16/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR13+IR16)}", 0 },
    { "POSITION_RPOT_PRESENCE", 1, "", 0 },
    { "RPOT_PRESENCE", 25000, "", 1 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "POSITION_RPOT_VOLUME1", 1, "", 0 },
    { "RPOT_VOLUME1", 100000, "", 1 },
    { "POSITION_RPOT_VOLUME2", 1, "", 0 },
    { "RPOT_VOLUME2", 100000, "", 1 },
    { "POSITION_RPOT_DEEP", 1, "", 0 },
    { "RPOT_DEEP", 25000, "", 1 },
    { "U6", 0, "12AX7A_MZ", 0 },
    { "U7", 0, "12AX7A_MZ", 0 },
    { "U9", 0, "ideal_opamp", 0 },
};
// The entries name the pot instances, which appear in the netlist as R1.XU5 and R1.XU8. Both lie
// from N003 to ground and set the level as the lower leg of a divider. With one of them at 100001
// ohms in parallel with R12, N003 has about 90900 ohms against the 320000 ohms of META_OUTZ_RInA
// and R10, so roughly 0.22 of InA gets through. With both in circuit the leg would be about half
// as large and the level lower.
const netlistSwitchData amp_h_ltp_switches[] = {
    { "SWITCH_VOLUMESELECT", 0, { "xu5", "xu8", "", "" } },
};
const char* const amp_h_ltp_outputs[] = { "OutA", "OutB" };
const char* const amp_h_ltp_inputs[] = { "InA", "InB", "VPP" };
// The volume pots load N003, on the way in from InA, while the deep and presence pots hang on
// N004, where the feedback from InB arrives. The pairs mirror the live_update_restriction lines in
// the netlists, so change both together.
const netlistAliasData amp_h_ltp_restrictions[] = {
    { "POSITION_RPOT_DEEP", "InB" },
    { "POSITION_RPOT_PRESENCE", "InB" },
    { "POSITION_RPOT_VOLUME1", "InA" },
    { "POSITION_RPOT_VOLUME2", "InA" },
};

// ---------------------------------------------------------------- amp_h_ltp_v2
const char* const amp_h_ltp_v2_smallSignal =
    "* Circuit name: amp_h_ltp_v2\n"
    "VHT VPP 0 {VHT}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "C6 N002 N001 {C6}\n"
    "R10 N003 N002 {R10}\n"
    "R12 N003 0 {R12}\n"
    "C7 dcinput N003 {C7}\n"
    "R13 VPP OutA {R13}\n"
    "R14 dcinput N005 {R14}\n"
    "R15 cathode N005 {R15}\n"
    "R16 VPP OutB {R16}\n"
    "R17 N005 grid2 {R17}\n"
    "C9 N004 grid2 {C9}\n"
    "R18 N005 N004 {R18}\n"
    "R19 N004 0 {R19}\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "R20 N001 InA {META_OUTZ_RInA}\n"
    "C8 N004 N008 {C8}\n"
    "C10 N006 N004 {C10}\n"
    "R21 N009 0 {R21}\n"
    "Cb1 InB N007 {Cb1}\n"
    "Rb1 N007 N006 {Rb1}\n"
    "Rb2 N007 N006 {Rb2}\n"
    ";live_update_restriction POSITION_RPOT_DEEP InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_VOLUME1 InA\n"
    ";live_update_restriction POSITION_RPOT_VOLUME2 InA\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU5 N003 0 {RPOT_VOLUME2*POSITION_RPOT_VOLUME2+1}\n"
    "R1.XU8 N003 0 {RPOT_VOLUME1*POSITION_RPOT_VOLUME1+1}\n"
    "R1.XU10 N008 N009 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R1.XU11 N006 N004 {RPOT_DEEP*POSITION_RPOT_DEEP+1}\n";
// Taking out C10 leaves the deep pot as the sole link between N006 and N004, but with Cb1 gone as
// well no direct current flows there. C8 cuts off the presence pot and R21 in the same way, so the
// bias again does not depend on pot positions.
const char* const amp_h_ltp_v2_withoutCapacitors =
    "* Circuit name: amp_h_ltp_v2\n"
    "VHT VPP 0 {VHT}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R10 N003 N002 {R10}\n"
    "R12 N003 0 {R12}\n"
    "R13 VPP OutA {R13}\n"
    "R14 dcinput N005 {R14}\n"
    "R15 cathode N005 {R15}\n"
    "R16 VPP OutB {R16}\n"
    "R17 N005 grid2 {R17}\n"
    "R18 N005 N004 {R18}\n"
    "R19 N004 0 {R19}\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "R20 N001 InA {META_OUTZ_RInA}\n"
    "R21 N009 0 {R21}\n"
    "Rb1 N007 N006 {Rb1}\n"
    "Rb2 N007 N006 {Rb2}\n"
    ";live_update_restriction POSITION_RPOT_DEEP InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_VOLUME1 InA\n"
    ";live_update_restriction POSITION_RPOT_VOLUME2 InA\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU5 N003 0 {RPOT_VOLUME2*POSITION_RPOT_VOLUME2+1}\n"
    "R1.XU8 N003 0 {RPOT_VOLUME1*POSITION_RPOT_VOLUME1+1}\n"
    "R1.XU10 N008 N009 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R1.XU11 N006 N004 {RPOT_DEEP*POSITION_RPOT_DEEP+1}\n";
// The tubes, their plate resistors and the tail have the same values and connections as in
// amp_h_ltp, so the two sweeps describe the same DC behaviour. A bias change meant for both
// circuits has to be made in both sets of data.
const char* const amp_h_ltp_v2_dcSweep =
    "* Circuit name: amp_h_ltp_v2\n"
    "VHT VPP 0 {VHT}\n"
    "RGRIDSHORT dcinput grid2 {RGRIDSHORT}\n"
    "R13 VPP OutA {R13}\n"
    "R14 dcinput N005 {R14}\n"
    "R15 cathode N005 {R15}\n"
    "R16 VPP OutB {R16}\n"
    "R17 N005 grid2 {R17}\n"
    "R18 N005 N004 {R18}\n"
    "R19 N004 0 {R19}\n"
    ";live_update_restriction POSITION_RPOT_DEEP InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_VOLUME1 InA\n"
    ";live_update_restriction POSITION_RPOT_VOLUME2 InA\n"
    "XU6 OutA dcinput cathode 12AX7A_MZ\n"
    "XU7 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C10 and the deep pot lie in parallel within the feedback path. At position 0 the pot is 1 ohm
// and bypasses C10, so bass is fed back in full; at position 1 it is 1000001 ohms and leaves the
// path to C10. C10 is about 95000 ohms at 100 Hz but 9500 ohms at 1 kHz, against 18033 ohms for
// Rb1 and Rb2 in parallel, so less bass returns and more comes out. In amp_h_ltp, C10 and
// RPOT_DEEP have other values and another role, so do not copy them across.
const netlistPartData amp_h_ltp_v2_parts[] = {
    { "VHT", 335, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C6", 2.2e-8, "", 0 },
    { "R10", 220000, "", 0 },
    { "R12", 1000000, "", 0 },
    { "C7", 2.2e-8, "", 0 },
    { "R13", 100000, "", 0 },
    { "R14", 1000000, "", 0 },
    { "R15", 680, "", 0 },
    { "R16", 120000, "", 0 },
    { "R17", 1000000, "", 0 },
    { "C9", 1e-7, "", 0 },
    { "R18", 10000, "", 0 },
    { "R19", 4700, "", 0 },
    { "C8", 1e-6, "", 0 },
    { "C10", 1.68e-8, "", 0 },
    { "R21", 680, "", 0 },
    { "Cb1", 4.7e-8, "", 0 },
    { "Rb1", 100000, "", 0 },
    { "Rb2", 22000, "", 0 },
    { "<gm.u6>", 0, "{-fabs(dIR13/(dVdcinput-dVcathode))}", 0 },
    { "<gm.u7>", 0, "{-fabs(dIR16/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR13+IR16)}", 0 },
    { "POSITION_RPOT_PRESENCE", 1, "", 0 },
    { "RPOT_PRESENCE", 25000, "", 1 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "POSITION_RPOT_VOLUME1", 1, "", 0 },
    { "RPOT_VOLUME1", 100000, "", 1 },
    { "POSITION_RPOT_VOLUME2", 1, "", 0 },
    { "RPOT_VOLUME2", 100000, "", 1 },
    { "POSITION_RPOT_DEEP", 1, "", 0 },
    { "RPOT_DEEP", 1000000, "", 1 },
    { "U6", 0, "12AX7A_MZ", 0 },
    { "U7", 0, "12AX7A_MZ", 0 },
};
// Same choice of pots as in amp_h_ltp. The names must follow the instances XU5 and XU8 if those
// are renumbered.
const netlistSwitchData amp_h_ltp_v2_switches[] = {
    { "SWITCH_VOLUMESELECT", 0, { "xu5", "xu8", "", "" } },
};
const char* const amp_h_ltp_v2_outputs[] = { "OutA", "OutB" };
const char* const amp_h_ltp_v2_inputs[] = { "InA", "InB", "VPP" };
// The deep pot lies in series with the feedback here instead of across it, but it still acts on
// the path from InB, so the pairs are the same as for amp_h_ltp.
const netlistAliasData amp_h_ltp_v2_restrictions[] = {
    { "POSITION_RPOT_DEEP", "InB" },
    { "POSITION_RPOT_PRESENCE", "InB" },
    { "POSITION_RPOT_VOLUME1", "InA" },
    { "POSITION_RPOT_VOLUME2", "InA" },
};

// ---------------------------------------------------------------- amp_ts25b
const char* const amp_ts25b_smallSignal =
    "* Circuit name: amp_ts25b\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 P001 InA {META_OUTZ_RInA}\n"
    "C1 N001 P001 {C1}\n"
    "R6 N002 dcinput {R6}\n"
    "R7 dcinput 0 {R7}\n"
    "R8 cathode 0 {R8}\n"
    "C2 cathode 0 {C2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 0 N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU1 N001 N002 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// Removing C1 separates the gain pot from InA, and R7 holds the grid at ground. Removing C2 does
// not move the bias, since R8 alone carries the direct current of the cathode.
const char* const amp_ts25b_withoutCapacitors =
    "* Circuit name: amp_ts25b\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 P001 InA {META_OUTZ_RInA}\n"
    "R6 N002 dcinput {R6}\n"
    "R7 dcinput 0 {R7}\n"
    "R8 cathode 0 {R8}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 0 N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU1 N001 N002 {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// VDCINPUT fixes the grid voltage whatever is connected to it, so R6, R7 and the gain pot can be
// dropped. R8 has to stay, because the voltage across it sets the grid-to-cathode voltage.
const char* const amp_ts25b_dcSweep =
    "* Circuit name: amp_ts25b\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R8 cathode 0 {R8}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The gain pot has two legs around N002. At position 0.5 each is 1000000 * 0.5 + 1 = 500001 ohms;
// the lower one, loaded by R6 and R7, gives N002 about 0.39 of the signal, and R6 with R7 halves
// that to about 0.2 at the grid. Position 1 passes the most signal, position 0 nearly none. C2
// bypasses R8 and so raises the gain above the bass range; R8 and C2 alone have their corner near
// 194 Hz. R4 carries the whole plate current, so it serves both <gm.v1a> and <VPPInZ>.
const netlistPartData amp_ts25b_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 110000, "", 0 },
    { "C1", 1e-8, "", 0 },
    { "R6", 470000, "", 0 },
    { "R7", 470000, "", 0 },
    { "R8", 820, "", 0 },
    { "C2", 1e-6, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "RPOT_GAIN", 1000000, "", 7 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const amp_ts25b_outputs[] = { "OutA" };
// No InB here: the stage has no feedback input, and its record leaves out that flag as well.
const char* const amp_ts25b_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- amp_mp_ltp
const char* const amp_mp_ltp_smallSignal =
    "* Circuit name: amp_mp_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N003 {C2}\n"
    "R3 N003 0 {R3}\n"
    "R4 N003 InB {R4}\n"
    "C4 N004 0 {C4}\n"
    "VB InB 0 AC 1 Rser=8\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R2 grid1 dcinput {R2}\n"
    "C1 dcinput N001 {C1}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU4 N003 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// R4 is not behind a capacitor, so it stays connected to InB even in this text. Seen from N003 it
// adds a path of 100000 ohms plus the source beside the 390 ohms of R3, which hardly shifts the
// bias.
const char* const amp_mp_ltp_withoutCapacitors =
    "* Circuit name: amp_mp_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R3 N003 0 {R3}\n"
    "R4 N003 InB {R4}\n"
    "VB InB 0 AC 1 Rser=8\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU4 N003 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// Both legs of the presence pot stay because they form a direct path from N003 to ground beside
// R3. Their sum is 2000 + 2 = 2002 ohms at any position, which brings the 390 ohms of R3 down to
// about 326. Turning the pot therefore does not change the sweep, but dropping it would. R4 goes
// together with InB.
const char* const amp_mp_ltp_dcSweep =
    "* Circuit name: amp_mp_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R3 N003 0 {R3}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU4 N003 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The presence pot works through C4, which ties N004 to ground at high frequencies. Position 1
// leaves 1 ohm between N003 and C4, so treble feedback is shunted away and treble output rises;
// position 0.5 leaves 1001 ohms and position 0 leaves 2001. R4 and R3 set the basic feedback to
// 390 / 100390, about 0.004 of InB before the pot loads it. The gm expression for U1 uses grid1,
// which R2 keeps within 1 ohm of dcinput.
const netlistPartData amp_mp_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R7", 24000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R11", 100000, "", 0 },
    { "R1", 82000, "", 0 },
    { "C2", 1e-7, "", 0 },
    { "R3", 390, "", 0 },
    { "R4", 100000, "", 0 },
    { "C4", 1e-6, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "R2", 1, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_PRESENCE", 0.5, "", 0 },
    { "RPOT_PRESENCE", 2000, "", 1 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
const char* const amp_mp_ltp_outputs[] = { "OutA", "OutB" };
const char* const amp_mp_ltp_inputs[] = { "InA", "InB", "VPP" };
// The presence pot sits at N003, where R4 brings in the feedback from InB. The semicolon line in
// the three netlists states the same pair.
const netlistAliasData amp_mp_ltp_restrictions[] = {
    { "POSITION_RPOT_PRESENCE", "InB" },
};

} // namespace

namespace netlistdata
{

// The initialiser goes by position, so the three netlists have to stand in the order full, without
// capacitors, DC sweep. The flags match the signal nodes in the output and input lists; VPP has
// none.
const netlistModelData amp_h_ltp = {
    "amp_h_ltp",
    "Long Tail Pair phase splitter with opamp presence and deep function",
    "demon diezel herbert ltp splitter power",
    "Tube stages",
    "140618",
    2,
    amp_h_ltp_smallSignal,
    amp_h_ltp_withoutCapacitors,
    amp_h_ltp_dcSweep,
    amp_h_ltp_parts,
    amp_h_ltp_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_h_ltp_outputs,
    amp_h_ltp_inputs,
    {},
    {},
    false,
    amp_h_ltp_restrictions
};

// The parts, netlists and restrictions must come from the amp_h_ltp_v2 set. The names in both sets
// are so alike that a mix-up would compile, yet the deep circuit and its nodes differ.
const netlistModelData amp_h_ltp_v2 = {
    "amp_h_ltp_v2",
    "Long Tail Pair phase splitter with presence and resonance function",
    "demon diezel herbert ltp splitter power",
    "Tube stages",
    "140817",
    2,
    amp_h_ltp_v2_smallSignal,
    amp_h_ltp_v2_withoutCapacitors,
    amp_h_ltp_v2_dcSweep,
    amp_h_ltp_v2_parts,
    amp_h_ltp_v2_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_h_ltp_v2_outputs,
    amp_h_ltp_v2_inputs,
    {},
    {},
    false,
    amp_h_ltp_v2_restrictions
};

// The empty braces after the parts and at the end stand for no switches and no restrictions, so
// the gain position is not tied to one input.
const netlistModelData amp_ts25b = {
    "amp_ts25b",
    "Gain stage",
    "kolbet tessaly 25",
    "Tube stages",
    "140618",
    2,
    amp_ts25b_smallSignal,
    amp_ts25b_withoutCapacitors,
    amp_ts25b_dcSweep,
    amp_ts25b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    amp_ts25b_outputs,
    amp_ts25b_inputs,
    {},
    {},
    false,
    {}
};

// Feedback is wired in for good here, so there are no switches, but the presence restriction is
// still needed at the end.
const netlistModelData amp_mp_ltp = {
    "amp_mp_ltp",
    "Long Tail Pair phase splitter of MP 50 (with feedback)",
    "tube ltp splitter power",
    "Tube stages",
    "140618",
    2,
    amp_mp_ltp_smallSignal,
    amp_mp_ltp_withoutCapacitors,
    amp_mp_ltp_dcSweep,
    amp_mp_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_mp_ltp_outputs,
    amp_mp_ltp_inputs,
    {},
    {},
    false,
    amp_mp_ltp_restrictions
};

} // namespace netlistdata
