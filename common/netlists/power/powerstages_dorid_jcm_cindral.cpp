/*
 * Defines the netlist data of the jcm900, cindral and dorid_power stages. The first two model a
 * single el34_dm tube, the third two 6l6gc_dm tubes with separate coupling and bias networks. For
 * each stage the three netlist texts describe the same circuit for small signals, without
 * capacitors and for a DC sweep of the grid drive, and a parts table fills in the names in braces.
 * The records at the end hand these to the stage list, so texts and table have to be changed
 * together.
 */
#include "common/netlists/power/powerstagedata.h"

// Power stages of the Dorid, ACM900 and Cindral designs.
// Every text and part stands here exactly as the stage is drawn; the builder copies them.
namespace
{
// ---------------------------------------------------------------- standard_powerstage_jcm900
const char* const standard_powerstage_jcm900_smallSignal =
    "* Circuit name: standard_powerstage_jcm900\n"
    "VA InA 0 0 AC 1 0\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "C2 dcinput 0 {C2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 el34_dm\n";
// With C7 and C2 open, the grid is tied only to VBIAS through R33 and R49 and rests at -45 V while
// it draws no current. R1 ends at N001 and carries nothing.
const char* const standard_powerstage_jcm900_withoutCapacitors =
    "* Circuit name: standard_powerstage_jcm900\n"
    "VA InA 0 0 AC 1 0\n"
    "R49 gridu1 dcinput {R49}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 el34_dm\n";
// The source holds dcinput itself, so R33 and VBIAS no longer set the grid voltage; they just draw
// 45 V / 150 kOhm = 0.3 mA at the 0 V point.
const char* const standard_powerstage_jcm900_dcSweep =
    "* Circuit name: standard_powerstage_jcm900\n"
    "R49 gridu1 dcinput {R49}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 el34_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// With a single tube there are no u2 entries, and <HT2InZ> divides by IR32 alone. In the passband
// META_OUTZ_RInA and R33 divide the drive by 150/(50 + 150) = 0.75. C2 is a shunt behind the
// coupling capacitor: 100 pF against 37.5 kOhm, the two resistors in parallel, gives a corner near
// 42 kHz. TRANNY_IMPEDANCE_OHM of 4000 makes RTRANNYHALF 2000 ohms and <TransformerGain> about
// -0.032.
const netlistPartData standard_powerstage_jcm900_parts[] = {
    { "R49", 1500, "", 0 },
    { "C7", 2.2e-8, "", 0 },
    { "R32", 2200, "", 0 },
    { "R33", 150000, "", 0 },
    { "VHT", 505, "", 0 },
    { "R5", 1, "", 0 },
    { "VHT2", 500, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "META_OUTZ_RInA", 50000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR32)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -45, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "U1", 0, "el34_dm", 0 },
};
// Pairs the name cathode with ground, because XU1 connects its cathode pin directly to node 0.
const netlistAliasData standard_powerstage_jcm900_aliases[] = { { "cathode", "0" } };

// ---------------------------------------------------------------- standard_powerstage_cindral
const char* const standard_powerstage_cindral_smallSignal =
    "* Circuit name: standard_powerstage_cindral\n"
    "VA InA 0 0 AC 1 0\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "C1 N001 0 {CLTP}\n"
    "C3 N001 0 {CLTP}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 el34_dm\n";
// C1 and C3 vanish along with C7, so the text has the same topology as the jcm900 one without
// capacitors; only the values from the parts table set the two apart.
const char* const standard_powerstage_cindral_withoutCapacitors =
    "* Circuit name: standard_powerstage_cindral\n"
    "VA InA 0 0 AC 1 0\n"
    "R49 gridu1 dcinput {R49}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 el34_dm\n";
// The sweep starts behind R1 and the shunts at N001, so META_OUTZ_RInA and CLTP do not influence
// it.
const char* const standard_powerstage_cindral_dcSweep =
    "* Circuit name: standard_powerstage_cindral\n"
    "R49 gridu1 dcinput {R49}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput N002 {R33}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N002 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 el34_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// CLTP feeds both C1 and C3, so one edit changes both; together they put 94 pF from N001 to
// ground. They sit ahead of C7, unlike C2 in the jcm900 stage, which sits behind it. Against 50
// kOhm in parallel with 220 kOhm, about 41 kOhm, the corner is near 42 kHz. C7 with the 270 kOhm
// total gives a low corner near 6 Hz.
const netlistPartData standard_powerstage_cindral_parts[] = {
    { "R49", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R32", 470, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 505, "", 0 },
    { "R5", 1, "", 0 },
    { "VHT2", 500, "", 0 },
    { "META_OUTZ_RInA", 50000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR32)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -45, "", 0 },
    { "CLTP", 4.7e-11, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "U1", 0, "el34_dm", 0 },
};
// Fixed bias with a grounded cathode, so the name cathode stands for node 0 here as well.
const netlistAliasData standard_powerstage_cindral_aliases[] = { { "cathode", "0" } };

// ---------------------------------------------------------------- dorid_power
const char* const dorid_power_smallSignal =
    "* Circuit name: dorid_power\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 N002 {R42}\n"
    "R49 gridu1 N001 {R49}\n"
    "C7 N001 dcinput {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N001 N003 {R33}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N003 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R2 N002 N003 {R2}\n"
    "C1 N002 dcinput {C1}\n"
    ";dc va -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// The two grids lose their common point dcinput when C7 and C1 go: u1 is biased through R33 and u2
// through R2, both from N003. Each settles at -45 V on its own, so a change to one resistor leaves
// the other tube's idle point alone.
const char* const dorid_power_withoutCapacitors =
    "* Circuit name: dorid_power\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 N002 {R42}\n"
    "R49 gridu1 N001 {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N001 N003 {R33}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N003 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R2 N002 N003 {R2}\n"
    ";dc va -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// N001 and N002 are replaced by dcinput, because only capacitors link them to it in the
// small-signal text and the swept voltage would not reach the grids. R33 and R2 are dropped too,
// so VBIAS stands at N003 with nothing connected and has no effect on the sweep.
const char* const dorid_power_dcSweep =
    "* Circuit name: dorid_power\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N003 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc va -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Each tube has its own coupling pair, C7 with R33 for u1 and C1 with R2 for u2. The two equal
// branches load META_OUTZ_RInA together: 165 kOhm behind 100 kOhm passes 165/265 = 0.62 of the
// drive, and 94 nF with 265 kOhm puts the low corner near 6.4 Hz. Changing one pair alone would
// give the tubes different drive. <HT2InZ> sums the magnitudes of both screen currents, so their
// sign does not matter.
const netlistPartData dorid_power_parts[] = {
    { "R42", 2200, "", 0 },
    { "R49", 2200, "", 0 },
    { "C7", 4.7e-8, "", 0 },
    { "R29", 470, "", 0 },
    { "R32", 470, "", 0 },
    { "R33", 330000, "", 0 },
    { "VHT", 435, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 425, "", 0 },
    { "R2", 330000, "", 0 },
    { "C1", 4.7e-8, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(fabs(IR29)+fabs(IR32))}", 0 },
    { "<HTinZmin>", 0, "{0.5*(TRANNY_IMPEDANCE_OHM*0.5)}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -45, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 2000, "", 0 },
    { "U1", 0, "6l6gc_dm", 0 },
    { "U2", 0, "6l6gc_dm", 0 },
};
// One pair covers both tubes, whose cathode pins go to node 0.
const netlistAliasData dorid_power_aliases[] = { { "cathode", "0" } };

} // namespace

namespace netlistdata
{

// The extern declaration in the included header gives this const record external linkage, which
// the stage list needs to take its address. Values are matched to fields by position, so the order
// of the three texts must be kept.
const netlistModelData standard_powerstage_jcm900 = {
    "standard_powerstage_jcm900",
    "ACM900 poweramp",
    "tube power pentode tetrode acm 900",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_jcm900_smallSignal,
    standard_powerstage_jcm900_withoutCapacitors,
    standard_powerstage_jcm900_dcSweep,
    standard_powerstage_jcm900_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_jcm900_aliases,
    {},
    false,
    {}
};

// Only InA and OutA are flagged; the shared pins InA_neg and Feedback do not occur in the netlist
// texts.
const netlistModelData standard_powerstage_cindral = {
    "standard_powerstage_cindral",
    "Cindral",
    "tube power pentode tetrode cindral",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_cindral_smallSignal,
    standard_powerstage_cindral_withoutCapacitors,
    standard_powerstage_cindral_dcSweep,
    standard_powerstage_cindral_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_cindral_aliases,
    {},
    false,
    {}
};

// The type name has no standard_powerstage prefix, so code that looks for power stages by that
// prefix would miss this one; the shared category still groups it with the others.
const netlistModelData dorid_power = {
    "dorid_power",
    "Dorid",
    "tube power pentode tetrode angel",
    powerStageCategory,
    "141114",
    8,
    dorid_power_smallSignal,
    dorid_power_withoutCapacitors,
    dorid_power_dcSweep,
    dorid_power_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    dorid_power_aliases,
    {},
    false,
    {}
};

} // namespace netlistdata
