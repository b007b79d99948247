/*
 * Describes two long-tailed-pair phase splitters as SPICE netlists with their part values,
 * switches and terminals. In both, two triodes share one cathode: the signal from InA drives the
 * first grid, and feedback from InB enters at the foot of the shared tail through a network with
 * resonance and presence controls. Each circuit exists in full, without capacitors, and as a DC
 * sweep, and the braces in all three draw on one part table. The records at the end join the
 * pieces by position and also pass the pairs that tie the feedback controls to InB.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// KR77plus and Ordo V phase splitters.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- amp_ordov_ltp
const char* const amp_ordov_ltp_smallSignal =
    "* Circuit name: amp_ordov_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N004 {R6}\n"
    "R7 N004 N007 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 grid2 N004 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N003 {C1}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N007 {C2}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N007 0 {R3}\n"
    "R4 N005 InB {R4}\n"
    "C3 N007 N006 {C3}\n"
    "C5 N006 N005 {C5}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "C6 N002 N001 {C6}\n"
    "C4 N008 0 {C4}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 N006 N005 {RPOT_RESONANCE*POSITION_RPOT_RESONANCE+1}\n"
    "R1.XU5 0 N003 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU5 N002 N003 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU6 0 N008 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU6 N006 N008 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// Without C3 the feedback network no longer touches the tail, and without C1 and C6 the volume pot
// is cut off from both input and grid. Both grids keep their bias through R8 and R9, which return
// to N004. As written, the AC drive is 0 on InA and 1 on InB, so an AC analysis of these sources
// shows the feedback input's response.
const char* const amp_ordov_ltp_withoutCapacitors =
    "* Circuit name: amp_ordov_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N004 {R6}\n"
    "R7 N004 N007 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 grid2 N004 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N007 0 {R3}\n"
    "R4 N005 InB {R4}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 N006 N005 {RPOT_RESONANCE*POSITION_RPOT_RESONANCE+1}\n"
    "R1.XU5 0 N003 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU5 N002 N003 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU6 0 N008 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU6 N006 N008 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// Both tubes must stay in the sweep, because they share the cathode and the current of one affects
// the other. The source forces dcinput and reaches grid1 through R2, while grid2 is held by R9
// from N004. The lines that begin with a semicolon are comments to SPICE.
const char* const amp_ordov_ltp_dcSweep =
    "* Circuit name: amp_ordov_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R6 cathode N004 {R6}\n"
    "R7 N004 N007 {R7}\n"
    "R8 dcinput N004 {R8}\n"
    "R9 grid2 N004 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N007 0 {R3}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R6 biases both tubes: 2 mA in total drops 0.94 V across 470 ohm between cathode and N004, where
// the grid resistors return. The gm formulas use grid1 and grid2 because the grids are not the
// node dcinput itself, and VPPInZ adds both plate currents; at 1 mA each, 335 V gives 167.5 kohm.
// RGRIDSHORT at 1 Gohm leaves the grids practically separate. The resonance pot is one resistor
// across C5: position 0 shorts C5 with 1 ohm, and position 1 gives 1000001 ohm and a corner near
// 88 Hz, below which feedback falls.
const netlistPartData amp_ordov_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R7", 22000, "", 0 },
    { "R8", 68000, "", 0 },
    { "R9", 470000, "", 0 },
    { "R11", 68000, "", 0 },
    { "C1", 4.7e-8, "", 0 },
    { "R1", 68000, "", 0 },
    { "C2", 4.7e-8, "", 0 },
    { "R2", 100000, "", 0 },
    { "R3", 4700, "", 0 },
    { "R4", 68000, "", 0 },
    { "C3", 2.2e-5, "", 0 },
    { "C5", 1.8e-9, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C6", 2.2e-8, "", 0 },
    { "C4", 1.2e-7, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_RESONANCE", 1, "", 0 },
    { "RPOT_RESONANCE", 1000000, "", 1 },
    { "POSITION_RPOT_PRESENCE", 1, "", 0 },
    { "RPOT_PRESENCE", 10000, "", 1 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 250000, "", 1 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
const char* const amp_ordov_ltp_outputs[] = { "OutA", "OutB" };
const char* const amp_ordov_ltp_inputs[] = { "InA", "InB", "VPP" };
// These pairs repeat the ;live_update_restriction lines of the netlists, so a change to one needs
// the same change in the other. Both controls listed sit in the feedback path from InB; the volume
// pot lies in the InA path and is not listed.
const netlistAliasData amp_ordov_ltp_restrictions[] = {
    { "POSITION_RPOT_RESONANCE", "InB" },
    { "POSITION_RPOT_PRESENCE", "InB" },
};

// ---------------------------------------------------------------- amp_KR77plus_ltp
const char* const amp_KR77plus_ltp_smallSignal =
    "* Circuit name: amp_KR77plus_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N005 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N001 {C1}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N005 {C2}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 N003 InB {R4}\n"
    "C3 N005 N004 {C3}\n"
    "C4 N004 P001 {C4}\n"
    "C5 N004 N003 {C5}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "C6 N004 N003 {C6}\n"
    "C7 N004 P002 {C7}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_CLEAN_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_CLEAN_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_RYTHM_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_RYTHM_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU3 P001 0 {RPOT_CLEAN_PRESENCE*POSITION_RPOT_CLEAN_PRESENCE+1}\n"
    "R1.XU4 N004 N003 {RPOT_CLEAN_RESONANCE*POSITION_RPOT_CLEAN_RESONANCE+1}\n"
    "R1.XU5 N004 N003 {RPOT_RYTHM_RESONANCE*POSITION_RPOT_RYTHM_RESONANCE+1}\n"
    "R1.XU6 P002 0 {RPOT_RYTHM_PRESENCE*POSITION_RPOT_RYTHM_PRESENCE+1}\n";
// N004 joins the rest only through the two resonance pots here, since C3, C4 and C7 were its other
// links. Both presence pots hang from P001 and P002 to ground and carry no DC current.
const char* const amp_KR77plus_ltp_withoutCapacitors =
    "* Circuit name: amp_KR77plus_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 0\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N005 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 N003 InB {R4}\n"
    "VB InB 0 AC 1\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_CLEAN_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_CLEAN_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_RYTHM_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_RYTHM_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU3 P001 0 {RPOT_CLEAN_PRESENCE*POSITION_RPOT_CLEAN_PRESENCE+1}\n"
    "R1.XU4 N004 N003 {RPOT_CLEAN_RESONANCE*POSITION_RPOT_CLEAN_RESONANCE+1}\n"
    "R1.XU5 N004 N003 {RPOT_RYTHM_RESONANCE*POSITION_RPOT_RYTHM_RESONANCE+1}\n"
    "R1.XU6 P002 0 {RPOT_RYTHM_PRESENCE*POSITION_RPOT_RYTHM_PRESENCE+1}\n";
// The whole feedback network is absent, since C3 blocks DC between it and the tail. R3 stays
// because the tail current flows through it.
const char* const amp_KR77plus_ltp_dcSweep =
    "* Circuit name: amp_KR77plus_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N005 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N005 0 {R3}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_CLEAN_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_CLEAN_PRESENCE InB\n"
    ";live_update_restriction POSITION_RPOT_RYTHM_RESONANCE InB\n"
    ";live_update_restriction POSITION_RPOT_RYTHM_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R1 at 82 kohm against R11 at 100 kohm narrows the gain difference between the sides, as the
// second tube gets its drive through the shared cathode with some loss. Without the presence
// branches and with the resonance capacitors shorted, R4 and R3 return 4700/43700, about 0.11, of
// InB to the tail. Each presence pot is in series with its capacitor, so position 0 leaves 1 ohm
// and the strongest treble shunt, while position 1 leaves 10001 ohm.
const netlistPartData amp_KR77plus_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "R1", 82000, "", 0 },
    { "C2", 4.7e-8, "", 0 },
    { "R2", 100000, "", 0 },
    { "R3", 4700, "", 0 },
    { "R4", 39000, "", 0 },
    { "C3", 2.2e-5, "", 0 },
    { "C4", 1.33e-7, "", 0 },
    { "C5", 6.8e-9, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C6", 6.8e-9, "", 0 },
    { "C7", 1.33e-7, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_CLEAN_RESONANCE", 1, "", 0 },
    { "RPOT_CLEAN_RESONANCE", 1000000, "", 1 },
    { "POSITION_RPOT_CLEAN_PRESENCE", 1, "", 0 },
    { "RPOT_CLEAN_PRESENCE", 10000, "", 1 },
    { "POSITION_RPOT_RYTHM_RESONANCE", 1, "", 0 },
    { "RPOT_RYTHM_RESONANCE", 1000000, "", 1 },
    { "POSITION_RPOT_RYTHM_PRESENCE", 1, "", 0 },
    { "RPOT_RYTHM_PRESENCE", 10000, "", 1 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// Each group is a complete feedback voicing, one resonance and one presence control with their
// capacitors. Both resonance branches span the same nodes N004 and N003, so with both in circuit
// C5 and C6 would add up to 13.6 nF and the pots would lie in parallel. R4 and C3 are common to
// both and stand in neither group.
const netlistSwitchData amp_KR77plus_ltp_switches[] = {
    { "SWITCH_CHANNEL", 0, { "c6 xu5 c7 xu6", "c5 xu4 c4 xu3", "", "" } },
};
const char* const amp_KR77plus_ltp_outputs[] = { "OutA", "OutB" };
const char* const amp_KR77plus_ltp_inputs[] = { "InA", "InB", "VPP" };
// One pair is needed for each of the four feedback controls, under the same names as in the part
// table and the netlist comments.
const netlistAliasData amp_KR77plus_ltp_restrictions[] = {
    { "POSITION_RPOT_CLEAN_RESONANCE", "InB" },
    { "POSITION_RPOT_CLEAN_PRESENCE", "InB" },
    { "POSITION_RPOT_RYTHM_RESONANCE", "InB" },
    { "POSITION_RPOT_RYTHM_PRESENCE", "InB" },
};

} // namespace

namespace netlistdata
{

// The circuit has no switches, so that field is empty. The restriction table goes in the last
// field and not in the alias field after the inputs, although it has the alias element type.
const netlistModelData amp_ordov_ltp = {
    "amp_ordov_ltp",
    "Phase splitter. With Feedback (presence & resonance)",
    "tube long tail pair ltp phase splitter feedback fbk",
    "Tube stages",
    "140618",
    2,
    amp_ordov_ltp_smallSignal,
    amp_ordov_ltp_withoutCapacitors,
    amp_ordov_ltp_dcSweep,
    amp_ordov_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_ordov_ltp_outputs,
    amp_ordov_ltp_inputs,
    {},
    {},
    false,
    amp_ordov_ltp_restrictions
};

// The flags name both inputs and both outputs and have to agree with the two terminal tables.
// Unlike the other splitter, this record fills the switch field, as its two control sets share the
// same feedback path.
const netlistModelData amp_KR77plus_ltp = {
    "amp_KR77plus_ltp",
    "Phase splitter. With Feedback (dual presence & resonance)",
    "tube long tail pair ltp phase splitter feedback fbk",
    "Tube stages",
    "140618",
    2,
    amp_KR77plus_ltp_smallSignal,
    amp_KR77plus_ltp_withoutCapacitors,
    amp_KR77plus_ltp_dcSweep,
    amp_KR77plus_ltp_parts,
    amp_KR77plus_ltp_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    amp_KR77plus_ltp_outputs,
    amp_KR77plus_ltp_inputs,
    {},
    {},
    false,
    amp_KR77plus_ltp_restrictions
};

} // namespace netlistdata
