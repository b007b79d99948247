/*
 * Describes one EL84 stage as data: three netlists of the same circuit, a table of part values,
 * and a record that ties them together with the input and output names. The registration at the
 * end offers the stage in a float and a double build under one type name.
 */
#include "common/digital/zob6_driver.h"
#include "common/circuits/circuitRegistry.h"

namespace
{
const char* const zob6SmallSignal =
    "* Circuit name: zob6_driver\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 P001 InA {META_OUTZ_RInA}\n"
    "C2 N002 P001 {C2}\n"
    "R2 N002 dcinput {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "R7 N004 0 {R7}\n"
    "C3 N004 0 {C3}\n"
    "C5 dcinput N004 {C5}\n"
    "R8 cathode 0 {R8}\n"
    "C6 cathode 0 {C6}\n"
    "R9 VPP OutA {R9}\n"
    "R10 VPP N001 {R10}\n"
    "R13 N001 N003 {R13}\n"
    "C8 N003 0 {C8}\n"
    "C9 N001 0 {C9}\n"
    "XU1 OutA N001 dcinput cathode el84_dm\n";
// A source holds dcinput directly and steps it from 0 to 1 in steps of 0.1, so the input network
// and the capacitors are left out: they cannot change the operating point.
const char* const zob6DcSweep =
    "* Circuit name: zob6_driver\n"
    "VHT VPP 0 {VHT}\n"
    "R8 cathode 0 {R8}\n"
    "R9 VPP OutA {R9}\n"
    "R10 VPP N001 {R10}\n"
    "XU1 OutA N001 dcinput cathode el84_dm\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
// With the capacitors removed, N002 hangs on R2 alone and N004 on R7 alone, so R3 by itself ties
// the grid to ground.
const char* const zob6WithoutCapacitors =
    "* Circuit name: zob6_driver\n"
    "VA InA 0 0 AC 1 0\n"
    "VHT VPP 0 {VHT}\n"
    "R1 P001 InA {META_OUTZ_RInA}\n"
    "R2 N002 dcinput {R2}\n"
    "R3 dcinput 0 {R3}\n"
    "R7 N004 0 {R7}\n"
    "R8 cathode 0 {R8}\n"
    "R9 VPP OutA {R9}\n"
    "R10 VPP N001 {R10}\n"
    "R13 N001 N003 {R13}\n"
    "XU1 OutA N001 dcinput cathode el84_dm\n";
// Each name in braces in the netlists needs a row here. R8 and C6, for example, give a corner near
// 7 Hz. Rows in angle brackets carry an expression instead of a number.
const netlistPartData zob6Parts[] = {
    { "VHT", 410.0, "", 0 },
    { "C2", 1e-07, "", 0 },
    { "R2", 47000.0, "", 0 },
    { "R3", 1000000.0, "", 0 },
    { "R7", 33000.0, "", 0 },
    { "C3", 3.3e-10, "", 0 },
    { "C5", 1e-08, "", 0 },
    { "R8", 1000.0, "", 0 },
    { "C6", 2.2e-05, "", 0 },
    { "R9", 32000.0, "", 0 },
    { "R10", 220000.0, "", 0 },
    { "R13", 1000.0, "", 0 },
    { "C8", 0.0001, "", 0 },
    { "C9", 1e-09, "", 0 },
    { "META_OUTZ_RInA", 38000.0, "", 0 },
    { "<gm1.u1>", 0, "{-fabs(dIR9/(dVdcinput-dVcathode))}", 0 },
    { "<gm3.u1>", 0, "{-fabs(dIR10/(dVdcinput-dVcathode))}", 0 },
    { "<VPPInZ>", 0, "{VVPP/(IR9+IR10)}", 0 },
    { "U1", 0, "el84_dm", 0 },
};
const char* const zob6Outputs[] = { "OutA" };
const char* const zob6Inputs[] = { "InA", "VPP" };
}   // namespace

// Initialised by position, so the order must follow the struct's fields.
const netlistModelData netlistdata::zob6_driver = {
    "zob6_driver",
    "EL84 driver stage in ZOB6 compressor",
    "tube gain zob el84",
    "Tube stages",
    "140618",
    2,
    zob6SmallSignal,
    zob6WithoutCapacitors,
    zob6DcSweep,
    zob6Parts,
    {},
    netlistHasInA | netlistHasOutA | netlistNonlinear,
    zob6Outputs,
    zob6Inputs,
    {},
    {},
    false,
};

template class zob6_driver<float>;
template class zob6_driver<double>;

void registerZob6DriverCircuit(circuitRegistry& registry)
{
    registry.add(makeCircuitRegistration(
        "zob6_driver",
        [](const juce::String& t, int id, juce::ValueTree p, jSimpleArchive* a, jcModule* m) -> II_circuit* {
            return new zob6_driver<float>(t, id, p, a, m);
        },
        [](const juce::String& t, int id, juce::ValueTree p, jSimpleArchive* a, jcModule* m) -> II_circuit* {
            return new zob6_driver<double>(t, id, p, a, m);
        },
        &describeNetlistModel<netlistdata::zob6_driver>));
}
