/*
 * Holds three stages of a distortion pedal as constant data: SPICE netlist texts, values for their
 * {NAME} placeholders, and the nodes where signals enter and leave. A circuit has a full text, one
 * stripped of capacitors, and one meant for a DC sweep from 0 to 1 V. These pieces sit in the
 * unnamed namespace, and a netlistModelData object in netlistdata ties a circuit's pieces
 * together. The texts repeat the same part lines, so a rewired or renamed part has to be changed
 * in every text that has it and in the parts table.
 */
#include "common/netlists/pedaldata.h"

// Rira'di distortion: op-amp gain and band-shaping stages, LED clipper with tone and volume.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- guv_diode_tone
const char* const guv_diode_tone_smallSignal =
    "* Circuit name: guv_diode_tone\n"
    "C8 dcinput N001 {C8}\n"
    "R8 OutA N005 {R8}\n"
    "R9 N008 0 {R9}\n"
    "C9 N005 N008 {C9}\n"
    "C10 N005 N004 {C10}\n"
    "C11 OutA N002 {C11}\n"
    "R10 N005 N007 {R10}\n"
    "C12 N002 N003 {C12}\n"
    "R11 N003 P001 {R11}\n"
    "C13 N007 0 {C13}\n"
    "R12 P002 OutC {R12}\n"
    "C14 OutC 0 {C14}\n"
    "D2 0 OutA {D2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 AC 1\n"
    "R2 OutA dcinput {R2}\n"
    "D1 OutA 0 {D1}\n"
    ".model D D\n"
    ";ac oct 50 4 40k\n"
    ";tran 0.1\n"
    "R1.XU4 0 N004 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU4 P001 N004 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU5 N007 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU5 0 N008 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU6 N007 N006 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU6 N002 N006 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU7 0 P002 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU7 N006 P002 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// Capacitors pass no direct current, so C8 to C14 are left out and the other lines stay. C8 was
// the one link between N001 and dcinput, so InA no longer reaches the clipper and OutA rests at 0
// V.
const char* const guv_diode_tone_withoutCapacitors =
    "* Circuit name: guv_diode_tone\n"
    "R8 OutA N005 {R8}\n"
    "R9 N008 0 {R9}\n"
    "R10 N005 N007 {R10}\n"
    "R11 N003 P001 {R11}\n"
    "R12 P002 OutC {R12}\n"
    "D2 0 OutA {D2}\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 AC 1\n"
    "R2 OutA dcinput {R2}\n"
    "D1 OutA 0 {D1}\n"
    ".model D D\n"
    ";ac oct 50 4 40k\n"
    ";tran 0.1\n"
    "R1.XU4 0 N004 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU4 P001 N004 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU5 N007 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU5 0 N008 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU6 N007 N006 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU6 N002 N006 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU7 0 P002 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU7 N006 P002 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// The sweep source drives dcinput, behind C8, because a DC level at InA could not pass that
// capacitor. The mid pot with R11, and R12, are gone too, as capacitors alone completed their
// current paths. With the pots at position 1 and diode current ignored, about 11.35k loads OutA
// behind the 1k of R2, so 1 V at dcinput gives about 0.92 V at OutA.
const char* const guv_diode_tone_dcSweep =
    "* Circuit name: guv_diode_tone\n"
    "R8 OutA N005 {R8}\n"
    "R9 N008 0 {R9}\n"
    "R10 N005 N007 {R10}\n"
    "D2 0 OutA {D2}\n"
    "R2 OutA dcinput {R2}\n"
    "D1 OutA 0 {D1}\n"
    ".model D D\n"
    ";ac oct 50 4 40k\n"
    ";tran 0.1\n"
    "R1.XU5 N007 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU5 0 N008 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU6 N007 N006 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU6 N002 N006 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU7 0 P002 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU7 N006 P002 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// A row's name has to match its placeholder. Pots are split into two resistors that meet at the
// wiper: volume 100000 at position 1 gives 100001 ohms to ground and 1 ohm to N006, so full level.
// The added 1 ohm keeps either half from becoming a zero-ohm resistor at the end stops. D1 and D2
// carry a model name in the text field and leave the number at 0.
const netlistPartData guv_diode_tone_parts[] = {
    { "C8", 2.2e-07, "", 0 },
    { "R8", 1500, "", 0 },
    { "R9", 680, "", 0 },
    { "C9", 1e-07, "", 0 },
    { "C10", 2.2e-07, "", 0 },
    { "C11", 4e-09, "", 0 },
    { "R10", 680, "", 0 },
    { "C12", 1e-08, "", 0 },
    { "R11", 100, "", 0 },
    { "C13", 6.8e-08, "", 0 },
    { "R12", 22000, "", 0 },
    { "C14", 4.7e-10, "", 0 },
    { "R2", 1000, "", 0 },
    { "META_OUTZ_RinA", 1, "", 0 },
    { "POSITION_RPOT_TREBLE", 1, "", 0 },
    { "RPOT_TREBLE", 10000, "", 7 },
    { "RPOT_BASS", 10000, "", 7 },
    { "POSITION_RPOT_BASS", 1, "", 0 },
    { "RPOT_MID", 10000, "", 7 },
    { "POSITION_RPOT_MID", 1, "", 0 },
    { "RPOT_VOLUME", 100000, "", 7 },
    { "POSITION_RPOT_VOLUME", 1, "", 0 },
    { "D1", 0, "REDLED1", 0 },
    { "D2", 0, "REDLED1", 0 },
};
const char* const guv_diode_tone_outputs[] = { "OutC" };
const char* const guv_diode_tone_inputs[] = { "InA" };

// ---------------------------------------------------------------- guv_toneshape_opamp
const char* const guv_toneshape_opamp_smallSignal =
    "* Circuit name: guv_toneshape_opamp\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "VA InA 0 SINE(0 100 1000) AC 1\n"
    "C1 N003 N002 {C1}\n"
    "R2 N004 N003 {R2}\n"
    "C2 N001 N004 {C2}\n"
    "C3 OutA N001 {C3}\n"
    "R3 OutA N001 {R3}\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    "R4 N004 0 {R4}\n"
    ";tran 0.1\n"
    "XU2 N001 v45 OutA ideal_opamp\n";
// With C1 to C3 removed, R3 carries no current and feedback makes OutA follow the 4.5 V on v45.
// That is the resting point around which the signal swings.
const char* const guv_toneshape_opamp_withoutCapacitors =
    "* Circuit name: guv_toneshape_opamp\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "VA InA 0 SINE(0 100 1000) AC 1\n"
    "R2 N004 N003 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    "R4 N004 0 {R4}\n"
    ";tran 0.1\n"
    "XU2 N001 v45 OutA ideal_opamp\n";
const char* const guv_toneshape_opamp_dcSweep =
    "* Circuit name: guv_toneshape_opamp\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "C1 N003 N002 {C1}\n"
    "R2 N004 N003 {R2}\n"
    "C2 N001 N004 {C2}\n"
    "C3 OutA N001 {C3}\n"
    "R3 OutA N001 {R3}\n"
    "R4 N004 0 {R4}\n"
    ";tran 0.1\n"
    "XU2 N001 v45 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Inverting stage: R3 over R2 plus the 1k source resistance gives 680k / 11k, a gain of about 62.
// C1 and C2 in series (about 69 nF) cut below roughly 210 Hz, and C3 across R3 cuts above roughly
// 1.06 kHz, so the peak stays below 62. The 1 gigaohm R4 gives the node between C1 and C2 a DC
// path without loading it.
const netlistPartData guv_toneshape_opamp_parts[] = {
    { "C1", 2.2e-07, "", 0 },
    { "R2", 10000, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "C3", 2.2e-10, "", 0 },
    { "R3", 680000, "", 0 },
    { "R4", 1000000000, "", 0 },
    { "META_OUTZ_RinA", 1000, "", 0 },
    { "U2", 0, "ideal_opamp", 0 },
};
const char* const guv_toneshape_opamp_outputs[] = { "OutA" };
const char* const guv_toneshape_opamp_inputs[] = { "InA" };

// ---------------------------------------------------------------- guv_gain_opamp
const char* const guv_gain_opamp_smallSignal =
    "* Circuit name: guv_gain_opamp\n"
    "Vbattery v45 0 {Vbattery}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N002 0 {R4}\n"
    "C2 N003 N002 {C2}\n"
    "C3 P001 0 {C3}\n"
    "C4 a N001 {C4}\n"
    "R5 N001 P001 {R5}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "VA InA 0 SINE(0 100 1000) AC 1\n"
    ";tran 0.1\n"
    "R1.XU2 N001 a {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 OutA a {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU3 N001 N003 a ideal_opamp\n";
// R3 sets N003 to the battery voltage. R5 now ends at an open node, so the gain is 1 and OutA
// rests at 4.5 V at every pot position.
const char* const guv_gain_opamp_withoutCapacitors =
    "* Circuit name: guv_gain_opamp\n"
    "Vbattery v45 0 {Vbattery}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N002 0 {R4}\n"
    "R5 N001 P001 {R5}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    "VA InA 0 SINE(0 100 1000) AC 1\n"
    ";tran 0.1\n"
    "R1.XU2 N001 a {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 OutA a {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU3 N001 N003 a ideal_opamp\n";
const char* const guv_gain_opamp_dcSweep =
    "* Circuit name: guv_gain_opamp\n"
    "Vbattery v45 0 {Vbattery}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N002 0 {R4}\n"
    "C2 N003 N002 {C2}\n"
    "C3 P001 0 {C3}\n"
    "C4 a N001 {C4}\n"
    "R5 N001 P001 {R5}\n"
    "R1 N002 InA {META_OUTZ_RInA}\n"
    ";tran 0.1\n"
    "R1.XU2 N001 a {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 OutA a {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "XU3 N001 N003 a ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Non-inverting stage: at position 1 the gain is 1 + 100001 / 2200, about 46, and at position 0 it
// is nearly 1. R5 with C3 lets the gain fall towards 1 below about 720 Hz; C4 across the pot trims
// it above about 13 kHz. The other pot half only joins the op-amp output to OutA.
const netlistPartData guv_gain_opamp_parts[] = {
    { "Vbattery", 4.5, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 2200000, "", 0 },
    { "C2", 9.6e-09, "", 0 },
    { "C3", 1e-07, "", 0 },
    { "C4", 1.2e-10, "", 0 },
    { "R5", 2200, "", 0 },
    { "META_OUTZ_RinA", 1, "", 0 },
    { "RPOT_GAIN", 100000, "", 4 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "U3", 0, "ideal_opamp", 0 },
};
const char* const guv_gain_opamp_outputs[] = { "OutA" };
const char* const guv_gain_opamp_inputs[] = { "InA" };
} // namespace

namespace netlistdata
{
// Fields are filled by position. The three netlist texts share one type, as do the output and
// input lists, so swapping them still compiles. A const object at namespace scope has internal
// linkage unless an earlier declaration makes it extern.
const netlistModelData guv_diode_tone = {
    "guv_diode_tone",
    "The diode & tone circuit of the Rira'di.",
    "diode guvnor tone sheriff rira'di",
    "Distortion",
    "140618",
    4,
    guv_diode_tone_smallSignal,
    guv_diode_tone_withoutCapacitors,
    guv_diode_tone_dcSweep,
    guv_diode_tone_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    guv_diode_tone_outputs,
    guv_diode_tone_inputs,
    {},
    {},
    true
};

const netlistModelData guv_toneshape_opamp = {
    "guv_toneshape_opamp",
    "Diode & fixed gain clipping circuit of the Rira'di.",
    "guvnor opamp diode sheriff rira'di clip",
    "Distortion",
    "140618",
    5,
    guv_toneshape_opamp_smallSignal,
    guv_toneshape_opamp_withoutCapacitors,
    guv_toneshape_opamp_dcSweep,
    guv_toneshape_opamp_parts,
    {},
    netlistHasInA | netlistHasOutA,
    guv_toneshape_opamp_outputs,
    guv_toneshape_opamp_inputs,
    {},
    {},
    false
};

const netlistModelData guv_gain_opamp = {
    "guv_gain_opamp",
    "Variable gain circuit of the Rira'di.",
    "guvnor opamp diode sheriff rira'di clip gain",
    "Distortion",
    "140618",
    5,
    guv_gain_opamp_smallSignal,
    guv_gain_opamp_withoutCapacitors,
    guv_gain_opamp_dcSweep,
    guv_gain_opamp_parts,
    {},
    netlistHasInA | netlistHasOutA,
    guv_gain_opamp_outputs,
    guv_gain_opamp_inputs,
    {},
    {},
    true
};
} // namespace netlistdata
