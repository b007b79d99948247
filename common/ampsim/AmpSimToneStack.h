#pragma once

#include "common/ampsim/AmpSimBlocks.h"

#include <complex>

// Tone stacks of the amp-simulation engine: every kind (1..45) is a passive network whose
// analogue transfer function follows from its components and the control positions; the
// result is mapped to a digital IIR section of order 4 or 5.
namespace ampsim
{
struct ToneStackInputs
{
    double trebleIn = 0.0, midIn = 0.0, bassIn = 0.0, presenceIn = 0.0, gainControlIn = 0.0;
    int kind = 0;
    double treble = 0.0, mid = 0.0, bass = 0.0, presence = 0.0;
    double trebleSquared = 0.0, midSquared = 0.0, bassSquared = 0.0;
    int* order = nullptr;
    bool* useFifthOrder = nullptr;
    double* gain = nullptr;
    double* numerator = nullptr;     // b0..b5, coefficient k of s^k
    double* denominator = nullptr;   // a0..a5
};

// One element of a tone-stack network: a resistor or a capacitor between two nodes whose
// value may follow a working control (scaled by it or by one minus it).
enum ToneControl : int8_t
{
    toneFixed = 0,
    toneTreble,
    toneTrebleRest,   // 1 - T
    toneMid,
    toneMidRest,
    toneBass,
    toneBassRest,
    tonePresence,
    tonePresenceRest
};

struct ToneElement
{
    char type;   // 'R' (kOhm) or 'C' (nF)
    int8_t a, b;
    ToneControl control;
    double value;
};

constexpr int kToneMaxElements = 20;
constexpr int kToneMaxNodes = 14;

// A network: node 0 is ground, node 1 the ideal source, node `output` the output.
struct ToneNetwork
{
    int nodes = 0;
    int output = 0;
    int elementCount = 0;
    ToneElement elements[kToneMaxElements] = {};
};

// How a kind maps its controls and what it delivers. A taper of 0 uses the control as
// it is; a negative midFixed means the mid control is used (times midScale plus midOffset).
struct ToneKindDef
{
    int kind = 0;
    int order = 0;   // 0: no routine
    double gain = 1.0;
    bool fifthOrder = false;
    int trebleTaper = 0, midTaper = 0, bassTaper = 0;
    double midScale = 1.0, midOffset = 0.0;
    double presenceOffset = 0.0;
    int network = -1;   // index into the network table
};

const ToneKindDef* toneKindDef(int kind);
const ToneNetwork& toneNetwork(int index);
int toneNetworkCount();

// The network's transfer function at the working values: numerator and denominator
// coefficients 0..order in ascending powers of s; false when it cannot be solved.
bool toneNetworkPolynomials(const ToneNetwork& net, double T, double M, double B, double P, int order,
                            double* numerator, double* denominator);
// The network's transfer ratio at one complex frequency.
std::complex<double> toneNetworkResponse(const ToneNetwork& net, double T, double M, double B, double P,
                                         std::complex<double> s);

// Runs the routine of inputs.kind; false for a kind without a routine (nothing written).
bool runToneStackRoutine(ToneStackInputs& inputs);

class CToneStackCoefs
{
public:
    CToneStackCoefs();
    virtual ~CToneStackCoefs() = default;

    void setSampleRate(double rate) { sampleRate = rate; }
    // A kind without a routine keeps the previous coefficients.
    void computeCoefficients(double treble, double mid, double bass, double presence, double gainControl, int kind);
    void setSmoothing(double factor);
    // whether both sections rest
    bool smoothCoefficients()
    {
        const bool rest4 = section4.smoothCoefficients();
        return section5.smoothCoefficients() && rest4;
    }

    double sampleRate = 44100.0;
    AmpSimIirSection<4> section4;
    AmpSimIirSection<5> section5;
    int lastOrder = 0;
};
}   // namespace ampsim
