/*
 * Describes small audio stages as constant data: op-amp buffers and gain stages, a two-transistor
 * distortion stage, single-transistor output stages and one purely passive network. Each has three
 * SPICE texts (full, without capacitors, and for a DC sweep), a table of part values for the
 * {NAME} placeholders, and lists of input and output nodes. A netlistModelData object in
 * netlistdata collects the pieces, together with node aliases and options where a circuit has
 * them. The texts of a circuit repeat its part lines, so wiring changes have to be carried through
 * all of them.
 */
#include "common/netlists/pedaldata.h"

// Op-amp buffers of the lh family, the om distortion stages and the p90 input and output stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- lh1000_input
const char* const lh1000_input_smallSignal =
    "* Circuit name: lh1000_input\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "C1 N001 InA {C1}\n"
    "R3 N002 N001 {R3}\n"
    "C3 N002 0 {C3}\n"
    "R1 N001 0 {R1}\n"
    "R2 InA 0 {R2}\n"
    "XU1 OutA N002 OutA ideal_opamp\n";
// Op-amp pins run inverting, non-inverting, output; naming OutA first and last therefore makes a
// follower. Without C1 the input is cut off, and R3 and R1 hold N002, and so OutA, at 0 V.
const char* const lh1000_input_withoutCapacitors =
    "* Circuit name: lh1000_input\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R3 N002 N001 {R3}\n"
    "R1 N001 0 {R1}\n"
    "R2 InA 0 {R2}\n"
    "XU1 OutA N002 OutA ideal_opamp\n";
const char* const lh1000_input_dcSweep =
    "* Circuit name: lh1000_input\n"
    "C1 N001 InA {C1}\n"
    "R3 N002 N001 {R3}\n"
    "C3 N002 0 {C3}\n"
    "R1 N001 0 {R1}\n"
    "R2 InA 0 {R2}\n"
    "XU1 OutA N002 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C1 with R1 passes everything above about 0.07 Hz, and R3 with C3 rolls off near 159 kHz, so the
// audio band goes through at gain 1. R1 and R2 appear in parallel to the source, giving an input
// impedance of about 1.1 megohms.
const netlistPartData lh1000_input_parts[] = {
    { "C1", 1e-06, "", 0 },
    { "R3", 10000, "", 0 },
    { "C3", 1e-10, "", 0 },
    { "R1", 2200000, "", 0 },
    { "R2", 2200000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const lh1000_input_outputs[] = { "OutA" };
const char* const lh1000_input_inputs[] = { "InA" };

// ---------------------------------------------------------------- lh1000_preoutbuffer
const char* const lh1000_preoutbuffer_smallSignal =
    "* Circuit name: lh1000_preoutbuffer\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N003 0 {R2}\n"
    "C2 N005 N004 {C2}\n"
    "R3 N005 0 {R3}\n"
    "R4 N006 N005 {R4}\n"
    "C3 N006 0 {C3}\n"
    "C4 N007 N006 {C4}\n"
    "R6 OutA N007 {R6}\n"
    "R7 0 OutA {R7}\n"
    "XU1 N004 N003 N004 ideal_opamp\n";
// Dropping C1, C2 and C4 cuts the chain into separate DC islands. R2, R3 and R7 each tie one of
// them to ground, so the follower and OutA rest at 0 V.
const char* const lh1000_preoutbuffer_withoutCapacitors =
    "* Circuit name: lh1000_preoutbuffer\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N003 0 {R2}\n"
    "R3 N005 0 {R3}\n"
    "R4 N006 N005 {R4}\n"
    "R6 OutA N007 {R6}\n"
    "R7 0 OutA {R7}\n"
    "XU1 N004 N003 N004 ideal_opamp\n";
const char* const lh1000_preoutbuffer_dcSweep =
    "* Circuit name: lh1000_preoutbuffer\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N003 0 {R2}\n"
    "C2 N005 N004 {C2}\n"
    "R3 N005 0 {R3}\n"
    "R4 N006 N005 {R4}\n"
    "C3 N006 0 {C3}\n"
    "C4 N007 N006 {C4}\n"
    "R6 OutA N007 {R6}\n"
    "R7 0 OutA {R7}\n"
    "XU1 N004 N003 N004 ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The stage attenuates heavily although its op-amp has gain 1. The 38k source, R1 and R2 pass 20 /
// 140 = 1/7 to the follower; after it R4, R6 and R7 pass 1000 / 11100, about 0.09. Together that
// is about 0.013, or -38 dB. The source resistance is part of the first divider, so changing it
// shifts both the level and the low cut of about 11 Hz set by C1.
const netlistPartData lh1000_preoutbuffer_parts[] = {
    { "C1", 1e-07, "", 0 },
    { "R1", 82000, "", 0 },
    { "R2", 20000, "", 0 },
    { "C2", 0.00022, "", 0 },
    { "R3", 100000, "", 0 },
    { "R4", 100, "", 0 },
    { "C3", 2e-10, "", 0 },
    { "C4", 0.00022, "", 0 },
    { "R6", 10000, "", 0 },
    { "R7", 1000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const lh1000_preoutbuffer_outputs[] = { "OutA" };
const char* const lh1000_preoutbuffer_inputs[] = { "InA" };

// ---------------------------------------------------------------- lh1000_preoutbuffer_a
const char* const lh1000_preoutbuffer_a_smallSignal =
    "* Circuit name: lh1000_preoutbuffer_a\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N003 0 {R2}\n"
    "XU1 OutA N003 OutA ideal_opamp\n";
// This is the front half of lh1000_preoutbuffer, ending at the follower output, which is N004
// there and OutA here. Splitting at that point changes nothing, because an ideal op-amp output is
// not affected by its load.
const char* const lh1000_preoutbuffer_a_withoutCapacitors =
    "* Circuit name: lh1000_preoutbuffer_a\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N003 0 {R2}\n"
    "XU1 OutA N003 OutA ideal_opamp\n";
const char* const lh1000_preoutbuffer_a_dcSweep =
    "* Circuit name: lh1000_preoutbuffer_a\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 N002 N001 {C1}\n"
    "R1 N003 N002 {R1}\n"
    "R2 N003 0 {R2}\n"
    "XU1 OutA N003 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// These values match the same-named rows of lh1000_preoutbuffer_parts. Keep them equal, or the two
// halves no longer multiply to the result of the whole: 1/7 here times about 0.09 in
// lh1000_preoutbuffer_b.
const netlistPartData lh1000_preoutbuffer_a_parts[] = {
    { "C1", 1e-07, "", 0 },
    { "R1", 82000, "", 0 },
    { "R2", 20000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const lh1000_preoutbuffer_a_outputs[] = { "OutA" };
const char* const lh1000_preoutbuffer_a_inputs[] = { "InA" };

// ---------------------------------------------------------------- lh1000_preoutbuffer_b
const char* const lh1000_preoutbuffer_b_smallSignal =
    "* Circuit name: lh1000_preoutbuffer_b\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "C2 N001 InA {C2}\n"
    "R3 N001 0 {R3}\n"
    "R4 N002 N001 {R4}\n"
    "C3 N002 0 {C3}\n"
    "C4 N003 N002 {C4}\n"
    "R6 OutA N003 {R6}\n"
    "R7 0 OutA {R7}\n";
// InA connects to nothing but its source once C2 is gone, and the resistors pull the remaining
// nodes to 0 V.
const char* const lh1000_preoutbuffer_b_withoutCapacitors =
    "* Circuit name: lh1000_preoutbuffer_b\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R3 N001 0 {R3}\n"
    "R4 N002 N001 {R4}\n"
    "R6 OutA N003 {R6}\n"
    "R7 0 OutA {R7}\n";
const char* const lh1000_preoutbuffer_b_dcSweep =
    "* Circuit name: lh1000_preoutbuffer_b\n"
    "C2 N001 InA {C2}\n"
    "R3 N001 0 {R3}\n"
    "R4 N002 N001 {R4}\n"
    "C3 N002 0 {C3}\n"
    "C4 N003 N002 {C4}\n"
    "R6 OutA N003 {R6}\n"
    "R7 0 OutA {R7}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The passive second half of lh1000_preoutbuffer, with N005 to N007 renumbered N001 to N003. It
// has no op-amp row and no source resistance, since the follower in front of it drives it as an
// ideal source would. R7 / (R4 + R6 + R7) = 1000 / 11100 sets the level.
const netlistPartData lh1000_preoutbuffer_b_parts[] = {
    { "C2", 0.00022, "", 0 },
    { "R3", 100000, "", 0 },
    { "R4", 100, "", 0 },
    { "C3", 2e-10, "", 0 },
    { "C4", 0.00022, "", 0 },
    { "R6", 10000, "", 0 },
    { "R7", 1000, "", 0 },
};
const char* const lh1000_preoutbuffer_b_outputs[] = { "OutA" };
const char* const lh1000_preoutbuffer_b_inputs[] = { "InA" };

// ---------------------------------------------------------------- lh_postlimiter
const char* const lh_postlimiter_smallSignal =
    "* Circuit name: lh_postlimiter\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 OutA N002 {C1}\n"
    "R1 OutA N002 {R1}\n"
    "R2 0 N002 {R2}\n"
    "XU1 N002 N001 OutA ideal_opamp\n";
// C1 only shapes the high end, so InA stays connected and the gain of 11 holds at DC. An offset of
// 10 mV at the input becomes 110 mV at OutA.
const char* const lh_postlimiter_withoutCapacitors =
    "* Circuit name: lh_postlimiter\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R1 OutA N002 {R1}\n"
    "R2 0 N002 {R2}\n"
    "XU1 N002 N001 OutA ideal_opamp\n";
const char* const lh_postlimiter_dcSweep =
    "* Circuit name: lh_postlimiter\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "C1 OutA N002 {C1}\n"
    "R1 OutA N002 {R1}\n"
    "R2 0 N002 {R2}\n"
    "XU1 N002 N001 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The gain is 1 + R1 / R2 = 1 + 10000 / 1000 = 11, about 20.8 dB. C1 across R1 brings it down
// towards 1 above about 159 kHz. The 38k source resistance does not change the gain, because the
// ideal op-amp input draws no current.
const netlistPartData lh_postlimiter_parts[] = {
    { "C1", 1e-10, "", 0 },
    { "R1", 10000, "", 0 },
    { "R2", 1000, "", 0 },
    { "META_OUTZ_RInA", 38000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const lh_postlimiter_outputs[] = { "OutA" };
const char* const lh_postlimiter_inputs[] = { "InA" };

// ---------------------------------------------------------------- lh_lastdriver
const char* const lh_lastdriver_smallSignal =
    "* Circuit name: lh_lastdriver\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 OutA 0 {R1}\n"
    "C1 OutA N007 {C1}\n"
    "C2 N005 N006 {C2}\n"
    "R2 N005 N007 {R2}\n"
    "R3 N007 N006 {R3}\n"
    "C3 N006 N008 {C3}\n"
    "R4 N008 0 {R4}\n"
    "R6 N004 0 {R6}\n"
    "C4 N004 N003 {C4}\n"
    "R7 N003 N002 {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N002 N001 {R9}\n"
    "C5 N001 InA {C5}\n"
    "XU1 N006 N004 N005 ideal_opamp\n";
// R6 is needed to hold the op-amp input at 0 V once C4 is open. R4 then ends at an open node, so
// no current flows in the feedback path and the output rests at 0 V too.
const char* const lh_lastdriver_withoutCapacitors =
    "* Circuit name: lh_lastdriver\n"
    "VA InA 0 SINE(0 0.1 1000) AC 1\n"
    "R1 OutA 0 {R1}\n"
    "R2 N005 N007 {R2}\n"
    "R3 N007 N006 {R3}\n"
    "R4 N008 0 {R4}\n"
    "R6 N004 0 {R6}\n"
    "R7 N003 N002 {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N002 N001 {R9}\n"
    "XU1 N006 N004 N005 ideal_opamp\n";
const char* const lh_lastdriver_dcSweep =
    "* Circuit name: lh_lastdriver\n"
    "R1 OutA 0 {R1}\n"
    "C1 OutA N007 {C1}\n"
    "C2 N005 N006 {C2}\n"
    "R2 N005 N007 {R2}\n"
    "R3 N007 N006 {R3}\n"
    "C3 N006 N008 {C3}\n"
    "R4 N008 0 {R4}\n"
    "R6 N004 0 {R6}\n"
    "C4 N004 N003 {C4}\n"
    "R7 N003 N002 {R7}\n"
    "R8 N002 0 {R8}\n"
    "R9 N002 N001 {R9}\n"
    "C5 N001 InA {C5}\n"
    "XU1 N006 N004 N005 ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The input network and the op-amp nearly cancel. R9 into R8, loaded by R7 and R6, passes about
// 0.331, and R7 into R6 passes 0.909, so 0.301 reaches the op-amp. The gain of 1 + 36000 / 15000 =
// 3.4 brings the total to about 1.02. R3 takes its feedback from N007, behind R2, so R2 does not
// lower the output level, while C2 goes straight to the op-amp output and reduces the gain above
// about 65 kHz.
const netlistPartData lh_lastdriver_parts[] = {
    { "R1", 100000, "", 0 },
    { "C1", 0.00022, "", 0 },
    { "C2", 6.8e-11, "", 0 },
    { "R2", 100, "", 0 },
    { "R3", 36000, "", 0 },
    { "C3", 0.00022, "", 0 },
    { "R4", 15000, "", 0 },
    { "R6", 100000, "", 0 },
    { "C4", 0.00022, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 1000, "", 0 },
    { "R9", 2000, "", 0 },
    { "C5", 0.00022, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const lh_lastdriver_outputs[] = { "OutA" };
const char* const lh_lastdriver_inputs[] = { "InA" };

// ---------------------------------------------------------------- om_input
const char* const om_input_smallSignal =
    "* Circuit name: om_input\n"
    "C1 N003 InA {C1}\n"
    "VA InA 0 AC 1\n"
    "V2 N005 0 4.5\n"
    "R1 N004 N003 {R1}\n"
    "R3 InA 0 {R3}\n"
    "R2 N004 N005 {R2}\n"
    "C2 N005 0 {C2}\n"
    "C3 SlewRateOutA N001 {C3}\n"
    "R4 N001 N002 {R4}\n"
    "C4 N002 0 {C4}\n"
    ";___strategy passive\n"
    "XU1 N001 N004 SlewRateOutA ideal_opamp\n"
    "R1.XU2 N001 SlewRateOutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 OutA SlewRateOutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
// R2 still feeds the 4.5 V bias to N004. With C4 open the gain is 1 whatever the pot position, so
// SlewRateOutA and OutA rest at 4.5 V.
const char* const om_input_withoutCapacitors =
    "* Circuit name: om_input\n"
    "VA InA 0 AC 1\n"
    "V2 N005 0 4.5\n"
    "R1 N004 N003 {R1}\n"
    "R3 InA 0 {R3}\n"
    "R2 N004 N005 {R2}\n"
    "R4 N001 N002 {R4}\n"
    ";___strategy passive\n"
    "XU1 N001 N004 SlewRateOutA ideal_opamp\n"
    "R1.XU2 N001 SlewRateOutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 OutA SlewRateOutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n";
const char* const om_input_dcSweep =
    "* Circuit name: om_input\n"
    "C1 N003 InA {C1}\n"
    "R1 N004 N003 {R1}\n"
    "R3 InA 0 {R3}\n"
    "R2 N004 N005 {R2}\n"
    "C2 N005 0 {C2}\n"
    "C3 SlewRateOutA N001 {C3}\n"
    "R4 N001 N002 {R4}\n"
    "C4 N002 0 {C4}\n"
    ";___strategy passive\n"
    "XU1 N001 N004 SlewRateOutA ideal_opamp\n"
    "R1.XU2 N001 SlewRateOutA {RPOT_GAIN*POSITION_RPOT_GAIN+1}\n"
    "R2.XU2 OutA SlewRateOutA {RPOT_GAIN*(1-POSITION_RPOT_GAIN)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// At position 1 the gain is 1 + 50001 / 5600, about 9.9; at position 0 it is close to 1. The tiny
// C1 against R1 + R2 cuts below about 330 Hz, well above the 13 Hz corner of R4 and C4, so C1
// decides the low end. C3 across the pot lowers the gain above about 14.5 kHz at full setting.
const netlistPartData om_input_parts[] = {
    { "C1", 2.2e-10, "", 0 },
    { "R1", 10000, "", 0 },
    { "R3", 2200000, "", 0 },
    { "R2", 2200000, "", 0 },
    { "C2", 2.2e-06, "", 0 },
    { "C3", 2.2e-10, "", 0 },
    { "R4", 5600, "", 0 },
    { "C4", 2.2e-06, "", 0 },
    { "RPOT_GAIN", 50000, "", 15 },
    { "POSITION_RPOT_GAIN", 1, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const om_input_outputs[] = { "OutA" };
// N005 is listed beside the signal input because it is the 4.5 V bias node, held by its own source
// in the full text.
const char* const om_input_inputs[] = { "InA", "N005" };

// ---------------------------------------------------------------- om_stage1
const char* const om_stage1_smallSignal =
    "* Circuit name: om_stage1\n"
    "VA InA 0 SINE(0 1 1000) AC 1\n"
    "R1 N003 InA {META_OUTZ_RInA}\n"
    "R2 N004 N003 {R2}\n"
    "C1 dcinput N004 {C1}\n"
    "R3 dcinput N005 {R3}\n"
    "C2 N005 0 {C2}\n"
    "v90 N001 0 {v90}\n"
    "R5 N001 N002 {R5}\n"
    "Q2 N002 dcinput 0 0 BC547a\n"
    "J1 OutA N002 N005 j201\n"
    "R4 N001 OutA {R4}\n"
    "R6 N005 0 {R6}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ".model NJF NJF\n"
    ".model PJF PJF\n"
    ";ac oct 40 4 40k\n"
    ".model bc547a NPN BF=400 NE=1.3 ISE=10.3F IKF=50M IS=10F VAF=80 ikr=12m BR=9.5 NC=2 VAR=10 RB=280 RE=1 RC=40 VJE=.48 tr=.3u tf=.5n cje=12p vje=.48 mje=.5 cjc=6p vjc=.7 mjc=.33 isc=47p kf=2f\n"
    ".MODEL J201 NJF (VTO=-0.8 BETA=0.94M LAMBDA=2M IS=114.5F RD=1 RS=1 CGD=4.667P CGS=2.992P M=.2271 PB=.5 FC=.5 VTOTC=-2.5M BETATCE=-.5 KF=604.2E-18)\n"
    ";tran 0.1\n";
// The bias regulates itself: J1's source voltage at N005 returns through R3 to the base of Q2. If
// the collector of Q2 rises, J1 lifts N005, Q2 gets more base current and pulls its collector back
// down. In the full text C2 holds N005 steady for audio, so this loop acts on the bias and not on
// the signal. SPICE ignores case, which is why BC547a and j201 find their model cards.
const char* const om_stage1_withoutCapacitors =
    "* Circuit name: om_stage1\n"
    "VA InA 0 SINE(0 1 1000) AC 1\n"
    "R1 N003 InA {META_OUTZ_RInA}\n"
    "R2 N004 N003 {R2}\n"
    "R3 dcinput N005 {R3}\n"
    "v90 N001 0 {v90}\n"
    "R5 N001 N002 {R5}\n"
    "Q2 N002 dcinput 0 0 BC547a\n"
    "J1 OutA N002 N005 j201\n"
    "R4 N001 OutA {R4}\n"
    "R6 N005 0 {R6}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ".model NJF NJF\n"
    ".model PJF PJF\n"
    ";ac oct 40 4 40k\n"
    ".model bc547a NPN BF=400 NE=1.3 ISE=10.3F IKF=50M IS=10F VAF=80 ikr=12m BR=9.5 NC=2 VAR=10 RB=280 RE=1 RC=40 VJE=.48 tr=.3u tf=.5n cje=12p vje=.48 mje=.5 cjc=6p vjc=.7 mjc=.33 isc=47p kf=2f\n"
    ".MODEL J201 NJF (VTO=-0.8 BETA=0.94M LAMBDA=2M IS=114.5F RD=1 RS=1 CGD=4.667P CGS=2.992P M=.2271 PB=.5 FC=.5 VTOTC=-2.5M BETATCE=-.5 KF=604.2E-18)\n"
    ";tran 0.1\n";
// R2 is wired straight to dcinput here instead of to N004, which bridges the place of C1 so that a
// DC level at InA can reach the base. The source sweeps InA itself, through 25k + 22k = 47k. Do
// not copy the R2 line from the other two texts, or the base loses its drive.
const char* const om_stage1_dcSweep =
    "* Circuit name: om_stage1\n"
    "R1 N003 InA {META_OUTZ_RInA}\n"
    "R2 dcinput N003 {R2}\n"
    "R3 dcinput N005 {R3}\n"
    "v90 N001 0 {v90}\n"
    "R5 N001 N002 {R5}\n"
    "Q2 N002 dcinput 0 0 BC547a\n"
    "J1 OutA N002 N005 j201\n"
    "R4 N001 OutA {R4}\n"
    "R6 N005 0 {R6}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ".model NJF NJF\n"
    ".model PJF PJF\n"
    ";ac oct 40 4 40k\n"
    ".model bc547a NPN BF=400 NE=1.3 ISE=10.3F IKF=50M IS=10F VAF=80 ikr=12m BR=9.5 NC=2 VAR=10 RB=280 RE=1 RC=40 VJE=.48 tr=.3u tf=.5n cje=12p vje=.48 mje=.5 cjc=6p vjc=.7 mjc=.33 isc=47p kf=2f\n"
    ".MODEL J201 NJF (VTO=-0.8 BETA=0.94M LAMBDA=2M IS=114.5F RD=1 RS=1 CGD=4.667P CGS=2.992P M=.2271 PB=.5 FC=.5 VTOTC=-2.5M BETATCE=-.5 KF=604.2E-18)\n"
    ";tran 0.1\n"
    "VDCINPUT InA 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Q2 and J1 have no rows, as their models are written into the texts; replacing a transistor means
// editing all three. R5 and R4 are the loads of Q2 and J1. Both devices invert, so OutA moves in
// phase with InA.
const netlistPartData om_stage1_parts[] = {
    { "R2", 22000, "", 0 },
    { "C1", 4.7e-08, "", 0 },
    { "R3", 220000, "", 0 },
    { "C2", 2.2e-06, "", 0 },
    { "v90", 9, "", 0 },
    { "R5", 10000, "", 0 },
    { "R4", 5600, "", 0 },
    { "R6", 2200, "", 0 },
    { "META_OUTZ_RInA", 25000, "", 0 },
    { "SLEW_RATE", 500000, "", 0 },
};
const char* const om_stage1_outputs[] = { "OutA" };
const char* const om_stage1_inputs[] = { "InA", "N001" };
// Pairs the name cathode with node 0, the ground where the emitter of Q2 sits. None of the three
// texts has a node called cathode.
const netlistAliasData om_stage1_aliases[] = {
    { "cathode", "0" },
};

// ---------------------------------------------------------------- om_output
const char* const om_output_smallSignal =
    "* Circuit name: om_output\n"
    "VA InA 0 AC 1\n"
    "V2 N007 0 4.5\n"
    "R5 N001 InA {R5}\n"
    "C3 N002 N001 {C3}\n"
    "R6 N003 N002 {R6}\n"
    "C5 N003 N008 {C5}\n"
    "R1 N004 N003 {R1}\n"
    "C1 N006 N005 {C1}\n"
    "R2 OutA N006 {R2}\n"
    "R3 OutA 0 {R3}\n"
    "XU1 N004 N007 N005 ideal_opamp\n"
    "R1.XU3 N008 0 {RPOT_TONE*POSITION_RPOT_TONE+1}\n"
    "R1.XU2 N005 N004 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n";
// The op-amp output rests at 4.5 V, while R3 keeps OutA at 0 V; C1 carries that difference in the
// full text.
const char* const om_output_withoutCapacitors =
    "* Circuit name: om_output\n"
    "VA InA 0 AC 1\n"
    "V2 N007 0 4.5\n"
    "R5 N001 InA {R5}\n"
    "R6 N003 N002 {R6}\n"
    "R1 N004 N003 {R1}\n"
    "R2 OutA N006 {R2}\n"
    "R3 OutA 0 {R3}\n"
    "XU1 N004 N007 N005 ideal_opamp\n"
    "R1.XU3 N008 0 {RPOT_TONE*POSITION_RPOT_TONE+1}\n"
    "R1.XU2 N005 N004 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n";
const char* const om_output_dcSweep =
    "* Circuit name: om_output\n"
    "R5 N001 InA {R5}\n"
    "C3 N002 N001 {C3}\n"
    "R6 N003 N002 {R6}\n"
    "C5 N003 N008 {C5}\n"
    "R1 N004 N003 {R1}\n"
    "C1 N006 N005 {C1}\n"
    "R2 OutA N006 {R2}\n"
    "R3 OutA 0 {R3}\n"
    "XU1 N004 N007 N005 ideal_opamp\n"
    "R1.XU3 N008 0 {RPOT_TONE*POSITION_RPOT_TONE+1}\n"
    "R1.XU2 N005 N004 {RPOT_LEVEL*POSITION_RPOT_LEVEL+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Inverting stage with both pots wired as variable resistors, so each has just one half in the
// texts. At level 0.5 the gain is 25001 / (R5 + R6 + R1) = 25001 / 178000, about 0.14, and R2 into
// R3 leaves about 0.13 at OutA. Level 0 is nearly silent. C5 shunts treble to ground through the
// tone pot: a lower position leaves less resistance and cuts more. At 0.5 the cut starts near 420
// Hz and levels off above about 1.1 kHz.
const netlistPartData om_output_parts[] = {
    { "R5", 10000, "", 0 },
    { "C3", 1.5e-07, "", 0 },
    { "R6", 100000, "", 0 },
    { "C5", 5.6e-09, "", 0 },
    { "R1", 68000, "", 0 },
    { "C1", 2.2e-06, "", 0 },
    { "R2", 2200, "", 0 },
    { "R3", 22000, "", 0 },
    { "RPOT_LEVEL", 50000, "", 15 },
    { "POSITION_RPOT_LEVEL", 0.5, "", 0 },
    { "RPOT_TONE", 50000, "", 15 },
    { "POSITION_RPOT_TONE", 0.5, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const om_output_outputs[] = { "OutA" };
const char* const om_output_inputs[] = { "InA", "N007" };

// ---------------------------------------------------------------- p90input
const char* const p90input_smallSignal =
    "* Circuit name: p90input\n"
    "C1 N001 P001 {C1}\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 3\n"
    "R2 N001 v3 {R2}\n"
    "R1 P001 InA {R1}\n"
    "XU1 OutA N001 OutA ideal_opamp\n";
// R2 holds the follower input at the 3 V on v3, so OutA rests at 3 V.
const char* const p90input_withoutCapacitors =
    "* Circuit name: p90input\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 3\n"
    "R2 N001 v3 {R2}\n"
    "R1 P001 InA {R1}\n"
    "XU1 OutA N001 OutA ideal_opamp\n";
const char* const p90input_dcSweep =
    "* Circuit name: p90input\n"
    "C1 N001 P001 {C1}\n"
    "R2 N001 v3 {R2}\n"
    "R1 P001 InA {R1}\n"
    "XU1 OutA N001 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// C1 with R1 + R2 (480k) forms the high pass, at about 33 Hz. Above it 470 / 480, about 0.98,
// reaches the follower.
const netlistPartData p90input_parts[] = {
    { "C1", 1e-08, "", 0 },
    { "R2", 470000, "", 0 },
    { "R1", 10000, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const p90input_outputs[] = { "OutA" };
const char* const p90input_inputs[] = { "InA", "v3" };

// ---------------------------------------------------------------- p90output
const char* const p90output_smallSignal =
    "* Circuit name: p90output\n"
    "VA dcinput 0 AC 1\n"
    "v90 N001 0 {v90}\n"
    "R1 InA dcinput {R1}\n"
    "R2 cathode 0 {R2}\n"
    "R3 InA cathode {R3}\n"
    "C1 OutC cathode {C1}\n"
    "R4 OutC 0 {R4}\n"
    "Q2 cathode InA N001 0 PNP\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ";ac oct 40 4 40k\n";
// The bias path of Q2 contains no capacitor and survives whole: R1 and R3 set the base, R2 loads
// the collector. R4 is left on its own and holds OutC at 0 V.
const char* const p90output_withoutCapacitors =
    "* Circuit name: p90output\n"
    "VA dcinput 0 AC 1\n"
    "v90 N001 0 {v90}\n"
    "R1 InA dcinput {R1}\n"
    "R2 cathode 0 {R2}\n"
    "R3 InA cathode {R3}\n"
    "R4 OutC 0 {R4}\n"
    "Q2 cathode InA N001 0 PNP\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ";ac oct 40 4 40k\n";
// The drive enters at dcinput and passes R1 to reach the base, just as the signal does. C1 and R4
// are dropped because no direct current flows into them, so the result is read at cathode rather
// than OutC. The v90 supply has to stay, or Q2 would have no bias.
const char* const p90output_dcSweep =
    "* Circuit name: p90output\n"
    "v90 N001 0 {v90}\n"
    "R1 InA dcinput {R1}\n"
    "R2 cathode 0 {R2}\n"
    "R3 InA cathode {R3}\n"
    "Q2 cathode InA N001 0 PNP\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ";ac oct 40 4 40k\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The v90 row is 3 V here, so go by the value and not by the name. R3 feeds the collector back to
// the base, and with R3 equal to R1 the inverting gain approaches 1 as the transistor's own gain
// grows. C1 into R4 adds a high pass at or below about 21 Hz.
const netlistPartData p90output_parts[] = {
    { "v90", 3, "", 0 },
    { "R1", 150000, "", 0 },
    { "R2", 56000, "", 0 },
    { "R3", 150000, "", 0 },
    { "C1", 5e-08, "", 0 },
    { "R4", 150000, "", 0 },
};
const char* const p90output_outputs[] = { "OutC" };
const char* const p90output_inputs[] = { "InA", "dcinput", "N001" };
// In these texts InA is the base of Q2 and the source sits on dcinput, on the far side of R1. The
// node called cathode is the collector of the PNP. The model sets netlistHasOutA although no text
// has a node OutA; the second pair supplies that name.
const netlistAliasData p90output_aliases[] = {
    { "InA", "dcinput" },
    { "cathode", "OutA" },
};

// ---------------------------------------------------------------- p90input_b
const char* const p90input_b_smallSignal =
    "* Circuit name: p90input_b\n"
    "C1 N003 P001 {C1}\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 3\n"
    "R2 N003 v3 {R2}\n"
    "R1 P001 InA {R1}\n"
    "R3 OutA N002 {R3}\n"
    "R4 N002 N001 {R4}\n"
    "C2 N001 0 {C2}\n"
    "XU1 N002 N003 OutA ideal_opamp\n";
// With C2 open, R3 and R4 carry no current, so the gain is 1 and OutA rests at the 3 V of v3.
const char* const p90input_b_withoutCapacitors =
    "* Circuit name: p90input_b\n"
    "VA InA 0 AC 1\n"
    "V2 v3 0 3\n"
    "R2 N003 v3 {R2}\n"
    "R1 P001 InA {R1}\n"
    "R3 OutA N002 {R3}\n"
    "R4 N002 N001 {R4}\n"
    "XU1 N002 N003 OutA ideal_opamp\n";
const char* const p90input_b_dcSweep =
    "* Circuit name: p90input_b\n"
    "C1 N003 P001 {C1}\n"
    "R2 N003 v3 {R2}\n"
    "R1 P001 InA {R1}\n"
    "R3 OutA N002 {R3}\n"
    "R4 N002 N001 {R4}\n"
    "C2 N001 0 {C2}\n"
    "XU1 N002 N003 OutA ideal_opamp\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// Unlike the plain follower of p90input, this stage lifts the treble. C2 keeps the gain at 1 for
// low notes; it rises from about 1.3 kHz and levels off above about 7.2 kHz at 1 + 10000 / 2200,
// about 5.5. The larger R2 moves the input high pass down to about 16 Hz.
const netlistPartData p90input_b_parts[] = {
    { "C1", 1e-08, "", 0 },
    { "R2", 1000000, "", 0 },
    { "R1", 10000, "", 0 },
    { "R3", 10000, "", 0 },
    { "R4", 2200, "", 0 },
    { "C2", 1e-08, "", 0 },
    { "U1", 0, "ideal_opamp", 0 },
};
const char* const p90input_b_outputs[] = { "OutA" };
const char* const p90input_b_inputs[] = { "InA", "v3" };

// ---------------------------------------------------------------- p90output_b
const char* const p90output_b_smallSignal =
    "* Circuit name: p90output_b\n"
    "VA dcinput 0 SINE(0 4 200) AC 1\n"
    "v90 N001 0 {v90}\n"
    "R1 InA dcinput {R1}\n"
    "R2 cathode 0 {R2}\n"
    "R3 InA cathode {R3}\n"
    "C1 OutC cathode {C1}\n"
    "R4 OutC 0 {R4}\n"
    "Q2 cathode InA N001 0 2N4125\n"
    "C2 InA cathode {C2}\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ";ac oct 40 4 40k\n"
    ";dc va -9 9 0.01\n"
    ";_port_alias InA dcinput\n"
    ".model 2N4126   PNP(Is=1.41f Xti=3 Eg=1.11 Vaf=18.7 Bf=203.7 Ne=1.5 Ise=0 Ikf=80m Xtb=1.5 Br=4.924 Nc=2 Isc=0 Ikr=0 Rc=2.5 Cjc=9.728p Mjc=.5776 Vjc=.75 Fc=.5 Cje=8.063p Mje=.3677 Vje=.75 Tr=33.23n Tf=179.3p Itf=.4 Vtf=4 Xtf=6 Rb=10 Rb=10 Vceo=25 Icrating=200m mfg=Fairchild)\n"
    ".MODEL 2N4125 PNP(IS=1.41E-15 ISE=0 ISC=0 XTI=3 BF=85.04 BR=5.576 IKF=80E-3 IKR=0 XTB=1.5  VAF=18.7 VAR=6.5 VJE=0.65 VJC=0.65 RE=0.15 RC=2.5 RB=10 CJE=8.063E-12 CJC=9.728E-12 XCJC=0.75 FC=0.5 NF=1 NR=1 NE=1.5 NC=2 MJE=0.3677 MJC=0.5776 TF=179.3E-12 TR=35.25E-9 ITF=0.4 VTF=4 XTF=6 EG=1.11 KF=1E-9 AF=1 VCEO=30 ICRATING=200M MFG=NSC)\n";
// Both 2N4126 and 2N4125 model cards are present, but the Q2 line picks 2N4125. To try the other
// one, change that name in all three texts. The lines starting with a semicolon are comments to
// SPICE, including the one that pairs InA with dcinput.
const char* const p90output_b_withoutCapacitors =
    "* Circuit name: p90output_b\n"
    "VA dcinput 0 SINE(0 4 200) AC 1\n"
    "v90 N001 0 {v90}\n"
    "R1 InA dcinput {R1}\n"
    "R2 cathode 0 {R2}\n"
    "R3 InA cathode {R3}\n"
    "R4 OutC 0 {R4}\n"
    "Q2 cathode InA N001 0 2N4125\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ";ac oct 40 4 40k\n"
    ";dc va -9 9 0.01\n"
    ";_port_alias InA dcinput\n"
    ".model 2N4126   PNP(Is=1.41f Xti=3 Eg=1.11 Vaf=18.7 Bf=203.7 Ne=1.5 Ise=0 Ikf=80m Xtb=1.5 Br=4.924 Nc=2 Isc=0 Ikr=0 Rc=2.5 Cjc=9.728p Mjc=.5776 Vjc=.75 Fc=.5 Cje=8.063p Mje=.3677 Vje=.75 Tr=33.23n Tf=179.3p Itf=.4 Vtf=4 Xtf=6 Rb=10 Rb=10 Vceo=25 Icrating=200m mfg=Fairchild)\n"
    ".MODEL 2N4125 PNP(IS=1.41E-15 ISE=0 ISC=0 XTI=3 BF=85.04 BR=5.576 IKF=80E-3 IKR=0 XTB=1.5  VAF=18.7 VAR=6.5 VJE=0.65 VJC=0.65 RE=0.15 RC=2.5 RB=10 CJE=8.063E-12 CJC=9.728E-12 XCJC=0.75 FC=0.5 NF=1 NR=1 NE=1.5 NC=2 MJE=0.3677 MJC=0.5776 TF=179.3E-12 TR=35.25E-9 ITF=0.4 VTF=4 XTF=6 EG=1.11 KF=1E-9 AF=1 VCEO=30 ICRATING=200M MFG=NSC)\n";
// C2 is dropped along with C1 and R4: it lies across R3 and carries no direct current, so the
// swept curve is the same without it.
const char* const p90output_b_dcSweep =
    "* Circuit name: p90output_b\n"
    "v90 N001 0 {v90}\n"
    "R1 InA dcinput {R1}\n"
    "R2 cathode 0 {R2}\n"
    "R3 InA cathode {R3}\n"
    "Q2 cathode InA N001 0 2N4125\n"
    ".model NPN NPN\n"
    ".model PNP PNP\n"
    ";ac oct 40 4 40k\n"
    ";dc va -9 9 0.01\n"
    ";_port_alias InA dcinput\n"
    ".model 2N4126   PNP(Is=1.41f Xti=3 Eg=1.11 Vaf=18.7 Bf=203.7 Ne=1.5 Ise=0 Ikf=80m Xtb=1.5 Br=4.924 Nc=2 Isc=0 Ikr=0 Rc=2.5 Cjc=9.728p Mjc=.5776 Vjc=.75 Fc=.5 Cje=8.063p Mje=.3677 Vje=.75 Tr=33.23n Tf=179.3p Itf=.4 Vtf=4 Xtf=6 Rb=10 Rb=10 Vceo=25 Icrating=200m mfg=Fairchild)\n"
    ".MODEL 2N4125 PNP(IS=1.41E-15 ISE=0 ISC=0 XTI=3 BF=85.04 BR=5.576 IKF=80E-3 IKR=0 XTB=1.5  VAF=18.7 VAR=6.5 VJE=0.65 VJC=0.65 RE=0.15 RC=2.5 RB=10 CJE=8.063E-12 CJC=9.728E-12 XCJC=0.75 FC=0.5 NF=1 NR=1 NE=1.5 NC=2 MJE=0.3677 MJC=0.5776 TF=179.3E-12 TR=35.25E-9 ITF=0.4 VTF=4 XTF=6 EG=1.11 KF=1E-9 AF=1 VCEO=30 ICRATING=200M MFG=NSC)\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData p90output_b_parts[] = {
    { "v90", 5.1, "", 0 },
    { "R1", 150000, "", 0 },
    { "R2", 56000, "", 0 },
    { "R3", 150000, "", 0 },
    { "C1", 1e-07, "", 0 },
    { "R4", 150000, "", 0 },
    { "C2", 6.8e-10, "", 0 },
};
const char* const p90output_b_outputs[] = { "OutC" };
const char* const p90output_b_inputs[] = { "InA", "dcinput", "N001" };
// Gives the collector node the name OutA, which the model's netlistHasOutA flag refers to.
const netlistAliasData p90output_b_aliases[] = {
    { "cathode", "OutA" },
};
// The one option list in use here; the other models leave that field empty.
const char* const p90output_b_options[] = { "dcmonotonic" };
} // namespace

namespace netlistdata
{
// Fields go by position, and neighbouring ones often share a type, so a swapped text or node list
// compiles without complaint. After the two node lists come aliases and options, which stay empty
// as {} where a circuit has none.
const netlistModelData lh1000_input = {
    "lh1000_input",
    "Input buffer",
    "op buffer",
    "Opamps",
    "150203",
    5,
    lh1000_input_smallSignal,
    lh1000_input_withoutCapacitors,
    lh1000_input_dcSweep,
    lh1000_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh1000_input_outputs,
    lh1000_input_inputs,
    {},
    {},
    false
};

const netlistModelData lh1000_preoutbuffer = {
    "lh1000_preoutbuffer",
    "intermediate buffer",
    "op buffer",
    "Opamps",
    "150203",
    5,
    lh1000_preoutbuffer_smallSignal,
    lh1000_preoutbuffer_withoutCapacitors,
    lh1000_preoutbuffer_dcSweep,
    lh1000_preoutbuffer_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh1000_preoutbuffer_outputs,
    lh1000_preoutbuffer_inputs,
    {},
    {},
    false
};

const netlistModelData lh1000_preoutbuffer_a = {
    "lh1000_preoutbuffer_a",
    "intermediate buffer",
    "op buffer",
    "Opamps",
    "150205",
    5,
    lh1000_preoutbuffer_a_smallSignal,
    lh1000_preoutbuffer_a_withoutCapacitors,
    lh1000_preoutbuffer_a_dcSweep,
    lh1000_preoutbuffer_a_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh1000_preoutbuffer_a_outputs,
    lh1000_preoutbuffer_a_inputs,
    {},
    {},
    false
};

const netlistModelData lh1000_preoutbuffer_b = {
    "lh1000_preoutbuffer_b",
    "intermediate buffer",
    "op buffer",
    "Opamps",
    "150205",
    1,
    lh1000_preoutbuffer_b_smallSignal,
    lh1000_preoutbuffer_b_withoutCapacitors,
    lh1000_preoutbuffer_b_dcSweep,
    lh1000_preoutbuffer_b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh1000_preoutbuffer_b_outputs,
    lh1000_preoutbuffer_b_inputs,
    {},
    {},
    false
};

// Description and search words are the same as for the preoutbuffer models and lh_lastdriver, so
// the name string is what tells them apart. The netlist amplifies by 11 despite the word buffer.
const netlistModelData lh_postlimiter = {
    "lh_postlimiter",
    "intermediate buffer",
    "op buffer",
    "Opamps",
    "150204",
    5,
    lh_postlimiter_smallSignal,
    lh_postlimiter_withoutCapacitors,
    lh_postlimiter_dcSweep,
    lh_postlimiter_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh_postlimiter_outputs,
    lh_postlimiter_inputs,
    {},
    {},
    false
};

const netlistModelData lh_lastdriver = {
    "lh_lastdriver",
    "intermediate buffer",
    "op buffer",
    "Opamps",
    "150204",
    5,
    lh_lastdriver_smallSignal,
    lh_lastdriver_withoutCapacitors,
    lh_lastdriver_dcSweep,
    lh_lastdriver_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh_lastdriver_outputs,
    lh_lastdriver_inputs,
    {},
    {},
    false
};

const netlistModelData om_input = {
    "om_input",
    "Input buffer.",
    "op input buffer om",
    "Opamps",
    "141127",
    5,
    om_input_smallSignal,
    om_input_withoutCapacitors,
    om_input_dcSweep,
    om_input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    om_input_outputs,
    om_input_inputs,
    {},
    {},
    false
};

// Passes an alias table, so the field after the inputs is filled here.
const netlistModelData om_stage1 = {
    "om_stage1",
    "Distortion stage.",
    "om transistor clip dist",
    "Transistors",
    "141128",
    12,
    om_stage1_smallSignal,
    om_stage1_withoutCapacitors,
    om_stage1_dcSweep,
    om_stage1_parts,
    {},
    netlistHasInA | netlistHasOutA,
    om_stage1_outputs,
    om_stage1_inputs,
    om_stage1_aliases,
    {},
    false
};

const netlistModelData om_output = {
    "om_output",
    "Output buffer with tone and level adjust.",
    "op output buffer om tone level gain",
    "Opamps",
    "141128",
    1,
    om_output_smallSignal,
    om_output_withoutCapacitors,
    om_output_dcSweep,
    om_output_parts,
    {},
    netlistHasInA | netlistHasOutA,
    om_output_outputs,
    om_output_inputs,
    {},
    {},
    false
};

const netlistModelData p90input = {
    "p90input",
    "Simple input stage with slight high pass.",
    "opamp input phase 90",
    "Opamps",
    "140618",
    1,
    p90input_smallSignal,
    p90input_withoutCapacitors,
    p90input_dcSweep,
    p90input_parts,
    {},
    netlistHasInA | netlistHasOutA,
    p90input_outputs,
    p90input_inputs,
    {},
    {},
    false
};

// netlistHasOutA stands for the collector, before C1, and netlistHasOutC for the node behind it.
// Only OutC is listed as an output.
const netlistModelData p90output = {
    "p90output",
    "Simple output stage with slight high pass.",
    "Transistors input phase 90",
    "Transistors",
    "140618",
    12,
    p90output_smallSignal,
    p90output_withoutCapacitors,
    p90output_dcSweep,
    p90output_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    p90output_outputs,
    p90output_inputs,
    p90output_aliases,
    {},
    false
};

const netlistModelData p90input_b = {
    "p90input_b",
    "Simple input stage with slight high pass.",
    "opamp input phase 90",
    "Opamps",
    "140618",
    1,
    p90input_b_smallSignal,
    p90input_b_withoutCapacitors,
    p90input_b_dcSweep,
    p90input_b_parts,
    {},
    netlistHasInA | netlistHasOutA,
    p90input_b_outputs,
    p90input_b_inputs,
    {},
    {},
    false
};

const netlistModelData p90output_b = {
    "p90output_b",
    "Simple output stage with slight high pass.",
    "Transistors input phase 90",
    "Transistors",
    "140618",
    12,
    p90output_b_smallSignal,
    p90output_b_withoutCapacitors,
    p90output_b_dcSweep,
    p90output_b_parts,
    {},
    netlistHasInA | netlistHasOutA | netlistHasOutC,
    p90output_b_outputs,
    p90output_b_inputs,
    p90output_b_aliases,
    p90output_b_options,
    false
};
} // namespace netlistdata
