/*
 * Turns control positions into digital filter coefficients. A passive RC network is solved at
 * eight complex frequencies, its numerator and denominator polynomials are recovered from those
 * values, and a bilinear transform carries them to the sample rate. computeCoefficients drives
 * this through a ToneStackInputs whose pointers lead back to its own local variables. Kind 10
 * skips the network and writes closed-form polynomials. A failure at any step leaves both IIR
 * sections with their earlier targets.
 */
#include "common/ampsim/AmpSimToneStack.h"

#include "common/ampsim/AmpSimTapers.h"

#include <cmath>

namespace ampsim
{
namespace
{
using cd = std::complex<double>;

// Pot ends and switched-out parts are shorts; a tiny resistance keeps the nodal matrix
// regular without changing the response measurably.
constexpr double kShortKiloOhm = 1e-6;

// M can exceed 1 for kinds with a mid scale or offset. At M = 3.5 toneMidRest gives -2.5, which
// solveNetwork clamps to a short for a resistor.
double controlFactor(ToneControl c, double T, double M, double B, double P)
{
    switch (c)
    {
        case toneTreble: return T;
        case toneTrebleRest: return 1.0 - T;
        case toneMid: return M;
        case toneMidRest: return 1.0 - M;
        case toneBass: return B;
        case toneBassRest: return 1.0 - B;
        case tonePresence: return P;
        case tonePresenceRest: return 1.0 - P;
        default: return 1.0;
    }
}

// Solves the nodal equations at s; returns the determinant of the admittance matrix and
// the output voltage for a 1 V source.
bool solveNetwork(const ToneNetwork& net, double T, double M, double B, double P, cd s, cd& det, cd& vout)
{
    // Ground (0) and source (1) have known voltages, so matrix row i stands for node i + 2. A
    // default network has nodes = 0, which gives n = -2 and is refused here.
    const int n = net.nodes - 2;   // unknown nodes 2..nodes-1
    if (n <= 0 || n > kToneMaxNodes)
        return false;
    // The extra column n holds the right-hand side, so row swaps and eliminations carry it along.
    cd Y[kToneMaxNodes][kToneMaxNodes + 1] = {};
    // a leak far below every real conductance keeps nodes a shape leaves unused regular
    for (int i = 0; i < n; ++i)
        Y[i][i] = 1e-15;
    for (int e = 0; e < net.elementCount; ++e)
    {
        const ToneElement& el = net.elements[e];
        const double f = controlFactor(el.control, T, M, B, P);
        // Admittance in siemens: 250 kOhm at factor 0.5 is 125 kOhm, so y = 8e-6. A capacitor
        // scaled to 0 is an open circuit, while a resistor scaled to 0 becomes a short of 1
        // milliohm.
        cd y;
        if (el.type == 'R')
            y = 1.0 / (std::max(el.value * f, kShortKiloOhm) * 1e3);
        else
            y = s * (el.value * f * 1e-9);
        const int a = el.a, b = el.b;
        if (a >= 2)
            Y[a - 2][a - 2] += y;
        if (b >= 2)
            Y[b - 2][b - 2] += y;
        if (a >= 2 && b >= 2)
        {
            Y[a - 2][b - 2] -= y;
            Y[b - 2][a - 2] -= y;
        }
        // the source node is held at 1 V
        if (a == 1 && b >= 2)
            Y[b - 2][n] += y;
        if (b == 1 && a >= 2)
            Y[a - 2][n] += y;
    }
    // Gaussian elimination with partial pivoting; the determinant is the product of the pivots,
    // negated at each row swap. The swaps can differ from one frequency to the next, so without
    // the sign change the sampled values would not lie on one polynomial.
    det = 1.0;
    for (int c = 0; c < n; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(Y[r][c]) > std::abs(Y[pivot][c]))
                pivot = r;
        if (std::abs(Y[pivot][c]) == 0.0)
            return false;
        if (pivot != c)
        {
            for (int k = 0; k <= n; ++k)
                std::swap(Y[pivot][k], Y[c][k]);
            det = -det;
        }
        det *= Y[c][c];
        for (int r = c + 1; r < n; ++r)
        {
            const cd m = Y[r][c] / Y[c][c];
            if (m == 0.0)
                continue;
            for (int k = c; k <= n; ++k)
                Y[r][k] -= m * Y[c][k];
        }
    }
    cd x[kToneMaxNodes];
    for (int r = n - 1; r >= 0; --r)
    {
        cd sum = Y[r][n];
        for (int k = r + 1; k < n; ++k)
            sum -= Y[r][k] * x[k];
        x[r] = sum / Y[r][r];
    }
    vout = x[net.output - 2];
    return std::isfinite(det.real()) && std::isfinite(vout.real());
}

// Floors the bass control before any taper sees it: 0 becomes 0.03, and so does NaN, because the
// comparison is then false.
double clampedBass(double bass)
{
    return bass > 0.03 ? bass : 0.03;
}

double mapControl(int taperIndex, double value)
{
    return taperIndex == 0 ? value : taperLookup(taper(taperIndex), value);
}

// Kind 10: the gain control and the treble in one network, held as expanded polynomials.
void routineKind10(ToneStackInputs& in)
{
    // Writes only coefficients 0..2 and leaves the higher ones and useFifthOrder as the caller set
    // them. Each numerator term has a factor G, so G = 0 silences the output.
    const double G = taperLookup(taper(13), in.gainControlIn);
    const double T = taperLookup(taper(13), in.trebleIn);
    in.treble = T;
    in.trebleSquared = T * T;
    const double G2 = G * G, T2 = T * T;
    *in.order = 2;
    *in.gain = 1.0;
    double* b = in.numerator;
    double* a = in.denominator;
    b[0] = 1960.784314 * G;
    b[1] = 1.470588235 * G - 0.9803921569 * G2 + 4.411764706 * G * T;
    b[2] = 0.003676470588 * G * T - 0.002450980392 * G2 * T - 0.001225490196 * G * T2;
    a[0] = 39.21568627 + 3921.568627 * G - 1960.784314 * G2;
    a[1] = 0.1176470588 + 11.76470588 * G + 0.08823529412 * T - 11.28431373 * G2 + 8.823529412 * G * T
           - 4.411764706 * G2 * T;
    a[2] = 2.450980392e-05 + 0.0025 * G + 2.450980392e-05 * T - 0.0025 * G2 + 0.002450980392 * G * T
           - 2.450980392e-05 * T2 - 0.00125 * G2 * T - 0.002450980392 * G * T2 + 0.001225490196 * G2 * T2;
}
}   // namespace

std::complex<double> toneNetworkResponse(const ToneNetwork& net, double T, double M, double B, double P,
                                         std::complex<double> s)
{
    cd det, v;
    if (! solveNetwork(net, T, M, B, P, s, det, v))
        return 0.0;
    return v;
}

bool toneNetworkPolynomials(const ToneNetwork& net, double T, double M, double B, double P, int order,
                            double* numerator, double* denominator)
{
    // Both polynomials from their values on a circle of radius w0 in the s plane: an
    // inverse DFT of 8 points gives the coefficients times w0^k (order <= 5 < 8).
    constexpr int kPoints = 8;
    constexpr double w0 = 2.0 * kPi * 600.0;
    cd num[kPoints], den[kPoints];
    for (int k = 0; k < kPoints; ++k)
    {
        // The half step puts the points at 22.5, 67.5, ... degrees. They form conjugate pairs, so
        // the sums below are real apart from rounding, and none lies on the negative real axis,
        // where an RC network has its poles.
        const cd s = std::polar(w0, 2.0 * kPi * (k + 0.5) / kPoints);
        cd det, v;
        if (! solveNetwork(net, T, M, B, P, s, det, v))
            return false;
        // By Cramer's rule v * det is a polynomial in s, as det is. The 1e-15 leak of each unused
        // node is a factor of both and cancels in the final scaling.
        den[k] = det;
        num[k] = v * det;
    }
    double scale = 0.0;
    for (int j = 0; j <= order; ++j)
    {
        cd sn = 0.0, sd = 0.0;
        for (int k = 0; k < kPoints; ++k)
        {
            const cd rot = std::polar(1.0, -2.0 * kPi * j * (k + 0.5) / kPoints);
            sn += num[k] * rot;
            sd += den[k] * rot;
        }
        // Undoes the circle's radius. w0 is about 3770 rad/s, so for j = 5 the divisor is near
        // 7.6e17.
        const double wj = std::pow(w0, (double) j);
        numerator[j] = sn.real() / kPoints / wj;
        denominator[j] = sd.real() / kPoints / wj;
        scale = std::max(scale, std::fabs(sd.real()));
    }
    if (! (scale > 0.0) || ! std::isfinite(scale))
        return false;
    // Scale to a leading denominator coefficient of order one (the ratio is what counts).
    const double d0 = denominator[0] != 0.0 ? denominator[0] : scale;
    for (int j = 0; j <= order; ++j)
    {
        numerator[j] /= d0;
        denominator[j] /= d0;
    }
    return true;
}

bool runToneStackRoutine(ToneStackInputs& in)
{
    if (in.kind == 10)
    {
        routineKind10(in);
        return true;
    }
    const ToneKindDef* def = toneKindDef(in.kind);
    if (def == nullptr || def->order == 0 || def->network < 0)
        return false;
    in.treble = mapControl(def->trebleTaper, in.trebleIn);
    in.bass = mapControl(def->bassTaper, in.bassIn);
    // A mid taper replaces scale and offset altogether. Kind 3 has no taper, scale 5 and offset 1,
    // so a control at 0.5 works as 3.5.
    in.mid =
        def->midTaper != 0 ? taperLookup(taper(def->midTaper), in.midIn) : def->midScale * in.midIn + def->midOffset;
    in.presence = in.presenceIn + def->presenceOffset;
    in.trebleSquared = in.treble * in.treble;
    in.midSquared = in.mid * in.mid;
    in.bassSquared = in.bass * in.bass;
    *in.order = def->order;
    *in.gain = def->gain;
    *in.useFifthOrder = def->fifthOrder;
    // Order, gain and the section flag are already written at this point, even if the solve then
    // fails and returns false.
    return toneNetworkPolynomials(toneNetwork(def->network), in.treble, in.mid, in.bass, in.presence, def->order,
                                  in.numerator, in.denominator);
}

CToneStackCoefs::CToneStackCoefs()
{
    // taper() gives empty tables until this has run, so it must precede the first
    // computeCoefficients.
    buildTaperTables();
}

void CToneStackCoefs::computeCoefficients(double treble, double mid, double bass, double presence, double gainControl,
                                          int kind)
{
    // Zeroed so that a routine of low order leaves the unused high coefficients at 0.
    double numerator[6] = {}, denominator[6] = {};
    int order = 3;
    bool fifth = false;
    double gain = 1.0;
    ToneStackInputs in;
    in.trebleIn = treble;
    in.midIn = mid;
    in.bassIn = clampedBass(bass);
    in.presenceIn = presence;
    in.gainControlIn = gainControl;
    in.kind = kind;
    in.treble = treble;
    in.mid = mid;
    in.bass = in.bassIn;
    in.presence = presence;
    in.trebleSquared = treble * treble;
    in.midSquared = mid * mid;
    in.bassSquared = in.bass * in.bass;
    in.order = &order;
    in.useFifthOrder = &fifth;
    in.gain = &gain;
    in.numerator = numerator;
    in.denominator = denominator;
    // A kind without a routine would divide 0 by 0: the previous coefficients stay.
    if (! runToneStackRoutine(in))
        return;
    if (order < 1 || order > 5)
        return;
    // setSampleRate only stores the rate, so a new rate takes effect at the next call of this
    // method.
    bilinearTransformPolynomial(numerator, order + 1, sampleRate);
    bilinearTransformPolynomial(denominator, order + 1, sampleRate);
    const double d = denominator[0];
    // The negated comparison rejects NaN as well as 0.
    if (! (std::fabs(d) > 0.0) || ! std::isfinite(d))
        return;
    lastOrder = order;
    for (int j = 0; j <= order; ++j)
    {
        // Normalises to denominator[0] = 1; the kind's gain goes on the numerator alone.
        numerator[j] = numerator[j] / d * gain;
        denominator[j] /= d;
    }
    // The flag can send a low order to section5: kind 38 has order 3 and still goes there. The
    // section not chosen keeps its old targets.
    if (fifth || order > 4)
        section5.setTargets(numerator, denominator);
    else
        section4.setTargets(numerator, denominator);
}

void CToneStackCoefs::setSmoothing(double factor)
{
    section4.setSmoothing(factor);
    section5.setSmoothing(factor);
}
}   // namespace ampsim
