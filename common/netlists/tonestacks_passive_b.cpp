/*
 * Holds the constant data of six tone circuits: five purely resistor and capacitor networks and
 * one built around a triode. Each circuit has three SPICE decks, for small-signal AC, for the same
 * circuit without capacitors, and for a DC sweep, plus a table of part values and the names of its
 * output and input nodes; three of the passive circuits and the triode one also have switches. The
 * decks carry expressions in braces whose names are looked up among the parts, so deck and table
 * have to change together. Switch tables name deck elements to take out at a given position. The
 * records at the end tie these arrays together and hold no circuit data of their own, and no code
 * here runs the decks.
 */
#include "common/netlists/netlistdata.h"

// Passive tone stacks: Fox, Jms, LH1000 and Quarnet; and the Ordo V stack around its triode.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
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
// The small-signal deck minus its C lines, with the rest in the same order. C1, C2 and C3 were the
// only links from the input side to the pots, so InA, N001 and N003 now form a group of their own
// and nothing from VA reaches OutA. A resistor added to or changed in the first deck has to be
// repeated here and in the sweep deck.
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
// The small-signal deck without the AC source VA, followed by a sweep source and its .dc line. The
// sweep goes from 0 V to 1 V in steps of 0.1 V, which gives 11 points. In the passive circuits no
// other element connects to the node dcinput; only the triode circuit uses it, as its grid.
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
// Each row is a name, a value, a text and a taper number, and only the RPOT_ rows have a taper
// other than 0. A pot is written as two resistors that share the wiper node. With the treble
// position of 1 put in as it stands, R1.XU1 is 1000000*1+1 = 1000001 ohms and R2.XU1 is
// 1000000*0+1 = 1 ohm, so OutA sits next to N002, the C1 side. The +1 keeps both halves above 0
// ohms at the ends of travel, where a plain zero would mean an infinite conductance.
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
// Names a deck node, so it has to stay spelled as in the element lines. In this circuit OutA is
// the treble wiper, loaded by R2.
const char* const tonestack_passive_fox_outputs[] = { "OutA" };
// The node that VA drives in the two AC decks. In the sweep deck VA is gone and only R3 is left on
// it.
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
// Unlike the Fox stack, this one still passes signal with its capacitors gone, through R5, the
// bass pot and R7. At the stored bass position both halves are 500001 ohms: N001 reaches N004
// through 600001 ohms, and N004 sees 510001 ohms in parallel with 1180000 ohms, about 356095. That
// puts 0.372 of N001 on N004, and R7 with R8 leaves about 0.316 of it at OutA. The treble pot
// plays no part here, because its ends N003 and N006 met only C6 and C7.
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
// Keeps all the capacitors, which are open circuits at DC, so the resistor paths are those of the
// deck above. Only VA is left out, and the sweep source takes its place at the end of the text.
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
// Both pots turn the same way: a higher position shrinks the R2 half, which leads to the input
// side, and grows the R1 half, which leads towards ground. At 0.5 the treble halves are
// 470000*0.5+1 = 235001 ohms each; at 1 the wiper would be 1 ohm from N003 and 470001 ohms from
// N006. Swapping the two expressions in a deck would reverse the knob, and would have to be done
// in all three decks.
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
// With C5 gone, N003 has only R3 on it, so the input ends there and VA drives nothing further.
// What stays connected to OutA is its resistor network to ground, through R14 and R13, through R2
// and the volume pot, and through the lead gain resistor.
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
// Holds every element of the small-signal deck except VA, including both alternatives of each
// switch, such as R2 beside R14, R13 and C10. The switch lists therefore name elements found in
// this deck as well.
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
// Bass and lead gain have an R1 half only, so each is a variable resistor and not a divider: the
// bass is 1000000*0.5+1 = 500001 ohms between N007 and N010, and the lead gain is 1000000*0.95+1 =
// 950001 ohms between OutA and N009. Treble, mid and clean volume have both halves. R1 and R2 are
// 1 ohm links that act as wires, so a switch can open a connection by removing them.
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
// A row gives the switch name, its default position and one removal list for each position from 0
// to 3; an empty list removes nothing. Position 1 of SWITCH_LEAD_CHANNEL takes out R2, so OutA is
// fed through C10 and R14, while position 0 takes out those and R13 and joins OutA to the volume
// wiper N008 through R2. SWITCH_RESISTOR_SHORT picks what ties N009 to ground: R16 at 2200000 ohms
// in position 0, or R1 at 1 ohm in position 1. SPICE names ignore case, so r14 is R14. Renaming an
// element in the decks means renaming it here.
const netlistSwitchData tonestack_passive_qnt_1st_switches[] = {
    { "SWITCH_BRIGHT", 1, { "C8", "", "", "" } },
    { "SWITCH_LEAD_CHANNEL", 1, { "r14 r13 c10", "r2", "", "" } },
    { "SWITCH_RESISTOR_SHORT", 1, { "r1", "r16", "", "" } },
};
const char* const tonestack_passive_qnt_1st_outputs[] = { "OutA" };
const char* const tonestack_passive_qnt_1st_inputs[] = { "InA" };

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
// C4 was the only way from N001 to N002, so the input stops at N001 once it is gone. OutA keeps
// its resistors to ground through R5 and the lower volume half, and its link to N004 through R4
// and the upper half.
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
// VA is the only source in the small-signal deck, so nothing but the sweep source is left here to
// supply a voltage, and it has no link to the stack.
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
// The bass pot is again a variable resistor, 500001 ohms at 0.5, in series with the mid pot, whose
// halves are 20000*0.5+1 = 10001 ohms. R4 lies across the upper volume half and R5 across the
// lower one, so the two change how the volume divides. Raising the volume position grows the half
// from OutA to ground and shrinks the half from N004.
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
// The default position 0 removes R5; position 1 has an empty list and so keeps it. With the volume
// at 0.5, the upper leg is 500001 ohms in parallel with R4, about 443183. Without R5 the lower leg
// is 500001 ohms and OutA gets about 0.53 of N004; with R5 it falls to about 115385 ohms and OutA
// gets about 0.21.
const netlistSwitchData tonestack_passive_qnt_w_volume_switches[] = {
    { "SWITCH_USE_RESISTOR", 0, { "r5", "", "", "" } },
};
const char* const tonestack_passive_qnt_w_volume_outputs[] = { "OutA" };
const char* const tonestack_passive_qnt_w_volume_inputs[] = { "InA" };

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
// Drops the C lines and keeps the supply, the triode and all the resistors of both channels. With
// C1 gone the plate node N014 no longer reaches OutA, and with C2 gone the input ends at N001. The
// cathode keeps only R3, since its bypass C21 is out. The line that starts with a semicolon is a
// SPICE comment and has no effect.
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
// This deck is cut down by hand to the triode's bias circuit and does not follow the pattern of
// the passive sweeps. VHT has to stay although it is a voltage source, since without it the plate
// would have no supply. VDCINPUT drives the grid directly, so the grid resistor R1 and the
// networks around it are not needed. The crunch volume pot is present, but no other element here
// touches N003 or N005, so it does not affect the bias. The deck holds no definition of 12AX7A_MZ;
// that has to come from elsewhere.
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
// Three rows carry a text instead of a useful number. The gm text divides the change in R4 current
// by the change in grid to cathode voltage and makes the result negative: 0.06 mA over a change of
// 0.05 V gives -0.0012 A/V. The VPPInZ text divides the supply voltage by the R4 current, so 300 V
// at 1 mA gives 300000 ohms. Both use the names R4, dcinput, cathode and VPP, so renaming any of
// these in the decks breaks the formulas. V1a names the tube model used by XV1a.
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
// Position 0 removes the ultra network and leaves crunch, and position 1 does the reverse. Entries
// such as xu5 stand for a whole pot: the deck has no element XU5, only the halves R1.XU5 and
// R2.XU5. The volume pots XU4 and XU8 are in neither list, so both stay on N003 and load it in
// either position. A part added to one channel has to join that channel's list, or it stays
// connected while the other channel is chosen.
const netlistSwitchData tonestack_ordov_switches[] = {
    { "SWITCH_CHANNEL_ULTRA", 0, { "xu5 xu6 xu7 r22 r15 r16 r17 r18 r19 r20 c9 c10 c11 c12", "xu1 xu2 xu3 r13 r6 r7 r8 r9 r10 r11 r12 c7 c3 c4 c5 c6", "", "" } },
};
// OutA lies behind C1, away from the plate. It appears in the small-signal and capacitor-free
// decks, but the sweep deck has no such node.
const char* const tonestack_ordov_outputs[] = { "OutA" };
// VPP is the supply node held by VHT, listed beside the signal input. Unlike InA, it is present in
// the sweep deck.
const char* const tonestack_ordov_inputs[] = { "InA", "VPP" };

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
// Without C1, C2 and C3 the input group of InA, N001 and N004 has no link to the pots, so OutA
// gets nothing from VA. The capacitor controls CPOT_TREBLE, CPOT_BASS and CPOT_MID have no effect
// here, as they occur only in C lines.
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
// The capacitor expressions are the same as in the small-signal deck and have to be kept alike,
// though a capacitor's value does not change a DC result.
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
// Position 0 removes C5 and the default position 1 keeps it. C5 bridges the upper volume half, so
// highs pass around it: at volume 0.5 that half is 500001 ohms, and with 1.2e-10 F the bypass sets
// in around 2.65 kHz. At volume 1 the half is only 1 ohm and C5 makes hardly any difference.
const netlistSwitchData tonestack_passive_lh1000_switches[] = {
    { "SWITCH_BRIGHT", 1, { "C5", "", "", "" } },
};
const char* const tonestack_passive_lh1000_outputs[] = { "OutA" };
const char* const tonestack_passive_lh1000_inputs[] = { "InA" };

} // namespace

namespace netlistdata
{
// The values are matched to the members by position alone. The three decks share one type, as do
// the output and input arrays, so swapping two of them still compiles and gives a wrong model. The
// first {} means that this circuit has no switches. A const object at namespace scope is local to
// its source file in C++ unless an earlier declaration makes it extern, so code elsewhere can use
// this name only if such a declaration comes before it. The record refers to the arrays above,
// which live as long as the program.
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

// The switch array fills the slot that is {} in the Fox and Jms records. The presence flags and
// the two node arrays both describe the terminals, so they have to agree: an added output needs
// its name in the array and its flag here.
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

// The kind number is 7 here and 1 in the five passive records. The flags cover only InA and OutA,
// although the input array also lists VPP.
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
