#include "common/netlists/power/powersupply.h"

// The nine power-supply models: a source behind its internal resistance into a reservoir
// capacitor at HT, then resistor (or choke) and capacitor sections to HT2, A, B ... each
// node loaded by a resistor to ground. The loads are placeholders until the supply has
// asked the stages wired to it; the formula parts give the corners of the ladder.
namespace
{
const char* const supplyInputs[] = { "Drain" };
const char* const supplyOutputs3[] = { "VHT", "VHT2", "A" };
const char* const supplyOutputs4[] = { "VHT", "VHT2", "A", "B" };
const char* const supplyOutputs5[] = { "VHT", "VHT2", "A", "B", "C" };
const char* const supplyOutputs6[] = { "VHT", "VHT2", "A", "B", "C", "D" };

// ---------------------------------------------------------------- powersupply_orangead30tc
const char* const powersupply_orangead30tc_smallSignal =
    "* Circuit name: powersupply_orangead30tc\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    ";op\n"
    ";tran 10\n";
const char* const powersupply_orangead30tc_dcSweep =
    "* Circuit name: powersupply_orangead30tc\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    ";op\n"
    ";tran 10\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_orangead30tc_withoutCapacitors =
    "* Circuit name: powersupply_orangead30tc\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    ";op\n"
    ";tran 10\n";
const netlistPartData powersupply_orangead30tc_parts[] = {
    { "C1", 4.7e-05, "", 0 },
    { "C2", 4.7e-05, "", 0 },
    { "C3", 2.2e-05, "", 0 },
    { "C4", 2.2e-05, "", 0 },
    { "R1", 680, "", 0 },
    { "R2", 15000, "", 0 },
    { "R3", 15000, "", 0 },
    { "RINPUT", 125, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2)}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "fReferenceVolt", 380, "", 0 },
};

// ---------------------------------------------------------------- powersupply_KR77
const char* const powersupply_KR77_smallSignal =
    "* Circuit name: powersupply_KR77\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "C5 C 0 {C5}\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n";
const char* const powersupply_KR77_dcSweep =
    "* Circuit name: powersupply_KR77\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "C5 C 0 {C5}\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_KR77_withoutCapacitors =
    "* Circuit name: powersupply_KR77\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n";
const netlistPartData powersupply_KR77_parts[] = {
    { "C1", 0.0007, "", 0 },
    { "C2", 0.0002, "", 0 },
    { "C3", 4.7e-05, "", 0 },
    { "C4", 2.2e-05, "", 0 },
    { "R1", 400, "", 0 },
    { "R2", 4000, "", 0 },
    { "R3", 22000, "", 0 },
    { "RINPUT", 10, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "C5", 2.2e-05, "", 0 },
    { "R4", 10000, "", 0 },
    { "RLOADC", 100000, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2)}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "<out4Hz>", 0, "{1/(TWOPI*R4*C5)}", 0 },
    { "fReferenceVolt", 510, "", 0 },
};

// ---------------------------------------------------------------- powersupply_orvund_qx14
const char* const powersupply_orvund_qx14_smallSignal =
    "* Circuit name: powersupply_orvund_qx14\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "C5 C 0 {C5}\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";tran 10\n";
const char* const powersupply_orvund_qx14_dcSweep =
    "* Circuit name: powersupply_orvund_qx14\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "C5 C 0 {C5}\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";tran 10\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_orvund_qx14_withoutCapacitors =
    "* Circuit name: powersupply_orvund_qx14\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";tran 10\n";
const netlistPartData powersupply_orvund_qx14_parts[] = {
    { "C1", 4.7e-05, "", 0 },
    { "C2", 4.7e-05, "", 0 },
    { "C3", 2.2e-05, "", 0 },
    { "C4", 2.2e-05, "", 0 },
    { "R1", 1000, "", 0 },
    { "R2", 4700, "", 0 },
    { "R3", 10000, "", 0 },
    { "RINPUT", 125, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "C5", 2.2e-05, "", 0 },
    { "R4", 4700, "", 0 },
    { "RLOADC", 100000, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2)}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "fReferenceVolt", 480, "", 0 },
    { "<out4Hz>", 0, "{1/(TWOPI*R4*C5)}", 0 },
};

// ---------------------------------------------------------------- powersupply_b100
const char* const powersupply_b100_smallSignal =
    "* Circuit name: powersupply_b100\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n";
const char* const powersupply_b100_dcSweep =
    "* Circuit name: powersupply_b100\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_b100_withoutCapacitors =
    "* Circuit name: powersupply_b100\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n";
const netlistPartData powersupply_b100_parts[] = {
    { "C1", 0.0002, "", 0 },
    { "C2", 2e-05, "", 0 },
    { "C3", 2e-05, "", 0 },
    { "C4", 2e-05, "", 0 },
    { "R2", 2200, "", 0 },
    { "R3", 10000, "", 0 },
    { "RINPUT", 10, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "L1", 1, "", 0 },
    { "R1", 105, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2*(1+sqrt(L1)*PI*0.5))}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "fReferenceVolt", 470, "", 0 },
    { "<out1q>", 0, "{2}", 0 },
};

// ---------------------------------------------------------------- powersupply_flathill_dual
const char* const powersupply_flathill_dual_smallSignal =
    "* Circuit name: powersupply_flathill_dual\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    "C5 C 0 {C5}\n"
    "R4 C A {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";tran 10\n";
const char* const powersupply_flathill_dual_dcSweep =
    "* Circuit name: powersupply_flathill_dual\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    "C5 C 0 {C5}\n"
    "R4 C A {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";tran 10\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_flathill_dual_withoutCapacitors =
    "* Circuit name: powersupply_flathill_dual\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    "R4 C A {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    ";op\n"
    ";tran 10\n";
const netlistPartData powersupply_flathill_dual_parts[] = {
    { "C1", 0.00044, "", 0 },
    { "C2", 3e-05, "", 0 },
    { "C3", 3e-05, "", 0 },
    { "C4", 3e-05, "", 0 },
    { "R2", 2700, "", 0 },
    { "R3", 15000, "", 0 },
    { "RINPUT", 75, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "L1", 1, "", 0 },
    { "R1", 105, "", 0 },
    { "C5", 3e-05, "", 0 },
    { "R4", 22000, "", 0 },
    { "RLOADC", 100000, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2*(1+sqrt(L1)*PI*0.5))}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "fReferenceVolt", 490, "", 0 },
    { "<out1q>", 0, "{2}", 0 },
    { "<out4Hz>", 0, "{1/(TWOPI*R4*C5)}", 0 },
};

// ---------------------------------------------------------------- powersupply_cindral
const char* const powersupply_cindral_smallSignal =
    "* Circuit name: powersupply_cindral\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n";
const char* const powersupply_cindral_dcSweep =
    "* Circuit name: powersupply_cindral\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_cindral_withoutCapacitors =
    "* Circuit name: powersupply_cindral\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n";
const netlistPartData powersupply_cindral_parts[] = {
    { "C1", 0.00044, "", 0 },
    { "C2", 3e-05, "", 0 },
    { "C3", 3e-05, "", 0 },
    { "C4", 3e-05, "", 0 },
    { "R2", 2700, "", 0 },
    { "R3", 15000, "", 0 },
    { "RINPUT", 75, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "L1", 1, "", 0 },
    { "R1", 105, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2*(1+sqrt(L1)*PI*0.5))}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "fReferenceVolt", 490, "", 0 },
    { "<out1q>", 0, "{2}", 0 },
};

// ---------------------------------------------------------------- powersupply_ostrel45
const char* const powersupply_ostrel45_smallSignal =
    "* Circuit name: powersupply_ostrel45\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n";
const char* const powersupply_ostrel45_dcSweep =
    "* Circuit name: powersupply_ostrel45\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_ostrel45_withoutCapacitors =
    "* Circuit name: powersupply_ostrel45\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n";
const netlistPartData powersupply_ostrel45_parts[] = {
    { "C1", 9.4e-05, "", 0 },
    { "C2", 2.2e-05, "", 0 },
    { "C3", 2.2e-05, "", 0 },
    { "C4", 2.2e-05, "", 0 },
    { "R1", 400, "", 0 },
    { "R2", 10000, "", 0 },
    { "R3", 10000, "", 0 },
    { "RINPUT", 10, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2)}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "fReferenceVolt", 340, "", 0 },
};

// ---------------------------------------------------------------- powersupply_f
const char* const powersupply_f_smallSignal =
    "* Circuit name: powersupply_f\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "R2 A HT2 {R2}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n";
const char* const powersupply_f_dcSweep =
    "* Circuit name: powersupply_f\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "R2 A HT2 {R2}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_f_withoutCapacitors =
    "* Circuit name: powersupply_f\n"
    "R2 A HT2 {R2}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "L1 N002 HT {L1}\n"
    "R1 HT2 N002 {R1}\n"
    ";op\n"
    ";tran 10\n";
const netlistPartData powersupply_f_parts[] = {
    { "C1", 2.2e-05, "", 0 },
    { "C2", 2.2e-05, "", 0 },
    { "C3", 5e-05, "", 0 },
    { "R2", 22000, "", 0 },
    { "RINPUT", 150, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "L1", 7, "", 0 },
    { "R1", 80, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2*(1+sqrt(L1)*PI*0.5))}", 0 },
    { "fReferenceVolt", 470, "", 0 },
    { "<out1q>", 0, "{2}", 0 },
};

// ---------------------------------------------------------------- powersupply_qnt
const char* const powersupply_qnt_smallSignal =
    "* Circuit name: powersupply_qnt\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "C5 C 0 {C5}\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    "C6 D 0 {C6}\n"
    "R5 D C {R5}\n"
    "RLOADD D 0 {RLOADD}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n";
const char* const powersupply_qnt_dcSweep =
    "* Circuit name: powersupply_qnt\n"
    "C1 HT 0 {C1}\n"
    "C2 HT2 0 {C2}\n"
    "C3 A 0 {C3}\n"
    "C4 B 0 {C4}\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "C5 C 0 {C5}\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    "C6 D 0 {C6}\n"
    "R5 D C {R5}\n"
    "RLOADD D 0 {RLOADD}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n"
    "VDCINPUT dcinput 0 0\n"
    ".dc VDCINPUT 0 1 0.1\n";
const char* const powersupply_qnt_withoutCapacitors =
    "* Circuit name: powersupply_qnt\n"
    "R1 HT2 HT {R1}\n"
    "R2 A HT2 {R2}\n"
    "R3 B A {R3}\n"
    "RINPUT HT N001 {RINPUT}\n"
    "RLOADHT HT 0 {RLOADHT}\n"
    "RLOADHT2 HT2 0 {RLOADHT2}\n"
    "RLOADA A 0 {RLOADA}\n"
    "RLOADB B 0 {RLOADB}\n"
    "VA N001 0 {fReferenceVolt} AC 1\n"
    "R4 C B {R4}\n"
    "RLOADC C 0 {RLOADC}\n"
    "R5 D C {R5}\n"
    "RLOADD D 0 {RLOADD}\n"
    ";op\n"
    ";ac oct 10 0.01 40k\n";
const netlistPartData powersupply_qnt_parts[] = {
    { "C1", 0.0002, "", 0 },
    { "C2", 0.0001, "", 0 },
    { "C3", 1e-05, "", 0 },
    { "C4", 1e-05, "", 0 },
    { "R1", 400, "", 0 },
    { "R2", 4700, "", 0 },
    { "R3", 22000, "", 0 },
    { "RINPUT", 10, "", 0 },
    { "RLOADHT", 2500, "", 0 },
    { "RLOADHT2", 25000, "", 0 },
    { "RLOADA", 100000, "", 0 },
    { "RLOADB", 100000, "", 0 },
    { "C5", 1e-05, "", 0 },
    { "R4", 22000, "", 0 },
    { "RLOADC", 100000, "", 0 },
    { "C6", 1e-05, "", 0 },
    { "R5", 22000, "", 0 },
    { "RLOADD", 100000, "", 0 },
    { "<sourceHz>", 0, "{1/(TWOPI*RINPUT*(C1+C2))}", 0 },
    { "<drainHz>", 0, "{1/(TWOPI*RLOADHT*(C1+C2))}", 0 },
    { "<out2Hz>", 0, "{1/(TWOPI*R2*C3)}", 0 },
    { "<out1Hz>", 0, "{1/(TWOPI*R1*C2)}", 0 },
    { "<out3Hz>", 0, "{1/(TWOPI*R3*C4)}", 0 },
    { "<out4Hz>", 0, "{1/(TWOPI*R4*C5)}", 0 },
    { "fReferenceVolt", 490, "", 0 },
    { "<out5Hz>", 0, "{1/(TWOPI*R5*C6)}", 0 },
};

} // namespace

namespace netlistdata
{

const netlistModelData powersupply_orangead30tc = {
    "powersupply_orangead30tc",
    "Powersupply of the Orange AD30TC",
    "powersupply rectifier",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_orangead30tc_smallSignal,
    powersupply_orangead30tc_withoutCapacitors,
    powersupply_orangead30tc_dcSweep,
    powersupply_orangead30tc_parts,
    {},
    0,
    supplyOutputs4,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_KR77 = {
    "powersupply_KR77",
    "Powersupply of the Kolbet KR77",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_KR77_smallSignal,
    powersupply_KR77_withoutCapacitors,
    powersupply_KR77_dcSweep,
    powersupply_KR77_parts,
    {},
    0,
    supplyOutputs5,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_orvund_qx14 = {
    "powersupply_orvund_qx14",
    "Powersupply of the Orvund Maxiflow QX14",
    "powersupply rectifier",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_orvund_qx14_smallSignal,
    powersupply_orvund_qx14_withoutCapacitors,
    powersupply_orvund_qx14_dcSweep,
    powersupply_orvund_qx14_parts,
    {},
    0,
    supplyOutputs5,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_b100 = {
    "powersupply_b100",
    "Powersupply of the Basic 100",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_b100_smallSignal,
    powersupply_b100_withoutCapacitors,
    powersupply_b100_dcSweep,
    powersupply_b100_parts,
    {},
    0,
    supplyOutputs4,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_flathill_dual = {
    "powersupply_flathill_dual",
    "Powersupply of the Flathill Dual",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_flathill_dual_smallSignal,
    powersupply_flathill_dual_withoutCapacitors,
    powersupply_flathill_dual_dcSweep,
    powersupply_flathill_dual_parts,
    {},
    0,
    supplyOutputs5,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_cindral = {
    "powersupply_cindral",
    "Powersupply of the Cindral",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_cindral_smallSignal,
    powersupply_cindral_withoutCapacitors,
    powersupply_cindral_dcSweep,
    powersupply_cindral_parts,
    {},
    0,
    supplyOutputs4,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_ostrel45 = {
    "powersupply_ostrel45",
    "Powersupply of the Kolbet Ostrel 45",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_ostrel45_smallSignal,
    powersupply_ostrel45_withoutCapacitors,
    powersupply_ostrel45_dcSweep,
    powersupply_ostrel45_parts,
    {},
    0,
    supplyOutputs4,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_f = {
    "powersupply_f",
    "Powersupply of the Fox AC30",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_f_smallSignal,
    powersupply_f_withoutCapacitors,
    powersupply_f_dcSweep,
    powersupply_f_parts,
    {},
    0,
    supplyOutputs3,
    supplyInputs,
    {},
    {},
    false,
};

const netlistModelData powersupply_qnt = {
    "powersupply_qnt",
    "Powersupply of the Kolbet Quarnet II",
    "powersupply diode",
    "Powersupplies",
    "140618",
    SPICE_KIND_SUPPLY,
    powersupply_qnt_smallSignal,
    powersupply_qnt_withoutCapacitors,
    powersupply_qnt_dcSweep,
    powersupply_qnt_parts,
    {},
    0,
    supplyOutputs6,
    supplyInputs,
    {},
    {},
    false,
};

} // namespace netlistdata

std::span<const netlistModelData* const> powerSupplyNetlistModels()
{
#define TW_SUPPLY_DATA_ADDRESS(key, n, m) &netlistdata::key,
    static const netlistModelData* const models[] = { TW_POWERSUPPLY_MODELS(TW_SUPPLY_DATA_ADDRESS) };
#undef TW_SUPPLY_DATA_ADDRESS
    return models;
}
