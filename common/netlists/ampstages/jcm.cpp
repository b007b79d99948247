/*
 * Describes seven more stages as constant data, from triode gain stages through a diode clipper, a
 * tone stack and an op-amp to a phase splitter. As each record at the end is filled by position,
 * it ties together a full small-signal text, the same text without capacitor lines, a DC sweep
 * text, a parts table and the port lists. Values enter the texts through names in braces, so texts
 * and table have to agree. Two stages take a second input, InB, whose source has zero AC
 * amplitude; it adds no signal of its own when the response from InA is computed.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// JCM stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- jcm_a
const char* const jcm_a_smallSignal =
    "* Circuit name: jcm_a\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 dcinput 0 {R1}\n"
    "C21 cathode 0 {C21}\n"
    "C1 dcinput N001 {C1}\n"
    "C2 OutA dcinput {C2}\n"
    "R2 N001 InA {R2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// With C1 gone, R2 ends at an otherwise unconnected node and R1 alone keeps the grid at 0 V. The
// line starting with a semicolon is a comment in SPICE dialects that use that mark, so no
// transient run comes from it.
const char* const jcm_a_withoutCapacitors =
    "* Circuit name: jcm_a\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 dcinput 0 {R1}\n"
    "R2 N001 InA {R2}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// R1 stays in this text but only loads the ideal source VDCINPUT, so it does not alter the plate
// readings. The cathode and plate resistors are the ones that shape the result.
const char* const jcm_a_dcSweep =
    "* Circuit name: jcm_a\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 dcinput 0 {R1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C2 is just 22 pF, but it links plate to grid, so the stage's inverting gain multiplies its
// effect and trims the treble. C21 across R3 bypasses the cathode from about 87 Hz up, so lower
// notes get less gain. The source resistance is the ordinary part R2 here, not a META_OUTZ_RInA
// entry.
const netlistPartData jcm_a_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R3", 2700, "", 0 },
    { "R4", 100000, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C21", 6.8e-7, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "C2", 2.2e-11, "", 0 },
    { "R2", 20000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const jcm_a_outputs[] = { "OutA" };
const char* const jcm_a_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- jcm_b
const char* const jcm_b_smallSignal =
    "* Circuit name: jcm_b\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "C1 N003 N002 {C1}\n"
    "R1 N003 dcinput {R1}\n"
    "C2 N004 cathode {C2}\n"
    "R2 cathode N005 {R2}\n"
    "R3 cathode 0 {R3}\n"
    "C3 dcinput N001 {C3}\n"
    "C4 dcinput 0 {C4}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 0 0\n"
    "R6 N001 InB {R6}\n"
    "D1 N005 0 {D1}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 dcinput 0 {RPOT_SENS*POSITION_RPOT_SENS+1}\n"
    "R2.XU1 N004 0 {RPOT_SENS*(1-POSITION_RPOT_SENS)+1}\n";
// The pot half R1.XU1 is the grid's only DC path to ground once C1 is out, so it must stay in this
// text. R2.XU1 ties N004 to ground but carries no bias current, because C2 is what links that node
// to the cathode.
const char* const jcm_b_withoutCapacitors =
    "* Circuit name: jcm_b\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N003 dcinput {R1}\n"
    "R2 cathode N005 {R2}\n"
    "R3 cathode 0 {R3}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "VB InB 0 0 AC 0 0\n"
    "R6 N001 InB {R6}\n"
    "D1 N005 0 {D1}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 dcinput 0 {RPOT_SENS*POSITION_RPOT_SENS+1}\n"
    "R2.XU1 N004 0 {RPOT_SENS*(1-POSITION_RPOT_SENS)+1}\n";
// R2 and D1 form a second cathode path beside R3 that conducts only once the cathode is high
// enough to turn the diode on. They stay in the sweep because they make the cathode resistance
// depend on the current.
const char* const jcm_b_dcSweep =
    "* Circuit name: jcm_b\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R2 cathode N005 {R2}\n"
    "R3 cathode 0 {R3}\n"
    "R6 N001 InB {R6}\n"
    "D1 N005 0 {D1}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData jcm_b_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 220000, "", 0 },
    { "C1", 1e-8, "", 0 },
    { "R1", 100000, "", 0 },
    { "C2", 2.2e-7, "", 0 },
    { "R2", 2700, "", 0 },
    { "R3", 3300, "", 0 },
    { "C3", 1e-11, "", 0 },
    { "C4", 2.2e-10, "", 0 },
    { "R6", 10000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "META_OUTZ_RInB", 10000, "", 0 },
    { "RPOT_SENS", 220000, "", 13 },
    { "POSITION_RPOT_SENS", 0.5, "", 0 },
    { "D1", 0, "1N4007", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// InB reaches the grid through R6 and the 10 pF C3, so mainly its high frequencies get in. It is
// listed between InA and VPP.
const char* const jcm_b_outputs[] = { "OutA" };
const char* const jcm_b_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- jcm_c
const char* const jcm_c_smallSignal =
    "* Circuit name: jcm_c\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C5 dcinput N001 {C5}\n"
    "C6 N002 dcinput {C6}\n"
    "C7 OutA N002 {C7}\n"
    "R6 dcinput N002 {R6}\n"
    "R7 N003 0 {R7}\n"
    "D1 OutA N004 {D1}\n"
    "D2 N005 0 {D2}\n"
    "D3 0 N004 {D3}\n"
    "D4 N005 OutA {D4}\n"
    "D5 N004 N005 {D5}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "R1.XU2 N003 OutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 OutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// Without C5 the source no longer reaches dcinput. R7 returns the whole resistor chain to ground,
// so its nodes rest at 0 V and the diodes carry no current.
const char* const jcm_c_withoutCapacitors =
    "* Circuit name: jcm_c\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 dcinput N002 {R6}\n"
    "R7 N003 0 {R7}\n"
    "D1 OutA N004 {D1}\n"
    "D2 N005 0 {D2}\n"
    "D3 0 N004 {D3}\n"
    "D4 N005 OutA {D4}\n"
    "D5 N004 N005 {D5}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "R1.XU2 N003 OutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 OutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// The swept source sits after C5, which is why the AC source, its series resistor and C5 are
// absent. Since the diodes are nonlinear, the slope of this curve holds only near each swept
// voltage.
const char* const jcm_c_dcSweep =
    "* Circuit name: jcm_c\n"
    "R6 dcinput N002 {R6}\n"
    "R7 N003 0 {R7}\n"
    "D1 OutA N004 {D1}\n"
    "D2 N005 0 {D2}\n"
    "D3 0 N004 {D3}\n"
    "D4 N005 OutA {D4}\n"
    "D5 N004 N005 {D5}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "R1.XU2 N003 OutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 N002 OutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The diodes clip both polarities alike. A positive OutA conducts through D1, D5 and D2 to ground,
// a negative one through D3, D5 and D4, so either way three drops add up: about 1.8 V at 0.6 V
// each. D5 carries current the same way in both cases, and reversing a single diode would break
// the symmetry.
const netlistPartData jcm_c_parts[] = {
    { "C5", 2.2e-8, "", 0 },
    { "C6", 2.2e-9, "", 0 },
    { "C7", 2.2e-10, "", 0 },
    { "R6", 27000, "", 0 },
    { "R7", 22000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "RPOT_GAIN", 1000000, "", 13 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "D1", 0, "1N4007", 0 },
    { "D2", 0, "1N4007", 0 },
    { "D3", 0, "1N4007", 0 },
    { "D4", 0, "1N4007", 0 },
    { "D5", 0, "1N4007", 0 },
};
// OutA is the pot's wiper. Ignoring C6, C7 and the diodes, and with C5 passing the signal,
// position 0.5 gives 522001 / 1050002, about 0.5 of the input. At 0 the fixed R7 still leaves
// 22001 / 1050002, about 0.02, so the signal never drops out fully.
const char* const jcm_c_outputs[] = { "OutA" };
const char* const jcm_c_inputs[] = { "InA" };

// ---------------------------------------------------------------- jcm_d
const char* const jcm_d_smallSignal =
    "* Circuit name: jcm_d\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    "C1 dcinput cathode {C1}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
// InA is coupled to the grid without a capacitor, so leaving out C1 does not cut the input path.
// The grid takes its DC level from InA, which VA sets to 0 V; there is no separate grid resistor
// to ground.
const char* const jcm_d_withoutCapacitors =
    "* Circuit name: jcm_d\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n";
const char* const jcm_d_dcSweep =
    "* Circuit name: jcm_d\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP OutA {R4}\n"
    "R3 cathode 0 {R3}\n"
    ";tran 0.1\n"
    "XV1 OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The 139 kilohm source resistance makes the small C1 matter. With the cathode held still the two
// would roll off near 24 kHz, but R3 has no bypass, so the cathode follows the grid and reduces
// the current through C1.
const netlistPartData jcm_d_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 150000, "", 0 },
    { "R3", 1500, "", 0 },
    { "C1", 4.7e-11, "", 0 },
    { "<gm.v1>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "META_OUTZ_RInA", 139000, "", 0 },
    { "V1", 0, "12AX7A_MZ", 0 },
};
const char* const jcm_d_outputs[] = { "OutA" };
const char* const jcm_d_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- jcm_e
const char* const jcm_e_smallSignal =
    "* Circuit name: jcm_e\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP N001 {R4}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 cathode 0 {R1}\n"
    "C2 P001 cathode {C2*exp(-CPOT_TREBLE)}\n"
    "C3 P002 N004 {C3*exp(-CPOT_BASS)}\n"
    "C4 N005 N004 {C4*exp(-CPOT_MID)}\n"
    "R2 cathode N004 {R2}\n"
    "R6 N003 OutA {R6}\n"
    "R7 OutA 0 {R7}\n"
    "G1 cathode N001 N002 cathode -0.0004\n"
    ";tran 0.1\n"
    ";.op\n"
    "R1.XU1 P002 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 P001 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 0 N005 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU2 P003 N005 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU3 P002 P003 {RPOT_BASS*POSITION_RPOT_BASS+1}\n";
// C2, C3 and C4 are the sole links from the follower to the tone network, apart from R2, which
// then ends at an open node. Without them the cathode's DC voltage does not reach OutA, and the
// pots and R7 hold the network at ground.
const char* const jcm_e_withoutCapacitors =
    "* Circuit name: jcm_e\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP N001 {R4}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 cathode 0 {R1}\n"
    "R2 cathode N004 {R2}\n"
    "R6 N003 OutA {R6}\n"
    "R7 OutA 0 {R7}\n"
    "G1 cathode N001 N002 cathode -0.0004\n"
    ";tran 0.1\n"
    ";.op\n"
    "R1.XU1 P002 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 P001 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 0 N005 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU2 P003 N005 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU3 P002 P003 {RPOT_BASS*POSITION_RPOT_BASS+1}\n";
const char* const jcm_e_dcSweep =
    "* Circuit name: jcm_e\n"
    "VHT2 VPP 0 {VHT2}\n"
    "R4 VPP N001 {R4}\n"
    "R5 N002 InA {META_OUTZ_RInA}\n"
    "R1 cathode 0 {R1}\n"
    "C2 P001 cathode {C2*exp(-CPOT_TREBLE)}\n"
    "C3 P002 N004 {C3*exp(-CPOT_BASS)}\n"
    "C4 N005 N004 {C4*exp(-CPOT_MID)}\n"
    "R2 cathode N004 {R2}\n"
    "R6 N003 OutA {R6}\n"
    "R7 OutA 0 {R7}\n"
    "G1 cathode N001 N002 cathode -0.0004\n"
    ";tran 0.1\n"
    ";.op\n"
    "R1.XU1 P002 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 P001 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 0 N005 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU2 P003 N005 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU3 P002 P003 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The tube is modelled by the linear source G1, so there is no gm entry and VPPInZ is a fixed
// 250000 instead of a ratio. At 0.0004 A/V the follower's output resistance is about 1 / 0.0004 =
// 2500 ohms, and R1 in parallel makes it about 2440. The CPOT_ values scale their capacitors by
// exp(-value): 0 leaves C2 at 470 pF, 1 would cut it to about 173 pF, and a negative value would
// enlarge it.
const netlistPartData jcm_e_parts[] = {
    { "VHT2", 300, "", 0 },
    { "R4", 1, "", 0 },
    { "R1", 100000, "", 0 },
    { "R2", 33000, "", 0 },
    { "R6", 470000, "", 0 },
    { "R7", 47000, "", 0 },
    { "<VPPInZ>", 0, "{250000}", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 220000, "", 4 },
    { "RPOT_BASS", 1000000, "", 7 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 22000, "", 4 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "CPOT_TREBLE", 0, "", 0 },
    { "CPOT_BASS", 0, "", 0 },
    { "CPOT_MID", 0, "", 0 },
    { "C2", 4.7e-10, "", 0 },
    { "C3", 2.2e-8, "", 0 },
    { "C4", 2.2e-8, "", 0 },
};
// R6 and R7 divide what leaves the treble wiper by 47 / 517, about 0.091 or -20.8 dB. This
// accounts for the attenuation quoted in the description, so a change to either resistor changes
// that figure as well.
const char* const jcm_e_outputs[] = { "OutA" };
const char* const jcm_e_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- jcm_f
const char* const jcm_f_smallSignal =
    "* Circuit name: jcm_f\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {R3}\n"
    "C1 OutA N001 {C1}\n"
    ";tran 0.1\n"
    "R1.XU5 OutA N001 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "XU1 N001 0 OutA ideal_opamp\n";
// Only C1 drops out; the pot remains as the feedback path, so the op-amp keeps its DC gain and
// N001 stays a virtual ground.
const char* const jcm_f_withoutCapacitors =
    "* Circuit name: jcm_f\n"
    "VA InA 0 0 AC 1 0\n"
    "R3 N001 InA {R3}\n"
    ";tran 0.1\n"
    "R1.XU5 OutA N001 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "XU1 N001 0 OutA ideal_opamp\n";
const char* const jcm_f_dcSweep =
    "* Circuit name: jcm_f\n"
    "R3 N001 InA {R3}\n"
    "C1 OutA N001 {C1}\n"
    ";tran 0.1\n"
    "R1.XU5 OutA N001 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "XU1 N001 0 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The gain is minus the pot resistance over R3. Position 0.5 gives 500001 / 150000, about 3.3, and
// 1 gives about 6.7. C1 across the pot limits the bandwidth, and the corner falls as the gain
// rises: near 32 kHz at 0.5 and 16 kHz at 1. The op-amp's pins run inverting input, other input,
// output, as the XU1 line shows.
const netlistPartData jcm_f_parts[] = {
    { "R3", 150000, "", 0 },
    { "C1", 1e-11, "", 0 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "RPOT_GAIN", 1000000, "", 7 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const jcm_f_outputs[] = { "OutA" };
const char* const jcm_f_inputs[] = { "InA" };

// ---------------------------------------------------------------- jcm_ltp
const char* const jcm_ltp_smallSignal =
    "* Circuit name: jcm_ltp\n"
    "VA InA 0 SINE(0 500 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N001 {C1}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N003 {C2}\n"
    "R3 N003 0 {R3}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "C3 N003 P001 {C3}\n"
    "R4 P001 P002 {R4}\n"
    "R10 N003 InB {R10}\n"
    "C4 N003 InB {C4}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.05\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU3 P002 0 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n";
// R10 bridges C4, so the path from InB to N003 survives at DC. C3 was the only link to the
// presence branch, so R4 and its pot no longer affect the bias.
const char* const jcm_ltp_withoutCapacitors =
    "* Circuit name: jcm_ltp\n"
    "VA InA 0 SINE(0 500 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R3 N003 0 {R3}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R4 P001 P002 {R4}\n"
    "R10 N003 InB {R10}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.05\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU3 P002 0 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n";
// VDCINPUT drives grid1 through the 1 ohm R2, while grid2 gets its level from N002 through R9.
// Both tubes share one cathode node, so sweeping one grid also shifts the current in the other
// tube.
const char* const jcm_ltp_dcSweep =
    "* Circuit name: jcm_ltp\n"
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
    ";tran 0.05\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The grid resistors R8 and R9 return to N002, not to ground, so the bias is just the drop across
// R6. With 1 mA through both tubes together that is 1 V, even though N002 sits roughly 19 V above
// ground. RGRIDSHORT is practically open at 1 gigohm; a low value would tie the grids together and
// remove the difference that drives the pair. Each tube has its own gm formula with its own load
// and grid, while VPPInZ adds both plate currents because both come from one supply.
const netlistPartData jcm_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 1000, "", 0 },
    { "R7", 15000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R11", 91000, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "R1", 82000, "", 0 },
    { "C2", 1e-7, "", 0 },
    { "R3", 4700, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C3", 1e-7, "", 0 },
    { "R4", 1000, "", 0 },
    { "R10", 27000, "", 0 },
    { "C4", 2.2e-10, "", 0 },
    { "R2", 1, "", 0 },
    { "META_OUTZ_RInA", 1, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_PRESENCE", 0.5, "", 0 },
    { "RPOT_PRESENCE", 10000, "", 4 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// The plates give opposite phases: OutA inverts the input, and OutB follows it because the second
// tube is driven through the shared cathode.
const char* const jcm_ltp_outputs[] = { "OutA", "OutB" };
const char* const jcm_ltp_inputs[] = { "InA", "InB", "VPP" };
// Pairs the presence position with InB, where the feedback enters. R10 and R3 pass about 0.15 of
// InB to N003; C3, R4 and the pot shunt that node at high frequencies, so a lower position feeds
// back less treble. The same pair stands in the ;live_update_restriction line of the three texts,
// so the two have to be kept in step.
const netlistAliasData jcm_ltp_restrictions[] = {
    { "POSITION_RPOT_PRESENCE", "InB" },
};

} // namespace

namespace netlistdata
{

// The input and output lists name nodes of the three texts, so renaming a node such as OutA means
// editing the texts and the list alike.
const netlistModelData jcm_a = {
    "jcm_a",
    "1st stage of ACM 900",
    "tube gain high",
    "Tube stages",
    "140618",
    2,
    jcm_a_smallSignal,
    jcm_a_withoutCapacitors,
    jcm_a_dcSweep,
    jcm_a_parts,
    {},
    netlistHasInA | netlistHasOutA,
    jcm_a_outputs,
    jcm_a_inputs,
    {},
    {},
    false,
    {}
};

// The InB flag goes with the extra entry in the input list; a second input has to appear in both
// places and as a node in the text.
const netlistModelData jcm_b = {
    "jcm_b",
    "2nd stage of ACM 900. Assumed to recieve NFB.",
    "tube gain high nfb",
    "Tube stages",
    "140618",
    2,
    jcm_b_smallSignal,
    jcm_b_withoutCapacitors,
    jcm_b_dcSweep,
    jcm_b_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    jcm_b_outputs,
    jcm_b_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData jcm_c = {
    "jcm_c",
    "Diode clipper of ACM 900.",
    "diode clipper",
    "Distortion",
    "140618",
    4,
    jcm_c_smallSignal,
    jcm_c_withoutCapacitors,
    jcm_c_dcSweep,
    jcm_c_parts,
    {},
    netlistHasInA | netlistHasOutA,
    jcm_c_outputs,
    jcm_c_inputs,
    {},
    {},
    false,
    {}
};

// The texts for this stage contain a single capacitor, which is why its first two texts differ by
// one line.
const netlistModelData jcm_d = {
    "jcm_d",
    "4th stage of ACM 900.",
    "tube gain high",
    "Tube stages",
    "140618",
    2,
    jcm_d_smallSignal,
    jcm_d_withoutCapacitors,
    jcm_d_dcSweep,
    jcm_d_parts,
    {},
    netlistHasInA | netlistHasOutA,
    jcm_d_outputs,
    jcm_d_inputs,
    {},
    {},
    false,
    {}
};

// The category text holds two entries split by a newline, so this stage is named under both
// headings.
const netlistModelData jcm_e = {
    "jcm_e",
    "5th stage of ACM 900. Standard brit tonestack including the driver. Has 20dB attenuation.",
    "tube gain high",
    "Tube stages\nTonestacks",
    "140618",
    1,
    jcm_e_smallSignal,
    jcm_e_withoutCapacitors,
    jcm_e_dcSweep,
    jcm_e_parts,
    {},
    netlistHasInA | netlistHasOutA,
    jcm_e_outputs,
    jcm_e_inputs,
    {},
    {},
    false,
    {}
};

const netlistModelData jcm_f = {
    "jcm_f",
    "Simple Opamp gain circuit",
    "opamp gain",
    "Opamps\nFilters",
    "140618",
    5,
    jcm_f_smallSignal,
    jcm_f_withoutCapacitors,
    jcm_f_dcSweep,
    jcm_f_parts,
    {},
    netlistHasInA | netlistHasOutA,
    jcm_f_outputs,
    jcm_f_inputs,
    {},
    {},
    false,
    {}
};

// The last value is the restriction table, which the other records here leave as empty braces.
// This is also the one stage in the file with two outputs, so it sets the OutB flag beside OutA.
const netlistModelData jcm_ltp = {
    "jcm_ltp",
    "Long Tail Pair phase splitter of ACM 900 (with feedback)",
    "tube ltp splitter power",
    "Tube stages",
    "140618",
    2,
    jcm_ltp_smallSignal,
    jcm_ltp_withoutCapacitors,
    jcm_ltp_dcSweep,
    jcm_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    jcm_ltp_outputs,
    jcm_ltp_inputs,
    {},
    {},
    false,
    jcm_ltp_restrictions
};

} // namespace netlistdata
