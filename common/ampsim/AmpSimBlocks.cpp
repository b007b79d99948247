/*
 * Turns filter settings into coefficients for the amp blocks and decides when the audio loops see
 * them. The design methods and setters compute in double, store the result as float targets,
 * optionally on a fixed-point grid, and end in commitUnlessSmoothing. With smoothing off, that
 * copies the targets into the coefficients the process loops read; with smoothing on, the targets
 * wait and each smoothCoefficients call moves the working set part of the way. The sample rate has
 * to be set before a design, since changing it recomputes no coefficient. The delay state is left
 * alone here except by init.
 */
#include "common/ampsim/AmpSimBlocks.h"

#include <cmath>
#include <cstring>

namespace ampsim
{
namespace
{
constexpr double kQ23 = 8388608.0;
// This is 1.5 * 2^52, a size at which neighbouring doubles are exactly 1 apart, so adding it to a
// much smaller value rounds that value to a whole number, ties to even in the default rounding
// mode.
constexpr double kRoundingMagic = 6755399441055744.0;
constexpr double kQ23Hi = 0.9999998807907104;

// A factor outside (0, 1), or a NaN, becomes 1, which takes a smoother to its target in one pass,
// up to rounding.
float factorOrOne(float factor)
{
    return (factor > 0.0f && factor < 1.0f) ? factor : 1.0f;
}
}   // namespace

double dbToGain(double db)
{
    // The negated test also catches a NaN, for which every comparison is false.
    if (! (db >= -199.9))
        return 0.0;
    return std::pow(10.0, db * 0.05);
}

// Truncates towards zero: 0.7 * 2^23 = 5872025.6 becomes 5872025. Values of 1 and a little above
// are not held to 24 bits: 1.5 gives 12582912, which fromQ23 turns back into 1.5. A NaN fails the
// second test and gives -0x800000.
int32_t toQ23(double x)
{
    if (x >= 2147483647.0)
        return 0x7FFFFF;
    if (! (x >= -2147483648.0))
        return -0x800000;
    const double v = std::trunc(x * kQ23);
    // Scaled values past the 32-bit range do not occur (callers apply headroom first).
    if (v >= 2147483647.0)
        return 0x7FFFFFFF;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t) v;
}

// Rounds to nearest where toQ23 truncates, so 0.7 gives 5872026. Input from hi upwards gives
// 0x7FFFFF; input below lo, or a NaN, gives -0x800000.
int32_t toQ23Rounded(double x, double hi, double lo)
{
    if (x >= hi)
        return 0x7FFFFF;
    if (! (x >= lo))
        return -0x800000;
    const double sum = x * kQ23 + kRoundingMagic;
    uint64_t bits = 0;
    // The low 32 bits of the sum's mantissa are the rounded integer in two's complement, as the
    // constant's own low bits are 0: a scaled value of -3 leaves 0xFFFFFFFD. The scaled value must
    // fit in 32 bits, which hi and lo have to ensure.
    std::memcpy(&bits, &sum, sizeof bits);
    return (int32_t) (uint32_t) (bits & 0xFFFFFFFFu);
}

double fromQ23(int32_t q)
{
    return (double) q / kQ23;
}

// hi and lo only decide when to clamp; the values then returned are fixed at 1 - 2^-23 and -1.
double fromQ23Clamped(int32_t q, int32_t hi, int32_t lo)
{
    if (q > hi)
        return 0x7FFFFF / kQ23;
    if (q < lo)
        return -1.0;
    return (double) q / kQ23;
}

// Scaling down by 2^bits makes room for coefficients beyond 1 at the price of a coarser grid,
// whose step is 2^(bits - 23): with bits = 1 it is 2^-22.
float quantiseCoefficient(float c, int bits)
{
    const float down = (float) std::ldexp(1.0, -bits);
    const float up = (float) std::ldexp(1.0, bits);
    const float scaled = down * c;
    return (float) (fromQ23(toQ23((double) scaled)) * (double) up);
}

// With bits = 0 a coefficient of exactly 1 saturates to 1 - 2^-23, while -1 is kept exactly.
float quantiseCoefficientRounded(float c, int bits)
{
    const float down = (float) std::ldexp(1.0, -bits);
    const float up = (float) std::ldexp(1.0, bits);
    const float scaled = down * c;
    return (float) (fromQ23(toQ23Rounded((double) scaled, kQ23Hi, -1.0)) * (double) up);
}

// Works in place by Horner's scheme: the polynomial is a + s * Q(s), the recursion transforms Q in
// c[1..], and the rest multiplies Q by 2K (1 - z^-1) and adds a (1 + z^-1)^(n-1). With K = 0.5,
// {1, 0, 1} becomes {2, 0, 2}.
void bilinearTransformPolynomial(double* c, int n, double K)
{
    if (n <= 1)
        return;
    const double a = c[0];
    bilinearTransformPolynomial(c + 1, n - 1, K);
    const int m = n - 1;
    // Ascending order matters: c[i] must still hold Q's coefficient when it is read, and c[i - 1]
    // has already received its own negative term. c[0] still holds a here, so it needs no binomial
    // term afterwards.
    for (int i = 1; i <= m; ++i)
    {
        const double t = -2.0 * K * c[i];
        c[i] = t;
        c[i - 1] -= t;
    }
    double binom = 1.0;
    for (int j = 1; j <= m; ++j)
    {
        // Multiplying before dividing keeps each step a whole number: for m = 3 the values are 3,
        // 3, 1.
        binom = binom * (double) (m - j + 1) / (double) j;
        c[j] += a * binom;
    }
}

// --- lookup table --------------------------------------------------------------------

void AmpSimLookupTable::configure(const float* points, int n, float low, float high, int tableMode)
{
    // Only the pointer is kept, so the points must outlive this table and its copies. The padded
    // lookups also read one element past the last point, which the caller has to provide.
    table = points;
    maxIndex = (float) (n - 1);
    maxIndexInt = n - 1;
    // endpointScale puts the last point exactly at high, whereas scale reaches it earlier: with
    // 511 points over 0 to 1, x = 0.5 gives index 255 with the former and 255.5 with the latter.
    // high must differ from low.
    endpointScale = (float) (n - 1) / (high - low);
    lo = low;
    hi = high;
    span = high - low;
    pointCount = (float) n;
    scale = (float) n / (high - low);
    mode = tableMode;
}

// --- one-pole ---------------------------------------------------------------------------

void AmpSimOnePole::setSampleRate(double fs)
{
    sampleRate = fs;
    maxFrequency = fs * 0.5;
    angularScale = -6.283185307179586 / fs;
}

void AmpSimOnePole::design(int type, double f, double gain, bool quantise, int headroomBits)
{
    switch (type)
    {
        case onePoleLowPass:
        case onePoleNegativePole:
        case onePoleLeakyIntegrator:
        {
            // The pole is e^(-2 pi f / fs); 1 kHz at 44.1 kHz gives p = 0.8672. The factor 1 - p
            // makes the low pass reach gain at 0 Hz and the negative-pole form reach it at half
            // the sample rate; the leaky integrator omits it.
            const double p = std::exp(f * angularScale);
            targetB0 = (float) (type == onePoleLeakyIntegrator ? gain : (1.0 - p) * gain);
            targetA1 = (float) (type == onePoleNegativePole ? p : -p);
            break;
        }
        case onePoleLowPassExact:
        case onePoleNegativePoleExact:
        {
            // p is the root inside the unit circle of p^2 - (4 - 2c) p + 1 = 0, which puts the low
            // pass at exactly half power at f. At a quarter of the sample rate c = 0 and p = 2 -
            // sqrt(3) = 0.268.
            const double c = std::cos(f * angularScale);
            const double p = 2.0 - c - std::sqrt(3.0 - 4.0 * c + c * c);
            targetB0 = (float) ((1.0 - p) * gain);
            targetA1 = (float) (type == onePoleNegativePoleExact ? p : -p);
            break;
        }
        default: break;
    }
    // This overrides the switch: at or above half the sample rate, at 0 or below, or for a NaN,
    // the filter becomes a plain gain.
    if (f >= maxFrequency || ! (f > 0.0))
    {
        targetA1 = 0.0f;
        targetB0 = (float) gain;
    }
    if (quantise)
    {
        targetB0 = quantiseCoefficient(targetB0, headroomBits);
        targetA1 = (float) fromQ23(toQ23((double) targetA1));
    }
    commitUnlessSmoothing();
}

void AmpSimOnePole::setCoefficients(float newA1, float newB0)
{
    targetB0 = newB0;
    targetA1 = newA1;
    commitUnlessSmoothing();
}

void AmpSimOnePole::commitUnlessSmoothing()
{
    // New targets end any rest; otherwise smoothCoefficients would go on returning early and never
    // move towards them.
    resting = false;
    if (smoothingOn)
        return;
    b0 = targetB0;
    a1 = targetA1;
    // The smoother states follow too, so that smoothing enabled later starts from the coefficients
    // in use.
    b0Smoother.state = targetB0;
    a1Smoother.state = targetA1;
}

void AmpSimOnePole::setSmoothing(float factor)
{
    const float f = factorOrOne(factor);
    b0Smoother.factor = a1Smoother.factor = f;
    smoothingOn = true;
    resting = false;
}

void AmpSimOnePole::commitTargets()
{
    resting = false;
    if (! smoothingOn)
        return;
    b0 = targetB0;
    a1 = targetA1;
    b0Smoother.state = targetB0;
    a1Smoother.state = targetA1;
}

void AmpSimOnePole::smoothPass()
{
    bool moved = b0Smoother.step(targetB0, b0);
    // The results are joined with |= rather than ||, because every step has to run even after one
    // has reported movement.
    moved |= a1Smoother.step(targetA1, a1);
    resting = ! moved;
}

// --- first-order section ----------------------------------------------------------------

void AmpSimFirstOrderSection::init()
{
    // Back to a unity pass-through with cleared history. The sample rate and smoothing factors
    // keep their values.
    b0 = 1.0f;
    b1 = b2 = a1 = a2 = 0.0f;
    targetA1 = 0.0f;
    targetB0 = 1.0f;
    targetB1 = 0.0f;
    a0 = 1.0f;
    b0Smoother.state = b1Smoother.state = a1Smoother.state = 0.0;
    smoothingOn = false;
    resting = false;
    x1 = y1 = 0.0f;
}

void AmpSimFirstOrderSection::setSampleRate(double rate)
{
    sampleRate = rate;
    maxFrequency = rate / 2.0;
}

void AmpSimFirstOrderSection::setSmoothing(float factor)
{
    const float f = factorOrOne(factor);
    b0Smoother.factor = b1Smoother.factor = a1Smoother.factor = f;
    smoothingOn = true;
    resting = false;
}

void AmpSimFirstOrderSection::design(int type, double f, double B, double g, bool invert, bool quantise,
                                     int headroomBits)
{
    const double fc = std::min(maxFrequency, f);
    const double w = kPi * fc / sampleRate;
    // This equals (1 - tan w) / (1 + tan w), the pole of a bilinear design whose corner stays at
    // fc. At a quarter of the sample rate k is 0, and the low pass is the mean of two samples
    // times g.
    const double k = std::sin(0.7853981633974483 - w) / std::sin(0.7853981633974483 + w);
    double nb0 = 0.0, nb1 = 0.0, na1 = 0.0;
    switch (type)
    {
        case firstOrderLowPass:
            nb0 = nb1 = g * (1.0 - k) / 2.0;
            na1 = -k;
            break;
        case firstOrderHighPass:
            nb0 = g * (1.0 + k) / 2.0;
            nb1 = -g * (1.0 + k) / 2.0;
            na1 = -k;
            break;
        case firstOrderLowShelf:
            // B and g are linear gains: the low shelf has g * B at 0 Hz and g at half the sample
            // rate, and the high shelf has them the other way round.
            nb0 = g * ((B + 1.0) - k * (B - 1.0)) / 2.0;
            nb1 = g * ((B - 1.0) - k * (B + 1.0)) / 2.0;
            na1 = -k;
            break;
        case firstOrderHighShelf:
            nb0 = g * ((B + 1.0) + k * (B - 1.0)) / 2.0;
            nb1 = -g * ((B - 1.0) + k * (B + 1.0)) / 2.0;
            na1 = -k;
            break;
        case firstOrderGainOnly: nb0 = g; break;
        case firstOrderPlainLowPass:
            // Without the 1 - k factor the gain at 0 Hz is g / (1 - k), so it rises as the corner
            // falls.
            nb0 = nb1 = g / 2.0;
            na1 = -k;
            break;
        case firstOrderPlainHighPass:
            nb0 = g / 2.0;
            nb1 = -g / 2.0;
            na1 = -k;
            break;
        case firstOrderBilinearLowPass:
        {
            // The 21 kHz limit holds the tangent's argument to about 1.496 at 44.1 kHz, short of
            // pi / 2 where it diverges. The gain at 0 Hz is 1 whatever g is.
            const double u = std::tan(std::min(fc, 21000.0) * kPi / sampleRate);
            nb0 = nb1 = u / (1.0 + u);
            na1 = (u - 1.0) / (1.0 + u);
            break;
        }
        default: break;
    }
    if (invert)
    {
        // Swaps numerator and denominator and divides by the old b0, which must not be 0. The old
        // zero becomes the pole, so the inverse is stable only if |b1| < |b0|, as in a shelf with
        // B > 0 and k strictly between -1 and 1. All three are computed before any is overwritten.
        const double ib0 = 1.0 / nb0, ib1 = na1 / nb0, ia1 = nb1 / nb0;
        nb0 = ib0;
        nb1 = ib1;
        na1 = ia1;
    }
    targetB0 = (float) nb0;
    targetB1 = (float) nb1;
    targetA1 = (float) na1;
    a0 = 1.0f;
    if (quantise)
    {
        targetB0 = quantiseCoefficient(targetB0, headroomBits);
        targetB1 = quantiseCoefficient(targetB1, headroomBits);
        targetA1 = quantiseCoefficient(targetA1, 0);
    }
    commitUnlessSmoothing();
}

// Unlike design, this rounds to nearest and saturates, so a quantised a1 lies in [-1, 1 - 2^-23].
void AmpSimFirstOrderSection::setCoefficients(float newA1, float newB0, float newB1, bool quantise, int headroomBits)
{
    targetB0 = newB0;
    targetB1 = newB1;
    targetA1 = newA1;
    if (quantise)
    {
        targetB0 = quantiseCoefficientRounded(targetB0, headroomBits);
        targetB1 = quantiseCoefficientRounded(targetB1, headroomBits);
        targetA1 = quantiseCoefficientRounded(targetA1, 0);
    }
    commitUnlessSmoothing();
}

void AmpSimFirstOrderSection::commitUnlessSmoothing()
{
    resting = false;
    if (smoothingOn)
        return;
    b0 = targetB0;
    b1 = targetB1;
    a1 = targetA1;
    b2 = a2 = 0.0f;
    b0Smoother.state = targetB0;
    b1Smoother.state = targetB1;
    a1Smoother.state = targetA1;
}

// Gives the values being approached, which differ from the working ones while smoothing is under
// way.
void AmpSimFirstOrderSection::getTargets(float& outA1, float& outB0, float& outB1) const
{
    outA1 = targetA1;
    outB0 = targetB0;
    outB1 = targetB1;
}

void AmpSimFirstOrderSection::snapToTargets()
{
    if (! smoothingOn)
        return;
    // The flag is lowered only so that commitUnlessSmoothing takes its copying path; with
    // smoothing off the targets are already in use.
    smoothingOn = false;
    commitUnlessSmoothing();
    smoothingOn = true;
}

void AmpSimFirstOrderSection::smoothPass()
{
    bool moved = b0Smoother.step(targetB0, b0);
    moved |= b1Smoother.step(targetB1, b1);
    moved |= a1Smoother.step(targetA1, a1);
    resting = ! moved;
}

// --- biquad -----------------------------------------------------------------------------

void AmpSimBiquad::setSampleRate(double fs)
{
    sampleRate = fs;
    maxFrequency = fs * 0.5;
}

void AmpSimBiquad::design(double f, double gainDb, double q, int type, double outputGain, double skew, bool quant,
                          int numeratorBits, int denominatorBits)
{
    // These defaults are a pass-through, so a frequency outside (0, maxFrequency), or a NaN,
    // leaves just outputGain for every type.
    double nb0 = 1.0, nb1 = 0.0, nb2 = 0.0, na0 = 1.0, na1 = 0.0, na2 = 0.0;
    if (f < maxFrequency && f > 0.0)
    {
        const double w = kPi * f / sampleRate;
        const double omega = 2.0 * w;
        const double s = std::sin(omega), c = std::cos(omega);
        const double alpha = s / (2.0 * q);
        // A is the square root of the linear gain, because the peak takes it once in the numerator
        // and once in the denominator: 6 dB gives A = 1.4125 and a centre gain of A * A = 1.995.
        const double A = std::pow(10.0, gainDb / 40.0);
        const double k1 = std::sin(0.7853981633974483 - w) / std::sin(0.7853981633974483 + w);
        switch (type)
        {
            case biquadLowPass:
                na0 = 1.0 + alpha;
                nb0 = nb2 = (1.0 - c) / 2.0;
                nb1 = 1.0 - c;
                na1 = -2.0 * c;
                na2 = 1.0 - alpha;
                break;
            case biquadHighPass:
                na0 = 1.0 + alpha;
                nb0 = nb2 = (1.0 + c) / 2.0;
                nb1 = -(1.0 + c);
                na1 = -2.0 * c;
                na2 = 1.0 - alpha;
                break;
            case biquadBandPass:
                na0 = 1.0 + alpha;
                nb0 = alpha;
                nb1 = 0.0;
                nb2 = -alpha;
                na1 = -2.0 * c;
                na2 = 1.0 - alpha;
                break;
            case biquadNotch:
                na0 = 1.0 + alpha;
                nb0 = nb2 = 1.0;
                nb1 = -2.0 * c;
                na1 = -2.0 * c;
                na2 = 1.0 - alpha;
                break;
            case biquadPeaking:
                na0 = 1.0 + alpha / A;
                nb0 = 1.0 + alpha * A;
                nb1 = -2.0 * c;
                nb2 = 1.0 - alpha * A;
                na1 = -2.0 * c;
                na2 = 1.0 - alpha / A;
                break;
            case biquadLowShelf:
            {
                const double r = 2.0 * std::sqrt(A) * alpha;
                na0 = (A + 1) + (A - 1) * c + r;
                nb0 = A * ((A + 1) - (A - 1) * c + r);
                nb1 = 2 * A * ((A - 1) - (A + 1) * c);
                nb2 = A * ((A + 1) - (A - 1) * c - r);
                na1 = -2 * ((A - 1) + (A + 1) * c);
                na2 = (A + 1) + (A - 1) * c - r;
                break;
            }
            case biquadHighShelf:
            {
                const double r = 2.0 * std::sqrt(A) * alpha;
                na0 = (A + 1) - (A - 1) * c + r;
                nb0 = A * ((A + 1) + (A - 1) * c + r);
                nb1 = -2 * A * ((A - 1) + (A + 1) * c);
                nb2 = A * ((A + 1) + (A - 1) * c - r);
                na1 = 2 * ((A - 1) - (A + 1) * c);
                na2 = (A + 1) - (A - 1) * c - r;
                break;
            }
            case biquadSkewedPeaking:
            {
                // With skew = 0 this is the biquadPeaking formula again. Otherwise a boost moves
                // the numerator's frequency and a cut the denominator's by g^skew: 12 dB with skew
                // 0.5 gives g = 0.501 and a factor of 0.708.
                const double g = std::pow(10.0, -std::fabs(gainDb) / 40.0);
                const double h = std::pow(g, 2.0 - 2.0 * std::fabs(skew));
                const double S = skew > 0.0 ? std::pow(g, -2.0 * skew) : 1.0;
                double wn = omega, wd = omega, V = 0.0, W = 0.0;
                if (gainDb >= 0.0)
                {
                    wn = omega * std::pow(g, skew);
                    V = std::sin(wn) * g / (2.0 * h * q);
                    W = std::sin(wd) * g / (2.0 * q);
                }
                else
                {
                    wd = omega * std::pow(g, skew);
                    V = std::sin(wn) * g / (2.0 * q);
                    W = std::sin(wd) * g / (2.0 * h * q);
                }
                na0 = 1.0 + W;
                nb0 = (1.0 + V) * S;
                nb1 = -2.0 * std::cos(wn) * S;
                nb2 = (1.0 - V) * S;
                na1 = -2.0 * std::cos(wd);
                na2 = 1.0 - W;
                break;
            }
            case biquadAllPass:
            {
                const double t = std::tan(omega / (2.0 * q));
                const double k = (1.0 - t) / (1.0 + t);
                // The numerator is the denominator in reverse order, which makes the magnitude 1
                // at every frequency and leaves only a phase shift.
                nb0 = k;
                nb1 = -(1.0 + k) * c;
                nb2 = 1.0;
                na1 = -(1.0 + k) * c;
                na2 = k;
                break;
            }
            case biquadFirstOrderLowPass:
                nb0 = nb1 = (1.0 - k1) / 2.0;
                na1 = -k1;
                break;
            case biquadFirstOrderHighPass:
                nb0 = (1.0 + k1) / 2.0;
                nb1 = -(1.0 + k1) / 2.0;
                na1 = -k1;
                break;
            case biquadBypass: break;
            default: nb0 = nb1 = nb2 = na1 = na2 = 0.0; break;
        }
    }
    // Dividing by na0 gives the leading 1 that process assumes. outputGain scales only the
    // numerator, so the poles do not depend on it.
    targetB0 = (float) (nb0 / na0 * outputGain);
    targetB1 = (float) (nb1 / na0 * outputGain);
    targetB2 = (float) (nb2 / na0 * outputGain);
    targetA1 = (float) (na1 / na0);
    targetA2 = (float) (na2 / na0);
    if (quant)
        quantise(numeratorBits, denominatorBits);
    commitUnlessSmoothing();
}

// Both arrays are in ascending powers of z^-1, and den[0] must not be 0.
void AmpSimBiquad::setPolynomials(const double den[3], const double num[3], bool quant, int numeratorBits,
                                  int denominatorBits)
{
    targetA1 = (float) (den[1] / den[0]);
    targetA2 = (float) (den[2] / den[0]);
    targetB0 = (float) (num[0] / den[0]);
    targetB1 = (float) (num[1] / den[0]);
    targetB2 = (float) (num[2] / den[0]);
    if (quant)
        quantise(numeratorBits, denominatorBits);
    commitUnlessSmoothing();
}

// Changes the targets only, so a direct call reaches the audio through a later commit or smoothing
// pass. In a stable section a1 lies within -2 to 2 and a2 within -1 to 1, so one denominator bit
// covers both.
void AmpSimBiquad::quantise(int numeratorBits, int denominatorBits)
{
    resting = false;
    targetB0 = quantiseCoefficient(targetB0, numeratorBits);
    targetB1 = quantiseCoefficient(targetB1, numeratorBits);
    targetB2 = quantiseCoefficient(targetB2, numeratorBits);
    targetA1 = quantiseCoefficient(targetA1, denominatorBits);
    targetA2 = quantiseCoefficient(targetA2, denominatorBits);
}

void AmpSimBiquad::commitUnlessSmoothing()
{
    resting = false;
    if (smoothingOn)
        return;
    b0 = targetB0;
    b1 = targetB1;
    b2 = targetB2;
    a1 = targetA1;
    a2 = targetA2;
    // The slot order must match smoothPass, or a coefficient would glide from another one's value.
    smoothers[0].state = b0;
    smoothers[1].state = b1;
    smoothers[2].state = b2;
    smoothers[3].state = a1;
    smoothers[4].state = a2;
}

void AmpSimBiquad::setSmoothing(float factor)
{
    const float f = factorOrOne(factor);
    for (auto& s : smoothers)
        s.factor = f;
    smoothingOn = true;
    resting = false;
}

void AmpSimBiquad::commitTargets()
{
    if (! smoothingOn)
        return;
    smoothingOn = false;
    commitUnlessSmoothing();
    smoothingOn = true;
}

void AmpSimBiquad::smoothPass()
{
    bool moved = smoothers[0].step(targetB0, b0);
    moved |= smoothers[1].step(targetB1, b1);
    moved |= smoothers[2].step(targetB2, b2);
    moved |= smoothers[3].step(targetA1, a1);
    moved |= smoothers[4].step(targetA2, a2);
    // A pass that changes no state bit for bit would repeat itself, so later passes are skipped
    // until a setter clears the flag.
    resting = ! moved;
}
}   // namespace ampsim
