#pragma once

#include "common/ampsim/AmpSimToneStack.h"

// The component values behind every tone-stack kind, in kOhm and nF.
namespace ampsim
{
struct ToneCircuitValues
{
    char shape;   // 'A', 'B', 'C', 'F', 'G', 'I', 'J', 'M' (see buildToneNetwork)
    double RT, RB, RM, RSL, CT, CB, CM, RSRC, RSER, RLD;
    double CLD = 0.0;   // F, I, J: load capacitor; M: treble bottom capacitor
    double RZ = 0.0;    // C, J: series branch at the load; G: presence pot
    double CZ = 0.0;
    double RBOT = 0.0;   // I, J: resistor across the bass capacitor
};

// Shapes:
//  A  source RSRC, treble cap CT and pot RT, slope RSL, bass cap CB to the bass pot RB,
//     mid cap CM to the wiper of the mid pot RM, series RSER into the load RLD;
//  B  A with the mid as one resistance M x RM below the bass pot, fed by CM; RSER 0;
//  F  A with CLD across the load;  C  A with RZ in series with CZ across the load;
//  G  C whose RZ is a presence pot (P x RZ);  I  A with RBOT across CB and CLD across the load;
//  J  I with the RZ-CZ branch;  M  a passive Baxandall: RSL into the bass pot RB (C1 = CB
//     across its upper part, C2 = CM across its lower part, RM to ground), the wiper through
//     RSER to the output; CT into the treble pot RT, CLD from its bottom to ground.
ToneNetwork buildToneNetwork(const ToneCircuitValues& v);

// The kinds whose circuit values are fitted by the generator (response column basis).
extern const int kFittedToneKinds[];
extern const int kFittedToneKindCount;
// The circuit of a kind (nullptr for kind 10 and kinds without a routine).
const ToneCircuitValues* toneCircuitValues(int kind);
// The response column: dB at 100 Hz, 500 Hz, 1 kHz and 3 kHz with every control at 0.5.
bool toneResponseColumn(int kind, double out[4]);
}   // namespace ampsim
