/*
 * Describes two diode noise gates and one phase-shift stage as constant SPICE data, with no
 * functions. The gates put antiparallel diodes in series with the signal, so loud signals pass
 * through the diodes while quiet ones must take a large parallel resistor; the variants differ in
 * whether that resistor is fixed or a pot. The phase stage keeps the level constant and turns only
 * the phase. The model objects at the end bind the three texts of each circuit to its parts,
 * switches and nodes, so a part has to be kept in step across the texts that use it.
 */
#include "common/netlists/pedaldata.h"

// Diode noise gates and the all-pass stage of the phaser.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- diodenoisegate_a
// The gates' 1N4148 is not in the diode table: the deck names the generic model D that the
// texts define, so the simulator runs its default diode.
const char* const diodenoisegate_a_smallSignal =
    "* Circuit name: diodenoisegate_a\n"
    "C19 dcinput N001 {C19}\n"
    "R28 dcinput 0 {R28}\n"
    "C20 dcoutput 0 {C20}\n"
    "R30 dcoutput OutA {R30}\n"
    "R31 OutA 0 {R31}\n"
    "R32 dcoutput dcinput {R32}\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "Rdiodeshunt dcoutput dcinput {Rdiodeshunt}\n"
    "D1 dcoutput dcinput {D1}\n"
    "D2 dcinput dcoutput {D2}\n"
    ".model D D\n"
    ";ac oct 50 4 240000\n"
    ";tran 1\n";
// With C19 open the source no longer reaches dcinput, and R28 holds the gate at 0 V. The commented
// .ac and .tran lines have no effect on a run.
const char* const diodenoisegate_a_withoutCapacitors =
    "* Circuit name: diodenoisegate_a\n"
    "R28 dcinput 0 {R28}\n"
    "R30 dcoutput OutA {R30}\n"
    "R31 OutA 0 {R31}\n"
    "R32 dcoutput dcinput {R32}\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "Rdiodeshunt dcoutput dcinput {Rdiodeshunt}\n"
    "D1 dcoutput dcinput {D1}\n"
    "D2 dcinput dcoutput {D2}\n"
    ".model D D\n"
    ";ac oct 50 4 240000\n"
    ";tran 1\n";
// C19 would block the sweep, so it is dropped and R1 joins InA directly to dcinput. Rdiodeshunt is
// left out too, since its 1 ohm would short the diodes and hide their threshold. At 0.1 V the
// diodes are practically off and the resistors alone set OutA, about 0.034 V.
const char* const diodenoisegate_a_dcSweep =
    "* Circuit name: diodenoisegate_a\n"
    "R28 dcinput 0 {R28}\n"
    "R30 dcoutput OutA {R30}\n"
    "R31 OutA 0 {R31}\n"
    "R32 dcoutput dcinput {R32}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "D1 dcoutput dcinput {D1}\n"
    "D2 dcinput dcoutput {D2}\n"
    ".model D D\n"
    ";ac oct 50 4 240000\n"
    ";tran 1\n"
    "VDCINPUT InA 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData diodenoisegate_a_parts[] = {
    { "C19", 2.2e-08, "", 0 },
    { "R28", 470000, "", 0 },
    { "C20", 1e-09, "", 0 },
    { "R30", 680000, "", 0 },
    { "R31", 1000000, "", 0 },
    { "R32", 1000000, "", 0 },
    { "Rdiodeshunt", 1, "", 0 },
    { "META_OUTZ_RInA", 33000, "", 0 },
    { "D1", 0, "1N4148", 0 },
    { "D2", 0, "1N4148", 0 },
};
// The first switch works on the diodes and the shunt across them, which are alternative paths
// between dcinput and dcoutput. The second names R28, the resistor from dcinput to ground. The
// names mix upper and lower case, so they match the parts only if case is ignored.
const netlistSwitchData diodenoisegate_a_switches[] = {
    { "SWITCH_DIODE_OPENED_CLOSED", 1, { "d1 d2 rdiodeshunt", "d1 d2", "rdiodeshunt", "" } },
    { "SWITCH_USE_PRE_DIODE_RESISTOR", 1, { "R28", "", "", "" } },
};
const char* const diodenoisegate_a_outputs[] = { "OutA" };
const char* const diodenoisegate_a_inputs[] = { "InA" };

// ---------------------------------------------------------------- diodenoisegate_b
const char* const diodenoisegate_b_smallSignal =
    "* Circuit name: diodenoisegate_b\n"
    "C19 dcinput N001 {C19}\n"
    "R28 dcinput 0 {R28}\n"
    "C20 dcoutput 0 {C20}\n"
    "R30 dcoutput OutA {R30}\n"
    "R31 OutA 0 {R31}\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "Rdiodeshunt dcoutput dcinput {Rdiodeshunt}\n"
    "D1 dcoutput dcinput {D1}\n"
    "D2 dcinput dcoutput {D2}\n"
    ".model D D\n"
    ";ac oct 50 4 240000\n"
    ";tran 1\n"
    "R1.XU1 dcoutput dcinput {RPOT_AMOUNT*POSITION_RPOT_AMOUNT+1}\n";
// The pot line starts with R, so SPICE reads R1.XU1 as a resistor of its own, separate from the
// source resistor R1.
const char* const diodenoisegate_b_withoutCapacitors =
    "* Circuit name: diodenoisegate_b\n"
    "R28 dcinput 0 {R28}\n"
    "R30 dcoutput OutA {R30}\n"
    "R31 OutA 0 {R31}\n"
    "VA InA 0 SINE(0 20 1000) AC 1 0\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "Rdiodeshunt dcoutput dcinput {Rdiodeshunt}\n"
    "D1 dcoutput dcinput {D1}\n"
    "D2 dcinput dcoutput {D2}\n"
    ".model D D\n"
    ";ac oct 50 4 240000\n"
    ";tran 1\n"
    "R1.XU1 dcoutput dcinput {RPOT_AMOUNT*POSITION_RPOT_AMOUNT+1}\n";
// The pot stays in the sweep because it carries DC around the diodes and so sets the output below
// their threshold. The shunt is left out, as in the fixed gate.
const char* const diodenoisegate_b_dcSweep =
    "* Circuit name: diodenoisegate_b\n"
    "R28 dcinput 0 {R28}\n"
    "R30 dcoutput OutA {R30}\n"
    "R31 OutA 0 {R31}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "D1 dcoutput dcinput {D1}\n"
    "D2 dcinput dcoutput {D2}\n"
    ".model D D\n"
    ";ac oct 50 4 240000\n"
    ";tran 1\n"
    "R1.XU1 dcoutput dcinput {RPOT_AMOUNT*POSITION_RPOT_AMOUNT+1}\n"
    "VDCINPUT InA 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The pot replaces the fixed 1M resistor. At 0.5 it is 500001 ohms and passes about 0.77 of a
// quiet signal at low frequencies. At position 1 it matches the fixed gate, and at 0 its single
// ohm bypasses the diodes, so nothing is gated.
const netlistPartData diodenoisegate_b_parts[] = {
    { "C19", 2.2e-08, "", 0 },
    { "R28", 470000, "", 0 },
    { "C20", 1e-09, "", 0 },
    { "R30", 680000, "", 0 },
    { "R31", 1000000, "", 0 },
    { "Rdiodeshunt", 1, "", 0 },
    { "META_OUTZ_RInA", 33000, "", 0 },
    { "D1", 0, "1N4148", 0 },
    { "D2", 0, "1N4148", 0 },
    { "POSITION_RPOT_AMOUNT", 0.5, "", 0 },
    { "RPOT_AMOUNT", 1000000, "", 7 },
};
const netlistSwitchData diodenoisegate_b_switches[] = {
    { "SWITCH_DIODE_OPENED_CLOSED", 1, { "d1 d2 rdiodeshunt", "d1 d2", "rdiodeshunt", "" } },
    { "SWITCH_USE_PRE_DIODE_RESISTOR", 1, { "R28", "", "", "" } },
};
const char* const diodenoisegate_b_outputs[] = { "OutA" };
const char* const diodenoisegate_b_inputs[] = { "InA" };

// ---------------------------------------------------------------- phaseshift
const char* const phaseshift_smallSignal =
    "* Circuit name: phaseshift\n"
    "R1 OutA N001 {R1}\n"
    "R2 N001 InA {R2}\n"
    "C1 N002 InA {C1}\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 3\n"
    "RALLPASSVARIABLE N002 v3 {RALLPASSVARIABLE}\n"
    "R3 N002 v3 {R3}\n"
    "XU1 N001 N002 OutA ideal_opamp\n";
// Without C1 the non-inverting input sits at the 3 V of V2. As R1 equals R2, OutA rests at 2*3 V
// minus the input, which is 6 V with InA at 0.
const char* const phaseshift_withoutCapacitors =
    "* Circuit name: phaseshift\n"
    "R1 OutA N001 {R1}\n"
    "R2 N001 InA {R2}\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 3\n"
    "RALLPASSVARIABLE N002 v3 {RALLPASSVARIABLE}\n"
    "R3 N002 v3 {R3}\n"
    "XU1 N001 N002 OutA ideal_opamp\n";
const char* const phaseshift_dcSweep =
    "* Circuit name: phaseshift\n"
    "R1 OutA N001 {R1}\n"
    "R2 N001 InA {R2}\n"
    "C1 N002 InA {C1}\n"
    "RALLPASSVARIABLE N002 v3 {RALLPASSVARIABLE}\n"
    "R3 N002 v3 {R3}\n"
    "XU1 N001 N002 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R1 and R2 must stay equal, or the level would change with frequency. The gain goes from -1 at
// low frequencies, where C1 is open, to +1 at high ones. The turning point depends on C1 and the
// two resistors to v3: 200k parallel to 24k is about 21.4k, which gives 90 degrees near 149 Hz.
// Lowering RALLPASSVARIABLE raises that frequency, while R3 keeps it from falling below about 133
// Hz.
const netlistPartData phaseshift_parts[] = {
    { "R1", 10000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C1", 5e-08, "", 0 },
    { "RALLPASSVARIABLE", 200000, "", 0 },
    { "R3", 24000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const phaseshift_outputs[] = { "OutA" };
// v3 is the 3 V bias node of V2, listed with the signal input; the model's flags cover InA only.
const char* const phaseshift_inputs[] = { "InA", "v3" };
} // namespace

namespace netlistdata
{
const netlistModelData diodenoisegate_a = {
    "diodenoisegate_a",
    "Diode based noise gate",
    "diode noise gate",
    "Misc",
    "140618",
    10,
    diodenoisegate_a_smallSignal,
    diodenoisegate_a_withoutCapacitors,
    diodenoisegate_a_dcSweep,
    diodenoisegate_a_parts,
    diodenoisegate_a_switches,
    netlistHasInA | netlistHasOutA,
    diodenoisegate_a_outputs,
    diodenoisegate_a_inputs,
    {},
    {},
    false
};

const netlistModelData diodenoisegate_b = {
    "diodenoisegate_b",
    "Adjustable diode based noise gate",
    "diode noise gate",
    "Misc",
    "140618",
    10,
    diodenoisegate_b_smallSignal,
    diodenoisegate_b_withoutCapacitors,
    diodenoisegate_b_dcSweep,
    diodenoisegate_b_parts,
    diodenoisegate_b_switches,
    netlistHasInA | netlistHasOutA,
    diodenoisegate_b_outputs,
    diodenoisegate_b_inputs,
    {},
    {},
    false
};

const netlistModelData phaseshift = {
    "phaseshift",
    "Phase shift",
    "phaseshift",
    "Misc",
    "140618",
    11,
    phaseshift_smallSignal,
    phaseshift_withoutCapacitors,
    phaseshift_dcSweep,
    phaseshift_parts,
    {},
    netlistHasInA | netlistHasOutA,
    phaseshift_outputs,
    phaseshift_inputs,
    {},
    {},
    false
};
} // namespace netlistdata
