/*
 * Holds fixed SPICE netlists and part values for eleven small analog circuits and binds them into
 * constant netlistModelData records. The unnamed namespace keeps the raw pieces local to this
 * translation unit, and the records in netlistdata refer to them by name. A circuit has three
 * texts, one for AC analysis, one without capacitors and one for a DC sweep, plus a part table and
 * lists of its output and input nodes. The texts carry placeholders in braces, such as {R1}, that
 * match names in the part table, so a part has to be renamed in the texts and the table together.
 * Nothing is computed here; the placeholders stay unfilled text until a user of the records
 * replaces them.
 */
#include "common/netlists/pedaldata.h"

// Wah, Rerodu buffer and Divuvaz bucket-brigade delay stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- orvwah_input
const char* const orvwah_input_smallSignal =
    "* Circuit name: orvwah_input\n"
    "VA InA 0 0 AC 1\n"
    "v1 v45 0 9.0\n"
    "Q1 v45 N002 OutA 0 NPN\n"
    "R1 OutA 0 {R1}\n"
    "R2 InA 0 {R2}\n"
    "C1 N002 InA {C1}\n"
    "C2 0 N002 {C2}\n"
    "R3 N002 0 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "R5 v45 N001 {R5}\n"
    "C3 N001 0 {C3}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
// A capacitor is an open circuit at DC, so C1, C2 and C3 are gone while the sources and bias
// resistors stay. R5, R4 and R3 alone then set the base of Q1: 9 * 2200000 / (100000 + 1000000 +
// 2200000) = 6 V before base current is counted. Adjacent literals join into one string, so a
// piece that loses its \n runs together with the next element on one netlist line.
const char* const orvwah_input_withoutCapacitors =
    "* Circuit name: orvwah_input\n"
    "VA InA 0 0 AC 1\n"
    "v1 v45 0 9.0\n"
    "Q1 v45 N002 OutA 0 NPN\n"
    "R1 OutA 0 {R1}\n"
    "R2 InA 0 {R2}\n"
    "R3 N002 0 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "R5 v45 N001 {R5}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n";
// Keeps the capacitors, leaves out the VA and v1 lines and brings its own source, VDCINPUT. The
// .dc line moves that source from 0 to 1 in steps of 0.1, which gives 11 points. The circuit name
// has to stay on top, because SPICE takes the first line of a netlist as its title and would not
// read an element placed there.
const char* const orvwah_input_dcSweep =
    "* Circuit name: orvwah_input\n"
    "Q1 v45 N002 OutA 0 NPN\n"
    "R1 OutA 0 {R1}\n"
    "R2 InA 0 {R2}\n"
    "C1 N002 InA {C1}\n"
    "C2 0 N002 {C2}\n"
    "R3 N002 0 {R3}\n"
    "R4 N001 N002 {R4}\n"
    "R5 v45 N001 {R5}\n"
    "C3 N001 0 {C3}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Values are in plain ohms and farads, so 1e-08 is 10 nF. Q1 is an emitter follower with R1 as its
// load. C1 and C2 form a capacitive divider in front of its base: 1e-08 / (1e-08 + 1e-08) passes
// about half of the input above the low corner. Changing just one of them therefore shifts the
// level as well as the corner.
const netlistPartData orvwah_input_parts[] = {
    { "R1", 10000, "", 0 },
    { "R2", 5100000, "", 0 },
    { "C1", 1e-08, "", 0 },
    { "C2", 1e-08, "", 0 },
    { "R3", 2200000, "", 0 },
    { "R4", 1000000, "", 0 },
    { "R5", 100000, "", 0 },
    { "C3", 4.7e-06, "", 0 },
};
const char* const orvwah_input_outputs[] = { "OutA" };
// Only the signal input is listed; the supply node is not. That node is called v45 but carries 9 V
// in this circuit.
const char* const orvwah_input_inputs[] = { "InA" };

// ---------------------------------------------------------------- orvwah_wah
const char* const orvwah_wah_smallSignal =
    "* Circuit name: orvwah_wah\n"
    "R1 N008 InA {R1}\n"
    "C1 N009 N008 {C1}\n"
    "Q1 N003 N009 N011 0 NPN\n"
    "R2 N011 0 {R2}\n"
    "R3 v90 N003 {R3}\n"
    "C2 OutA N003 {C2}\n"
    "R4 N005 N009 {R4}\n"
    "R5 N002 N005 {R5}\n"
    "R6 N005 N007 {R6}\n"
    "L1 N002 N007 {L1}\n"
    "R7 N002 0 {R7}\n"
    "C3 N002 0 {C3}\n"
    "R8 N003 N002 {R8}\n"
    "R9 N004 N003 {R9}\n"
    "Q2 N001 N004 N006 0 NPN\n"
    "R10 v90 N001 {R10}\n"
    "R11 N006 0 {R11}\n"
    "C4 N004 N010 {C4}\n"
    "C5 N006 N005 {C5}\n"
    "VA InA 0 0 AC 1\n"
    "V1 v90 0 9\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "R1.XU2 0 N010 {RPOT_WAH*POSITION_RPOT_WAH+1}\n"
    "R2.XU2 OutA N010 {RPOT_WAH*(1-POSITION_RPOT_WAH)+1}\n";
// L1 stays because an inductor conducts DC; in series with R6 it carries base bias from N002 to
// N005, bypassing R5. N002 is fed from the collector of Q1 through R8 and divided by R7, which
// steadies the operating point: more current in Q1 pulls N003 down, and that lowers its own base
// bias.
const char* const orvwah_wah_withoutCapacitors =
    "* Circuit name: orvwah_wah\n"
    "R1 N008 InA {R1}\n"
    "Q1 N003 N009 N011 0 NPN\n"
    "R2 N011 0 {R2}\n"
    "R3 v90 N003 {R3}\n"
    "R4 N005 N009 {R4}\n"
    "R5 N002 N005 {R5}\n"
    "R6 N005 N007 {R6}\n"
    "L1 N002 N007 {L1}\n"
    "R7 N002 0 {R7}\n"
    "R8 N003 N002 {R8}\n"
    "R9 N004 N003 {R9}\n"
    "Q2 N001 N004 N006 0 NPN\n"
    "R10 v90 N001 {R10}\n"
    "R11 N006 0 {R11}\n"
    "VA InA 0 0 AC 1\n"
    "V1 v90 0 9\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "R1.XU2 0 N010 {RPOT_WAH*POSITION_RPOT_WAH+1}\n"
    "R2.XU2 OutA N010 {RPOT_WAH*(1-POSITION_RPOT_WAH)+1}\n";
// The pot is written as two resistors that meet at the wiper N010. With RPOT_WAH at 100000,
// position 0.5 gives 50001 ohms on both sides, and position 1 gives 100001 ohms to ground and 1
// ohm to OutA. The added 1 keeps either half from becoming a zero-ohm resistor at the end of its
// travel. The position must stay within 0 to 1, or one half turns negative.
const char* const orvwah_wah_dcSweep =
    "* Circuit name: orvwah_wah\n"
    "R1 N008 InA {R1}\n"
    "C1 N009 N008 {C1}\n"
    "Q1 N003 N009 N011 0 NPN\n"
    "R2 N011 0 {R2}\n"
    "R3 v90 N003 {R3}\n"
    "C2 OutA N003 {C2}\n"
    "R4 N005 N009 {R4}\n"
    "R5 N002 N005 {R5}\n"
    "R6 N005 N007 {R6}\n"
    "L1 N002 N007 {L1}\n"
    "R7 N002 0 {R7}\n"
    "C3 N002 0 {C3}\n"
    "R8 N003 N002 {R8}\n"
    "R9 N004 N003 {R9}\n"
    "Q2 N001 N004 N006 0 NPN\n"
    "R10 v90 N001 {R10}\n"
    "R11 N006 0 {R11}\n"
    "C4 N004 N010 {C4}\n"
    "C5 N006 N005 {C5}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    "R1.XU2 0 N010 {RPOT_WAH*POSITION_RPOT_WAH+1}\n"
    "R2.XU2 OutA N010 {RPOT_WAH*(1-POSITION_RPOT_WAH)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// L1 is in henries and POSITION_RPOT_WAH is a ratio, not a resistance. L1 and C5 alone would
// resonate at 1 / (2 * pi * sqrt(0.5 * 1e-08)), about 2.25 kHz. Q2 drives the far end of C5 with
// the inverted signal picked off at the wiper, which makes C5 act larger, so moving the position
// towards 1 lowers the resonance. In these tables the last column is nonzero only on RPOT_
// entries: 9 here, 1 on the other pots.
const netlistPartData orvwah_wah_parts[] = {
    { "R1", 68000, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "R2", 390, "", 0 },
    { "R3", 22000, "", 0 },
    { "C2", 2.2e-07, "", 0 },
    { "R4", 1500, "", 0 },
    { "R5", 33000, "", 0 },
    { "R6", 47, "", 0 },
    { "L1", 0.5, "", 0 },
    { "R7", 82000, "", 0 },
    { "C3", 4.7e-06, "", 0 },
    { "R8", 470000, "", 0 },
    { "R9", 470000, "", 0 },
    { "R10", 1000, "", 0 },
    { "R11", 10000, "", 0 },
    { "C4", 2.2e-07, "", 0 },
    { "C5", 1e-08, "", 0 },
    { "RPOT_WAH", 100000, "", 9 },
    { "POSITION_RPOT_WAH", 0.5, "", 0 },
};
const char* const orvwah_wah_outputs[] = { "OutA" };
const char* const orvwah_wah_inputs[] = { "InA" };

// ---------------------------------------------------------------- divuvaz_input
const char* const divuvaz_input_smallSignal =
    "* Circuit name: divuvaz_input\n"
    "R1 N002 N004 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R6 N001 InA {R6}\n"
    "C2 N005 N004 {C2}\n"
    "R2 OutA N003 {R2}\n"
    "C3 OutA N003 {C3}\n"
    "R3 N003 N005 {R3}\n"
    "XU1 N003 N002 OutA ideal_opamp\n";
// With C2 removed no current flows in R3, and so none in R2, which makes the op amp a follower at
// DC. R1 brings the 4.5 V of N004 to N002, and OutA rests at 4.5 V. The XU1 line names the
// inverting input first, then the non-inverting input and the output, as the feedback through R2
// to N003 shows; swapping the first two would turn the feedback positive.
const char* const divuvaz_input_withoutCapacitors =
    "* Circuit name: divuvaz_input\n"
    "R1 N002 N004 {R1}\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R6 N001 InA {R6}\n"
    "R2 OutA N003 {R2}\n"
    "R3 N003 N005 {R3}\n"
    "XU1 N003 N002 OutA ideal_opamp\n";
const char* const divuvaz_input_dcSweep =
    "* Circuit name: divuvaz_input\n"
    "R1 N002 N004 {R1}\n"
    "C1 N002 N001 {C1}\n"
    "R6 N001 InA {R6}\n"
    "C2 N005 N004 {C2}\n"
    "R2 OutA N003 {R2}\n"
    "C3 OutA N003 {C3}\n"
    "R3 N003 N005 {R3}\n"
    "XU1 N003 N002 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C2 in series with R3 makes the gain depend on frequency. It is 1 at low frequencies, starts to
// rise near 1 / (2 * pi * 11000 * 1.5e-08) = 965 Hz and heads for 1 + 10000 / 1000 = 11, until C3
// across R2 holds it back at the top. U1 has no number, so its value is 0 and its text names the
// subcircuit. The netlist calls ideal_opamp without defining it, so a simulation needs that
// definition added.
const netlistPartData divuvaz_input_parts[] = {
    { "R1", 1000000, "", 0 },
    { "C1", 1e-06, "", 0 },
    { "R6", 47000, "", 0 },
    { "C2", 1.5e-08, "", 0 },
    { "R2", 10000, "", 0 },
    { "C3", 6.8e-10, "", 0 },
    { "R3", 1000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_input_outputs[] = { "OutA" };
// N004 is not an audio input but the 4.5 V bias node driven by V1. Node numbers are local to a
// circuit: the bias node is N003 in divuvaz_bbd_output_lpf and N007 in divuvaz_output, so take the
// name from the V1 line when editing.
const char* const divuvaz_input_inputs[] = { "InA", "N004" };

// ---------------------------------------------------------------- divuvaz_bbd_input_lpf
const char* const divuvaz_bbd_input_lpf_smallSignal =
    "* Circuit name: divuvaz_bbd_input_lpf\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "C1 N001 InA {C1}\n"
    "R1 N002 N001 {R1}\n"
    "C2 N002 0 {C2}\n"
    "R2 N003 N002 {R2}\n"
    "R3 OutA N002 {R3}\n"
    "C3 OutA N003 {C3}\n"
    "XU1 N003 N004 OutA ideal_opamp\n";
// Without C1 there is no DC path from InA, and without C2 none from N002 to ground. R1, R2 and R3
// then carry no current, so OutA settles at the 4.5 V of N004.
const char* const divuvaz_bbd_input_lpf_withoutCapacitors =
    "* Circuit name: divuvaz_bbd_input_lpf\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 N002 N001 {R1}\n"
    "R2 N003 N002 {R2}\n"
    "R3 OutA N002 {R3}\n"
    "XU1 N003 N004 OutA ideal_opamp\n";
const char* const divuvaz_bbd_input_lpf_dcSweep =
    "* Circuit name: divuvaz_bbd_input_lpf\n"
    "C1 N001 InA {C1}\n"
    "R1 N002 N001 {R1}\n"
    "C2 N002 0 {C2}\n"
    "R2 N003 N002 {R2}\n"
    "R3 OutA N002 {R3}\n"
    "C3 OutA N003 {C3}\n"
    "XU1 N003 N004 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// These values make an inverting second-order low-pass with two feedback paths, R3 and C3. The
// passband gain is -R3 / R1 = -22000 / 22000 = -1. The corner is 1 / (2 * pi * sqrt(R2 * R3 * C2 *
// C3)), about 2.29 kHz. R3 sets both figures, so changing the gain without moving the corner means
// changing R1.
const netlistPartData divuvaz_bbd_input_lpf_parts[] = {
    { "C1", 1e-06, "", 0 },
    { "R1", 22000, "", 0 },
    { "C2", 1e-08, "", 0 },
    { "R2", 10000, "", 0 },
    { "R3", 22000, "", 0 },
    { "C3", 2.2e-09, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_bbd_input_lpf_outputs[] = { "OutA" };
const char* const divuvaz_bbd_input_lpf_inputs[] = { "InA", "N004" };

// ---------------------------------------------------------------- divuvaz_bbd_output_lpf
const char* const divuvaz_bbd_output_lpf_smallSignal =
    "* Circuit name: divuvaz_bbd_output_lpf\n"
    "V1 N003 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 N001 InA {R1}\n"
    "C2 N001 0 {C2}\n"
    "R2 N002 N001 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "C3 OutA N002 {C3}\n"
    "XU1 N002 N003 OutA ideal_opamp\n";
// InA is coupled directly through R1, so its DC level reaches the output, mirrored about the bias:
// OutA = 2 * 4.5 - InA. An input resting at 4.5 V leaves OutA at 4.5 V, and one at 3 V moves it to
// 6 V.
const char* const divuvaz_bbd_output_lpf_withoutCapacitors =
    "* Circuit name: divuvaz_bbd_output_lpf\n"
    "V1 N003 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 N001 InA {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "XU1 N002 N003 OutA ideal_opamp\n";
const char* const divuvaz_bbd_output_lpf_dcSweep =
    "* Circuit name: divuvaz_bbd_output_lpf\n"
    "R1 N001 InA {R1}\n"
    "C2 N001 0 {C2}\n"
    "R2 N002 N001 {R2}\n"
    "R3 OutA N001 {R3}\n"
    "C3 OutA N002 {C3}\n"
    "XU1 N002 N003 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Same topology as divuvaz_bbd_input_lpf but with no series input capacitor, so the numbering
// begins at C2. C3 is 1 nF instead of 2.2 nF, which moves the corner up to about 3.39 kHz while
// the gain stays at -1.
const netlistPartData divuvaz_bbd_output_lpf_parts[] = {
    { "R1", 22000, "", 0 },
    { "C2", 1e-08, "", 0 },
    { "R2", 10000, "", 0 },
    { "R3", 22000, "", 0 },
    { "C3", 1e-09, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_bbd_output_lpf_outputs[] = { "OutA" };
const char* const divuvaz_bbd_output_lpf_inputs[] = { "InA", "N003" };

// ---------------------------------------------------------------- divuvaz_expander_buffer
const char* const divuvaz_expander_buffer_smallSignal =
    "* Circuit name: divuvaz_expander_buffer\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "C1 N001 InA {C1}\n"
    "R1 N001 N004 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N003 N002 {R3}\n"
    "C2 N002 OutA {C2}\n"
    "C3 N003 0 {C3}\n"
    "XU1 OutA N003 OutA ideal_opamp\n";
// OutA is wired straight to the inverting input, so the DC gain is 1. The bias travels from N004
// through R1, R2 and R3 to N003, and as none of them carries current, OutA rests at 4.5 V.
const char* const divuvaz_expander_buffer_withoutCapacitors =
    "* Circuit name: divuvaz_expander_buffer\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 N001 N004 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N003 N002 {R3}\n"
    "XU1 OutA N003 OutA ideal_opamp\n";
const char* const divuvaz_expander_buffer_dcSweep =
    "* Circuit name: divuvaz_expander_buffer\n"
    "C1 N001 InA {C1}\n"
    "R1 N001 N004 {R1}\n"
    "R2 N002 N001 {R2}\n"
    "R3 N003 N002 {R3}\n"
    "C2 N002 OutA {C2}\n"
    "C3 N003 0 {C3}\n"
    "XU1 OutA N003 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// A unity-gain second-order low-pass: C2 returns the output to the junction of R2 and R3, and C3
// shunts the op amp input. The corner is 1 / (2 * pi * 22000 * sqrt(3.3e-09 * 1.2e-09)), about
// 3.64 kHz. The ratio of C2 to C3 sets the damping, with Q = sqrt(3.3 / 1.2) / 2 = 0.83, so scale
// both together to move the corner without changing the shape.
const netlistPartData divuvaz_expander_buffer_parts[] = {
    { "C1", 2.2e-06, "", 0 },
    { "R1", 100000, "", 0 },
    { "R2", 22000, "", 0 },
    { "R3", 22000, "", 0 },
    { "C2", 3.3e-09, "", 0 },
    { "C3", 1.2e-09, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_expander_buffer_outputs[] = { "OutA" };
const char* const divuvaz_expander_buffer_inputs[] = { "InA", "N004" };

// ---------------------------------------------------------------- divuvaz_tone
const char* const divuvaz_tone_smallSignal =
    "* Circuit name: divuvaz_tone\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 OutA N001 {R1}\n"
    "R2 N001 0 {R2}\n"
    "C1 OutA N002 {C1}\n"
    "R3 N001 0 {R3}\n"
    "R4 N001 N003 {R4}\n"
    "C2 N003 InA {C2}\n"
    "XU1 N001 N004 OutA ideal_opamp\n"
    "R1.XU2 N002 N001 {RPOT_TONE*POSITION_RPOT_TONE+1}\n";
// R1.XU2 is the only pot half in this circuit: the pot works as a variable resistor between C1 and
// the inverting input, not as a divider. At position 0.5 it is 50000 * 0.5 + 1 = 25001 ohms. With
// C1 gone, its node N002 has no other connection.
const char* const divuvaz_tone_withoutCapacitors =
    "* Circuit name: divuvaz_tone\n"
    "V1 N004 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 OutA N001 {R1}\n"
    "R2 N001 0 {R2}\n"
    "R3 N001 0 {R3}\n"
    "R4 N001 N003 {R4}\n"
    "XU1 N001 N004 OutA ideal_opamp\n"
    "R1.XU2 N002 N001 {RPOT_TONE*POSITION_RPOT_TONE+1}\n";
const char* const divuvaz_tone_dcSweep =
    "* Circuit name: divuvaz_tone\n"
    "R1 OutA N001 {R1}\n"
    "R2 N001 0 {R2}\n"
    "C1 OutA N002 {C1}\n"
    "R3 N001 0 {R3}\n"
    "R4 N001 N003 {R4}\n"
    "C2 N003 InA {C2}\n"
    "XU1 N001 N004 OutA ideal_opamp\n"
    "R1.XU2 N002 N001 {RPOT_TONE*POSITION_RPOT_TONE+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Below the action of C1 the gain is -R1 / R4 = -20000 / 20000 = -1. C1 in series with the pot
// lies across R1 and cuts treble. At position 0 only 1 ohm is left, so the cut starts near 1 / (2
// * pi * 20000 * 1.5e-08) = 531 Hz and keeps deepening; a higher position limits how deep it gets.
const netlistPartData divuvaz_tone_parts[] = {
    { "R1", 20000, "", 0 },
    { "R2", 30000, "", 0 },
    { "C1", 1.5e-08, "", 0 },
    { "R3", 12000, "", 0 },
    { "R4", 20000, "", 0 },
    { "C2", 2.2e-07, "", 0 },
    { "RPOT_TONE", 50000, "", 1 },
    { "POSITION_RPOT_TONE", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_tone_outputs[] = { "OutA" };
const char* const divuvaz_tone_inputs[] = { "InA", "N004" };

// ---------------------------------------------------------------- divuvaz_output
const char* const divuvaz_output_smallSignal =
    "* Circuit name: divuvaz_output\n"
    "V1 N007 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 0\n"
    "R1 N002 N001 {R1}\n"
    "R2 N002 N003 {R2}\n"
    "C1 N003 N001 {C1}\n"
    "C2 N002 N001 {C2}\n"
    "C3 OutA N002 {C3}\n"
    "R3 OutA 0 {R3}\n"
    "R4 N001 InA {R4}\n"
    "R5 N001 N004 {R5}\n"
    "C4 N001 N004 {C4}\n"
    "C5 N004 N006 {C5}\n"
    "VB InB 0 SINE(0 0.1 1000) AC 1\n"
    "C6 N005 InB {C6}\n"
    "C7 N009 N008 {C7}\n"
    "R6 OutB N009 {R6}\n"
    "XU1 N001 N007 N002 ideal_opamp\n"
    "R1.XU3 0 N006 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU3 N005 N006 {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "R1.XU4 0 N008 {RPOT_FEEDBACK*POSITION_RPOT_FEEDBACK+1}\n"
    "R2.XU4 N005 N008 {RPOT_FEEDBACK*(1-POSITION_RPOT_FEEDBACK)+1}\n";
// VA has AC 0 and VB has AC 1, so a small-signal run shows the response to InB alone. To see the
// path from InA, swap the two amplitudes; with both at 1 the results would be the sum of the two
// paths.
const char* const divuvaz_output_withoutCapacitors =
    "* Circuit name: divuvaz_output\n"
    "V1 N007 0 4.5\n"
    "VA InA 0 SINE(0 0.1 1000) AC 0\n"
    "R1 N002 N001 {R1}\n"
    "R2 N002 N003 {R2}\n"
    "R3 OutA 0 {R3}\n"
    "R4 N001 InA {R4}\n"
    "R5 N001 N004 {R5}\n"
    "VB InB 0 SINE(0 0.1 1000) AC 1\n"
    "XU1 N001 N007 N002 ideal_opamp\n"
    "R1.XU3 0 N006 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU3 N005 N006 {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "R1.XU4 0 N008 {RPOT_FEEDBACK*POSITION_RPOT_FEEDBACK+1}\n"
    "R2.XU4 N005 N008 {RPOT_FEEDBACK*(1-POSITION_RPOT_FEEDBACK)+1}\n";
// Both pots hang side by side from N005 to ground, behind the shared capacitor C6. The two halves
// of a pot add up to 50002 ohms at any position, so the pair loads that node with about 25 kOhm.
// XU3 sends its wiper to the mixing input, while XU4 feeds OutB through C7 and R6.
const char* const divuvaz_output_dcSweep =
    "* Circuit name: divuvaz_output\n"
    "R1 N002 N001 {R1}\n"
    "R2 N002 N003 {R2}\n"
    "C1 N003 N001 {C1}\n"
    "C2 N002 N001 {C2}\n"
    "C3 OutA N002 {C3}\n"
    "R3 OutA 0 {R3}\n"
    "R4 N001 InA {R4}\n"
    "R5 N001 N004 {R5}\n"
    "C4 N001 N004 {C4}\n"
    "C5 N004 N006 {C5}\n"
    "C6 N005 InB {C6}\n"
    "C7 N009 N008 {C7}\n"
    "R6 OutB N009 {R6}\n"
    "XU1 N001 N007 N002 ideal_opamp\n"
    "R1.XU3 0 N006 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU3 N005 N006 {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "R1.XU4 0 N008 {RPOT_FEEDBACK*POSITION_RPOT_FEEDBACK+1}\n"
    "R2.XU4 N005 N008 {RPOT_FEEDBACK*(1-POSITION_RPOT_FEEDBACK)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// XU1 mixes InA through R4 with the level pot signal through R5, both onto N001. For InA the gain
// is -R1 / R4 = -1 at low frequencies. C1 and R2 across R1 lower it from about 965 Hz towards -909
// / 10000, one eleventh. That mirrors the boost of divuvaz_input, which has the same 10000, 1000
// and 1.5e-08 values, so change the two circuits together.
const netlistPartData divuvaz_output_parts[] = {
    { "R1", 10000, "", 0 },
    { "R2", 1000, "", 0 },
    { "C1", 1.5e-08, "", 0 },
    { "C2", 1.5e-10, "", 0 },
    { "C3", 1e-06, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 10000, "", 0 },
    { "R5", 10000, "", 0 },
    { "C4", 1e-08, "", 0 },
    { "C5", 1e-06, "", 0 },
    { "C6", 1e-06, "", 0 },
    { "C7", 1e-06, "", 0 },
    { "R6", 15000, "", 0 },
    { "RPOT_LEVEL", 50000, "", 1 },
    { "POSITION_RPOT_LEVEL", 0.5, "", 0 },
    { "RPOT_FEEDBACK", 50000, "", 1 },
    { "POSITION_RPOT_FEEDBACK", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_output_outputs[] = { "OutA", "OutB" };
// Both signal inputs come first and the 4.5 V bias node N007 last.
const char* const divuvaz_output_inputs[] = { "InA", "InB", "N007" };

// ---------------------------------------------------------------- divuvaz_input_network
const char* const divuvaz_input_network_smallSignal =
    "* Circuit name: divuvaz_input_network\n"
    "V1 N005 0 1.8\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "C1 N001 InA {C1}\n"
    "R1 N001 N003 {R1}\n"
    "R2 N003 0 {R2}\n"
    "C2 N002 N001 {C2}\n"
    "R3 N002 N003 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "R5 N004 OutA {R5}\n"
    "C3 0 N004 {C3}\n"
    "R6 N003 OutB {R6}\n"
    "C4 OutB OutA {C4}\n"
    "XU1 N003 N005 OutA ideal_opamp\n";
// At DC the only feedback runs through R5 and R4 in series, and R2 to ground sets the gain for the
// bias. OutA therefore rests at 1.8 * (1 + 78000 / 30000) = 6.48 V, so altering R2, R4 or R5
// shifts the output level.
const char* const divuvaz_input_network_withoutCapacitors =
    "* Circuit name: divuvaz_input_network\n"
    "V1 N005 0 1.8\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 N001 N003 {R1}\n"
    "R2 N003 0 {R2}\n"
    "R3 N002 N003 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "R5 N004 OutA {R5}\n"
    "R6 N003 OutB {R6}\n"
    "XU1 N003 N005 OutA ideal_opamp\n";
const char* const divuvaz_input_network_dcSweep =
    "* Circuit name: divuvaz_input_network\n"
    "C1 N001 InA {C1}\n"
    "R1 N001 N003 {R1}\n"
    "R2 N003 0 {R2}\n"
    "C2 N002 N001 {C2}\n"
    "R3 N002 N003 {R3}\n"
    "R4 N004 N003 {R4}\n"
    "R5 N004 OutA {R5}\n"
    "C3 0 N004 {C3}\n"
    "R6 N003 OutB {R6}\n"
    "C4 OutB OutA {C4}\n"
    "XU1 N003 N005 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C3 grounds the midpoint of R4 and R5 for audio, which leaves their feedback working only at DC.
// Signal feedback goes through C4 and R6 instead, and OutB is the node between the two. The gain
// is about -R6 / R1 = -20000 / 20000 = -1; at higher frequencies C2 puts R3 in parallel with R1,
// about 14 kOhm, and the gain grows to about -1.43.
const netlistPartData divuvaz_input_network_parts[] = {
    { "C1", 1e-06, "", 0 },
    { "R1", 20000, "", 0 },
    { "R2", 30000, "", 0 },
    { "C2", 1.5e-08, "", 0 },
    { "R3", 47000, "", 0 },
    { "R4", 39000, "", 0 },
    { "R5", 39000, "", 0 },
    { "C3", 2.2e-06, "", 0 },
    { "R6", 20000, "", 0 },
    { "C4", 4.7e-07, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const divuvaz_input_network_outputs[] = { "OutA", "OutB" };
// N005 is the bias node, at 1.8 V here rather than the 4.5 V of the other op amp circuits.
const char* const divuvaz_input_network_inputs[] = { "InA", "N005" };

// ---------------------------------------------------------------- rerodu_output
const char* const rerodu_output_smallSignal =
    "* Circuit name: rerodu_output\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "C1 N001 InA {C1}\n"
    "R1 N002 0 {R1}\n"
    "C2 N003 N002 {C2}\n"
    "C3 OutA N004 {C3}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N003 N005 {R3}\n"
    "V1 N005 0 4.5\n"
    "XU1 N004 N003 N004 ideal_opamp\n"
    "R1.XU2 0 N002 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU2 N001 N002 {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n";
// R3 holds N003 at the 4.5 V of N005 and the follower repeats it on N004. With C3 gone OutA is
// tied only to ground through R2, so it rests at 0 V.
const char* const rerodu_output_withoutCapacitors =
    "* Circuit name: rerodu_output\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 N002 0 {R1}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N003 N005 {R3}\n"
    "V1 N005 0 4.5\n"
    "XU1 N004 N003 N004 ideal_opamp\n"
    "R1.XU2 0 N002 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU2 N001 N002 {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n";
const char* const rerodu_output_dcSweep =
    "* Circuit name: rerodu_output\n"
    "C1 N001 InA {C1}\n"
    "R1 N002 0 {R1}\n"
    "C2 N003 N002 {C2}\n"
    "C3 OutA N004 {C3}\n"
    "R2 OutA 0 {R2}\n"
    "R3 N003 N005 {R3}\n"
    "XU1 N004 N003 N004 ideal_opamp\n"
    "R1.XU2 0 N002 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "R2.XU2 N001 N002 {RPOT_LEVEL*(1-POSITION_RPOT_LEVEL)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The level pot sits before the follower, so the output drive does not depend on its setting. At
// position 0.5 both halves are 50001 ohms, and with R1 across the lower one about 0.49 of the
// signal reaches N002. C3 and R2 set a low corner near 3.4 Hz for an unloaded output, and a load
// on OutA raises it.
const netlistPartData rerodu_output_parts[] = {
    { "C1", 1e-06, "", 0 },
    { "R1", 1000000, "", 0 },
    { "C2", 1e-06, "", 0 },
    { "C3", 1e-06, "", 0 },
    { "R2", 47000, "", 0 },
    { "R3", 1000000, "", 0 },
    { "RPOT_LEVEL", 100000, "", 1 },
    { "POSITION_RPOT_LEVEL", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const rerodu_output_outputs[] = { "OutA" };
const char* const rerodu_output_inputs[] = { "InA", "N005" };

// ---------------------------------------------------------------- rerodu_input
const char* const rerodu_input_smallSignal =
    "* Circuit name: rerodu_input\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 InA 0 {R1}\n"
    "R2 N001 N002 {R2}\n"
    "C1 N004 N003 {C1}\n"
    "C2 OutA N004 {C2}\n"
    "R3 0 N004 {R3}\n"
    "R4 OutA N001 {R4}\n"
    "V1 N001 0 4.5\n"
    "C3 N002 InA {C3}\n"
    "XU1 N003 N002 N003 ideal_opamp\n";
// The follower input is biased at 4.5 V through R2. Past the output capacitors R3 holds N004 at 0
// V, while R4 ties OutA back to N001, so OutA rests at 4.5 V again and can feed a stage that
// expects that bias.
const char* const rerodu_input_withoutCapacitors =
    "* Circuit name: rerodu_input\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 InA 0 {R1}\n"
    "R2 N001 N002 {R2}\n"
    "R3 0 N004 {R3}\n"
    "R4 OutA N001 {R4}\n"
    "V1 N001 0 4.5\n"
    "XU1 N003 N002 N003 ideal_opamp\n";
const char* const rerodu_input_dcSweep =
    "* Circuit name: rerodu_input\n"
    "R1 InA 0 {R1}\n"
    "R2 N001 N002 {R2}\n"
    "C1 N004 N003 {C1}\n"
    "C2 OutA N004 {C2}\n"
    "R3 0 N004 {R3}\n"
    "R4 OutA N001 {R4}\n"
    "C3 N002 InA {C3}\n"
    "XU1 N003 N002 N003 ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// For audio R1 and R2 are in parallel at the input, 2200000 * 1000000 / 3200000 = 687500 ohms, so
// lowering either one loads the source more. C1 and C2 are in series towards OutA, with R3 giving
// the node between them a DC path.
const netlistPartData rerodu_input_parts[] = {
    { "R1", 2200000, "", 0 },
    { "R2", 1000000, "", 0 },
    { "C1", 1e-06, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "R3", 1000000, "", 0 },
    { "R4", 1000000, "", 0 },
    { "C3", 1e-06, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const rerodu_input_outputs[] = { "OutA" };
const char* const rerodu_input_inputs[] = { "InA", "N001" };
} // namespace

namespace netlistdata
{
// Values are matched to the fields of netlistModelData by position. The three netlist texts have
// the same type, so swapping two of them still compiles and would hand the wrong text to an
// analysis. A const object at namespace scope is private to its file unless an earlier declaration
// marks it extern, so such a declaration has to come before this point for other files to link to
// the record.
const netlistModelData orvwah_input = {
    "orvwah_input",
    "Input stage of the Orvund Wah.",
    "transistor wah input",
    "Transistors",
    "140618",
    1,
    orvwah_input_smallSignal,
    orvwah_input_withoutCapacitors,
    orvwah_input_dcSweep,
    orvwah_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    orvwah_input_outputs,
    orvwah_input_inputs,
    {},
    {},
    false
};

const netlistModelData orvwah_wah = {
    "orvwah_wah",
    "Filter stage of the Orvund Wah.",
    "transistor wah",
    "Transistors",
    "140618",
    1,
    orvwah_wah_smallSignal,
    orvwah_wah_withoutCapacitors,
    orvwah_wah_dcSweep,
    orvwah_wah_parts,
    {},
    netlistHasInA | netlistHasOutA,
    orvwah_wah_outputs,
    orvwah_wah_inputs,
    {},
    {},
    false
};

// The flags cover only nodes called In or Out. The bias node N004 is in the input list but has no
// flag, so the number of flags and the length of the lists can differ.
const netlistModelData divuvaz_input = {
    "divuvaz_input",
    "Input stage of the Divuvaz",
    "opamp buffer",
    "Opamps",
    "141218",
    5,
    divuvaz_input_smallSignal,
    divuvaz_input_withoutCapacitors,
    divuvaz_input_dcSweep,
    divuvaz_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    divuvaz_input_outputs,
    divuvaz_input_inputs,
    {},
    {},
    false
};

const netlistModelData divuvaz_bbd_input_lpf = {
    "divuvaz_bbd_input_lpf",
    "BBD LPF",
    "opamp buffer lpf",
    "Opamps",
    "141218",
    5,
    divuvaz_bbd_input_lpf_smallSignal,
    divuvaz_bbd_input_lpf_withoutCapacitors,
    divuvaz_bbd_input_lpf_dcSweep,
    divuvaz_bbd_input_lpf_parts,
    {},
    netlistHasInA | netlistHasOutA,
    divuvaz_bbd_input_lpf_outputs,
    divuvaz_bbd_input_lpf_inputs,
    {},
    {},
    false
};

const netlistModelData divuvaz_bbd_output_lpf = {
    "divuvaz_bbd_output_lpf",
    "BBD LPF",
    "opamp buffer lpf",
    "Opamps",
    "141218",
    5,
    divuvaz_bbd_output_lpf_smallSignal,
    divuvaz_bbd_output_lpf_withoutCapacitors,
    divuvaz_bbd_output_lpf_dcSweep,
    divuvaz_bbd_output_lpf_parts,
    {},
    netlistHasInA | netlistHasOutA,
    divuvaz_bbd_output_lpf_outputs,
    divuvaz_bbd_output_lpf_inputs,
    {},
    {},
    false
};

const netlistModelData divuvaz_expander_buffer = {
    "divuvaz_expander_buffer",
    "BBD LPF",
    "opamp buffer lpf",
    "Opamps",
    "141218",
    5,
    divuvaz_expander_buffer_smallSignal,
    divuvaz_expander_buffer_withoutCapacitors,
    divuvaz_expander_buffer_dcSweep,
    divuvaz_expander_buffer_parts,
    {},
    netlistHasInA | netlistHasOutA,
    divuvaz_expander_buffer_outputs,
    divuvaz_expander_buffer_inputs,
    {},
    {},
    false
};

const netlistModelData divuvaz_tone = {
    "divuvaz_tone",
    "Divuvaz tone control",
    "opamp buffer tone control",
    "Opamps",
    "141218",
    5,
    divuvaz_tone_smallSignal,
    divuvaz_tone_withoutCapacitors,
    divuvaz_tone_dcSweep,
    divuvaz_tone_parts,
    {},
    netlistHasInA | netlistHasOutA,
    divuvaz_tone_outputs,
    divuvaz_tone_inputs,
    {},
    {},
    false
};

// The only record here with two signal inputs. Its four flags have to agree with the InA, InB,
// OutA and OutB entries of the node lists, so a node added or removed there needs its flag changed
// too.
const netlistModelData divuvaz_output = {
    "divuvaz_output",
    "Divuvaz output and feedback",
    "opamp buffer tone control",
    "Opamps",
    "141218",
    1,
    divuvaz_output_smallSignal,
    divuvaz_output_withoutCapacitors,
    divuvaz_output_dcSweep,
    divuvaz_output_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    divuvaz_output_outputs,
    divuvaz_output_inputs,
    {},
    {},
    false
};

// One signal input but two outputs, hence netlistHasOutB without netlistHasInB.
const netlistModelData divuvaz_input_network = {
    "divuvaz_input_network",
    "Divuvaz loop input shape",
    "opamp buffer shape control",
    "Opamps",
    "141218",
    1,
    divuvaz_input_network_smallSignal,
    divuvaz_input_network_withoutCapacitors,
    divuvaz_input_network_dcSweep,
    divuvaz_input_network_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutB,
    divuvaz_input_network_outputs,
    divuvaz_input_network_inputs,
    {},
    {},
    false
};

const netlistModelData rerodu_output = {
    "rerodu_output",
    "Rerodu output level",
    "opamp level",
    "Opamps",
    "141219",
    5,
    rerodu_output_smallSignal,
    rerodu_output_withoutCapacitors,
    rerodu_output_dcSweep,
    rerodu_output_parts,
    {},
    netlistHasInA | netlistHasOutA,
    rerodu_output_outputs,
    rerodu_output_inputs,
    {},
    {},
    false
};

// Shares its search words and group with rerodu_output, so only the name and description tell the
// two apart in text.
const netlistModelData rerodu_input = {
    "rerodu_input",
    "Rerodu input buffer",
    "opamp level",
    "Opamps",
    "141219",
    5,
    rerodu_input_smallSignal,
    rerodu_input_withoutCapacitors,
    rerodu_input_dcSweep,
    rerodu_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    rerodu_input_outputs,
    rerodu_input_inputs,
    {},
    {},
    false
};
} // namespace netlistdata
