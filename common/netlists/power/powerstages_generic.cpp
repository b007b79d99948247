/*
 * Describes five tube output stages as data for a SPICE-style solver: three with a pair of el84_dm
 * tubes and two with a single 6v6_dm. A stage consists of three netlist texts (with capacitors,
 * without them, and with a swept source in place of the input) and one part table, which supplies
 * the values in braces and formulas over solved currents and voltages. A netlistModelData record
 * ties these together. Node and part names link the texts to the formulas, so a rename must be
 * made in both.
 */
#include "common/netlists/power/powerstagedata.h"

// Generic push-pull and single-ended power stages.
// Every text and part stands here exactly as the stage is drawn; the builder copies them.
namespace
{
// ---------------------------------------------------------------- standard_powerstage_01
const char* const standard_powerstage_01_smallSignal =
    "* Circuit name: standard_powerstage_01\n"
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
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n";
// C7 and C1 pass no direct current, so leaving them out keeps the bias point of the full text. The
// signal of VA then ends at N001; R33 holds dcinput at ground, and the bias comes from the voltage
// the tube currents raise across R3.
const char* const standard_powerstage_01_withoutCapacitors =
    "* Circuit name: standard_powerstage_01\n"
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
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n";
// VDCINPUT is an ideal source on dcinput, so VA, R1, C7 and R33 could not change the grid voltage
// and are left out. As written it steps from 0 V to 1 V by 0.1 V, eleven points. The cathode rises
// with the tube current, so the grid to cathode voltage moves less than the source.
const char* const standard_powerstage_01_dcSweep =
    "* Circuit name: standard_powerstage_01\n"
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
// A name in braces in any of the three texts needs its row here. Rows that hold a formula carry 0
// as their number. R5 and R6, 1 ohm each, give the formulas a plate current to read at almost no
// voltage loss. Example: TRANNY_IMPEDANCE_OHM 4000 makes RTRANNYHALF 2000 ohm, HTinZmin
// 0.5*2000+150 = 1150 and TransformerGain -1/(2*sqrt(2000/8)), about -0.0316.
const netlistPartData standard_powerstage_01_parts[] = {
    { "R42", 1500, "", 0 },
    { "R49", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 220, "", 0 },
    { "R32", 220, "", 0 },
    { "R33", 100000, "", 0 },
    { "VHT", 335, "", 0 },
    { "R3", 150, "", 0 },
    { "C1", 0.0001, "", 0 },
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
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "U1", 0, "el84_dm", 0 },
    { "U2", 0, "el84_dm", 0 },
};

// ---------------------------------------------------------------- standard_powerstage_01b
const char* const standard_powerstage_01b_smallSignal =
    "* Circuit name: standard_powerstage_01b\n"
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
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R3 cathode 0 {2.0*R3}\n"
    "C1 cathode 0 {C1*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n";
// The factor 2.0 on R3 must match the full text, or the two bias points part: with R3 at 250 the
// cathode sees 500 ohm in both.
const char* const standard_powerstage_01b_withoutCapacitors =
    "* Circuit name: standard_powerstage_01b\n"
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
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n";
// The sweep repeats 2.0*R3 because the swept tube current runs through that resistor; a plain R3
// would make the stage respond more steeply here than the cathode resistor of the other two texts
// allows.
const char* const standard_powerstage_01b_dcSweep =
    "* Circuit name: standard_powerstage_01b\n"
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
// R3 and C1 are stored unscaled: the netlists draw 2.0*250 = 500 ohm and 0.5*0.0001 = 0.00005 F.
// The two factors cancel in the product, so the time constant of R3 and C1 stays 0.025 s. A value
// changed here reaches the texts that draw the part, while a factor has to be edited in each of
// them.
const netlistPartData standard_powerstage_01b_parts[] = {
    { "R42", 1500, "", 0 },
    { "R49", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 220, "", 0 },
    { "R32", 220, "", 0 },
    { "R33", 100000, "", 0 },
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
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "R3", 250, "", 0 },
    { "C1", 0.0001, "", 0 },
    { "U1", 0, "el84_dm", 0 },
    { "U2", 0, "el84_dm", 0 },
};

// ---------------------------------------------------------------- standard_powerstage_02
const char* const standard_powerstage_02_smallSignal =
    "* Circuit name: standard_powerstage_02\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu1 dcinput {R42}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "C1 cathode 0 {C1}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";ac oct 50 4 40k\n"
    ";op\n"
    "XU1 plateu2 screenu2 gridu1 cathode 6v6_dm\n";
// At rest R42 and R33 tie gridu1 to ground and the drop over R3 sets the bias, with or without C7
// and C1. Only these resting values agree with the full text: without C1 a signal on the grid
// would move the cathode too.
const char* const standard_powerstage_02_withoutCapacitors =
    "* Circuit name: standard_powerstage_02\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu1 dcinput {R42}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";ac oct 50 4 40k\n"
    ";op\n"
    "XU1 plateu2 screenu2 gridu1 cathode 6v6_dm\n";
// R3 stays in the cathode path, so the self-bias acts at each step: without grid current the grid
// to cathode voltage is VDCINPUT minus the drop over R3. R33 would only load the ideal source,
// hence its absence.
const char* const standard_powerstage_02_dcSweep =
    "* Circuit name: standard_powerstage_02\n"
    "R42 gridu1 dcinput {R42}\n"
    "R29 screenu2 HT2 {R29}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";ac oct 50 4 40k\n"
    ";op\n"
    "XU1 plateu2 screenu2 gridu1 cathode 6v6_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The one tube sits on plateu2, screenu2 and gridu1, so gm1.u1 and gm3.u1 set the currents of R6
// and R29 against the voltage of gridu1; their u1 follows XU1, not the node names. Example with
// 9000 ohm: HTinZmin is 0.5*4500+250 = 2500, TransformerGain about -0.0211 and postlphz
// 1/(6.28*4500*4.7e-9), about 7.5 kHz. postlphz divides by C3 and TRANNY_IMPEDANCE_OHM, so neither
// may be zero.
const netlistPartData standard_powerstage_02_parts[] = {
    { "R42", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 470, "", 0 },
    { "R33", 100000, "", 0 },
    { "VHT", 335, "", 0 },
    { "R3", 250, "", 0 },
    { "C1", 0.0001, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 325, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR6/(dVgridu1-dVcathode))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR29/(dVgridu1-dVcathode))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/fabs(IRTRANNYHALF)}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(fabs(IR29))}", 0 },
    { "<HTinZmin>", 0, "{0.5*(TRANNY_IMPEDANCE_OHM*0.5)+R3}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR6)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 9000, "", 0 },
    { "<postlphz>", 0, "{1.0/(6.28*TRANNY_IMPEDANCE_OHM*0.5*C3)}", 0 },
    { "C3", 4.7e-9, "", 0 },     // read only by <postlphz>; no netlist line draws it
    { "U1", 0, "6v6_dm", 0 },
};

// ---------------------------------------------------------------- standard_powerstage_02b
const char* const standard_powerstage_02b_smallSignal =
    "* Circuit name: standard_powerstage_02b\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu1 dcinput {R42}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {2.0*R3}\n"
    "C1 cathode 0 {C1*0.5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";ac oct 50 4 40k\n"
    ";op\n"
    "XU1 plateu2 screenu2 gridu1 cathode 6v6_dm\n";
// 2.0*R3 gives 500 ohm with the table's 250, as in the full text; a plain R3 would let the tube
// idle at a higher current here than there.
const char* const standard_powerstage_02b_withoutCapacitors =
    "* Circuit name: standard_powerstage_02b\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu1 dcinput {R42}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R33 dcinput 0 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {2.0*R3}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";ac oct 50 4 40k\n"
    ";op\n"
    "XU1 plateu2 screenu2 gridu1 cathode 6v6_dm\n";
// Each extra 1 mA of tube current lifts the cathode by 0.5 V across 2.0*R3, twice the lift in
// standard_powerstage_02, so the same sweep moves the plate current less.
const char* const standard_powerstage_02b_dcSweep =
    "* Circuit name: standard_powerstage_02b\n"
    "R42 gridu1 dcinput {R42}\n"
    "R29 screenu2 HT2 {R29}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {2.0*R3}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";ac oct 50 4 40k\n"
    ";op\n"
    "XU1 plateu2 screenu2 gridu1 cathode 6v6_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// idleBias reads solved node voltages, so the doubled cathode resistor is already in it and needs
// no factor there. The rows for R3 and C1 hold the values before the netlist scales them to 500
// ohm and 50 uF.
const netlistPartData standard_powerstage_02b_parts[] = {
    { "R42", 1500, "", 0 },
    { "C7", 1e-7, "", 0 },
    { "R29", 470, "", 0 },
    { "R33", 100000, "", 0 },
    { "VHT", 335, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 325, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR6/(dVgridu1-dVcathode))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR29/(dVgridu1-dVcathode))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/fabs(IRTRANNYHALF)}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(fabs(IR29))}", 0 },
    { "<HTinZmin>", 0, "{0.5*(TRANNY_IMPEDANCE_OHM*0.5)+R3}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR6)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 9000, "", 0 },
    { "R3", 250, "", 0 },
    { "C1", 0.0001, "", 0 },
    { "<postlphz>", 0, "{1.0/(6.28*TRANNY_IMPEDANCE_OHM*0.5*C3)}", 0 },
    { "C3", 4.7e-9, "", 0 },     // read only by <postlphz>; no netlist line draws it
    { "U1", 0, "6v6_dm", 0 },
};

// ---------------------------------------------------------------- standard_powerstage_03
const char* const standard_powerstage_03_smallSignal =
    "* Circuit name: standard_powerstage_03\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 dcinput N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput P001 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS P001 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc va -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n";
// C7 is the only capacitor to drop, as this stage has no cathode bypass. VBIAS still reaches
// dcinput through R33 and the grids through R42 and R49; without grid current nothing drops on the
// way, so the grids rest at BIAS_VOLT. Without R33 no part would set their voltage.
const char* const standard_powerstage_03_withoutCapacitors =
    "* Circuit name: standard_powerstage_03\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 dcinput P001 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS P001 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc va -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n";
// R33, which brings in the bias in the other two texts, is out, so the sweep value is the whole
// grid voltage and not an offset on BIAS_VOLT. With R3 at 1 ohm the cathode hardly moves: 100 mA
// lifts it by 0.1 V.
const char* const standard_powerstage_03_dcSweep =
    "* Circuit name: standard_powerstage_03\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "VHT HT 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS P001 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc va -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 cathode el84_dm\n"
    "XU2 plateu2 screenu2 gridu2 cathode el84_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// BIAS_VOLT carries its own minus sign, since VBIAS puts it unchanged behind R33. R3 of 1 ohm adds
// next to nothing to the bias or to HTinZmin, 0.5*2000+1 = 1001. C7 works into R33 with
// META_OUTZ_RInA ahead of it, 320 kohm together, which puts the low corner near 22.6 Hz.
const netlistPartData standard_powerstage_03_parts[] = {
    { "R42", 47000, "", 0 },
    { "R49", 47000, "", 0 },
    { "C7", 2.2e-8, "", 0 },
    { "R29", 100, "", 0 },
    { "R32", 100, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 335, "", 0 },
    { "R3", 1, "", 0 },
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
    { "BIAS_VOLT", -14, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1-Vcathode}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 4000, "", 0 },
    { "U1", 0, "el84_dm", 0 },
    { "U2", 0, "el84_dm", 0 },
};

} // namespace

namespace netlistdata
{

// The fields are filled by position. The three netlist texts share one type, so two of them
// swapped would still compile and hand a run the wrong circuit. Texts and table are local to this
// file, so other files reach them through this record.
const netlistModelData standard_powerstage_01 = {
    "standard_powerstage_01",
    "Standard poweramp 01",
    "tube power pentode tetrode orange",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_01_smallSignal,
    standard_powerstage_01_withoutCapacitors,
    standard_powerstage_01_dcSweep,
    standard_powerstage_01_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    {},
    {},
    false,
    {}
};

// Differs from standard_powerstage_01 only in its names and in the data it points to. The first
// string repeats the circuit name in the netlists' first line, so a rename touches the texts too.
const netlistModelData standard_powerstage_01b = {
    "standard_powerstage_01b",
    "Standard poweramp 01b",
    "tube power pentode tetrode orange",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_01b_smallSignal,
    standard_powerstage_01b_withoutCapacitors,
    standard_powerstage_01b_dcSweep,
    standard_powerstage_01b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    {},
    {},
    false,
    {}
};

// The field after the two pin lists can hold node aliases. It is empty here because the netlists
// draw a real cathode node, which idleBias and the gm formulas read by its own name.
const netlistModelData standard_powerstage_02 = {
    "standard_powerstage_02",
    "Standard poweramp 02",
    "tube power pentode tetrode orange",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_02_smallSignal,
    standard_powerstage_02_withoutCapacitors,
    standard_powerstage_02_dcSweep,
    standard_powerstage_02_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    {},
    {},
    false,
    {}
};

// A const object at namespace scope is local to its file unless it was declared extern before, so
// a rename here without the same rename in such a declaration would hide the record from other
// files.
const netlistModelData standard_powerstage_02b = {
    "standard_powerstage_02b",
    "Standard poweramp 02b",
    "tube power pentode tetrode orange",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_02b_smallSignal,
    standard_powerstage_02b_withoutCapacitors,
    standard_powerstage_02b_dcSweep,
    standard_powerstage_02b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    {},
    {},
    false,
    {}
};

// Takes the same pin lists and flags as the self-biased stages, because the bias supply is drawn
// inside the netlist from the BIAS_VOLT row and needs no pin of its own.
const netlistModelData standard_powerstage_03 = {
    "standard_powerstage_03",
    "Standard poweramp 03",
    "tube power pentode tetrode ostrel 45",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_03_smallSignal,
    standard_powerstage_03_withoutCapacitors,
    standard_powerstage_03_dcSweep,
    standard_powerstage_03_parts,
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
