/*
 * Holds seven passive tone stack models, each as three SPICE netlist texts plus a table of part
 * values, lists of output and input nodes and, for some, switches. The netlists and tables stay
 * private in the unnamed namespace, and a constant record per model in netlistdata ties them
 * together. The small-signal text is the full circuit with an AC source; the other two repeat it
 * without capacitors or with a DC sweep. Nothing derives one text from another, so a wiring change
 * has to be made in all three by hand. Names in braces, such as RPOT_TREBLE, refer to entries in
 * the parts table, so a rename must cover both.
 */
#include "common/netlists/netlistdata.h"

// Passive tone stacks: the Basic 100, british, californian, dual-input and Flathill dual stacks.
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
// Leaving a capacitor out makes it an open circuit, which is how it behaves at DC. Here R1 then
// ends at N003 with nothing further attached, and N002 keeps only the treble leg, so no resistive
// path is left from InA to OutA. The pot legs and R2 still tie OutA to ground, so the node does
// not float. VA is kept, unlike in the sweep text.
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
// Same wiring as the small-signal text, but VA is gone and VDCINPUT is added with a .dc line that
// steps it from 0 to 1 by 0.1, which gives eleven points. Adjacent string literals are joined by
// the compiler, so each piece must end in \n or two netlist lines would run together.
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
const char* const tonestack_passive_californian_outputs[] = { "OutA" };
// The strings in the output and input lists are node names from the netlists, so they must be
// spelled as they are there.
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
// With C4 gone, N003 is cut off from the volume pot and N004 has only the upper volume leg on it.
// OutA is then held at ground through the lower leg, and the tone controls no longer reach it. C5,
// which bridged the upper leg, is dropped as well.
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
// Repeats the four pots and five capacitors of the small-signal text, then swaps VA for the
// stepped source. Capacitors carry no current at a DC operating point, so keeping them here
// changes no DC voltage that the resistors set.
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
// The treble wiper is the inner node N003, and C4 couples it to the volume pot, whose wiper is
// OutA. C5 bridges the upper volume leg, so high frequencies get round it. At volume 0.5 that leg
// is 500001 ohms and matches the reactance of 120 pF near 2.7 kHz; at position 1 the leg is 1 ohm
// and C5 hardly matters. The first three capacitors take their base values from c1_val, c2_val and
// c3_val, which the netlist scales by exp(-CPOT_...), while C4 and C5 are used as they stand.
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
// The switch refers to its part by netlist name. C5 here is the bypass across the upper volume
// leg, so only the treble that gets past a partly lowered volume depends on it. Unused name slots
// hold empty strings.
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
// Without C4 the volume pot is again separated from the tone network, and OutA keeps only its path
// to ground. R2 stays because it is a resistor, even though it stands where the guitar channel has
// its mid pot.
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
// C5 runs from N005 to ground in this model, not across the volume pot as in the guitar channel.
// Part names belong to one model alone, so lines can't be copied between the two netlists without
// checking their nodes.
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
// There is no mid control: R2 fixes the resistance from N007 to ground at 8200 ohms, and the pot
// numbering goes from XU2 straight to XU4. C4 is a tenth of the guitar channel's value. Against
// the 1 megohm volume pot it gives a low corner of about 34 Hz instead of about 3.4 Hz, leaving
// source impedance aside. The capacitors have no exp() factor in this netlist, so the table has no
// CPOT_ entries.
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
// C5 shunts N005, the far end of the slope resistor R1, to ground. With R1 at 100000 ohms it
// lowers the level at that node as frequency rises, so it shapes what C2 and C3 pass on to the
// bass and mid part of the network.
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
// The mid pot keeps both of its legs here, so P001 still has a resistive path to ground and to
// P002. N003 is left with R1 alone, and that ends the link between InA and the controls.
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
// The node names P001 and P002 belong to the mid pot: P001 is its wiper, fed by C3, and P002 is
// the end that meets the bass control. They must stay the same in the three texts.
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
// Mid is a true three-terminal pot here, unlike the single variable resistor in the californian
// stack. Its two legs add up to 25002 ohms at any position, so turning it moves the point where C3
// joins without changing the resistance from the bass control to ground. At 0.5 each leg is 12501;
// at 0 the wiper is 1 ohm from ground. Bass is one leg, from 1 ohm up to 1000001. R2 loads OutA
// with 517000 ohms.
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
// OutA is the volume wiper, so it stays tied to ground and to the treble wiper N003 through
// resistors, yet nothing connects that group to InA once C1, C2 and C3 are out.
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
// The numbering differs from the plain british netlist: the junction of R1, C2 and C3 is N004
// instead of N003, and N003 is now the treble wiper. A line copied from the plain model would join
// the wrong nodes.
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
// The tone network has the same values as the plain british stack, but its load is the volume pot
// in place of R2. That load is 1000002 ohms in total, not 517000, so the two models do not match
// exactly even with the volume fully up. At position 1 the upper leg is 1 ohm and OutA follows
// N003 almost exactly.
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
// C1 is the only link from the input side to N001, so without capacitors InA ends at N010. R5 and
// R11 then lead from N001 to nodes with no other part on them, and R2 holds that group at ground.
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
// The orange and red stacks are both present in the text and share N001 and OutA. The netlist
// itself does not choose between them, so with nothing taken out each one loads the other.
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
// C1 couples the input to N001, where R2 is the only DC path to ground; the pair gives a corner
// near 1.6 Hz before the stacks load it. R27 is 1 ohm and joins R26 and C11 across the upper
// orange volume leg, which at 0.5 drops from 500001 to about 70000 ohms. R1, also 1 ohm, sits
// across R23 and so almost grounds N017, the foot of the R22 and C12 shunt. In the red stack R18,
// C10 and the presence leg form a similar shunt, and a higher presence position weakens it by
// adding resistance.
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
// Names are separated by spaces within a slot, and uN stands for the pot whose legs end in .XUN,
// so u3 covers both R1.XU3 and R2.XU3. SWITCH_USE_RED lists the red parts in its first slot and
// the orange parts in its second. R3, C1 and R2 are in neither because both stacks use them. A
// part added to one stack belongs in that stack's slot. R1, R23 and R27 are also named by the
// other two switches, so those act within the orange stack.
const netlistSwitchData tonestack_passive_flathill_dual_switches[] = {
    { "SWITCH_TREBLE_ROLLOFF", 1, { "r1", "R23", "", "" } },
    { "SWITCH_LOUDER", 1, { "r27", "", "", "" } },
    { "SWITCH_USE_RED", 1, { "r11 c7 c8 c9 u3 u1 u2 r18 c10 u9 u4", "c4 c5 c6 r5 u8 u6 u7 c11 r26 r27 r22 c12 r23 r1 u5", "", "" } },
};
const char* const tonestack_passive_flathill_dual_outputs[] = { "OutA" };
const char* const tonestack_passive_flathill_dual_inputs[] = { "InA" };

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
// Without C4 the second channel is cut as well: InB ends at N008, and N009 keeps only the upper
// volume leg. OutA is still tied to both wipers through R4 and R5.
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
// Both VA and VB are dropped here, so neither input node has a source of its own in this text. A
// further input added to the model would need its source line left out here too.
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
// InA feeds the tone network and InB a volume pot through C4; R4 and R5, both 220000, mix the
// wipers into OutA. VB has an AC value of 0, so the response is that of InA, but the second
// channel still loads the output. At volume 0 OutA gets half of N003; at 0.5 the pot adds about
// 117500 ohms behind R5 and the share rises to about 0.61. R2 lies across the lower bass leg, so
// at 0.5 the 500001 ohms there become about 9800.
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
const char* const tonestack_passive_f_dual_input_inputs[] = { "InA", "InB" };

} // namespace

namespace netlistdata
{
// The initialisers are matched to the record's fields by position, so texts, tables and flags must
// keep this order. Swapping two of the three netlist texts would still compile, since they have
// the same type. The empty braces after the parts mean that this model has no switches.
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

// This model fills the switch field that the californian record leaves empty. A namespace-scope
// const has internal linkage by default in C++, so other source files can reach these records only
// if an extern declaration comes first.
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

// Shares its search words with the guitar channel but points only to its own netlists and tables;
// the two records have no data in common.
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

// Kept as a full model of its own, not an option of the plain british one, so a changed tone part
// value has to be edited in both parts tables if they are to stay alike.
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

// One record covers both stacks, with a single input and a single output; the red or orange choice
// exists only in the switch table passed here.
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

// The only record that sets netlistHasInB, in step with the second entry of its input list. The
// flags and the node lists are written separately, so adding or removing an input means changing
// both.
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

} // namespace netlistdata
