/*
 * Holds ten guitar-pedal circuits as constant SPICE data; there are no functions here. Each
 * circuit has three netlist texts, a parts list and lists of output and input nodes, and two
 * circuits add a switch table. All of these are private to the unnamed namespace, and the model
 * objects in netlistdata bind them together. Braced names in the texts stand for values such as
 * those in the parts lists. withoutCapacitors is the smallSignal text less its C lines, and
 * dcSweep replaces the VA source with VDCINPUT and a .dc line, so a part that changes must be
 * changed in each text that carries it.
 */
#include "common/netlists/pedaldata.h"

// Passive diode clipper, rat, Quarnet effect-send and merge, and Dezedo overdrive stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- passive_diode_clipper
const char* const passive_diode_clipper_smallSignal =
    "* Circuit name: passive_diode_clipper\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "D1 OutA N001 {D1}\n"
    "D2 N002 0 {D2}\n"
    "D3 0 N001 {D3}\n"
    "D4 N002 OutA {D4}\n"
    "D5 N001 N002 {D5}\n"
    "R1 OutA dcinput {R1}\n"
    ".model D D\n"
    ";tran 0.1\n";
// This circuit has no capacitors, so the text equals the small-signal one line for line. It still
// exists because the model hands over all three texts. The semicolon turns the .tran line into a
// comment, so neither of these two texts asks for an analysis by itself.
const char* const passive_diode_clipper_withoutCapacitors =
    "* Circuit name: passive_diode_clipper\n"
    "VA InA 0 0 AC 1 0\n"
    "R5 dcinput InA {META_OUTZ_RInA}\n"
    "D1 OutA N001 {D1}\n"
    "D2 N002 0 {D2}\n"
    "D3 0 N001 {D3}\n"
    "D4 N002 OutA {D4}\n"
    "D5 N001 N002 {D5}\n"
    "R1 OutA dcinput {R1}\n"
    ".model D D\n"
    ";tran 0.1\n";
// VA and its series resistor R5 are gone and VDCINPUT drives dcinput directly, so the whole swept
// voltage reaches R1. Going from 0 to 1 V in 0.1 V steps gives 11 points. That range ends below
// the knee of three diodes in series, about 1.8 V at 0.6 V each.
const char* const passive_diode_clipper_dcSweep =
    "* Circuit name: passive_diode_clipper\n"
    "D1 OutA N001 {D1}\n"
    "D2 N002 0 {D2}\n"
    "D3 0 N001 {D3}\n"
    "D4 N002 OutA {D4}\n"
    "D5 N001 N002 {D5}\n"
    "R1 OutA dcinput {R1}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The five diodes form a bridge with D5 across its middle, so one D5 serves both polarities.
// Positive swings at OutA leave through D1, D5 and D2, negative ones through D3, D5 and D4, which
// makes three drops each way and symmetrical clipping. Reversing one diode breaks at least one of
// those paths. Diodes carry a zero value and are identified by their text field instead.
const netlistPartData passive_diode_clipper_parts[] = {
    { "R1", 10000, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "D1", 0, "1N4007", 0 },
    { "D2", 0, "1N4007", 0 },
    { "D3", 0, "1N4007", 0 },
    { "D4", 0, "1N4007", 0 },
    { "D5", 0, "1N4007", 0 },
};
const char* const passive_diode_clipper_outputs[] = { "OutA" };
const char* const passive_diode_clipper_inputs[] = { "InA" };

// ---------------------------------------------------------------- ratop
const char* const ratop_smallSignal =
    "* Circuit name: ratop\n"
    "R1 N005 0 {R1}\n"
    "R2 N004 N006 {R2}\n"
    "R3 N007 N006 {R3}\n"
    "C1 N006 N005 {C1}\n"
    "C2 0 N007 {C2}\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 AC 1\n"
    "R4 N002 N003 {R4}\n"
    "R5 N002 N001 {R5}\n"
    "C3 N001 0 {C3}\n"
    "C4 N003 0 {C4}\n"
    "C5 OutA N002 {C5}\n"
    "R6 N005 InA {META_OUTZ_RInA}\n"
    "XU1 N002 N007 OutA ideal_opamp\n"
    "R1.XU2 OutA N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
// With the capacitors open, the 4.5 V of V1 reaches N007 through R2 and R3, and no DC comes from
// the input side. R4 and R5 hang from N002 with no current in them, so the op-amp works as a
// follower and OutA rests at 4.5 V.
const char* const ratop_withoutCapacitors =
    "* Circuit name: ratop\n"
    "R1 N005 0 {R1}\n"
    "R2 N004 N006 {R2}\n"
    "R3 N007 N006 {R3}\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 AC 1\n"
    "R4 N002 N003 {R4}\n"
    "R5 N002 N001 {R5}\n"
    "R6 N005 InA {META_OUTZ_RInA}\n"
    "XU1 N002 N007 OutA ideal_opamp\n"
    "R1.XU2 OutA N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n";
const char* const ratop_dcSweep =
    "* Circuit name: ratop\n"
    "R1 N005 0 {R1}\n"
    "R2 N004 N006 {R2}\n"
    "R3 N007 N006 {R3}\n"
    "C1 N006 N005 {C1}\n"
    "C2 0 N007 {C2}\n"
    "R4 N002 N003 {R4}\n"
    "R5 N002 N001 {R5}\n"
    "C3 N001 0 {C3}\n"
    "C4 N003 0 {C4}\n"
    "C5 OutA N002 {C5}\n"
    "R6 N005 InA {META_OUTZ_RInA}\n"
    "XU1 N002 N007 OutA ideal_opamp\n"
    "R1.XU2 OutA N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The pot at half travel is 100000*0.5+1 = 50001 ohms of feedback. R4 and R5 act in parallel to
// ground once C4 and C3 conduct, about 43.4 ohms, so the ideal gain is 1+50001/43.4, roughly 1150.
// The R4 leg comes in near 60 Hz and the R5 leg near 1.5 kHz, so treble gets the most gain, until
// C5 takes over near 32 kHz. The added 1 ohm in the texts keeps the resistor above zero at
// position 0.
const netlistPartData ratop_parts[] = {
    { "R1", 1000000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R3", 1000, "", 0 },
    { "C1", 2.2e-08, "", 0 },
    { "C2", 1e-09, "", 0 },
    { "R4", 560, "", 0 },
    { "R5", 47, "", 0 },
    { "C3", 2.2e-06, "", 0 },
    { "C4", 4.7e-06, "", 0 },
    { "C5", 1e-10, "", 0 },
    { "RPOT_GAIN", 100000, "", 1 },
    { "POSITION_RPOT_GAIN", 0.5, "", 0 },
    { "META_OUTZ_RinA", 35000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const ratop_outputs[] = { "OutA" };
// N004 is the 4.5 V bias node fed by V1, not a signal input. It is listed beside InA because it is
// also driven by a source, but the model's flags mention InA alone.
const char* const ratop_inputs[] = { "InA", "N004" };

// ---------------------------------------------------------------- ratdiode
const char* const ratdiode_smallSignal =
    "* Circuit name: ratdiode\n"
    "R2 OutA dcinput {R2}\n"
    "C1 dcinput N001 {C1}\n"
    "D1 OutA 0 {D1}\n"
    "D2 0 OutA {D2}\n"
    "VA InA 0 SINE(0 1 1000) AC 1\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R3 OutC N002 {R3}\n"
    "C2 OutC 0 {C2}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "R1.XU1 N002 OutA {RPOT_TONE*POSITION_RPOT_TONE+1}\n";
// Without C1 nothing links the source side to dcinput, so OutA and OutC have no drive and rest at
// 0 V. The SINE part of VA (1 V at 1 kHz) matters to a transient run, while AC 1 is the stimulus
// of a small-signal run.
const char* const ratdiode_withoutCapacitors =
    "* Circuit name: ratdiode\n"
    "R2 OutA dcinput {R2}\n"
    "D1 OutA 0 {D1}\n"
    "D2 0 OutA {D2}\n"
    "VA InA 0 SINE(0 1 1000) AC 1\n"
    "R1 N001 InA {META_OUTZ_RInA}\n"
    "R3 OutC N002 {R3}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "R1.XU1 N002 OutA {RPOT_TONE*POSITION_RPOT_TONE+1}\n";
// The sweep enters at dcinput, behind the place of C1, because a series capacitor would block DC.
// R2 then feeds the diode pair directly. No DC flows in the tone pot or R3 without C2, so OutC
// follows OutA.
const char* const ratdiode_dcSweep =
    "* Circuit name: ratdiode\n"
    "R2 OutA dcinput {R2}\n"
    "D1 OutA 0 {D1}\n"
    "D2 0 OutA {D2}\n"
    "R3 OutC N002 {R3}\n"
    ".model D D\n"
    ";tran 0.1\n"
    "R1.XU1 N002 OutA {RPOT_TONE*POSITION_RPOT_TONE+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// D1 and D2 sit antiparallel from OutA to ground, so each polarity is held to one diode drop
// behind the 1k of R2. The tone pot is a plain series resistor: at 0.5 it is 50001 ohms, which
// with R3 and C2 rolls off treble from about 940 Hz. At position 0 only 1501 ohms remain and the
// corner moves up to about 32 kHz.
const netlistPartData ratdiode_parts[] = {
    { "R2", 1000, "", 0 },
    { "C1", 4.7e-06, "", 0 },
    { "R3", 1500, "", 0 },
    { "C2", 3.3e-09, "", 0 },
    { "D1", 0, "1N914", 0 },
    { "D2", 0, "1N914", 0 },
    { "META_OUTZ_RinA", 1, "", 0 },
    { "POSITION_RPOT_TONE", 0.5, "", 0 },
    { "RPOT_TONE", 100000, "", 7 },
};
// The output is taken behind the tone filter. OutA is the clipped signal before it.
const char* const ratdiode_outputs[] = { "OutC" };
const char* const ratdiode_inputs[] = { "InA" };

// ---------------------------------------------------------------- ratvolume
const char* const ratvolume_smallSignal =
    "* Circuit name: ratvolume\n"
    "C1 N002 N001 {C1}\n"
    "R2 0 N002 {R2}\n"
    "R3 0 N003 {R3}\n"
    "C2 N004 N003 {C2}\n"
    "VA InA 0 AC 1\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "V1 V9 0 9\n"
    "J1 V9 N002 N003 NJF\n"
    ".model NJF NJF\n"
    ".model PJF PJF\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// Opening C1 and C2 isolates the JFET from both sides: its gate rests at 0 V through R2, and the
// volume pot gets no signal. What is left is the bias point of J1 with source resistor R3 on the 9
// V supply.
const char* const ratvolume_withoutCapacitors =
    "* Circuit name: ratvolume\n"
    "R2 0 N002 {R2}\n"
    "R3 0 N003 {R3}\n"
    "VA InA 0 AC 1\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "V1 V9 0 9\n"
    "J1 V9 N002 N003 NJF\n"
    ".model NJF NJF\n"
    ".model PJF PJF\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
const char* const ratvolume_dcSweep =
    "* Circuit name: ratvolume\n"
    "C1 N002 N001 {C1}\n"
    "R2 0 N002 {R2}\n"
    "R3 0 N003 {R3}\n"
    "C2 N004 N003 {C2}\n"
    "R4 N001 InA {META_OUTZ_RInA}\n"
    "J1 V9 N002 N003 NJF\n"
    ".model NJF NJF\n"
    ".model PJF PJF\n"
    "R1.XU1 0 OutA {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU1 N004 OutA {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// J1 is a source follower, with its drain on V9 and its output on R3, so it buffers and adds no
// voltage gain. R2 and C1 set a low corner near 7 Hz. The volume pot is two resistors that add up
// to 100002 ohms at any position. At position 1 the part to ground is 100001 ohms and the upper
// part 1 ohm, which passes practically the full signal.
const netlistPartData ratvolume_parts[] = {
    { "C1", 2.2e-08, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R3", 10000, "", 0 },
    { "C2", 1e-06, "", 0 },
    { "META_OUTZ_RinA", 1, "", 0 },
    { "POSITION_RPOT_VOLUME", 1, "", 0 },
    { "RPOT_VOLUME", 100000, "", 7 },
};
const char* const ratvolume_outputs[] = { "OutA" };
const char* const ratvolume_inputs[] = { "InA" };

// ---------------------------------------------------------------- qnt_dummy_effectsend
const char* const qnt_dummy_effectsend_smallSignal =
    "* Circuit name: qnt_dummy_effectsend\n"
    "VA InA 0 0 AC 1\n"
    "R6 N002 InA {R6}\n"
    "R7 0 N002 {R7}\n"
    "R8 N003 N001 {R8}\n"
    "C5 N003 N002 {C5}\n"
    "Q2 P001 N003 N004 0 NPN\n"
    "R9 N004 0 {R9}\n"
    "R10 N005 0 {R10}\n"
    "C6 N005 N004 {C6}\n"
    "V3 N001 0 7.5\n"
    "V4 P001 0 15\n"
    "C7 N006 N005 {C7}\n"
    "R11 N001 N006 {R11}\n"
    "R12 N007 N006 {R12}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "XU1 OutA N007 OutA ideal_opamp\n";
// The coupling capacitors split the stage into DC islands. The base of Q2 gets its bias from 7.5 V
// through R8, N005 falls to 0 V through R10, and R11 with R12 holds the buffer input at 7.5 V, so
// OutA rests at 7.5 V too.
const char* const qnt_dummy_effectsend_withoutCapacitors =
    "* Circuit name: qnt_dummy_effectsend\n"
    "VA InA 0 0 AC 1\n"
    "R6 N002 InA {R6}\n"
    "R7 0 N002 {R7}\n"
    "R8 N003 N001 {R8}\n"
    "Q2 P001 N003 N004 0 NPN\n"
    "R9 N004 0 {R9}\n"
    "R10 N005 0 {R10}\n"
    "V3 N001 0 7.5\n"
    "V4 P001 0 15\n"
    "R11 N001 N006 {R11}\n"
    "R12 N007 N006 {R12}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "XU1 OutA N007 OutA ideal_opamp\n";
const char* const qnt_dummy_effectsend_dcSweep =
    "* Circuit name: qnt_dummy_effectsend\n"
    "R6 N002 InA {R6}\n"
    "R7 0 N002 {R7}\n"
    "R8 N003 N001 {R8}\n"
    "C5 N003 N002 {C5}\n"
    "Q2 P001 N003 N004 0 NPN\n"
    "R9 N004 0 {R9}\n"
    "R10 N005 0 {R10}\n"
    "C6 N005 N004 {C6}\n"
    "C7 N006 N005 {C7}\n"
    "R11 N001 N006 {R11}\n"
    "R12 N007 N006 {R12}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "XU1 OutA N007 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R6 into R7 attenuates first. For audio R8 lies in parallel with R7 through C5, which gives about
// 317k and a ratio near 0.24 before the base of Q2 loads it further. Q2 is an emitter follower on
// R9, and the op-amp after C6 and C7 is a unity buffer, so nothing later makes up for that loss.
const netlistPartData qnt_dummy_effectsend_parts[] = {
    { "R6", 1000000, "", 0 },
    { "R7", 464000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "C5", 1e-07, "", 0 },
    { "R9", 22100, "", 0 },
    { "R10", 22100, "", 0 },
    { "C6", 2e-07, "", 0 },
    { "C7", 2.2e-08, "", 0 },
    { "R11", 464000, "", 0 },
    { "R12", 10000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const qnt_dummy_effectsend_outputs[] = { "OutA" };
// N001 and P001 are the 7.5 V and 15 V supplies from V3 and V4, listed next to the signal input.
const char* const qnt_dummy_effectsend_inputs[] = { "InA", "N001", "P001" };

// ---------------------------------------------------------------- qnt_reverb_merge
const char* const qnt_reverb_merge_smallSignal =
    "* Circuit name: qnt_reverb_merge\n"
    "VA InA 0 0 AC 1\n"
    "R1 N005 InA {R1}\n"
    "R2 0 N005 {R2}\n"
    "R3 N003 N001 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "C1 N004 N002 {C1}\n"
    "R5 OutA N004 {R5}\n"
    "C2 N003 InB {C2}\n"
    "VB InB 0 0 AC 0\n"
    "C3 OutA 0 {C3}\n"
    "R6 OutA 0 {R6}\n"
    "XU1 N001 N005 N002 ideal_opamp\n";
// With C2 open no current flows in R3, so the op-amp merely follows N005, half of InA. With C1
// open OutA is tied to ground through R6 and stays at 0 V.
const char* const qnt_reverb_merge_withoutCapacitors =
    "* Circuit name: qnt_reverb_merge\n"
    "VA InA 0 0 AC 1\n"
    "R1 N005 InA {R1}\n"
    "R2 0 N005 {R2}\n"
    "R3 N003 N001 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "R5 OutA N004 {R5}\n"
    "VB InB 0 0 AC 0\n"
    "R6 OutA 0 {R6}\n"
    "XU1 N001 N005 N002 ideal_opamp\n";
const char* const qnt_reverb_merge_dcSweep =
    "* Circuit name: qnt_reverb_merge\n"
    "R1 N005 InA {R1}\n"
    "R2 0 N005 {R2}\n"
    "R3 N003 N001 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "C1 N004 N002 {C1}\n"
    "R5 OutA N004 {R5}\n"
    "C2 N003 InB {C2}\n"
    "C3 OutA 0 {C3}\n"
    "R6 OutA 0 {R6}\n"
    "XU1 N001 N005 N002 ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R1 and R2 halve InA, and the op-amp then multiplies it by 1+R4/R3 = 2, so InA passes at unity.
// InB goes through C2 and R3 with gain -R4/R3 = -1, so the output is InA minus InB above the C2
// corner of about 72 Hz. Both gains depend on the four 100k resistors being equal: doubling R4
// alone would give 1.5 for InA and -2 for InB.
const netlistPartData qnt_reverb_merge_parts[] = {
    { "R1", 100000, "", 0 },
    { "R2", 100000, "", 0 },
    { "R3", 100000, "", 0 },
    { "R4", 100000, "", 0 },
    { "C1", 1e-07, "", 0 },
    { "R5", 100, "", 0 },
    { "C2", 2.2e-08, "", 0 },
    { "C3", 1e-10, "", 0 },
    { "R6", 1000000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const qnt_reverb_merge_outputs[] = { "OutA" };
// Both inputs are driven, but VB has AC 0. It holds InB at signal ground, which R3 needs for its
// return path, while the response from InA is measured.
const char* const qnt_reverb_merge_inputs[] = { "InA", "InB" };

// ---------------------------------------------------------------- dezedo_input
const char* const dezedo_input_smallSignal =
    "* Circuit name: dezedo_input\n"
    "C1 N002 N001 {C1}\n"
    "VA InA 0 AC 1\n"
    "R2 N002 0 {R2}\n"
    "R1 N001 InA {R1}\n"
    "C2 N001 0 {C2}\n"
    "XU1 OutA N002 OutA ideal_opamp\n";
// The op-amp call lists the inverting input, the non-inverting input and then the output, so OutA
// in first and third place makes a unity follower. Swapping the first two nodes would turn the
// feedback positive.
const char* const dezedo_input_withoutCapacitors =
    "* Circuit name: dezedo_input\n"
    "VA InA 0 AC 1\n"
    "R2 N002 0 {R2}\n"
    "R1 N001 InA {R1}\n"
    "XU1 OutA N002 OutA ideal_opamp\n";
const char* const dezedo_input_dcSweep =
    "* Circuit name: dezedo_input\n"
    "C1 N002 N001 {C1}\n"
    "R2 N002 0 {R2}\n"
    "R1 N001 InA {R1}\n"
    "C2 N001 0 {C2}\n"
    "XU1 OutA N002 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C1 into R2 passes everything above about 0.7 Hz. R1 with C2 cuts only from about 7 MHz, far
// above audio, so the stage is flat in the audible range.
const netlistPartData dezedo_input_parts[] = {
    { "C1", 2.2e-07, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R1", 1000, "", 0 },
    { "C2", 2.2e-11, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const dezedo_input_outputs[] = { "OutA" };
const char* const dezedo_input_inputs[] = { "InA" };

// ---------------------------------------------------------------- dezedo_dist
const char* const dezedo_dist_smallSignal =
    "* Circuit name: dezedo_dist\n"
    "C3 dcinput InA {C3}\n"
    "R7 0 dcinput {R7}\n"
    "C6 N003 0 {C6}\n"
    "R8 N001 N003 {R8}\n"
    "R9 N002 N001 {R9}\n"
    "VA InA 0 0 AC 1\n"
    "C5 OutA N001 {C5}\n"
    "C1 N003 0 {C1}\n"
    "D1 N004 N001 {D1}\n"
    "D2 N001 N005 {D2}\n"
    "D3 OutA N005 {D3}\n"
    "D4 N004 OutA {D4}\n"
    "D5 N005 N004 {D5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "XU1 N001 dcinput OutA ideal_opamp\n";
// R8 loses its path to ground when C6 and C1 are open, so the DC gain is 1 whatever the gain pot
// is set to. The input is grounded through R7, and OutA rests at 0 V.
const char* const dezedo_dist_withoutCapacitors =
    "* Circuit name: dezedo_dist\n"
    "R7 0 dcinput {R7}\n"
    "R8 N001 N003 {R8}\n"
    "R9 N002 N001 {R9}\n"
    "VA InA 0 0 AC 1\n"
    "D1 N004 N001 {D1}\n"
    "D2 N001 N005 {D2}\n"
    "D3 OutA N005 {D3}\n"
    "D4 N004 OutA {D4}\n"
    "D5 N005 N004 {D5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "XU1 N001 dcinput OutA ideal_opamp\n";
// R8 goes straight to ground here instead of through C6 and C1. The sweep therefore sees the gain
// that the signal has when those capacitors conduct, not the DC gain of 1. The first step of 0.1 V
// times about 2175 would already ask for over 200 V, so the feedback diodes conduct from that step
// on. C5 stays in because it is open at DC anyway.
const char* const dezedo_dist_dcSweep =
    "* Circuit name: dezedo_dist\n"
    "R7 0 dcinput {R7}\n"
    "R8 N001 0 {R8}\n"
    "R9 N002 N001 {R9}\n"
    "C5 OutA N001 {C5}\n"
    "D1 N004 N001 {D1}\n"
    "D2 N001 N005 {D2}\n"
    "D3 OutA N005 {D3}\n"
    "D4 N004 OutA {D4}\n"
    "D5 N005 N004 {D5}\n"
    ".model D D\n"
    ";dc va -4.5 4.5 0.0001\n"
    "R1.XU2 OutA N002 {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "XU1 N001 dcinput OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// At full gain the feedback is R9 plus 1000001 ohms, so the ideal gain is 1+1022001/470, about
// 2175. The diodes bridge that feedback: D3, D5 and D1 conduct one way, D2, D5 and D4 the other,
// which limits OutA to about three drops from N001. C5 softens the top from about 3.3 kHz at this
// setting, and higher as the gain is turned down.
const netlistPartData dezedo_dist_parts[] = {
    { "C3", 3.3e-08, "", 0 },
    { "R7", 47000, "", 0 },
    { "C6", 2.2e-07, "", 0 },
    { "R8", 470, "", 0 },
    { "R9", 22000, "", 0 },
    { "C5", 4.7e-11, "", 0 },
    { "C1", 4.7e-07, "", 0 },
    { "RPOT_GAIN", 1000000, "", 15 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "D2", 0, "1N914", 0 },
    { "D1", 0, "1N914", 0 },
    { "D3", 0, "1N914", 0 },
    { "D4", 0, "1N914", 0 },
    { "D5", 0, "1N914", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
// C1 lies in parallel with C6 under R8. With both the bass corner is near 490 Hz, and with C6
// alone near 1.5 kHz, so C1 is what adds low end. The entry is in lower case and matches the part
// C1 only if letter case is ignored.
const netlistSwitchData dezedo_dist_switches[] = {
    { "SWITCH_FAT", 0, { "c1", "", "", "" } },
};
const char* const dezedo_dist_outputs[] = { "OutA" };
const char* const dezedo_dist_inputs[] = { "InA" };

// ---------------------------------------------------------------- dezedo_tone
const char* const dezedo_tone_smallSignal =
    "* Circuit name: dezedo_tone\n"
    "C1 N001 N004 {C1}\n"
    "VA InA 0 AC 1\n"
    "R1 N004 InA {R1}\n"
    "R2 N003 N001 {R2}\n"
    "C2 N003 N002 {C2}\n"
    "XU1 N001 0 N003 ideal_opamp\n"
    "R1.XU2 0 OutA {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU2 N003 OutA {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "R1.XU3 N002 N001 {RPOT_TONE*POSITION_RPOT_TONE+1}\n";
// C1 no longer feeds the inverting input and C2 no longer loads it, so the tone pot carries no
// current. R2 keeps the loop closed and N003 stays at 0 V.
const char* const dezedo_tone_withoutCapacitors =
    "* Circuit name: dezedo_tone\n"
    "VA InA 0 AC 1\n"
    "R1 N004 InA {R1}\n"
    "R2 N003 N001 {R2}\n"
    "XU1 N001 0 N003 ideal_opamp\n"
    "R1.XU2 0 OutA {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU2 N003 OutA {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "R1.XU3 N002 N001 {RPOT_TONE*POSITION_RPOT_TONE+1}\n";
const char* const dezedo_tone_dcSweep =
    "* Circuit name: dezedo_tone\n"
    "C1 N001 N004 {C1}\n"
    "R1 N004 InA {R1}\n"
    "R2 N003 N001 {R2}\n"
    "C2 N003 N002 {C2}\n"
    "XU1 N001 0 N003 ideal_opamp\n"
    "R1.XU2 0 OutA {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU2 N003 OutA {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "R1.XU3 N002 N001 {RPOT_TONE*POSITION_RPOT_TONE+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The stage inverts with a gain of -R2/R1 = -1.5 from about 15 Hz up. C2 and the tone pot lie
// across R2, so a smaller pot value cuts more treble. At 0.5 the 5001 ohms leave a gain of about
// 0.2 at high frequencies. The level pot at 0.5 halves the signal. At 0 it still leaves 1/10002 of
// it, because of the added ohm.
const netlistPartData dezedo_tone_parts[] = {
    { "C1", 4.7e-07, "", 0 },
    { "R1", 22000, "", 0 },
    { "R2", 33000, "", 0 },
    { "C2", 3.3e-08, "", 0 },
    { "RPOT_TONE", 10000, "", 15 },
    { "POSITION_RPOT_TONE", 0.5, "", 0 },
    { "RPOT_LEVEL", 10000, "", 15 },
    { "POSITION_RPOT_LEVEL", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const dezedo_tone_outputs[] = { "OutA" };
const char* const dezedo_tone_inputs[] = { "InA" };

// ---------------------------------------------------------------- dezedo_boost
const char* const dezedo_boost_smallSignal =
    "* Circuit name: dezedo_boost\n"
    "C1 N001 N004 {C1}\n"
    "VA InA 0 AC 1\n"
    "R1 N004 InA {R1}\n"
    "R2 N003 N001 {R2}\n"
    "C2 N002 N001 {C2}\n"
    "R3 OutA N002 {R3}\n"
    "R4 0 OutA {R4}\n"
    "R5 N002 N003 {R5}\n"
    "XU1 N001 0 N002 ideal_opamp\n"
    "R1.XU3 N002 N003 {RPOT_BOOST*POSITION_RPOT_BOOST+1}\n";
// R2 and the resistors beside R5 still close the loop from N002, so the op-amp stays in its linear
// range with 0 V at the output. With C1 open the input has no influence.
const char* const dezedo_boost_withoutCapacitors =
    "* Circuit name: dezedo_boost\n"
    "VA InA 0 AC 1\n"
    "R1 N004 InA {R1}\n"
    "R2 N003 N001 {R2}\n"
    "R3 OutA N002 {R3}\n"
    "R4 0 OutA {R4}\n"
    "R5 N002 N003 {R5}\n"
    "XU1 N001 0 N002 ideal_opamp\n"
    "R1.XU3 N002 N003 {RPOT_BOOST*POSITION_RPOT_BOOST+1}\n";
const char* const dezedo_boost_dcSweep =
    "* Circuit name: dezedo_boost\n"
    "C1 N001 N004 {C1}\n"
    "R1 N004 InA {R1}\n"
    "R2 N003 N001 {R2}\n"
    "C2 N002 N001 {C2}\n"
    "R3 OutA N002 {R3}\n"
    "R4 0 OutA {R4}\n"
    "R5 N002 N003 {R5}\n"
    "XU1 N001 0 N002 ideal_opamp\n"
    "R1.XU3 N002 N003 {RPOT_BOOST*POSITION_RPOT_BOOST+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R5 is only 1 ohm and lies across the boost pot. With it in place the feedback is about 22001
// ohms and the gain is -1. With R5 out and the pot at 0.5 the feedback is 72001 ohms and the gain
// about -3.3. R3 and R4 then reduce either result to 0.91 of its size.
const netlistPartData dezedo_boost_parts[] = {
    { "C1", 4.7e-07, "", 0 },
    { "R1", 22000, "", 0 },
    { "R2", 22000, "", 0 },
    { "C2", 4.7e-10, "", 0 },
    { "R3", 100, "", 0 },
    { "R4", 1000, "", 0 },
    { "R5", 1, "", 0 },
    { "RPOT_BOOST", 100000, "", 15 },
    { "POSITION_RPOT_BOOST", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
// The one part named is R5, the bypass across the boost pot, so its presence decides whether the
// pot has any real effect.
const netlistSwitchData dezedo_boost_switches[] = {
    { "SWITCH_BOOST", 0, { "", "r5", "", "" } },
};
const char* const dezedo_boost_outputs[] = { "OutA" };
const char* const dezedo_boost_inputs[] = { "InA" };
} // namespace

namespace netlistdata
{
// Values are matched to fields by position. The three texts have the same type, so swapping two
// would compile and hand the wrong deck to the simulator. The order is small signal, without
// capacitors, DC sweep. Empty braces stand where a model has no entries, as in the switch slot
// here.
const netlistModelData passive_diode_clipper = {
    "passive_diode_clipper",
    "Passive diode clipping circuit",
    "diode clip overdrive",
    "Distortion",
    "140618",
    4,
    passive_diode_clipper_smallSignal,
    passive_diode_clipper_withoutCapacitors,
    passive_diode_clipper_dcSweep,
    passive_diode_clipper_parts,
    {},
    netlistHasInA | netlistHasOutA,
    passive_diode_clipper_outputs,
    passive_diode_clipper_inputs,
    {},
    {},
    false
};

const netlistModelData ratop = {
    "ratop",
    "Gain and clipping stage.",
    "op rat clip input",
    "Opamps",
    "140827",
    5,
    ratop_smallSignal,
    ratop_withoutCapacitors,
    ratop_dcSweep,
    ratop_parts,
    {},
    netlistHasInA | netlistHasOutA,
    ratop_outputs,
    ratop_inputs,
    {},
    {},
    false
};

// The flags name OutA as well as OutC, since both nodes occur in the texts, while the output list
// holds OutC alone. This is also the one model in this group with its last setting true.
const netlistModelData ratdiode = {
    "ratdiode",
    "Diode saturation and tone stage.",
    "op rat clip diode tone",
    "Distortion",
    "140901",
    4,
    ratdiode_smallSignal,
    ratdiode_withoutCapacitors,
    ratdiode_dcSweep,
    ratdiode_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    ratdiode_outputs,
    ratdiode_inputs,
    {},
    {},
    true
};

const netlistModelData ratvolume = {
    "ratvolume",
    "Output buffer and volume stage.",
    "op rat volume fet",
    "Transistors",
    "140901",
    1,
    ratvolume_smallSignal,
    ratvolume_withoutCapacitors,
    ratvolume_dcSweep,
    ratvolume_parts,
    {},
    netlistHasInA | netlistHasOutA,
    ratvolume_outputs,
    ratvolume_inputs,
    {},
    {},
    false
};

const netlistModelData qnt_dummy_effectsend = {
    "qnt_dummy_effectsend",
    "Dummy effect send section of the Quarnet",
    "nada",
    "Transistors",
    "140618",
    1,
    qnt_dummy_effectsend_smallSignal,
    qnt_dummy_effectsend_withoutCapacitors,
    qnt_dummy_effectsend_dcSweep,
    qnt_dummy_effectsend_parts,
    {},
    netlistHasInA | netlistHasOutA,
    qnt_dummy_effectsend_outputs,
    qnt_dummy_effectsend_inputs,
    {},
    {},
    false
};

// InB appears both in the flags and in the input list, and the two have to be kept in step when an
// input is added or removed.
const netlistModelData qnt_reverb_merge = {
    "qnt_reverb_merge",
    "2 signal merge section. Used in Quarnet.",
    "nada",
    "Opamps",
    "140618",
    1,
    qnt_reverb_merge_smallSignal,
    qnt_reverb_merge_withoutCapacitors,
    qnt_reverb_merge_dcSweep,
    qnt_reverb_merge_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA,
    qnt_reverb_merge_outputs,
    qnt_reverb_merge_inputs,
    {},
    {},
    false
};

const netlistModelData dezedo_input = {
    "dezedo_input",
    "Input buffer.",
    "op input buffer zenman",
    "Opamps",
    "141127",
    1,
    dezedo_input_smallSignal,
    dezedo_input_withoutCapacitors,
    dezedo_input_dcSweep,
    dezedo_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    dezedo_input_outputs,
    dezedo_input_inputs,
    {},
    {},
    false
};

// This model fills the switch slot, which sits between the parts and the flags.
const netlistModelData dezedo_dist = {
    "dezedo_dist",
    "Gain and diode clipping stage.",
    "op dist gain zenman",
    "Opamps",
    "141127",
    3,
    dezedo_dist_smallSignal,
    dezedo_dist_withoutCapacitors,
    dezedo_dist_dcSweep,
    dezedo_dist_parts,
    dezedo_dist_switches,
    netlistHasInA | netlistHasOutA,
    dezedo_dist_outputs,
    dezedo_dist_inputs,
    {},
    {},
    false
};

const netlistModelData dezedo_tone = {
    "dezedo_tone",
    "Tone and level.",
    "op tone gain zenman",
    "Opamps",
    "141127",
    1,
    dezedo_tone_smallSignal,
    dezedo_tone_withoutCapacitors,
    dezedo_tone_dcSweep,
    dezedo_tone_parts,
    {},
    netlistHasInA | netlistHasOutA,
    dezedo_tone_outputs,
    dezedo_tone_inputs,
    {},
    {},
    false
};

const netlistModelData dezedo_boost = {
    "dezedo_boost",
    "Boost.",
    "op tone gain boost zenman",
    "Opamps",
    "141127",
    1,
    dezedo_boost_smallSignal,
    dezedo_boost_withoutCapacitors,
    dezedo_boost_dcSweep,
    dezedo_boost_parts,
    dezedo_boost_switches,
    netlistHasInA | netlistHasOutA,
    dezedo_boost_outputs,
    dezedo_boost_inputs,
    {},
    {},
    false
};
} // namespace netlistdata
