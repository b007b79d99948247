/*
 * Describes nine amplifier stages as constant SPICE texts and value tables, six of them built
 * round a 12AX7A_MZ triode and three purely passive. Each stage has a small-signal text driven by
 * an AC source, the same network without its capacitors, and a DC sweep text, and braced names in
 * those texts take their values from the stage's parts table. The records at the end tie texts,
 * tables, pins and flags together and are the only way in, since the tables have internal linkage.
 * A renamed element or node therefore has to change in the texts, the parts, the formulas and the
 * pin lists together.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// Ostrel 45 stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- os45_a
const char* const os45_a_smallSignal =
    "* Circuit name: os45_a\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "C5 cathode 0 {C5}\n"
    "R1 dcinput 0 {R1}\n"
    "C1 dcinput N002 {C1}\n"
    "C6 N002 0 {C6}\n"
    "R8 N002 N001 {R8}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// Capacitors carry no direct current, so dropping C1, C5 and C6 leaves the tube's operating point
// unchanged. R5 and R8 then lead to N002, where nothing else connects, and the grid node dcinput
// rests at 0 V through R1.
const char* const os45_a_withoutCapacitors =
    "* Circuit name: os45_a\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "R1 dcinput 0 {R1}\n"
    "R8 N002 N001 {R8}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The sweep source sits directly on the grid node, so the whole input path (VA, R5, R8, C1, C6) is
// left out. R1 stays but only loads an ideal source and cannot shift the result. The sweep runs
// from 0 to 1 V in steps of 0.1 V, which gives 11 points.
const char* const os45_a_dcSweep =
    "* Circuit name: os45_a\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R3 cathode 0 {R3}\n"
    "R1 dcinput 0 {R1}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R5 has no entry of its own because its value in the texts is {META_OUTZ_RInA}, the impedance of
// whatever drives the stage. The two names in angle brackets are formulas, so their number stays 0
// and the text counts. Both read the current through R4, so the plate resistor must keep that
// name. With 300 V on VPP and 1 mA in R4, for instance, <VPPInZ> comes to 300000 ohms. C6 works
// against R8 plus the source, 48000 ohms, and R1 in parallel, which puts the treble corner near 94
// kHz.
const netlistPartData os45_a_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 150000, "", 0 },
    { "R3", 1500, "", 0 },
    { "C5", 2.2e-5, "", 0 },
    { "R1", 470000, "", 0 },
    { "C1", 1e-7, "", 0 },
    { "C6", 3.9e-11, "", 0 },
    { "R8", 47000, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const os45_a_outputs[] = { "OutA" };
// VPP is listed as an input pin beside the signal because the supply node can be driven too;
// netlistPresence has no bit for it, so the record's flags name InA alone.
const char* const os45_a_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- os45_b
const char* const os45_b_smallSignal =
    "* Circuit name: os45_b\n"
    "C1 N002 N001 {C1}\n"
    "R1 N002 N004 {R1}\n"
    "C2 N002 N004 {C2}\n"
    "C3 N003 N002 {C3}\n"
    "R2 OutA 0 {R2}\n"
    "C4 OutA 0 {C4}\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1.XU1 0 OutB {RPOT_B*POSITION_RPOT_B+1}\n"
    "R2.XU1 N004 OutB {RPOT_B*(1-POSITION_RPOT_B)+1}\n"
    "R1.XU2 0 OutA {RPOT_A*POSITION_RPOT_A+1}\n"
    "R2.XU2 N003 OutA {RPOT_A*(1-POSITION_RPOT_A)+1}\n";
// Each pot is written as two resistors that meet at the wiper. The +1 in both halves keeps them
// above zero ohms at the end stops: RPOT_A at position 0 gives 1 and 1000001 ohms, at 0.5 it gives
// 500001 twice. Without it a resistor of 0 ohms would appear, which a conductance-based solver
// cannot divide by.
const char* const os45_b_withoutCapacitors =
    "* Circuit name: os45_b\n"
    "R1 N002 N004 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1.XU1 0 OutB {RPOT_B*POSITION_RPOT_B+1}\n"
    "R2.XU1 N004 OutB {RPOT_B*(1-POSITION_RPOT_B)+1}\n"
    "R1.XU2 0 OutA {RPOT_A*POSITION_RPOT_A+1}\n"
    "R2.XU2 N003 OutA {RPOT_A*(1-POSITION_RPOT_A)+1}\n";
const char* const os45_b_dcSweep =
    "* Circuit name: os45_b\n"
    "C1 N002 N001 {C1}\n"
    "R1 N002 N004 {R1}\n"
    "C2 N002 N004 {C2}\n"
    "C3 N003 N002 {C3}\n"
    "R2 OutA 0 {R2}\n"
    "C4 OutA 0 {C4}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1.XU1 0 OutB {RPOT_B*POSITION_RPOT_B+1}\n"
    "R2.XU1 N004 OutB {RPOT_B*(1-POSITION_RPOT_B)+1}\n"
    "R1.XU2 0 OutA {RPOT_A*POSITION_RPOT_A+1}\n"
    "R2.XU2 N003 OutA {RPOT_A*(1-POSITION_RPOT_A)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// After C1 the signal splits at N002. RPOT_B is fed through R1 with C2 across it, so treble
// bypasses the 680000 ohms, while RPOT_A is fed through the small C3 and so loses bass. The corner
// of R1 with C2 lies near 234 Hz. Each RPOT entry needs its POSITION partner, since the texts
// multiply the two.
const netlistPartData os45_b_parts[] = {
    { "C1", 4.7e-8, "", 0 },
    { "R1", 680000, "", 0 },
    { "C2", 1e-9, "", 0 },
    { "C3", 4.7e-10, "", 0 },
    { "R2", 2200000, "", 0 },
    { "C4", 4.7e-10, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "RPOT_A", 1000000, "", 7 },
    { "RPOT_B", 250000, "", 7 },
    { "POSITION_RPOT_A", 0.5, "", 0 },
    { "POSITION_RPOT_B", 0.5, "", 0 },
};
// Both wipers are outputs: OutA belongs to RPOT_A and carries R2 and C4 as its load, OutB belongs
// to RPOT_B and has no load in these texts.
const char* const os45_b_outputs[] = { "OutA", "OutB" };
const char* const os45_b_inputs[] = { "InA" };

// ---------------------------------------------------------------- os45_c
const char* const os45_c_smallSignal =
    "* Circuit name: os45_c\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {fVPPdefault}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "C5 cathode 0 {C5}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The grid is coupled to InA through R5 alone, with no series capacitor, so R5 must stay here: it
// is the grid's only path to 0 V. Any direct voltage at InA would reach the grid and move the
// bias.
const char* const os45_c_withoutCapacitors =
    "* Circuit name: os45_c\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {fVPPdefault}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// R5 goes in this text because VDCINPUT now sets the grid voltage; the supply, R4, R3 and the tube
// are all that shape the curve.
const char* const os45_c_dcSweep =
    "* Circuit name: os45_c\n"
    "VHT2 VPP 0 {fVPPdefault}\n"
    "R4 VPP OutA {R4}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The supply value comes from fVPPdefault here, where the other tube stages use VHT2, so an edit
// that looks for VHT2 in all stages misses this one. C5 is small: with R3 alone its corner is near
// 226 Hz, against about 5 Hz for the 2.2e-5 F and 1500 ohms of os45_a, so the cathode is bypassed
// for the upper range only.
const netlistPartData os45_c_parts[] = {
    { "R4", 150000, "", 0 },
    { "R3", 1500, "", 0 },
    { "C5", 4.7e-7, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "fVPPdefault", 300, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const os45_c_outputs[] = { "OutA" };
const char* const os45_c_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- os45_d
const char* const os45_d_smallSignal =
    "* Circuit name: os45_d\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "C5 cathode 0 {C5}\n"
    "C2 N001 N002 {C2}\n"
    "C3 dcinput N001 {C3}\n"
    "R6 dcinput N001 {R6}\n"
    "R8 dcinput 0 {R8}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// Without C2 and C3, R6 hangs from the grid node to the otherwise unconnected N001 and carries no
// current. R8 alone holds the grid at 0 V.
const char* const os45_d_withoutCapacitors =
    "* Circuit name: os45_d\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "R6 dcinput N001 {R6}\n"
    "R8 dcinput 0 {R8}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const os45_d_dcSweep =
    "* Circuit name: os45_d\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R3 cathode 0 {R3}\n"
    "R8 dcinput 0 {R8}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R6 and R8 halve the signal at low frequencies, since both are 470000 ohms. C3 bridges R6, so
// from about 720 Hz upwards the division fades and treble reaches the grid at more than half
// strength. Changing either resistor alters both the level and this corner.
const netlistPartData os45_d_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 100000, "", 0 },
    { "R3", 1000, "", 0 },
    { "C5", 2.2e-5, "", 0 },
    { "C2", 1e-9, "", 0 },
    { "C3", 4.7e-10, "", 0 },
    { "R6", 470000, "", 0 },
    { "R8", 470000, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const os45_d_outputs[] = { "OutA" };
const char* const os45_d_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- os45_e
const char* const os45_e_smallSignal =
    "* Circuit name: os45_e\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R4 N002 N001 {R4}\n"
    "C5 N002 N003 {C5}\n"
    "R5 N003 N004 {R5}\n"
    "C6 N004 0 {C6}\n"
    "R1.XU3 0 OutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU3 N003 OutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// With C5 gone nothing joins N002 to N003, so the pot and R5 are cut off from InA. That matches
// the direct-current state of the full network, where C5 blocks.
const char* const os45_e_withoutCapacitors =
    "* Circuit name: os45_e\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R4 N002 N001 {R4}\n"
    "R5 N003 N004 {R5}\n"
    "R1.XU3 0 OutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU3 N003 OutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const os45_e_dcSweep =
    "* Circuit name: os45_e\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R4 N002 N001 {R4}\n"
    "C5 N002 N003 {C5}\n"
    "R5 N003 N004 {R5}\n"
    "C6 N004 0 {C6}\n"
    "R1.XU3 0 OutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU3 N003 OutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The large R4 feeding a pot of only 10000 ohms makes this a heavy attenuator. With C5 taken as a
// short and C6 as open, N003 gets 10002 / (65000 + 1000000 + 10002), about 0.0093 of the input,
// and the wiper at 0.5 half of that. R5 in series with C6 shunts N003 further as frequency rises;
// R5 limits that loss, so it levels out instead of growing without end.
const netlistPartData os45_e_parts[] = {
    { "R4", 1000000, "", 0 },
    { "C5", 2.2e-8, "", 0 },
    { "R5", 10000, "", 0 },
    { "C6", 1.5e-8, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "RPOT_GAIN", 10000, "", 7 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
};
const char* const os45_e_outputs[] = { "OutA" };
const char* const os45_e_inputs[] = { "InA" };

// ---------------------------------------------------------------- os45_f
const char* const os45_f_smallSignal =
    "* Circuit name: os45_f\n"
    "VA InA 0 0 AC 0 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 cathode 0 {R2}\n"
    "C1 OutC OutA {C1}\n"
    "R7 dcinput N001 {R7}\n"
    "R9 dcinput OutC {R9}\n"
    "C4 OutC 0 {C4}\n"
    "C6 cathode 0 {C6}\n"
    "R10 dcinput N002 {R10}\n"
    "VB InB 0 0 AC 1 0\n"
    "R1 N002 InB {META_OUTZ_RInB}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The unit AC signal is on InB while InA has AC 0. InA still belongs in the text, because a source
// of 0 V acts as a signal ground and keeps R7 and R5 loading the mixing node. With C1 and C4
// removed, R9 leads to an otherwise open OutC, and the grid finds its 0 V through R7 and R10.
const char* const os45_f_withoutCapacitors =
    "* Circuit name: os45_f\n"
    "VA InA 0 0 AC 0 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 cathode 0 {R2}\n"
    "R7 dcinput N001 {R7}\n"
    "R9 dcinput OutC {R9}\n"
    "R10 dcinput N002 {R10}\n"
    "VB InB 0 0 AC 1 0\n"
    "R1 N002 InB {META_OUTZ_RInB}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const os45_f_dcSweep =
    "* Circuit name: os45_f\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R2 cathode 0 {R2}\n"
    "R9 dcinput OutC {R9}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R7 and R10 mix the two inputs at the grid, InA through 150000 ohms and InB through 220000, so
// InA weighs more at equal source impedance. R9 returns part of OutC to the same node; as the
// plate inverts, this is negative feedback. C4 shunts OutC and takes off treble.
const netlistPartData os45_f_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 100000, "", 0 },
    { "R2", 1500, "", 0 },
    { "C1", 4.7e-8, "", 0 },
    { "R7", 150000, "", 0 },
    { "R9", 2200000, "", 0 },
    { "C4", 1.5e-9, "", 0 },
    { "C6", 2.2e-5, "", 0 },
    { "R10", 220000, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "META_OUTZ_RInB", 65000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
// The output is taken behind C1, so OutC carries the signal without the direct voltage of the
// plate node OutA.
const char* const os45_f_outputs[] = { "OutC" };
// Two signal inputs need two source impedances, META_OUTZ_RInA and META_OUTZ_RInB, and both are in
// the parts table.
const char* const os45_f_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- os45_g
const char* const os45_g_smallSignal =
    "* Circuit name: os45_g\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "C2 N003 N001 {C2}\n"
    "C3 N005 N004 {C3}\n"
    "C4 N007 N004 {C4}\n"
    "R1 N001 N004 {R1}\n"
    "R2 0 N002 {R2}\n"
    "R6 N003 N002 {R6}\n"
    "R1.XU1 N005 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N003 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 0 N007 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU2 N006 N007 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n";
// RPOT_BASS appears as a single resistor between N005 and N006, because it works as a variable
// resistor with no separate wiper node. At position 0 it is 1 ohm, at 0.5 it is 500001. Treble and
// mid keep both halves, since OutA and N007 are their wipers.
const char* const os45_g_withoutCapacitors =
    "* Circuit name: os45_g\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1 N001 N004 {R1}\n"
    "R2 0 N002 {R2}\n"
    "R6 N003 N002 {R6}\n"
    "R1.XU1 N005 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N003 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 0 N007 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU2 N006 N007 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n";
const char* const os45_g_dcSweep =
    "* Circuit name: os45_g\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "C2 N003 N001 {C2}\n"
    "C3 N005 N004 {C3}\n"
    "C4 N007 N004 {C4}\n"
    "R1 N001 N004 {R1}\n"
    "R2 0 N002 {R2}\n"
    "R6 N003 N002 {R6}\n"
    "R1.XU1 N005 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N003 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 0 N007 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU2 N006 N007 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R6 is a link rather than a real load: at 1 ohm it ties N003 to N002, so C1 and C2 both feed the
// treble pot. Taking it out leaves the pot with C2 alone, 2.7e-10 F instead of about 4.73e-8 F,
// and so with treble only.
const netlistPartData os45_g_parts[] = {
    { "C1", 4.7e-8, "", 0 },
    { "C2", 2.7e-10, "", 0 },
    { "C3", 2.2e-8, "", 0 },
    { "C4", 2.2e-8, "", 0 },
    { "R1", 68000, "", 0 },
    { "R2", 220000, "", 0 },
    { "R6", 1, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "RPOT_TREBLE", 250000, "", 7 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_BASS", 1000000, "", 7 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 20000, "", 7 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
};
// The lists run by position, and each names the elements to leave out there. Position 0 drops R6;
// position 1, the default, has an empty list and keeps it, so the untouched model is the one with
// N002 and N003 joined. The entry must match the element name used in the texts.
const netlistSwitchData os45_g_switches[] = {
    { "SWITCH_BOOST", 1, { "R6", "", "", "" } },
};
const char* const os45_g_outputs[] = { "OutA" };
const char* const os45_g_inputs[] = { "InA" };

// ---------------------------------------------------------------- os45_h
const char* const os45_h_smallSignal =
    "* Circuit name: os45_h\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 0 0\n"
    "R1 N003 InB {META_OUTZ_RInB}\n"
    "C2 N001 dcinput {C2}\n"
    "R6 dcinput 0 {R6}\n"
    "C3 cathode N005 {C3}\n"
    "C5 N005 N006 {C5}\n"
    "R8 N006 0 {R8}\n"
    "R11 N004 N005 {R11}\n"
    "R12 N003 N004 {R12}\n"
    "C7 N003 N004 {C7}\n"
    "R13 cathode 0 {R13}\n"
    "C8 N001 N002 {C8}\n"
    "R14 N002 0 {R14}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// Here InA carries the unit signal and InB is held at AC 0, the reverse of os45_f. C2 and C3
// isolate grid and cathode from the rest at direct current, so R6 and R13 alone fix the bias,
// whatever the other resistors do.
const char* const os45_h_withoutCapacitors =
    "* Circuit name: os45_h\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 0 0\n"
    "R1 N003 InB {META_OUTZ_RInB}\n"
    "R6 dcinput 0 {R6}\n"
    "R8 N006 0 {R8}\n"
    "R11 N004 N005 {R11}\n"
    "R12 N003 N004 {R12}\n"
    "R13 cathode 0 {R13}\n"
    "R14 N002 0 {R14}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The cathode resistor is R13 in this stage, not R3 or R2, and it must stay because its voltage
// drop is part of the grid-to-cathode voltage being swept.
const char* const os45_h_dcSweep =
    "* Circuit name: os45_h\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R13 cathode 0 {R13}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// InA drives the grid through C2, while InB reaches the cathode through R12 with C7 across it,
// then R11 and C3. A signal at the grid comes out inverted at OutA, one at the cathode does not.
// C5 with R8 shunts N005, and C8 with R14 merely loads N001, as N002 leads nowhere else.
const netlistPartData os45_h_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 100000, "", 0 },
    { "C2", 1e-7, "", 0 },
    { "R6", 1000000, "", 0 },
    { "C3", 2.2e-5, "", 0 },
    { "C5", 2e-7, "", 0 },
    { "R8", 10000, "", 0 },
    { "R11", 100000, "", 0 },
    { "R12", 220000, "", 0 },
    { "C7", 4.7e-9, "", 0 },
    { "R13", 1500, "", 0 },
    { "C8", 1e-7, "", 0 },
    { "R14", 1000000, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "META_OUTZ_RInB", 65000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const os45_h_outputs[] = { "OutA" };
const char* const os45_h_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- os45_i
const char* const os45_i_smallSignal =
    "* Circuit name: os45_i\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 cathode OutB {R2}\n"
    "R7 OutB 0 {R7}\n"
    "R9 dcinput OutB {R9}\n"
    "C1 dcinput N001 {C1}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// The grid resistor R9 returns to OutB and not to ground, so without C1 the grid takes the direct
// voltage of OutB. The bias is then the drop across R2 alone, although R7 lifts the whole cathode
// circuit.
const char* const os45_i_withoutCapacitors =
    "* Circuit name: os45_i\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 cathode OutB {R2}\n"
    "R7 OutB 0 {R7}\n"
    "R9 dcinput OutB {R9}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const os45_i_dcSweep =
    "* Circuit name: os45_i\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R2 cathode OutB {R2}\n"
    "R7 OutB 0 {R7}\n"
    "R9 dcinput OutB {R9}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R4 and R7 are equal on purpose of balance: nearly the same current flows through both, so OutA
// and OutB swing by almost equal amounts in opposite directions. Changing one of the two 68000 ohm
// values without the other upsets this.
const netlistPartData os45_i_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 68000, "", 0 },
    { "R2", 1500, "", 0 },
    { "R7", 68000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "C1", 1e-7, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
// OutA is the plate and OutB the top of R7, below the bias resistor R2, so both sit at a direct
// voltage well away from zero.
const char* const os45_i_outputs[] = { "OutA", "OutB" };
const char* const os45_i_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{

// The fields are filled by position, so their order must follow netlistModelData; two neighbouring
// texts swapped by mistake would still compile. The spans take their lengths from the arrays,
// which have static lifetime, so a new part needs no count. The empty braces stand for no
// switches, aliases, options or update restrictions. The kind is 2 in the records whose texts hold
// a tube and 1 in the passive ones.
const netlistModelData os45_a = {
    "os45_a",
    "1st stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    2,
    os45_a_smallSignal,
    os45_a_withoutCapacitors,
    os45_a_dcSweep,
    os45_a_parts,
    {},
    netlistHasInA | netlistHasOutA,
    os45_a_outputs,
    os45_a_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData os45_b = {
    "os45_b",
    "2nd stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    1,
    os45_b_smallSignal,
    os45_b_withoutCapacitors,
    os45_b_dcSweep,
    os45_b_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB,
    os45_b_outputs,
    os45_b_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData os45_c = {
    "os45_c",
    "3rd stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    2,
    os45_c_smallSignal,
    os45_c_withoutCapacitors,
    os45_c_dcSweep,
    os45_c_parts,
    {},
    netlistHasInA | netlistHasOutA,
    os45_c_outputs,
    os45_c_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData os45_d = {
    "os45_d",
    "4th stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    2,
    os45_d_smallSignal,
    os45_d_withoutCapacitors,
    os45_d_dcSweep,
    os45_d_parts,
    {},
    netlistHasInA | netlistHasOutA,
    os45_d_outputs,
    os45_d_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData os45_e = {
    "os45_e",
    "5th stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    1,
    os45_e_smallSignal,
    os45_e_withoutCapacitors,
    os45_e_dcSweep,
    os45_e_parts,
    {},
    netlistHasInA | netlistHasOutA,
    os45_e_outputs,
    os45_e_inputs,
    {},
    {},
    false,
    {}
};

// This record and os45_h set the flag for InB, matching the VB source in their texts.
const netlistModelData os45_f = {
    "os45_f",
    "6th stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    2,
    os45_f_smallSignal,
    os45_f_withoutCapacitors,
    os45_f_dcSweep,
    os45_f_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutC,
    os45_f_outputs,
    os45_f_inputs,
    {},
    {},
    false,
    {}
};

// The category text holds two lines, so the stage is filed under two categories; the newline is
// the separator and a blank would not do. It is also the one record here that passes a switch
// table.
const netlistModelData os45_g = {
    "os45_g",
    "7th stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages\nTonestacks",
    "140618",
    1,
    os45_g_smallSignal,
    os45_g_withoutCapacitors,
    os45_g_dcSweep,
    os45_g_parts,
    os45_g_switches,
    netlistHasInA | netlistHasOutA,
    os45_g_outputs,
    os45_g_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData os45_h = {
    "os45_h",
    "8th stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    2,
    os45_h_smallSignal,
    os45_h_withoutCapacitors,
    os45_h_dcSweep,
    os45_h_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    os45_h_outputs,
    os45_h_inputs,
    {},
    {},
    false,
    {}
};

// The flag for OutB has to go with the second name in os45_i_outputs, as it does in os45_b.
const netlistModelData os45_i = {
    "os45_i",
    "9th stage of the Ostrel 45",
    "ostrel 45 tube",
    "Tube stages",
    "140618",
    2,
    os45_i_smallSignal,
    os45_i_withoutCapacitors,
    os45_i_dcSweep,
    os45_i_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB,
    os45_i_outputs,
    os45_i_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
