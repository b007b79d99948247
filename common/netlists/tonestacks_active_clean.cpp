/*
 * Supplies six tone stacks as ready SPICE netlists and binds each to its part values, switches and
 * node names in one constant netlistModelData record. The unnamed namespace holds the raw pieces,
 * and the records at the bottom are built from them, so a piece must be declared before its
 * record. Each stack has three texts: an AC text, the same network without capacitors, and a DC
 * sweep. A {NAME} in a text takes its meaning from the parts row of the same name, so a rename has
 * to reach the texts, the parts table and any switch list together.
 */
#include "common/netlists/netlistdata.h"

// The two DN58 stacks, the Ordo V clean stack and the three KR77 stacks.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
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
// Same network with C1, C2 and C3 taken out, which is how a circuit looks at DC, where a capacitor
// is an open circuit. What remains shows where DC can flow: N001 and N004 no longer touch the tone
// pots, so nothing from InA reaches OutA. A change to a resistor or pot line has to be made here
// as well as in the other two texts, while a capacitor change concerns those two only.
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
// The AC source VA is gone and VDCINPUT is added, stepped by .dc from 0 to 1 V in 0.1 V steps,
// which gives 11 points. The capacitors may stay because a DC analysis treats them as open.
// Neighbouring literals are joined by the language into one string, so every line needs its own
// \n, or two elements would run together. The leading "* Circuit name" line also fills the title
// line that SPICE takes from the top of a deck, so no element may be moved above it.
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
// Default values in plain ohms and farads; 5.7e-10 is 570 pF. A pot is a total plus a POSITION
// between 0 and 1, split by the texts into two legs. Treble at 0.5 gives 250000*0.5+1 = 125001
// ohms on each side of the wiper N003. The +1 keeps a leg from becoming 0 ohms at an end stop:
// position 0 gives 1 and 250001. Bass has a single leg, so it is a variable resistor, 500001 ohms
// at 0.5. R3 has no row because its value comes from META_OUTZ_RInA, the source resistance in
// series with InA.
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
// The treble wiper N003 feeds two volume pots whose wipers, N006 and N007, reach OutA through the
// 1 ohm links RLEAD and RCRUNCH. The first two lists name one link each, so the switch chooses
// between the two volume controls without touching the tone network. The lists have four slots,
// and unused ones are filled with empty strings.
const netlistSwitchData tonestack_KR77_switches[] = {
    { "SWITCH_K2B", 1, { "RLEAD", "RCRUNCH", "", "" } },
};
// Must be spelled like the node in the texts, where RLEAD and RCRUNCH meet.
const char* const tonestack_KR77_outputs[] = { "OutA" };
// The node that VA drives in the AC text; META_OUTZ_RInA stands between it and the network.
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
// With the three capacitors out, the input side ends at N004 and the pots hang only from ground.
// R2, R11 and the lower volume leg still give N003, N006 and OutA a resistive path to ground, so
// these nodes have a defined DC level.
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
// Holds the same elements as the AC text except VA, plus the source and .dc line that end the
// deck. An element added to one of the two texts belongs in the other as well.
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
// The tone network matches tonestack_KR77 in topology and values, but one volume pot follows it.
// R2, 1 Mohm from N003 to ground, lies in parallel with the 1 Mohm volume track, so the wiper sees
// about 500 kohm, close to the load of the two volume pots in tonestack_KR77. R11 likewise bridges
// the mid track: 47000 in parallel with 50002 is about 24.2 kohm from N006 to ground. Changing
// either resistor therefore shifts the tone response and not just the level.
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
// Here OutA is the volume wiper itself, with no link resistor in between. At position 0 the lower
// leg is 1 ohm against 1000001 above it, so the output falls to about a millionth of N003 but not
// to exact zero.
const char* const tonestack_KR77plus_rythm_outputs[] = { "OutA" };
// Reaches N001 through R3, which carries the META_OUTZ_RInA value.
const char* const tonestack_KR77plus_rythm_inputs[] = { "InA" };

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
// Without C1 the plate node N014 is cut off from OutA, and without C2 and C8 the input side is cut
// off from InA and R5. The grid node dcinput keeps its ground reference through R1, and the tube
// keeps its supply, plate and cathode resistors, so its bias point still exists. The line starting
// with a semicolon is a comment to the simulator and not an analysis command.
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
// Cut down to the tube stage, unlike the other sweeps here, which keep their whole network.
// VDCINPUT drives the grid node dcinput directly, so R1 and the feedback networks are left out.
// Over the 11 points from 0 to 1 V the plate current through R4 and the cathode voltage across R3
// follow the grid. The names R4, dcinput, cathode and VPP are also used by the formulas in the
// parts table and must stay the same in both places.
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
// The first list names the ultra network (N016 to N023) and the second the crunch network (N006 to
// N013), each complete with its input resistor, R22 or R13. The volume pots XU4 and XU8 are in
// neither list, so both tracks count as shared load on N003, about 50 kohm together. An entry such
// as xu5 stands for both legs, R1.XU5 and R2.XU5, and r22 is R22 in the texts, so the names agree
// only when case is ignored. A part added to one channel has to be added to its list too.
const netlistSwitchData tonestack_DN58_switches[] = {
    { "SWITCH_CHANNEL_ULTRA", 0, { "xu5 xu6 xu7 r22 r15 r17 r18 r19 r20 c9 c10 c11 c12", "xu1 xu2 xu3 r13 r6 r8 r9 r10 r11 c3 c4 c5 c6", "", "" } },
};
// The far side of C1, so the plate's DC voltage does not appear here. The feedback for both
// channels is taken from this same node.
const char* const tonestack_DN58_outputs[] = { "OutA" };
// The one stack here with a second input: VPP is the supply node, held at VHT (300 V by default)
// and feeding the plate through R4.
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
// With C1 out, InA ends at N005, and with the other capacitors gone N001 no longer reaches either
// the gain path or the tone pots. Both paths still have resistors to ground, R4 on one side and
// the bass and volume pots on the other, so OutA is not left floating.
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
// Keeps every element of the AC text but VA. The three resistors between N002 and N004 lie in
// parallel, so each must keep its own name and line for the switches to address it.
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
// From N001 the signal splits. One path runs through C2 and C3 to N002, then R5 and the gain pots;
// the other is the clean tone stack, ending at the volume wiper N009. Both meet at OutA through
// R10 to R13. R12 at 1 ohm is nearly a direct wire, and the 100 Mohm R10 beside it adds almost
// nothing. With a 1 ohm RFAT link present, C3 lies beside C2 for 4.4 nF in total; with both links
// gone, C3 acts only through the 2.2 Mohm R3. The gain pots have one leg each, 25001 ohms for
// crunch and 500001 for ultra at 0.5.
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
// SWITCH_CHANNEL uses three lists and the FAT switches one each. The second list names the ultra
// gain pot XU2 and the third the crunch gain pot XU1, so each of them singles out one gain
// control. RFATULTRA and RFATCRUNCH occur in the channel lists and again in their own FAT switch,
// so two switches can name the same part at once, and code that applies the lists has to cope with
// that. Entries within one string are separated by spaces.
const netlistSwitchData tonestack_clean_ordov_switches[] = {
    { "SWITCH_CHANNEL", 0, { "RFATULTRA RFATCRUNCH r7 r12 r11 r6", "RFATULTRA xu2 r10 r13", "RFATCRUNCH xu1 r10 r13 r6", "" } },
    { "SWITCH_FAT_ULTRA", 0, { "RFATULTRA", "", "", "" } },
    { "SWITCH_FAT_CRUNCH", 0, { "RFATCRUNCH", "", "", "" } },
};
// The summing point of the gain path (R10, R12) and the clean path (R11, R13).
const char* const tonestack_clean_ordov_outputs[] = { "OutA" };
// Feeds both paths, since the split comes after C1 at N001.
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
// R15 still joins N001 to N002 here, so unlike the Ordo V stack the gain path keeps a resistive
// link to N001 when the capacitors are out. InA is nevertheless cut off, because C1 was its only
// way in. R14 ends at N008 with nothing beyond it, as C8 is gone.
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
// Matches the AC text apart from the source lines. The mid pot stands after the volume pot, out of
// number order; SPICE connects elements by node name, so the order of element lines has no effect
// on the circuit.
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
// Differs from the Ordo V stack around N002: R15 bridges C2, so low frequencies also pass, divided
// by R15 and R4 (220 kohm each) to about half before R5 loads the node. C9 lies across the mid pot
// and takes highs at N012 to ground. C8 now has R14 in series across the upper volume leg, which
// limits the treble lift: at position 0.5 the leg of 500001 ohms can fall only to about 242 kohm
// at high frequencies. R12 and R13 are both 1 ohm, so with every part in place the two paths are
// tied together at OutA, and the switch lists matter to keep them apart.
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
// The first list names every part that touches N002, N003 or N005, plus R11, so the whole gain
// path goes together and no loose end is left on those nodes. A new part on one of them must be
// added to this list. The second and third lists differ in the gain pot they name, XU2 or XU1, and
// in R15, which only the second has. Both name R10 and R13 but not R12, the 1 ohm link from the
// gain path.
const netlistSwitchData tonestack_clean_DN58_switches[] = {
    { "SWITCH_CHANNEL", 0, { "c2 r15 r4 r7 r12 r10 r11 r6 r5 c4 xu1 xu2", "r15 xu2 r10 r13 r6", "xu1 r10 r13 r6", "" } },
};
// R10 and R12 arrive from the gain path at N003, R11 and R13 from the clean volume wiper at N009.
const char* const tonestack_clean_DN58_outputs[] = { "OutA" };
// Passes through R2, 50 kohm by default, and C1 before the paths divide.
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
// C4 was the only way past N002, so InA is cut off. The divider around N003 and N004 is also
// separated from the pots, because C1, C2 and C3 were its links to them. R5 and R2 stay as stubs
// ending at N007 and N008, where C5 and C6 used to lead to ground.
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
// The AC text without VA and with the sweep lines at the end; the input divider and both of its
// capacitor branches are kept in full.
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
// A divider ahead of the tone network sets the level. R3, R4 and R6 add up to 151 kohm in series,
// while R7 and R8 in parallel give about 7.7 kohm to ground, so near 5 percent of the input
// reaches N004 before R2 and the tone network load it. R5 with C5 shunts highs at N003, starting
// around 2.2 kHz, where the reactance of C5 equals 22 kohm. C4 at 33 uF passes the audio range and
// blocks DC. There is no resistor across the mid track here, unlike in the other two KR77 stacks.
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
// SWITCH_BRIGHT fills its second slot and SWITCH_CRUNCH its first, so the position of the empty
// strings carries meaning and must be kept. R5 and C5 form the treble shunt at N003, so naming
// them as a pair keeps half a branch from being left behind. R2, C6 and R8 are the extra load on
// N004: without them the shunt there is R7 alone, 10 kohm instead of about 7.7, and the level
// rises.
const netlistSwitchData tonestack_KR77plus_clean_switches[] = {
    { "SWITCH_BRIGHT", 0, { "", "r5 c5", "", "" } },
    { "SWITCH_CRUNCH", 0, { "r2 c6 r8", "", "", "" } },
};
// The volume wiper, directly after the treble wiper N006 and without a further load resistor.
const char* const tonestack_KR77plus_clean_outputs[] = { "OutA" };
// The node ahead of R3 and the level divider, so the divider belongs to the modelled stack.
const char* const tonestack_KR77plus_clean_inputs[] = { "InA" };

} // namespace

namespace netlistdata
{
// The fields are filled by position. The three texts have the same type, so swapping two of them
// could compile without complaint and run the wrong analysis; keep the order AC, without
// capacitors, DC sweep. The first string repeats the name in the "* Circuit name" line of the
// texts. A const object at namespace scope has internal linkage unless an extern declaration comes
// first, so each record needs one in view before other source files can link to it.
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

// The empty braces after the parts table hold the place of the switch table, as this stack has no
// switches. Dropping them would shift the flags and node lists into the wrong fields.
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

// The record for the stack with a tube. Its DC sweep text is much shorter than the others, so do
// not replace it with a copy of the AC text when the network is edited.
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

// Ties together the stack with the most switches here, three. The switch table names parts by
// text, which the language does not check, so a misspelt part name will not show up when this is
// built.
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

// Shares its switch name SWITCH_CHANNEL and most part names with the Ordo V record, but the values
// and lists differ; the pieces of the two stacks must not be mixed.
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

// The in and out flags are joined by bitwise OR and go with the two node lists below them, one
// naming OutA and one InA; a change to either side should be carried over to the other.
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

} // namespace netlistdata
