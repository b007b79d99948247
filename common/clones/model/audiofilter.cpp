#include "common/clones/model/audiofilter.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
namespace
{
template <typename T>
T sqrtClamped(T v)
{
    // Negative intermediate values (types 27 and 30 outside their range) are taken as 0.
    return std::sqrt(std::max(v, T(0)));
}
}   // namespace

template <typename T>
void AudioFilter<T>::updateCoefficients()
{
    using std::cos, std::sin, std::tan, std::exp, std::pow, std::sqrt;
    auto& c = coefficients;
    c = { 1, 0, 0, 0, 0, 1, 0 };
    useFourthOrder = false;
    T &a0 = c[0], &a1 = c[1], &a2 = c[2], &b1 = c[3], &b2 = c[4], &wet = c[5], &dry = c[6];
    const T pi = T(M_PI);
    const T fs = sampleRate, fc = frequency, Q = q, G = gainDb;
    const T th = 2 * pi * fc / fs, ph = pi * fc / fs, K = tan(ph);
    const T mu = pow(T(10), G / 20), A = sqrt(mu);
    const T L = T(1.4922565104551517);
    const T root2 = T(1.41421354f);
    // The matched types share their pole pair.
    auto matchedPoles = [&](T& p1, T& p2) {
        const T p = 1 / (2 * Q);
        p2 = exp(-2 * p * th);
        p1 = p <= 1 ? -2 * exp(-p * th) * cos(sqrt(1 - p * p) * th)
                    : -2 * exp(-p * th) * std::cosh(sqrt(p * p - 1) * th);
    };
    const int type = filterType;
    switch (type)
    {
        case onePoleLowpass:
        {
            const T g = 2 - cos(th);
            b1 = sqrt(g * g - 1) - g;
            a0 = 1 + b1;
            break;
        }
        case lowpass1:
        case highpass1:
        {
            const T g = cos(th) / (1 + sin(th));
            a0 = type == lowpass1 ? (1 - g) / 2 : (1 + g) / 2;
            a1 = type == lowpass1 ? a0 : -(1 + g) / 2;
            b1 = -g;
            break;
        }
        case lowpass2:
        case highpass2:
        {
            const T d = sin(th) / (2 * Q);
            const T be = T(0.5) * (1 - d) / (1 + d);
            const T g = (T(0.5) + be) * cos(th);
            const T al = type == lowpass2 ? (T(0.5) + be - g) / 2 : (T(0.5) + be + g) / 2;
            a0 = al;
            a1 = type == lowpass2 ? 2 * al : -2 * al;
            a2 = al;
            b1 = -2 * g;
            b2 = 2 * be;
            break;
        }
        case bandpass2:
        case bandstop2:
        {
            const T dl = K * K * Q + K + Q;
            if (type == bandpass2)
            {
                a0 = K / dl;
                a2 = -K / dl;
            }
            else
            {
                a0 = a2 = Q * (K * K + 1) / dl;
                a1 = 2 * Q * (K * K - 1) / dl;
            }
            b1 = 2 * Q * (K * K - 1) / dl;
            b2 = (K * K * Q - K + Q) / dl;
            break;
        }
        case butterworthLowpass2:
        case butterworthHighpass2:
        {
            const bool low = type == butterworthLowpass2;
            const T C = low ? 1 / K : K;
            a0 = 1 / (1 + root2 * C + C * C);
            a1 = low ? 2 * a0 : -2 * a0;
            a2 = a0;
            b1 = low ? 2 * a0 * (1 - C * C) : 2 * a0 * (C * C - 1);
            b2 = a0 * (1 - root2 * C + C * C);
            break;
        }
        case butterworthBandpass2:
        case butterworthBandstop2:
        {
            const T dl = std::min(pi * (fc / Q) / fs, L);
            const T D = 2 * cos(th);
            if (type == butterworthBandpass2)
            {
                const T C = 1 / tan(dl);
                a0 = 1 / (1 + C);
                a2 = -a0;
                b1 = -a0 * C * D;
                b2 = a0 * (C - 1);
            }
            else
            {
                const T C = tan(dl);
                a0 = 1 / (1 + C);
                a1 = -a0 * D;
                a2 = a0;
                b1 = -a0 * D;
                b2 = a0 * (1 - C);
            }
            break;
        }
        case analogMatchedLowpass2:
        case analogMatchedLowpass2Unscaled:
        {
            T r = 0;
            if (double(Q) > 0.707)
                r = 20 * std::log10(Q * Q / sqrt(Q * Q - T(0.25)));
            const T R = (cos(th) + sin(th) * sqrt(pow(T(10), r / 10) - 1)) / (pow(T(10), r / 20) * sin(th) + 1);
            const T g = type == analogMatchedLowpass2 ? pow(T(10), -r / 40) : T(1);
            b1 = -2 * R * cos(th);
            b2 = R * R;
            a0 = g * (1 + b1 + b2);
            break;
        }
        case lowShelf1:
        case highShelf1:
        {
            const T dl = type == lowShelf1 ? (4 / (1 + mu)) * tan(th / 2) : ((1 + mu) / 4) * tan(th / 2);
            const T g = (1 - dl) / (1 + dl);
            a0 = type == lowShelf1 ? (1 - g) / 2 : (1 + g) / 2;
            a1 = type == lowShelf1 ? a0 : -(1 + g) / 2;
            b1 = -g;
            wet = mu - 1;
            dry = 1;
            break;
        }
        case lowShelf2:
        case highShelf2:
        {
            const T s = 2 * sqrt(A) * sin(th) / (2 * Q);
            const T cs = cos(th);
            if (type == lowShelf2)
            {
                const T N = (A + 1) + (A - 1) * cs + s;
                a0 = A * ((A + 1) - (A - 1) * cs + s) / N;
                a1 = 2 * A * ((A - 1) - (A + 1) * cs) / N;
                a2 = A * ((A + 1) - (A - 1) * cs - s) / N;
                b1 = -2 * ((A - 1) + (A + 1) * cs) / N;
                b2 = ((A + 1) + (A - 1) * cs - s) / N;
            }
            else
            {
                const T N = (A + 1) - (A - 1) * cs + s;
                a0 = A * ((A + 1) + (A - 1) * cs + s) / N;
                a1 = -2 * A * ((A - 1) + (A + 1) * cs) / N;
                a2 = A * ((A + 1) + (A - 1) * cs - s) / N;
                b1 = 2 * ((A - 1) - (A + 1) * cs) / N;
                b2 = ((A + 1) - (A - 1) * cs - s) / N;
            }
            break;
        }
        case peakingNonConstantQ:
        {
            const T t = std::min(th / (2 * Q), L);
            const T z = (4 / (1 + mu)) * tan(t);
            const T be = T(0.5) * (1 - z) / (1 + z);
            const T g = (T(0.5) + be) * cos(th);
            const T al = T(0.5) - be;
            a0 = al;
            a2 = -al;
            b1 = -2 * g;
            b2 = 2 * be;
            wet = mu - 1;
            dry = 1;
            break;
        }
        case peakingConstantQ:
        {
            const T V = mu;
            const T d = 1 + K / Q + K * K, e = 1 + K / (V * Q) + K * K;
            if (G >= 0)
            {
                a0 = (1 + V * K / Q + K * K) / d;
                a1 = b1 = 2 * (K * K - 1) / d;
                a2 = (1 - V * K / Q + K * K) / d;
                b2 = (1 - K / Q + K * K) / d;
            }
            else
            {
                a0 = d / e;
                a1 = b1 = 2 * (K * K - 1) / e;
                a2 = (1 - K / Q + K * K) / e;
                b2 = (1 - K / (V * Q) + K * K) / e;
            }
            break;
        }
        case linkwitzRileyLowpass2:
        case linkwitzRileyHighpass2:
        {
            const T W = pi * fc, k = W / K;
            const T D = k * k + W * W + 2 * k * W;
            const T n = type == linkwitzRileyLowpass2 ? W * W : k * k;
            a0 = a2 = n / D;
            a1 = (type == linkwitzRileyLowpass2 ? 2 : -2) * n / D;
            b1 = (2 * W * W - 2 * k * k) / D;
            b2 = (k * k - 2 * k * W + W * W) / D;
            break;
        }
        case allpass1:
        {
            const T al = (K - 1) / (K + 1);
            a0 = al;
            a1 = 1;
            b1 = al;
            break;
        }
        case allpass2:
        {
            const T t = std::min(pi * (fc / Q) / fs, L);
            const T al = (tan(t) - 1) / (tan(t) + 1);
            const T be = -cos(th);
            a0 = -al;
            a1 = be * (1 - al);
            a2 = 1;
            b1 = be * (1 - al);
            b2 = -al;
            break;
        }
        case resonator:
        case resonatorWithZeros:
        {
            b2 = exp(-2 * pi * (fc / Q) / fs);
            b1 = (-4 * b2 / (1 + b2)) * cos(th);
            if (type == resonator)
                a0 = (1 - b2) * sqrtClamped(1 - b1 * b1 / (4 * b2));
            else
            {
                a0 = 1 - sqrt(b2);
                a2 = -a0;
            }
            break;
        }
        case matchedLowpassTight:
        case matchedBandpassTight:
        {
            matchedPoles(b1, b2);
            const T B0 = (1 + b1 + b2) * (1 + b1 + b2), B1 = (1 - b1 + b2) * (1 - b1 + b2), B2 = -4 * b2;
            const T f1 = sin(th / 2) * sin(th / 2), f0 = 1 - f1, f2 = 4 * f0 * f1;
            if (type == matchedLowpassTight)
            {
                const T A0 = std::max(B0, T(0));
                const T A1 = std::max(((B0 * f0 + B1 * f1 + B2 * f2) * Q * Q - B0 * f0) / f1, T(0));
                a0 = T(0.5) * (sqrt(A0) + sqrt(A1));
                a1 = sqrt(A0) - a0;
            }
            else
            {
                const T R1 = B0 * f0 + B1 * f1 + B2 * f2;
                const T R2 = -B0 + B1 + 4 * (f0 - f1) * B2;
                const T A2 = (R1 - R2 * f1) / (4 * f1 * f1);
                const T A1 = R2 + 4 * (f1 - f0) * A2;
                a1 = T(-0.5) * sqrtClamped(A1);
                a0 = T(0.5) * (sqrtClamped(A2 + a1 * a1) - a1);
                a2 = -a0 - a1;
            }
            break;
        }
        case matchedLowpassLoose:
        case matchedBandpassLoose:
        {
            matchedPoles(b1, b2);
            const T v = th / pi;
            const T shape = sqrt((1 - v * v) * (1 - v * v) + v * v / (Q * Q));
            if (type == matchedLowpassLoose)
            {
                const T r0 = 1 + b1 + b2, r1 = (1 - b1 + b2) * v * v / shape;
                a0 = (r0 + r1) / 2;
                a1 = r0 - a0;
            }
            else
            {
                const T r0 = (1 + b1 + b2) / (pi * v * Q), r1 = (1 - b1 + b2) * (v / Q) / shape;
                a1 = -r1 / 2;
                a0 = (r0 - a1) / 2;
                a2 = -a0 - a1;
            }
            break;
        }
        case impulseInvariantLowpass1:
        {
            const T e = exp(-2 * pi * fc / fs);
            a0 = 1 - e;
            b1 = -e;
            break;
        }
        case impulseInvariantLowpass2:
        {
            const T z = 1 / (2 * Q);
            const T w = sqrtClamped(1 - z * z);
            const T P = th * w;
            const T cc = w > 0 ? th / (2 * w) : T(0);
            const T E = exp(-z * th);
            a0 = 0;
            a1 = -2 * cc * sin(P) * E;
            b1 = -2 * E * cos(P);
            b2 = E * E;
            break;
        }
        case butterworthLowpass3:
        case butterworthHighpass3:
        case butterworthLowpass4:
        case butterworthHighpass4:
        case linkwitzRileyLowpass4:
        case linkwitzRileyHighpass4:
        {
            const T W = 2 * pi * fc, k = W / tan(pi * fc / fs);
            auto& f = fourthOrderCoefficients;
            f = {};
            const bool low =
                type == butterworthLowpass3 || type == butterworthLowpass4 || type == linkwitzRileyLowpass4;
            if (type == butterworthLowpass3 || type == butterworthHighpass3)
            {
                const T D = k * k * k + 2 * W * k * k + 2 * W * W * k + W * W * W;
                const T n = low ? W * W * W : k * k * k;
                const T sg = low ? 1 : -1;
                f[0] = n / D;
                f[1] = sg * 3 * n / D;
                f[2] = 3 * n / D;
                f[3] = sg * n / D;
                f[5] = (3 * W * W * W - 3 * k * k * k + 2 * W * W * k - 2 * W * k * k) / D;
                f[6] = (3 * W * W * W + 3 * k * k * k - 2 * W * W * k - 2 * W * k * k) / D;
                f[7] = (W * W * W - k * k * k - 2 * W * W * k + 2 * W * k * k) / D;
            }
            else
            {
                const bool lr = type == linkwitzRileyLowpass4 || type == linkwitzRileyHighpass4;
                const T c1 = lr ? 2 * root2 : T(2.613125929752753);
                const T c2 = lr ? T(4) : T(3.4142135623730954);
                const T W2 = W * W, W3 = W2 * W, W4 = W2 * W2, k2 = k * k, k3 = k2 * k, k4 = k2 * k2;
                const T D = k4 + c1 * W * k3 + c2 * W2 * k2 + c1 * W3 * k + W4;
                const T n = low ? W4 : k4;
                const T sg = low ? 1 : -1;
                f[0] = n / D;
                f[1] = sg * 4 * n / D;
                f[2] = 6 * n / D;
                f[3] = sg * 4 * n / D;
                f[4] = n / D;
                f[5] = (4 * W4 - 4 * k4 + 2 * c1 * W3 * k - 2 * c1 * W * k3) / D;
                f[6] = (6 * k4 - 2 * c2 * W2 * k2 + 6 * W4) / D;
                f[7] = (4 * W4 - 4 * k4 - 2 * c1 * W3 * k + 2 * c1 * W * k3) / D;
                f[8] = (k4 - c1 * W * k3 + c2 * W2 * k2 - c1 * W3 * k + W4) / D;
            }
            useFourthOrder = true;
            biquadDF4.coefficients = f;
            return;
        }
        default: return;   // unknown type: pass-through values, nothing copied
    }
    biquad.coefficients = coefficients;
}

template class AudioFilter<float>;
template class AudioFilter<double>;
}   // namespace qevTQ
