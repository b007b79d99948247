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
template <typename T>
constexpr T tangentLimit = T(1.4922565104551517);

// The Butterworth products of the fourth-order rows (designed in double in both builds).
template <typename T>
constexpr T bw4c3 = T(2.613125929752753);
template <typename T>
constexpr T bw4c2 = T(3.4142135623730954);

// A square root of a value that rounding or a bad setting made negative is 0.
template <typename T>
T rootOf(T v) noexcept
{
    return std::sqrt(std::max(v, T(0)));
}

template <typename T>
void matchedPoles(T theta, T Q, T& b1, T& b2) noexcept
{
    const T q = T(1) / (T(2) * Q);
    b2 = std::exp(T(-2) * q * theta);
    b1 = q <= T(1) ? T(-2) * std::exp(-q * theta) * std::cos(std::sqrt(T(1) - q * q) * theta)
                   : T(-2) * std::exp(-q * theta) * std::cosh(std::sqrt(q * q - T(1)) * theta);
}

// The designs whose formulas, computed in float, lose the low corners to cancellation.
bool cancelsInFloat(int type) noexcept
{
    return type == 15 || type == 16 || type == 25 || type == 27 || (type >= 31 && type <= 36);
}
}   // namespace

bool audioFilterFactors(int type, const AudioFilterRounding& rounding, AudioFilterFactors& factors) noexcept
{
    factors.highPass = type == 32 || type == 34 || type == 36;
    switch (type)
    {
        case 31:
        case 32:
            factors.d[0] = -1;
            factors.d[1] = 1;
            return true;
        case 33:
        case 34:
            factors.d[0] = 2 * std::cos(3 * M_PI / 8);
            factors.d[1] = 2 * std::cos(M_PI / 8);
            return true;
        case 35:
        case 36:
            factors.d[0] = factors.d[1] = rounding.singlePrecisionRoot2 ? double(1.41421354f) : std::sqrt(2.0);
            return true;
        default: return false;
    }
}

template <typename T>
int designAudioFilter(int type, T fc, T Q, T G, T fs, T* c, T* c4, const AudioFilterRounding& rounding) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        if (cancelsInFloat(type))
        {
            AudioFilterRounding inDouble = rounding;
            inDouble.singlePrecisionRoot2 = true;
            double cd[7], c4d[9];
            const int order = designAudioFilter<double>(type, fc, Q, G, fs, cd, c4d, inDouble);
            for (int i = 0; i < 7; ++i)
                c[i] = float(cd[i]);
            if (order == 4)
                for (int i = 0; i < 9; ++i)
                    c4[i] = float(c4d[i]);
            return order;
        }

    c[0] = T(1);
    c[1] = c[2] = c[3] = c[4] = T(0);
    c[5] = T(1);
    c[6] = T(0);

    const T theta = T(2) * pi<T> * fc / fs;
    const T K = std::tan(pi<T> * fc / fs);
    const T mu = std::pow(T(10), G / T(20));
    const T root2 = rounding.singlePrecisionRoot2 ? T(1.41421354f) : std::sqrt(T(2));
    T& a0 = c[0];
    T& a1 = c[1];
    T& a2 = c[2];
    T& b1 = c[3];
    T& b2 = c[4];
    auto compensate = [&] {
        c[5] = mu - T(1);
        c[6] = T(1);
    };
    auto limited = [](T t) { return std::min(t, tangentLimit<T>); };

    switch (type)
    {
        case 0:
        {
            const T g = T(2) - std::cos(theta);
            b1 = std::sqrt(g * g - T(1)) - g;
            a0 = T(1) + b1;
            break;
        }
        case 1:
        case 2:
        {
            const T gm = std::cos(theta) / (T(1) + std::sin(theta));
            if (type == 1)
                a0 = a1 = (T(1) - gm) / T(2);
            else
            {
                a0 = (T(1) + gm) / T(2);
                a1 = -(T(1) + gm) / T(2);
            }
            b1 = -gm;
            break;
        }
        case 3:
        case 4:
        {
            const T d = std::sin(theta) / (T(2) * Q);
            const T beta = T(0.5) * (T(1) - d) / (T(1) + d);
            const T gm = (T(0.5) + beta) * std::cos(theta);
            if (type == 3)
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
            break;
        }
        case 5:
        case 6:
        {
            const T D = K * K * Q + K + Q;
            if (type == 5)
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
            break;
        }
        case 7:
        case 8:
        {
            const T C = type == 7 ? T(1) / K : K;
            const T r2 = root2;
            a0 = T(1) / (T(1) + r2 * C + C * C);
            a1 = type == 7 ? T(2) * a0 : T(-2) * a0;
            a2 = a0;
            b1 = type == 7 ? T(2) * a0 * (T(1) - C * C) : T(2) * a0 * (C * C - T(1));
            b2 = a0 * (T(1) - r2 * C + C * C);
            break;
        }
        case 9:
        case 10:
        {
            const T t = limited(pi<T> * (fc / Q) / fs);
            const T D = T(2) * std::cos(theta);
            if (type == 9)
            {
                const T C = T(1) / std::tan(t);
                a0 = T(1) / (T(1) + C);
                a2 = -a0;
                b1 = -a0 * C * D;
                b2 = a0 * (C - T(1));
            }
            else
            {
                const T C = std::tan(t);
                a0 = a2 = T(1) / (T(1) + C);
                a1 = b1 = -a0 * D;
                b2 = a0 * (T(1) - C);
            }
            break;
        }
        case 11:
        case 12:
        {
            const bool resonant = rounding.thresholdInDouble ? double(Q) > 0.707 : Q > T(0.707);
            const T R = resonant ? T(20) * std::log10(Q * Q / std::sqrt(Q * Q - T(0.25))) : T(0);
            const T r = (std::cos(theta) + std::sin(theta) * rootOf(std::pow(T(10), R / T(10)) - T(1)))
                        / (std::pow(T(10), R / T(20)) * std::sin(theta) + T(1));
            b1 = T(-2) * r * std::cos(theta);
            b2 = r * r;
            a0 = type == 11 ? std::pow(T(10), -R / T(40)) * (T(1) + b1 + b2) : T(1) + b1 + b2;
            break;
        }
        case 13:
        case 14:
        {
            const T delta = type == 13 ? (T(4) / (T(1) + mu)) * std::tan(theta / T(2))
                                       : ((T(1) + mu) / T(4)) * std::tan(theta / T(2));
            const T gm = (T(1) - delta) / (T(1) + delta);
            if (type == 13)
                a0 = a1 = (T(1) - gm) / T(2);
            else
            {
                a0 = (T(1) + gm) / T(2);
                a1 = -(T(1) + gm) / T(2);
            }
            b1 = -gm;
            compensate();
            break;
        }
        case 15:
        case 16:
        {
            const T A = std::sqrt(mu), cs = std::cos(theta), al = std::sin(theta) / (T(2) * Q);
            const T e = T(2) * std::sqrt(A) * al;
            if (type == 15)
            {
                const T D = (A + T(1)) + (A - T(1)) * cs + e;
                a0 = A * ((A + T(1)) - (A - T(1)) * cs + e) / D;
                a1 = T(2) * A * ((A - T(1)) - (A + T(1)) * cs) / D;
                a2 = A * ((A + T(1)) - (A - T(1)) * cs - e) / D;
                b1 = T(-2) * ((A - T(1)) + (A + T(1)) * cs) / D;
                b2 = ((A + T(1)) + (A - T(1)) * cs - e) / D;
            }
            else
            {
                const T D = (A + T(1)) - (A - T(1)) * cs + e;
                a0 = A * ((A + T(1)) + (A - T(1)) * cs + e) / D;
                a1 = T(-2) * A * ((A - T(1)) + (A + T(1)) * cs) / D;
                a2 = A * ((A + T(1)) + (A - T(1)) * cs - e) / D;
                b1 = T(2) * ((A - T(1)) - (A + T(1)) * cs) / D;
                b2 = ((A + T(1)) - (A - T(1)) * cs - e) / D;
            }
            break;
        }
        case 17:
        {
            const T t = limited(theta / (T(2) * Q));
            const T z = (T(4) / (T(1) + mu)) * std::tan(t);
            const T p = (T(1) - z) / (T(1) + z);
            a0 = (T(1) - p) / T(2);
            a2 = -a0;
            b1 = -(T(1) + p) * std::cos(theta);
            b2 = p;
            compensate();
            break;
        }
        case 18:
        {
            T D;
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
            break;
        }
        case 19:
        case 20:
        {
            const T w = pi<T> * fc, k = w / K;
            const T D = k * k + w * w + T(2) * k * w;
            if (type == 19)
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
            break;
        }
        case 21:
        {
            const T al = (K - T(1)) / (K + T(1));
            a0 = al;
            a1 = T(1);
            b1 = al;
            break;
        }
        case 22:
        {
            const T tt = std::tan(limited(pi<T> * (fc / Q) / fs));
            const T al = (tt - T(1)) / (tt + T(1));
            const T be = -std::cos(theta);
            a0 = -al;
            a1 = b1 = be * (T(1) - al);
            a2 = T(1);
            b2 = -al;
            break;
        }
        case 23:
        case 24:
        {
            b2 = std::exp(T(-2) * pi<T> * (fc / Q) / fs);
            b1 = T(-4) * b2 / (T(1) + b2) * std::cos(theta);
            if (type == 23)
                a0 = (T(1) - b2) * rootOf(T(1) - b1 * b1 / (T(4) * b2));
            else
            {
                a0 = T(1) - std::sqrt(b2);
                a2 = -a0;
            }
            break;
        }
        case 25:
        case 26:
        case 27:
        case 28:
        {
            matchedPoles(theta, Q, b1, b2);
            const T f = theta / pi<T>;
            if (type == 25 || type == 27)
            {
                const T B0 = (T(1) + b1 + b2) * (T(1) + b1 + b2), B1 = (T(1) - b1 + b2) * (T(1) - b1 + b2);
                const T B2 = T(-4) * b2;
                const T s = std::sin(theta / T(2));
                const T p1 = s * s, p0 = T(1) - p1, p2 = T(4) * p0 * p1;
                if (type == 25)
                {
                    const T R1 = (B0 * p0 + B1 * p1 + B2 * p2) * Q * Q;
                    const T A0 = B0, A1 = (R1 - A0 * p0) / p1;
                    a0 = (rootOf(A0) + rootOf(A1)) / T(2);
                    a1 = rootOf(A0) - a0;
                }
                else
                {
                    const T R2 = -B0 + B1 + T(4) * (p0 - p1) * B2;
                    const T R1 = B0 * p0 + B1 * p1 + B2 * p2;
                    const T A2 = (R1 - R2 * p1) / (T(4) * p1 * p1);
                    const T A1 = R2 + T(4) * (p1 - p0) * A2;
                    a1 = -rootOf(A1) / T(2);
                    a0 = (rootOf(A2 + a1 * a1) - a1) / T(2);
                    a2 = -a0 - a1;
                }
            }
            else
            {
                const T den = std::sqrt((T(1) - f * f) * (T(1) - f * f) + f * f / (Q * Q));
                if (type == 26)
                {
                    const T r0 = T(1) + b1 + b2, r1 = (T(1) - b1 + b2) * f * f / den;
                    a0 = (r0 + r1) / T(2);
                    a1 = r0 - a0;
                }
                else
                {
                    const T r0 = (T(1) + b1 + b2) / (pi<T> * f * Q), r1 = (T(1) - b1 + b2) * (f / Q) / den;
                    a1 = -r1 / T(2);
                    a0 = (r0 - a1) / T(2);
                    a2 = -a0 - a1;
                }
            }
            break;
        }
        case 29:
        {
            const T e = std::exp(T(-2) * pi<T> * fc / fs);
            a0 = T(1) - e;
            b1 = -e;
            break;
        }
        case 30:
        {
            // below Q 0.5 the poles are real: d would be the root of a negative number
            const T zeta = T(1) / (T(2) * Q);
            const T d = rootOf(T(1) - zeta * zeta);
            const T p = std::exp(-theta / (T(2) * Q));
            a0 = T(0);
            a1 = d > T(0) ? T(-2) * (theta / (T(2) * d)) * std::sin(theta * d) * p : T(-2) * (theta / T(2)) * theta * p;
            b1 = T(-2) * p * std::cos(theta * d);
            b2 = p * p;
            break;
        }
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        {
            const T w = T(2) * pi<T> * fc, P = w / K;
            T* q = c4;
            for (int i = 0; i < 9; ++i)
                q[i] = T(0);
            if (type <= 32)
            {
                const T w2 = w * w, w3 = w2 * w, P2 = P * P, P3 = P2 * P;
                const T D = P3 + T(2) * w * P2 + T(2) * w2 * P + w3;
                const T n = type == 31 ? w3 : P3;
                const T sg = type == 31 ? T(1) : T(-1);
                q[0] = n / D;
                q[1] = sg * T(3) * n / D;
                q[2] = T(3) * n / D;
                q[3] = sg * n / D;
                q[5] = (T(3) * w3 - T(3) * P3 + T(2) * w2 * P - T(2) * w * P2) / D;
                q[6] = (T(3) * P3 + T(3) * w3 - T(2) * w2 * P - T(2) * w * P2) / D;
                q[7] = (w3 - P3 - T(2) * w2 * P + T(2) * w * P2) / D;
            }
            else
            {
                const bool lr = type >= 35;
                const T r8 = T(2) * root2;
                const T c3 = lr ? r8 : bw4c3<T>, c2 = lr ? T(4) : bw4c2<T>, c1 = c3;
                const T w2 = w * w, w3 = w2 * w, w4 = w3 * w, P2 = P * P, P3 = P2 * P, P4 = P3 * P;
                const T D = P4 + c3 * w * P3 + c2 * w2 * P2 + c1 * w3 * P + w4;
                const bool low = type == 33 || type == 35;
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
            return 4;
        }
        default: return 0;
    }
    return 2;
}

template <typename T>
bool AudioFilter<T>::updateCoefficients()
{
    const auto& p = *parameters;
    const int order = designAudioFilter(p.algorithm, p.fc, p.Q, p.boostCut_dB, sampleRate, coeffs, coeffs4);
    fourthOrder = order == 4;
    if (order == 4)
    {
        for (int i = 0; i < 5; ++i)
            df4.a[i] = coeffs4[i];
        for (int i = 0; i < 4; ++i)
            df4.b[i] = coeffs4[5 + i];
        // the float build holds the root of 2 as the float value, as its direct form does
        AudioFilterFactors factors;
        if (audioFilterFactors(p.algorithm, { std::is_same_v<T, float>, false }, factors))
            df4.setSections(std::tan(M_PI * double(p.fc) / double(sampleRate)), factors);
    }
    if (order != 2)
        return false;
    biquad.setCoefficients(coeffs);
    return true;
}

template int designAudioFilter<float>(int, float, float, float, float, float*, float*,
                                      const AudioFilterRounding&) noexcept;
template int designAudioFilter<double>(int, double, double, double, double, double*, double*,
                                       const AudioFilterRounding&) noexcept;
template class AudioFilter<float>;
template class AudioFilter<double>;
}   // namespace qevRD
