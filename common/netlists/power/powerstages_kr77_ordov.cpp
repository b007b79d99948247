/*
 * Describes two output stages with a pair of 6l6gc_dm tubes whose cathodes sit on ground, as data
 * for a SPICE-style solver. A negative source, VBIAS, sets the grids through R33, so the formulas
 * measure the grid against ground alone. Each stage's three netlist texts and part table meet in a
 * netlistModelData record, together with an alias that gives ground the name cathode. In the ordov
 * stage R2 also lies between the coupling capacitor and the grids, which lengthens the bias path.
 */
#include "common/netlists/power/powerstagedata.h"

// Power stages of the KR77 and Ordo V designs.
// Every text and part stands here exactly as the stage is drawn; the builder copies them.
namespace
{
// ---------------------------------------------------------------- standard_powerstage_KR77
const char* const standard_powerstage_KR77_smallSignal =
    "* Circuit name: standard_powerstage_KR77\n"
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
// With C7 and C2 gone, R33 still carries BIAS_VOLT to dcinput, and without grid current nothing
// drops over it, so both grids rest at -40 V. Without R33 no part would set them.
const char* const standard_powerstage_KR77_withoutCapacitors =
    "* Circuit name: standard_powerstage_KR77\n"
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
// R33 stays in this sweep, but VDCINPUT is ideal and holds dcinput, so the bias only draws a small
// current from it: at 0 V, 40 V over 220 kohm is about 0.18 mA. The grids follow the sweep value
// itself.
const char* const standard_powerstage_KR77_dcSweep =
    "* Circuit name: standard_powerstage_KR77\n"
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
// The gm and idleBias formulas have no cathode term because the cathodes are node 0. HTinZmin
// likewise has no cathode resistor: 0.5*2000*0.5 = 500. TransformerGain is -1/(2*sqrt(1000/8)),
// about -0.0447. C7 against R33 gives a low corner near 15 Hz, as META_OUTZ_RInA adds only 1 ohm.
const netlistPartData standard_powerstage_KR77_parts[] = {
    { "R42", 2200, "", 0 },
    { "R49", 2200, "", 0 },
    { "C7", 4.7e-8, "", 0 },
    { "R29", 100, "", 0 },
    { "R32", 100, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 505, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 500, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "META_OUTZ_RInA", 1, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR29+IR32)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -40, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 2000, "", 0 },
    { "U1", 0, "6l6gc_dm", 0 },
    { "U2", 0, "6l6gc_dm", 0 },
};
// The tubes' cathode pin is written as node 0, so the texts have no node named cathode; this pair
// maps that name to ground.
const netlistAliasData standard_powerstage_KR77_aliases[] = { { "cathode", "0" } };

// ---------------------------------------------------------------- standard_powerstage_ordov
const char* const standard_powerstage_ordov_smallSignal =
    "* Circuit name: standard_powerstage_ordov\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "C7 N002 N001 {C7}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N002 N003 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "C2 dcinput 0 {C2}\n"
    "VBIAS N003 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R2 dcinput N002 {R2}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// R2 has to stay although C2 is gone: it is the only link from N002 to dcinput, and the bias
// reaches the grids through R33, R2 and the grid resistors in series.
const char* const standard_powerstage_ordov_withoutCapacitors =
    "* Circuit name: standard_powerstage_ordov\n"
    "VA InA 0 0 AC 1 0\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N002 N003 {R33}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N003 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    "R2 dcinput N002 {R2}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n";
// VDCINPUT drives dcinput directly, past the place of R2, so the bias source does not shift the
// grid voltage. C7 and C2 are absent as they carry no direct current.
const char* const standard_powerstage_ordov_dcSweep =
    "* Circuit name: standard_powerstage_ordov\n"
    "R42 gridu2 dcinput {R42}\n"
    "R49 gridu1 dcinput {R49}\n"
    "R29 screenu2 HT2 {R29}\n"
    "R32 screenu1 HT2 {R32}\n"
    "R33 N002 N003 {R33}\n"
    "VHT HT 0 {VHT}\n"
    "R5 OutA plateu1 {R5}\n"
    "R6 OutA plateu2 {R6}\n"
    "VHT2 HT2 0 {VHT2}\n"
    "VBIAS N003 0 {BIAS_VOLT}\n"
    "RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}\n"
    ";dc v1 -500 500 0.1\n"
    ";op\n"
    "XU1 plateu1 screenu1 gridu1 0 6l6gc_dm\n"
    "XU2 plateu2 screenu2 gridu2 0 6l6gc_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R2 and C2 form a low-pass ahead of the grids: 22 kohm and 100 pF give a corner of about 72 kHz,
// loading by the grids aside. R2 also lies in the bias path, so grid current shifts the bias by
// its drop over R33 and R2, 242 kohm together, besides the grid resistor.
const netlistPartData standard_powerstage_ordov_parts[] = {
    { "R42", 10000, "", 0 },
    { "R49", 10000, "", 0 },
    { "C7", 4.7e-8, "", 0 },
    { "R29", 700, "", 0 },
    { "R32", 700, "", 0 },
    { "R33", 220000, "", 0 },
    { "VHT", 505, "", 0 },
    { "R5", 1, "", 0 },
    { "R6", 1, "", 0 },
    { "VHT2", 500, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "R2", 22000, "", 0 },
    { "META_OUTZ_RInA", 1, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR5/(dVgridu1))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR32/(dVgridu1))}", 0 },
    { "<gm1.u2>", 0, "{-fabs(dIR6/(dVgridu2))}", 0 },
    { "<gm3.u2>", 0, "{-fabs(dIR29/(dVgridu2))}", 0 },
    { "<HTInZ>", 0, "{0.5*VHT/IRTRANNYHALF}", 0 },
    { "<HT2InZ>", 0, "{0.5*VHT2/(IR29+IR32)}", 0 },
    { "<HTinZmin>", 0, "{0.5*TRANNY_IMPEDANCE_OHM*0.5}", 0 },
    { "<TransformerGain>", 0, "{-1/(2*sqrt((TRANNY_IMPEDANCE_OHM*0.5)/8))}", 0 },
    { "BIAS_VOLT", -40, "", 0 },
    { "<idleCurrent>", 0, "{-fabs(IR5)}", 0 },
    { "<idleHT>", 0, "{fabs(VHT)}", 0 },
    { "<idleBias>", 0, "{Vgridu1}", 0 },
    { "TRANNY_IMPEDANCE_OHM", 2000, "", 0 },
    { "U1", 0, "6l6gc_dm", 0 },
    { "U2", 0, "6l6gc_dm", 0 },
};
// XU1 and XU2 have 0 as their cathode node here too. A cathode resistor added to the netlists
// would make this pair wrong, and the formulas would then need a cathode term.
const netlistAliasData standard_powerstage_ordov_aliases[] = { { "cathode", "0" } };

} // namespace

namespace netlistdata
{

// The alias table goes right after the two pin lists. The three texts further up share one type,
// so their order is the only thing that tells a run which circuit it gets.
const netlistModelData standard_powerstage_KR77 = {
    "standard_powerstage_KR77",
    "KR77 poweramp",
    "tube power pentode tetrode KR77",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_KR77_smallSignal,
    standard_powerstage_KR77_withoutCapacitors,
    standard_powerstage_KR77_dcSweep,
    standard_powerstage_KR77_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_KR77_aliases,
    {},
    false,
    {}
};

// Each text and table must come from the ordov set: the KR77 part table would fit the same field,
// yet it has no row for R2 and would leave that resistor without a value.
const netlistModelData standard_powerstage_ordov = {
    "standard_powerstage_ordov",
    "Ordo V poweramp",
    "tube power pentode tetrode Ordo V RZK",
    powerStageCategory,
    "140618",
    8,
    standard_powerstage_ordov_smallSignal,
    standard_powerstage_ordov_withoutCapacitors,
    standard_powerstage_ordov_dcSweep,
    standard_powerstage_ordov_parts,
    {},
    netlistHasInA | netlistHasOutA,
    powerStageOutputPins,
    powerStageInputPins,
    standard_powerstage_ordov_aliases,
    {},
    false,
    {}
};

} // namespace netlistdata
