/*
 * Describes six passive resistor and capacitor networks as SPICE text plus tables, and packs each
 * one into a constant record. Every network has three texts: one with AC sources, the same without
 * its capacitors, and one where a DC source and a .dc line replace the AC sources. Braced
 * expressions in the texts stand for values, which the part tables list by name, while the switch
 * tables group part names. The unnamed namespace keeps these pieces private to this translation
 * unit, and the netlistdata records at the end join them by position. No text is derived from
 * another, so a changed element must be edited in each sibling by hand.
 */
#include "common/netlists/netlistdata.h"

// Multi-channel and dual tone stacks, the dual gain network and the reverb splitter and merger.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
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
// Leaving out C1 to C4 treats them as open circuits, which is what they are at DC. N005 then hangs
// on R1 alone, so no resistor path leads from InA to OutA. N004 also becomes a loose end of the
// treble pot. The VA line stays, with an AC magnitude of 1 and phase 0.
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
// The capacitors are back, the VA source is gone, and two lines are added at the end. The .dc line
// steps VDCINPUT from 0 to 1 in steps of 0.1, which gives 11 points. SPICE takes the first line of
// a deck as its title, so the circuit name must stay on top. Adjacent literals are joined by the
// compiler, so an element line that lost its \n would run into the next one.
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
// Values are in ohms and farads, so 2.2e-10 is 220 pF. Each braced name in the three texts above
// has a row here; R8 takes its value from META_OUTZ_RInA. A pot is split into two legs at its
// wiper: treble at position 0.5 gives 510000*0.5+1 = 255001 ohms on each side. The added 1 ohm
// keeps a leg from reaching zero at either end of the travel. Positions must stay within 0 to 1,
// since 1.1 would make the other leg 510000*(1-1.1)+1 = -50999 ohms.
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
// C4 and R4 both bridge N001 and N002, in parallel with R2, and R5 lies across the lower leg of
// the treble pot. C4 with R2 and R4 in parallel (about 730 kilohms) has its corner near 10 Hz, so
// with C4 in place nearly the whole audio band bypasses those resistors. The list spells it c4
// where the text has C4; SPICE ignores case in element names.
const netlistSwitchData amp_orvund_qx14_tonestack_switches[] = {
    { "SWITCH_IS_RYTHM", 1, { "c4", "", "", "" } },
    { "SWITCH_USE_R5", 1, { "R5", "", "", "" } },
    { "SWITCH_USE_R4", 1, { "R4", "", "", "" } },
};
// The string has to match the node name in the texts. OutA is the master pot's wiper, and R6 loads
// it to ground. At position 0.5 the lower leg of 500001 ohms in parallel with 220000 is about
// 152778 ohms, so the output is about 0.23 of N002 and not half.
const char* const amp_orvund_qx14_tonestack_outputs[] = { "OutA" };
// InA is the node before the source resistor R8, so levels taken relative to it include the loss
// in that 65000 ohms.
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
// Without capacitors N005 is again reached through R1 only, so the input side is cut off from the
// pots. R9, R10 and R11 stay because they are resistors, and R7 still ties N009 to ground.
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
// This repeats the full element list with the capacitors, C5 included, but without VA. A new
// resistor belongs in all three WT22 texts, a new capacitor in this one and the small-signal one.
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
// R5 and R10 both join N006 to N007, while R9 and R11 both join N007 to N001. With R5 and R11 out,
// R10 plus R9 leaves 1000001 ohms between N006 and N001; with R9 and R10 out, R5 plus R11 leaves
// 220001. With all four in place the path would be only about 2 ohms and would nearly short the
// lower treble leg, so the pairs must stay crossed as they are. R4 and C5 share one list because
// both bridge N001 and N002.
const netlistSwitchData amp_orvund_wt22_tonestack_switches[] = {
    { "SWITCH_IS_RYTHM", 1, { "c4", "", "", "" } },
    { "SWITCH_USE_R5", 1, { "R5 r11", "R9 r10", "", "" } },
    { "SWITCH_USE_R4", 1, { "R4 c5", "", "", "" } },
};
// As in the QX14 network, OutA is the master wiper loaded by R6, so the same strings and node
// names carry over.
const char* const amp_orvund_wt22_tonestack_outputs[] = { "OutA" };
// This is the far end of R8, which the VA line drives in the small-signal text.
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
// C14 is the only link from the source side to N001, so without it the input stops at N011. N003,
// N010 and N018, the tops of the three treble pots, each keep just one pot leg and carry no
// current. The three channels still meet at OutA through R14, R22 and R23.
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
// All ten capacitors are present here, as in the small-signal text. The three channels have the
// same shape under different node numbers, so an edit to one channel usually has counterparts in
// the other two. Channel 1 has no volume pot, while XU14 and XU15 serve channels 2 and 3.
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
// Channels 2 and 3 carry equal values, while channel 1 has a larger slope resistor (R11 100000
// against 39000) and a smaller treble capacitor (C5 330 pF against 560 pF). The volume pots are
// single legs to ground that work against a 470000 ohm feed. At 0.5 a leg is 110001 ohms, about
// 73334 in parallel with the fixed 220000, which passes about 0.135 of the treble wiper's level.
// R1, R2 and R3 are 1 ohm shorts from each channel's output node to ground, and the switch below
// decides which one is dropped.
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
// Each list names the parts of two channels plus the 1 ohm short of the third. With the first list
// out, channel 1 stays and loses its short R1, while R2 and R3 ground the unused nodes N013 and
// N020. R14, R22 and R23 appear in no list, so the idle channels' mixing resistors still load
// OutA. Channel 1 then reaches it at about 0.80 (56000 into three 680000 in parallel), channel 2
// or 3 at about 0.066. A part added to one channel must go into the two lists that belong to the
// other channels. The fourth list is empty because there are three channels.
const netlistSwitchData amp_h_tonestack_switches[] = {
    { "SWITCH_CHANNEL", 0, { "r10 c8 c9 c10 r16 r17 r18 xu4 xu10 xu11 xu14 r15 c11 c12 c13 r19 r20 r21 xu9 xu12 xu13 xu15 r1", "r9 c5 c6 c7 r11 r12 r13 xu1 xu7 xu8 r15 c11 c12 c13 r19 r20 r21 xu9 xu12 xu13 xu15 r2", "r9 c5 c6 c7 r11 r12 r13 xu1 xu7 xu8 r10 c8 c9 c10 r16 r17 r18 xu4 xu10 xu11 xu14 r3", "" } },
};
// One output serves all three channels, since R14, R22 and R23 join them here and R24 loads the
// sum to ground.
const char* const amp_h_tonestack_outputs[] = { "OutA" };
// One input feeds all three channels: after C14 the signal splits at N001 through R9, R10 and R15.
const char* const amp_h_tonestack_inputs[] = { "InA" };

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
// C7 is the only path from N001 to N002, so the input ends at N001 here. What is left is R4 and R5
// in parallel, the load R6 and both pots, which share the nodes N003 and OutA.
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
// C10 and C11 each bridge the upper leg of the pots between N003 and OutA, and C8 and C9 bridge R4
// and R5. They are kept in this text, and only the source changes.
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
// C10 passes highs around the upper leg of the orange pot, as C11 does for the red one. At
// position 0.5 that leg is 500001 ohms, so with 1 nF the bypass begins around 318 Hz. At full
// travel the leg is 1 ohm and the capacitor has nothing left to do. Both pots have the same value,
// so with equal positions they behave alike.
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
// Each pot is listed with the capacitor across its upper leg, so that one pot and its capacitor go
// together. If both pots stayed in, their legs would be in parallel and the two positions would
// act on each other. In SWITCH_LOUDER, C8 and R4 form one branch between N002 and N003. With them
// the resistance there is 680000 in parallel with 2200000, about 519444 ohms, so at low
// frequencies a pot of 1000002 ohms receives about 0.66 of N002. Without them R5 alone leaves
// about 0.31.
const netlistSwitchData flathill_gain_a_switches[] = {
    { "SWITCH_USE_RED_POT", 1, { "c11 xu2", "c10 xu1", "", "" } },
    { "SWITCH_LOUDER", 1, { "c8 r4", "", "", "" } },
};
// OutA is the wiper node shared by the orange and the red pot.
const char* const flathill_gain_a_outputs[] = { "OutA" };
// InA reaches the network through R3 and then C7.
const char* const flathill_gain_a_inputs[] = { "InA" };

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
// Only C1 is gone, which cuts InA off from the volume pot. InB still has a resistor path through
// R4 to OutA, and from there through R1 and R2 to OutB. Both sources keep their sine of amplitude
// 10 at 1000 Hz for transient runs, next to the AC magnitude of 1.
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
// Both VA and VB are left out here, not just one source, because this network has two inputs. The
// 1000 in the sine sources is a frequency and has no link to the 1000 ohms of META_OUTZ_RInA.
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
// The pot's wiper N003 feeds OutA through R1 and OutB through R2. R4 brings InB into OutA, so with
// no outside load OutA is about 0.82 of N003 plus 0.18 of InB (1000000 and 220000 over 1220000).
// The split is not one-way: with the pot at 0.5 about 0.17 of InB also reaches N003 and thus OutB.
// C1 with the pot has its corner near 3.4 Hz before the load of R1 and R4.
const netlistPartData mp_merger_splitter_parts[] = {
    { "C1", 4.7e-08, "", 0 },
    { "R1", 220000, "", 0 },
    { "R2", 220000, "", 0 },
    { "R4", 1000000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 1 },
};
// OutA carries the mix of the pot signal and InB, while OutB is the branch taken from the pot
// through R2.
const char* const mp_merger_splitter_outputs[] = { "OutA", "OutB" };
// InA goes through the volume pot, but InB does not: it enters after the pot, through R4, so
// turning the volume down leaves the InB share in OutA.
const char* const mp_merger_splitter_inputs[] = { "InA", "InB" };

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
// C2 was the only link between N028 and N012, so the input is cut off in this text. The lines with
// CPOT_TREBLE, CPOT_BASS and CPOT_MID are capacitor lines and have gone too, so those three
// settings have no effect here.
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
// C12, C13 and C14 carry a factor of exp(-CPOT_...). At 0 the factor is 1 and the table value
// applies; at 0.693 it is about 0.5, which brings C12 from 22 nF to about 11 nF. A negative
// setting enlarges the capacitor, and since an exponential is never negative, the value keeps its
// sign. The other capacitors are fixed. These expressions must stay the same as in the
// small-signal text.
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
// R2 to R5 are 1 ohm links that join the four volume wipers at N007, ahead of R28. They add next
// to nothing to the signal path and exist as parts so that a switch list can name them. R7 and R10
// are equal and both tie N012 to ground, one for each half of the circuit. The rows for C12, C14
// and C13 stand at the end, after the CPOT_ settings that scale them. R12, C10 and R14 form a
// low-pass path around the lead tone controls into N013, and R13, C11 and R23 do the same into
// N004.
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
// The first switch splits the network in two: its first list holds the clean half, its second the
// lead half, and only R1, C2 and R28 are in neither. As R7 and R10 sit in different lists, N012
// keeps a path to ground either way. The channel switches pair a volume link with its treble pot
// (r4 with xu6, r5 with xu5) or name a link alone. SWITCH_MID_BOOST reaches into both halves: with
// its first list out the slope resistors are R8 and R11 at 100000 ohms, with its second out they
// drop to about 82456 and 76744.
const netlistSwitchData dorid_tonestack_switches[] = {
    { "SWITCH_CLEAN_CHANNELS", 1, { "r7 c4 c3 c5 r9 r8 c8 c6 c7 r25 r26 xu10 xu2 xu6 xu5 xu7 xu8 r4 r5", "r10 r11 r24 c13 c14 c9 c16 c12 c15 xu3 xu11 xu12 xu4 r13 c11 r23 r12 c10 r14 r15 r16 r17 r18 r19 r20 r21 r22 xu13 xu9 r2 r3", "", "" } },
    { "SWITCH_CLEAN_1_CHANNEL", 1, { "r4 xu6", "r5 xu5", "", "" } },
    { "SWITCH_LEAD_3_CHANNEL", 0, { "r2", "r3", "", "" } },
    { "SWITCH_MID_BOOST", 0, { "r24 r9 xu12 c15 c5 c9", "xu11 c12 c8 c3 c16", "", "" } },
    { "SWITCH_LEAD_3_BOTTOM", 0, { "r23", "", "", "" } },
    { "SWITCH_LEAD_4_BOTTOM", 0, { "r14", "", "", "" } },
};
// The four volume pots end in this one node through their 1 ohm links and the common R28.
const char* const dorid_tonestack_outputs[] = { "OutA" };
// The single input serves the clean and the lead half, which part at N012 behind C2.
const char* const dorid_tonestack_inputs[] = { "InA" };

} // namespace

namespace netlistdata
{
// Members are filled by position. The three netlist texts have the same type, so swapping two of
// them would still compile and only show up as wrong results. The first string repeats the
// variable's name. In C++ a const object at namespace scope has internal linkage unless an earlier
// declaration makes it extern, so whether other source files can link to these records depends on
// netlistdata.h.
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

// The flags must agree with the name arrays further down in the same record: one input and one
// output here. A node added to an array needs its flag as well.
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

// Despite three channels the record declares one input and one output, because the channels split
// and rejoin inside the network. Which channel is heard is a matter for the single switch table.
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

// The two pots are alternatives on the same nodes, so the record still has a single output flag.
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

// Only this record sets four flags, matching the two names in each of its arrays. The empty braces
// after the part table fill the place of the switch table, as this network has none; dropping them
// would shift every later value by one member.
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

// Six switches act on this one record, and their lists overlap: r9, c5 and xu12, for example,
// appear under both the clean/lead split and the mid boost. A renamed part must therefore be
// followed through each list as well as the three texts and the part table.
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

} // namespace netlistdata
