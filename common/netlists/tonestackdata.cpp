/*
 * Supplies the constant data of the tone-stack, level, splitter and merger circuits: SPICE texts,
 * part values, switch lists and node names, tied together by one record per circuit in
 * netlistdata. Each circuit has three texts: the full small-signal one, one without capacitors and
 * one for a DC sweep. Texts, parts tables and switch lists meet by spelling alone, so the compiler
 * can't check them against each other. A pot is written as one or two resistors computed from its
 * total and its position. The arrays sit in an unnamed namespace, so outside code can reach only
 * the records.
 */
#include "common/netlists/netlistdata.h"
// The 28 networks of the tone-stack family: passive stacks, level, splitter and merger
// networks, and the two stacks around a triode driver.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- tonestack_passive_californian
const char* const tonestack_passive_californian_smallSignal =
    "* Circuit name: tonestack_passive_californian\n"
    "C1 N002 N001 {C1*exp(-CPOT_TREBLE)}\n"
    "C2 N004 N003 {C2*exp(-CPOT_BASS)}\n"
    "C3 N005 N003 {C3*exp(-CPOT_MID)}\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N004 N005 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N005 0 {RPOT_MID*POSITION_RPOT_MID+1}\n";
// Keeps the source and the resistors of the small-signal text and leaves out C1, C2 and C3. N003
// is then reached by R1 alone, so no resistor path joins InA to OutA: the capacitors carry the
// whole signal. OutA still has a path to ground, through R2 and through the treble, bass and mid
// resistors in series. Adjacent string literals join into one text, and the line break at the end
// of each keeps two elements from running into one line.
const char* const tonestack_passive_californian_withoutCapacitors =
    "* Circuit name: tonestack_passive_californian\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N004 N005 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N005 0 {RPOT_MID*POSITION_RPOT_MID+1}\n";
// Leaves out VA, then adds the source VDCINPUT on node dcinput and steps it from 0 to 1 volt by
// 0.1, eleven points. The element lines are copies of those in the small-signal text, so a part
// that is rewired or renamed has to be changed in each text that holds it; a miss still compiles
// and gives a different circuit.
const char* const tonestack_passive_californian_dcSweep =
    "* Circuit name: tonestack_passive_californian\n"
    "C1 N002 N001 {C1*exp(-CPOT_TREBLE)}\n"
    "C2 N004 N003 {C2*exp(-CPOT_BASS)}\n"
    "C3 N005 N003 {C3*exp(-CPOT_MID)}\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N004 N005 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N005 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// A POSITION row splits the matching RPOT total between the two sides of a pot. Treble at 0.9 of
// 250000 gives 225001 ohms from N004 to OutA and 25001 from N002, which favours the path through
// C1. The added ohm keeps a side from reaching zero at an end stop, where its conductance would be
// infinite. Bass and mid have one side only and work as variable resistors: 200001 ohms at 0.8 and
// 5001 at 0.5. The last column is nonzero only on RPOT rows.
const netlistPartData tonestack_passive_californian_parts[] = {
    { "R1", 100000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "META_OUTZ_RIn", 38000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.9, "", 0 },
    { "RPOT_TREBLE", 250000, "", 7 },
    { "RPOT_BASS", 250000, "", 7 },
    { "POSITION_RPOT_BASS", 0.8, "", 0 },
    { "RPOT_MID", 10000, "", 3 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "CPOT_TREBLE", 0, "", 0 },
    { "CPOT_BASS", 0, "", 0 },
    { "CPOT_MID", 0, "", 0 },
    { "C1", 2.5e-10, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "C3", 4.7e-08, "", 0 },
};
// These are node names from the texts. Renaming OutA in a text without changing it here would
// leave this list pointing at a node that no longer exists.
const char* const tonestack_passive_californian_outputs[] = { "OutA" };
// InA is the outer side of the source resistance, so the output impedance of the driving stage
// stands between this node and the network's first node N001.
const char* const tonestack_passive_californian_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_b100_guitar
const char* const tonestack_passive_b100_guitar_smallSignal =
    "* Circuit name: tonestack_passive_b100_guitar\n"
    "C1 N002 N001 {c1_val*exp(-CPOT_TREBLE)}\n"
    "C2 N006 N005 {c2_val*exp(-CPOT_BASS)}\n"
    "C3 N007 N005 {c3_val*exp(-CPOT_MID)}\n"
    "R1 N001 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C4 N004 N003 {C4}\n"
    "C5 N004 OutA {C5}\n"
    "R1.XU1 N006 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N007 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// With C4 gone, N004 touches only the upper side of the volume pot, so the stack in front and the
// volume control fall into two separate resistor groups. OutA is tied to ground through the lower
// side, 500001 ohms at half position.
const char* const tonestack_passive_b100_guitar_withoutCapacitors =
    "* Circuit name: tonestack_passive_b100_guitar\n"
    "R1 N001 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N006 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N007 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
const char* const tonestack_passive_b100_guitar_dcSweep =
    "* Circuit name: tonestack_passive_b100_guitar\n"
    "C1 N002 N001 {c1_val*exp(-CPOT_TREBLE)}\n"
    "C2 N006 N005 {c2_val*exp(-CPOT_BASS)}\n"
    "C3 N007 N005 {c3_val*exp(-CPOT_MID)}\n"
    "R1 N001 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C4 N004 N003 {C4}\n"
    "C5 N004 OutA {C5}\n"
    "R1.XU1 N006 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N007 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The tone capacitors are stored as c1_val, c2_val and c3_val and scaled by exp(-CPOT), while C4
// and C5 are read by their element names. At half volume each side of the 1 megohm pot is 500001
// ohms; C5 of 120 pF bridges the upper one and, as an RC pair on its own, begins to take over near
// 2.7 kHz. C4 of 47 nF into the full track of 1000002 ohms has its corner near 3.4 Hz, far below
// the tone bands.
const netlistPartData tonestack_passive_b100_guitar_parts[] = {
    { "R1", 100000, "", 0 },
    { "C4", 4.7e-08, "", 0 },
    { "C5", 1.2e-10, "", 0 },
    { "META_OUTZ_RIn", 38000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 10 },
    { "RPOT_BASS", 250000, "", 10 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 10000, "", 10 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 10 },
    { "c1_val", 2.5e-10, "", 0 },
    { "c2_val", 1e-07, "", 0 },
    { "c3_val", 4.7e-08, "", 0 },
    { "CPOT_TREBLE", 0, "", 0 },
    { "CPOT_BASS", 0, "", 0 },
    { "CPOT_MID", 0, "", 0 },
};
// C5 bridges the volume pot from its top N004 to the wiper OutA, so the switch changes how much
// treble passes at low settings. Near full volume the bridged side falls to 1 ohm and the
// capacitor has next to no effect.
const netlistSwitchData tonestack_passive_b100_guitar_switches[] = {
    { "SWITCH_BRIGHT", 1, { "C5", "", "", "" } },
};
const char* const tonestack_passive_b100_guitar_outputs[] = { "OutA" };
const char* const tonestack_passive_b100_guitar_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_b100_bass
const char* const tonestack_passive_b100_bass_smallSignal =
    "* Circuit name: tonestack_passive_b100_bass\n"
    "C1 N002 N001 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 N007 N005 {C3}\n"
    "R1 N001 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C4 N004 N003 {C4}\n"
    "R2 N007 0 {R2}\n"
    "C5 N005 0 {C5}\n"
    "R1.XU1 N006 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// Without C2, C3 and C5 the node N005 hangs on R1 alone. The fixed R2 stays as the link from N007
// to ground, in the place where the guitar channel has its mid pot. As C4 is gone too, OutA sees
// just the volume pot.
const char* const tonestack_passive_b100_bass_withoutCapacitors =
    "* Circuit name: tonestack_passive_b100_bass\n"
    "R1 N001 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R2 N007 0 {R2}\n"
    "R1.XU1 N006 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// R2 is a plain resistor with no POSITION factor, so this circuit has three pots: XU1, XU2 and
// XU4. The skipped XU3 has no meaning, since the number is part of a name and not an index.
const char* const tonestack_passive_b100_bass_dcSweep =
    "* Circuit name: tonestack_passive_b100_bass\n"
    "C1 N002 N001 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 N007 N005 {C3}\n"
    "R1 N001 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C4 N004 N003 {C4}\n"
    "R2 N007 0 {R2}\n"
    "C5 N005 0 {C5}\n"
    "R1.XU1 N006 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C4 is a tenth of the guitar channel's, 4.7 nF, so with the volume track of about 1 megohm its
// corner moves from 3.4 Hz up to about 34 Hz. R1 of 100000 ohms with C5 of 47 nF has the same time
// constant, 4.7 ms, so as a pair on their own they also turn at about 34 Hz. C1 at 500 pF is twice
// the guitar channel's value and lets treble in from a lower frequency.
const netlistPartData tonestack_passive_b100_bass_parts[] = {
    { "C1", 5e-10, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "C3", 4.7e-08, "", 0 },
    { "R1", 100000, "", 0 },
    { "C4", 4.7e-09, "", 0 },
    { "R2", 8200, "", 0 },
    { "C5", 4.7e-08, "", 0 },
    { "META_OUTZ_RIn", 38000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 10 },
    { "RPOT_BASS", 250000, "", 10 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 10 },
};
// C5 is a different part here than in the guitar channel: it runs from the slope node N005 to
// ground, so it shunts what has passed R1 and deepens the cut above the lows. A switch list goes
// by element name within its own circuit, so the same text acts on different parts in the two
// tables.
const netlistSwitchData tonestack_passive_b100_bass_switches[] = {
    { "SWITCH_DEEP", 1, { "C5", "", "", "" } },
};
const char* const tonestack_passive_b100_bass_outputs[] = { "OutA" };
const char* const tonestack_passive_b100_bass_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_british
const char* const tonestack_passive_british_smallSignal =
    "* Circuit name: tonestack_passive_british\n"
    "C1 N002 N001 {C1}\n"
    "C2 N004 N003 {C2}\n"
    "C3 P001 N003 {C3}\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N004 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n";
// N003 keeps only R1 here and N002 only the treble track, so the input side is cut off from the
// output. At OutA there remain R2, 517000 ohms, and beside it the string of treble, bass and both
// mid sides, 110001 + 500001 + 12501 + 12501 = 635004 ohms. Together they come to about 285000
// ohms to ground at the table's settings.
const char* const tonestack_passive_british_withoutCapacitors =
    "* Circuit name: tonestack_passive_british\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N004 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n";
// P001 and P002 are ordinary nodes: the first is the mid wiper, where C3 arrives, the second joins
// the mid track to the bass control. Dropping either mid side from a text would open the path from
// bass to ground.
const char* const tonestack_passive_british_dcSweep =
    "* Circuit name: tonestack_passive_british\n"
    "C1 N002 N001 {C1}\n"
    "C2 N004 N003 {C2}\n"
    "C3 P001 N003 {C3}\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N004 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The mid pot uses both sides, so its track adds a constant 25002 ohms below the bass control and
// only the point where C3 enters moves: at 0.5 it lies 12501 ohms above ground, at 0 just 1 ohm.
// In tonestack_passive_californian the mid control changes the total instead. Bass is a variable
// resistor from 1 to 1000001 ohms. R1 is 33000 ohms, a third of the californian's 100000, so the
// feed to C2 and C3 is stronger.
const netlistPartData tonestack_passive_british_parts[] = {
    { "C1", 4.7e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 33000, "", 0 },
    { "R2", 517000, "", 0 },
    { "META_OUTZ_RInA", 1300, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 220000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 25000, "", 1 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
};
const char* const tonestack_passive_british_outputs[] = { "OutA" };
const char* const tonestack_passive_british_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_fox
const char* const tonestack_passive_fox_smallSignal =
    "* Circuit name: tonestack_passive_fox\n"
    "C1 N002 N001 {C1}\n"
    "C2 N004 N003 {C2}\n"
    "C3 N005 N003 {C3}\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N005 0 {R4}\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N004 N005 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 0 N005 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n";
// R4 stays as the fixed path from N005 to ground, in parallel with the lower side of the bass pot.
// R1 leads from N001 to N003 and ends there, so nothing from InA reaches the pots, while OutA is
// held to ground by R2 and by the treble and bass tracks.
const char* const tonestack_passive_fox_withoutCapacitors =
    "* Circuit name: tonestack_passive_fox\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N005 0 {R4}\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N004 N005 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 0 N005 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n";
// Bass is a true three-terminal pot here, wired from N004 to ground with its wiper on N005, where
// C3 and R4 also meet. Without its second side R2.XU3, R4 alone would carry that node to ground.
const char* const tonestack_passive_fox_dcSweep =
    "* Circuit name: tonestack_passive_fox\n"
    "C1 N002 N001 {C1}\n"
    "C2 N004 N003 {C2}\n"
    "C3 N005 N003 {C3}\n"
    "R1 N001 N003 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R4 N005 0 {R4}\n"
    "R1.XU1 N004 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N004 N005 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 0 N005 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Both positions are 1, the end of the travel. Treble then gives 1000001 ohms from N004 and 1 ohm
// from N002, so OutA follows C1 directly. Bass gives 1000001 ohms from N004 to N005 and 1 ohm from
// N005 to ground, which makes the parallel R4 of 10000 ohms count for almost nothing. Turning bass
// to 0.5 would put 500001 ohms beside R4, and then R4 sets the level at N005. C1 is only 47 pF, so
// the treble path opens high up.
const netlistPartData tonestack_passive_fox_parts[] = {
    { "C1", 4.7e-11, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 100000, "", 0 },
    { "R2", 600000, "", 0 },
    { "R4", 10000, "", 0 },
    { "META_OUTZ_RInA", 56000, "", 0 },
    { "POSITION_RPOT_TREBLE", 1, "", 0 },
    { "RPOT_TREBLE", 1000000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 1, "", 0 },
};
const char* const tonestack_passive_fox_outputs[] = { "OutA" };
const char* const tonestack_passive_fox_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_jms
const char* const tonestack_passive_jms_smallSignal =
    "* Circuit name: tonestack_passive_jms\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R5 N001 N002 {R5}\n"
    "R6 N005 0 {R6}\n"
    "C4 N002 N004 {C4}\n"
    "C5 N004 N005 {C5}\n"
    "C6 N001 N003 {C6}\n"
    "C7 N006 0 {C7}\n"
    "R7 OutA N004 {R7}\n"
    "R8 OutA 0 {R8}\n"
    "R1.XU2 N005 N004 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU2 N002 N004 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU4 N006 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N003 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n";
// This network passes DC, so this text still has a signal path: R5, the upper bass side, R7, then
// the load R8. With bass at 0.5 about 356000 ohms lie from N004 to ground against 600001 between
// N001 and N004, and R7 with R8 passes another 0.85, so OutA gets about 0.32 of N001. The treble
// pot hangs by its wiper alone, as its ends N003 and N006 led only to C6 and C7.
const char* const tonestack_passive_jms_withoutCapacitors =
    "* Circuit name: tonestack_passive_jms\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R5 N001 N002 {R5}\n"
    "R6 N005 0 {R6}\n"
    "R7 OutA N004 {R7}\n"
    "R8 OutA 0 {R8}\n"
    "R1.XU2 N005 N004 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU2 N002 N004 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU4 N006 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N003 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n";
// C4 and C5 bridge the two sides of the bass pot, while C6 and C7 stand in series with the two
// ends of the treble pot. R7 between the bass wiper N004 and OutA is what joins the two controls.
const char* const tonestack_passive_jms_dcSweep =
    "* Circuit name: tonestack_passive_jms\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R5 N001 N002 {R5}\n"
    "R6 N005 0 {R6}\n"
    "C4 N002 N004 {C4}\n"
    "C5 N004 N005 {C5}\n"
    "C6 N001 N003 {C6}\n"
    "C7 N006 0 {C7}\n"
    "R7 OutA N004 {R7}\n"
    "R8 OutA 0 {R8}\n"
    "R1.XU2 N005 N004 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU2 N002 N004 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU4 N006 OutA {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N003 OutA {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The capacitors come in pairs of one to ten, 470 pF and 4.7 nF around bass, 330 pF and 3.3 nF
// around treble. R5 and R6 are ten to one, so where C4 and C5 short the bass pot they leave about
// 10000 of 110000 ohms, one eleventh, at N004. Raising POSITION_RPOT_BASS enlarges the side
// towards N005 and so moves the wiper towards N002, which lifts the lows above that level.
const netlistPartData tonestack_passive_jms_parts[] = {
    { "R5", 100000, "", 0 },
    { "R6", 10000, "", 0 },
    { "C4", 4.7e-10, "", 0 },
    { "C5", 4.7e-09, "", 0 },
    { "C6", 3.3e-10, "", 0 },
    { "C7", 3.3e-09, "", 0 },
    { "R7", 180000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "META_OUTZ_RIn", 56000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 470000, "", 9 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
};
const char* const tonestack_passive_jms_outputs[] = { "OutA" };
const char* const tonestack_passive_jms_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_KR77
const char* const tonestack_KR77_smallSignal =
    "* Circuit name: tonestack_KR77\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 P001 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R11 N008 0 {R11}\n"
    "RLEAD OutA N006 {RLEAD}\n"
    "RCRUNCH OutA N007 {RCRUNCH}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 N008 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 N006 {RPOT_LEAD*POSITION_RPOT_LEAD+1}\n"
    "R2.XU4 N003 N006 {RPOT_LEAD*(1-POSITION_RPOT_LEAD)+1}\n"
    "R1.XU5 0 N007 {RPOT_CRUNCH*POSITION_RPOT_CRUNCH+1}\n"
    "R2.XU5 N003 N007 {RPOT_CRUNCH*(1-POSITION_RPOT_CRUNCH)+1}\n";
// Both volume pots hang on the treble wiper N003, and their wipers N006 and N007 reach OutA
// through RLEAD and RCRUNCH. Those links are resistors, so they stay in this text, and with them a
// resistor path from OutA back through the treble track to N008 and R11. InA is still cut off,
// since N004 led on only through C2 and C3.
const char* const tonestack_KR77_withoutCapacitors =
    "* Circuit name: tonestack_KR77\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R11 N008 0 {R11}\n"
    "RLEAD OutA N006 {RLEAD}\n"
    "RCRUNCH OutA N007 {RCRUNCH}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 N008 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 N006 {RPOT_LEAD*POSITION_RPOT_LEAD+1}\n"
    "R2.XU4 N003 N006 {RPOT_LEAD*(1-POSITION_RPOT_LEAD)+1}\n"
    "R1.XU5 0 N007 {RPOT_CRUNCH*POSITION_RPOT_CRUNCH+1}\n"
    "R2.XU5 N003 N007 {RPOT_CRUNCH*(1-POSITION_RPOT_CRUNCH)+1}\n";
// Nine resistor lines stand for five pots: bass has one side, the other four have two. A pot that
// lost a side in just one text would turn from a divider into a plain series resistor there,
// without an error.
const char* const tonestack_KR77_dcSweep =
    "* Circuit name: tonestack_KR77\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 P001 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R11 N008 0 {R11}\n"
    "RLEAD OutA N006 {RLEAD}\n"
    "RCRUNCH OutA N007 {RCRUNCH}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 N008 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 N006 {RPOT_LEAD*POSITION_RPOT_LEAD+1}\n"
    "R2.XU4 N003 N006 {RPOT_LEAD*(1-POSITION_RPOT_LEAD)+1}\n"
    "R1.XU5 0 N007 {RPOT_CRUNCH*POSITION_RPOT_CRUNCH+1}\n"
    "R2.XU5 N003 N007 {RPOT_CRUNCH*(1-POSITION_RPOT_CRUNCH)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// RLEAD and RCRUNCH are 1 ohm and serve as links between the volume wipers and OutA, not as loads.
// With both in place the wipers are only 2 ohms apart, so both controls act on one node. The mid
// track of 50002 ohms lies beside R11 of 47000, which leaves about 24200 ohms from N008 to ground
// at DC, whatever the mid position. The two volume tracks load the treble wiper with about 500000
// ohms together.
const netlistPartData tonestack_KR77_parts[] = {
    { "C1", 5.7e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 47000, "", 0 },
    { "R11", 47000, "", 0 },
    { "RLEAD", 1, "", 0 },
    { "RCRUNCH", 1, "", 0 },
    { "META_OUTZ_RInA", 33000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 50000, "", 1 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_LEAD", 1000000, "", 1 },
    { "POSITION_RPOT_LEAD", 0.5, "", 0 },
    { "RPOT_CRUNCH", 1000000, "", 1 },
    { "POSITION_RPOT_CRUNCH", 0.5, "", 0 },
};
// The two links are named in different positions of the one switch, so it decides which volume
// wiper is tied to OutA. The volume tracks themselves are in neither list and go on loading N003
// in both positions.
const netlistSwitchData tonestack_KR77_switches[] = {
    { "SWITCH_K2B", 1, { "RLEAD", "RCRUNCH", "", "" } },
};
const char* const tonestack_KR77_outputs[] = { "OutA" };
const char* const tonestack_KR77_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_KR77plus_rythm
const char* const tonestack_KR77plus_rythm_smallSignal =
    "* Circuit name: tonestack_KR77plus_rythm\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 P001 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R11 N006 0 {R11}\n"
    "R2 N003 0 {R2}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 N006 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// R11 and R2 are the fixed resistors to ground here, R11 at the foot of the bass control and R2 at
// the treble wiper N003. R2 lies beside the volume track, so OutA keeps a resistor path to ground
// at each setting without the three capacitors.
const char* const tonestack_KR77plus_rythm_withoutCapacitors =
    "* Circuit name: tonestack_KR77plus_rythm\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R11 N006 0 {R11}\n"
    "R2 N003 0 {R2}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 N006 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// The node numbers are not those of tonestack_KR77: the foot of the bass control is N006 here and
// N008 there. Lines can't be copied between the two circuits without renumbering.
const char* const tonestack_KR77plus_rythm_dcSweep =
    "* Circuit name: tonestack_KR77plus_rythm\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 P001 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R11 N006 0 {R11}\n"
    "R2 N003 0 {R2}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 N006 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R2 of 1000000 ohms beside the volume track of 1000002 loads the treble wiper with about 500000
// ohms, the same as the two volume pots of tonestack_KR77 do together, so the tone controls
// respond alike in both. C1, C2, C3, R1 and R11 have the same values there as well; a change in
// one table makes the two circuits drift apart unless it is repeated in the other.
const netlistPartData tonestack_KR77plus_rythm_parts[] = {
    { "C1", 5.7e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 47000, "", 0 },
    { "R11", 47000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "META_OUTZ_RInA", 33000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 50000, "", 1 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
};
const char* const tonestack_KR77plus_rythm_outputs[] = { "OutA" };
const char* const tonestack_KR77plus_rythm_inputs[] = { "InA" };

// ---------------------------------------------------------------- amp_orvund_qx14_tonestack
const char* const amp_orvund_qx14_tonestack_smallSignal =
    "* Circuit name: amp_orvund_qx14_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N003 InA {META_OUTZ_RInA}\n"
    "C1 N004 N003 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 N008 N005 {C3}\n"
    "R1 N003 N005 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N002 0 {R3}\n"
    "C4 N002 N001 {C4}\n"
    "R4 N001 N002 {R4}\n"
    "R5 N006 N001 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R1.XU4 N006 N001 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N004 N001 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU9 0 N008 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU9 N007 N008 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU10 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU1 0 OutA {RPOT_MASTER*POSITION_RPOT_MASTER+1}\n"
    "R2.XU1 N002 OutA {RPOT_MASTER*(1-POSITION_RPOT_MASTER)+1}\n";
// N001, the treble wiper, is joined to N002 by R2 and R4 in parallel, 1000000 and 2700000 ohms,
// which make about 730000. This text shows that bare resistor link, as C4 across it is gone. R5
// also stays; it bridges the lower treble side from N006 to N001. From InA only R8 and R1 are
// left, ending at N005.
const char* const amp_orvund_qx14_tonestack_withoutCapacitors =
    "* Circuit name: amp_orvund_qx14_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N003 InA {META_OUTZ_RInA}\n"
    "R1 N003 N005 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "R5 N006 N001 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R1.XU4 N006 N001 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N004 N001 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU9 0 N008 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU9 N007 N008 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU10 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU1 0 OutA {RPOT_MASTER*POSITION_RPOT_MASTER+1}\n"
    "R2.XU1 N002 OutA {RPOT_MASTER*(1-POSITION_RPOT_MASTER)+1}\n";
// The pot numbers aren't in signal order: XU4 is treble, XU9 mid, XU10 bass and XU1 the master.
// The R1 and R2 in front of a dot are the two sides of a pot and have nothing to do with the parts
// R1 and R2 of the table.
const char* const amp_orvund_qx14_tonestack_dcSweep =
    "* Circuit name: amp_orvund_qx14_tonestack\n"
    "R8 N003 InA {META_OUTZ_RInA}\n"
    "C1 N004 N003 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 N008 N005 {C3}\n"
    "R1 N003 N005 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N002 0 {R3}\n"
    "C4 N002 N001 {C4}\n"
    "R4 N001 N002 {R4}\n"
    "R5 N006 N001 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R1.XU4 N006 N001 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N004 N001 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU9 0 N008 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU9 N007 N008 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU10 N006 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU1 0 OutA {RPOT_MASTER*POSITION_RPOT_MASTER+1}\n"
    "R2.XU1 N002 OutA {RPOT_MASTER*(1-POSITION_RPOT_MASTER)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R5 of 220000 ohms beside the lower treble side of 255001 leaves about 118000, so the treble pot
// isn't symmetrical at half travel. R6 does the same to the master: 500001 ohms beside 220000 make
// about 153000, and the output is about 0.23 of N002 at position 0.5 in place of one half. C4 of
// 22 nF across the 730000-ohm link takes over above about 10 Hz, so with it the audio band passes
// to N002 almost unweakened.
const netlistPartData amp_orvund_qx14_tonestack_parts[] = {
    { "C1", 2.2e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 56000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R3", 560000, "", 0 },
    { "C4", 2.2e-08, "", 0 },
    { "R4", 2700000, "", 0 },
    { "R5", 220000, "", 0 },
    { "R6", 220000, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "RPOT_TREBLE", 510000, "", 13 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_BASS", 500000, "", 13 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 50000, "", 10 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_MASTER", 1000000, "", 13 },
    { "POSITION_RPOT_MASTER", 0.5, "", 0 },
};
// Each of the three switches names one part. C4 decides whether N001 meets N002 directly in the
// audio band or through about 730000 ohms working against R3 of 560000 to ground, a large drop in
// level. R4 shifts that link between 1000000 and about 730000 ohms, so it matters little while C4
// is in the circuit. R5 loads the treble pot and changes its taper.
const netlistSwitchData amp_orvund_qx14_tonestack_switches[] = {
    { "SWITCH_IS_RYTHM", 1, { "c4", "", "", "" } },
    { "SWITCH_USE_R5", 1, { "R5", "", "", "" } },
    { "SWITCH_USE_R4", 1, { "R4", "", "", "" } },
};
const char* const amp_orvund_qx14_tonestack_outputs[] = { "OutA" };
const char* const amp_orvund_qx14_tonestack_inputs[] = { "InA" };

// ---------------------------------------------------------------- amp_orvund_wt22_tonestack
const char* const amp_orvund_wt22_tonestack_smallSignal =
    "* Circuit name: amp_orvund_wt22_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N003 InA {META_OUTZ_RInA}\n"
    "C1 N004 N003 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 N009 N005 {C3}\n"
    "R1 N003 N005 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N002 0 {R3}\n"
    "C4 N002 N001 {C4}\n"
    "R4 N001 N002 {R4}\n"
    "R5 N006 N007 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R7 N009 0 {R7}\n"
    "C5 N002 N001 {C5}\n"
    "R9 N001 N007 {R9}\n"
    "R10 N007 N006 {R10}\n"
    "R11 N007 N001 {R11}\n"
    "R1.XU4 N006 N001 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N004 N001 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU9 0 N009 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU9 N008 N009 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU10 N006 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU1 0 OutA {RPOT_MASTER*POSITION_RPOT_MASTER+1}\n"
    "R2.XU1 N002 OutA {RPOT_MASTER*(1-POSITION_RPOT_MASTER)+1}\n";
// R5, R9, R10 and R11 meet at N007 and bridge the lower treble side from N006 to N001. With the
// four together, as they stand here, the 1-ohm R10 shorts R5 and the 1-ohm R11 shorts R9, so the
// bridge is about 2 ohms. They belong to alternative settings, which the switch table keeps apart.
const char* const amp_orvund_wt22_tonestack_withoutCapacitors =
    "* Circuit name: amp_orvund_wt22_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N003 InA {META_OUTZ_RInA}\n"
    "R1 N003 N005 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "R5 N006 N007 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R7 N009 0 {R7}\n"
    "R9 N001 N007 {R9}\n"
    "R10 N007 N006 {R10}\n"
    "R11 N007 N001 {R11}\n"
    "R1.XU4 N006 N001 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N004 N001 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU9 0 N009 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU9 N008 N009 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU10 N006 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU1 0 OutA {RPOT_MASTER*POSITION_RPOT_MASTER+1}\n"
    "R2.XU1 N002 OutA {RPOT_MASTER*(1-POSITION_RPOT_MASTER)+1}\n";
// N007 has no capacitor and exists only to join the four bridge resistors. The foot of the bass
// control is N008 here but N007 in amp_orvund_qx14_tonestack, so lines copied from there would tie
// bass to the bridge.
const char* const amp_orvund_wt22_tonestack_dcSweep =
    "* Circuit name: amp_orvund_wt22_tonestack\n"
    "R8 N003 InA {META_OUTZ_RInA}\n"
    "C1 N004 N003 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 N009 N005 {C3}\n"
    "R1 N003 N005 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N002 0 {R3}\n"
    "C4 N002 N001 {C4}\n"
    "R4 N001 N002 {R4}\n"
    "R5 N006 N007 {R5}\n"
    "R6 OutA 0 {R6}\n"
    "R7 N009 0 {R7}\n"
    "C5 N002 N001 {C5}\n"
    "R9 N001 N007 {R9}\n"
    "R10 N007 N006 {R10}\n"
    "R11 N007 N001 {R11}\n"
    "R1.XU4 N006 N001 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU4 N004 N001 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU9 0 N009 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU9 N008 N009 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU10 N006 N008 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU1 0 OutA {RPOT_MASTER*POSITION_RPOT_MASTER+1}\n"
    "R2.XU1 N002 OutA {RPOT_MASTER*(1-POSITION_RPOT_MASTER)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The bridge pairs come to 220001 ohms for R5 with R11 and 1000001 for R9 with R10; the 1-ohm
// parts complete a pair and add nothing that counts. R7 of 56000 ohms beside the lower mid side of
// 25001 leaves about 17300, so the mid control bends at half travel; the qx14 circuit has no such
// part. C5 is 100 pF against C4's 22 nF, so while C4 is in, C5 is under half a percent of the
// total.
const netlistPartData amp_orvund_wt22_tonestack_parts[] = {
    { "C1", 2.2e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 56000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R3", 560000, "", 0 },
    { "C4", 2.2e-08, "", 0 },
    { "R4", 2700000, "", 0 },
    { "R5", 220000, "", 0 },
    { "R6", 220000, "", 0 },
    { "R7", 56000, "", 0 },
    { "C5", 1e-10, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R10", 1, "", 0 },
    { "R11", 1, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "RPOT_TREBLE", 510000, "", 13 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_BASS", 500000, "", 13 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 50000, "", 10 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_MASTER", 1000000, "", 13 },
    { "POSITION_RPOT_MASTER", 0.5, "", 0 },
};
// SWITCH_USE_R5 names its parts in two pairs, R5 with R11 and R9 with R10. Each pair is one
// complete bridge from N006 over N007 to N001, so the two have to exclude each other: with both,
// the 1-ohm parts would nearly short the lower treble side. A part added to one pair needs its
// counterpart in the other. R4 and C5 share one switch, and both lie across the same link between
// N001 and N002.
const netlistSwitchData amp_orvund_wt22_tonestack_switches[] = {
    { "SWITCH_IS_RYTHM", 1, { "c4", "", "", "" } },
    { "SWITCH_USE_R5", 1, { "R5 r11", "R9 r10", "", "" } },
    { "SWITCH_USE_R4", 1, { "R4 c5", "", "", "" } },
};
const char* const amp_orvund_wt22_tonestack_outputs[] = { "OutA" };
const char* const amp_orvund_wt22_tonestack_inputs[] = { "InA" };

// ---------------------------------------------------------------- amp_h_tonestack
const char* const amp_h_tonestack_smallSignal =
    "* Circuit name: amp_h_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N011 InA {META_OUTZ_RInA}\n"
    "R7 N001 0 {R7}\n"
    "R9 N002 N001 {R9}\n"
    "R10 N009 N001 {R10}\n"
    "R11 N002 N006 {R11}\n"
    "C5 N003 N002 {C5}\n"
    "C6 N007 N006 {C6}\n"
    "C7 N008 N006 {C7}\n"
    "R12 N005 N004 {R12}\n"
    "R13 N005 0 {R13}\n"
    "R14 OutA N005 {R14}\n"
    "R15 N017 N001 {R15}\n"
    "R16 N009 N014 {R16}\n"
    "C8 N010 N009 {C8}\n"
    "C9 N015 N014 {C9}\n"
    "C10 N016 N014 {C10}\n"
    "R17 N013 N012 {R17}\n"
    "R18 N013 0 {R18}\n"
    "R19 N017 N021 {R19}\n"
    "C11 N018 N017 {C11}\n"
    "C12 N022 N021 {C12}\n"
    "C13 N023 N021 {C13}\n"
    "R20 N020 N019 {R20}\n"
    "R21 N020 0 {R21}\n"
    "R22 OutA N013 {R22}\n"
    "R23 OutA N020 {R23}\n"
    "C14 N001 N011 {C14}\n"
    "R24 OutA 0 {R24}\n"
    "R1 N005 0 {R1}\n"
    "R2 N013 0 {R2}\n"
    "R3 N020 0 {R3}\n"
    "R1.XU1 N007 N004 {RPOT_TREBLE_CH1*POSITION_RPOT_TREBLE_CH1+1}\n"
    "R2.XU1 N003 N004 {RPOT_TREBLE_CH1*(1-POSITION_RPOT_TREBLE_CH1)+1}\n"
    "R1.XU7 N007 N008 {RPOT_BASS_CH1*POSITION_RPOT_BASS_CH1+1}\n"
    "R1.XU8 N008 0 {RPOT_MID_CH1*POSITION_RPOT_MID_CH1+1}\n"
    "R1.XU4 N015 N012 {RPOT_TREBLE_CH2*POSITION_RPOT_TREBLE_CH2+1}\n"
    "R2.XU4 N010 N012 {RPOT_TREBLE_CH2*(1-POSITION_RPOT_TREBLE_CH2)+1}\n"
    "R1.XU9 N022 N019 {RPOT_TREBLE_CH3*POSITION_RPOT_TREBLE_CH3+1}\n"
    "R2.XU9 N018 N019 {RPOT_TREBLE_CH3*(1-POSITION_RPOT_TREBLE_CH3)+1}\n"
    "R1.XU10 N015 N016 {RPOT_BASS_CH2*POSITION_RPOT_BASS_CH2+1}\n"
    "R1.XU11 N016 0 {RPOT_MID_CH2*POSITION_RPOT_MID_CH2+1}\n"
    "R1.XU12 N022 N023 {RPOT_BASS_CH3*POSITION_RPOT_BASS_CH3+1}\n"
    "R1.XU13 N023 0 {RPOT_MID_CH3*POSITION_RPOT_MID_CH3+1}\n"
    "R1.XU14 N013 0 {RPOT_VOLUME_CH2*POSITION_RPOT_VOLUME_CH2+1}\n"
    "R1.XU15 N020 0 {RPOT_VOLUME_CH3*POSITION_RPOT_VOLUME_CH3+1}\n";
// C14 is the only way into the three stacks, so without it N001 keeps R7 to ground and the feeds
// R9, R10 and R15 but gets nothing from InA. R1, R2 and R3 tie the channel outputs N005, N013 and
// N020 to ground, and R14, R22 and R23 mix those nodes into OutA. The mixing resistors are in no
// switch list, so they load OutA whichever channel is chosen.
const char* const amp_h_tonestack_withoutCapacitors =
    "* Circuit name: amp_h_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R8 N011 InA {META_OUTZ_RInA}\n"
    "R7 N001 0 {R7}\n"
    "R9 N002 N001 {R9}\n"
    "R10 N009 N001 {R10}\n"
    "R11 N002 N006 {R11}\n"
    "R12 N005 N004 {R12}\n"
    "R13 N005 0 {R13}\n"
    "R14 OutA N005 {R14}\n"
    "R15 N017 N001 {R15}\n"
    "R16 N009 N014 {R16}\n"
    "R17 N013 N012 {R17}\n"
    "R18 N013 0 {R18}\n"
    "R19 N017 N021 {R19}\n"
    "R20 N020 N019 {R20}\n"
    "R21 N020 0 {R21}\n"
    "R22 OutA N013 {R22}\n"
    "R23 OutA N020 {R23}\n"
    "R24 OutA 0 {R24}\n"
    "R1 N005 0 {R1}\n"
    "R2 N013 0 {R2}\n"
    "R3 N020 0 {R3}\n"
    "R1.XU1 N007 N004 {RPOT_TREBLE_CH1*POSITION_RPOT_TREBLE_CH1+1}\n"
    "R2.XU1 N003 N004 {RPOT_TREBLE_CH1*(1-POSITION_RPOT_TREBLE_CH1)+1}\n"
    "R1.XU7 N007 N008 {RPOT_BASS_CH1*POSITION_RPOT_BASS_CH1+1}\n"
    "R1.XU8 N008 0 {RPOT_MID_CH1*POSITION_RPOT_MID_CH1+1}\n"
    "R1.XU4 N015 N012 {RPOT_TREBLE_CH2*POSITION_RPOT_TREBLE_CH2+1}\n"
    "R2.XU4 N010 N012 {RPOT_TREBLE_CH2*(1-POSITION_RPOT_TREBLE_CH2)+1}\n"
    "R1.XU9 N022 N019 {RPOT_TREBLE_CH3*POSITION_RPOT_TREBLE_CH3+1}\n"
    "R2.XU9 N018 N019 {RPOT_TREBLE_CH3*(1-POSITION_RPOT_TREBLE_CH3)+1}\n"
    "R1.XU10 N015 N016 {RPOT_BASS_CH2*POSITION_RPOT_BASS_CH2+1}\n"
    "R1.XU11 N016 0 {RPOT_MID_CH2*POSITION_RPOT_MID_CH2+1}\n"
    "R1.XU12 N022 N023 {RPOT_BASS_CH3*POSITION_RPOT_BASS_CH3+1}\n"
    "R1.XU13 N023 0 {RPOT_MID_CH3*POSITION_RPOT_MID_CH3+1}\n"
    "R1.XU14 N013 0 {RPOT_VOLUME_CH2*POSITION_RPOT_VOLUME_CH2+1}\n"
    "R1.XU15 N020 0 {RPOT_VOLUME_CH3*POSITION_RPOT_VOLUME_CH3+1}\n";
// The three stacks are built alike and their numbers run on: C5 to C7 with XU1, XU7 and XU8 for
// the first, C8 to C10 with XU4, XU10 and XU11 for the second, C11 to C13 with XU9, XU12 and XU13
// for the third. XU14 and XU15 are the volume controls of the second and third; the first has
// none. The switch lists rely on that grouping.
const char* const amp_h_tonestack_dcSweep =
    "* Circuit name: amp_h_tonestack\n"
    "R8 N011 InA {META_OUTZ_RInA}\n"
    "R7 N001 0 {R7}\n"
    "R9 N002 N001 {R9}\n"
    "R10 N009 N001 {R10}\n"
    "R11 N002 N006 {R11}\n"
    "C5 N003 N002 {C5}\n"
    "C6 N007 N006 {C6}\n"
    "C7 N008 N006 {C7}\n"
    "R12 N005 N004 {R12}\n"
    "R13 N005 0 {R13}\n"
    "R14 OutA N005 {R14}\n"
    "R15 N017 N001 {R15}\n"
    "R16 N009 N014 {R16}\n"
    "C8 N010 N009 {C8}\n"
    "C9 N015 N014 {C9}\n"
    "C10 N016 N014 {C10}\n"
    "R17 N013 N012 {R17}\n"
    "R18 N013 0 {R18}\n"
    "R19 N017 N021 {R19}\n"
    "C11 N018 N017 {C11}\n"
    "C12 N022 N021 {C12}\n"
    "C13 N023 N021 {C13}\n"
    "R20 N020 N019 {R20}\n"
    "R21 N020 0 {R21}\n"
    "R22 OutA N013 {R22}\n"
    "R23 OutA N020 {R23}\n"
    "C14 N001 N011 {C14}\n"
    "R24 OutA 0 {R24}\n"
    "R1 N005 0 {R1}\n"
    "R2 N013 0 {R2}\n"
    "R3 N020 0 {R3}\n"
    "R1.XU1 N007 N004 {RPOT_TREBLE_CH1*POSITION_RPOT_TREBLE_CH1+1}\n"
    "R2.XU1 N003 N004 {RPOT_TREBLE_CH1*(1-POSITION_RPOT_TREBLE_CH1)+1}\n"
    "R1.XU7 N007 N008 {RPOT_BASS_CH1*POSITION_RPOT_BASS_CH1+1}\n"
    "R1.XU8 N008 0 {RPOT_MID_CH1*POSITION_RPOT_MID_CH1+1}\n"
    "R1.XU4 N015 N012 {RPOT_TREBLE_CH2*POSITION_RPOT_TREBLE_CH2+1}\n"
    "R2.XU4 N010 N012 {RPOT_TREBLE_CH2*(1-POSITION_RPOT_TREBLE_CH2)+1}\n"
    "R1.XU9 N022 N019 {RPOT_TREBLE_CH3*POSITION_RPOT_TREBLE_CH3+1}\n"
    "R2.XU9 N018 N019 {RPOT_TREBLE_CH3*(1-POSITION_RPOT_TREBLE_CH3)+1}\n"
    "R1.XU10 N015 N016 {RPOT_BASS_CH2*POSITION_RPOT_BASS_CH2+1}\n"
    "R1.XU11 N016 0 {RPOT_MID_CH2*POSITION_RPOT_MID_CH2+1}\n"
    "R1.XU12 N022 N023 {RPOT_BASS_CH3*POSITION_RPOT_BASS_CH3+1}\n"
    "R1.XU13 N023 0 {RPOT_MID_CH3*POSITION_RPOT_MID_CH3+1}\n"
    "R1.XU14 N013 0 {RPOT_VOLUME_CH2*POSITION_RPOT_VOLUME_CH2+1}\n"
    "R1.XU15 N020 0 {RPOT_VOLUME_CH3*POSITION_RPOT_VOLUME_CH3+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData amp_h_tonestack_parts[] = {
    { "R7", 1000000, "", 0 },
    { "R9", 10000, "", 0 },
    { "R10", 10000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C5", 3.3e-10, "", 0 },
    { "C6", 2.2e-08, "", 0 },
    { "C7", 2.2e-08, "", 0 },
    { "R12", 470000, "", 0 },
    { "R13", 100000, "", 0 },
    { "R14", 56000, "", 0 },
    { "R15", 10000, "", 0 },
    { "R16", 39000, "", 0 },
    { "C8", 5.6e-10, "", 0 },
    { "C9", 2.2e-08, "", 0 },
    { "C10", 2.2e-08, "", 0 },
    { "R17", 470000, "", 0 },
    { "R18", 220000, "", 0 },
    { "R19", 39000, "", 0 },
    { "C11", 5.6e-10, "", 0 },
    { "C12", 2.2e-08, "", 0 },
    { "C13", 2.2e-08, "", 0 },
    { "R20", 470000, "", 0 },
    { "R21", 220000, "", 0 },
    { "R22", 680000, "", 0 },
    { "R23", 680000, "", 0 },
    { "C14", 2.2e-07, "", 0 },
    { "R24", 680000, "", 0 },
    { "R1", 1, "", 0 },
    { "R2", 1, "", 0 },
    { "R3", 1, "", 0 },
    { "META_OUTZ_RInA", 65000, "", 0 },
    { "RPOT_TREBLE_CH1", 230000, "", 13 },
    { "POSITION_RPOT_TREBLE_CH1", 0.5, "", 0 },
    { "RPOT_BASS_CH1", 390000, "", 13 },
    { "POSITION_RPOT_BASS_CH1", 0.5, "", 0 },
    { "RPOT_MID_CH1", 21000, "", 10 },
    { "POSITION_RPOT_MID_CH1", 0.5, "", 0 },
    { "RPOT_VOLUME_CH2", 220000, "", 13 },
    { "POSITION_RPOT_VOLUME_CH2", 0.5, "", 0 },
    { "RPOT_TREBLE_CH2", 230000, "", 13 },
    { "POSITION_RPOT_TREBLE_CH2", 0.5, "", 0 },
    { "RPOT_BASS_CH2", 390000, "", 13 },
    { "POSITION_RPOT_BASS_CH2", 0.5, "", 0 },
    { "RPOT_MID_CH2", 21000, "", 10 },
    { "POSITION_RPOT_MID_CH2", 0.5, "", 0 },
    { "RPOT_TREBLE_CH3", 230000, "", 13 },
    { "POSITION_RPOT_TREBLE_CH3", 0.5, "", 0 },
    { "RPOT_BASS_CH3", 390000, "", 13 },
    { "POSITION_RPOT_BASS_CH3", 0.5, "", 0 },
    { "RPOT_MID_CH3", 21000, "", 10 },
    { "POSITION_RPOT_MID_CH3", 0.5, "", 0 },
    { "RPOT_VOLUME_CH3", 220000, "", 13 },
    { "POSITION_RPOT_VOLUME_CH3", 0.5, "", 0 },
};
// Each of the three lists holds the parts of two channels and the 1-ohm shunt of the remaining
// one: channels two and three with r1, one and three with r2, one and two with r3. The shunts of
// the two listed channels are left out of the list. A part added to one stack has to go into both
// lists that name that stack, the way r9 appears in the second and third. An xu name stands for a
// whole pot, both sides.
const netlistSwitchData amp_h_tonestack_switches[] = {
    { "SWITCH_CHANNEL", 0, { "r10 c8 c9 c10 r16 r17 r18 xu4 xu10 xu11 xu14 r15 c11 c12 c13 r19 r20 r21 xu9 xu12 xu13 xu15 r1", "r9 c5 c6 c7 r11 r12 r13 xu1 xu7 xu8 r15 c11 c12 c13 r19 r20 r21 xu9 xu12 xu13 xu15 r2", "r9 c5 c6 c7 r11 r12 r13 xu1 xu7 xu8 r10 c8 c9 c10 r16 r17 r18 xu4 xu10 xu11 xu14 r3", "" } },
};
const char* const amp_h_tonestack_outputs[] = { "OutA" };
const char* const amp_h_tonestack_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_british_w_volume
const char* const tonestack_passive_british_w_volume_smallSignal =
    "* Circuit name: tonestack_passive_british_w_volume\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 P001 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// The volume pot takes the place of the fixed load R2 in tonestack_passive_british, so beside the
// tone tracks it is the only resistor path from the treble wiper N003 to ground. R1 ends at N004
// without its capacitors.
const char* const tonestack_passive_british_w_volume_withoutCapacitors =
    "* Circuit name: tonestack_passive_british_w_volume\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
const char* const tonestack_passive_british_w_volume_dcSweep =
    "* Circuit name: tonestack_passive_british_w_volume\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 P001 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// At volume 0.25 the lower side is 250001 and the upper 750001 ohms, so OutA gets a quarter of
// N003. At 0 the lower side is still 1 ohm, which leaves about one millionth, -120 dB, in place of
// full silence. The track loads the stack with 1000002 ohms at each setting, against 517000 in the
// circuit without volume. The tone parts have the values of tonestack_passive_british.
const netlistPartData tonestack_passive_british_w_volume_parts[] = {
    { "C1", 4.7e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 33000, "", 0 },
    { "META_OUTZ_RInA", 1300, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 220000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 25000, "", 1 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
};
const char* const tonestack_passive_british_w_volume_outputs[] = { "OutA" };
const char* const tonestack_passive_british_w_volume_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_qnt_1st
const char* const tonestack_passive_qnt_1st_smallSignal =
    "* Circuit name: tonestack_passive_qnt_1st\n"
    "R3 N003 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C5 N001 N003 {C5}\n"
    "R4 N001 0 {R4}\n"
    "C6 N004 N001 {C6}\n"
    "C7 N007 N006 {C7}\n"
    "R6 N001 N006 {R6}\n"
    "C8 N005 N008 {C8}\n"
    "C9 N006 N011 {C9}\n"
    "C10 N002 N001 {C10}\n"
    "R13 N002 0 {R13}\n"
    "R14 OutA N002 {R14}\n"
    "R16 N009 0 {R16}\n"
    "C11 OutA N009 {C11}\n"
    "R1 N009 0 {R1}\n"
    "R2 OutA N008 {R2}\n"
    "R1.XU1 N007 N005 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N004 N005 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N007 N010 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU4 0 N011 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU4 N010 N011 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU5 0 N008 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU5 N005 N008 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "R1.XU6 OutA N009 {RPOT_LEAD_GAIN*POSITION_RPOT_LEAD_GAIN+1}\n";
// Two channels share this text. C5 is the common inlet and C10 the lead inlet, so without them
// nothing from InA gets past N003. R2 of 1 ohm joins the clean volume wiper N008 to OutA, while
// the lead path arrives there through R14. R1 and R16 both lead from N009 to ground, and with both
// present the 1-ohm R1 decides.
const char* const tonestack_passive_qnt_1st_withoutCapacitors =
    "* Circuit name: tonestack_passive_qnt_1st\n"
    "R3 N003 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N001 0 {R4}\n"
    "R6 N001 N006 {R6}\n"
    "R13 N002 0 {R13}\n"
    "R14 OutA N002 {R14}\n"
    "R16 N009 0 {R16}\n"
    "R1 N009 0 {R1}\n"
    "R2 OutA N008 {R2}\n"
    "R1.XU1 N007 N005 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N004 N005 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N007 N010 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU4 0 N011 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU4 N010 N011 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU5 0 N008 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU5 N005 N008 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "R1.XU6 OutA N009 {RPOT_LEAD_GAIN*POSITION_RPOT_LEAD_GAIN+1}\n";
// C8 bridges the upper side of the clean volume pot and C11 the whole lead gain resistor. Lead
// gain has one side only, between OutA and N009, so it works as a shunt at the output, and R14 in
// front of it is the other half of the divider.
const char* const tonestack_passive_qnt_1st_dcSweep =
    "* Circuit name: tonestack_passive_qnt_1st\n"
    "R3 N003 InA {META_OUTZ_RInA}\n"
    "C5 N001 N003 {C5}\n"
    "R4 N001 0 {R4}\n"
    "C6 N004 N001 {C6}\n"
    "C7 N007 N006 {C7}\n"
    "R6 N001 N006 {R6}\n"
    "C8 N005 N008 {C8}\n"
    "C9 N006 N011 {C9}\n"
    "C10 N002 N001 {C10}\n"
    "R13 N002 0 {R13}\n"
    "R14 OutA N002 {R14}\n"
    "R16 N009 0 {R16}\n"
    "C11 OutA N009 {C11}\n"
    "R1 N009 0 {R1}\n"
    "R2 OutA N008 {R2}\n"
    "R1.XU1 N007 N005 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N004 N005 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N007 N010 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU4 0 N011 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU4 N010 N011 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU5 0 N008 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU5 N005 N008 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "R1.XU6 OutA N009 {RPOT_LEAD_GAIN*POSITION_RPOT_LEAD_GAIN+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Lead gain at 0.95 is 950001 ohms; against R14 of 220000 it leaves about 0.81 of N002 at OutA
// while R1 holds N009 at ground. Position 0 leaves 1 ohm and nearly mutes the lead. With R16 of
// 2200000 ohms alone at the foot, the control can't go below about 0.91 of N002. C6 and C8 are
// both 270 pF, one in the stack's treble feed, the other across the clean volume.
const netlistPartData tonestack_passive_qnt_1st_parts[] = {
    { "C5", 4.7e-08, "", 0 },
    { "R4", 220000, "", 0 },
    { "C6", 2.7e-10, "", 0 },
    { "C7", 1e-07, "", 0 },
    { "R6", 100000, "", 0 },
    { "C8", 2.7e-10, "", 0 },
    { "C9", 3.3e-08, "", 0 },
    { "C10", 2.2e-09, "", 0 },
    { "R13", 220000, "", 0 },
    { "R14", 220000, "", 0 },
    { "R16", 2200000, "", 0 },
    { "C11", 4.7e-10, "", 0 },
    { "R1", 1, "", 0 },
    { "R2", 1, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 7 },
    { "RPOT_BASS", 1000000, "", 7 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 20000, "", 3 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_CLEAN_VOLUME", 1000000, "", 3 },
    { "POSITION_RPOT_CLEAN_VOLUME", 0.5, "", 0 },
    { "RPOT_LEAD_GAIN", 1000000, "", 3 },
    { "POSITION_RPOT_LEAD_GAIN", 0.95, "", 0 },
};
// SWITCH_LEAD_CHANNEL sets the lead feed C10, R13 and R14 against the link R2 that brings the
// clean volume to OutA, so one list is a whole path and the other a single link. The clean stack
// is in neither list and loads N001 either way; the lead gain pot and C11 are also unlisted and
// hang on OutA in both positions. SWITCH_RESISTOR_SHORT sets R1 against R16 at the foot of that
// pot, and so decides whether it can pull OutA down.
const netlistSwitchData tonestack_passive_qnt_1st_switches[] = {
    { "SWITCH_BRIGHT", 1, { "C8", "", "", "" } },
    { "SWITCH_LEAD_CHANNEL", 1, { "r14 r13 c10", "r2", "", "" } },
    { "SWITCH_RESISTOR_SHORT", 1, { "r1", "r16", "", "" } },
};
const char* const tonestack_passive_qnt_1st_outputs[] = { "OutA" };
const char* const tonestack_passive_qnt_1st_inputs[] = { "InA" };

// ---------------------------------------------------------------- flathill_gain_a
const char* const flathill_gain_a_smallSignal =
    "* Circuit name: flathill_gain_a\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C7 N002 N001 {C7}\n"
    "C8 N003 N002 {C8}\n"
    "C9 N003 N002 {C9}\n"
    "R4 N003 N002 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "R6 0 N002 {R6}\n"
    "C10 N003 OutA {C10}\n"
    "C11 N003 OutA {C11}\n"
    "R1.XU1 0 OutA {RPOT_ORANGE*POSITION_RPOT_ORANGE+1}\n"
    "R2.XU1 N003 OutA {RPOT_ORANGE*(1-POSITION_RPOT_ORANGE)+1}\n"
    "R1.XU2 0 OutA {RPOT_RED*POSITION_RPOT_RED+1}\n"
    "R2.XU2 N003 OutA {RPOT_RED*(1-POSITION_RPOT_RED)+1}\n";
// R4 and R5 stay as the resistor link from N002 to N003, and R6 ties N002 to ground. C7, the only
// way in from N001, is gone, so InA is left with its source resistor alone. Both pots run from
// N003 to ground with OutA as wiper, which puts them in parallel wherever both are present.
const char* const flathill_gain_a_withoutCapacitors =
    "* Circuit name: flathill_gain_a\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N003 N002 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "R6 0 N002 {R6}\n"
    "R1.XU1 0 OutA {RPOT_ORANGE*POSITION_RPOT_ORANGE+1}\n"
    "R2.XU1 N003 OutA {RPOT_ORANGE*(1-POSITION_RPOT_ORANGE)+1}\n"
    "R1.XU2 0 OutA {RPOT_RED*POSITION_RPOT_RED+1}\n"
    "R2.XU2 N003 OutA {RPOT_RED*(1-POSITION_RPOT_RED)+1}\n";
// C8, C9, R4 and R5 join the same two nodes, N002 and N003, and C10 and C11 both join N003 to
// OutA. They have to stay separate lines, since the switches name them one by one; merging two
// into one value would take away what a switch refers to.
const char* const flathill_gain_a_dcSweep =
    "* Circuit name: flathill_gain_a\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C7 N002 N001 {C7}\n"
    "C8 N003 N002 {C8}\n"
    "C9 N003 N002 {C9}\n"
    "R4 N003 N002 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "R6 0 N002 {R6}\n"
    "C10 N003 OutA {C10}\n"
    "C11 N003 OutA {C11}\n"
    "R1.XU1 0 OutA {RPOT_ORANGE*POSITION_RPOT_ORANGE+1}\n"
    "R2.XU1 N003 OutA {RPOT_ORANGE*(1-POSITION_RPOT_ORANGE)+1}\n"
    "R1.XU2 0 OutA {RPOT_RED*POSITION_RPOT_RED+1}\n"
    "R2.XU2 N003 OutA {RPOT_RED*(1-POSITION_RPOT_RED)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R4 and R5 in parallel make about 519000 ohms, which with one 1-megohm pot leaves about 0.66 of
// N002 at N003. With R5 alone the figure is 0.31, about 6.5 dB less. C8 of 2 nF bridges that link
// for the higher frequencies, C9 of 82 pF only further up. C10 and C11 are 1 nF each, across
// 500001 ohms at half travel, so the bright effect begins near 320 Hz and fades as the pot is
// turned up.
const netlistPartData flathill_gain_a_parts[] = {
    { "C7", 2e-08, "", 0 },
    { "C8", 2e-09, "", 0 },
    { "C9", 8.2e-11, "", 0 },
    { "R4", 680000, "", 0 },
    { "R5", 2200000, "", 0 },
    { "R6", 2200000, "", 0 },
    { "C10", 1e-09, "", 0 },
    { "C11", 1e-09, "", 0 },
    { "META_OUTZ_RIn", 38000, "", 0 },
    { "POSITION_RPOT_ORANGE", 0.5, "", 0 },
    { "RPOT_ORANGE", 1000000, "", 10 },
    { "POSITION_RPOT_RED", 0.5, "", 0 },
    { "RPOT_RED", 1000000, "", 10 },
};
// Each list of SWITCH_USE_RED_POT holds one pot with its own bright capacitor, c11 with xu2 for
// red and c10 with xu1 for orange. The pots share N003, OutA and ground, so with both in the
// circuit the two controls would pull at the same wiper node. SWITCH_LOUDER names c8 and r4
// together, so the level step and the treble bypass change as one, and R5 with C9 remains as the
// permanent link.
const netlistSwitchData flathill_gain_a_switches[] = {
    { "SWITCH_USE_RED_POT", 1, { "c11 xu2", "c10 xu1", "", "" } },
    { "SWITCH_LOUDER", 1, { "c8 r4", "", "", "" } },
};
const char* const flathill_gain_a_outputs[] = { "OutA" };
const char* const flathill_gain_a_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_flathill_dual
const char* const tonestack_passive_flathill_dual_smallSignal =
    "* Circuit name: tonestack_passive_flathill_dual\n"
    "R3 N010 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R5 N001 N014 {R5}\n"
    "C4 N011 N001 {C4}\n"
    "C5 N015 N014 {C5}\n"
    "C6 N019 N014 {C6}\n"
    "R11 N001 N004 {R11}\n"
    "C7 N002 N001 {C7}\n"
    "C8 N005 N004 {C8}\n"
    "C9 N009 N004 {C9}\n"
    "R18 N003 N006 {R18}\n"
    "C10 N006 N007 {C10}\n"
    "R22 N013 N016 {R22}\n"
    "R23 N017 0 {R23}\n"
    "R26 N012 N013 {R26}\n"
    "C11 N012 N013 {C11}\n"
    "C12 N016 N017 {C12}\n"
    "R27 OutA N012 {R27}\n"
    "R1 N017 0 {R1}\n"
    "C1 N001 N010 {C1}\n"
    "R2 N001 0 {R2}\n"
    "R1.XU5 0 OutA {RPOT_ORANGE_VOLUME*POSITION_RPOT_ORANGE_VOLUME+1}\n"
    "R2.XU5 N013 OutA {RPOT_ORANGE_VOLUME*(1-POSITION_RPOT_ORANGE_VOLUME)+1}\n"
    "R1.XU6 N015 N018 {RPOT_ORANGE_BASS*POSITION_RPOT_ORANGE_BASS+1}\n"
    "R1.XU7 0 N019 {RPOT_ORANGE_MID*POSITION_RPOT_ORANGE_MID+1}\n"
    "R2.XU7 N018 N019 {RPOT_ORANGE_MID*(1-POSITION_RPOT_ORANGE_MID)+1}\n"
    "R1.XU8 N015 N013 {RPOT_ORANGE_TREBLE*POSITION_RPOT_ORANGE_TREBLE+1}\n"
    "R2.XU8 N011 N013 {RPOT_ORANGE_TREBLE*(1-POSITION_RPOT_ORANGE_TREBLE)+1}\n"
    "R1.XU1 N005 N008 {RPOT_RED_BASS*POSITION_RPOT_RED_BASS+1}\n"
    "R1.XU2 0 N009 {RPOT_RED_MID*POSITION_RPOT_RED_MID+1}\n"
    "R2.XU2 N008 N009 {RPOT_RED_MID*(1-POSITION_RPOT_RED_MID)+1}\n"
    "R1.XU3 N005 N003 {RPOT_RED_TREBLE*POSITION_RPOT_RED_TREBLE+1}\n"
    "R2.XU3 N002 N003 {RPOT_RED_TREBLE*(1-POSITION_RPOT_RED_TREBLE)+1}\n"
    "R1.XU4 0 OutA {RPOT_RED_VOLUME*POSITION_RPOT_RED_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_RED_VOLUME*(1-POSITION_RPOT_RED_VOLUME)+1}\n"
    "R1.XU9 N007 0 {RPOT_RED_PRESENCE*POSITION_RPOT_RED_PRESENCE+1}\n";
// C1 is the common inlet; without it N001 is held by R2 to ground and leads only to the two slope
// resistors R5 and R11. The orange side keeps a resistor path around its volume pot, R26 and R27
// from N013 to OutA. R22 and R18 end blind at N016 and N006, as C12 and C10 behind them are gone.
const char* const tonestack_passive_flathill_dual_withoutCapacitors =
    "* Circuit name: tonestack_passive_flathill_dual\n"
    "R3 N010 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R5 N001 N014 {R5}\n"
    "R11 N001 N004 {R11}\n"
    "R18 N003 N006 {R18}\n"
    "R22 N013 N016 {R22}\n"
    "R23 N017 0 {R23}\n"
    "R26 N012 N013 {R26}\n"
    "R27 OutA N012 {R27}\n"
    "R1 N017 0 {R1}\n"
    "R2 N001 0 {R2}\n"
    "R1.XU5 0 OutA {RPOT_ORANGE_VOLUME*POSITION_RPOT_ORANGE_VOLUME+1}\n"
    "R2.XU5 N013 OutA {RPOT_ORANGE_VOLUME*(1-POSITION_RPOT_ORANGE_VOLUME)+1}\n"
    "R1.XU6 N015 N018 {RPOT_ORANGE_BASS*POSITION_RPOT_ORANGE_BASS+1}\n"
    "R1.XU7 0 N019 {RPOT_ORANGE_MID*POSITION_RPOT_ORANGE_MID+1}\n"
    "R2.XU7 N018 N019 {RPOT_ORANGE_MID*(1-POSITION_RPOT_ORANGE_MID)+1}\n"
    "R1.XU8 N015 N013 {RPOT_ORANGE_TREBLE*POSITION_RPOT_ORANGE_TREBLE+1}\n"
    "R2.XU8 N011 N013 {RPOT_ORANGE_TREBLE*(1-POSITION_RPOT_ORANGE_TREBLE)+1}\n"
    "R1.XU1 N005 N008 {RPOT_RED_BASS*POSITION_RPOT_RED_BASS+1}\n"
    "R1.XU2 0 N009 {RPOT_RED_MID*POSITION_RPOT_RED_MID+1}\n"
    "R2.XU2 N008 N009 {RPOT_RED_MID*(1-POSITION_RPOT_RED_MID)+1}\n"
    "R1.XU3 N005 N003 {RPOT_RED_TREBLE*POSITION_RPOT_RED_TREBLE+1}\n"
    "R2.XU3 N002 N003 {RPOT_RED_TREBLE*(1-POSITION_RPOT_RED_TREBLE)+1}\n"
    "R1.XU4 0 OutA {RPOT_RED_VOLUME*POSITION_RPOT_RED_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_RED_VOLUME*(1-POSITION_RPOT_RED_VOLUME)+1}\n"
    "R1.XU9 N007 0 {RPOT_RED_PRESENCE*POSITION_RPOT_RED_PRESENCE+1}\n";
// Red and orange are two complete stacks from N001 to OutA, with the pots XU1 to XU4 and XU9 in
// red and XU5 to XU8 in orange. Both have a branch to ground at the treble wiper: R18, C10 and the
// presence pot in red, R22, C12 and then R1 or R23 in orange. Presence is therefore the variable
// form of what the orange side switches in two steps.
const char* const tonestack_passive_flathill_dual_dcSweep =
    "* Circuit name: tonestack_passive_flathill_dual\n"
    "R3 N010 InA {META_OUTZ_RInA}\n"
    "R5 N001 N014 {R5}\n"
    "C4 N011 N001 {C4}\n"
    "C5 N015 N014 {C5}\n"
    "C6 N019 N014 {C6}\n"
    "R11 N001 N004 {R11}\n"
    "C7 N002 N001 {C7}\n"
    "C8 N005 N004 {C8}\n"
    "C9 N009 N004 {C9}\n"
    "R18 N003 N006 {R18}\n"
    "C10 N006 N007 {C10}\n"
    "R22 N013 N016 {R22}\n"
    "R23 N017 0 {R23}\n"
    "R26 N012 N013 {R26}\n"
    "C11 N012 N013 {C11}\n"
    "C12 N016 N017 {C12}\n"
    "R27 OutA N012 {R27}\n"
    "R1 N017 0 {R1}\n"
    "C1 N001 N010 {C1}\n"
    "R2 N001 0 {R2}\n"
    "R1.XU5 0 OutA {RPOT_ORANGE_VOLUME*POSITION_RPOT_ORANGE_VOLUME+1}\n"
    "R2.XU5 N013 OutA {RPOT_ORANGE_VOLUME*(1-POSITION_RPOT_ORANGE_VOLUME)+1}\n"
    "R1.XU6 N015 N018 {RPOT_ORANGE_BASS*POSITION_RPOT_ORANGE_BASS+1}\n"
    "R1.XU7 0 N019 {RPOT_ORANGE_MID*POSITION_RPOT_ORANGE_MID+1}\n"
    "R2.XU7 N018 N019 {RPOT_ORANGE_MID*(1-POSITION_RPOT_ORANGE_MID)+1}\n"
    "R1.XU8 N015 N013 {RPOT_ORANGE_TREBLE*POSITION_RPOT_ORANGE_TREBLE+1}\n"
    "R2.XU8 N011 N013 {RPOT_ORANGE_TREBLE*(1-POSITION_RPOT_ORANGE_TREBLE)+1}\n"
    "R1.XU1 N005 N008 {RPOT_RED_BASS*POSITION_RPOT_RED_BASS+1}\n"
    "R1.XU2 0 N009 {RPOT_RED_MID*POSITION_RPOT_RED_MID+1}\n"
    "R2.XU2 N008 N009 {RPOT_RED_MID*(1-POSITION_RPOT_RED_MID)+1}\n"
    "R1.XU3 N005 N003 {RPOT_RED_TREBLE*POSITION_RPOT_RED_TREBLE+1}\n"
    "R2.XU3 N002 N003 {RPOT_RED_TREBLE*(1-POSITION_RPOT_RED_TREBLE)+1}\n"
    "R1.XU4 0 OutA {RPOT_RED_VOLUME*POSITION_RPOT_RED_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_RED_VOLUME*(1-POSITION_RPOT_RED_VOLUME)+1}\n"
    "R1.XU9 N007 0 {RPOT_RED_PRESENCE*POSITION_RPOT_RED_PRESENCE+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// With R27 in place, R26 bridges the upper orange volume side: 82001 beside 500001 ohms make about
// 70400, so half volume gives about 0.88 of N013 in place of one half when the red side is out.
// R22 with C12 shunts treble, and above about 2.4 kHz the branch is little more than its 22000
// ohms. R1 of 1 ohm completes it to ground, while R23 alone would add 100000 ohms and weaken it.
// Presence does the same in red with up to 1000001 ohms.
const netlistPartData tonestack_passive_flathill_dual_parts[] = {
    { "R5", 47000, "", 0 },
    { "C4", 5e-10, "", 0 },
    { "C5", 2e-08, "", 0 },
    { "C6", 2e-08, "", 0 },
    { "R11", 47000, "", 0 },
    { "C7", 6.8e-10, "", 0 },
    { "C8", 2e-08, "", 0 },
    { "C9", 2e-08, "", 0 },
    { "R18", 22000, "", 0 },
    { "C10", 3e-09, "", 0 },
    { "R22", 22000, "", 0 },
    { "R23", 100000, "", 0 },
    { "R26", 82000, "", 0 },
    { "C11", 8.2e-11, "", 0 },
    { "C12", 3e-09, "", 0 },
    { "R27", 1, "", 0 },
    { "R1", 1, "", 0 },
    { "C1", 1e-07, "", 0 },
    { "R2", 1000000, "", 0 },
    { "META_OUTZ_RInA", 1300, "", 0 },
    { "POSITION_RPOT_ORANGE_TREBLE", 0.5, "", 0 },
    { "RPOT_ORANGE_TREBLE", 220000, "", 1 },
    { "RPOT_ORANGE_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_ORANGE_BASS", 0.5, "", 0 },
    { "RPOT_ORANGE_MID", 25000, "", 1 },
    { "POSITION_RPOT_ORANGE_MID", 0.5, "", 0 },
    { "POSITION_RPOT_ORANGE_VOLUME", 0.5, "", 0 },
    { "RPOT_ORANGE_VOLUME", 1000000, "", 1 },
    { "POSITION_RPOT_RED_TREBLE", 0.5, "", 0 },
    { "RPOT_RED_TREBLE", 220000, "", 1 },
    { "RPOT_RED_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_RED_BASS", 0.5, "", 0 },
    { "RPOT_RED_MID", 25000, "", 1 },
    { "POSITION_RPOT_RED_MID", 0.5, "", 0 },
    { "RPOT_RED_PRESENCE", 1000000, "", 1 },
    { "POSITION_RPOT_RED_PRESENCE", 0.5, "", 0 },
    { "POSITION_RPOT_RED_VOLUME", 0.5, "", 0 },
    { "RPOT_RED_VOLUME", 1000000, "", 1 },
};
// SWITCH_USE_RED groups the two stacks: the first list holds the red one with its presence branch,
// the second the orange one with the volume bypass and its roll-off branch. R1, R23 and R27 are in
// the second list and also in a switch of their own, so SWITCH_TREBLE_ROLLOFF and SWITCH_LOUDER
// bear on the orange side only. C1 and R2 are common to both and in no list.
const netlistSwitchData tonestack_passive_flathill_dual_switches[] = {
    { "SWITCH_TREBLE_ROLLOFF", 1, { "r1", "R23", "", "" } },
    { "SWITCH_LOUDER", 1, { "r27", "", "", "" } },
    { "SWITCH_USE_RED", 1, { "r11 c7 c8 c9 u3 u1 u2 r18 c10 u9 u4", "c4 c5 c6 r5 u8 u6 u7 c11 r26 r27 r22 c12 r23 r1 u5", "", "" } },
};
const char* const tonestack_passive_flathill_dual_outputs[] = { "OutA" };
const char* const tonestack_passive_flathill_dual_inputs[] = { "InA" };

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
// Four capacitors stand in series in the full text, so without them the network falls apart into
// single resistors: R4, R5 and R6 from their own nodes to ground, and the volume pot from N005.
// None of the nodes N001 to N005 is then linked to the next.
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
// Each of the first three sections pairs 4.7 nF with 1 megohm, a corner near 34 Hz taken alone,
// and the last pairs 4.7 nF with the 470002-ohm volume track, near 72 Hz. The sections load one
// another and their losses add, so the combined corner lies above these, and far below it the
// slope nears 24 dB per octave. The volume position doesn't move the corner, since both sides
// together make 470002 ohms at each setting.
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

// ---------------------------------------------------------------- tonestack_passive_f_dual_input
const char* const tonestack_passive_f_dual_input_smallSignal =
    "* Circuit name: tonestack_passive_f_dual_input\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 N007 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R2 N007 0 {R2}\n"
    "R4 OutA N003 {R4}\n"
    "R5 OutA N006 {R5}\n"
    "R6 N008 InB {META_OUTZ_RInB}\n"
    "VB InB 0 0 AC 0\n"
    "C4 N009 N008 {C4}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N005 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 0 N007 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU2 0 N006 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU2 N009 N006 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// R4 and R5 are the mixing resistors from the treble wiper N003 and the volume wiper N006 to OutA,
// and they stay here along with R2. The B input loses its only coupling, C4, so N008 keeps just
// its source resistor.
const char* const tonestack_passive_f_dual_input_withoutCapacitors =
    "* Circuit name: tonestack_passive_f_dual_input\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R2 N007 0 {R2}\n"
    "R4 OutA N003 {R4}\n"
    "R5 OutA N006 {R5}\n"
    "R6 N008 InB {META_OUTZ_RInB}\n"
    "VB InB 0 0 AC 0\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N005 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 0 N007 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU2 0 N006 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU2 N009 N006 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
const char* const tonestack_passive_f_dual_input_dcSweep =
    "* Circuit name: tonestack_passive_f_dual_input\n"
    "C1 N002 N001 {C1}\n"
    "C2 N005 N004 {C2}\n"
    "C3 N007 N004 {C3}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R2 N007 0 {R2}\n"
    "R4 OutA N003 {R4}\n"
    "R5 OutA N006 {R5}\n"
    "R6 N008 InB {META_OUTZ_RInB}\n"
    "C4 N009 N008 {C4}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU3 N005 N007 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R2.XU3 0 N007 {RPOT_BASS*(1-POSITION_RPOT_BASS)+1}\n"
    "R1.XU2 0 N006 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU2 N009 N006 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// VB has an AC size of 0 in the small-signal text, so it is a short to ground for AC and the
// analysis gives the gain from InA with B terminated. R4 and R5 are equal at 220000 ohms, so with
// both wipers at low impedance each input reaches OutA at about half level. At mid travel the
// volume pot adds about 117500 ohms to R5's side, and the balance shifts. The tone parts equal
// those of tonestack_passive_fox, with R2 here doing the work of R4 there.
const netlistPartData tonestack_passive_f_dual_input_parts[] = {
    { "C1", 4.7e-11, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 100000, "", 0 },
    { "R2", 10000, "", 0 },
    { "R4", 220000, "", 0 },
    { "R5", 220000, "", 0 },
    { "C4", 4.7e-08, "", 0 },
    { "META_OUTZ_RInA", 1300, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 1000000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_VOLUME", 470000, "", 1 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "META_OUTZ_RInB", 1300, "", 0 },
};
const char* const tonestack_passive_f_dual_input_outputs[] = { "OutA" };
// Both inputs have their own source resistance, META_OUTZ_RInA and META_OUTZ_RInB in the parts
// table, so a third input would need a row, a resistor line and a source as well as a name here.
const char* const tonestack_passive_f_dual_input_inputs[] = { "InA", "InB" };

// ---------------------------------------------------------------- tonestack_passive_qnt_w_volume
const char* const tonestack_passive_qnt_w_volume_smallSignal =
    "* Circuit name: tonestack_passive_qnt_w_volume\n"
    "C1 N003 N002 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 P001 N005 {C3}\n"
    "R1 N002 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C4 N002 N001 {C4}\n"
    "C5 N002 0 {C5}\n"
    "R2 N002 0 {R2}\n"
    "R4 N004 OutA {R4}\n"
    "R5 OutA 0 {R5}\n"
    "R1.XU1 N006 N004 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N003 N004 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// R4 and R5 lie across the two sides of the volume pot and stay in this text, as does R2 from N002
// to ground. With C4 gone N002 has no link to InA, and with C5 gone the treble shunt at the head
// of the stack is missing too.
const char* const tonestack_passive_qnt_w_volume_withoutCapacitors =
    "* Circuit name: tonestack_passive_qnt_w_volume\n"
    "R1 N002 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R2 N002 0 {R2}\n"
    "R4 N004 OutA {R4}\n"
    "R5 OutA 0 {R5}\n"
    "R1.XU1 N006 N004 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N003 N004 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// C4 in series and C5 to ground frame the band ahead of the stack: the first blocks DC and the
// lowest frequencies, the second drains the highest. R2 gives N002 its only DC path to ground;
// without it the node would float, since what else meets there leads into capacitors.
const char* const tonestack_passive_qnt_w_volume_dcSweep =
    "* Circuit name: tonestack_passive_qnt_w_volume\n"
    "C1 N003 N002 {C1}\n"
    "C2 N006 N005 {C2}\n"
    "C3 P001 N005 {C3}\n"
    "R1 N002 N005 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C4 N002 N001 {C4}\n"
    "C5 N002 0 {C5}\n"
    "R2 N002 0 {R2}\n"
    "R4 N004 OutA {R4}\n"
    "R5 OutA 0 {R5}\n"
    "R1.XU1 N006 N004 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N003 N004 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N006 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R4 of 3900000 ohms beside the upper volume side changes little, 500001 to about 443000. R5 of
// 150000 beside the lower side changes much, 500001 to about 115000. At half travel OutA thus gets
// about 0.21 of N004 with R5 and about 0.53 without it, a step of some 8 dB. R5 also loads the
// stack more as the volume goes up, since the wiper then nears N004.
const netlistPartData tonestack_passive_qnt_w_volume_parts[] = {
    { "C1", 2.7e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 56000, "", 0 },
    { "C4", 1e-07, "", 0 },
    { "C5", 1e-09, "", 0 },
    { "R2", 3900000, "", 0 },
    { "R4", 3900000, "", 0 },
    { "R5", 150000, "", 0 },
    { "META_OUTZ_RInA", 1300, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 20000, "", 1 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
};
// The switch reaches only r5, the shunt from the wiper to ground. R4 across the upper side is in
// no list and stays, so even without r5 the pot isn't quite linear.
const netlistSwitchData tonestack_passive_qnt_w_volume_switches[] = {
    { "SWITCH_USE_RESISTOR", 0, { "r5", "", "", "" } },
};
const char* const tonestack_passive_qnt_w_volume_outputs[] = { "OutA" };
const char* const tonestack_passive_qnt_w_volume_inputs[] = { "InA" };

// ---------------------------------------------------------------- simple_splitter
const char* const simple_splitter_smallSignal =
    "* Circuit name: simple_splitter\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 OutA 0 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "R2 N002 OutA {R2}\n";
// With C1 gone the chain is cut between N001 and N002. OutA is held at ground by R1, and R2 hangs
// loose at N002.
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
// In the pass band C1 is a short and OutA gets 220000 of 1000 + 220000 + 220000 ohms, just under
// one half. The corner is set by the three resistors in series with C1, 441000 ohms and 47 nF,
// near 7.7 Hz. Raising R2 lowers both the level and the corner.
const netlistPartData simple_splitter_parts[] = {
    { "R1", 220000, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "R2", 220000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
};
const char* const simple_splitter_outputs[] = { "OutA" };
const char* const simple_splitter_inputs[] = { "InA" };

// ---------------------------------------------------------------- mp_merger_splitter
const char* const mp_merger_splitter_smallSignal =
    "* Circuit name: mp_merger_splitter\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 OutA N003 {R1}\n"
    "R2 OutB N003 {R2}\n"
    "VB InB 0 SINE(0 10 1000) AC 1 0\n"
    "R4 OutA InB {R4}\n"
    "R1.XU1 0 N003 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N002 N003 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// C1 is the only capacitor, so this text differs from the full one by a single line. The B path
// stays whole, from InB over R4 to OutA and on over R1 and the pot to ground, so it passes DC; the
// A path is cut at C1.
const char* const mp_merger_splitter_withoutCapacitors =
    "* Circuit name: mp_merger_splitter\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 OutA N003 {R1}\n"
    "R2 OutB N003 {R2}\n"
    "VB InB 0 SINE(0 10 1000) AC 1 0\n"
    "R4 OutA InB {R4}\n"
    "R1.XU1 0 N003 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N002 N003 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// OutA is fed from two sides, by R1 from the pot and by R4 from InB, while OutB gets the pot
// signal through R2. N003 links the two outputs, so part of InB also turns up at OutB by way of R1
// and the pot wiper, more so the higher the wiper's resistance.
const char* const mp_merger_splitter_dcSweep =
    "* Circuit name: mp_merger_splitter\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 OutA N003 {R1}\n"
    "R2 OutB N003 {R2}\n"
    "R4 OutA InB {R4}\n"
    "R1.XU1 0 N003 {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N002 N003 {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// InB has no source-resistance row; it goes straight into R4 of 1 megohm, beside which a small
// source resistance hardly counts. At half volume the wiper shows about 250000 ohms. With C1 as a
// short and OutB unloaded, OutA then gets about 0.34 of InA and 0.32 of InB, so the two are mixed
// nearly evenly. Turning the volume down lowers InA's share and, to a lesser degree, InB's,
// because R1 then leads to a lower resistance.
const netlistPartData mp_merger_splitter_parts[] = {
    { "C1", 4.7e-08, "", 0 },
    { "R1", 220000, "", 0 },
    { "R2", 220000, "", 0 },
    { "R4", 1000000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
};
const char* const mp_merger_splitter_outputs[] = { "OutA", "OutB" };
// VA and VB both have an AC size of 1 in the small-signal text, so the result is the sum of the
// two paths. To see one path alone the other source has to be set to 0, as is done with VB in
// tonestack_passive_f_dual_input.
const char* const mp_merger_splitter_inputs[] = { "InA", "InB" };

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
// R1.XU2 ends blind at N004 without C2, so the bleed control has no effect here. N003 still
// carries R2 and the volume track, but the input is cut at C1.
const char* const mp_volume_treblebleed_withoutCapacitors =
    "* Circuit name: mp_volume_treblebleed\n"
    "VA InA 0 SINE(0 10 1000) AC 1 0\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R2 N002 N003 {R2}\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "R1.XU2 N003 N004 {RPOT_TREBLEBLEED*POSITION_RPOT_TREBLEBLEED+1}\n";
// The bleed control is a variable resistor in series with C2, from N003 to ground. It sits ahead
// of the volume pot, whose track has a constant total, so with OutA unloaded the treble cut
// doesn't depend on the volume setting.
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
// The bleed at 0.5 puts 250001 ohms in series with 1 nF, which shunts only a little. At position 0
// it is 1 ohm, and C2 then works against about 105000 ohms as seen from N003, so treble falls from
// about 1.5 kHz up. Below that N003 gets 250002 of 431002 ohms, 0.58, and half volume makes it
// 0.29. Turning the position up therefore brightens the sound.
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

// ---------------------------------------------------------------- tonestack_ordov
const char* const tonestack_ordov_smallSignal =
    "* Circuit name: tonestack_ordov\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP N014 {R4}\n"
    "C21 cathode 0 {C21}\n"
    "R6 N008 N007 {R6}\n"
    "R7 N009 OutA {R7}\n"
    "R8 N010 N008 {R8}\n"
    "R9 N011 OutA {R9}\n"
    "R10 N013 N010 {R10}\n"
    "R11 dcinput N013 {R11}\n"
    "R12 N012 N011 {R12}\n"
    "C3 N008 N009 {C3}\n"
    "C4 N010 N009 {C4}\n"
    "C5 N013 N012 {C5}\n"
    "C6 dcinput N012 {C6}\n"
    "R13 N006 N005 {R13}\n"
    "R14 N003 N002 {R14}\n"
    "C7 N006 0 {C7}\n"
    "C1 OutA N014 {C1}\n"
    "R1 dcinput 0 {R1}\n"
    "R2 N001 InA {META_OUTZ_RInA}\n"
    "C2 N002 N001 {C2}\n"
    "C8 N003 N004 {C8}\n"
    "R5 N004 0 {R5}\n"
    "R15 N018 N017 {R15}\n"
    "R16 N019 OutA {R16}\n"
    "R17 N020 N018 {R17}\n"
    "R18 N021 OutA {R18}\n"
    "R19 N023 N020 {R19}\n"
    "R20 dcinput N023 {R20}\n"
    "C9 N018 N019 {C9}\n"
    "C10 N020 N019 {C10}\n"
    "C11 N023 N022 {C11}\n"
    "C12 dcinput N022 {C12}\n"
    "R22 N016 N015 {R22}\n"
    ";tran 0.1\n"
    "XV1a N014 dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 OutA N007 {RPOT_CRUNCH_BASS*POSITION_RPOT_CRUNCH_BASS+1}\n"
    "R2.XU1 N006 N007 {RPOT_CRUNCH_BASS*(1-POSITION_RPOT_CRUNCH_BASS)+1}\n"
    "R1.XU2 OutA N009 {RPOT_CRUNCH_MID*POSITION_RPOT_CRUNCH_MID+1}\n"
    "R2.XU2 N006 N009 {RPOT_CRUNCH_MID*(1-POSITION_RPOT_CRUNCH_MID)+1}\n"
    "R1.XU3 N011 N012 {RPOT_CRUNCH_TREBLE*POSITION_RPOT_CRUNCH_TREBLE+1}\n"
    "R2.XU3 N006 N012 {RPOT_CRUNCH_TREBLE*(1-POSITION_RPOT_CRUNCH_TREBLE)+1}\n"
    "R1.XU4 0 N005 {RPOT_CRUNCH_VOLUME*POSITION_RPOT_CRUNCH_VOLUME+1}\n"
    "R2.XU4 N003 N005 {RPOT_CRUNCH_VOLUME*(1-POSITION_RPOT_CRUNCH_VOLUME)+1}\n"
    "R1.XU5 OutA N017 {RPOT_ULTRA_BASS*POSITION_RPOT_ULTRA_BASS+1}\n"
    "R2.XU5 N016 N017 {RPOT_ULTRA_BASS*(1-POSITION_RPOT_ULTRA_BASS)+1}\n"
    "R1.XU6 OutA N019 {RPOT_ULTRA_MID*POSITION_RPOT_ULTRA_MID+1}\n"
    "R2.XU6 N016 N019 {RPOT_ULTRA_MID*(1-POSITION_RPOT_ULTRA_MID)+1}\n"
    "R1.XU7 N021 N022 {RPOT_ULTRA_TREBLE*POSITION_RPOT_ULTRA_TREBLE+1}\n"
    "R2.XU7 N016 N022 {RPOT_ULTRA_TREBLE*(1-POSITION_RPOT_ULTRA_TREBLE)+1}\n"
    "R1.XU8 0 N015 {RPOT_ULTRA_VOLUME*POSITION_RPOT_ULTRA_VOLUME+1}\n"
    "R2.XU8 N003 N015 {RPOT_ULTRA_VOLUME*(1-POSITION_RPOT_ULTRA_VOLUME)+1}\n";
// The supply, the triode, its plate load R4, cathode resistor R3 and grid leak R1 stay, so the
// tube keeps its bias. What goes is C1 between plate and OutA and C2 at the input, so neither
// signal nor feedback reaches the grid. The tone networks still join OutA to the grid node dcinput
// through strings such as R6, R8, R10 and R11, but nothing drives OutA.
const char* const tonestack_ordov_withoutCapacitors =
    "* Circuit name: tonestack_ordov\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP N014 {R4}\n"
    "R6 N008 N007 {R6}\n"
    "R7 N009 OutA {R7}\n"
    "R8 N010 N008 {R8}\n"
    "R9 N011 OutA {R9}\n"
    "R10 N013 N010 {R10}\n"
    "R11 dcinput N013 {R11}\n"
    "R12 N012 N011 {R12}\n"
    "R13 N006 N005 {R13}\n"
    "R14 N003 N002 {R14}\n"
    "R1 dcinput 0 {R1}\n"
    "R2 N001 InA {META_OUTZ_RInA}\n"
    "R5 N004 0 {R5}\n"
    "R15 N018 N017 {R15}\n"
    "R16 N019 OutA {R16}\n"
    "R17 N020 N018 {R17}\n"
    "R18 N021 OutA {R18}\n"
    "R19 N023 N020 {R19}\n"
    "R20 dcinput N023 {R20}\n"
    "R22 N016 N015 {R22}\n"
    ";tran 0.1\n"
    "XV1a N014 dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 OutA N007 {RPOT_CRUNCH_BASS*POSITION_RPOT_CRUNCH_BASS+1}\n"
    "R2.XU1 N006 N007 {RPOT_CRUNCH_BASS*(1-POSITION_RPOT_CRUNCH_BASS)+1}\n"
    "R1.XU2 OutA N009 {RPOT_CRUNCH_MID*POSITION_RPOT_CRUNCH_MID+1}\n"
    "R2.XU2 N006 N009 {RPOT_CRUNCH_MID*(1-POSITION_RPOT_CRUNCH_MID)+1}\n"
    "R1.XU3 N011 N012 {RPOT_CRUNCH_TREBLE*POSITION_RPOT_CRUNCH_TREBLE+1}\n"
    "R2.XU3 N006 N012 {RPOT_CRUNCH_TREBLE*(1-POSITION_RPOT_CRUNCH_TREBLE)+1}\n"
    "R1.XU4 0 N005 {RPOT_CRUNCH_VOLUME*POSITION_RPOT_CRUNCH_VOLUME+1}\n"
    "R2.XU4 N003 N005 {RPOT_CRUNCH_VOLUME*(1-POSITION_RPOT_CRUNCH_VOLUME)+1}\n"
    "R1.XU5 OutA N017 {RPOT_ULTRA_BASS*POSITION_RPOT_ULTRA_BASS+1}\n"
    "R2.XU5 N016 N017 {RPOT_ULTRA_BASS*(1-POSITION_RPOT_ULTRA_BASS)+1}\n"
    "R1.XU6 OutA N019 {RPOT_ULTRA_MID*POSITION_RPOT_ULTRA_MID+1}\n"
    "R2.XU6 N016 N019 {RPOT_ULTRA_MID*(1-POSITION_RPOT_ULTRA_MID)+1}\n"
    "R1.XU7 N021 N022 {RPOT_ULTRA_TREBLE*POSITION_RPOT_ULTRA_TREBLE+1}\n"
    "R2.XU7 N016 N022 {RPOT_ULTRA_TREBLE*(1-POSITION_RPOT_ULTRA_TREBLE)+1}\n"
    "R1.XU8 0 N015 {RPOT_ULTRA_VOLUME*POSITION_RPOT_ULTRA_VOLUME+1}\n"
    "R2.XU8 N003 N015 {RPOT_ULTRA_VOLUME*(1-POSITION_RPOT_ULTRA_VOLUME)+1}\n";
// Holds what sets the tube's operating point: the supply VHT, R4 to the plate, R3 under the
// cathode and the triode. VDCINPUT drives the grid node dcinput directly, so the grid leak R1 and
// the tone networks can be left out. The gm and VPP formulas of the parts table refer to R4,
// dcinput, cathode and VPP, so these names have to be kept here. The line with the leading
// semicolon is a comment to SPICE and starts no transient run.
const char* const tonestack_ordov_dcSweep =
    "* Circuit name: tonestack_ordov\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP N014 {R4}\n"
    ";tran 0.1\n"
    "XV1a N014 dcinput cathode 12AX7A_MZ\n"
    "R1.XU4 0 N005 {RPOT_CRUNCH_VOLUME*POSITION_RPOT_CRUNCH_VOLUME+1}\n"
    "R2.XU4 N003 N005 {RPOT_CRUNCH_VOLUME*(1-POSITION_RPOT_CRUNCH_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The two rows in angle brackets hold a formula in place of a value. The first divides the change
// in R4's current by the change in grid-to-cathode voltage and forces the sign negative: 1 mA over
// 1.0 - 0.4 volts would give -0.00167. The second divides the supply voltage by R4's current, so
// 300 volts at 1 mA would read 300000 ohms, the load this stage puts on VPP. V1a names the tube
// model that the XV1a line also calls, and the two have to agree.
const netlistPartData tonestack_ordov_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C21", 2.2e-05, "", 0 },
    { "R6", 100000, "", 0 },
    { "R7", 100000, "", 0 },
    { "R8", 150000, "", 0 },
    { "R9", 10000, "", 0 },
    { "R10", 220000, "", 0 },
    { "R11", 240000, "", 0 },
    { "R12", 240000, "", 0 },
    { "C3", 2.2e-09, "", 0 },
    { "C4", 1e-09, "", 0 },
    { "C5", 1e-10, "", 0 },
    { "C6", 1e-10, "", 0 },
    { "R13", 10000, "", 0 },
    { "R14", 47000, "", 0 },
    { "C7", 1e-09, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C8", 2.2e-08, "", 0 },
    { "R5", 22000, "", 0 },
    { "R15", 100000, "", 0 },
    { "R16", 240000, "", 0 },
    { "R17", 150000, "", 0 },
    { "R18", 10000, "", 0 },
    { "R19", 240000, "", 0 },
    { "R20", 240000, "", 0 },
    { "C9", 2.2e-09, "", 0 },
    { "C10", 1e-09, "", 0 },
    { "C11", 1e-10, "", 0 },
    { "C12", 1e-10, "", 0 },
    { "R22", 10000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "POSITION_RPOT_CRUNCH_VOLUME", 0.5, "", 0 },
    { "RPOT_CRUNCH_VOLUME", 100000, "", 7 },
    { "POSITION_RPOT_CRUNCH_BASS", 0.5, "", 0 },
    { "RPOT_CRUNCH_BASS", 250000, "", 7 },
    { "POSITION_RPOT_CRUNCH_MID", 0.5, "", 0 },
    { "RPOT_CRUNCH_MID", 250000, "", 7 },
    { "POSITION_RPOT_CRUNCH_TREBLE", 0.5, "", 0 },
    { "RPOT_CRUNCH_TREBLE", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_VOLUME", 0.5, "", 0 },
    { "RPOT_ULTRA_VOLUME", 100000, "", 7 },
    { "POSITION_RPOT_ULTRA_BASS", 0.5, "", 0 },
    { "RPOT_ULTRA_BASS", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_MID", 0.5, "", 0 },
    { "RPOT_ULTRA_MID", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_TREBLE", 0.5, "", 0 },
    { "RPOT_ULTRA_TREBLE", 250000, "", 7 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// Two tone networks share one triode, and each list names one of them whole: XU5 to XU7 with R22,
// R15 to R20 and C9 to C12 for ultra, XU1 to XU3 with R13, R6 to R12 and C3 to C7 for crunch. Both
// end at the grid and at OutA, so together they would act as two feedback paths in parallel. The
// volume pots XU4 and XU8 are in neither list and go on loading N003 with about 50000 ohms
// together.
const netlistSwitchData tonestack_ordov_switches[] = {
    { "SWITCH_CHANNEL_ULTRA", 0, { "xu5 xu6 xu7 r22 r15 r16 r17 r18 r19 r20 c9 c10 c11 c12", "xu1 xu2 xu3 r13 r6 r7 r8 r9 r10 r11 r12 c7 c3 c4 c5 c6", "", "" } },
};
const char* const tonestack_ordov_outputs[] = { "OutA" };
// VPP is an input because the stage draws its plate current from there; the VHT source in the
// texts holds the same node at the table's 300 volts.
const char* const tonestack_ordov_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tonestack_DN58
const char* const tonestack_DN58_smallSignal =
    "* Circuit name: tonestack_DN58\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP N014 {R4}\n"
    "C21 cathode 0 {C21}\n"
    "R6 N008 N007 {R6}\n"
    "R8 N010 N008 {R8}\n"
    "R9 N011 OutA {R9}\n"
    "R10 N013 N010 {R10}\n"
    "R11 dcinput N013 {R11}\n"
    "C3 N008 N009 {C3}\n"
    "C4 N010 N009 {C4}\n"
    "C5 N013 N012 {C5}\n"
    "C6 dcinput N012 {C6}\n"
    "R13 N006 N005 {R13}\n"
    "R14 N003 N002 {R14}\n"
    "C1 OutA N014 {C1}\n"
    "R1 dcinput 0 {R1}\n"
    "R2 N001 InA {META_OUTZ_RInA}\n"
    "C2 N002 N001 {C2}\n"
    "C8 N003 N004 {C8}\n"
    "R5 N004 0 {R5}\n"
    "R15 N018 N017 {R15}\n"
    "R17 N020 N018 {R17}\n"
    "R18 N021 OutA {R18}\n"
    "R19 N023 N020 {R19}\n"
    "R20 dcinput N023 {R20}\n"
    "C9 N018 N019 {C9}\n"
    "C10 N020 N019 {C10}\n"
    "C11 N023 N022 {C11}\n"
    "C12 dcinput N022 {C12}\n"
    "R22 N016 N015 {R22}\n"
    ";tran 0.1\n"
    "XV1a N014 dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 OutA N007 {RPOT_CRUNCH_BASS*POSITION_RPOT_CRUNCH_BASS+1}\n"
    "R2.XU1 N006 N007 {RPOT_CRUNCH_BASS*(1-POSITION_RPOT_CRUNCH_BASS)+1}\n"
    "R1.XU2 OutA N009 {RPOT_CRUNCH_MID*POSITION_RPOT_CRUNCH_MID+1}\n"
    "R2.XU2 N006 N009 {RPOT_CRUNCH_MID*(1-POSITION_RPOT_CRUNCH_MID)+1}\n"
    "R1.XU3 N011 N012 {RPOT_CRUNCH_TREBLE*POSITION_RPOT_CRUNCH_TREBLE+1}\n"
    "R2.XU3 N006 N012 {RPOT_CRUNCH_TREBLE*(1-POSITION_RPOT_CRUNCH_TREBLE)+1}\n"
    "R1.XU4 0 N005 {RPOT_CRUNCH_VOLUME*POSITION_RPOT_CRUNCH_VOLUME+1}\n"
    "R2.XU4 N003 N005 {RPOT_CRUNCH_VOLUME*(1-POSITION_RPOT_CRUNCH_VOLUME)+1}\n"
    "R1.XU5 OutA N017 {RPOT_ULTRA_BASS*POSITION_RPOT_ULTRA_BASS+1}\n"
    "R2.XU5 N016 N017 {RPOT_ULTRA_BASS*(1-POSITION_RPOT_ULTRA_BASS)+1}\n"
    "R1.XU6 OutA N019 {RPOT_ULTRA_MID*POSITION_RPOT_ULTRA_MID+1}\n"
    "R2.XU6 N016 N019 {RPOT_ULTRA_MID*(1-POSITION_RPOT_ULTRA_MID)+1}\n"
    "R1.XU7 N021 N022 {RPOT_ULTRA_TREBLE*POSITION_RPOT_ULTRA_TREBLE+1}\n"
    "R2.XU7 N016 N022 {RPOT_ULTRA_TREBLE*(1-POSITION_RPOT_ULTRA_TREBLE)+1}\n"
    "R1.XU8 0 N015 {RPOT_ULTRA_VOLUME*POSITION_RPOT_ULTRA_VOLUME+1}\n"
    "R2.XU8 N003 N015 {RPOT_ULTRA_VOLUME*(1-POSITION_RPOT_ULTRA_VOLUME)+1}\n";
// Against tonestack_ordov, R7, R12 and R16 are missing, so without capacitors the mid wipers N009
// and N019 and the treble wipers N012 and N022 touch nothing but their own pots. In this circuit
// the mid and treble controls reach the grid side through C3 to C6 and C9 to C12 alone.
const char* const tonestack_DN58_withoutCapacitors =
    "* Circuit name: tonestack_DN58\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP N014 {R4}\n"
    "R6 N008 N007 {R6}\n"
    "R8 N010 N008 {R8}\n"
    "R9 N011 OutA {R9}\n"
    "R10 N013 N010 {R10}\n"
    "R11 dcinput N013 {R11}\n"
    "R13 N006 N005 {R13}\n"
    "R14 N003 N002 {R14}\n"
    "R1 dcinput 0 {R1}\n"
    "R2 N001 InA {META_OUTZ_RInA}\n"
    "R5 N004 0 {R5}\n"
    "R15 N018 N017 {R15}\n"
    "R17 N020 N018 {R17}\n"
    "R18 N021 OutA {R18}\n"
    "R19 N023 N020 {R19}\n"
    "R20 dcinput N023 {R20}\n"
    "R22 N016 N015 {R22}\n"
    ";tran 0.1\n"
    "XV1a N014 dcinput cathode 12AX7A_MZ\n"
    "R1.XU1 OutA N007 {RPOT_CRUNCH_BASS*POSITION_RPOT_CRUNCH_BASS+1}\n"
    "R2.XU1 N006 N007 {RPOT_CRUNCH_BASS*(1-POSITION_RPOT_CRUNCH_BASS)+1}\n"
    "R1.XU2 OutA N009 {RPOT_CRUNCH_MID*POSITION_RPOT_CRUNCH_MID+1}\n"
    "R2.XU2 N006 N009 {RPOT_CRUNCH_MID*(1-POSITION_RPOT_CRUNCH_MID)+1}\n"
    "R1.XU3 N011 N012 {RPOT_CRUNCH_TREBLE*POSITION_RPOT_CRUNCH_TREBLE+1}\n"
    "R2.XU3 N006 N012 {RPOT_CRUNCH_TREBLE*(1-POSITION_RPOT_CRUNCH_TREBLE)+1}\n"
    "R1.XU4 0 N005 {RPOT_CRUNCH_VOLUME*POSITION_RPOT_CRUNCH_VOLUME+1}\n"
    "R2.XU4 N003 N005 {RPOT_CRUNCH_VOLUME*(1-POSITION_RPOT_CRUNCH_VOLUME)+1}\n"
    "R1.XU5 OutA N017 {RPOT_ULTRA_BASS*POSITION_RPOT_ULTRA_BASS+1}\n"
    "R2.XU5 N016 N017 {RPOT_ULTRA_BASS*(1-POSITION_RPOT_ULTRA_BASS)+1}\n"
    "R1.XU6 OutA N019 {RPOT_ULTRA_MID*POSITION_RPOT_ULTRA_MID+1}\n"
    "R2.XU6 N016 N019 {RPOT_ULTRA_MID*(1-POSITION_RPOT_ULTRA_MID)+1}\n"
    "R1.XU7 N021 N022 {RPOT_ULTRA_TREBLE*POSITION_RPOT_ULTRA_TREBLE+1}\n"
    "R2.XU7 N016 N022 {RPOT_ULTRA_TREBLE*(1-POSITION_RPOT_ULTRA_TREBLE)+1}\n"
    "R1.XU8 0 N015 {RPOT_ULTRA_VOLUME*POSITION_RPOT_ULTRA_VOLUME+1}\n"
    "R2.XU8 N003 N015 {RPOT_ULTRA_VOLUME*(1-POSITION_RPOT_ULTRA_VOLUME)+1}\n";
// Apart from its title this is the same circuit as the sweep text of tonestack_ordov: the two
// differ only in their tone networks, which play no part in the tube's DC state. A change to the
// triode stage belongs in both.
const char* const tonestack_DN58_dcSweep =
    "* Circuit name: tonestack_DN58\n"
    "VHT VPP 0 {VHT}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP N014 {R4}\n"
    ";tran 0.1\n"
    "XV1a N014 dcinput cathode 12AX7A_MZ\n"
    "R1.XU4 0 N005 {RPOT_CRUNCH_VOLUME*POSITION_RPOT_CRUNCH_VOLUME+1}\n"
    "R2.XU4 N003 N005 {RPOT_CRUNCH_VOLUME*(1-POSITION_RPOT_CRUNCH_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R4 of 100000 and R3 of 1500 ohms set the tube's working point from 300 volts. C21 of 22 uF
// bypasses R3, from about 5 Hz up when taken as a pair, so the cathode resistor doesn't hold back
// the gain in the audio band. C1 keeps the plate voltage off OutA and the pots, and C2 keeps out
// the DC of the stage before. The values shared with tonestack_ordov are equal; that table has
// four more parts, R7, R12, R16 and C7.
const netlistPartData tonestack_DN58_parts[] = {
    { "VHT", 300, "", 0 },
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "C21", 2.2e-05, "", 0 },
    { "R6", 100000, "", 0 },
    { "R8", 150000, "", 0 },
    { "R9", 10000, "", 0 },
    { "R10", 220000, "", 0 },
    { "R11", 240000, "", 0 },
    { "C3", 2.2e-09, "", 0 },
    { "C4", 1e-09, "", 0 },
    { "C5", 1e-10, "", 0 },
    { "C6", 1e-10, "", 0 },
    { "R13", 10000, "", 0 },
    { "R14", 47000, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C8", 2.2e-08, "", 0 },
    { "R5", 22000, "", 0 },
    { "R15", 100000, "", 0 },
    { "R17", 150000, "", 0 },
    { "R18", 10000, "", 0 },
    { "R19", 240000, "", 0 },
    { "R20", 240000, "", 0 },
    { "C9", 2.2e-09, "", 0 },
    { "C10", 1e-09, "", 0 },
    { "C11", 1e-10, "", 0 },
    { "C12", 1e-10, "", 0 },
    { "R22", 10000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "POSITION_RPOT_CRUNCH_VOLUME", 0.5, "", 0 },
    { "RPOT_CRUNCH_VOLUME", 100000, "", 7 },
    { "POSITION_RPOT_CRUNCH_BASS", 0.5, "", 0 },
    { "RPOT_CRUNCH_BASS", 250000, "", 7 },
    { "POSITION_RPOT_CRUNCH_MID", 0.5, "", 0 },
    { "RPOT_CRUNCH_MID", 250000, "", 7 },
    { "POSITION_RPOT_CRUNCH_TREBLE", 0.5, "", 0 },
    { "RPOT_CRUNCH_TREBLE", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_VOLUME", 0.5, "", 0 },
    { "RPOT_ULTRA_VOLUME", 100000, "", 7 },
    { "POSITION_RPOT_ULTRA_BASS", 0.5, "", 0 },
    { "RPOT_ULTRA_BASS", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_MID", 0.5, "", 0 },
    { "RPOT_ULTRA_MID", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_TREBLE", 0.5, "", 0 },
    { "RPOT_ULTRA_TREBLE", 250000, "", 7 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
// The lists follow those of tonestack_ordov without r7, r12, r16 and c7, which this circuit
// doesn't have. N003 with R14, C8, R5 and the two volume pots is common to both channels and stays
// in the circuit in both positions.
const netlistSwitchData tonestack_DN58_switches[] = {
    { "SWITCH_CHANNEL_ULTRA", 0, { "xu5 xu6 xu7 r22 r15 r17 r18 r19 r20 c9 c10 c11 c12", "xu1 xu2 xu3 r13 r6 r8 r9 r10 r11 c3 c4 c5 c6", "", "" } },
};
const char* const tonestack_DN58_outputs[] = { "OutA" };
const char* const tonestack_DN58_inputs[] = { "InA", "VPP" };

// ---------------------------------------------------------------- tonestack_clean_ordov
const char* const tonestack_clean_ordov_smallSignal =
    "* Circuit name: tonestack_clean_ordov\n"
    "VA InA 0 0 AC 1 0\n"
    "R2 N005 InA {META_OUTZ_RInA}\n"
    "C1 N001 N005 {C1}\n"
    "R1 N001 0 {R1}\n"
    "C2 N002 N001 {C2}\n"
    "C3 N004 N001 {C3}\n"
    "R3 N002 N004 {R3}\n"
    "RFATULTRA N002 N004 {RFATULTRA}\n"
    "RFATCRUNCH N002 N004 {RFATCRUNCH}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "C4 N003 N006 {C4}\n"
    "R6 N006 0 {R6}\n"
    "R7 N006 0 {R7}\n"
    "R8 N001 N010 {R8}\n"
    "C5 N007 N001 {C5}\n"
    "C6 N011 N010 {C6}\n"
    "C7 N012 N010 {C7}\n"
    "C8 N009 N008 {C8}\n"
    "R9 N011 N013 {R9}\n"
    "R10 N003 OutA {R10}\n"
    "R11 OutA N009 {R11}\n"
    "R12 N003 OutA {R12}\n"
    "R13 OutA N009 {R13}\n"
    "R1.XU1 N003 N006 {RPOT_CRUNCH_GAIN*POSITION_RPOT_CRUNCH_GAIN+1}\n"
    "R1.XU2 N003 N006 {RPOT_ULTRA_GAIN*POSITION_RPOT_ULTRA_GAIN+1}\n"
    "R1.XU3 N012 0 {RPOT_CLEAN_MID*POSITION_RPOT_CLEAN_MID+1}\n"
    "R1.XU4 0 N013 {RPOT_CLEAN_BASS*POSITION_RPOT_CLEAN_BASS+1}\n"
    "R1.XU5 N011 N008 {RPOT_CLEAN_TREBLE*POSITION_RPOT_CLEAN_TREBLE+1}\n"
    "R2.XU5 N007 N008 {RPOT_CLEAN_TREBLE*(1-POSITION_RPOT_CLEAN_TREBLE)+1}\n"
    "R1.XU6 0 N009 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU6 N008 N009 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n";
// Two ways lead to OutA: the gain branch over N002 and N003, and the clean stack over N008 and
// N009. Without the capacitors both are cut off from InA, but they still meet at OutA through R10
// to R13. R12 of 1 ohm makes N003 and OutA nearly one node here.
const char* const tonestack_clean_ordov_withoutCapacitors =
    "* Circuit name: tonestack_clean_ordov\n"
    "VA InA 0 0 AC 1 0\n"
    "R2 N005 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "R3 N002 N004 {R3}\n"
    "RFATULTRA N002 N004 {RFATULTRA}\n"
    "RFATCRUNCH N002 N004 {RFATCRUNCH}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "R6 N006 0 {R6}\n"
    "R7 N006 0 {R7}\n"
    "R8 N001 N010 {R8}\n"
    "R9 N011 N013 {R9}\n"
    "R10 N003 OutA {R10}\n"
    "R11 OutA N009 {R11}\n"
    "R12 N003 OutA {R12}\n"
    "R13 OutA N009 {R13}\n"
    "R1.XU1 N003 N006 {RPOT_CRUNCH_GAIN*POSITION_RPOT_CRUNCH_GAIN+1}\n"
    "R1.XU2 N003 N006 {RPOT_ULTRA_GAIN*POSITION_RPOT_ULTRA_GAIN+1}\n"
    "R1.XU3 N012 0 {RPOT_CLEAN_MID*POSITION_RPOT_CLEAN_MID+1}\n"
    "R1.XU4 0 N013 {RPOT_CLEAN_BASS*POSITION_RPOT_CLEAN_BASS+1}\n"
    "R1.XU5 N011 N008 {RPOT_CLEAN_TREBLE*POSITION_RPOT_CLEAN_TREBLE+1}\n"
    "R2.XU5 N007 N008 {RPOT_CLEAN_TREBLE*(1-POSITION_RPOT_CLEAN_TREBLE)+1}\n"
    "R1.XU6 0 N009 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU6 N008 N009 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n";
// R3, RFATULTRA and RFATCRUNCH join N004 to N002, and the crunch and ultra gain controls both join
// N003 to N006. Separate lines for parts between the same nodes are what lets a switch name one
// without the other.
const char* const tonestack_clean_ordov_dcSweep =
    "* Circuit name: tonestack_clean_ordov\n"
    "R2 N005 InA {META_OUTZ_RInA}\n"
    "C1 N001 N005 {C1}\n"
    "R1 N001 0 {R1}\n"
    "C2 N002 N001 {C2}\n"
    "C3 N004 N001 {C3}\n"
    "R3 N002 N004 {R3}\n"
    "RFATULTRA N002 N004 {RFATULTRA}\n"
    "RFATCRUNCH N002 N004 {RFATCRUNCH}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "C4 N003 N006 {C4}\n"
    "R6 N006 0 {R6}\n"
    "R7 N006 0 {R7}\n"
    "R8 N001 N010 {R8}\n"
    "C5 N007 N001 {C5}\n"
    "C6 N011 N010 {C6}\n"
    "C7 N012 N010 {C7}\n"
    "C8 N009 N008 {C8}\n"
    "R9 N011 N013 {R9}\n"
    "R10 N003 OutA {R10}\n"
    "R11 OutA N009 {R11}\n"
    "R12 N003 OutA {R12}\n"
    "R13 OutA N009 {R13}\n"
    "R1.XU1 N003 N006 {RPOT_CRUNCH_GAIN*POSITION_RPOT_CRUNCH_GAIN+1}\n"
    "R1.XU2 N003 N006 {RPOT_ULTRA_GAIN*POSITION_RPOT_ULTRA_GAIN+1}\n"
    "R1.XU3 N012 0 {RPOT_CLEAN_MID*POSITION_RPOT_CLEAN_MID+1}\n"
    "R1.XU4 0 N013 {RPOT_CLEAN_BASS*POSITION_RPOT_CLEAN_BASS+1}\n"
    "R1.XU5 N011 N008 {RPOT_CLEAN_TREBLE*POSITION_RPOT_CLEAN_TREBLE+1}\n"
    "R2.XU5 N007 N008 {RPOT_CLEAN_TREBLE*(1-POSITION_RPOT_CLEAN_TREBLE)+1}\n"
    "R1.XU6 0 N009 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU6 N008 N009 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The gain pots are variable resistors behind R5 of 220000 ohms. With R7 holding N006 at ground,
// crunch at 0.5 is 25001 ohms and passes about 0.10 of N002, ultra is 500001 and passes about
// 0.69. A fat link of 1 ohm sets C3 beside C2, 4.4 nF in place of 2.2, which halves the corner and
// lets in more lows; without one, R3 of 2200000 ohms keeps C3 nearly out. R10 and R11 of 100
// megohms are almost open but still give their nodes a DC path; R12 of 1 ohm is almost a short.
const netlistPartData tonestack_clean_ordov_parts[] = {
    { "C1", 4.7e-08, "", 0 },
    { "R1", 220000, "", 0 },
    { "C2", 2.2e-09, "", 0 },
    { "C3", 2.2e-09, "", 0 },
    { "R3", 2200000, "", 0 },
    { "RFATULTRA", 1, "", 0 },
    { "RFATCRUNCH", 1, "", 0 },
    { "R4", 56000, "", 0 },
    { "R5", 220000, "", 0 },
    { "C4", 2.7e-10, "", 0 },
    { "R6", 2200000, "", 0 },
    { "R7", 1, "", 0 },
    { "R8", 100000, "", 0 },
    { "C5", 2.7e-10, "", 0 },
    { "C6", 1e-07, "", 0 },
    { "C7", 2.2e-08, "", 0 },
    { "C8", 1e-10, "", 0 },
    { "R9", 10000, "", 0 },
    { "R10", 100000000, "", 0 },
    { "R11", 100000000, "", 0 },
    { "R12", 1, "", 0 },
    { "R13", 100000000, "", 0 },
    { "POSITION_RPOT_CLEAN_VOLUME", 0.5, "", 0 },
    { "RPOT_CLEAN_VOLUME", 100000, "", 7 },
    { "POSITION_RPOT_CLEAN_BASS", 0.5, "", 0 },
    { "RPOT_CLEAN_BASS", 250000, "", 7 },
    { "POSITION_RPOT_CLEAN_MID", 0.5, "", 0 },
    { "RPOT_CLEAN_MID", 10000, "", 7 },
    { "POSITION_RPOT_CLEAN_TREBLE", 0.5, "", 0 },
    { "RPOT_CLEAN_TREBLE", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_GAIN", 0.5, "", 0 },
    { "RPOT_ULTRA_GAIN", 1000000, "", 7 },
    { "POSITION_RPOT_CRUNCH_GAIN", 0.5, "", 0 },
    { "RPOT_CRUNCH_GAIN", 50000, "", 7 },
    { "META_OUTZ_RInA", 50000, "", 0 },
};
// SWITCH_CHANNEL has three filled positions, and a part may stand in several lists: r10 and r13 in
// the second and third, r6 in the first and third. The fat links stand both here and in switches
// of their own, so the state of RFATULTRA or RFATCRUNCH depends on two switches, and a change to
// one list has to be checked against the other. The second list names xu2, the ultra gain, and the
// third xu1, the crunch gain; both pots join the same nodes, so they are alternatives.
const netlistSwitchData tonestack_clean_ordov_switches[] = {
    { "SWITCH_CHANNEL", 0, { "RFATULTRA RFATCRUNCH r7 r12 r11 r6", "RFATULTRA xu2 r10 r13", "RFATCRUNCH xu1 r10 r13 r6", "" } },
    { "SWITCH_FAT_ULTRA", 0, { "RFATULTRA", "", "", "" } },
    { "SWITCH_FAT_CRUNCH", 0, { "RFATCRUNCH", "", "", "" } },
};
const char* const tonestack_clean_ordov_outputs[] = { "OutA" };
const char* const tonestack_clean_ordov_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_clean_DN58
const char* const tonestack_clean_DN58_smallSignal =
    "* Circuit name: tonestack_clean_DN58\n"
    "VA InA 0 0 AC 1 0\n"
    "R2 N004 InA {META_OUTZ_RInA}\n"
    "C1 N001 N004 {C1}\n"
    "R1 N001 0 {R1}\n"
    "C2 N002 N001 {C2}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "C4 N003 N005 {C4}\n"
    "R6 N005 0 {R6}\n"
    "R7 N005 0 {R7}\n"
    "R8 N001 N010 {R8}\n"
    "C5 N006 N001 {C5}\n"
    "C6 N011 N010 {C6}\n"
    "C7 N012 N010 {C7}\n"
    "C8 N009 N008 {C8}\n"
    "R9 N011 N013 {R9}\n"
    "R10 N003 OutA {R10}\n"
    "R11 OutA N009 {R11}\n"
    "R12 N003 OutA {R12}\n"
    "R13 OutA N009 {R13}\n"
    "C9 N012 0 {C9}\n"
    "R14 N008 N007 {R14}\n"
    "R15 N002 N001 {R15}\n"
    "R1.XU1 N003 N005 {RPOT_CRUNCH_GAIN*POSITION_RPOT_CRUNCH_GAIN+1}\n"
    "R1.XU2 N003 N005 {RPOT_ULTRA_GAIN*POSITION_RPOT_ULTRA_GAIN+1}\n"
    "R1.XU4 0 N013 {RPOT_CLEAN_BASS*POSITION_RPOT_CLEAN_BASS+1}\n"
    "R1.XU5 N011 N007 {RPOT_CLEAN_TREBLE*POSITION_RPOT_CLEAN_TREBLE+1}\n"
    "R2.XU5 N006 N007 {RPOT_CLEAN_TREBLE*(1-POSITION_RPOT_CLEAN_TREBLE)+1}\n"
    "R1.XU6 0 N009 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU6 N007 N009 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "R1.XU3 N012 0 {RPOT_CLEAN_MID*POSITION_RPOT_CLEAN_MID+1}\n";
// R15 bridges C2 in this circuit, so N001, N002 and N003 stay joined by R15 and R5 when the
// capacitors go. The input is still cut at C1. R14 hangs blind on N007, as C8 behind it is
// missing, and N012 has only the mid control to ground since C7 and C9 are gone.
const char* const tonestack_clean_DN58_withoutCapacitors =
    "* Circuit name: tonestack_clean_DN58\n"
    "VA InA 0 0 AC 1 0\n"
    "R2 N004 InA {META_OUTZ_RInA}\n"
    "R1 N001 0 {R1}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "R6 N005 0 {R6}\n"
    "R7 N005 0 {R7}\n"
    "R8 N001 N010 {R8}\n"
    "R9 N011 N013 {R9}\n"
    "R10 N003 OutA {R10}\n"
    "R11 OutA N009 {R11}\n"
    "R12 N003 OutA {R12}\n"
    "R13 OutA N009 {R13}\n"
    "R14 N008 N007 {R14}\n"
    "R15 N002 N001 {R15}\n"
    "R1.XU1 N003 N005 {RPOT_CRUNCH_GAIN*POSITION_RPOT_CRUNCH_GAIN+1}\n"
    "R1.XU2 N003 N005 {RPOT_ULTRA_GAIN*POSITION_RPOT_ULTRA_GAIN+1}\n"
    "R1.XU4 0 N013 {RPOT_CLEAN_BASS*POSITION_RPOT_CLEAN_BASS+1}\n"
    "R1.XU5 N011 N007 {RPOT_CLEAN_TREBLE*POSITION_RPOT_CLEAN_TREBLE+1}\n"
    "R2.XU5 N006 N007 {RPOT_CLEAN_TREBLE*(1-POSITION_RPOT_CLEAN_TREBLE)+1}\n"
    "R1.XU6 0 N009 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU6 N007 N009 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "R1.XU3 N012 0 {RPOT_CLEAN_MID*POSITION_RPOT_CLEAN_MID+1}\n";
// C8 and R14 in series bridge the upper side of the clean volume pot, and C9 lies beside the mid
// control from N012 to ground. R14, R15 and C9 have no counterpart in tonestack_clean_ordov, and
// the names the two circuits share come with partly different node numbers, so lines from one text
// don't fit into the other.
const char* const tonestack_clean_DN58_dcSweep =
    "* Circuit name: tonestack_clean_DN58\n"
    "R2 N004 InA {META_OUTZ_RInA}\n"
    "C1 N001 N004 {C1}\n"
    "R1 N001 0 {R1}\n"
    "C2 N002 N001 {C2}\n"
    "R4 N002 0 {R4}\n"
    "R5 N003 N002 {R5}\n"
    "C4 N003 N005 {C4}\n"
    "R6 N005 0 {R6}\n"
    "R7 N005 0 {R7}\n"
    "R8 N001 N010 {R8}\n"
    "C5 N006 N001 {C5}\n"
    "C6 N011 N010 {C6}\n"
    "C7 N012 N010 {C7}\n"
    "C8 N009 N008 {C8}\n"
    "R9 N011 N013 {R9}\n"
    "R10 N003 OutA {R10}\n"
    "R11 OutA N009 {R11}\n"
    "R12 N003 OutA {R12}\n"
    "R13 OutA N009 {R13}\n"
    "C9 N012 0 {C9}\n"
    "R14 N008 N007 {R14}\n"
    "R15 N002 N001 {R15}\n"
    "R1.XU1 N003 N005 {RPOT_CRUNCH_GAIN*POSITION_RPOT_CRUNCH_GAIN+1}\n"
    "R1.XU2 N003 N005 {RPOT_ULTRA_GAIN*POSITION_RPOT_ULTRA_GAIN+1}\n"
    "R1.XU4 0 N013 {RPOT_CLEAN_BASS*POSITION_RPOT_CLEAN_BASS+1}\n"
    "R1.XU5 N011 N007 {RPOT_CLEAN_TREBLE*POSITION_RPOT_CLEAN_TREBLE+1}\n"
    "R2.XU5 N006 N007 {RPOT_CLEAN_TREBLE*(1-POSITION_RPOT_CLEAN_TREBLE)+1}\n"
    "R1.XU6 0 N009 {RPOT_CLEAN_VOLUME*POSITION_RPOT_CLEAN_VOLUME+1}\n"
    "R2.XU6 N007 N009 {RPOT_CLEAN_VOLUME*(1-POSITION_RPOT_CLEAN_VOLUME)+1}\n"
    "R1.XU3 N012 0 {RPOT_CLEAN_MID*POSITION_RPOT_CLEAN_MID+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C2 of 2.2 nF across R15 of 220000 ohms takes over above about 330 Hz; below that R15 and R4,
// equal values, pass less than one half. R14 of 470000 ohms limits the bright path: at the very
// top it sets 470000 beside 500001 ohms, about 242000, at half volume. R12 and R13 are 1 ohm, the
// links from the gain branch and from the clean volume wiper to OutA. R10 and R11 lie beside them
// with 100 megohms and carry almost nothing.
const netlistPartData tonestack_clean_DN58_parts[] = {
    { "C1", 4.7e-08, "", 0 },
    { "R1", 220000, "", 0 },
    { "C2", 2.2e-09, "", 0 },
    { "R4", 220000, "", 0 },
    { "R5", 220000, "", 0 },
    { "C4", 4.7e-10, "", 0 },
    { "R6", 2200000, "", 0 },
    { "R7", 1, "", 0 },
    { "R8", 68000, "", 0 },
    { "C5", 2.7e-10, "", 0 },
    { "C6", 1e-07, "", 0 },
    { "C7", 4.7e-08, "", 0 },
    { "C8", 1.8e-10, "", 0 },
    { "R9", 10000, "", 0 },
    { "R10", 100000000, "", 0 },
    { "R11", 100000000, "", 0 },
    { "R12", 1, "", 0 },
    { "R13", 1, "", 0 },
    { "C9", 1.5e-08, "", 0 },
    { "R14", 470000, "", 0 },
    { "R15", 220000, "", 0 },
    { "POSITION_RPOT_CLEAN_VOLUME", 0.5, "", 0 },
    { "RPOT_CLEAN_VOLUME", 1000000, "", 7 },
    { "POSITION_RPOT_CLEAN_BASS", 0.5, "", 0 },
    { "RPOT_CLEAN_BASS", 250000, "", 7 },
    { "POSITION_RPOT_CLEAN_MID", 0.5, "", 0 },
    { "RPOT_CLEAN_MID", 10000, "", 7 },
    { "POSITION_RPOT_CLEAN_TREBLE", 0.5, "", 0 },
    { "RPOT_CLEAN_TREBLE", 250000, "", 7 },
    { "POSITION_RPOT_ULTRA_GAIN", 0.5, "", 0 },
    { "RPOT_ULTRA_GAIN", 1000000, "", 7 },
    { "POSITION_RPOT_CRUNCH_GAIN", 0.5, "", 0 },
    { "RPOT_CRUNCH_GAIN", 50000, "", 7 },
    { "META_OUTZ_RInA", 50000, "", 0 },
};
// The first list holds the whole gain branch with r12, the link that joins it to OutA; the second
// and third hold r13, the link from the clean stack. The second also names xu2 and r15, the third
// xu1, so those two positions differ in the gain pot and in whether R15 bridges C2. The clean
// stack's tone parts are in no list and load N001 in each position.
const netlistSwitchData tonestack_clean_DN58_switches[] = {
    { "SWITCH_CHANNEL", 0, { "c2 r15 r4 r7 r12 r10 r11 r6 r5 c4 xu1 xu2", "r15 xu2 r10 r13 r6", "xu1 r10 r13 r6", "" } },
};
const char* const tonestack_clean_DN58_outputs[] = { "OutA" };
const char* const tonestack_clean_DN58_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_KR77plus_clean
const char* const tonestack_KR77plus_clean_smallSignal =
    "* Circuit name: tonestack_KR77plus_clean\n"
    "C1 N005 N004 {C1}\n"
    "C2 N010 N009 {C2}\n"
    "C3 P001 N009 {C3}\n"
    "R1 N004 N009 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N002 N001 {R4}\n"
    "C4 N002 N003 {C4}\n"
    "R5 N003 N007 {R5}\n"
    "R6 N004 N003 {R6}\n"
    "C5 N007 0 {C5}\n"
    "R7 N004 0 {R7}\n"
    "R2 N004 N008 {R2}\n"
    "R8 N004 0 {R8}\n"
    "C6 N008 0 {C6}\n"
    "R1.XU1 N010 N006 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N005 N006 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N010 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N006 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// The input is cut at C4, which leaves R4 blind at N002. N004 keeps R7 and R8 to ground, R6 back
// to N003 and R1 into the stack. R5 and R2 end at N007 and N008 without C5 and C6, so the two
// shunt branches have no effect here.
const char* const tonestack_KR77plus_clean_withoutCapacitors =
    "* Circuit name: tonestack_KR77plus_clean\n"
    "R1 N004 N009 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R4 N002 N001 {R4}\n"
    "R5 N003 N007 {R5}\n"
    "R6 N004 N003 {R6}\n"
    "R7 N004 0 {R7}\n"
    "R2 N004 N008 {R2}\n"
    "R8 N004 0 {R8}\n"
    "R1.XU1 N010 N006 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N005 N006 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N010 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N006 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// The parts ahead of N004 form a pad in front of the stack: R4 and R6 in series with C4 between
// them, R7 and R8 to ground. R5 with C5 drains treble at N003, and R2 with C6 adds a further load
// at N004. R2 is part of that branch here, not the load at the treble wiper that it is in
// tonestack_KR77plus_rythm.
const char* const tonestack_KR77plus_clean_dcSweep =
    "* Circuit name: tonestack_KR77plus_clean\n"
    "C1 N005 N004 {C1}\n"
    "C2 N010 N009 {C2}\n"
    "C3 P001 N009 {C3}\n"
    "R1 N004 N009 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "R4 N002 N001 {R4}\n"
    "C4 N002 N003 {C4}\n"
    "R5 N003 N007 {R5}\n"
    "R6 N004 N003 {R6}\n"
    "C5 N007 0 {C5}\n"
    "R7 N004 0 {R7}\n"
    "R2 N004 N008 {R2}\n"
    "R8 N004 0 {R8}\n"
    "C6 N008 0 {C6}\n"
    "R1.XU1 N010 N006 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N005 N006 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N010 P002 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 0 P001 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R2.XU3 P002 P001 {RPOT_MID*(1-POSITION_RPOT_MID)+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N006 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Leaving aside the shunt branches and the stack, R4 and R6 put 118000 ohms before N004, and R7
// with R8 makes about 7700 to ground, so about 0.061 arrives, -24 dB. With R7 alone it would be
// 0.078, -22 dB. R5 of 22000 ohms and C5 of 3.3 nF shunt treble, and above about 2.2 kHz the
// branch is mostly the bare resistor. C4 at 33 uF is a short over the audio band against these
// resistances. C1, C2, C3 and R1 have the values of tonestack_KR77plus_rythm.
const netlistPartData tonestack_KR77plus_clean_parts[] = {
    { "C1", 5.7e-10, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 2.2e-08, "", 0 },
    { "R1", 47000, "", 0 },
    { "R4", 100000, "", 0 },
    { "C4", 3.3e-05, "", 0 },
    { "R5", 22000, "", 0 },
    { "R6", 18000, "", 0 },
    { "C5", 3.3e-09, "", 0 },
    { "R7", 10000, "", 0 },
    { "R2", 82000, "", 0 },
    { "R8", 33000, "", 0 },
    { "C6", 3.3e-08, "", 0 },
    { "META_OUTZ_RInA", 33000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 1 },
    { "RPOT_BASS", 1000000, "", 9 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 50000, "", 1 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
};
// r5 with c5 is the treble drain at N003, so it changes the highs and leaves the lows nearly
// alone. r8 changes the pad ratio at N004 at all frequencies, and r2 with c6 adds to it above
// about 60 Hz. r2 and c6 are in series, so taking out just one of them would already open the
// branch.
const netlistSwitchData tonestack_KR77plus_clean_switches[] = {
    { "SWITCH_BRIGHT", 0, { "", "r5 c5", "", "" } },
    { "SWITCH_CRUNCH", 0, { "r2 c6 r8", "", "", "" } },
};
const char* const tonestack_KR77plus_clean_outputs[] = { "OutA" };
const char* const tonestack_KR77plus_clean_inputs[] = { "InA" };

// ---------------------------------------------------------------- dorid_tonestack
const char* const dorid_tonestack_smallSignal =
    "* Circuit name: dorid_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R1 N028 InA {META_OUTZ_RInA}\n"
    "C2 N012 N028 {C2}\n"
    "R7 N012 0 {R7}\n"
    "C3 N012 N020 {C3}\n"
    "C4 N012 N020 {C4}\n"
    "C5 N012 N020 {C5}\n"
    "R8 N022 N012 {R8}\n"
    "C6 N026 N022 {C6}\n"
    "C7 N015 N022 {C7}\n"
    "C8 N022 N026 {C8}\n"
    "R9 N012 N022 {R9}\n"
    "C9 N009 N012 {C9}\n"
    "R10 N012 0 {R10}\n"
    "R11 N016 N012 {R11}\n"
    "R12 N017 N012 {R12}\n"
    "R13 N001 N012 {R13}\n"
    "C10 N017 0 {C10}\n"
    "R14 N013 N017 {R14}\n"
    "R15 N013 0 {R15}\n"
    "R16 0 N013 {R16}\n"
    "R17 N010 N013 {R17}\n"
    "R18 N008 N010 {R18}\n"
    "R19 N003 N008 {R19}\n"
    "R20 N004 N003 {R20}\n"
    "R21 N004 0 {R21}\n"
    "R22 0 N004 {R22}\n"
    "R23 N001 N004 {R23}\n"
    "C11 N001 0 {C11}\n"
    "C12 N014 N016 {C12*exp(-CPOT_MID)}\n"
    "R24 N012 N016 {R24}\n"
    "C13 N016 N002 {C13*exp(-CPOT_BASS)}\n"
    "C14 N009 N012 {C14*exp(-CPOT_TREBLE)}\n"
    "C15 N011 N016 {C15}\n"
    "R25 N018 N021 {R25}\n"
    "R26 N018 N025 {R26}\n"
    "C16 N009 N012 {C16}\n"
    "R28 OutA N007 {R28}\n"
    "R2 N007 N006 {R2}\n"
    "R3 N007 N019 {R3}\n"
    "R4 N007 N024 {R4}\n"
    "R5 N007 N027 {R5}\n"
    "R1.XU2 N015 N023 {RPOT_BASS_CLEAN*POSITION_RPOT_BASS_CLEAN+1}\n"
    "R1.XU3 N002 N008 {RPOT_TREBLE_LEAD*POSITION_RPOT_TREBLE_LEAD+1}\n"
    "R2.XU3 N009 N008 {RPOT_TREBLE_LEAD*(1-POSITION_RPOT_TREBLE_LEAD)+1}\n"
    "R1.XU4 N002 N005 {RPOT_BASS_LEAD*POSITION_RPOT_BASS_LEAD+1}\n"
    "R1.XU5 N015 N018 {RPOT_TREBLE_CRUNCH*POSITION_RPOT_TREBLE_CRUNCH+1}\n"
    "R2.XU5 N020 N018 {RPOT_TREBLE_CRUNCH*(1-POSITION_RPOT_TREBLE_CRUNCH)+1}\n"
    "R1.XU6 N015 N018 {RPOT_TREBLE_CLEAN*POSITION_RPOT_TREBLE_CLEAN+1}\n"
    "R2.XU6 N020 N018 {RPOT_TREBLE_CLEAN*(1-POSITION_RPOT_TREBLE_CLEAN)+1}\n"
    "R1.XU7 0 N024 {RPOT_CLEAN_VOLUME1*POSITION_RPOT_CLEAN_VOLUME1+1}\n"
    "R2.XU7 N021 N024 {RPOT_CLEAN_VOLUME1*(1-POSITION_RPOT_CLEAN_VOLUME1)+1}\n"
    "R1.XU8 0 N027 {RPOT_CRUNCH_VOLUME2*POSITION_RPOT_CRUNCH_VOLUME2+1}\n"
    "R2.XU8 N025 N027 {RPOT_CRUNCH_VOLUME2*(1-POSITION_RPOT_CRUNCH_VOLUME2)+1}\n"
    "R1.XU9 0 N019 {RPOT_LEAD_VOLUME4*POSITION_RPOT_LEAD_VOLUME4+1}\n"
    "R2.XU9 N013 N019 {RPOT_LEAD_VOLUME4*(1-POSITION_RPOT_LEAD_VOLUME4)+1}\n"
    "R1.XU10 0 N026 {RPOT_MID_CLEAN*POSITION_RPOT_MID_CLEAN+1}\n"
    "R2.XU10 N023 N026 {RPOT_MID_CLEAN*(1-POSITION_RPOT_MID_CLEAN)+1}\n"
    "R1.XU11 0 N014 {RPOT_MID_LEAD*POSITION_RPOT_MID_LEAD+1}\n"
    "R2.XU11 N005 N014 {RPOT_MID_LEAD*(1-POSITION_RPOT_MID_LEAD)+1}\n"
    "R1.XU12 0 N011 {RPOT_MID_BOOSTED_LEAD*POSITION_RPOT_MID_BOOSTED_LEAD+1}\n"
    "R2.XU12 N005 N011 {RPOT_MID_BOOSTED_LEAD*(1-POSITION_RPOT_MID_BOOSTED_LEAD)+1}\n"
    "R1.XU13 0 N006 {RPOT_LEAD_VOLUME3*POSITION_RPOT_LEAD_VOLUME3+1}\n"
    "R2.XU13 N004 N006 {RPOT_LEAD_VOLUME3*(1-POSITION_RPOT_LEAD_VOLUME3)+1}\n";
// C2 is the common inlet at N012; without it N012 has only resistors to ground and into both
// halves. The lead half keeps its bottom-end feeds, R12 with R14 to N013 and R13 with R23 to N004,
// which go around the tone stack, but C10 and C11, which make them low-pass, are missing. The
// links R2 to R5 tie the four volume wipers together at N007, ahead of R28.
const char* const dorid_tonestack_withoutCapacitors =
    "* Circuit name: dorid_tonestack\n"
    "VA InA 0 0 AC 1 0\n"
    "R1 N028 InA {META_OUTZ_RInA}\n"
    "R7 N012 0 {R7}\n"
    "R8 N022 N012 {R8}\n"
    "R9 N012 N022 {R9}\n"
    "R10 N012 0 {R10}\n"
    "R11 N016 N012 {R11}\n"
    "R12 N017 N012 {R12}\n"
    "R13 N001 N012 {R13}\n"
    "R14 N013 N017 {R14}\n"
    "R15 N013 0 {R15}\n"
    "R16 0 N013 {R16}\n"
    "R17 N010 N013 {R17}\n"
    "R18 N008 N010 {R18}\n"
    "R19 N003 N008 {R19}\n"
    "R20 N004 N003 {R20}\n"
    "R21 N004 0 {R21}\n"
    "R22 0 N004 {R22}\n"
    "R23 N001 N004 {R23}\n"
    "R24 N012 N016 {R24}\n"
    "R25 N018 N021 {R25}\n"
    "R26 N018 N025 {R26}\n"
    "R28 OutA N007 {R28}\n"
    "R2 N007 N006 {R2}\n"
    "R3 N007 N019 {R3}\n"
    "R4 N007 N024 {R4}\n"
    "R5 N007 N027 {R5}\n"
    "R1.XU2 N015 N023 {RPOT_BASS_CLEAN*POSITION_RPOT_BASS_CLEAN+1}\n"
    "R1.XU3 N002 N008 {RPOT_TREBLE_LEAD*POSITION_RPOT_TREBLE_LEAD+1}\n"
    "R2.XU3 N009 N008 {RPOT_TREBLE_LEAD*(1-POSITION_RPOT_TREBLE_LEAD)+1}\n"
    "R1.XU4 N002 N005 {RPOT_BASS_LEAD*POSITION_RPOT_BASS_LEAD+1}\n"
    "R1.XU5 N015 N018 {RPOT_TREBLE_CRUNCH*POSITION_RPOT_TREBLE_CRUNCH+1}\n"
    "R2.XU5 N020 N018 {RPOT_TREBLE_CRUNCH*(1-POSITION_RPOT_TREBLE_CRUNCH)+1}\n"
    "R1.XU6 N015 N018 {RPOT_TREBLE_CLEAN*POSITION_RPOT_TREBLE_CLEAN+1}\n"
    "R2.XU6 N020 N018 {RPOT_TREBLE_CLEAN*(1-POSITION_RPOT_TREBLE_CLEAN)+1}\n"
    "R1.XU7 0 N024 {RPOT_CLEAN_VOLUME1*POSITION_RPOT_CLEAN_VOLUME1+1}\n"
    "R2.XU7 N021 N024 {RPOT_CLEAN_VOLUME1*(1-POSITION_RPOT_CLEAN_VOLUME1)+1}\n"
    "R1.XU8 0 N027 {RPOT_CRUNCH_VOLUME2*POSITION_RPOT_CRUNCH_VOLUME2+1}\n"
    "R2.XU8 N025 N027 {RPOT_CRUNCH_VOLUME2*(1-POSITION_RPOT_CRUNCH_VOLUME2)+1}\n"
    "R1.XU9 0 N019 {RPOT_LEAD_VOLUME4*POSITION_RPOT_LEAD_VOLUME4+1}\n"
    "R2.XU9 N013 N019 {RPOT_LEAD_VOLUME4*(1-POSITION_RPOT_LEAD_VOLUME4)+1}\n"
    "R1.XU10 0 N026 {RPOT_MID_CLEAN*POSITION_RPOT_MID_CLEAN+1}\n"
    "R2.XU10 N023 N026 {RPOT_MID_CLEAN*(1-POSITION_RPOT_MID_CLEAN)+1}\n"
    "R1.XU11 0 N014 {RPOT_MID_LEAD*POSITION_RPOT_MID_LEAD+1}\n"
    "R2.XU11 N005 N014 {RPOT_MID_LEAD*(1-POSITION_RPOT_MID_LEAD)+1}\n"
    "R1.XU12 0 N011 {RPOT_MID_BOOSTED_LEAD*POSITION_RPOT_MID_BOOSTED_LEAD+1}\n"
    "R2.XU12 N005 N011 {RPOT_MID_BOOSTED_LEAD*(1-POSITION_RPOT_MID_BOOSTED_LEAD)+1}\n"
    "R1.XU13 0 N006 {RPOT_LEAD_VOLUME3*POSITION_RPOT_LEAD_VOLUME3+1}\n"
    "R2.XU13 N004 N006 {RPOT_LEAD_VOLUME3*(1-POSITION_RPOT_LEAD_VOLUME3)+1}\n";
// The clean half runs over N022, N015, N020 and N018, the lead half over N016, N002, N009 and
// N008. Some capacitors stand in parallel groups: C3, C4 and C5 at the clean treble, C6 and C8 at
// the clean mid, C9, C14 and C16 at the lead treble. The switches name members of these groups one
// by one, so they have to stay separate lines. The exp factors with CPOT apply only to C12, C13
// and C14, which are in the lead half.
const char* const dorid_tonestack_dcSweep =
    "* Circuit name: dorid_tonestack\n"
    "R1 N028 InA {META_OUTZ_RInA}\n"
    "C2 N012 N028 {C2}\n"
    "R7 N012 0 {R7}\n"
    "C3 N012 N020 {C3}\n"
    "C4 N012 N020 {C4}\n"
    "C5 N012 N020 {C5}\n"
    "R8 N022 N012 {R8}\n"
    "C6 N026 N022 {C6}\n"
    "C7 N015 N022 {C7}\n"
    "C8 N022 N026 {C8}\n"
    "R9 N012 N022 {R9}\n"
    "C9 N009 N012 {C9}\n"
    "R10 N012 0 {R10}\n"
    "R11 N016 N012 {R11}\n"
    "R12 N017 N012 {R12}\n"
    "R13 N001 N012 {R13}\n"
    "C10 N017 0 {C10}\n"
    "R14 N013 N017 {R14}\n"
    "R15 N013 0 {R15}\n"
    "R16 0 N013 {R16}\n"
    "R17 N010 N013 {R17}\n"
    "R18 N008 N010 {R18}\n"
    "R19 N003 N008 {R19}\n"
    "R20 N004 N003 {R20}\n"
    "R21 N004 0 {R21}\n"
    "R22 0 N004 {R22}\n"
    "R23 N001 N004 {R23}\n"
    "C11 N001 0 {C11}\n"
    "C12 N014 N016 {C12*exp(-CPOT_MID)}\n"
    "R24 N012 N016 {R24}\n"
    "C13 N016 N002 {C13*exp(-CPOT_BASS)}\n"
    "C14 N009 N012 {C14*exp(-CPOT_TREBLE)}\n"
    "C15 N011 N016 {C15}\n"
    "R25 N018 N021 {R25}\n"
    "R26 N018 N025 {R26}\n"
    "C16 N009 N012 {C16}\n"
    "R28 OutA N007 {R28}\n"
    "R2 N007 N006 {R2}\n"
    "R3 N007 N019 {R3}\n"
    "R4 N007 N024 {R4}\n"
    "R5 N007 N027 {R5}\n"
    "R1.XU2 N015 N023 {RPOT_BASS_CLEAN*POSITION_RPOT_BASS_CLEAN+1}\n"
    "R1.XU3 N002 N008 {RPOT_TREBLE_LEAD*POSITION_RPOT_TREBLE_LEAD+1}\n"
    "R2.XU3 N009 N008 {RPOT_TREBLE_LEAD*(1-POSITION_RPOT_TREBLE_LEAD)+1}\n"
    "R1.XU4 N002 N005 {RPOT_BASS_LEAD*POSITION_RPOT_BASS_LEAD+1}\n"
    "R1.XU5 N015 N018 {RPOT_TREBLE_CRUNCH*POSITION_RPOT_TREBLE_CRUNCH+1}\n"
    "R2.XU5 N020 N018 {RPOT_TREBLE_CRUNCH*(1-POSITION_RPOT_TREBLE_CRUNCH)+1}\n"
    "R1.XU6 N015 N018 {RPOT_TREBLE_CLEAN*POSITION_RPOT_TREBLE_CLEAN+1}\n"
    "R2.XU6 N020 N018 {RPOT_TREBLE_CLEAN*(1-POSITION_RPOT_TREBLE_CLEAN)+1}\n"
    "R1.XU7 0 N024 {RPOT_CLEAN_VOLUME1*POSITION_RPOT_CLEAN_VOLUME1+1}\n"
    "R2.XU7 N021 N024 {RPOT_CLEAN_VOLUME1*(1-POSITION_RPOT_CLEAN_VOLUME1)+1}\n"
    "R1.XU8 0 N027 {RPOT_CRUNCH_VOLUME2*POSITION_RPOT_CRUNCH_VOLUME2+1}\n"
    "R2.XU8 N025 N027 {RPOT_CRUNCH_VOLUME2*(1-POSITION_RPOT_CRUNCH_VOLUME2)+1}\n"
    "R1.XU9 0 N019 {RPOT_LEAD_VOLUME4*POSITION_RPOT_LEAD_VOLUME4+1}\n"
    "R2.XU9 N013 N019 {RPOT_LEAD_VOLUME4*(1-POSITION_RPOT_LEAD_VOLUME4)+1}\n"
    "R1.XU10 0 N026 {RPOT_MID_CLEAN*POSITION_RPOT_MID_CLEAN+1}\n"
    "R2.XU10 N023 N026 {RPOT_MID_CLEAN*(1-POSITION_RPOT_MID_CLEAN)+1}\n"
    "R1.XU11 0 N014 {RPOT_MID_LEAD*POSITION_RPOT_MID_LEAD+1}\n"
    "R2.XU11 N005 N014 {RPOT_MID_LEAD*(1-POSITION_RPOT_MID_LEAD)+1}\n"
    "R1.XU12 0 N011 {RPOT_MID_BOOSTED_LEAD*POSITION_RPOT_MID_BOOSTED_LEAD+1}\n"
    "R2.XU12 N005 N011 {RPOT_MID_BOOSTED_LEAD*(1-POSITION_RPOT_MID_BOOSTED_LEAD)+1}\n"
    "R1.XU13 0 N006 {RPOT_LEAD_VOLUME3*POSITION_RPOT_LEAD_VOLUME3+1}\n"
    "R2.XU13 N004 N006 {RPOT_LEAD_VOLUME3*(1-POSITION_RPOT_LEAD_VOLUME3)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// In parallel, C3, C4 and C5 come to 470 pF, C6 and C8 to 21.8 nF, and C9, C14 and C16 to 580 pF.
// R8 beside R9 makes about 82500 ohms and R11 beside R24 about 76700. R12, C10 and R14 form a
// low-pass from N012 to N013 with its corner at roughly 65 Hz; R13, C11 and R23 do the same to
// N004 at roughly 90 Hz. R15 with R16 and R21 with R22 make 103125 ohms each. R2 to R5 are links
// of 1 ohm.
const netlistPartData dorid_tonestack_parts[] = {
    { "C2", 1e-06, "", 0 },
    { "R7", 2200000, "", 0 },
    { "C3", 1e-10, "", 0 },
    { "C4", 1.5e-10, "", 0 },
    { "C5", 2.2e-10, "", 0 },
    { "R8", 100000, "", 0 },
    { "C6", 1.5e-08, "", 0 },
    { "C7", 2.2e-08, "", 0 },
    { "C8", 6.8e-09, "", 0 },
    { "R9", 470000, "", 0 },
    { "C9", 3.3e-10, "", 0 },
    { "R10", 2200000, "", 0 },
    { "R11", 100000, "", 0 },
    { "R12", 1000000, "", 0 },
    { "R13", 1000000, "", 0 },
    { "C10", 4.7e-09, "", 0 },
    { "R14", 1000000, "", 0 },
    { "R15", 150000, "", 0 },
    { "R16", 330000, "", 0 },
    { "R17", 220000, "", 0 },
    { "R18", 220000, "", 0 },
    { "R19", 220000, "", 0 },
    { "R20", 220000, "", 0 },
    { "R21", 150000, "", 0 },
    { "R22", 330000, "", 0 },
    { "R23", 1000000, "", 0 },
    { "C11", 3.3e-09, "", 0 },
    { "R24", 330000, "", 0 },
    { "C15", 1.5e-08, "", 0 },
    { "R25", 220000, "", 0 },
    { "R26", 330000, "", 0 },
    { "C16", 1e-10, "", 0 },
    { "R28", 100000, "", 0 },
    { "R2", 1, "", 0 },
    { "R3", 1, "", 0 },
    { "R4", 1, "", 0 },
    { "R5", 1, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "RPOT_CLEAN_VOLUME1", 250000, "", 13 },
    { "POSITION_RPOT_CLEAN_VOLUME1", 0.5, "", 0 },
    { "RPOT_CRUNCH_VOLUME2", 250000, "", 13 },
    { "POSITION_RPOT_CRUNCH_VOLUME2", 0.5, "", 0 },
    { "RPOT_TREBLE_CLEAN", 250000, "", 13 },
    { "POSITION_RPOT_TREBLE_CLEAN", 0.5, "", 0 },
    { "RPOT_TREBLE_CRUNCH", 250000, "", 13 },
    { "POSITION_RPOT_TREBLE_CRUNCH", 0.5, "", 0 },
    { "RPOT_BASS_CLEAN", 1000000, "", 13 },
    { "POSITION_RPOT_BASS_CLEAN", 0.5, "", 0 },
    { "RPOT_MID_CLEAN", 20000, "", 13 },
    { "POSITION_RPOT_MID_CLEAN", 0.5, "", 0 },
    { "RPOT_LEAD_VOLUME3", 250000, "", 13 },
    { "POSITION_RPOT_LEAD_VOLUME3", 0.5, "", 0 },
    { "RPOT_LEAD_VOLUME4", 250000, "", 13 },
    { "POSITION_RPOT_LEAD_VOLUME4", 0.5, "", 0 },
    { "RPOT_TREBLE_LEAD", 250000, "", 13 },
    { "POSITION_RPOT_TREBLE_LEAD", 0.5, "", 0 },
    { "RPOT_BASS_LEAD", 1000000, "", 13 },
    { "POSITION_RPOT_BASS_LEAD", 0.5, "", 0 },
    { "RPOT_MID_LEAD", 20000, "", 13 },
    { "POSITION_RPOT_MID_LEAD", 0.5, "", 0 },
    { "RPOT_MID_BOOSTED_LEAD", 20000, "", 13 },
    { "POSITION_RPOT_MID_BOOSTED_LEAD", 0.5, "", 0 },
    { "CPOT_TREBLE", 0, "", 0 },
    { "CPOT_BASS", 0, "", 0 },
    { "CPOT_MID", 0, "", 0 },
    { "C12", 2.2e-08, "", 0 },
    { "C14", 1.5e-10, "", 0 },
    { "C13", 2.2e-08, "", 0 },
};
// SWITCH_CLEAN_CHANNELS splits the network into its halves, clean in the first list and lead in
// the second, each with its volume pots and output links. Other switches choose inside a half: r4
// or r5 with its treble pot for clean, r2 or r3 for lead. SWITCH_MID_BOOST cuts across both
// halves, with r9, c5, c8 and c3 from clean beside parts from lead. Many parts are therefore named
// by two switches, and a new part has to go into each list it belongs to. r23 and r14 belong to
// the bottom-end feeds of N004 and N013.
const netlistSwitchData dorid_tonestack_switches[] = {
    { "SWITCH_CLEAN_CHANNELS", 1, { "r7 c4 c3 c5 r9 r8 c8 c6 c7 r25 r26 xu10 xu2 xu6 xu5 xu7 xu8 r4 r5", "r10 r11 r24 c13 c14 c9 c16 c12 c15 xu3 xu11 xu12 xu4 r13 c11 r23 r12 c10 r14 r15 r16 r17 r18 r19 r20 r21 r22 xu13 xu9 r2 r3", "", "" } },
    { "SWITCH_CLEAN_1_CHANNEL", 1, { "r4 xu6", "r5 xu5", "", "" } },
    { "SWITCH_LEAD_3_CHANNEL", 0, { "r2", "r3", "", "" } },
    { "SWITCH_MID_BOOST", 0, { "r24 r9 xu12 c15 c5 c9", "xu11 c12 c8 c3 c16", "", "" } },
    { "SWITCH_LEAD_3_BOTTOM", 0, { "r23", "", "", "" } },
    { "SWITCH_LEAD_4_BOTTOM", 0, { "r14", "", "", "" } },
};
const char* const dorid_tonestack_outputs[] = { "OutA" };
const char* const dorid_tonestack_inputs[] = { "InA" };

// ---------------------------------------------------------------- tonestack_passive_lh1000
const char* const tonestack_passive_lh1000_smallSignal =
    "* Circuit name: tonestack_passive_lh1000\n"
    "C1 N002 N001 {C1*exp(-CPOT_TREBLE)}\n"
    "C2 N005 N004 {C2*exp(-CPOT_BASS)}\n"
    "C3 N006 N004 {C3*exp(-CPOT_MID)}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "C5 N003 OutA {C5}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N006 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// The volume pot hangs straight on the treble wiper N003 with no capacitor between, unlike in
// tonestack_passive_b100_guitar. So OutA still reaches the treble, bass and mid resistors here,
// and its resistance to ground includes them. InA stays cut off, as R1 ends at N004.
const char* const tonestack_passive_lh1000_withoutCapacitors =
    "* Circuit name: tonestack_passive_lh1000\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "VA InA 0 0 AC 1\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N006 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// C1, C2 and C3 serve twice in their lines, as the element name and inside the braces as the name
// of the value that exp scales. The b100 guitar text uses c1_val to c3_val for the same job, so
// the spelling in the braces has to follow this circuit's own table.
const char* const tonestack_passive_lh1000_dcSweep =
    "* Circuit name: tonestack_passive_lh1000\n"
    "C1 N002 N001 {C1*exp(-CPOT_TREBLE)}\n"
    "C2 N005 N004 {C2*exp(-CPOT_BASS)}\n"
    "C3 N006 N004 {C3*exp(-CPOT_MID)}\n"
    "R1 N001 N004 {R1}\n"
    "R3 N001 InA {META_OUTZ_RInA}\n"
    "C5 N003 OutA {C5}\n"
    "R1.XU1 N005 N003 {RPOT_TREBLE*POSITION_RPOT_TREBLE+1}\n"
    "R2.XU1 N002 N003 {RPOT_TREBLE*(1-POSITION_RPOT_TREBLE)+1}\n"
    "R1.XU2 N005 N006 {RPOT_BASS*POSITION_RPOT_BASS+1}\n"
    "R1.XU3 N006 0 {RPOT_MID*POSITION_RPOT_MID+1}\n"
    "R1.XU4 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU4 N003 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// With CPOT at 0 the factor exp(-0) is 1 and the capacitors keep 250 pF, 100 nF and 47 nF; raising
// CPOT_BASS to 1 would leave about 0.37 of C2, 37 nF. As exp is positive for each argument, no
// CPOT value can turn a capacitor negative. The volume track of 1000002 ohms is the stack's load
// at each setting, so with OutA unloaded, turning the volume retunes the tone controls only
// through C5.
const netlistPartData tonestack_passive_lh1000_parts[] = {
    { "R1", 100000, "", 0 },
    { "C5", 1.2e-10, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "POSITION_RPOT_TREBLE", 0.5, "", 0 },
    { "RPOT_TREBLE", 250000, "", 10 },
    { "RPOT_BASS", 250000, "", 10 },
    { "POSITION_RPOT_BASS", 0.5, "", 0 },
    { "RPOT_MID", 10000, "", 10 },
    { "POSITION_RPOT_MID", 0.5, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 10 },
    { "C1", 2.5e-10, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "C3", 4.7e-08, "", 0 },
    { "CPOT_TREBLE", 0, "", 0 },
    { "CPOT_BASS", 0, "", 0 },
    { "CPOT_MID", 0, "", 0 },
};
// C5 runs from the treble wiper N003 to OutA, across the upper volume side. At volume 0.5 it
// bridges 500001 ohms, at full volume 1 ohm, so the switch matters most at low settings.
const netlistSwitchData tonestack_passive_lh1000_switches[] = {
    { "SWITCH_BRIGHT", 1, { "C5", "", "", "" } },
};
const char* const tonestack_passive_lh1000_outputs[] = { "OutA" };
const char* const tonestack_passive_lh1000_inputs[] = { "InA" };

} // namespace

namespace netlistdata
{
// A const object at namespace scope has internal linkage unless it was declared extern before, so
// a record that other files are to use needs its declaration in an included header. The
// initialisers go by position, and the three texts share one type, so two of them swapped would
// compile unnoticed. The empty braces after the parts stand for a circuit without switches.
const netlistModelData tonestack_passive_californian = {
    "tonestack_passive_californian",
    "A californian style passive tone stack.",
    "passive ts tone stack fender californian",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_californian_smallSignal,
    tonestack_passive_californian_withoutCapacitors,
    tonestack_passive_californian_dcSweep,
    tonestack_passive_californian_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tonestack_passive_californian_outputs,
    tonestack_passive_californian_inputs,
    {},
    {},
    false
};

// The switch table follows the parts table, and this is where the bright switch gets attached to
// the circuit. The flags name one input and one output and agree with the two name lists below
// them.
const netlistModelData tonestack_passive_b100_guitar = {
    "tonestack_passive_b100_guitar",
    "The guitar channel tonestack of the Basic 100",
    "passive ts tone stack fender californian bassman bassic basic",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_b100_guitar_smallSignal,
    tonestack_passive_b100_guitar_withoutCapacitors,
    tonestack_passive_b100_guitar_dcSweep,
    tonestack_passive_b100_guitar_parts,
    tonestack_passive_b100_guitar_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_passive_b100_guitar_outputs,
    tonestack_passive_b100_guitar_inputs,
    {},
    {},
    false
};

// Its arrays differ from the guitar channel's only in the prefix, so a copied line that kept the
// wrong one would compile and join this bass text with guitar values.
const netlistModelData tonestack_passive_b100_bass = {
    "tonestack_passive_b100_bass",
    "The bass channel tonestack of the Basic 100",
    "passive ts tone stack fender californian bassman bassic basic",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_b100_bass_smallSignal,
    tonestack_passive_b100_bass_withoutCapacitors,
    tonestack_passive_b100_bass_dcSweep,
    tonestack_passive_b100_bass_parts,
    tonestack_passive_b100_bass_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_passive_b100_bass_outputs,
    tonestack_passive_b100_bass_inputs,
    {},
    {},
    false
};

// Has no volume control; R2 is the fixed load in its place. The variant with a volume pot is
// tonestack_passive_british_w_volume.
const netlistModelData tonestack_passive_british = {
    "tonestack_passive_british",
    "A british style passive tone stack.",
    "passive ts tone stack british marshall",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_british_smallSignal,
    tonestack_passive_british_withoutCapacitors,
    tonestack_passive_british_dcSweep,
    tonestack_passive_british_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tonestack_passive_british_outputs,
    tonestack_passive_british_inputs,
    {},
    {},
    false
};

// Two controls only, treble and bass, with R4 where other stacks have a mid pot. The same tone
// network returns on input A of tonestack_passive_f_dual_input.
const netlistModelData tonestack_passive_fox = {
    "tonestack_passive_fox",
    "A Fox style passive tone stack.",
    "passive ts tone stack fox vox",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_fox_smallSignal,
    tonestack_passive_fox_withoutCapacitors,
    tonestack_passive_fox_dcSweep,
    tonestack_passive_fox_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tonestack_passive_fox_outputs,
    tonestack_passive_fox_inputs,
    {},
    {},
    false
};

// Unlike its neighbours here, this stack has a resistor path from input to output, so part of a DC
// level at InA would pass through to OutA.
const netlistModelData tonestack_passive_jms = {
    "tonestack_passive_jms",
    "A Jms style passive tone stack.",
    "passive ts tone stack jms james",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_jms_smallSignal,
    tonestack_passive_jms_withoutCapacitors,
    tonestack_passive_jms_dcSweep,
    tonestack_passive_jms_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tonestack_passive_jms_outputs,
    tonestack_passive_jms_inputs,
    {},
    {},
    false
};

// The two volume knobs end in one output: the flags and lists hold OutA alone, and the switch
// table decides which knob feeds it.
const netlistModelData tonestack_KR77 = {
    "tonestack_KR77",
    "A KR77 / ZT40 style passive tone stack with two volume knobs.",
    "passive ts tone stack KR77 ZT40",
    "Tonestacks",
    "140618",
    1,
    tonestack_KR77_smallSignal,
    tonestack_KR77_withoutCapacitors,
    tonestack_KR77_dcSweep,
    tonestack_KR77_parts,
    tonestack_KR77_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_KR77_outputs,
    tonestack_KR77_inputs,
    {},
    {},
    false
};

// With one volume knob and a fixed load there is nothing to choose between, so it has no switch
// table where tonestack_KR77 has one.
const netlistModelData tonestack_KR77plus_rythm = {
    "tonestack_KR77plus_rythm",
    "A KR77+ style passive tone stack with volume knob.",
    "passive ts tone stack KR77+",
    "Tonestacks",
    "140618",
    1,
    tonestack_KR77plus_rythm_smallSignal,
    tonestack_KR77plus_rythm_withoutCapacitors,
    tonestack_KR77plus_rythm_dcSweep,
    tonestack_KR77plus_rythm_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tonestack_KR77plus_rythm_outputs,
    tonestack_KR77plus_rythm_inputs,
    {},
    {},
    false
};

// The wt22 record has switches of the same names, but two of the three lists there hold other
// parts, so the tables can't be exchanged.
const netlistModelData amp_orvund_qx14_tonestack = {
    "amp_orvund_qx14_tonestack",
    "A Orvund QX14 passive tone stack.",
    "passive ts tone stack orvund qx14",
    "Tonestacks",
    "140618",
    1,
    amp_orvund_qx14_tonestack_smallSignal,
    amp_orvund_qx14_tonestack_withoutCapacitors,
    amp_orvund_qx14_tonestack_dcSweep,
    amp_orvund_qx14_tonestack_parts,
    amp_orvund_qx14_tonestack_switches,
    netlistHasInA | netlistHasOutA,
    amp_orvund_qx14_tonestack_outputs,
    amp_orvund_qx14_tonestack_inputs,
    {},
    {},
    false
};

// The switch table is essential here: the texts hold the bridge resistors for both settings, which
// together would nearly short the lower treble side.
const netlistModelData amp_orvund_wt22_tonestack = {
    "amp_orvund_wt22_tonestack",
    "A Orvund WT22 passive tone stack.",
    "passive ts tone stack orvund wt22",
    "Tonestacks",
    "140618",
    1,
    amp_orvund_wt22_tonestack_smallSignal,
    amp_orvund_wt22_tonestack_withoutCapacitors,
    amp_orvund_wt22_tonestack_dcSweep,
    amp_orvund_wt22_tonestack_parts,
    amp_orvund_wt22_tonestack_switches,
    netlistHasInA | netlistHasOutA,
    amp_orvund_wt22_tonestack_outputs,
    amp_orvund_wt22_tonestack_inputs,
    {},
    {},
    false
};

// Three stacks in one record: the channel is chosen by a switch inside the circuit, so the pots of
// the other two channels still belong to the parts list.
const netlistModelData amp_h_tonestack = {
    "amp_h_tonestack",
    "The triple tonestack of the Demon",
    "passive ts tone stack diezel herbert",
    "Tonestacks",
    "140618",
    1,
    amp_h_tonestack_smallSignal,
    amp_h_tonestack_withoutCapacitors,
    amp_h_tonestack_dcSweep,
    amp_h_tonestack_parts,
    amp_h_tonestack_switches,
    netlistHasInA | netlistHasOutA,
    amp_h_tonestack_outputs,
    amp_h_tonestack_inputs,
    {},
    {},
    false
};

// Uses the tone values of tonestack_passive_british with node numbers of its own, so its texts are
// separate copies that don't follow changes made there.
const netlistModelData tonestack_passive_british_w_volume = {
    "tonestack_passive_british_w_volume",
    "A british style passive tone stack with additional volume control.",
    "passive ts tone stack british marshall volume",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_british_w_volume_smallSignal,
    tonestack_passive_british_w_volume_withoutCapacitors,
    tonestack_passive_british_w_volume_dcSweep,
    tonestack_passive_british_w_volume_parts,
    {},
    netlistHasInA | netlistHasOutA,
    tonestack_passive_british_w_volume_outputs,
    tonestack_passive_british_w_volume_inputs,
    {},
    {},
    false
};

// Two channels end in the one output OutA, so which of them is heard is a matter for the switch
// table, not for the output list.
const netlistModelData tonestack_passive_qnt_1st = {
    "tonestack_passive_qnt_1st",
    "Quarnet clean channel tonestack & lLead channel gain",
    "passive ts tone stack quarnet",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_qnt_1st_smallSignal,
    tonestack_passive_qnt_1st_withoutCapacitors,
    tonestack_passive_qnt_1st_dcSweep,
    tonestack_passive_qnt_1st_parts,
    tonestack_passive_qnt_1st_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_passive_qnt_1st_outputs,
    tonestack_passive_qnt_1st_inputs,
    {},
    {},
    false
};

// A level stage with two alternative gain pots and no bass, mid or treble control, filed under the
// same category as the stacks.
const netlistModelData flathill_gain_a = {
    "flathill_gain_a",
    "Flathill passive dual gain stage.",
    "passive ts tone stack mesa recto dual flathill",
    "Tonestacks",
    "140618",
    1,
    flathill_gain_a_smallSignal,
    flathill_gain_a_withoutCapacitors,
    flathill_gain_a_dcSweep,
    flathill_gain_a_parts,
    flathill_gain_a_switches,
    netlistHasInA | netlistHasOutA,
    flathill_gain_a_outputs,
    flathill_gain_a_inputs,
    {},
    {},
    false
};

// Nine pots belong to this record, four on the orange side and five on the red, which has presence
// in addition.
const netlistModelData tonestack_passive_flathill_dual = {
    "tonestack_passive_flathill_dual",
    "Flathill passive dual tonestack.",
    "passive ts tone stack mesa recto dual flathill",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_flathill_dual_smallSignal,
    tonestack_passive_flathill_dual_withoutCapacitors,
    tonestack_passive_flathill_dual_dcSweep,
    tonestack_passive_flathill_dual_parts,
    tonestack_passive_flathill_dual_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_passive_flathill_dual_outputs,
    tonestack_passive_flathill_dual_inputs,
    {},
    {},
    false
};

// A chain of high-pass sections ahead of one volume pot, without tone controls or switches; the
// parts table alone sets its low cut.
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

// The flags add netlistHasInB, and the input list names InB along with it; the two state the same
// thing in two forms and have to be changed together.
const netlistModelData tonestack_passive_f_dual_input = {
    "tonestack_passive_f_dual_input",
    "Fox dual input with tone and volume respectively.",
    "passive ts volume vox fox tremolo tone",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_f_dual_input_smallSignal,
    tonestack_passive_f_dual_input_withoutCapacitors,
    tonestack_passive_f_dual_input_dcSweep,
    tonestack_passive_f_dual_input_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    tonestack_passive_f_dual_input_outputs,
    tonestack_passive_f_dual_input_inputs,
    {},
    {},
    false
};

// The stack is wired like that of tonestack_passive_british_w_volume, with a coupling capacitor in
// front and resistors across the volume pot added.
const netlistModelData tonestack_passive_qnt_w_volume = {
    "tonestack_passive_qnt_w_volume",
    "Quarnet tonestack",
    "passive ts volume qnt quarnet tone",
    "Tonestacks",
    "140618",
    1,
    tonestack_passive_qnt_w_volume_smallSignal,
    tonestack_passive_qnt_w_volume_withoutCapacitors,
    tonestack_passive_qnt_w_volume_dcSweep,
    tonestack_passive_qnt_w_volume_parts,
    tonestack_passive_qnt_w_volume_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_passive_qnt_w_volume_outputs,
    tonestack_passive_qnt_w_volume_inputs,
    {},
    {},
    false
};

// A coupling capacitor with a two-resistor divider: it splits the level and has one output, not
// several.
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

// Four flags, as it has two inputs and two outputs. Adding or removing one means changing the
// flags, the name list and the texts together.
const netlistModelData mp_merger_splitter = {
    "mp_merger_splitter",
    "Reverb splitter merger",
    "passive reverb splitter merger",
    "Misc",
    "140618",
    1,
    mp_merger_splitter_smallSignal,
    mp_merger_splitter_withoutCapacitors,
    mp_merger_splitter_dcSweep,
    mp_merger_splitter_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    mp_merger_splitter_outputs,
    mp_merger_splitter_inputs,
    {},
    {},
    false
};

// The bleed and the volume pot are passive shunts behind series parts, so the output level can't
// exceed the input at any setting.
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

// OutA is also where the feedback starts: it feeds the tone pots, which lead back to the grid, so
// a load on OutA acts on the tone curve as well as on the level.
const netlistModelData tonestack_ordov = {
    "tonestack_ordov",
    "Ordo V tonestack",
    "active volume tonestack",
    "Tonestacks",
    "140618",
    7,
    tonestack_ordov_smallSignal,
    tonestack_ordov_withoutCapacitors,
    tonestack_ordov_dcSweep,
    tonestack_ordov_parts,
    tonestack_ordov_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_ordov_outputs,
    tonestack_ordov_inputs,
    {},
    {},
    false
};

// Shares its tube stage with tonestack_ordov and takes VPP as a second input in the same way; what
// is its own is the sparser tone network.
const netlistModelData tonestack_DN58 = {
    "tonestack_DN58",
    "DN58 tonestack",
    "active volume tonestack",
    "Tonestacks",
    "140618",
    7,
    tonestack_DN58_smallSignal,
    tonestack_DN58_withoutCapacitors,
    tonestack_DN58_dcSweep,
    tonestack_DN58_parts,
    tonestack_DN58_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_DN58_outputs,
    tonestack_DN58_inputs,
    {},
    {},
    false
};

// The network holds only resistors, capacitors and pots, so its input list has InA alone, without
// the VPP that tonestack_ordov needs.
const netlistModelData tonestack_clean_ordov = {
    "tonestack_clean_ordov",
    "Ordo V Clean Tonestack",
    "active volume tonestack",
    "Tonestacks",
    "140618",
    1,
    tonestack_clean_ordov_smallSignal,
    tonestack_clean_ordov_withoutCapacitors,
    tonestack_clean_ordov_dcSweep,
    tonestack_clean_ordov_parts,
    tonestack_clean_ordov_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_clean_ordov_outputs,
    tonestack_clean_ordov_inputs,
    {},
    {},
    false
};

// Has a three-way channel switch under the same name as tonestack_clean_ordov but with other
// lists, and without the two fat switches.
const netlistModelData tonestack_clean_DN58 = {
    "tonestack_clean_DN58",
    "DN58 Clean Tonestack",
    "active volume tonestack",
    "Tonestacks",
    "140618",
    1,
    tonestack_clean_DN58_smallSignal,
    tonestack_clean_DN58_withoutCapacitors,
    tonestack_clean_DN58_dcSweep,
    tonestack_clean_DN58_parts,
    tonestack_clean_DN58_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_clean_DN58_outputs,
    tonestack_clean_DN58_inputs,
    {},
    {},
    false
};

// Passive as well: the pad in front costs about 24 dB, so its output is much weaker than that of
// tonestack_KR77plus_rythm for the same input.
const netlistModelData tonestack_KR77plus_clean = {
    "tonestack_KR77plus_clean",
    "KR77+ Clean Tonestack",
    "active volume tonestack",
    "Tonestacks",
    "140618",
    1,
    tonestack_KR77plus_clean_smallSignal,
    tonestack_KR77plus_clean_withoutCapacitors,
    tonestack_KR77plus_clean_dcSweep,
    tonestack_KR77plus_clean_parts,
    tonestack_KR77plus_clean_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_KR77plus_clean_outputs,
    tonestack_KR77plus_clean_inputs,
    {},
    {},
    false
};

// Has six switches, more than any other record here. Several act only inside one half of the
// network, so a setting may have no effect until that half is chosen.
const netlistModelData dorid_tonestack = {
    "dorid_tonestack",
    "Dorid dual Tonestack",
    "passive dual volume tonestack",
    "Tonestacks",
    "141113",
    1,
    dorid_tonestack_smallSignal,
    dorid_tonestack_withoutCapacitors,
    dorid_tonestack_dcSweep,
    dorid_tonestack_parts,
    dorid_tonestack_switches,
    netlistHasInA | netlistHasOutA,
    dorid_tonestack_outputs,
    dorid_tonestack_inputs,
    {},
    {},
    false
};

// Its stack has the values of the b100 guitar record; what sets it apart is that no coupling
// capacitor stands between the stack and the volume pot.
const netlistModelData tonestack_passive_lh1000 = {
    "tonestack_passive_lh1000",
    "LH1000 Tonestack",
    "passive dual volume tonestack",
    "Tonestacks",
    "150203",
    1,
    tonestack_passive_lh1000_smallSignal,
    tonestack_passive_lh1000_withoutCapacitors,
    tonestack_passive_lh1000_dcSweep,
    tonestack_passive_lh1000_parts,
    tonestack_passive_lh1000_switches,
    netlistHasInA | netlistHasOutA,
    tonestack_passive_lh1000_outputs,
    tonestack_passive_lh1000_inputs,
    {},
    {},
    false
};

} // namespace netlistdata
