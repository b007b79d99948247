/*
 * Keeps one tube gain stage as constant SPICE text and tables and bundles them into the exported
 * lh1000_tube1 record. The three netlists describe the same stage for different analyses. Each
 * name in braces matches a row of the shared parts table, so renaming a part means changing both.
 * The rows in angle brackets are formulas over simulated voltages and currents, not values for the
 * text.
 */
#include "common/netlists/ampstages/ampstagedata.h"

// LH1000 tube stage.
// Every text, part, switch and setting stands here exactly as the models define them.
namespace
{
// ---------------------------------------------------------------- lh1000_tube1
const char* const lh1000_tube1_smallSignal =
    "* Circuit name: lh1000_tube1\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {fVPPdefault}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N003 0 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "C21 cathode 0 {C21}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 N002 N001 {R6}\n"
    "C1 N003 N002 {C1}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// With C1 gone InA has no path to the grid, and R2 and R1 pull dcinput to 0 V.
const char* const lh1000_tube1_withoutCapacitors =
    "* Circuit name: lh1000_tube1\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {fVPPdefault}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    "R1 N003 0 {R1}\n"
    "R2 dcinput N003 {R2}\n"
    "R5 N001 InA {META_OUTZ_RInA}\n"
    "R6 N002 N001 {R6}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n";
// VDCINPUT drives the grid directly, 0 to 1 V in 11 points, so the input network is left out.
const char* const lh1000_tube1_dcSweep =
    "* Circuit name: lh1000_tube1\n"
    "VHT VPP 0 {fVPPdefault}\n"
    "R3 cathode 0 {R3}\n"
    "R4 VPP OutA {R4}\n"
    ";tran 0.1\n"
    "XV1a OutA dcinput cathode 12AX7A_MZ\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const netlistPartData lh1000_tube1_parts[] = {
    { "R3", 1500, "", 0 },
    { "R4", 100000, "", 0 },
    { "R1", 100000, "", 0 },
    { "R2", 30000, "", 0 },
    { "C21", 4.7e-5, "", 0 },
    { "R6", 3300, "", 0 },
    { "C1", 2.2e-7, "", 0 },
    { "META_OUTZ_RInA", 1000, "", 0 },
    { "<gm.v1a>", 0, "{-fabs(dIR4/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/IR4}", 0 },
    { "fVPPdefault", 235, "", 0 },
    { "V1a", 0, "12AX7A_MZ", 0 },
};
const char* const lh1000_tube1_outputs[] = { "OutA" };
const char* const lh1000_tube1_inputs[] = { "InA", "VPP" };

} // namespace

namespace netlistdata
{

// Slots are positional and the three netlists share one type, so swapping them would still
// compile.
const netlistModelData lh1000_tube1 = {
    "lh1000_tube1",
    "Gain stage",
    "lh1000",
    "Tube stages",
    "150203",
    2,
    lh1000_tube1_smallSignal,
    lh1000_tube1_withoutCapacitors,
    lh1000_tube1_dcSweep,
    lh1000_tube1_parts,
    {},
    netlistHasInA | netlistHasOutA,
    lh1000_tube1_outputs,
    lh1000_tube1_inputs,
    {},
    {},
    false,
    {}
};

} // namespace netlistdata
