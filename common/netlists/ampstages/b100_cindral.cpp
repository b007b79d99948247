/*
 * Holds the circuits of three twin-triode stages as constant data: a merging stage and two phase
 * splitters. A stage has three netlist texts: the full circuit, the same without capacitors, and a
 * reduced one in which the source VDCINPUT drives the node dcinput. Names in braces in the texts
 * match rows of the parts table, so a renamed part must change in both. The entries at the end tie
 * texts, parts and nodes together, and other files reach the arrays through them.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// B100 and Cindral stages.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- b100_merger_stage
const char* const b100_merger_stage_smallSignal =
    "* Circuit name: b100_merger_stage\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "R2 cathode 0 {R2}\n"
    "C1 cathode 0 {C1}\n"
    "VB InB 0 0 AC 0 0\n"
    "R3 N004 InB {META_OUTZ_RInB}\n"
    "R4 VPP OutB {R4}\n"
    "R5 N001 OutA {R5}\n"
    "R6 N001 OutB {R6}\n"
    "C2 N002 N001 {C2}\n"
    "R8 OutA P001 {R8}\n"
    "R9 OutB N003 {R9}\n"
    ";ac oct 50 4 40K\n"
    "XU1 P001 dcinput cathode 12AX7A_MZ\n"
    "XU2 N003 N004 cathode 12AX7A_MZ\n"
    "R1.XU3 0 OutE {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU3 N002 OutE {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
// C1 and C2 are gone. Node N002 then hangs on the volume pot alone, so no direct current flows in
// the pot and OutE rests at 0 V.
const char* const b100_merger_stage_withoutCapacitors =
    "* Circuit name: b100_merger_stage\n"
    "VA InA 0 0 AC 1 0\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R1 dcinput InA {META_OUTZ_RInA}\n"
    "R2 cathode 0 {R2}\n"
    "VB InB 0 0 AC 0 0\n"
    "R3 N004 InB {META_OUTZ_RInB}\n"
    "R4 VPP OutB {R4}\n"
    "R5 N001 OutA {R5}\n"
    "R6 N001 OutB {R6}\n"
    "R8 OutA P001 {R8}\n"
    "R9 OutB N003 {R9}\n"
    ";ac oct 50 4 40K\n"
    "XU1 P001 dcinput cathode 12AX7A_MZ\n"
    "XU2 N003 N004 cathode 12AX7A_MZ\n"
    "R1.XU3 0 OutE {RPOT_VOLUME*POSITION_RPOT_VOLUME+1}\n"
    "R2.XU3 N002 OutE {RPOT_VOLUME*(1-POSITION_RPOT_VOLUME)+1}\n";
const char* const b100_merger_stage_dcSweep =
    "* Circuit name: b100_merger_stage\n"
    "R24 VPP OutA {R24}\n"
    "VHT VPP 0 {VHT}\n"
    "R2 cathode 0 {R2}\n"
    "R4 VPP OutB {R4}\n"
    "R5 N001 OutA {R5}\n"
    "R6 N001 OutB {R6}\n"
    "R8 OutA P001 {R8}\n"
    "R9 OutB N003 {R9}\n"
    ";ac oct 50 4 40K\n"
    "XU1 P001 dcinput cathode 12AX7A_MZ\n"
    "XU2 N003 dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R8 and R9 are 1 ohm in the plate leads so that the gm formulas see plate current alone; R24 also
// carries current that leaves through R5. The supply impedance is voltage over the current of both
// plate resistors: 410 V at 2 mA gives 205000 ohms. At position 0.5 each half of the pot is
// 1000000 * 0.5 + 1 = 500001 ohms; the added ohm keeps a half from reaching zero at an end stop.
const netlistPartData b100_merger_stage_parts[] = {
    { "R24", 100000, "", 0 },
    { "VHT", 410, "", 0 },
    { "R2", 820, "", 0 },
    { "C1", 5e-6, "", 0 },
    { "R4", 100000, "", 0 },
    { "R5", 220000, "", 0 },
    { "R6", 220000, "", 0 },
    { "C2", 2.2e-8, "", 0 },
    { "R7", 1000000000, "", 0 },
    { "R8", 1, "", 0 },
    { "R9", 1, "", 0 },
    { "META_OUTZ_RInA", 238000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR8/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/fabs(IR24+IR4)}", 0 },
    { "META_OUTZ_RInB", 238000, "", 0 },
    { "POSITION_RPOT_VOLUME", 0.5, "", 0 },
    { "RPOT_VOLUME", 1000000, "", 10 },
    { "<gm.u2>", 0, "{-fabs(dIR9/(dVdcinput-dVcathode))}", 0 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
// OutE is the wiper of the volume pot; the plate nodes OutA and OutB are flagged in the entry but
// not listed here.
const char* const b100_merger_stage_outputs[] = { "OutE" };
const char* const b100_merger_stage_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- b100_ltp
const char* const b100_ltp_smallSignal =
    "* Circuit name: b100_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N001 {C1}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N003 {C2}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N003 0 {R3}\n"
    "R4 N003 InB {R4}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";ac oct 50 1 40k\n"
    ";op\n"
    "XU1 OutA grid1 cathode 12at7_dm\n"
    "XU2 OutB grid2 cathode 12at7_dm\n";
// Without C1 the source at InA no longer reaches the grids, which take their level from N002
// through R8 and R9. R4 still joins the tail to InB, so R3 and R4 together give about 89 ohms to
// ground.
const char* const b100_ltp_withoutCapacitors =
    "* Circuit name: b100_ltp\n"
    "VA InA 0 SINE(0 20 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N003 0 {R3}\n"
    "R4 N003 InB {R4}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";ac oct 50 1 40k\n"
    ";op\n"
    "XU1 OutA grid1 cathode 12at7_dm\n"
    "XU2 OutB grid2 cathode 12at7_dm\n";
// R4 and VB are dropped with the input, so the tail returns to ground through R3 alone. grid1
// follows the swept node through R2, while grid2 takes the level of N002 through R9.
const char* const b100_ltp_dcSweep =
    "* Circuit name: b100_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "R2 grid1 dcinput {R2}\n"
    "R3 N003 0 {R3}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    ";tran 0.1\n"
    ";ac oct 50 1 40k\n"
    ";op\n"
    "XU1 OutA grid1 cathode 12at7_dm\n"
    "XU2 OutB grid2 cathode 12at7_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// The grids return to N002, below R6, so the bias is just the drop across R6. With 2 mA in the
// tail that is 0.94 V, while R7 and R3 lift N002 to about 66.2 V. The gm formulas can use R1 and
// R11 directly, since these carry nothing but plate current.
const netlistPartData b100_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R7", 33000, "", 0 },
    { "R8", 330000, "", 0 },
    { "R9", 330000, "", 0 },
    { "R11", 47000, "", 0 },
    { "C1", 1e-8, "", 0 },
    { "R1", 47000, "", 0 },
    { "C2", 1e-7, "", 0 },
    { "R2", 1, "", 0 },
    { "R3", 100, "", 0 },
    { "R4", 820, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "META_OUTZ_RInA", 100000, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "U1", 0, "12at7_dm", 0 },
    { "U2", 0, "12at7_dm", 0 },
};
const char* const b100_ltp_outputs[] = { "OutA", "OutB" };
// InB is the feedback input: R4 and R3 pass about 100 / 920 = 0.11 of it to the tail.
const char* const b100_ltp_inputs[] = { "InA", "InB", "VPP" };

// ---------------------------------------------------------------- cindral_ltp
const char* const cindral_ltp_smallSignal =
    "* Circuit name: cindral_ltp\n"
    "VA InA 0 SINE(0 500 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "C1 dcinput N001 {C1}\n"
    "R1 VPP OutA {R1}\n"
    "C2 grid2 N003 {C2}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "C3 N004 0 {C3}\n"
    "R10 N003 InB {R10}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.05\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU4 N003 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// The presence pot stays although C3 is gone: its two halves in series, 4700 + 2 = 4702 ohms at
// any position, carry tail current to ground. Its setting therefore changes the AC response but
// not the operating point.
const char* const cindral_ltp_withoutCapacitors =
    "* Circuit name: cindral_ltp\n"
    "VA InA 0 SINE(0 500 100) AC 1\n"
    "VPP VPP 0 {VPP}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "VB InB 0 AC 0\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R10 N003 InB {R10}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.05\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU4 N003 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n";
// With R10 and VB dropped, the presence pot is the tail's only way to ground, so it cannot be left
// out like the volume pot of the merging stage.
const char* const cindral_ltp_dcSweep =
    "* Circuit name: cindral_ltp\n"
    "VPP VPP 0 {VPP}\n"
    "R6 cathode N002 {R6}\n"
    "R7 N002 N003 {R7}\n"
    "R8 dcinput N002 {R8}\n"
    "R9 grid2 N002 {R9}\n"
    "R11 VPP OutB {R11}\n"
    "R1 VPP OutA {R1}\n"
    "RGRIDSHORT grid1 grid2 {RGRIDSHORT}\n"
    "R2 grid1 dcinput {R2}\n"
    ";tran 0.05\n"
    ";dc v1 -250 120 0.1\n"
    ";op\n"
    ";live_update_restriction POSITION_RPOT_PRESENCE InB\n"
    "XU1 OutA grid1 cathode 12AX7A_MZ\n"
    "XU2 OutB grid2 cathode 12AX7A_MZ\n"
    "R1.XU4 0 N004 {RPOT_PRESENCE*POSITION_RPOT_PRESENCE+1}\n"
    "R2.XU4 N003 N004 {RPOT_PRESENCE*(1-POSITION_RPOT_PRESENCE)+1}\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// R11 is larger than R1, which makes up for the lower gain of the second triode, driven through
// the shared cathode. At position 0.5 both halves of the presence pot are 4700 * 0.5 + 1 = 2351
// ohms.
const netlistPartData cindral_ltp_parts[] = {
    { "VPP", 335, "", 0 },
    { "R6", 470, "", 0 },
    { "R7", 10000, "", 0 },
    { "R8", 1000000, "", 0 },
    { "R9", 1000000, "", 0 },
    { "R11", 100000, "", 0 },
    { "C1", 2.2e-8, "", 0 },
    { "R1", 82000, "", 0 },
    { "C2", 1e-7, "", 0 },
    { "RGRIDSHORT", 1000000000, "", 0 },
    { "C3", 1e-7, "", 0 },
    { "R10", 27000, "", 0 },
    { "R2", 1, "", 0 },
    { "META_OUTZ_RInA", 1, "", 0 },
    { "<gm.u1>", 0, "{-fabs(dIR1/(dVgrid1-dVcathode))}", 0 },
    { "<gm.u2>", 0, "{-fabs(dIR11/(dVgrid2-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR1+IR11)}", 0 },
    { "POSITION_RPOT_PRESENCE", 0.5, "", 0 },
    { "RPOT_PRESENCE", 4700, "", 4 },
    { "U1", 0, "12AX7A_MZ", 0 },
    { "U2", 0, "12AX7A_MZ", 0 },
};
const char* const cindral_ltp_outputs[] = { "OutA", "OutB" };
const char* const cindral_ltp_inputs[] = { "InA", "InB", "VPP" };
// The same pair stands in the ';live_update_restriction' line of the netlist texts; change both
// together.
const netlistAliasData cindral_ltp_restrictions[] = {
    { "POSITION_RPOT_PRESENCE", "InB" },
};

} // namespace

namespace netlistdata
{

// The header's extern declaration gives this constant external linkage; without that include it
// would be private to this file and the stage list would not link. Fields are set by position, and
// the three netlist texts share one type, so a swapped pair would compile unnoticed.
const netlistModelData b100_merger_stage = {
    "b100_merger_stage",
    "2 input and 1 output merging section with a volume pot.",
    "tube merge split",
    "Tube stages",
    "140618",
    2,
    b100_merger_stage_smallSignal,
    b100_merger_stage_withoutCapacitors,
    b100_merger_stage_dcSweep,
    b100_merger_stage_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB | netlistHasOutE,
    b100_merger_stage_outputs,
    b100_merger_stage_inputs,
    {},
    {},
    true,
    {}
};

const netlistModelData b100_ltp = {
    "b100_ltp",
    "Long Tail Pair phase splitter of Basic 100 (with feedback)",
    "tube ltp splitter power",
    "Tube stages",
    "140618",
    2,
    b100_ltp_smallSignal,
    b100_ltp_withoutCapacitors,
    b100_ltp_dcSweep,
    b100_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    b100_ltp_outputs,
    b100_ltp_inputs,
    {},
    {},
    false,
    {}
};

// The last field, empty in the two entries above, carries the pot restriction.
const netlistModelData cindral_ltp = {
    "cindral_ltp",
    "Long Tail Pair phase splitter of Cindral (with feedback)",
    "tube ltp splitter power",
    "Tube stages",
    "140618",
    2,
    cindral_ltp_smallSignal,
    cindral_ltp_withoutCapacitors,
    cindral_ltp_dcSweep,
    cindral_ltp_parts,
    {},
    netlistHasInA | netlistHasInB | netlistHasOutA | netlistHasOutB,
    cindral_ltp_outputs,
    cindral_ltp_inputs,
    {},
    {},
    false,
    cindral_ltp_restrictions
};

} // namespace netlistdata
