/*
 * Holds the circuit descriptions of chorus and soft clipping stages as constant SPICE texts, with
 * tables of part values, pins and switches. A stage has three texts: the full circuit for the
 * small-signal analysis, the circuit without capacitors for the operating point, and one for the
 * DC sweep of VDCINPUT. The records at the end tie these together under a key, and
 * buildNetlistDefinition copies them into a definition. Braced names such as {R1} refer to the
 * parts table by name, so renaming a part means changing the texts and the table together.
 */
#include "common/netlists/pedaldata.h"

// Chorus stages of two pedals and the op-amp soft clippers.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- ce2_input
const char* const ce2_input_smallSignal =
    "* Circuit name: ce2_input\n"
    "VA InA 0 0 AC 1\n"
    "Q1 v90 N002 OutA 0 NPN\n"
    "C2 N001 InA {C2}\n"
    "R1 N002 N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N002 v45 {R3}\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
// Without C2, N001 ends at R1 and InA no longer reaches the base, so the bias comes only through
// R3 from v45. Q1 is an emitter follower: its collector sits on the 9 V supply and the output is
// taken at the emitter across R2.
const char* const ce2_input_withoutCapacitors =
    "* Circuit name: ce2_input\n"
    "VA InA 0 0 AC 1\n"
    "Q1 v90 N002 OutA 0 NPN\n"
    "R1 N002 N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N002 v45 {R3}\n"
    "V2 v45 0 4.5\n"
    "V3 v90 0 9.0\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
// The sources VA, V2 and V3 are left out and VDCINPUT is added; its sweep from 0 to 1 in steps of
// 0.1 has eleven points.
const char* const ce2_input_dcSweep =
    "* Circuit name: ce2_input\n"
    "Q1 v90 N002 OutA 0 NPN\n"
    "C2 N001 InA {C2}\n"
    "R1 N002 N001 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N002 v45 {R3}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C2 works into R1 plus R3, 471k, which puts the high-pass corner near 1/(2*pi*47n*471k), about 7
// Hz, before the loading by Q1 is counted. Raising R3 lowers the corner but also drops more bias
// voltage through the base current.
const netlistPartData ce2_input_parts[] = {
    { "C2", 4.7e-08, "", 0 },
    { "R1", 1000, "", 0 },
    { "R2", 10000, "", 0 },
    { "R3", 470000, "", 0 },
};
const char* const ce2_input_outputs[] = { "OutA" };
const char* const ce2_input_inputs[] = { "InA" };

// ---------------------------------------------------------------- ce2_postmerge
const char* const ce2_postmerge_smallSignal =
    "* Circuit name: ce2_postmerge\n"
    "VA InA 0 0 AC 0\n"
    "v1 v45 0 4.5\n"
    "R1 OutA N001 {R1}\n"
    "R2 OutA N002 {R2}\n"
    "C1 N002 N001 {C1}\n"
    "C2 OutA N001 {C2}\n"
    "C3 N003 InA {C3}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N001 N003 {R4}\n"
    "R5 N001 InB {R5}\n"
    "VB InB 0 0 AC 1\n"
    "XU1 N001 v45 OutA ideal_opamp\n";
// With C3 gone InA is cut off, and N003 is held only by R3 and R4. R2 stays in the text although
// N002 then has no other element on it.
const char* const ce2_postmerge_withoutCapacitors =
    "* Circuit name: ce2_postmerge\n"
    "VA InA 0 0 AC 0\n"
    "v1 v45 0 4.5\n"
    "R1 OutA N001 {R1}\n"
    "R2 OutA N002 {R2}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N001 N003 {R4}\n"
    "R5 N001 InB {R5}\n"
    "VB InB 0 0 AC 1\n"
    "XU1 N001 v45 OutA ideal_opamp\n";
const char* const ce2_postmerge_dcSweep =
    "* Circuit name: ce2_postmerge\n"
    "R1 OutA N001 {R1}\n"
    "R2 OutA N002 {R2}\n"
    "C1 N002 N001 {C1}\n"
    "C2 OutA N001 {C2}\n"
    "C3 N003 InA {C3}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N001 N003 {R4}\n"
    "R5 N001 InB {R5}\n"
    "XU1 N001 v45 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// An inverting mixer: R4 and R5 feed InA and InB into N001, and R1 at 47k gives each a
// low-frequency gain of about -1. C1 in series with R2 bridges R1, so the gain starts to fall near
// 411 Hz and levels out above 2.3 kHz at 8.25k/47k, about 0.18. C3 sees R3 parallel to R4, about
// 45k, for a high-pass corner near 107 Hz on InA only.
const netlistPartData ce2_postmerge_parts[] = {
    { "R1", 47000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C1", 6.8e-09, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "C3", 3.3e-08, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 47000, "", 0 },
    { "R5", 47000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const ce2_postmerge_outputs[] = { "OutA" };
// InA is the coupled input and InB the direct one. In the small-signal text VA has AC 0 and VB has
// AC 1, so the response as written is that of InB.
const char* const ce2_postmerge_inputs[] = { "InA", "InB" };

// ---------------------------------------------------------------- ce2_preshape
const char* const ce2_preshape_smallSignal =
    "* Circuit name: ce2_preshape\n"
    "VA InA 0 0 AC 1\n"
    "v1 v45 0 4.5\n"
    "C1 N002 InA {C1}\n"
    "C2 N003 N002 {C2}\n"
    "C3 OutA N001 {C3}\n"
    "R1 N001 N003 {R1}\n"
    "R2 N001 N002 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "R4 N004 v45 {R4}\n"
    "XU1 N001 N004 OutA ideal_opamp\n";
// Without C1 no DC path from InA is left, so the output rests at the 4.5 V that R4 brings to the
// non-inverting input. R4 carries no current into an ideal op-amp, so its value does not shift
// this level.
const char* const ce2_preshape_withoutCapacitors =
    "* Circuit name: ce2_preshape\n"
    "VA InA 0 0 AC 1\n"
    "v1 v45 0 4.5\n"
    "R1 N001 N003 {R1}\n"
    "R2 N001 N002 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "R4 N004 v45 {R4}\n"
    "XU1 N001 N004 OutA ideal_opamp\n";
const char* const ce2_preshape_dcSweep =
    "* Circuit name: ce2_preshape\n"
    "C1 N002 InA {C1}\n"
    "C2 N003 N002 {C2}\n"
    "C3 OutA N001 {C3}\n"
    "R1 N001 N003 {R1}\n"
    "R2 N001 N002 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "R4 N004 v45 {R4}\n"
    "XU1 N001 N004 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The counterpart of ce2_postmerge: the network of 47k bridged by 10k and 6.8n stands in the input
// branch here and in the feedback there. The gain therefore rises from 1 to 47k/8.25k, about 5.7,
// between 411 Hz and 2.3 kHz, and a signal passing this stage and then InB of ce2_postmerge comes
// out flat over that range. Changing R1, R2 or C2 here without the matching R2, R1 or C1 there
// breaks that balance.
const netlistPartData ce2_preshape_parts[] = {
    { "C1", 4.7e-07, "", 0 },
    { "C2", 6.8e-09, "", 0 },
    { "C3", 1e-10, "", 0 },
    { "R1", 10000, "", 0 },
    { "R2", 47000, "", 0 },
    { "R3", 47000, "", 0 },
    { "R4", 10000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const ce2_preshape_outputs[] = { "OutA" };
const char* const ce2_preshape_inputs[] = { "InA" };

// ---------------------------------------------------------------- ce2_wetpost
const char* const ce2_wetpost_smallSignal =
    "* Circuit name: ce2_wetpost\n"
    "VA InA 0 0 AC 1\n"
    "v2 v90 0 9.0\n"
    "v1 v45 0 4.5\n"
    "R1 InA 0 {R1}\n"
    "C1 N001 InA {C1}\n"
    "C2 0 N002 {C2}\n"
    "C3 OutA N003 {C3}\n"
    "C4 0 N004 {C4}\n"
    "R2 N001 v45 {R2}\n"
    "R3 N002 N001 {R3}\n"
    "R4 N003 N002 {R4}\n"
    "R5 N004 N003 {R5}\n"
    "Q1 v90 N004 OutA 0 NPN\n"
    "R6 OutA 0 {R6}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
// The bias reaches the base through R2, R3, R4 and R5 in series, 360k in all, so base current
// lowers the emitter voltage a little further than the diode drop alone. R1 only loads InA and has
// no part in the bias.
const char* const ce2_wetpost_withoutCapacitors =
    "* Circuit name: ce2_wetpost\n"
    "VA InA 0 0 AC 1\n"
    "v2 v90 0 9.0\n"
    "v1 v45 0 4.5\n"
    "R1 InA 0 {R1}\n"
    "R2 N001 v45 {R2}\n"
    "R3 N002 N001 {R3}\n"
    "R4 N003 N002 {R4}\n"
    "R5 N004 N003 {R5}\n"
    "Q1 v90 N004 OutA 0 NPN\n"
    "R6 OutA 0 {R6}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
const char* const ce2_wetpost_dcSweep =
    "* Circuit name: ce2_wetpost\n"
    "R1 InA 0 {R1}\n"
    "C1 N001 InA {C1}\n"
    "C2 0 N002 {C2}\n"
    "C3 OutA N003 {C3}\n"
    "C4 0 N004 {C4}\n"
    "R2 N001 v45 {R2}\n"
    "R3 N002 N001 {R3}\n"
    "R4 N003 N002 {R4}\n"
    "R5 N004 N003 {R5}\n"
    "Q1 v90 N004 OutA 0 NPN\n"
    "R6 OutA 0 {R6}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C1 and R2 form the coupling high-pass, near 15 Hz. R3 with C2, then R4, R5, C3 and C4 around the
// follower Q1, make a third-order low-pass; C3 returns to the emitter instead of ground, which
// sharpens the knee. Taken alone the sections give about 4.8 kHz and 8.1 kHz, but nothing buffers
// one from the other, so they interact and the real corner must come from the full analysis.
const netlistPartData ce2_wetpost_parts[] = {
    { "R1", 56000, "", 0 },
    { "C1", 3.3e-08, "", 0 },
    { "C2", 3.3e-09, "", 0 },
    { "C3", 8.2e-09, "", 0 },
    { "C4", 4.7e-10, "", 0 },
    { "R2", 330000, "", 0 },
    { "R3", 10000, "", 0 },
    { "R4", 10000, "", 0 },
    { "R5", 10000, "", 0 },
    { "R6", 10000, "", 0 },
};
const char* const ce2_wetpost_outputs[] = { "OutA" };
const char* const ce2_wetpost_inputs[] = { "InA" };

// ---------------------------------------------------------------- ce2_wetpre
const char* const ce2_wetpre_smallSignal =
    "* Circuit name: ce2_wetpre\n"
    "VA InA 0 0 AC 1\n"
    "v2 v90 0 9.0\n"
    "C1 N001 InA {C1}\n"
    "C2 0 N002 {C2}\n"
    "C3 OutA N003 {C3}\n"
    "C4 0 N004 {C4}\n"
    "R1 N002 N001 {R1}\n"
    "R2 N003 N002 {R2}\n"
    "R3 N004 N003 {R3}\n"
    "R4 v45 N001 {R4}\n"
    "Q1 v90 N004 OutA 0 NPN\n"
    "R5 OutA 0 {R5}\n"
    "v1 v45 0 4.5\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
// The bias path is R4, R1, R2 and R3 in series, 130k, against 360k in ce2_wetpost, so base current
// moves the operating point less.
const char* const ce2_wetpre_withoutCapacitors =
    "* Circuit name: ce2_wetpre\n"
    "VA InA 0 0 AC 1\n"
    "v2 v90 0 9.0\n"
    "R1 N002 N001 {R1}\n"
    "R2 N003 N002 {R2}\n"
    "R3 N004 N003 {R3}\n"
    "R4 v45 N001 {R4}\n"
    "Q1 v90 N004 OutA 0 NPN\n"
    "R5 OutA 0 {R5}\n"
    "v1 v45 0 4.5\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
const char* const ce2_wetpre_dcSweep =
    "* Circuit name: ce2_wetpre\n"
    "C1 N001 InA {C1}\n"
    "C2 0 N002 {C2}\n"
    "C3 OutA N003 {C3}\n"
    "C4 0 N004 {C4}\n"
    "R1 N002 N001 {R1}\n"
    "R2 N003 N002 {R2}\n"
    "R3 N004 N003 {R3}\n"
    "R4 v45 N001 {R4}\n"
    "Q1 v90 N004 OutA 0 NPN\n"
    "R5 OutA 0 {R5}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The filter has the same values as in ce2_wetpost, but the resistors are numbered differently: R1
// to R3 here are R3 to R5 there, and R4 here takes the place of R2. Compare the two by nodes, not
// by part names. With R4 at 100k the coupling corner of C1 rises to about 48 Hz, and there is no
// load resistor across InA.
const netlistPartData ce2_wetpre_parts[] = {
    { "C1", 3.3e-08, "", 0 },
    { "C2", 3.3e-09, "", 0 },
    { "C3", 8.2e-09, "", 0 },
    { "C4", 4.7e-10, "", 0 },
    { "R1", 10000, "", 0 },
    { "R2", 10000, "", 0 },
    { "R3", 10000, "", 0 },
    { "R4", 100000, "", 0 },
    { "R5", 10000, "", 0 },
};
const char* const ce2_wetpre_outputs[] = { "OutA" };
const char* const ce2_wetpre_inputs[] = { "InA" };

// ---------------------------------------------------------------- mg_softclip
const char* const mg_softclip_smallSignal =
    "* Circuit name: mg_softclip\n"
    "C3 dcinput InA {C3}\n"
    "R7 0 dcinput {R7}\n"
    "C6 N002 N003 {C6}\n"
    "R8 N003 0 {R8}\n"
    "R9 N001 N002 {R9}\n"
    "VA InA 0 0 AC 1\n"
    "D2 N002 OutA {D2}\n"
    "D1 OutA N002 {D1}\n"
    "C5 OutA N002 {C5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N002 dcinput OutA ideal_opamp\n";
// Removing C6 leaves R8 hanging on N003 with no link to N002, so no current flows through the
// feedback path and the DC gain is 1. With C3 gone as well, R7 holds the non-inverting input at
// ground.
const char* const mg_softclip_withoutCapacitors =
    "* Circuit name: mg_softclip\n"
    "R7 0 dcinput {R7}\n"
    "R8 N003 0 {R8}\n"
    "R9 N001 N002 {R9}\n"
    "VA InA 0 0 AC 1\n"
    "D2 N002 OutA {D2}\n"
    "D1 OutA N002 {D1}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N002 dcinput OutA ideal_opamp\n";
// More is changed here than the sources: C3 is gone, so VDCINPUT drives the op-amp input directly,
// and C6 is replaced by a short, with N002 merged into N003. R8 thus stays in the gain path and
// the sweep shows the clipping curve instead of the unity gain that an open C6 would give at DC.
const char* const mg_softclip_dcSweep =
    "* Circuit name: mg_softclip\n"
    "R7 0 dcinput {R7}\n"
    "R8 N003 0 {R8}\n"
    "R9 N001 N003 {R9}\n"
    "D2 N003 OutA {D2}\n"
    "D1 OutA N003 {D1}\n"
    "C5 OutA N003 {C5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N003 dcinput OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// For small signals the gain is 1 + (R9 + pot)/R8. With the position at 0.5 the pot expression
// gives 470000*0.5+1 = 235001 ohms, so the gain is 1 + 236001/30000, about 8.9. The added 1 keeps
// the resistance above zero at position 0. D1 and D2 sit in opposite directions across the
// feedback, so OutA can leave the input voltage by little more than a diode drop. C5 rolls off the
// gain from about 674 Hz at this setting.
const netlistPartData mg_softclip_parts[] = {
    { "C3", 1e-06, "", 0 },
    { "R7", 10000, "", 0 },
    { "C6", 4.7e-07, "", 0 },
    { "R8", 30000, "", 0 },
    { "R9", 1000, "", 0 },
    { "C5", 1e-09, "", 0 },
    { "RPOT", 470000, "", 7 },
    { "POSITION_RPOT", 0.5, "", 0 },
    { "D1", 0, "1N914", 0 },
    { "D2", 0, "1N914", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const mg_softclip_outputs[] = { "OutA" };
const char* const mg_softclip_inputs[] = { "InA" };

// ---------------------------------------------------------------- mg_softclip2
const char* const mg_softclip2_smallSignal =
    "* Circuit name: mg_softclip2\n"
    "C3 dcinput InA {C3}\n"
    "R7 0 dcinput {R7}\n"
    "C6 N001 N002 {C6}\n"
    "R8 P001 0 {R8}\n"
    "R9 OutA N001 {R9}\n"
    "VA InA 0 AC 1\n"
    "D2 N001 OutA {D2}\n"
    "D1 OutA N001 {D1}\n"
    "C5 OutA N001 {C5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 P001 N002 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N001 dcinput OutA ideal_opamp\n";
// As in mg_softclip, the missing C6 opens the branch to ground and the DC gain falls to 1,
// whatever the pot position.
const char* const mg_softclip2_withoutCapacitors =
    "* Circuit name: mg_softclip2\n"
    "R7 0 dcinput {R7}\n"
    "R8 P001 0 {R8}\n"
    "R9 OutA N001 {R9}\n"
    "VA InA 0 AC 1\n"
    "D2 N001 OutA {D2}\n"
    "D1 OutA N001 {D1}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 P001 N002 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N001 dcinput OutA ideal_opamp\n";
// C6 is shorted by merging N001 into N002, so node N002 is the inverting input here but the far
// side of C6 in the other two texts. Carry an edit across by function, not by node number.
const char* const mg_softclip2_dcSweep =
    "* Circuit name: mg_softclip2\n"
    "R7 0 dcinput {R7}\n"
    "R8 P001 0 {R8}\n"
    "R9 OutA N002 {R9}\n"
    "D2 N002 OutA {D2}\n"
    "D1 OutA N002 {D1}\n"
    "C5 OutA N002 {C5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 P001 N002 {RPOT*POSITION_RPOT+1}\n"
    "XU1 N002 dcinput OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Here the pot lies in the branch to ground, so a higher position means less gain: 1 +
// 200000/(2000 + 200001), about 2, at the listed position 1, and about 101 at position 0. The bass
// corner of C6 moves with it, from about 46 Hz to about 4.7 kHz, so turning the gain up also thins
// the low end. R8 keeps the branch at 2k or more, which limits the gain.
const netlistPartData mg_softclip2_parts[] = {
    { "C3", 1e-06, "", 0 },
    { "R7", 10000, "", 0 },
    { "C6", 1.7e-08, "", 0 },
    { "R8", 2000, "", 0 },
    { "R9", 200000, "", 0 },
    { "C5", 1e-10, "", 0 },
    { "RPOT", 200000, "", 25 },
    { "POSITION_RPOT", 1, "", 0 },
    { "D1", 0, "1N914", 0 },
    { "D2", 0, "1N914", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const mg_softclip2_outputs[] = { "OutA" };
const char* const mg_softclip2_inputs[] = { "InA" };

// ---------------------------------------------------------------- charma_input
const char* const charma_input_smallSignal =
    "* Circuit name: charma_input\n"
    "C1 N005 N004 {C1}\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 9\n"
    "R1 N004 0 {R1}\n"
    "C2 OutA N002 {C2}\n"
    "R2 N003 OutA {R2}\n"
    "R3 N002 N001 {R3}\n"
    "R4 N005 N001 {R4}\n"
    "C3 N001 0 {C3}\n"
    "R5 N001 0 {R5}\n"
    "R6 v3 N001 {R6}\n"
    "R7 N004 InA {R7}\n"
    "XU1 N002 N005 OutA ideal_opamp\n"
    "R1.XU3 N003 N002 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n";
// R5 and R6 halve the 9 V supply to 4.5 V at N001. Both op-amp inputs are referred to that node,
// R4 on one side and R3 on the other, so the output rests at 4.5 V at any pot position.
const char* const charma_input_withoutCapacitors =
    "* Circuit name: charma_input\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 9\n"
    "R1 N004 0 {R1}\n"
    "R2 N003 OutA {R2}\n"
    "R3 N002 N001 {R3}\n"
    "R4 N005 N001 {R4}\n"
    "R5 N001 0 {R5}\n"
    "R6 v3 N001 {R6}\n"
    "R7 N004 InA {R7}\n"
    "XU1 N002 N005 OutA ideal_opamp\n"
    "R1.XU3 N003 N002 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n";
const char* const charma_input_dcSweep =
    "* Circuit name: charma_input\n"
    "C1 N005 N004 {C1}\n"
    "R1 N004 0 {R1}\n"
    "C2 OutA N002 {C2}\n"
    "R2 N003 OutA {R2}\n"
    "R3 N002 N001 {R3}\n"
    "R4 N005 N001 {R4}\n"
    "C3 N001 0 {C3}\n"
    "R5 N001 0 {R5}\n"
    "R6 v3 N001 {R6}\n"
    "R7 N004 InA {R7}\n"
    "XU1 N002 N005 OutA ideal_opamp\n"
    "R1.XU3 N003 N002 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The gain is 1 + (R2 + pot)/R3: with the position at 0.5 that is 1 + 547001/100000, about 6.5,
// and the range runs from about 1.5 to 11.5. C2 bridges R2 and the pot, so its corner falls as the
// gain rises, from about 2.9 kHz at 0.5 to 1.5 kHz at 1. C3 ties the 4.5 V divider to ground for
// the signal; without it the divider's 12.5k would add to R3.
const netlistPartData charma_input_parts[] = {
    { "C1", 1e-07, "", 0 },
    { "R1", 2200000, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "R2", 47000, "", 0 },
    { "R3", 100000, "", 0 },
    { "R4", 2200000, "", 0 },
    { "C3", 1e-05, "", 0 },
    { "R5", 25000, "", 0 },
    { "R6", 25000, "", 0 },
    { "R7", 20000, "", 0 },
    { "RPOT_LEVEL", 1000000, "", 16 },
    { "POSITION_RPOT_LEVEL", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const charma_input_outputs[] = { "OutA" };
// The supply node v3 is listed as an input pin beside InA, while the record's presence flags name
// InA alone.
const char* const charma_input_inputs[] = { "InA", "v3" };

// ---------------------------------------------------------------- charma_output
const char* const charma_output_smallSignal =
    "* Circuit name: charma_output\n"
    "VA InA 0 AC 0\n"
    "R1 InA 0 {R1}\n"
    "R2 N006 InA {R2}\n"
    "C1 N006 0 {C1}\n"
    "R3 N004 N006 {R3}\n"
    "R4 N007 N004 {R4}\n"
    "C2 N007 0 {C2}\n"
    "C3 N005 N004 {C3}\n"
    "VB InB 0 AC 1\n"
    "C4 N003 InB {C4}\n"
    "R5 N001 N003 {R5}\n"
    "R6 N002 N005 {R6}\n"
    "C5 OutA N002 {C5}\n"
    "R7 OutA 0 {R7}\n"
    "R8 N002 N001 {R8}\n"
    "XU1 N005 N007 N005 ideal_opamp\n"
    "R1.XU2 N002 N001 {RPOT_VIBRATO*POSITION_RPOT_VIBRATO+1}\n";
// Only the path from InA through R2, R3 and R4 keeps a DC connection to the op-amp, which follows
// it with unity gain. C4 and C5 are gone, so InB and OutA are cut off from the mix node N002.
const char* const charma_output_withoutCapacitors =
    "* Circuit name: charma_output\n"
    "VA InA 0 AC 0\n"
    "R1 InA 0 {R1}\n"
    "R2 N006 InA {R2}\n"
    "R3 N004 N006 {R3}\n"
    "R4 N007 N004 {R4}\n"
    "VB InB 0 AC 1\n"
    "R5 N001 N003 {R5}\n"
    "R6 N002 N005 {R6}\n"
    "R7 OutA 0 {R7}\n"
    "R8 N002 N001 {R8}\n"
    "XU1 N005 N007 N005 ideal_opamp\n"
    "R1.XU2 N002 N001 {RPOT_VIBRATO*POSITION_RPOT_VIBRATO+1}\n";
const char* const charma_output_dcSweep =
    "* Circuit name: charma_output\n"
    "R1 InA 0 {R1}\n"
    "R2 N006 InA {R2}\n"
    "C1 N006 0 {C1}\n"
    "R3 N004 N006 {R3}\n"
    "R4 N007 N004 {R4}\n"
    "C2 N007 0 {C2}\n"
    "C3 N005 N004 {C3}\n"
    "C4 N003 InB {C4}\n"
    "R5 N001 N003 {R5}\n"
    "R6 N002 N005 {R6}\n"
    "C5 OutA N002 {C5}\n"
    "R7 OutA 0 {R7}\n"
    "R8 N002 N001 {R8}\n"
    "XU1 N005 N007 N005 ideal_opamp\n"
    "R1.XU2 N002 N001 {RPOT_VIBRATO*POSITION_RPOT_VIBRATO+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R2 with C1, then R3, R4, C2 and C3 around the unity-gain op-amp, form a third-order low-pass for
// InA; the second section alone is centred near 1.7 kHz, though R2 and C1 load it. InB skips the
// filter and joins at N002 through C4 and R5. R8 lies parallel to the pot, and at 1 ohm it
// practically shorts it out while it is in the circuit.
const netlistPartData charma_output_parts[] = {
    { "R1", 100000, "", 0 },
    { "R2", 22000, "", 0 },
    { "C1", 1.2e-09, "", 0 },
    { "R3", 47000, "", 0 },
    { "R4", 47000, "", 0 },
    { "C2", 1.2e-09, "", 0 },
    { "C3", 3.3e-09, "", 0 },
    { "C4", 4.7e-07, "", 0 },
    { "R5", 3300, "", 0 },
    { "R6", 10000, "", 0 },
    { "C5", 1e-06, "", 0 },
    { "R7", 22000, "", 0 },
    { "R8", 1, "", 0 },
    { "RPOT_VIBRATO", 10000, "", 16 },
    { "POSITION_RPOT_VIBRATO", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
// Position 0 removes nothing, so R8 bridges the pot; position 1 removes r8 and brings the pot into
// the InB path. With the pot at 0.5 the series resistance of that path goes from about 3.3k to
// 8.3k, and its mid-band share at the output, with R6 and R7 as load, from about 0.68 to 0.45.
const netlistSwitchData charma_output_switches[] = {
    { "SWITCH_VIBRATO", 0, { "", "r8", "", "" } },
};
const char* const charma_output_outputs[] = { "OutA" };
const char* const charma_output_inputs[] = { "InA", "InB" };

// ---------------------------------------------------------------- ce2b_postmerge
const char* const ce2b_postmerge_smallSignal =
    "* Circuit name: ce2b_postmerge\n"
    "VA InA 0 0 AC 0\n"
    "v1 v45 0 4.5\n"
    "R1 OutA N001 {R1}\n"
    "R2 OutA N002 {R2}\n"
    "C1 N002 N001 {C1}\n"
    "C2 OutA N001 {C2}\n"
    "C3 N003 InA {C3}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "R5 N001 InB {R5}\n"
    "VB InB 0 0 AC 1\n"
    "XU1 N001 v45 OutA ideal_opamp\n"
    "R1.XU2 N001 N004 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n";
const char* const ce2b_postmerge_withoutCapacitors =
    "* Circuit name: ce2b_postmerge\n"
    "VA InA 0 0 AC 0\n"
    "v1 v45 0 4.5\n"
    "R1 OutA N001 {R1}\n"
    "R2 OutA N002 {R2}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "R5 N001 InB {R5}\n"
    "VB InB 0 0 AC 1\n"
    "XU1 N001 v45 OutA ideal_opamp\n"
    "R1.XU2 N001 N004 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n";
const char* const ce2b_postmerge_dcSweep =
    "* Circuit name: ce2b_postmerge\n"
    "R1 OutA N001 {R1}\n"
    "R2 OutA N002 {R2}\n"
    "C1 N002 N001 {C1}\n"
    "C2 OutA N001 {C2}\n"
    "C3 N003 InA {C3}\n"
    "R3 N003 v45 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "R5 N001 InB {R5}\n"
    "XU1 N001 v45 OutA ideal_opamp\n"
    "R1.XU2 N001 N004 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Matches ce2_postmerge except for the pot in series with R4, which sets the level of InA alone.
// At 0.5 the gain of that input is 47000/(47000 + 125001), about 0.27; at position 0 it is about
// 1, so a higher position means a lower level. The corner of C3 also moves, from about 107 Hz at
// position 0 to about 33 Hz at 0.5. The treble shaping by R1, R2 and C1 is unaffected.
const netlistPartData ce2b_postmerge_parts[] = {
    { "R1", 47000, "", 0 },
    { "R2", 10000, "", 0 },
    { "C1", 6.8e-09, "", 0 },
    { "C2", 1e-10, "", 0 },
    { "C3", 3.3e-08, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 47000, "", 0 },
    { "R5", 47000, "", 0 },
    { "RPOT_LEVEL", 250000, "", 7 },
    { "POSITION_RPOT_LEVEL", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const ce2b_postmerge_outputs[] = { "OutA" };
const char* const ce2b_postmerge_inputs[] = { "InA", "InB" };
} // namespace

namespace netlistdata
{
// The initialisers go by position, and several neighbours share the type const char*, so swapped
// texts would still compile. The extern declaration from the included header gives these const
// records external linkage. The empty braces after the parts table stand where a model with
// switches names its switch table.
const netlistModelData ce2_input = {
    "ce2_input",
    "Input stage of the chorus.",
    "transistor chorus boss ce2 input",
    "Transistors",
    "140618",
    1,
    ce2_input_smallSignal,
    ce2_input_withoutCapacitors,
    ce2_input_dcSweep,
    ce2_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    ce2_input_outputs,
    ce2_input_inputs,
    {},
    {},
    false
};

const netlistModelData ce2_postmerge = {
    "ce2_postmerge",
    "Output stage of the chorus.",
    "opamp chorus boss ce2 output",
    "Opamps",
    "140618",
    5,
    ce2_postmerge_smallSignal,
    ce2_postmerge_withoutCapacitors,
    ce2_postmerge_dcSweep,
    ce2_postmerge_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    ce2_postmerge_outputs,
    ce2_postmerge_inputs,
    {},
    {},
    false
};

const netlistModelData ce2_preshape = {
    "ce2_preshape",
    "Shape stage of the chorus.",
    "opamp chorus boss ce2 pre shape",
    "Opamps",
    "140618",
    5,
    ce2_preshape_smallSignal,
    ce2_preshape_withoutCapacitors,
    ce2_preshape_dcSweep,
    ce2_preshape_parts,
    {},
    netlistHasInA | netlistHasOutA,
    ce2_preshape_outputs,
    ce2_preshape_inputs,
    {},
    {},
    false
};

const netlistModelData ce2_wetpost = {
    "ce2_wetpost",
    "Wet post stage of the chorus.",
    "opamp chorus boss ce2 wet",
    "Transistors",
    "140618",
    1,
    ce2_wetpost_smallSignal,
    ce2_wetpost_withoutCapacitors,
    ce2_wetpost_dcSweep,
    ce2_wetpost_parts,
    {},
    netlistHasInA | netlistHasOutA,
    ce2_wetpost_outputs,
    ce2_wetpost_inputs,
    {},
    {},
    false
};

const netlistModelData ce2_wetpre = {
    "ce2_wetpre",
    "Wet pre stage of the chorus.",
    "opamp chorus boss ce2 wet",
    "Transistors",
    "140618",
    1,
    ce2_wetpre_smallSignal,
    ce2_wetpre_withoutCapacitors,
    ce2_wetpre_dcSweep,
    ce2_wetpre_parts,
    {},
    netlistHasInA | netlistHasOutA,
    ce2_wetpre_outputs,
    ce2_wetpre_inputs,
    {},
    {},
    false
};

// The category holds two names separated by a line break, and describeNetlistModel passes the
// string on unsplit.
const netlistModelData mg_softclip = {
    "mg_softclip",
    "Soft clipping.",
    "opamp soft clip distortion",
    "Opamps\nDistortion",
    "140618",
    3,
    mg_softclip_smallSignal,
    mg_softclip_withoutCapacitors,
    mg_softclip_dcSweep,
    mg_softclip_parts,
    {},
    netlistHasInA | netlistHasOutA,
    mg_softclip_outputs,
    mg_softclip_inputs,
    {},
    {},
    false
};

// Kept as a model of its own because the circuit differs from mg_softclip in topology, not just in
// values: the pot sits in the ground branch instead of the feedback.
const netlistModelData mg_softclip2 = {
    "mg_softclip2",
    "Soft clipping.",
    "opamp soft clip distortion distortion",
    "Opamps\nDistortion",
    "140618",
    3,
    mg_softclip2_smallSignal,
    mg_softclip2_withoutCapacitors,
    mg_softclip2_dcSweep,
    mg_softclip2_parts,
    {},
    netlistHasInA | netlistHasOutA,
    mg_softclip2_outputs,
    mg_softclip2_inputs,
    {},
    {},
    false
};

const netlistModelData charma_input = {
    "charma_input",
    "Gain stage with high end reduction.",
    "opamp gain level high end",
    "Opamps",
    "141201",
    1,
    charma_input_smallSignal,
    charma_input_withoutCapacitors,
    charma_input_dcSweep,
    charma_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    charma_input_outputs,
    charma_input_inputs,
    {},
    {},
    false
};

// The one record here with a switch table; building its definition also stores SWITCH_VIBRATO in
// the circuit with the default position 0. The presence flags include InB because the stage mixes
// two signals, and the pin list must name both.
const netlistModelData charma_output = {
    "charma_output",
    "Mix stage with high end reduction.",
    "opamp gain level high end mix",
    "Opamps",
    "141201",
    1,
    charma_output_smallSignal,
    charma_output_withoutCapacitors,
    charma_output_dcSweep,
    charma_output_parts,
    charma_output_switches,
    netlistHasInA | netlistHasInB | netlistHasOutA,
    charma_output_outputs,
    charma_output_inputs,
    {},
    {},
    false
};

// Shares the two-input layout of ce2_postmerge but needs its own three texts and parts table,
// since the level pot adds the node N004.
const netlistModelData ce2b_postmerge = {
    "ce2b_postmerge",
    "Output stage of bass chorus.",
    "opamp bass chorus boss ce2 output",
    "Opamps",
    "150220",
    5,
    ce2b_postmerge_smallSignal,
    ce2b_postmerge_withoutCapacitors,
    ce2b_postmerge_dcSweep,
    ce2b_postmerge_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    ce2b_postmerge_outputs,
    ce2b_postmerge_inputs,
    {},
    {},
    false
};
} // namespace netlistdata
