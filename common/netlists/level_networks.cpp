/*
 * Supplies three passive networks, a four-section high-pass with volume pot, a resistor divider
 * and a volume control with treble cut, as SPICE texts with their value tables. Each record at the
 * end points at three texts of one network and at the parts that give the braced names their
 * values. No tube or supply is involved, so InA is the sole input and OutA the sole output.
 */
#include "common/netlists/netlistdata.h"

// Passive level and splitter networks.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- passive_tremchan_volume
const char* const passive_tremchan_volume_smallSignal =
    "* Circuit name: passive_tremchan_volume\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C4 N002 N001 {C4}\n"
    "C5 N003 N002 {C5}\n"
    "C6 N004 N003 {C6}\n"
    "C7 N005 N004 {C7}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 0 {R5}\n"
    "R6 N004 0 {R6}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N005 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// With C4 to C7 gone the chain falls apart into single resistors to ground, and the pot has no
// link to InA. This is also how the full network behaves at direct current.
const char* const passive_tremchan_volume_withoutCapacitors =
    "* Circuit name: passive_tremchan_volume\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 0 {R5}\n"
    "R6 N004 0 {R6}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N005 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
const char* const passive_tremchan_volume_dcSweep =
    "* Circuit name: passive_tremchan_volume\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C4 N002 N001 {C4}\n"
    "C5 N003 N002 {C5}\n"
    "C6 N004 N003 {C6}\n"
    "C7 N005 N004 {C7}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 0 {R5}\n"
    "R6 N004 0 {R6}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N005 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C4 to C6 each work against 1000000 ohms, a corner near 34 Hz taken alone, and C7 against the
// pot's 470002 ohms, near 72 Hz. The sections load one another, so these figures are a guide only.
// Far below the corners the four add up to a slope of about 24 dB per octave.
const netlistPartData passive_tremchan_volume_parts[] = {
    { "C4", 4.7e-09, "", 0 },
    { "C5", 4.7e-09, "", 0 },
    { "C6", 4.7e-09, "", 0 },
    { "C7", 4.7e-09, "", 0 },
    { "R4", 1000000, "", 0 },
    { "R5", 1000000, "", 0 },
    { "R6", 1000000, "", 0 },
    { "META_OUTZ_RInA", 1300, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 470000, "", 1 },
};
const char* const passive_tremchan_volume_outputs[] = { "OutA" };
const char* const passive_tremchan_volume_inputs[] = { "InA" };

// ---------------------------------------------------------------- simple_splitter
const char* const simple_splitter_smallSignal =
    "* Circuit name: simple_splitter\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 OutA 0 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "R2 N002 OutA {R2}\n";
// Without C1, R2 ends at the open node N002 and R1 holds OutA at 0 V.
const char* const simple_splitter_withoutCapacitors =
    "* Circuit name: simple_splitter\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 OutA 0 {R1}\n"
    "R2 N002 OutA {R2}\n";
const char* const simple_splitter_dcSweep =
    "* Circuit name: simple_splitter\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 OutA 0 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "R2 N002 OutA {R2}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData simple_splitter_parts[] = {
    { "R1", 220000, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "R2", 220000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
};
const char* const simple_splitter_outputs[] = { "OutA" };
const char* const simple_splitter_inputs[] = { "InA" };

// ---------------------------------------------------------------- mp_volume_treblebleed
const char* const mp_volume_treblebleed_smallSignal =
    "* Circuit name: mp_volume_treblebleed\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R2 N002 N003 {R2}\n"
    "C2 N004 0 {C2}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU2 N003 N004 {RPOT_TREBLEBLEED*POSITION_RPOT_TREBLEBLEED+1}\n";
// SINE(0 10 1000) matters in a transient run only; AC analysis uses the unit value after AC, and
// the offset of 0 keeps the direct voltage at zero.
const char* const mp_volume_treblebleed_withoutCapacitors =
    "* Circuit name: mp_volume_treblebleed\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 N003 {R2}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU2 N003 N004 {RPOT_TREBLEBLEED*POSITION_RPOT_TREBLEBLEED+1}\n";
const char* const mp_volume_treblebleed_dcSweep =
    "* Circuit name: mp_volume_treblebleed\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R2 N002 N003 {R2}\n"
    "C2 N004 0 {C2}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU2 N003 N004 {RPOT_TREBLEBLEED*POSITION_RPOT_TREBLEBLEED+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// RPOT_TREBLEBLEED is a variable resistor in series with C2, so one half is enough. At position 0
// it is 1 ohm and C2 cuts treble from about 1.5 kHz; at 1 it is 500001 ohms and the cut nearly
// vanishes. With C2 ignored, N003 gets 250002 / 431002, about 0.58 of the input, and the wiper at
// 0.5 half of that.
const netlistPartData mp_volume_treblebleed_parts[] = {
    { "C1", 4.7e-08, "", 0 },
    { "R2", 180000, "", 0 },
    { "C2", 1e-09, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 250000, "", 1 },
    { "POSITION_RPOT_TREBLEBLEED", 0.5, "", 0 },
    { "RPOT_TREBLEBLEED", 500000, "", 1 },
};
const char* const mp_volume_treblebleed_outputs[] = { "OutA" };
const char* const mp_volume_treblebleed_inputs[] = { "InA" };

} // namespace

namespace netlistdata
{
// A const object at namespace scope is local to its source file unless declared extern first. The
// header does that through TW_TONESTACK_MODELS, so the name here must match its entry in that
// list.
const netlistModelData passive_tremchan_volume = {
    "passive_tremchan_volume",
    "Fox tremolo volume with lots of high pass.",
    "passive ts volume vox fox tremolo",
    "Tonestacks",
    "140618",
    1,
    passive_tremchan_volume_smallSignal,
    passive_tremchan_volume_withoutCapacitors,
    passive_tremchan_volume_dcSweep,
    passive_tremchan_volume_parts,
    {},
    netlistHasInA | netlistHasOutA,
    passive_tremchan_volume_outputs,
    passive_tremchan_volume_inputs,
    {},
    {},
    false
};

// The last field, liveUpdateRestrictions, is left to its default in these records, which is an
// empty span.
const netlistModelData simple_splitter = {
    "simple_splitter",
    "Resistor ladder",
    "passive ts volume qnt quarnet tone",
    "Misc",
    "140618",
    1,
    simple_splitter_smallSignal,
    simple_splitter_withoutCapacitors,
    simple_splitter_dcSweep,
    simple_splitter_parts,
    {},
    netlistHasInA | netlistHasOutA,
    simple_splitter_outputs,
    simple_splitter_inputs,
    {},
    {},
    false
};

// The pot tables' taper code is separate data: the texts use POSITION linearly and never refer to
// it.
const netlistModelData mp_volume_treblebleed = {
    "mp_volume_treblebleed",
    "Volume and treble bleed",
    "passive volume treblebleed",
    "Misc",
    "140618",
    1,
    mp_volume_treblebleed_smallSignal,
    mp_volume_treblebleed_withoutCapacitors,
    mp_volume_treblebleed_dcSweep,
    mp_volume_treblebleed_parts,
    {},
    netlistHasInA | netlistHasOutA,
    mp_volume_treblebleed_outputs,
    mp_volume_treblebleed_inputs,
    {},
    {},
    false
};

} // namespace netlistdata
