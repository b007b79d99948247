/*
 * Computes the coefficients of the equalizer, crossover and resonator filters from corner, Q, gain
 * and sample rate. designAudioFilter first writes pass-through values, then looks up the type's
 * row in a table and runs that member of a Designer, which writes straight into the caller's
 * arrays. The order it returns tells AudioFilter::updateCoefficients whether to load the biquad or
 * the fourth-order form; the latter also gets a factored version from audioFilterFactors. In the
 * float build, designs that lose precision are run in double and rounded at the end.
 */
#include "common/qevrd/qevRD_AudioFilter.h"
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace qevRD
{
namespace
{
template <typename T>
constexpr T pi = T(3.14159265358979323846);
// 95 percent of pi/2, where the tangent is about 12.7. A bandwidth angle beyond pi/2 would give a
// negative tangent and push poles out of the unit circle.
template <typename T>
constexpr T tangentLimit = T(1.4922565104551517);

// The Butterworth products of the fourth-order rows (designed in double in both builds).
template <typename T>
constexpr T bw4c3 = T(2.613125929752753);
// Together these are the product of s^2 + d0 s + 1 and s^2 + d1 s + 1 with the d values of
// audioFilterFactors: 0.7654 + 1.8478 = 2.6131, and 2 + 0.7654 * 1.8478 = 3.4142. Change them
// together.
template <typename T>
constexpr T bw4c2 = T(3.4142135623730954);

// A square root of a value that rounding or a bad setting made negative is 0.
template <typename T>
T rootOf(T v) noexcept
{
    return std::sqrt(std::max(v, T(0)));
}

// Maps the analog pole pair through z = exp(s), so no frequency warping occurs. Here q is the
// damping: up to 1 the poles are complex and the cosine applies, above 1 (Q below 0.5) they are
// real and it becomes a cosh. At Q 0.5 both forms meet in a double pole at exp(-theta). Q must not
// be 0.
template <typename T>
void matchedPoles(T theta, T Q, T& b1, T& b2) noexcept
{
    const T q = T(1) / (T(2) * Q);
    b2 = std::exp(T(-2) * q * theta);
    b1 = q <= T(1) ? T(-2) * std::exp(-q * theta) * std::cos(std::sqrt(T(1) - q * q) * theta)
                   : T(-2) * std::exp(-q * theta) * std::cosh(std::sqrt(q * q - T(1)) * theta);
}

using Type = AudioFilterTypes::Type;

// The designs whose formulas, computed in float, lose the low corners to cancellation.
bool cancelsInFloat(int type) noexcept
{
    // The range test needs the six third- and fourth-order types to stay adjacent in the enum; a
    // type inserted between them would be designed in double too.
    return type == Type::lowShelf2 || type == Type::highShelf2 || type == Type::matchedLowpassTight
           || type == Type::matchedBandpassTight
           || (type >= Type::butterworthLowpass3 && type <= Type::linkwitzRileyHighpass4);
}

// One design run: the inputs and the terms every design shares, and the coefficients it
// writes (c: a0, a1, a2, b1, b2, c0, d0; c4: a0..a4, b1..b4 of the fourth-order section).
// Each design is a member named after its type.
template <typename T>
struct Designer
{
    Designer(T fc_, T Q_, T G_, T fs_, bool thresholdInDouble_, T root2_, T* c_, T* c4_) noexcept
        : fc(fc_), Q(Q_), G(G_), fs(fs_), thresholdInDouble(thresholdInDouble_), c(c_), c4(c4_),
          theta(T(2) * pi<T> * fc / fs), K(std::tan(pi<T> * fc / fs)), mu(std::pow(T(10), G / T(20))), root2(root2_)
    {
    }

    // Declaration order matters: theta, K and mu are computed from fc, fs and G, and the
    // references below bind through c, so those must be initialized first.
    const T fc, Q, G, fs;
    const bool thresholdInDouble;
    T* const c;
    T* const c4;
    // theta is the corner in radians per sample, K its prewarped tangent for the bilinear designs,
    // mu the gain as a factor. For 12 kHz at 48 kHz theta is pi/2 and K is 1; a G of 6 dB gives a
    // mu of about 1.995.
    const T theta, K, mu, root2;
    // These alias the caller's array, so a design that leaves a coefficient alone keeps the
    // default set by designAudioFilter: 1 for a0, 0 for the other four. Several designs rely on a1
    // or a2 staying 0.
    T& a0 = c[0];
    T& a1 = c[1];
    T& a2 = c[2];
    T& b1 = c[3];
    T& b2 = c[4];

    // gain-compensated designs: the section's output added to the dry signal
    void compensate()
    {
        // Where the section has gain 1 the sum is 1 + (mu - 1) = mu, and where it has gain 0 the
        // dry signal remains. At G 0 the section's share is 0.
        c[5] = mu - T(1);
        c[6] = T(1);
    }
    static T limited(T t) { return std::min(t, tangentLimit<T>); }

    void onePoleLowpass()
    {
        // g lies between 1 and 3, so the root is real. Feedback is subtracted, hence a0 = 1 + b1
        // gives unity gain at DC. At theta pi/2, g is 2, b1 is -0.268 and a0 is 0.732, which is 3
        // dB down at the corner.
        const T g = T(2) - std::cos(theta);
        b1 = std::sqrt(g * g - T(1)) - g;
        a0 = T(1) + b1;
    }

    // The first-order low- or high-pass section of pole gm (the plain ones and the shelves).
    void firstOrderSection(T gm, bool low)
    {
        // The low-pass has its zero at Nyquist and gain 1 at DC; the high-pass has its zero at DC
        // and gain 1 at Nyquist. With gm 0 (theta pi/2) the taps are 0.5 and 0.5, or 0.5 and -0.5.
        if (low)
            a0 = a1 = (T(1) - gm) / T(2);
        else
        {
            a0 = (T(1) + gm) / T(2);
            a1 = -(T(1) + gm) / T(2);
        }
        b1 = -gm;
    }
    void firstOrder(bool low) { firstOrderSection(std::cos(theta) / (T(1) + std::sin(theta)), low); }
    void lowpass1() { firstOrder(true); }
    void highpass1() { firstOrder(false); }

    void secondOrder(bool low)
    {
        // For theta pi/2 and Q 0.7071: d is 0.7071, beta 0.0858 and gm 0, so the low-pass has a
        // 0.2929, 0.5858, 0.2929 and b 0, 0.1716. The sums 1.1716 / 1.1716 give unity gain at DC.
        const T d = std::sin(theta) / (T(2) * Q);
        const T beta = T(0.5) * (T(1) - d) / (T(1) + d);
        const T gm = (T(0.5) + beta) * std::cos(theta);
        if (low)
        {
            const T al = (T(0.5) + beta - gm) / T(2);
            a0 = al;
            a1 = T(2) * al;
            a2 = al;
        }
        else
        {
            a0 = (T(0.5) + beta + gm) / T(2);
            a1 = -(T(0.5) + beta + gm);
            a2 = a0;
        }
        b1 = T(-2) * gm;
        b2 = T(2) * beta;
    }
    void lowpass2() { secondOrder(true); }
    void highpass2() { secondOrder(false); }

    // Band-pass and band-stop share their denominator and add up to the dry signal coefficient by
    // coefficient: the a0 values sum to 1, the a1 values to b1, the a2 values to b2.
    void band(bool pass)
    {
        const T D = K * K * Q + K + Q;
        if (pass)
        {
            a0 = K / D;
            a2 = -K / D;
        }
        else
        {
            a0 = a2 = Q * (K * K + T(1)) / D;
            a1 = T(2) * Q * (K * K - T(1)) / D;
        }
        b1 = T(2) * Q * (K * K - T(1)) / D;
        b2 = (K * K * Q - K + Q) / D;
    }
    void bandpass2() { band(true); }
    void bandstop2() { band(false); }

    void butterworth(bool low)
    {
        // One set of formulas serves both responses, because swapping K for 1/K mirrors low-pass
        // and high-pass. Q has no effect here. With K 1 the result equals secondOrder at Q 0.7071:
        // a0 0.2929, b2 0.1716.
        const T C = low ? T(1) / K : K;
        const T r2 = root2;
        a0 = T(1) / (T(1) + r2 * C + C * C);
        a1 = low ? T(2) * a0 : T(-2) * a0;
        a2 = a0;
        b1 = low ? T(2) * a0 * (T(1) - C * C) : T(2) * a0 * (C * C - T(1));
        b2 = a0 * (T(1) - r2 * C + C * C);
    }
    void butterworthLowpass2() { butterworth(true); }
    void butterworthHighpass2() { butterworth(false); }

    void butterworthBandpass2()
    {
        // fc / Q is the bandwidth in Hz. A low Q at a high corner can make its angle exceed pi/2,
        // hence the limit. a1 keeps its default 0, which puts the zeros at DC and Nyquist.
        const T t = limited(pi<T> * (fc / Q) / fs);
        const T D = T(2) * std::cos(theta);
        const T C = T(1) / std::tan(t);
        a0 = T(1) / (T(1) + C);
        a2 = -a0;
        b1 = -a0 * C * D;
        b2 = a0 * (C - T(1));
    }

    // The numerator is a0 * (1, -2 cos theta, 1), so its zeros sit on the unit circle at the
    // corner and the notch is complete there. C is the tangent itself here, not its inverse as in
    // the band-pass.
    void butterworthBandstop2()
    {
        const T t = limited(pi<T> * (fc / Q) / fs);
        const T D = T(2) * std::cos(theta);
        const T C = std::tan(t);
        a0 = a2 = T(1) / (T(1) + C);
        a1 = b1 = -a0 * D;
        b2 = a0 * (T(1) - C);
    }

    void resonantLowpass(bool compensated)
    {
        // The width of the comparison decides at the edge: the float nearest 0.707 is about
        // 0.70700002, which exceeds 0.707 in double but not the same constant in float.
        const bool resonant = thresholdInDouble ? double(Q) > 0.707 : Q > T(0.707);
        // R is the height in dB of the analog resonance peak. The threshold also keeps Q * Q -
        // 0.25 positive. Near Q 0.7071 R is almost 0 and may round below it, which the rootOf in
        // the next step absorbs.
        const T R = resonant ? T(20) * std::log10(Q * Q / std::sqrt(Q * Q - T(0.25))) : T(0);
        const T r = (std::cos(theta) + std::sin(theta) * rootOf(std::pow(T(10), R / T(10)) - T(1)))
                    / (std::pow(T(10), R / T(20)) * std::sin(theta) + T(1));
        b1 = T(-2) * r * std::cos(theta);
        b2 = r * r;
        // Without compensation the gain at DC is 1. With it, half the peak in dB is taken off: Q 2
        // gives an R of 6.3 dB, so DC sits about 3.15 dB down.
        a0 = compensated ? std::pow(T(10), -R / T(40)) * (T(1) + b1 + b2) : T(1) + b1 + b2;
    }
    void analogMatchedLowpass2() { resonantLowpass(true); }
    void analogMatchedLowpass2Unscaled() { resonantLowpass(false); }

    // The gain acts twice: it moves the pole through delta, and it sets the share of the section
    // that compensate adds. The low shelf reaches mu at DC, the high shelf at Nyquist.
    void shelf1(bool low)
    {
        const T delta =
            low ? (T(4) / (T(1) + mu)) * std::tan(theta / T(2)) : ((T(1) + mu) / T(4)) * std::tan(theta / T(2));
        firstOrderSection((T(1) - delta) / (T(1) + delta), low);
        compensate();
    }
    void lowShelf1() { shelf1(true); }
    void highShelf1() { shelf1(false); }

    void lowShelf2()
    {
        // At DC the numerator sums to 4 * A * A * (1 - cs) / D and the denominator to 4 * (1 - cs)
        // / D, so the gain is A * A = mu. Those small differences are what float loses: for 20 Hz
        // at 48 kHz, 1 - cs is about 3.4e-6, some 57 float steps. The gain is inside the section,
        // so compensate must not be added.
        const T A = std::sqrt(mu), cs = std::cos(theta), al = std::sin(theta) / (T(2) * Q);
        const T e = T(2) * std::sqrt(A) * al;
        const T D = (A + T(1)) + (A - T(1)) * cs + e;
        a0 = A * ((A + T(1)) - (A - T(1)) * cs + e) / D;
        a1 = T(2) * A * ((A - T(1)) - (A + T(1)) * cs) / D;
        a2 = A * ((A + T(1)) - (A - T(1)) * cs - e) / D;
        b1 = T(-2) * ((A - T(1)) + (A + T(1)) * cs) / D;
        b2 = ((A + T(1)) + (A - T(1)) * cs - e) / D;
    }

    // The low shelf with the sign of the cosine turned, which swaps DC and Nyquist: gain 1 at DC
    // and mu at Nyquist.
    void highShelf2()
    {
        const T A = std::sqrt(mu), cs = std::cos(theta), al = std::sin(theta) / (T(2) * Q);
        const T e = T(2) * std::sqrt(A) * al;
        const T D = (A + T(1)) - (A - T(1)) * cs + e;
        a0 = A * ((A + T(1)) + (A - T(1)) * cs + e) / D;
        a1 = T(-2) * A * ((A - T(1)) + (A + T(1)) * cs) / D;
        a2 = A * ((A + T(1)) + (A - T(1)) * cs - e) / D;
        b1 = T(2) * ((A - T(1)) - (A + T(1)) * cs) / D;
        b2 = ((A + T(1)) - (A - T(1)) * cs - e) / D;
    }

    void peakingNonConstantQ()
    {
        // The limit keeps z positive and so p, the square of the pole radius when the poles are
        // complex, inside -1 to 1. With theta 2, Q 0.5 and G 0 the raw angle 2 has the tangent
        // -2.19 and p would be -1.59; limited, p is -0.92.
        const T t = limited(theta / (T(2) * Q));
        const T z = (T(4) / (T(1) + mu)) * std::tan(t);
        const T p = (T(1) - z) / (T(1) + z);
        a0 = (T(1) - p) / T(2);
        a2 = -a0;
        b1 = -(T(1) + p) * std::cos(theta);
        b2 = p;
        compensate();
    }

    void peakingConstantQ()
    {
        T D;
        // A boost widens the numerator by mu, a cut widens the denominator by 1 / mu. A cut is
        // therefore the exact inverse of the boost of the same size, and at G 0 numerator and
        // denominator are equal.
        if (G >= T(0))
        {
            D = T(1) + K / Q + K * K;
            a0 = (T(1) + mu * K / Q + K * K) / D;
            a2 = (T(1) - mu * K / Q + K * K) / D;
            b2 = (T(1) - K / Q + K * K) / D;
        }
        else
        {
            D = T(1) + K / (mu * Q) + K * K;
            a0 = (T(1) + K / Q + K * K) / D;
            a2 = (T(1) - K / Q + K * K) / D;
            b2 = (T(1) - K / (mu * Q) + K * K) / D;
        }
        a1 = b1 = T(2) * (K * K - T(1)) / D;
    }

    // D is (k + w) squared, so both poles fall on (k - w) / (k + w) and each output is 6 dB down
    // at the corner. Both outputs have positive a0; low minus high is an all-pass.
    void linkwitzRiley2(bool low)
    {
        const T w = pi<T> * fc, k = w / K;
        const T D = k * k + w * w + T(2) * k * w;
        if (low)
        {
            a0 = a2 = w * w / D;
            a1 = T(2) * w * w / D;
        }
        else
        {
            a0 = a2 = k * k / D;
            a1 = T(-2) * k * k / D;
        }
        b1 = (T(2) * w * w - T(2) * k * k) / D;
        b2 = (k * k - T(2) * k * w + w * w) / D;
    }
    void linkwitzRileyLowpass2() { linkwitzRiley2(true); }
    void linkwitzRileyHighpass2() { linkwitzRiley2(false); }

    void allpass1()
    {
        // The numerator is the denominator reversed, which makes the gain 1 at every frequency.
        // With K 1, al is 0 and the section is a delay of one sample, 90 degrees at the corner.
        const T al = (K - T(1)) / (K + T(1));
        a0 = al;
        a1 = T(1);
        b1 = al;
    }

    void allpass2()
    {
        // Again a reversed denominator: a0 must equal b2, a1 must equal b1 and a2 must be 1, or
        // the gain is no longer flat.
        const T tt = std::tan(limited(pi<T> * (fc / Q) / fs));
        const T al = (tt - T(1)) / (tt + T(1));
        const T be = -std::cos(theta);
        a0 = -al;
        a1 = b1 = be * (T(1) - al);
        a2 = T(1);
        b2 = -al;
    }

    // Sets b1 and b2, which both resonators read, so it must run first. b2 is the squared pole
    // radius from the bandwidth fc / Q. The factor 4 * b2 / (1 + b2) shifts the pole angle so that
    // the peak, not the pole, falls on theta.
    void resonatorPoles()
    {
        b2 = std::exp(T(-2) * pi<T> * (fc / Q) / fs);
        b1 = T(-4) * b2 / (T(1) + b2) * std::cos(theta);
    }
    void resonator()
    {
        resonatorPoles();
        a0 = (T(1) - b2) * rootOf(T(1) - b1 * b1 / (T(4) * b2));
    }
    void resonatorWithZeros()
    {
        resonatorPoles();
        // With a1 left at 0 and a2 = -a0 the zeros lie at DC and Nyquist.
        a0 = T(1) - std::sqrt(b2);
        a2 = -a0;
    }

    // The tight fits of the matched designs share these terms.
    struct TightFit
    {
        T B0, B1, B2, p0, p1, p2;
    };
    // Needs b1 and b2 from matchedPoles. B0 and B1 are the squared denominator at DC and Nyquist,
    // and B0 * p0 + B1 * p1 + B2 * p2 is its square at the corner. At theta pi/2 the weights are
    // 0.5, 0.5 and 1, giving (1 - b2)^2 + b1^2.
    TightFit tightFit() const
    {
        const T B0 = (T(1) + b1 + b2) * (T(1) + b1 + b2), B1 = (T(1) - b1 + b2) * (T(1) - b1 + b2);
        const T B2 = T(-4) * b2;
        const T s = std::sin(theta / T(2));
        const T p1 = s * s, p0 = T(1) - p1, p2 = T(4) * p0 * p1;
        return { B0, B1, B2, p0, p1, p2 };
    }

    void matchedLowpassTight()
    {
        matchedPoles(theta, Q, b1, b2);
        const auto [B0, B1, B2, p0, p1, p2] = tightFit();
        // R1 is the squared numerator needed for a gain of Q at the corner; A0 = B0 sets gain 1 at
        // DC. The taps then follow from a0 + a1 = root of A0 and a0 - a1 = root of A1. The
        // division by p1, tiny at low corners, magnifies rounding errors.
        const T R1 = (B0 * p0 + B1 * p1 + B2 * p2) * Q * Q;
        const T A0 = B0, A1 = (R1 - A0 * p0) / p1;
        a0 = (rootOf(A0) + rootOf(A1)) / T(2);
        a1 = rootOf(A0) - a0;
    }

    void matchedBandpassTight()
    {
        matchedPoles(theta, Q, b1, b2);
        const auto [B0, B1, B2, p0, p1, p2] = tightFit();
        // R1 asks for gain 1 at the corner and R2 for the same slope of numerator and denominator
        // there, so the peak stays on the corner. Solving both gives A2 first, then A1. The last
        // tap makes the sum 0, which silences DC.
        const T R2 = -B0 + B1 + T(4) * (p0 - p1) * B2;
        const T R1 = B0 * p0 + B1 * p1 + B2 * p2;
        const T A2 = (R1 - R2 * p1) / (T(4) * p1 * p1);
        const T A1 = R2 + T(4) * (p1 - p0) * A2;
        a1 = -rootOf(A1) / T(2);
        a0 = (rootOf(A2 + a1 * a1) - a1) / T(2);
        a2 = -a0 - a1;
    }

    // f = theta / pi and the loose fits' common denominator
    T looseDenominator(T f) const { return std::sqrt((T(1) - f * f) * (T(1) - f * f) + f * f / (Q * Q)); }

    void matchedLowpassLoose()
    {
        matchedPoles(theta, Q, b1, b2);
        const T f = theta / pi<T>;
        const T den = looseDenominator(f);
        // r0 and r1 are the numerator's values at DC and Nyquist, chosen to match the analog gain
        // at both ends: 1 at DC, f * f / den at Nyquist. Their half sum and half difference are
        // the two taps.
        const T r0 = T(1) + b1 + b2, r1 = (T(1) - b1 + b2) * f * f / den;
        a0 = (r0 + r1) / T(2);
        a1 = r0 - a0;
    }

    void matchedBandpassLoose()
    {
        matchedPoles(theta, Q, b1, b2);
        const T f = theta / pi<T>;
        const T den = looseDenominator(f);
        // DC gain is 0 for a band-pass, so r0 matches the slope there instead, and r1 matches the
        // analog gain at Nyquist. The taps satisfy 2 * a0 + a1 = r0 and -2 * a1 = r1.
        const T r0 = (T(1) + b1 + b2) / (pi<T> * f * Q), r1 = (T(1) - b1 + b2) * (f / Q) / den;
        a1 = -r1 / T(2);
        a0 = (r0 - a1) / T(2);
        a2 = -a0 - a1;
    }

    void impulseInvariantLowpass1()
    {
        // e is the decay of the analog filter over one sample; a0 = 1 - e keeps the gain at DC at
        // 1.
        const T e = std::exp(T(-2) * pi<T> * fc / fs);
        a0 = T(1) - e;
        b1 = -e;
    }

    void impulseInvariantLowpass2()
    {
        // below Q 0.5 the poles are real: d would be the root of a negative number
        const T zeta = T(1) / (T(2) * Q);
        const T d = rootOf(T(1) - zeta * zeta);
        const T p = std::exp(-theta / (T(2) * Q));
        a0 = T(0);
        // sin(theta * d) / d tends to theta as d goes to 0. The second branch is that limit and
        // avoids 0 / 0 at Q 0.5 and below, where d is 0.
        a1 = d > T(0) ? T(-2) * (theta / (T(2) * d)) * std::sin(theta * d) * p : T(-2) * (theta / T(2)) * theta * p;
        b1 = T(-2) * p * std::cos(theta * d);
        b2 = p * p;
    }

    // Third order: the bilinear transform of s^3 + 2w s^2 + 2w^2 s + w^3 into c4.
    void butterworth3(bool low)
    {
        const T w = T(2) * pi<T> * fc, P = w / K;
        T* q = c4;
        // designAudioFilter does not clear c4, so it is done here; a third-order design leaves
        // slots 4 and 8 at 0.
        for (int i = 0; i < 9; ++i)
            q[i] = T(0);
        const T w2 = w * w, w3 = w2 * w, P2 = P * P, P3 = P2 * P;
        const T D = P3 + T(2) * w * P2 + T(2) * w2 * P + w3;
        const T n = low ? w3 : P3;
        // The high-pass numerator is a power of (1 - 1/z), so its odd taps change sign: 1, -3, 3,
        // -1 instead of 1, 3, 3, 1.
        const T sg = low ? T(1) : T(-1);
        q[0] = n / D;
        q[1] = sg * T(3) * n / D;
        q[2] = T(3) * n / D;
        q[3] = sg * n / D;
        q[5] = (T(3) * w3 - T(3) * P3 + T(2) * w2 * P - T(2) * w * P2) / D;
        q[6] = (T(3) * P3 + T(3) * w3 - T(2) * w2 * P - T(2) * w * P2) / D;
        q[7] = (w3 - P3 - T(2) * w2 * P + T(2) * w * P2) / D;
    }
    void butterworthLowpass3() { butterworth3(true); }
    void butterworthHighpass3() { butterworth3(false); }

    // Fourth order: the bilinear transform of s^4 + c3 w s^3 + c2 w^2 s^2 + c1 w^3 s + w^4 into c4,
    // Butterworth or Linkwitz-Riley products.
    void fourthOrder(bool linkwitzRiley, bool low)
    {
        const T w = T(2) * pi<T> * fc, P = w / K;
        T* q = c4;
        for (int i = 0; i < 9; ++i)
            q[i] = T(0);
        const bool lr = linkwitzRiley;
        const T r8 = T(2) * root2;
        // The Linkwitz-Riley products are the square of s^2 + root2 s + 1: 2 * root2, 4 and 2 *
        // root2. At theta pi/2 the low-pass q[0] becomes 1 / 11.657 = 0.0858, the square of the
        // Butterworth a0 of 0.2929.
        const T c3 = lr ? r8 : bw4c3<T>, c2 = lr ? T(4) : bw4c2<T>, c1 = c3;
        const T w2 = w * w, w3 = w2 * w, w4 = w3 * w, P2 = P * P, P3 = P2 * P, P4 = P3 * P;
        const T D = P4 + c3 * w * P3 + c2 * w2 * P2 + c1 * w3 * P + w4;
        const T n = low ? w4 : P4;
        const T sg = low ? T(1) : T(-1);
        q[0] = n / D;
        q[1] = sg * T(4) * n / D;
        q[2] = T(6) * n / D;
        q[3] = sg * T(4) * n / D;
        q[4] = n / D;
        q[5] = (T(4) * w4 + T(2) * c1 * w3 * P - T(2) * c3 * w * P3 - T(4) * P4) / D;
        q[6] = (T(6) * P4 - T(2) * c2 * w2 * P2 + T(6) * w4) / D;
        q[7] = (T(4) * w4 - T(2) * c1 * w3 * P + T(2) * c3 * w * P3 - T(4) * P4) / D;
        q[8] = (P4 - c3 * w * P3 + c2 * w2 * P2 - c1 * w3 * P + w4) / D;
    }
    void butterworthLowpass4() { fourthOrder(false, true); }
    void butterworthHighpass4() { fourthOrder(false, false); }
    void linkwitzRileyLowpass4() { fourthOrder(true, true); }
    void linkwitzRileyHighpass4() { fourthOrder(true, false); }
};

// Every type with its design and the order of its section, in type order.
template <typename T>
struct DesignRow
{
    // Used by the compile-time check alone; at run time a row is found by its position.
    Type type;
    void (Designer<T>::*design)();
    // Names the coefficient set to load, not the slope: the third-order filters also say 4 because
    // they are written to c4.
    int order;
};

template <typename T>
constexpr DesignRow<T> designRows[] = {
    { Type::onePoleLowpass, &Designer<T>::onePoleLowpass, 2 },
    { Type::lowpass1, &Designer<T>::lowpass1, 2 },
    { Type::highpass1, &Designer<T>::highpass1, 2 },
    { Type::lowpass2, &Designer<T>::lowpass2, 2 },
    { Type::highpass2, &Designer<T>::highpass2, 2 },
    { Type::bandpass2, &Designer<T>::bandpass2, 2 },
    { Type::bandstop2, &Designer<T>::bandstop2, 2 },
    { Type::butterworthLowpass2, &Designer<T>::butterworthLowpass2, 2 },
    { Type::butterworthHighpass2, &Designer<T>::butterworthHighpass2, 2 },
    { Type::butterworthBandpass2, &Designer<T>::butterworthBandpass2, 2 },
    { Type::butterworthBandstop2, &Designer<T>::butterworthBandstop2, 2 },
    { Type::analogMatchedLowpass2, &Designer<T>::analogMatchedLowpass2, 2 },
    { Type::analogMatchedLowpass2Unscaled, &Designer<T>::analogMatchedLowpass2Unscaled, 2 },
    { Type::lowShelf1, &Designer<T>::lowShelf1, 2 },
    { Type::highShelf1, &Designer<T>::highShelf1, 2 },
    { Type::lowShelf2, &Designer<T>::lowShelf2, 2 },
    { Type::highShelf2, &Designer<T>::highShelf2, 2 },
    { Type::peakingNonConstantQ, &Designer<T>::peakingNonConstantQ, 2 },
    { Type::peakingConstantQ, &Designer<T>::peakingConstantQ, 2 },
    { Type::linkwitzRileyLowpass2, &Designer<T>::linkwitzRileyLowpass2, 2 },
    { Type::linkwitzRileyHighpass2, &Designer<T>::linkwitzRileyHighpass2, 2 },
    { Type::allpass1, &Designer<T>::allpass1, 2 },
    { Type::allpass2, &Designer<T>::allpass2, 2 },
    { Type::resonator, &Designer<T>::resonator, 2 },
    { Type::resonatorWithZeros, &Designer<T>::resonatorWithZeros, 2 },
    { Type::matchedLowpassTight, &Designer<T>::matchedLowpassTight, 2 },
    { Type::matchedLowpassLoose, &Designer<T>::matchedLowpassLoose, 2 },
    { Type::matchedBandpassTight, &Designer<T>::matchedBandpassTight, 2 },
    { Type::matchedBandpassLoose, &Designer<T>::matchedBandpassLoose, 2 },
    { Type::impulseInvariantLowpass1, &Designer<T>::impulseInvariantLowpass1, 2 },
    { Type::impulseInvariantLowpass2, &Designer<T>::impulseInvariantLowpass2, 2 },
    { Type::butterworthLowpass3, &Designer<T>::butterworthLowpass3, 4 },
    { Type::butterworthHighpass3, &Designer<T>::butterworthHighpass3, 4 },
    { Type::butterworthLowpass4, &Designer<T>::butterworthLowpass4, 4 },
    { Type::butterworthHighpass4, &Designer<T>::butterworthHighpass4, 4 },
    { Type::linkwitzRileyLowpass4, &Designer<T>::linkwitzRileyLowpass4, 4 },
    { Type::linkwitzRileyHighpass4, &Designer<T>::linkwitzRileyHighpass4, 4 },
};

// The type number indexes the table directly, so a new type needs a row at the same position. If
// rows 2 and 3 were swapped, row 2 would hold type 3 and the build would stop; a missing last row
// fails the count.
template <typename T>
constexpr bool rowsFollowTheTypes()
{
    int i = 0;
    for (const auto& row : designRows<T>)
        if (row.type != i++)
            return false;
    return i == AudioFilterTypes::count;
}
static_assert(rowsFollowTheTypes<float>() && rowsFollowTheTypes<double>());
}   // namespace

// Gives the middle terms d of the quadratic factors s^2 + d s + 1 behind the third- and
// fourth-order designs. For other types it returns false and leaves d untouched, though highPass
// is already written.
bool audioFilterFactors(int type, const AudioFilterRounding& rounding, AudioFilterFactors& factors) noexcept
{
    factors.highPass = type == Type::butterworthHighpass3 || type == Type::butterworthHighpass4
                       || type == Type::linkwitzRileyHighpass4;
    if (type == Type::butterworthLowpass3 || type == Type::butterworthHighpass3)
    {
        // The cubic splits into (s + 1)(s^2 + s + 1), so there is a single quadratic, with the
        // middle term 1 in d[1]. The -1 in d[0] is a value no fourth-order type produces.
        factors.d[0] = -1;
        factors.d[1] = 1;
        return true;
    }
    if (type == Type::butterworthLowpass4 || type == Type::butterworthHighpass4)
    {
        factors.d[0] = 2 * std::cos(3 * M_PI / 8);
        factors.d[1] = 2 * std::cos(M_PI / 8);
        return true;
    }
    if (type == Type::linkwitzRileyLowpass4 || type == Type::linkwitzRileyHighpass4)
    {
        // Uses the same float value of the root as the direct form when asked to, so both
        // realizations describe the same filter.
        factors.d[0] = factors.d[1] = rounding.singlePrecisionRoot2 ? double(1.41421354f) : std::sqrt(2.0);
        return true;
    }
    return false;
}

template <typename T>
int designAudioFilter(int type, T fc, T Q, T G, T fs, T* c, T* c4, const AudioFilterRounding& rounding) noexcept
{
    // The double instance compiles without this branch, which ends the recursion after one step.
    if constexpr (std::is_same_v<T, float>)
        if (cancelsInFloat(type))
        {
            AudioFilterRounding inDouble = rounding;
            // Keeps the root of 2 at its float value although the rest runs in double; the
            // factored sections of the float build use the same value.
            inDouble.singlePrecisionRoot2 = true;
            double cd[7], c4d[9];
            const int order = designAudioFilter<double>(type, fc, Q, G, fs, cd, c4d, inDouble);
            for (int i = 0; i < 7; ++i)
                c[i] = float(cd[i]);
            // c4d is filled by fourth-order designs alone; copying it for order 2 would read
            // uninitialized values.
            if (order == 4)
                for (int i = 0; i < 9; ++i)
                    c4[i] = float(c4d[i]);
            return order;
        }

    // Pass-through values: a0 1, section share 1, dry share 0. They must precede the type check,
    // so that an unknown type returns 0 with a neutral c, and the design, which overwrites just
    // what it needs. c4 is not touched.
    c[0] = T(1);
    c[1] = c[2] = c[3] = c[4] = T(0);
    c[5] = T(1);
    c[6] = T(0);
    if (type < 0 || type >= AudioFilterTypes::count)
        return 0;

    const T root2 = rounding.singlePrecisionRoot2 ? T(1.41421354f) : std::sqrt(T(2));
    Designer<T> designer(fc, Q, G, fs, rounding.thresholdInDouble, root2, c, c4);
    const auto& row = designRows<T>[type];
    (designer.*row.design)();
    return row.order;
}

// True means that the biquad has new coefficients. False covers both the fourth-order types, which
// load df4 instead, and an unknown type, where the biquad keeps its previous coefficients;
// fourthOrder tells the two apart.
template <typename T>
bool AudioFilter<T>::updateCoefficients()
{
    const auto& p = *parameters;
    const int order = designAudioFilter(p.algorithm, p.fc, p.Q, p.boostCut_dB, sampleRate, coeffs, coeffs4);
    fourthOrder = order == 4;
    if (order == 4)
    {
        // c4 holds five feedforward values followed by four feedback values; b1 to b4 therefore
        // start at index 5.
        for (int i = 0; i < 5; ++i)
            df4.a[i] = coeffs4[i];
        for (int i = 0; i < 4; ++i)
            df4.b[i] = coeffs4[5 + i];
        // the float build holds the root of 2 as the float value, as its direct form does
        AudioFilterFactors factors;
        // The sections get the prewarped tangent in double even in the float build, computed anew
        // from fc and the sample rate rather than taken from the rounded coefficients.
        if (audioFilterFactors(p.algorithm, { std::is_same_v<T, float>, false }, factors))
            df4.setSections(std::tan(M_PI * double(p.fc) / double(sampleRate)), factors);
    }
    if (order != 2)
        return false;
    biquad.setCoefficients(coeffs);
    return true;
}

// The template bodies live in this source file, so other sources can link just the float and
// double versions instantiated here.
template int designAudioFilter<float>(int, float, float, float, float, float*, float*,
                                      const AudioFilterRounding&) noexcept;
template int designAudioFilter<double>(int, double, double, double, double, double*, double*,
                                       const AudioFilterRounding&) noexcept;
template class AudioFilter<float>;
template class AudioFilter<double>;
}   // namespace qevRD
