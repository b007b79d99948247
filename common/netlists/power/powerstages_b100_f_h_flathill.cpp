/*
 * Defines the netlist data of five power stages: b100, h, flathill_dual, f and fb. Each stage has
 * three netlist texts, a small-signal one with the capacitors, one without them and one for a DC
 * sweep, plus a parts table that supplies the values named in braces. A model record at the end
 * ties these together with the shared category and pins. A new name in braces needs an entry in
 * the parts table, and a change of wiring has to be carried through all three texts. References
 * such as C1, C2 and R3 play different roles from stage to stage.
 */
#include "common/netlists/power/powerstagedata.h"

// Power stages of the Basic 100, Fox, Demon and Flathill designs.
// Every text and part stands here exactly as the stage is drawn; the builder copies them.
namespace
{
// ---------------------------------------------------------------- standard_powerstage_b100
const char* const standard_powerstage_b100_smallSignal =
    "* Circuit name: standard_powerstage_b100\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "C2 dcinput 0 {C2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// C7 and C2 are gone, which is how capacitors behave at DC: as open circuits. R1 then hangs on
// N001 with no path onward, so VA cannot reach the grids. dcinput is set by VBIAS through R33
// alone and, as long as the grids draw no current, both grids rest at BIAS_VOLT, -45 V.
const char* const standard_powerstage_b100_withoutCapacitors =
    "* Circuit name: standard_powerstage_b100\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// VDCINPUT takes the place of VA, R1 and C7 and drives dcinput directly, from 0 to 1 V in steps of
// 0.1 V, which gives 11 points. Being an ideal source it overrides the bias: VBIAS and R33 stay in
// the text but only load it, with 45 V / 68 kOhm = 0.66 mA at the 0 V point. The lines that start
// with a semicolon are comments and run no analysis.
const char* const standard_powerstage_b100_dcSweep =
    "* Circuit name: standard_powerstage_b100\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Plain entries carry a number; entries in angle brackets carry 0 and a formula over simulated
// currents and voltages; U1 and U2 carry the tube model used on the X lines. R5 and R6 are 1 ohm
// in series with the plates, so IR5 and IR6 are the plate currents behind gm1. The screen
// resistors run crosswise: R32 belongs to u1 and R29 to u2. With 2000 ohms for
// TRANNY_IMPEDANCE_OHM, RTRANNYHALF is 1000 ohms, <HTinZmin> is 500 and <TransformerGain> is
// -1/(2*sqrt(125)), about -0.045.
const netlistPartData standard_powerstage_b100_parts[] = {
    { "R42", 1500, "", 0 },
    { "R49", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 470, "", 0 },
    { "R32", 470, "", 0 },
    { "R33", 68000, "", 0 },
    { "VHT", 505, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 500, "", 0 },
    { "C2", 2e-9, "", 0 },
    { "META_OUTZ_RInA", 1, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR29+IR32)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -45, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 2000, "", 0 },
    { "U1", 0, "6l6gc_dm", 0 },
    { "U2", 0, "6l6gc_dm", 0 },
};
// Both tubes have their cathode pin tied straight to node 0, so the netlist has no node called
// cathode; this entry pairs that name with ground.
const netlistAliasData standard_powerstage_b100_aliases[] = { { "cathode", "0" } };

// ---------------------------------------------------------------- standard_powerstage_h
const char* const standard_powerstage_h_smallSignal =
    "* Circuit name: standard_powerstage_h\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 N003 {R42}\n"
    "R49 gridu1 N002 {R49}\n"
    "C7 N002 dcinput {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N003 N004 {R33}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N004 0 {BIAS_VOLT}\n"
    "C1 N003 dcinput {C1}\n"
    "R3 gridu3 N001 {R3}\n"
    "C2 N001 dcinput {C2}\n"
    "R4 screenu3 HT2 {R4}\n"
    "R7 OutA plateu3 {R7}\n"
    "R8 N002 N004 {R8}\n"
    "R9 N001 N004 {R9}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "XU3 plateu3 screenu3 gridu3 0 6l6gc_dm\n";
// Each grid has its own bias resistor to N004: R8 for u1, R33 for u2 and R9 for u3. Without C7, C1
// and C2 the three grid networks no longer meet at dcinput, which is left with R1 alone, and each
// grid settles at BIAS_VOLT, -40 V, when it draws no current.
const char* const standard_powerstage_h_withoutCapacitors =
    "* Circuit name: standard_powerstage_h\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 N003 {R42}\n"
    "R49 gridu1 N002 {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N003 N004 {R33}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N004 0 {BIAS_VOLT}\n"
    "R3 gridu3 N001 {R3}\n"
    "R4 screenu3 HT2 {R4}\n"
    "R7 OutA plateu3 {R7}\n"
    "R8 N002 N004 {R8}\n"
    "R9 N001 N004 {R9}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "XU3 plateu3 screenu3 gridu3 0 6l6gc_dm\n";
// The wiring differs from the other two texts here: N001, N002 and N003 are merged into dcinput.
// In the small-signal text only capacitors join those nodes to dcinput, so a DC source there would
// never reach the grids. Merged, one source sweeps all three grids together, and R33, R8 and R9
// lie in parallel between it and VBIAS, about 73 kOhm in total.
const char* const standard_powerstage_h_dcSweep =
    "* Circuit name: standard_powerstage_h\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N004 {R33}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N004 0 {BIAS_VOLT}\n"
    "R3 gridu3 dcinput {R3}\n"
    "R4 screenu3 HT2 {R4}\n"
    "R7 OutA plateu3 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 dcinput N004 {R9}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "XU3 plateu3 screenu3 gridu3 0 6l6gc_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// A third tube adds R3, R4 and R7 as its grid, screen and plate resistors, the two gm entries for
// u3, and IR4 in the sum of <HT2InZ>. C7, C1 and C2 are the coupling capacitors here, one per
// grid; each works against 220 kOhm, so the low corner lies near 1/(2*pi*220000*2.2e-8) = 33 Hz.
// TRANNY_IMPEDANCE_OHM of 1500 makes RTRANNYHALF 750 ohms, <HTinZmin> 375 and <TransformerGain>
// about -0.052.
const netlistPartData standard_powerstage_h_parts[] = {
    { "R42", 2200, "", 0 },
    { "R49", 2200, "", 0 },
    { "C7", 2.2e-8, "", 0 },
    { "R29", 1000, "", 0 },
    { "R32", 1000, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 480, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 475, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "R3", 2200, "", 0 },
    { "C2", 2.2e-8, "", 0 },
    { "R4", 1000, "", 0 },
    { "R7", 1, "", 0 },
    { "R8", 220000, "", 0 },
    { "R9", 220000, "", 0 },
    { "META_OUTZ_RInA", 1, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR29+IR32+IR4)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -40, "", 0 },
    { "<gm1.u3>", 0, "{-fabs(dIR7/(dVgridu3))}", 0 },
    { "<gm3.u3>", 0, "{-fabs(dIR4/(dVgridu3))}", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 1500, "", 0 },
    { "U1", 0, "6l6gc_dm", 0 },
    { "U2", 0, "6l6gc_dm", 0 },
    { "U3", 0, "6l6gc_dm", 0 },
};
// All three tubes have grounded cathodes, so the one pair serves u1, u2 and u3 alike.
const netlistAliasData standard_powerstage_h_aliases[] = { { "cathode", "0" } };

// ---------------------------------------------------------------- standard_powerstage_flathill_dual
const char* const standard_powerstage_flathill_dual_smallSignal =
    "* Circuit name: standard_powerstage_flathill_dual\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "C1 N001 0 {c1}\n"
    "C3 N001 0 {c1}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// Besides the coupling capacitor C7, the two shunts C1 and C3 at N001 drop out. What remains is
// the bias path VBIAS, R33 and the two grid resistors, which holds both grids at -40 V while no
// grid current flows.
const char* const standard_powerstage_flathill_dual_withoutCapacitors =
    "* Circuit name: standard_powerstage_flathill_dual\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// Neither R1 nor the shunts at N001 take part in the sweep, since they sit ahead of dcinput, where
// the source now connects. The 30 kOhm of META_OUTZ_RInA therefore has no effect on these curves,
// only on the small-signal response.
const char* const standard_powerstage_flathill_dual_dcSweep =
    "* Circuit name: standard_powerstage_flathill_dual\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The table has no C1 or C3: both elements take their value from the single entry c1, so changing
// it changes both. They lie in parallel, 2 * 75 pF = 150 pF from N001 to ground. Against the 30
// kOhm of META_OUTZ_RInA in parallel with R33, 26.4 kOhm, that rolls off the highs from about 40
// kHz. The same two resistors form a divider in the passband, 220/(30 + 220) = 0.88, ahead of the
// grids.
const netlistPartData standard_powerstage_flathill_dual_parts[] = {
    { "R42", 1500, "", 0 },
    { "R49", 1500, "", 0 },
    { "C7", 4.7e-8, "", 0 },
    { "R29", 1000, "", 0 },
    { "R32", 1000, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 505, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 500, "", 0 },
    { "META_OUTZ_RInA", 30000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR29+IR32)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -40, "", 0 },
    { "c1", 7.5e-11, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 2000, "", 0 },
    { "U1", 0, "6l6gc_dm", 0 },
    { "U2", 0, "6l6gc_dm", 0 },
};
// No tube here has a cathode resistor, so cathode and node 0 are the same point.
const netlistAliasData standard_powerstage_flathill_dual_aliases[] = { { "cathode", "0" } };

// ---------------------------------------------------------------- standard_powerstage_f
const char* const standard_powerstage_f_smallSignal =
    "* Circuit name: standard_powerstage_f\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "C1 cathode 0 {C1}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "C2 N002 0 {CCUT}\n"
    "C3 N002 0 {CCUT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "R1.XU3 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n"
    "R1.XU4 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n";
// This stage has no bias supply. R33 returns the grids to 0 V, and the tube currents through R3
// lift the shared cathode above ground, which makes the grids negative relative to it. R3 must
// stay in this text, or the tubes would idle at zero bias. The two tone cut resistors remain as
// well, but without C2 and C3 node N002 leads nowhere, so they carry no current and do not move
// dcinput.
const char* const standard_powerstage_f_withoutCapacitors =
    "* Circuit name: standard_powerstage_f\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "R1.XU3 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n"
    "R1.XU4 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n";
// R33 and the tone cut resistors are left out, as they would only load the ideal source at
// dcinput. R3 stays, so the cathode rises with the swept grid, and the grid-to-cathode voltage
// changes by less than the 0.1 V step. That is why the gm formulas of this stage subtract
// dVcathode from the grid change.
const char* const standard_powerstage_f_dcSweep =
    "* Circuit name: standard_powerstage_f\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R3 and C1 are the cathode resistor and its bypass, with a time constant of 100 * 110 uF = 11 ms.
// <idleBias> is measured from grid to cathode, since the grid alone sits at 0 V, and <HTinZmin>
// adds R3: 0.5*2000 + 100 = 1100. Each tone cut resistor is RPOT_TONECUT*POSITION_RPOT_TONECUT+1,
// so 110001 ohms at position 0.5. The added ohm keeps the resistance above zero at position 0,
// where the cut is strongest. Both branches lie in parallel, giving about 55 kOhm in series with
// 9.4 nF.
const netlistPartData standard_powerstage_f_parts[] = {
    { "R42", 1500, "", 0 },
    { "R49", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 100, "", 0 },
    { "R32", 100, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 335, "", 0 },
    { "R3", 100, "", 0 },
    { "C1", 0.00011, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 325, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1-dVcathode))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1-dVcathode))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2-dVcathode))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2-dVcathode))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(fabs(IR29)+fabs(IR32))}", 0 },
    { "<HTinZmin>", 0, "{0.5*(TRANNY_IMPEDANCE_OHM*0.5)+R3}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "CCUT", 4.7e-9, "", 0 },
    { "RPOT_TONECUT", 220000, "", 13 },
    { "POSITION_RPOT_TONECUT", 0.5, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "U1", 0, "el84_dm", 0 },
    { "U2", 0, "el84_dm", 0 },
};

// ---------------------------------------------------------------- standard_powerstage_fb
const char* const standard_powerstage_fb_smallSignal =
    "* Circuit name: standard_powerstage_fb\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "C2 N002 0 {CCUT}\n"
    "C3 N002 0 {CCUT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R3 cathode 0 {2.0*R3}\n"
    "C1 cathode 0 {C1*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "R1.XU3 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n"
    "R1.XU4 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n";
// Cathode bias works as in the f stage, but the resistor in the netlist is 2.0*R3. With R3 at 250
// the cathode current passes through 500 ohms, so reading the parts table alone gives half the
// resistance that sets the idle point.
const char* const standard_powerstage_fb_withoutCapacitors =
    "* Circuit name: standard_powerstage_fb\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R3 cathode 0 {2.0*R3}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "R1.XU3 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n"
    "R1.XU4 dcinput N002 {RPOT_TONECUT*POSITION_RPOT_TONECUT+1}\n";
// The doubled cathode resistor has to appear here too, or the swept curves would belong to a
// different operating point than the text without capacitors. C1 is absent, so nothing bypasses
// the resistor during the sweep.
const char* const standard_powerstage_fb_dcSweep =
    "* Circuit name: standard_powerstage_fb\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R3 cathode 0 {2.0*R3}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R3 and C1 are stored unscaled and the netlist texts scale them: 250 becomes 500 ohms and 100 uF
// becomes 50 uF. The two factors cancel in the time constant, 500 * 50 uF = 250 * 100 uF = 25 ms,
// so the bypass corner stays near 6.4 Hz. Doubling the resistor and halving the capacitor is how a
// cathode network shared by two equal halves looks from one of them. Apart from R3 and C1 the
// values match those of the f stage.
const netlistPartData standard_powerstage_fb_parts[] = {
    { "R42", 1500, "", 0 },
    { "R49", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 100, "", 0 },
    { "R32", 100, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 335, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 325, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1-dVcathode))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1-dVcathode))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2-dVcathode))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2-dVcathode))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(fabs(IR29)+fabs(IR32))}", 0 },
    { "<HTinZmin>", 0, "{0.5*(TRANNY_IMPEDANCE_OHM*0.5)+R3}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "CCUT", 4.7e-9, "", 0 },
    { "RPOT_TONECUT", 220000, "", 13 },
    { "POSITION_RPOT_TONECUT", 0.5, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "R3", 250, "", 0 },
    { "C1", 0.0001, "", 0 },
    { "U1", 0, "el84_dm", 0 },
    { "U2", 0, "el84_dm", 0 },
};

} // namespace

namespace netlistdata
{

// A const object at namespace scope has internal linkage by default; the extern declaration from
// powerstagedata.h is what makes this record visible to the stage list, so the include must stay.
// The fields are filled by position. The three netlist texts follow one another as small-signal,
// without capacitors and DC sweep, and a swap among them would compile unnoticed. The output pins
// come before the input pins, the reverse of their order in the header.
const netlistModelData standard_powerstage_b100 = {
    "standard_powerstage_b100",
    "Basic 100 poweramp",
    "tube power pentode tetrode basic 100",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_b100_smallSignal,
    standard_powerstage_b100_withoutCapacitors,
    standard_powerstage_b100_dcSweep,
    standard_powerstage_b100_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_b100_aliases,
    {},
    false,
    {}
};

// The flags name only InA and OutA. The shared pin lists also contain InA_neg and Feedback, but
// neither occurs as a node in the netlist texts, which draw just the side driven by InA.
const netlistModelData standard_powerstage_h = {
    "standard_powerstage_h",
    "Demon poweramp",
    "tube power pentode tetrode diezel herbert",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_h_smallSignal,
    standard_powerstage_h_withoutCapacitors,
    standard_powerstage_h_dcSweep,
    standard_powerstage_h_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_h_aliases,
    {},
    false,
    {}
};

// The first string is the type name that registration hands to the registry. It matches the name
// of the record and of the kernel class, and should change only together with them.
const netlistModelData standard_powerstage_flathill_dual = {
    "standard_powerstage_flathill_dual",
    "Flathill Dual",
    "tube power pentode tetrode flathill dual",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_flathill_dual_smallSignal,
    standard_powerstage_flathill_dual_withoutCapacitors,
    standard_powerstage_flathill_dual_dcSweep,
    standard_powerstage_flathill_dual_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_flathill_dual_aliases,
    {},
    false,
    {}
};

// The alias list is empty because cathode is a real node in these netlists, lifted by R3. Pairing
// it with ground, as the fixed-bias stages do, would contradict the idle bias and gm formulas,
// which depend on its voltage. This record also supplies the catalogue text for the fb variant.
const netlistModelData standard_powerstage_f = {
    "standard_powerstage_f",
    "Fox AC30 powersection with tonecut",
    "tube power pentode tetrode fox vox tonecut",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_f_smallSignal,
    standard_powerstage_f_withoutCapacitors,
    standard_powerstage_f_dcSweep,
    standard_powerstage_f_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    {},
    {},
    false,
    {}
};

// Title and search words repeat those of the f stage, so the type name is what tells the two
// apart. Registration takes only that type name from this record and the description from the f
// record; an edit to the title or search words here does not reach the registered entry. The texts
// and parts are fb's own, with the scaled cathode network, and the alias list is empty for the
// same reason as in f.
const netlistModelData standard_powerstage_fb = {
    "standard_powerstage_fb",
    "Fox AC30 powersection with tonecut",
    "tube power pentode tetrode fox vox tonecut",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_fb_smallSignal,
    standard_powerstage_fb_withoutCapacitors,
    standard_powerstage_fb_dcSweep,
    standard_powerstage_fb_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
