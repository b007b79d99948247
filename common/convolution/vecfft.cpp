#include "common/convolution/vecfft.h"
#include "common/circuits/dsp/avxcopies.h"

#include <algorithm>
#include <alloca.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <xmmintrin.h>

// Four independent sub-transforms of length N/4 run in the four lanes of each
// vector (lane j holds samples 4t + j); one radix-4 step across the lanes then
// combines them. The complex kind runs self-sorting mixed-radix passes on split
// pairs (fftComplexPasses, radices 2, 3, 4, 5) between fftComplexPreprocess and
// fftComplexFinalize; the real kind runs real radix passes on the lanes' half-complex
// spectra (fftRealForwardPasses, fftRealBackwardPasses) between fftRealPreprocess and
// fftRealFinalize.

namespace
{
using v4 = __m128;

inline v4 vadd(v4 a, v4 b) noexcept { return _mm_add_ps(a, b); }
inline v4 vsub(v4 a, v4 b) noexcept { return _mm_sub_ps(a, b); }
inline v4 vmul(v4 a, v4 b) noexcept { return _mm_mul_ps(a, b); }
inline v4 vset(float x) noexcept { return _mm_set1_ps(x); }

// (ar, ai) *= (br, bi)
inline void cmul(v4& ar, v4& ai, v4 br, v4 bi) noexcept
{
    const v4 t = vmul(ar, bi);
    ar = vsub(vmul(ar, br), vmul(ai, bi));
    ai = vadd(vmul(ai, br), t);
}

// (ar, ai) *= conj(br, bi)
inline void cmulConj(v4& ar, v4& ai, v4 br, v4 bi) noexcept
{
    const v4 t = vmul(ar, bi);
    ar = vadd(vmul(ar, br), vmul(ai, bi));
    ai = vsub(vmul(ai, br), t);
}

constexpr float kTau = 6.2831855f;

// One pass of the self-sorting transform. Element e of a buffer is the split pair
// (v[2e], v[2e + 1]). Input index i + ido (m + ip k), output index i + ido (k + l1 j);
// output j >= 1 is rotated by twiddle (j, i) = e^(sign 2 pi i j l1 i / n).
template <int IP>
void pass(int ido, int l1, const v4* cc, v4* ch, const float* tw, float sign) noexcept
{
    const v4 vsign = vset(sign);
    const int l1ido = l1 * ido;
    for (int k = 0; k < l1; ++k)
    {
        for (int i = 0; i < ido; ++i)
        {
            v4 ur[IP], ui[IP], vr[IP], vi[IP];
            for (int m = 0; m < IP; ++m)
            {
                const int idx = i + ido * (m + IP * k);
                ur[m] = cc[2 * idx];
                ui[m] = cc[2 * idx + 1];
            }

            if constexpr (IP == 2)
            {
                vr[0] = vadd(ur[0], ur[1]);
                vi[0] = vadd(ui[0], ui[1]);
                vr[1] = vsub(ur[0], ur[1]);
                vi[1] = vsub(ui[0], ui[1]);
            }
            else if constexpr (IP == 3)
            {
                const v4 tr = vadd(ur[1], ur[2]);
                const v4 ti = vadd(ui[1], ui[2]);
                vr[0] = vadd(ur[0], tr);
                vi[0] = vadd(ui[0], ti);
                const v4 ar = vsub(ur[0], vmul(vset(0.5f), tr));
                const v4 ai = vsub(ui[0], vmul(vset(0.5f), ti));
                const v4 taui = vmul(vset(0.8660254f), vsign);
                const v4 br = vmul(taui, vsub(ur[1], ur[2]));
                const v4 bi = vmul(taui, vsub(ui[1], ui[2]));
                // a +- i b
                vr[1] = vsub(ar, bi);
                vi[1] = vadd(ai, br);
                vr[2] = vadd(ar, bi);
                vi[2] = vsub(ai, br);
            }
            else if constexpr (IP == 4)
            {
                const v4 sr = vadd(ur[0], ur[2]), si = vadd(ui[0], ui[2]);
                const v4 dr = vsub(ur[0], ur[2]), di = vsub(ui[0], ui[2]);
                const v4 tr = vadd(ur[1], ur[3]), ti = vadd(ui[1], ui[3]);
                // sign * i * (u1 - u3)
                const v4 er = vmul(vsign, vsub(ui[3], ui[1]));
                const v4 ei = vmul(vsign, vsub(ur[1], ur[3]));
                vr[0] = vadd(sr, tr);
                vi[0] = vadd(si, ti);
                vr[2] = vsub(sr, tr);
                vi[2] = vsub(si, ti);
                vr[1] = vadd(dr, er);
                vi[1] = vadd(di, ei);
                vr[3] = vsub(dr, er);
                vi[3] = vsub(di, ei);
            }
            else
            {
                static_assert(IP == 5);
                const v4 c1 = vset(0.309017f), c2 = vset(-0.809017f);
                const v4 s1 = vmul(vset(0.95105654f), vsign), s2 = vmul(vset(0.58778524f), vsign);
                const v4 t1r = vadd(ur[1], ur[4]), t1i = vadd(ui[1], ui[4]);
                const v4 t2r = vadd(ur[2], ur[3]), t2i = vadd(ui[2], ui[3]);
                const v4 d1r = vsub(ur[1], ur[4]), d1i = vsub(ui[1], ui[4]);
                const v4 d2r = vsub(ur[2], ur[3]), d2i = vsub(ui[2], ui[3]);
                vr[0] = vadd(ur[0], vadd(t1r, t2r));
                vi[0] = vadd(ui[0], vadd(t1i, t2i));
                const v4 a1r = vadd(ur[0], vadd(vmul(c1, t1r), vmul(c2, t2r)));
                const v4 a1i = vadd(ui[0], vadd(vmul(c1, t1i), vmul(c2, t2i)));
                const v4 a2r = vadd(ur[0], vadd(vmul(c2, t1r), vmul(c1, t2r)));
                const v4 a2i = vadd(ui[0], vadd(vmul(c2, t1i), vmul(c1, t2i)));
                const v4 b1r = vadd(vmul(s1, d1r), vmul(s2, d2r));
                const v4 b1i = vadd(vmul(s1, d1i), vmul(s2, d2i));
                const v4 b2r = vsub(vmul(s2, d1r), vmul(s1, d2r));
                const v4 b2i = vsub(vmul(s2, d1i), vmul(s1, d2i));
                vr[1] = vsub(a1r, b1i);
                vi[1] = vadd(a1i, b1r);
                vr[4] = vadd(a1r, b1i);
                vi[4] = vsub(a1i, b1r);
                vr[2] = vsub(a2r, b2i);
                vi[2] = vadd(a2i, b2r);
                vr[3] = vadd(a2r, b2i);
                vi[3] = vsub(a2i, b2r);
            }

            const int o = i + ido * k;
            ch[2 * o] = vr[0];
            ch[2 * o + 1] = vi[0];
            for (int j = 1; j < IP; ++j)
            {
                if (i != 0)
                {
                    const float* w = tw + 2 * ((j - 1) * ido + i);
                    cmul(vr[j], vi[j], vset(w[0]), vset(sign * w[1]));
                }
                const int oj = o + j * l1ido;
                ch[2 * oj] = vr[j];
                ch[2 * oj + 1] = vi[j];
            }
        }
    }
}

int factorize(int n, const int* candidates, int* factorsOut, int maxFactors) noexcept
{
    int nf = 0;
    int rem = n;
    for (int c = 0; c < 4; ++c)
    {
        const int f = candidates[c];
        while (rem % f == 0)
        {
            if (nf == maxFactors)
                return -1;
            rem /= f;
            factorsOut[nf++] = f;
            if (f == 2 && nf > 1)
            {
                for (int i = nf - 1; i > 0; --i)
                    factorsOut[i] = factorsOut[i - 1];
                factorsOut[0] = 2;
            }
        }
    }
    return rem == 1 ? nf : -1;
}

int complexTwiddleFloats(int n, const int* fac, int nf) noexcept
{
    int total = 0, l1 = 1;
    for (int k = 0; k < nf; ++k)
    {
        const int ip = fac[k];
        const int ido = n / (l1 * ip);
        total += (ip - 1) * ido * 2;
        l1 *= ip;
    }
    return total;
}

// Complex passes: for each factor and multiplier j = 1 .. ip - 1, (cos, sin) of
// f j l1 2 pi / n for f = 0 .. ido - 1, the f = 0 pair exactly (1, 0).
void fftComplexTwiddles(int n, const int* fac, int nf, float* tw) noexcept
{
    const float argh = kTau / static_cast<float>(n);
    int l1 = 1;
    for (int k = 0; k < nf; ++k)
    {
        const int ip = fac[k];
        const int ido = n / (l1 * ip);
        for (int j = 1; j < ip; ++j)
        {
            const float argld = static_cast<float>(j * l1) * argh;
            for (int f = 0; f < ido; ++f)
            {
                const double a = static_cast<double>(static_cast<float>(f) * argld);
                *tw++ = f == 0 ? 1.0f : static_cast<float>(std::cos(a));
                *tw++ = f == 0 ? 0.0f : static_cast<float>(std::sin(a));
            }
        }
        l1 *= ip;
    }
}

// Real passes: for every factor but the last, multiplier j = 1 .. ip - 1 and
// f = 1 .. (ido - 1) / 2, (cos, sin) of f j l1 2 pi / n at vectors (j - 1) (ido - 1) + 2 (f - 1),
// each value in all four lanes.
void fftRealTwiddles(int n, const int* fac, int nf, float* tw) noexcept
{
    int l1 = 1;
    for (int k = 0; k < nf - 1; ++k)
    {
        const int ip = fac[k];
        const int ido = n / (l1 * ip);
        for (int j = 1; j < ip; ++j)
            for (int f = 1; f <= (ido - 1) / 2; ++f)
            {
                const double a = 2.0 * M_PI * static_cast<double>(f * j * l1) / static_cast<double>(n);
                const int at = 4 * ((j - 1) * (ido - 1) + 2 * (f - 1));
                for (int lane = 0; lane < 4; ++lane)
                {
                    tw[at + lane] = static_cast<float>(std::cos(a));
                    tw[at + 4 + lane] = static_cast<float>(std::sin(a));
                }
            }
        tw += 4 * (ip - 1) * (ido - 1);
        l1 *= ip;
    }
}

// The complex radix passes, factors first to last, from `in`, writing alternately to
// `first` and `second`; returns the buffer that holds the result.
v4* fftComplexPasses(const fftSetup* s, const v4* in, v4* first, v4* second, float sign) noexcept
{
    const int n = s->ifac[0];
    const int nf = s->ifac[1];
    const float* tw = s->twiddle;
    const v4* src = in;
    v4* dst = first;
    int l1 = 1;
    for (int k = 0; k < nf; ++k)
    {
        const int ip = s->ifac[2 + k];
        const int ido = n / (l1 * ip);
        switch (ip)
        {
            case 2: pass<2>(ido, l1, src, dst, tw, sign); break;
            case 3: pass<3>(ido, l1, src, dst, tw, sign); break;
            case 4: pass<4>(ido, l1, src, dst, tw, sign); break;
            default: pass<5>(ido, l1, src, dst, tw, sign); break;
        }
        tw += (ip - 1) * ido * 2;
        l1 *= ip;
        src = dst;
        dst = dst == first ? second : first;
    }
    return const_cast<v4*>(src);
}

inline void transpose4(v4& a, v4& b, v4& c, v4& d) noexcept { _MM_TRANSPOSE4_PS(a, b, c, d); }

// Complex kind, forward: the four lanes' sub-transforms to the internal spectrum.
void fftComplexFinalize(const fftSetup* s, v4* buf) noexcept
{
    const int blocks = s->Ncvec / 4;
    const v4* e = reinterpret_cast<const v4*>(s->data);
    for (int K = 0; K < blocks; ++K)
    {
        v4* b = buf + 8 * K;
        v4 r0 = b[0], i0 = b[1], r1 = b[2], i1 = b[3], r2 = b[4], i2 = b[5], r3 = b[6], i3 = b[7];
        transpose4(r0, r1, r2, r3);
        transpose4(i0, i1, i2, i3);
        const v4* t = e + 6 * K;
        cmul(r1, i1, t[0], t[1]);
        cmul(r2, i2, t[2], t[3]);
        cmul(r3, i3, t[4], t[5]);
        const v4 sr0 = vadd(r0, r2), dr0 = vsub(r0, r2), sr1 = vadd(r1, r3), dr1 = vsub(r1, r3);
        const v4 si0 = vadd(i0, i2), di0 = vsub(i0, i2), si1 = vadd(i1, i3), di1 = vsub(i1, i3);
        b[0] = vadd(sr0, sr1);
        b[1] = vadd(si0, si1);
        b[2] = vadd(dr0, di1);
        b[3] = vsub(di0, dr1);
        b[4] = vsub(sr0, sr1);
        b[5] = vsub(si0, si1);
        b[6] = vsub(dr0, di1);
        b[7] = vadd(di0, dr1);
    }
}

// Complex kind, backward: the internal spectrum to the four lanes' sub-spectra.
void fftComplexPreprocess(const fftSetup* s, const v4* in, v4* out) noexcept
{
    const int blocks = s->Ncvec / 4;
    const v4* e = reinterpret_cast<const v4*>(s->data);
    for (int K = 0; K < blocks; ++K)
    {
        const v4* a = in + 8 * K;
        const v4 sAr = vadd(a[0], a[4]), sAi = vadd(a[1], a[5]), dAr = vsub(a[0], a[4]), dAi = vsub(a[1], a[5]);
        const v4 sBr = vadd(a[2], a[6]), sBi = vadd(a[3], a[7]), dBr = vsub(a[2], a[6]), dBi = vsub(a[3], a[7]);
        v4 r0 = vadd(sAr, sBr), i0 = vadd(sAi, sBi);
        v4 r1 = vsub(dAr, dBi), i1 = vadd(dAi, dBr);
        v4 r2 = vsub(sAr, sBr), i2 = vsub(sAi, sBi);
        v4 r3 = vadd(dAr, dBi), i3 = vsub(dAi, dBr);
        const v4* t = e + 6 * K;
        cmulConj(r1, i1, t[0], t[1]);
        cmulConj(r2, i2, t[2], t[3]);
        cmulConj(r3, i3, t[4], t[5]);
        transpose4(r0, r1, r2, r3);
        transpose4(i0, i1, i2, i3);
        v4* b = out + 8 * K;
        b[0] = r0;
        b[1] = i0;
        b[2] = r1;
        b[3] = i1;
        b[4] = r2;
        b[5] = i2;
        b[6] = r3;
        b[7] = i3;
    }
}

// Interleaved complex values <-> split pairs, pair by pair (in place allowed).
void deinterleave(const v4* in, v4* out, int pairs) noexcept
{
    for (int p = 0; p < pairs; ++p)
    {
        const v4 a = in[2 * p], b = in[2 * p + 1];
        out[2 * p] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        out[2 * p + 1] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
}

void interleave(const v4* in, v4* out, int pairs) noexcept
{
    for (int p = 0; p < pairs; ++p)
    {
        const v4 re = in[2 * p], im = in[2 * p + 1];
        out[2 * p] = _mm_unpacklo_ps(re, im);
        out[2 * p + 1] = _mm_unpackhi_ps(re, im);
    }
}

// ---- Real radix passes (radices 2, 3, 4 and 5), four lanes at once ----
// Forward: cc holds l1 groups of ip sub-sequences of ido, ch gets the half-complex
// spectra (r0, r1, i1, ..., r(ido/2)) of each group; backward is the reverse. The
// twiddles of multiplier j sit at wa[(j - 1) (ido - 1) + 2 (f - 1)] (cos, sin),
// each in all four lanes.
struct realPassIndex
{
    int ido, l1, ip;
    // forward input / backward output: element a of sub-sequence c of group b
    int grouped(int a, int b, int c) const noexcept { return a + ido * (b + l1 * c); }
    // forward output / backward input: element a of part b of group c
    int spread(int a, int b, int c) const noexcept { return a + ido * (b + ip * c); }
};

// Element j of the grouped input times the conjugate twiddle (forward passes).
inline void twiddledIn(const realPassIndex& x, const v4* cc, const v4* w, int i, int k, int j, v4& re, v4& im) noexcept
{
    const v4 wr = w[i - 2], wi = w[i - 1];
    const v4 a = cc[x.grouped(i - 1, k, j)], b = cc[x.grouped(i, k, j)];
    re = vadd(vmul(wr, a), vmul(wi, b));
    im = vsub(vmul(wr, b), vmul(wi, a));
}

// (re + i im) times the twiddle, into element j of the grouped output (backward passes).
inline void twiddledOut(const realPassIndex& x, v4* ch, const v4* w, int i, int k, int j, v4 re, v4 im) noexcept
{
    const v4 wr = w[i - 2], wi = w[i - 1];
    ch[x.grouped(i - 1, k, j)] = vsub(vmul(wr, re), vmul(wi, im));
    ch[x.grouped(i, k, j)] = vadd(vmul(wr, im), vmul(wi, re));
}

// The radix-4 passes run on lanes given by A: laneFour is one vector (group k), laneEight two
// groups side by side (k and k + 1) in eight lanes, for the copy compiled for AVX. Each lane
// takes the same operations in the same order either way, so the values are the same.
typedef float eightLanes __attribute__((vector_size(32)));
struct laneFour
{
    using V = v4;
    static constexpr int groups = 1;
    static V load(const v4* p, int) noexcept { return *p; }
    static void store(v4* p, int, const V& v) noexcept { *p = v; }
    static void twiddle(V& v, const v4* w) noexcept { v = *w; }
    // combination twiddle j of the block at t
    static V combination(const v4* t, int j) noexcept { return t[j]; }
};
// Always inlined into the AVX copy, with the passes below: no call passes these vectors (GCC
// reports the passes' instantiations at the end of the file, so the note stays off from here).
#pragma GCC diagnostic ignored "-Wpsabi"
struct laneEight
{
    using V = eightLanes;
    static constexpr int groups = 2;
    // the vectors of groups k and k + 1, `apart` vectors from each other (the second half
    // inserted straight from memory, which the compiler does not do by itself)
    [[gnu::always_inline]] static V load(const v4* p, int apart) noexcept
    {
        V v;
        if (apart == 1)
            std::memcpy(&v, p, sizeof(v));
        else
            asm("vinsertf128 $1, %2, %t1, %t0" : "=x"(v) : "x"(p[0]), "m"(p[apart]));
        return v;
    }
    [[gnu::always_inline]] static void store(v4* p, int apart, const V& v) noexcept
    {
        if (apart == 1)
            std::memcpy(p, &v, sizeof(v));
        else
        {
            float f[8];
            std::memcpy(f, &v, sizeof(v));
            std::memcpy(p, f, sizeof(v4));
            std::memcpy(p + apart, f + 4, sizeof(v4));
        }
    }
    // a twiddle holds its value in all four lanes
    [[gnu::always_inline]] static void twiddle(V& v, const v4* w) noexcept
    {
        float t;
        std::memcpy(&t, w, sizeof(t));
        v = V { t, t, t, t, t, t, t, t };
    }
    // combination twiddle j of the two blocks whose pairs are at t (pairedCombination)
    [[gnu::always_inline]] static V combination(const v4* t, int j) noexcept
    {
        V v;
        std::memcpy(&v, t + 2 * j, sizeof(v));
        return v;
    }
};

template <typename V>
[[gnu::always_inline]] inline void cmulLanes(V& ar, V& ai, const V& br, const V& bi) noexcept
{
    const V t = ar * bi;
    ar = ar * br - ai * bi;
    ai = ai * br + t;
}

template <typename V>
[[gnu::always_inline]] inline void cmulConjLanes(V& ar, V& ai, const V& br, const V& bi) noexcept
{
    const V t = ar * bi;
    ar = ar * br + ai * bi;
    ai = ai * br - t;
}

[[gnu::always_inline]] inline void transposeLanes(v4* r) noexcept
{
    transpose4(r[0], r[1], r[2], r[3]);
}

// The 4 x 4 transpose in each half: only moves, so the values are transpose4's.
[[gnu::always_inline]] inline void transposeLanes(eightLanes* r) noexcept
{
    const eightLanes t0 = __builtin_shufflevector(r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const eightLanes t1 = __builtin_shufflevector(r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const eightLanes t2 = __builtin_shufflevector(r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const eightLanes t3 = __builtin_shufflevector(r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
    r[0] = __builtin_shufflevector(t0, t1, 0, 1, 8, 9, 4, 5, 12, 13);
    r[1] = __builtin_shufflevector(t0, t1, 2, 3, 10, 11, 6, 7, 14, 15);
    r[2] = __builtin_shufflevector(t2, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    r[3] = __builtin_shufflevector(t2, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

// Real kind, forward combination of A::groups blocks (eight vectors each, block k + 1 at
// b + 8): r and i hold the lanes' Y0 .. Y3 (r[0] of a block the vector before it), o gets the
// block's internal spectrum. t: the blocks' combination twiddles (six vectors a block; in
// eight lanes the blocks' pairs, A::combination).
template <typename A>
[[gnu::always_inline]] inline void finalizeLanes(typename A::V* r, typename A::V* i, const v4* t,
                                                 typename A::V* o) noexcept
{
    using V = typename A::V;
    transposeLanes(r);
    transposeLanes(i);
    for (int m = 1; m <= 3; ++m)
        cmulLanes(r[m], i[m], A::combination(t, 2 * (m - 1)), A::combination(t, 2 * m - 1));
    const V sr0 = r[0] + r[2], dr0 = r[0] - r[2], sr1 = r[1] + r[3], dr1 = r[1] - r[3];
    const V si0 = i[0] + i[2], di0 = i[0] - i[2], si1 = i[1] + i[3], di1 = i[1] - i[3];
    const V zero {};
    o[0] = sr0 + sr1;   // X[k]
    o[1] = si0 + si1;
    o[2] = dr0 - di1;   // X[N/4 - k] = conj X[k + 3N/4]
    o[3] = zero - (di0 + dr1);
    o[4] = dr0 + di1;   // X[N/4 + k]
    o[5] = di0 - dr1;
    o[6] = sr0 - sr1;   // X[N/2 - k] = conj X[k + N/2]
    o[7] = zero - (si0 - si1);
}

// Blocks K .. K + A::groups - 1 (K >= 1) in place; carry is the vector before block K as it was
// before block K - 1 was written, and becomes the last block's last vector.
// The combination twiddles of the A::groups blocks from K: in eight lanes from the paired table
// pe, where the pair K, K + 1 (K odd) sits at pair (K - 1) / 2.
template <typename A>
[[gnu::always_inline]] inline const v4* combinationAt(const v4* e, const v4* pe, int K) noexcept
{
    return A::groups == 2 ? pe + 6 * (K - 1) : e + 6 * K;
}

template <typename A>
[[gnu::always_inline]] inline void finalizeBlocks(const v4* e, const v4* pe, v4* buf, int K, v4& carry) noexcept
{
    using V = typename A::V;
    v4* b = buf + 8 * K;
    V r[4], i[4], o[8];
    if constexpr (A::groups == 1)
        r[0] = carry;
    else
        asm("vinsertf128 $1, %2, %t1, %t0" : "=x"(r[0]) : "x"(carry), "m"(b[7]));
    i[0] = A::load(b, 8);
    r[1] = A::load(b + 1, 8), i[1] = A::load(b + 2, 8);
    r[2] = A::load(b + 3, 8), i[2] = A::load(b + 4, 8);
    r[3] = A::load(b + 5, 8), i[3] = A::load(b + 6, 8);
    carry = b[8 * (A::groups - 1) + 7];
    finalizeLanes<A>(r, i, combinationAt<A>(e, pe, K), o);
    for (int j = 0; j < 8; ++j)
        A::store(b + j, 8, o[j]);
}

// Real kind, forward combination in place: the lanes' half-complex spectra Y0, Re Y1,
// Im Y1, ... (the real passes' output: each pair one vector earlier, Y0 without an
// imaginary part) to the internal spectrum. d holds the lanes' Y[N/8]. A: the lanes of the
// blocks after the first.
template <typename A = laneFour>
void fftRealFinalize(const fftSetup* s, v4* buf, v4 d, int blocks) noexcept
{
    const v4* e = reinterpret_cast<const v4*>(s->data);
    const v4* pe = reinterpret_cast<const v4*>(s->pairedCombination);
    v4 carry = buf[7];
    {
        v4 r[4] = { buf[0], buf[1], buf[3], buf[5] }, i[4] = { _mm_setzero_ps(), buf[2], buf[4], buf[6] }, b[8];
        finalizeLanes<laneFour>(r, i, e, b);
        float c[4], dd[4];
        // lane 0 of each transposed r_j is Y_j[0]
        c[0] = _mm_cvtss_f32(r[0]);
        c[1] = _mm_cvtss_f32(r[1]);
        c[2] = _mm_cvtss_f32(r[2]);
        c[3] = _mm_cvtss_f32(r[3]);
        dd[0] = _mm_cvtss_f32(d);
        dd[1] = _mm_cvtss_f32(_mm_shuffle_ps(d, d, 0x55));
        dd[2] = _mm_cvtss_f32(_mm_movehl_ps(d, d));
        dd[3] = _mm_cvtss_f32(_mm_shuffle_ps(d, d, 0xff));
        const float sq = 0.70710677f;
        // lane 0 replaced in the register: through memory the compiler patches it in via
        // general registers
        const auto lane0 = [](v4 v, float x) { return _mm_move_ss(v, _mm_set_ss(x)); };
        b[0] = lane0(b[0], (c[0] + c[2]) + (c[1] + c[3]));
        b[1] = lane0(b[1], (c[0] + c[2]) - (c[1] + c[3]));
        b[2] = lane0(b[2], dd[0] + sq * (dd[1] - dd[3]));
        b[3] = lane0(b[3], -dd[2] - sq * (dd[1] + dd[3]));
        b[6] = lane0(b[6], dd[0] - sq * (dd[1] - dd[3]));
        b[7] = lane0(b[7], dd[2] - sq * (dd[1] + dd[3]));
        for (int j = 0; j < 8; ++j)
            buf[j] = b[j];
    }
    int K = 1;
    for (; K + A::groups <= blocks; K += A::groups)
        finalizeBlocks<A>(e, pe, buf, K, carry);
    for (; K < blocks; ++K)
        finalizeBlocks<laneFour>(e, pe, buf, K, carry);
}

// Real kind, backward, A::groups blocks of the internal spectrum at a (block k + 1 at a + 8)
// to the lanes' sums before the transpose. t: the blocks' combination twiddles.
template <typename A>
[[gnu::always_inline]] inline void preprocessLanes(const v4* a, const v4* t, typename A::V* r,
                                                   typename A::V* i) noexcept
{
    using V = typename A::V;
    const V zero {};
    const V a0r = A::load(a, 8), a0i = A::load(a + 1, 8);
    const V a1r = A::load(a + 4, 8), a1i = A::load(a + 5, 8);
    const V a2r = A::load(a + 6, 8), a2i = zero - A::load(a + 7, 8);
    const V a3r = A::load(a + 2, 8), a3i = zero - A::load(a + 3, 8);
    const V sAr = a0r + a2r, sAi = a0i + a2i, dAr = a0r - a2r, dAi = a0i - a2i;
    const V sBr = a1r + a3r, sBi = a1i + a3i, dBr = a1r - a3r, dBi = a1i - a3i;
    r[0] = sAr + sBr, i[0] = sAi + sBi;
    r[1] = dAr - dBi, i[1] = dAi + dBr;
    r[2] = sAr - sBr, i[2] = sAi - sBi;
    r[3] = dAr + dBi, i[3] = dAi - dBr;
    for (int m = 1; m <= 3; ++m)
        cmulConjLanes(r[m], i[m], A::combination(t, 2 * (m - 1)), A::combination(t, 2 * m - 1));
}

// Real kind, backward: the internal spectrum (in) to the lanes' half-complex spectra
// (out, may be in), laid out as fftRealFinalize reads them; returns the lanes' Y[N/8]. A: the
// lanes of the blocks after the first (each reads its vectors before it writes).
template <typename A = laneFour>
v4 fftRealPreprocess(const fftSetup* s, const v4* in, v4* out, int blocks) noexcept
{
    const v4* e = reinterpret_cast<const v4*>(s->data);
    const v4* pe = reinterpret_cast<const v4*>(s->pairedCombination);
    v4 ym;
    {
        const v4* a = in;
        // lane 0 of the first block's vectors
        const float X0 = _mm_cvtss_f32(a[0]), XN2 = _mm_cvtss_f32(a[1]), reQ = _mm_cvtss_f32(a[4]),
                    imQ = _mm_cvtss_f32(a[5]);
        const float av = _mm_cvtss_f32(a[2]), bv = _mm_cvtss_f32(a[3]), cv = _mm_cvtss_f32(a[6]),
                    dv = _mm_cvtss_f32(a[7]);
        v4 r[4], i[4];
        preprocessLanes<laneFour>(a, e, r, i);
        // lane 0 replaced in the register (as in fftRealFinalize)
        const auto lane0 = [](v4 v, float x) { return _mm_move_ss(v, _mm_set_ss(x)); };
        r[0] = lane0(r[0], X0 + XN2 + 2.0f * reQ);
        r[1] = lane0(r[1], X0 - XN2 - 2.0f * imQ);
        r[2] = lane0(r[2], X0 + XN2 - 2.0f * reQ);
        r[3] = lane0(r[3], X0 - XN2 + 2.0f * imQ);
        for (int j = 0; j < 4; ++j)
            i[j] = lane0(i[j], 0.0f);
        const float r2c = 1.4142135f;
        alignas(16) const float d[4] = { 2.0f * (av + cv), r2c * (av - cv) - r2c * (bv + dv), 2.0f * (dv - bv),
                                         -r2c * (av - cv) - r2c * (bv + dv) };
        ym = _mm_load_ps(d);
        transposeLanes(r);
        transposeLanes(i);
        // the lanes' Z0 has no imaginary part: it is left out
        out[0] = r[0];
        out[1] = r[1];
        out[2] = i[1];
        out[3] = r[2];
        out[4] = i[2];
        out[5] = r[3];
        out[6] = i[3];
    }
    const auto run = [&](auto lanes, int K) __attribute__((always_inline))
    {
        using L = decltype(lanes);
        typename L::V r[4], i[4];
        preprocessLanes<L>(in + 8 * K, combinationAt<L>(e, pe, K), r, i);
        transposeLanes(r);
        transposeLanes(i);
        v4* b = out + 8 * K - 1;
        for (int j = 0; j < 4; ++j)
        {
            L::store(b + 2 * j, 8, r[j]);
            L::store(b + 2 * j + 1, 8, i[j]);
        }
    };
    int K = 1;
    for (; K + A::groups <= blocks; K += A::groups)
        run(A {}, K);
    for (; K < blocks; ++K)
        run(laneFour {}, K);
    return ym;
}

// Between two radix-4 passes that both run two groups in eight lanes, the one's output pairs are
// the next one's input pairs: vectors i and i + P, i mod 2P below P (P the larger ido of the two
// passes). There the buffer holds each pair side by side, at vector i + (i mod 2P) and the one
// after it, so a pair is one 32-byte store and one 32-byte load instead of halves moved in and
// out of the lanes. Only where the vectors sit changes, not what the lanes compute.
template <int P>
[[gnu::always_inline]] constexpr int pairedAt(int i) noexcept
{
    return i + (i & (2 * P - 1));
}

// The backward radix-2 pass in eight lanes stores vectors i - 1, i + 1 and i, i + 2 of each
// sub-sequence as pairs, i = 2 mod 4: where its output buffer holds them side by side
// (swappedPairs: vectors 4q + 2 and 4q + 3 trade places), a pair is one 32-byte store; the
// radix-4 pass after it reads its halves from their places, as many loads as before.
constexpr int swappedPairs = -1;
[[gnu::always_inline]] constexpr int swappedAt(int i) noexcept
{
    return i ^ ((i >> 1) & 1);
}

// A pass's loads from its input and stores to its output, group k + 1 `in` and `out` vectors
// after group k; InPair or OutPair (P, 0 for the plain layout) where that buffer holds pairs, or
// InPair swappedPairs where the input holds a radix-2 pass's.
template <typename A, int InPair = 0, int OutPair = 0>
struct passAccess
{
    static_assert((InPair <= 0 || A::groups == 2) && OutPair >= 0 && (OutPair == 0 || A::groups == 2));
    const v4* cc;
    v4* ch;
    int in, out;
    [[gnu::always_inline]] typename A::V ld(int i) const noexcept
    {
        if constexpr (InPair > 0)
        {
            typename A::V v;
            std::memcpy(&v, cc + pairedAt<InPair>(i), sizeof(v));
            return v;
        }
        else if constexpr (InPair == swappedPairs)
            return A::load(cc + swappedAt(i), in);   // in is a multiple of 4: i + in lands at its own place
        else
            return A::load(cc + i, in);
    }
    [[gnu::always_inline]] void st(int i, const typename A::V& v) const noexcept
    {
        if constexpr (OutPair > 0)
            std::memcpy(ch + pairedAt<OutPair>(i), &v, sizeof(v));
        else
            A::store(ch + i, out, v);
    }
};

template <typename A, int InPair = 0, int OutPair = 0>
[[gnu::always_inline]] inline void radf4Lanes(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    using V = typename A::V;
    const realPassIndex x { ido, l1, 4 };
    // group k + 1 sits ido vectors after k in the grouped input, 4 ido in the spread output
    const passAccess<A, InPair, OutPair> io { cc, ch, ido, 4 * ido };
    for (int k = 0; k < l1; k += A::groups)
    {
        const V c0 = io.ld(x.grouped(0, k, 0)), c1 = io.ld(x.grouped(0, k, 1));
        const V c2 = io.ld(x.grouped(0, k, 2)), c3 = io.ld(x.grouped(0, k, 3));
        const V tr1 = c3 + c1;
        io.st(x.spread(0, 2, k), c3 - c1);
        const V tr2 = c0 + c2;
        io.st(x.spread(ido - 1, 1, k), c0 - c2);
        io.st(x.spread(0, 0, k), tr2 + tr1);
        io.st(x.spread(ido - 1, 3, k), tr2 - tr1);
    }
    if ((ido & 1) == 0)
    {
        for (int k = 0; k < l1; k += A::groups)
        {
            const V c0 = io.ld(x.grouped(ido - 1, k, 0)), c1 = io.ld(x.grouped(ido - 1, k, 1));
            const V c2 = io.ld(x.grouped(ido - 1, k, 2)), c3 = io.ld(x.grouped(ido - 1, k, 3));
            const V ti1 = -0.70710677f * (c1 + c3);
            const V tr1 = 0.70710677f * (c1 - c3);
            io.st(x.spread(ido - 1, 0, k), c0 + tr1);
            io.st(x.spread(ido - 1, 2, k), c0 - tr1);
            io.st(x.spread(0, 3, k), ti1 + c2);
            io.st(x.spread(0, 1, k), ti1 - c2);
        }
    }
    if (ido <= 2)
        return;
    const v4* wa2 = wa + (ido - 1);
    const v4* wa3 = wa2 + (ido - 1);
    for (int k = 0; k < l1; k += A::groups)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            // element j of the input times the conjugate twiddle
            const auto twiddled = [&](const v4* w, int j, V& re, V& im) __attribute__((always_inline))
            {
                V wr, wi;
                A::twiddle(wr, w + i - 2);
                A::twiddle(wi, w + i - 1);
                const V p = io.ld(x.grouped(i - 1, k, j)), q = io.ld(x.grouped(i, k, j));
                re = wr * p + wi * q;
                im = wr * q - wi * p;
            };
            V cr2, ci2, cr3, ci3, cr4, ci4;
            twiddled(wa, 1, cr2, ci2);
            twiddled(wa2, 2, cr3, ci3);
            twiddled(wa3, 3, cr4, ci4);
            const V tr1 = cr4 + cr2, tr4 = cr4 - cr2;
            const V ti1 = ci2 + ci4, ti4 = ci2 - ci4;
            const V c0r = io.ld(x.grouped(i - 1, k, 0)), c0i = io.ld(x.grouped(i, k, 0));
            const V tr2 = c0r + cr3, tr3 = c0r - cr3;
            const V ti2 = c0i + ci3, ti3 = c0i - ci3;
            io.st(x.spread(i - 1, 0, k), tr2 + tr1);
            io.st(x.spread(ic - 1, 3, k), tr2 - tr1);
            io.st(x.spread(i, 0, k), ti1 + ti2);
            io.st(x.spread(ic, 3, k), ti1 - ti2);
            io.st(x.spread(i - 1, 2, k), tr3 + ti4);
            io.st(x.spread(ic - 1, 1, k), tr3 - ti4);
            io.st(x.spread(i, 2, k), tr4 + ti3);
            io.st(x.spread(ic, 1, k), tr4 - ti3);
        }
}

template <typename A, int InPair = 0, int OutPair = 0>
[[gnu::always_inline]] inline void radb4Lanes(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    using V = typename A::V;
    const realPassIndex x { ido, l1, 4 };
    // group k + 1 sits 4 ido vectors after k in the spread input, ido in the grouped output
    const passAccess<A, InPair, OutPair> io { cc, ch, 4 * ido, ido };
    for (int k = 0; k < l1; k += A::groups)
    {
        const V a = io.ld(x.spread(0, 0, k)), b = io.ld(x.spread(ido - 1, 3, k));
        const V tr2 = a + b, tr1 = a - b;
        const V tr3 = 2.0f * io.ld(x.spread(ido - 1, 1, k));
        const V tr4 = 2.0f * io.ld(x.spread(0, 2, k));
        io.st(x.grouped(0, k, 0), tr2 + tr3);
        io.st(x.grouped(0, k, 2), tr2 - tr3);
        io.st(x.grouped(0, k, 3), tr1 + tr4);
        io.st(x.grouped(0, k, 1), tr1 - tr4);
    }
    if ((ido & 1) == 0)
    {
        for (int k = 0; k < l1; k += A::groups)
        {
            const V a = io.ld(x.spread(0, 3, k)), b = io.ld(x.spread(0, 1, k));
            const V ti1 = a + b, ti2 = a - b;
            const V c = io.ld(x.spread(ido - 1, 0, k)), d = io.ld(x.spread(ido - 1, 2, k));
            const V tr2 = c + d, tr1 = c - d;
            io.st(x.grouped(ido - 1, k, 0), tr2 + tr2);
            io.st(x.grouped(ido - 1, k, 1), 1.4142135f * (tr1 - ti1));
            io.st(x.grouped(ido - 1, k, 2), ti2 + ti2);
            io.st(x.grouped(ido - 1, k, 3), -1.4142135f * (tr1 + ti1));
        }
    }
    if (ido <= 2)
        return;
    const v4* wa2 = wa + (ido - 1);
    const v4* wa3 = wa2 + (ido - 1);
    for (int k = 0; k < l1; k += A::groups)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const V p0r = io.ld(x.spread(i - 1, 0, k)), p0i = io.ld(x.spread(i, 0, k));
            const V p1r = io.ld(x.spread(ic - 1, 1, k)), p1i = io.ld(x.spread(ic, 1, k));
            const V p2r = io.ld(x.spread(i - 1, 2, k)), p2i = io.ld(x.spread(i, 2, k));
            const V p3r = io.ld(x.spread(ic - 1, 3, k)), p3i = io.ld(x.spread(ic, 3, k));
            const V tr2 = p0r + p3r, tr1 = p0r - p3r;
            const V ti1 = p0i + p3i, ti2 = p0i - p3i;
            const V tr4 = p2i + p1i, ti3 = p2i - p1i;
            const V tr3 = p2r + p1r, ti4 = p2r - p1r;
            io.st(x.grouped(i - 1, k, 0), tr2 + tr3);
            const V cr3 = tr2 - tr3;
            io.st(x.grouped(i, k, 0), ti2 + ti3);
            const V ci3 = ti2 - ti3;
            const V cr4 = tr1 + tr4, cr2 = tr1 - tr4;
            const V ci2 = ti1 + ti4, ci4 = ti1 - ti4;
            // (re + i im) times the twiddle, into element j of the output
            const auto twiddled = [&](const v4* w, int j, const V& re, const V& im) __attribute__((always_inline))
            {
                V wr, wi;
                A::twiddle(wr, w + i - 2);
                A::twiddle(wi, w + i - 1);
                io.st(x.grouped(i - 1, k, j), wr * re - wi * im);
                io.st(x.grouped(i, k, j), wr * im + wi * re);
            };
            twiddled(wa, 1, cr2, ci2);
            twiddled(wa2, 2, cr3, ci3);
            twiddled(wa3, 3, cr4, ci4);
        }
}

// radf4's first forward pass (ido 1) over vectors whose upper half is zero: only the lower
// two of each four inputs are read; the zeros still take part in the sums, so a -0 input
// gives what it gives in the full pass.
template <typename A, int OutPair = 0>
[[gnu::always_inline]] inline void radf4FirstPadded(int l1, const v4* cc, v4* ch) noexcept
{
    using V = typename A::V;
    const realPassIndex x { 1, l1, 4 };
    const passAccess<A, 0, OutPair> io { cc, ch, 1, 4 };
    const V zero {};
    for (int k = 0; k < l1; k += A::groups)
    {
        const V c0 = io.ld(x.grouped(0, k, 0)), c1 = io.ld(x.grouped(0, k, 1));
        const V tr1 = zero + c1;
        io.st(x.spread(0, 2, k), zero - c1);
        const V tr2 = c0 + zero;
        io.st(x.spread(0, 1, k), c0 - zero);
        io.st(x.spread(0, 0, k), tr2 + tr1);
        io.st(x.spread(0, 3, k), tr2 - tr1);
    }
}

// Element pair j (i - 1 or i with the one two after it) of the backward radix-2 pass's output, in
// the swapped layout (Swapped) or the plain one.
template <typename A, bool Swapped>
[[gnu::always_inline]] inline void storeTwo(v4* p, int j, const typename A::V& v) noexcept
{
    if constexpr (Swapped && A::groups == 2)
        std::memcpy(p + swappedAt(j), &v, sizeof(v));
    else
        A::store(p + (Swapped ? swappedAt(j) : j), 2, v);
}

// The radix-2 passes; in the AVX copy (Avx) the twiddled loop takes two elements at a time
// (i and i + 2) in eight lanes, the same operations on each.

// The twiddles of element i (and i + 2 in eight lanes): in eight lanes from pw, the paired
// table, where Paired.
template <typename A, bool Paired>
[[gnu::always_inline]] inline void radix2Twiddles(const v4* wa, const v4* pw, int i, typename A::V& wr,
                                                  typename A::V& wi) noexcept
{
    if constexpr (A::groups == 2 && Paired)
    {
        std::memcpy(&wr, pw + i - 2, sizeof(wr));
        std::memcpy(&wi, pw + i, sizeof(wi));
    }
    else
    {
        wr = A::load(wa + i - 2, 2);
        wi = A::load(wa + i - 1, 2);
    }
}

template <typename A, bool Paired>
[[gnu::always_inline]] inline void radf2Step(const realPassIndex& x, int i, int k, const v4* cc, v4* ch, const v4* wa,
                                             const v4* pw) noexcept
{
    using V = typename A::V;
    const int ido = x.ido, ic = ido - i;
    V wr, wi;
    radix2Twiddles<A, Paired>(wa, pw, i, wr, wi);
    const V cr = A::load(cc + x.grouped(i - 1, k, 1), 2), ci = A::load(cc + x.grouped(i, k, 1), 2);
    const V tr2 = wr * cr + wi * ci;
    const V ti2 = wr * ci - wi * cr;
    const V ar = A::load(cc + x.grouped(i - 1, k, 0), 2), ai = A::load(cc + x.grouped(i, k, 0), 2);
    A::store(ch + x.spread(i - 1, 0, k), 2, ar + tr2);
    A::store(ch + x.spread(ic - 1, 1, k), -2, ar - tr2);
    A::store(ch + x.spread(i, 0, k), 2, ti2 + ai);
    A::store(ch + x.spread(ic, 1, k), -2, ti2 - ai);
}

template <typename A, bool Swapped, bool Paired>
[[gnu::always_inline]] inline void radb2Step(const realPassIndex& x, int i, int k, const v4* cc, v4* ch, const v4* wa,
                                             const v4* pw) noexcept
{
    using V = typename A::V;
    const int ido = x.ido, ic = ido - i;
    const V a = A::load(cc + x.spread(i - 1, 0, k), 2), b = A::load(cc + x.spread(ic - 1, 1, k), -2);
    const V c = A::load(cc + x.spread(i, 0, k), 2), d = A::load(cc + x.spread(ic, 1, k), -2);
    storeTwo<A, Swapped>(ch, x.grouped(i - 1, k, 0), a + b);
    const V tr2 = a - b;
    storeTwo<A, Swapped>(ch, x.grouped(i, k, 0), c - d);
    const V ti2 = c + d;
    V wr, wi;
    radix2Twiddles<A, Paired>(wa, pw, i, wr, wi);
    storeTwo<A, Swapped>(ch, x.grouped(i, k, 1), wr * ti2 + wi * tr2);
    storeTwo<A, Swapped>(ch, x.grouped(i - 1, k, 1), wr * tr2 - wi * ti2);
}

// The twiddled elements i = 2, 4, ... of every group; in the AVX copy two at a time where they
// pair up.
template <bool Avx, typename F>
[[gnu::always_inline]] inline void twiddledRun(int ido, int l1, F&& step) noexcept
{
    for (int k = 0; k < l1; ++k)
    {
        int i = 2;
        if constexpr (Avx)
            for (; i + 2 < ido; i += 4)
                step(laneEight {}, i, k);
        for (; i < ido; i += 2)
            step(laneFour {}, i, k);
    }
}

// Paired: pw is the set-up's paired table for this pass.
template <bool Avx, bool Paired = false>
[[gnu::always_inline]] inline void radf2Lanes(int ido, int l1, const v4* cc, v4* ch, const v4* wa,
                                              const v4* pw = nullptr) noexcept
{
    const realPassIndex x { ido, l1, 2 };
    for (int k = 0; k < l1; ++k)
    {
        const v4 a = cc[x.grouped(0, k, 0)], b = cc[x.grouped(0, k, 1)];
        ch[x.spread(0, 0, k)] = vadd(a, b);
        ch[x.spread(ido - 1, 1, k)] = vsub(a, b);
    }
    if ((ido & 1) == 0)
        for (int k = 0; k < l1; ++k)
        {
            ch[x.spread(0, 1, k)] = vsub(_mm_setzero_ps(), cc[x.grouped(ido - 1, k, 1)]);
            ch[x.spread(ido - 1, 0, k)] = cc[x.grouped(ido - 1, k, 0)];
        }
    if (ido <= 2)
        return;
    twiddledRun<Avx>(
        ido, l1, [&](auto lanes, int i, int k) __attribute__((always_inline)) {
            radf2Step<decltype(lanes), Paired>(x, i, k, cc, ch, wa, pw);
        });
}

// Swapped: the output in the swapped layout (the AVX copy's fixed forms).
template <bool Avx, bool Swapped = false, bool Paired = false>
[[gnu::always_inline]] inline void radb2Lanes(int ido, int l1, const v4* cc, v4* ch, const v4* wa,
                                              const v4* pw = nullptr) noexcept
{
    const realPassIndex x { ido, l1, 2 };
    const auto out = [&](int j) __attribute__((always_inline))->v4&
    {
        return ch[Swapped ? swappedAt(j) : j];
    };
    for (int k = 0; k < l1; ++k)
    {
        const v4 a = cc[x.spread(0, 0, k)], b = cc[x.spread(ido - 1, 1, k)];
        out(x.grouped(0, k, 0)) = vadd(a, b);
        out(x.grouped(0, k, 1)) = vsub(a, b);
    }
    if ((ido & 1) == 0)
        for (int k = 0; k < l1; ++k)
        {
            out(x.grouped(ido - 1, k, 0)) = vmul(vset(2.0f), cc[x.spread(ido - 1, 0, k)]);
            out(x.grouped(ido - 1, k, 1)) = vmul(vset(-2.0f), cc[x.spread(0, 1, k)]);
        }
    if (ido <= 2)
        return;
    twiddledRun<Avx>(
        ido, l1, [&](auto lanes, int i, int k) __attribute__((always_inline)) {
            radb2Step<decltype(lanes), Swapped, Paired>(x, i, k, cc, ch, wa, pw);
        });
}

void radf2(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    radf2Lanes<false>(ido, l1, cc, ch, wa);
}

void radb2(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    radb2Lanes<false>(ido, l1, cc, ch, wa);
}

void radf4(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    radf4Lanes<laneFour>(ido, l1, cc, ch, wa);
}

void radb4(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    radb4Lanes<laneFour>(ido, l1, cc, ch, wa);
}

// The odd radices only ever see an odd ido: the real factor order puts every 2 and 4 first.
void radf3(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    const realPassIndex x { ido, l1, 3 };
    const v4 taur = vset(-0.5f), taui = vset(0.8660254f);
    for (int k = 0; k < l1; ++k)
    {
        const v4 c0 = cc[x.grouped(0, k, 0)], c1 = cc[x.grouped(0, k, 1)], c2 = cc[x.grouped(0, k, 2)];
        const v4 cr2 = vadd(c1, c2);
        ch[x.spread(0, 0, k)] = vadd(c0, cr2);
        ch[x.spread(0, 2, k)] = vmul(taui, vsub(c2, c1));
        ch[x.spread(ido - 1, 1, k)] = vadd(c0, vmul(taur, cr2));
    }
    if (ido == 1)
        return;
    const v4* wa2 = wa + (ido - 1);
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            v4 dr2, di2, dr3, di3;
            twiddledIn(x, cc, wa, i, k, 1, dr2, di2);
            twiddledIn(x, cc, wa2, i, k, 2, dr3, di3);
            const v4 cr2 = vadd(dr2, dr3), ci2 = vadd(di2, di3);
            const v4 c0r = cc[x.grouped(i - 1, k, 0)], c0i = cc[x.grouped(i, k, 0)];
            ch[x.spread(i - 1, 0, k)] = vadd(c0r, cr2);
            ch[x.spread(i, 0, k)] = vadd(c0i, ci2);
            const v4 tr2 = vadd(c0r, vmul(taur, cr2)), ti2 = vadd(c0i, vmul(taur, ci2));
            const v4 tr3 = vmul(taui, vsub(di2, di3)), ti3 = vmul(taui, vsub(dr3, dr2));
            ch[x.spread(i - 1, 2, k)] = vadd(tr2, tr3);
            ch[x.spread(ic - 1, 1, k)] = vsub(tr2, tr3);
            ch[x.spread(i, 2, k)] = vadd(ti2, ti3);
            ch[x.spread(ic, 1, k)] = vsub(ti3, ti2);
        }
}

void radb3(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    const realPassIndex x { ido, l1, 3 };
    const v4 taur = vset(-0.5f), taui = vset(0.8660254f), two = vset(2.0f);
    for (int k = 0; k < l1; ++k)
    {
        const v4 tr2 = vmul(two, cc[x.spread(ido - 1, 1, k)]);
        const v4 c0 = cc[x.spread(0, 0, k)];
        const v4 cr2 = vadd(c0, vmul(taur, tr2));
        ch[x.grouped(0, k, 0)] = vadd(c0, tr2);
        const v4 ci3 = vmul(taui, vmul(two, cc[x.spread(0, 2, k)]));
        ch[x.grouped(0, k, 1)] = vsub(cr2, ci3);
        ch[x.grouped(0, k, 2)] = vadd(cr2, ci3);
    }
    if (ido == 1)
        return;
    const v4* wa2 = wa + (ido - 1);
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const v4 p2r = cc[x.spread(i - 1, 2, k)], p2i = cc[x.spread(i, 2, k)];
            const v4 p1r = cc[x.spread(ic - 1, 1, k)], p1i = cc[x.spread(ic, 1, k)];
            const v4 p0r = cc[x.spread(i - 1, 0, k)], p0i = cc[x.spread(i, 0, k)];
            const v4 tr2 = vadd(p2r, p1r), ti2 = vsub(p2i, p1i);
            const v4 cr2 = vadd(p0r, vmul(taur, tr2)), ci2 = vadd(p0i, vmul(taur, ti2));
            ch[x.grouped(i - 1, k, 0)] = vadd(p0r, tr2);
            ch[x.grouped(i, k, 0)] = vadd(p0i, ti2);
            const v4 cr3 = vmul(taui, vsub(p2r, p1r)), ci3 = vmul(taui, vadd(p2i, p1i));
            const v4 dr2 = vsub(cr2, ci3), dr3 = vadd(cr2, ci3);
            const v4 di2 = vadd(ci2, cr3), di3 = vsub(ci2, cr3);
            twiddledOut(x, ch, wa, i, k, 1, dr2, di2);
            twiddledOut(x, ch, wa2, i, k, 2, dr3, di3);
        }
}

void radf5(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    const realPassIndex x { ido, l1, 5 };
    const v4 tr11 = vset(0.309017f), ti11 = vset(0.95105652f);
    const v4 tr12 = vset(-0.809017f), ti12 = vset(0.58778525f);
    for (int k = 0; k < l1; ++k)
    {
        const v4 c0 = cc[x.grouped(0, k, 0)], c1 = cc[x.grouped(0, k, 1)], c2 = cc[x.grouped(0, k, 2)];
        const v4 c3 = cc[x.grouped(0, k, 3)], c4 = cc[x.grouped(0, k, 4)];
        const v4 cr2 = vadd(c4, c1), ci5 = vsub(c4, c1);
        const v4 cr3 = vadd(c3, c2), ci4 = vsub(c3, c2);
        ch[x.spread(0, 0, k)] = vadd(c0, vadd(cr2, cr3));
        ch[x.spread(ido - 1, 1, k)] = vadd(c0, vadd(vmul(tr11, cr2), vmul(tr12, cr3)));
        ch[x.spread(0, 2, k)] = vadd(vmul(ti11, ci5), vmul(ti12, ci4));
        ch[x.spread(ido - 1, 3, k)] = vadd(c0, vadd(vmul(tr12, cr2), vmul(tr11, cr3)));
        ch[x.spread(0, 4, k)] = vsub(vmul(ti12, ci5), vmul(ti11, ci4));
    }
    if (ido == 1)
        return;
    const v4* wa2 = wa + (ido - 1);
    const v4* wa3 = wa2 + (ido - 1);
    const v4* wa4 = wa3 + (ido - 1);
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            v4 dr2, di2, dr3, di3, dr4, di4, dr5, di5;
            twiddledIn(x, cc, wa, i, k, 1, dr2, di2);
            twiddledIn(x, cc, wa2, i, k, 2, dr3, di3);
            twiddledIn(x, cc, wa3, i, k, 3, dr4, di4);
            twiddledIn(x, cc, wa4, i, k, 4, dr5, di5);
            const v4 cr2 = vadd(dr2, dr5), ci5 = vsub(dr5, dr2);
            const v4 cr5 = vsub(di2, di5), ci2 = vadd(di2, di5);
            const v4 cr3 = vadd(dr3, dr4), ci4 = vsub(dr4, dr3);
            const v4 cr4 = vsub(di3, di4), ci3 = vadd(di3, di4);
            const v4 c0r = cc[x.grouped(i - 1, k, 0)], c0i = cc[x.grouped(i, k, 0)];
            ch[x.spread(i - 1, 0, k)] = vadd(c0r, vadd(cr2, cr3));
            ch[x.spread(i, 0, k)] = vadd(c0i, vadd(ci2, ci3));
            const v4 tr2 = vadd(c0r, vadd(vmul(tr11, cr2), vmul(tr12, cr3)));
            const v4 ti2 = vadd(c0i, vadd(vmul(tr11, ci2), vmul(tr12, ci3)));
            const v4 tr3 = vadd(c0r, vadd(vmul(tr12, cr2), vmul(tr11, cr3)));
            const v4 ti3 = vadd(c0i, vadd(vmul(tr12, ci2), vmul(tr11, ci3)));
            const v4 tr5 = vadd(vmul(ti11, cr5), vmul(ti12, cr4));
            const v4 ti5 = vadd(vmul(ti11, ci5), vmul(ti12, ci4));
            const v4 tr4 = vsub(vmul(ti12, cr5), vmul(ti11, cr4));
            const v4 ti4 = vsub(vmul(ti12, ci5), vmul(ti11, ci4));
            ch[x.spread(i - 1, 2, k)] = vadd(tr2, tr5);
            ch[x.spread(ic - 1, 1, k)] = vsub(tr2, tr5);
            ch[x.spread(i, 2, k)] = vadd(ti2, ti5);
            ch[x.spread(ic, 1, k)] = vsub(ti5, ti2);
            ch[x.spread(i - 1, 4, k)] = vadd(tr3, tr4);
            ch[x.spread(ic - 1, 3, k)] = vsub(tr3, tr4);
            ch[x.spread(i, 4, k)] = vadd(ti3, ti4);
            ch[x.spread(ic, 3, k)] = vsub(ti4, ti3);
        }
}

void radb5(int ido, int l1, const v4* cc, v4* ch, const v4* wa) noexcept
{
    const realPassIndex x { ido, l1, 5 };
    const v4 tr11 = vset(0.309017f), ti11 = vset(0.95105652f);
    const v4 tr12 = vset(-0.809017f), ti12 = vset(0.58778525f);
    const v4 two = vset(2.0f);
    for (int k = 0; k < l1; ++k)
    {
        const v4 ti5 = vmul(two, cc[x.spread(0, 2, k)]), ti4 = vmul(two, cc[x.spread(0, 4, k)]);
        const v4 tr2 = vmul(two, cc[x.spread(ido - 1, 1, k)]), tr3 = vmul(two, cc[x.spread(ido - 1, 3, k)]);
        const v4 c0 = cc[x.spread(0, 0, k)];
        ch[x.grouped(0, k, 0)] = vadd(c0, vadd(tr2, tr3));
        const v4 cr2 = vadd(c0, vadd(vmul(tr11, tr2), vmul(tr12, tr3)));
        const v4 cr3 = vadd(c0, vadd(vmul(tr12, tr2), vmul(tr11, tr3)));
        const v4 ci5 = vadd(vmul(ti11, ti5), vmul(ti12, ti4));
        const v4 ci4 = vsub(vmul(ti12, ti5), vmul(ti11, ti4));
        ch[x.grouped(0, k, 1)] = vsub(cr2, ci5);
        ch[x.grouped(0, k, 2)] = vsub(cr3, ci4);
        ch[x.grouped(0, k, 3)] = vadd(cr3, ci4);
        ch[x.grouped(0, k, 4)] = vadd(cr2, ci5);
    }
    if (ido == 1)
        return;
    const v4* wa2 = wa + (ido - 1);
    const v4* wa3 = wa2 + (ido - 1);
    const v4* wa4 = wa3 + (ido - 1);
    for (int k = 0; k < l1; ++k)
        for (int i = 2; i < ido; i += 2)
        {
            const int ic = ido - i;
            const v4 p2r = cc[x.spread(i - 1, 2, k)], p2i = cc[x.spread(i, 2, k)];
            const v4 p1r = cc[x.spread(ic - 1, 1, k)], p1i = cc[x.spread(ic, 1, k)];
            const v4 p4r = cc[x.spread(i - 1, 4, k)], p4i = cc[x.spread(i, 4, k)];
            const v4 p3r = cc[x.spread(ic - 1, 3, k)], p3i = cc[x.spread(ic, 3, k)];
            const v4 p0r = cc[x.spread(i - 1, 0, k)], p0i = cc[x.spread(i, 0, k)];
            const v4 ti5 = vadd(p2i, p1i), ti2 = vsub(p2i, p1i);
            const v4 ti4 = vadd(p4i, p3i), ti3 = vsub(p4i, p3i);
            const v4 tr5 = vsub(p2r, p1r), tr2 = vadd(p2r, p1r);
            const v4 tr4 = vsub(p4r, p3r), tr3 = vadd(p4r, p3r);
            ch[x.grouped(i - 1, k, 0)] = vadd(p0r, vadd(tr2, tr3));
            ch[x.grouped(i, k, 0)] = vadd(p0i, vadd(ti2, ti3));
            const v4 cr2 = vadd(p0r, vadd(vmul(tr11, tr2), vmul(tr12, tr3)));
            const v4 ci2 = vadd(p0i, vadd(vmul(tr11, ti2), vmul(tr12, ti3)));
            const v4 cr3 = vadd(p0r, vadd(vmul(tr12, tr2), vmul(tr11, tr3)));
            const v4 ci3 = vadd(p0i, vadd(vmul(tr12, ti2), vmul(tr11, ti3)));
            const v4 cr5 = vadd(vmul(ti11, tr5), vmul(ti12, tr4));
            const v4 ci5 = vadd(vmul(ti11, ti5), vmul(ti12, ti4));
            const v4 cr4 = vsub(vmul(ti12, tr5), vmul(ti11, tr4));
            const v4 ci4 = vsub(vmul(ti12, ti5), vmul(ti11, ti4));
            const v4 dr3 = vsub(cr3, ci4), dr4 = vadd(cr3, ci4);
            const v4 di3 = vadd(ci3, cr4), di4 = vsub(ci3, cr4);
            const v4 dr5 = vadd(cr2, ci5), dr2 = vsub(cr2, ci5);
            const v4 di5 = vsub(ci2, cr5), di2 = vadd(ci2, cr5);
            twiddledOut(x, ch, wa, i, k, 1, dr2, di2);
            twiddledOut(x, ch, wa2, i, k, 2, dr3, di3);
            twiddledOut(x, ch, wa3, i, k, 3, dr4, di4);
            twiddledOut(x, ch, wa4, i, k, 4, dr5, di5);
        }
}

// Offsets of each factor's twiddles in the real twiddle table (the last has none).
void realTwiddleOffsets(const fftSetup* s, int* offsets) noexcept
{
    const int n = s->ifac[0], nf = s->ifac[1];
    int l1 = 1, at = 0;
    for (int k = 0; k < nf; ++k)
    {
        const int ip = s->ifac[2 + k], ido = n / (l1 * ip);
        offsets[k] = at;
        if (k < nf - 1)
            at += (ip - 1) * (ido - 1);
        l1 *= ip;
    }
}

// Forward real passes, last factor first; returns the buffer holding the lanes'
// half-complex spectra.
v4* fftRealForwardPasses(const fftSetup* s, const v4* in, v4* first, v4* second) noexcept
{
    const int n = s->ifac[0], nf = s->ifac[1];
    int offsets[13];
    realTwiddleOffsets(s, offsets);
    const v4* src = in;
    v4* dst = first;
    int l1 = n;
    for (int k1 = 0; k1 < nf; ++k1)
    {
        const int k = nf - 1 - k1;
        const int ip = s->ifac[2 + k];
        const int ido = n / l1;
        l1 /= ip;
        const v4* wa = reinterpret_cast<const v4*>(s->twiddle) + offsets[k];
        switch (ip)
        {
            case 4: radf4(ido, l1, src, dst, wa); break;
            case 3: radf3(ido, l1, src, dst, wa); break;
            case 5: radf5(ido, l1, src, dst, wa); break;
            default: radf2(ido, l1, src, dst, wa); break;
        }
        src = dst;
        dst = dst == first ? second : first;
    }
    return const_cast<v4*>(src);
}

v4* fftRealBackwardPasses(const fftSetup* s, const v4* in, v4* first, v4* second) noexcept
{
    const int n = s->ifac[0], nf = s->ifac[1];
    int offsets[13];
    realTwiddleOffsets(s, offsets);
    const v4* src = in;
    v4* dst = first;
    int l1 = 1;
    for (int k = 0; k < nf; ++k)
    {
        const int ip = s->ifac[2 + k];
        const int ido = n / (ip * l1);
        const v4* wa = reinterpret_cast<const v4*>(s->twiddle) + offsets[k];
        switch (ip)
        {
            case 4: radb4(ido, l1, src, dst, wa); break;
            case 3: radb3(ido, l1, src, dst, wa); break;
            case 5: radb5(ido, l1, src, dst, wa); break;
            default: radb2(ido, l1, src, dst, wa); break;
        }
        l1 *= ip;
        src = dst;
        dst = dst == first ? second : first;
    }
    return const_cast<v4*>(src);
}

// ---- Real kind with a power-of-two sub-length known when compiling ----
// The same passes on the same buffers in the same order as the generic form, so the values
// are the same bit for bit; with the lengths constant the loops lose their index work.
constexpr int log2Of(int n) noexcept
{
    int m = 0;
    while ((1 << m) < n)
        ++m;
    return m;
}
// The factorisation fftNewSetup makes of 2^m: fours, and a two first when m is odd.
constexpr int planFactors(int n) noexcept
{
    return log2Of(n) / 2 + log2Of(n) % 2;
}
constexpr int planFactor(int n, int k) noexcept
{
    return log2Of(n) % 2 == 1 && k == 0 ? 2 : 4;
}
constexpr int planL1(int n, int k) noexcept
{
    int l1 = 1;
    for (int j = 0; j < k; ++j)
        l1 *= planFactor(n, j);
    return l1;
}
constexpr int planIdo(int n, int k) noexcept
{
    return n / (planL1(n, k) * planFactor(n, k));
}
constexpr int planOffset(int n, int k) noexcept
{
    int at = 0;
    for (int j = 0; j < k; ++j)
        at += (planFactor(n, j) - 1) * (planIdo(n, j) - 1);
    return at;
}

// The lanes a radix-4 pass of factor k runs on: two groups at a time in the AVX copy where the
// groups pair up.
template <int n, int k, bool Avx>
using passLanes = std::conditional_t<Avx && planL1(n, k) % 2 == 0, laneEight, laneFour>;

// Factor k's pass is a radix-4 one in eight lanes.
template <int n, int k, bool Avx>
constexpr bool eightLaneFour() noexcept
{
    if constexpr (k < 0 || k >= planFactors(n))
        return false;
    else
        return planFactor(n, k) == 4 && std::is_same_v<passLanes<n, k, Avx>, laneEight>;
}
// The pair distance of the buffer between factor k's pass and factor j's, its reader (0 where
// the two do not both run in eight lanes): the larger ido of the two, the lower factor's.
template <int n, int k, int j, bool Avx>
constexpr int pairedBetween() noexcept
{
    if constexpr (eightLaneFour<n, k, Avx>() && eightLaneFour<n, j, Avx>())
        return planIdo(n, k < j ? k : j);
    // backward, factor 0's radix-2 pass in the AVX copy (its pairs side by side) into the radix-4
    // pass of factor 1, where their loops unroll and the places are constants (in the longer
    // forms working them out in the loops costs more than the pairs save). Not forward: there
    // a pair's load would span two half stores, which the processor cannot forward.
    else if constexpr (Avx && n <= 32 && k == 0 && j == 1 && planFactors(n) >= 2 && planFactor(n, 0) == 2)
        return swappedPairs;
    else
        return 0;
}

// Forward passes from the last factor (k1 counts them), alternating dst and other.
template <int n, int k1, bool Avx>
inline const v4* fixedForwardPasses(const v4* tw, const v4* pw, const v4* src, v4* dst, v4* other) noexcept
{
    if constexpr (k1 == planFactors(n))
        return src;
    else
    {
        constexpr int k = planFactors(n) - 1 - k1;
        if constexpr (planFactor(n, k) == 4)
            radf4Lanes<passLanes<n, k, Avx>, pairedBetween<n, k + 1, k, Avx>(), pairedBetween<n, k, k - 1, Avx>()>(
                planIdo(n, k), planL1(n, k), src, dst, tw + planOffset(n, k));
        else
            radf2Lanes<Avx, Avx>(planIdo(n, k), planL1(n, k), src, dst, tw + planOffset(n, k), pw);
        return fixedForwardPasses<n, k1 + 1, Avx>(tw, pw, dst, other, dst);
    }
}

template <int n, int k, bool Avx>
inline const v4* fixedBackwardPasses(const v4* tw, const v4* pw, const v4* src, v4* dst, v4* other) noexcept
{
    if constexpr (k == planFactors(n))
        return src;
    else
    {
        if constexpr (planFactor(n, k) == 4)
            radb4Lanes<passLanes<n, k, Avx>, pairedBetween<n, k - 1, k, Avx>(), pairedBetween<n, k, k + 1, Avx>()>(
                planIdo(n, k), planL1(n, k), src, dst, tw + planOffset(n, k));
        else
            radb2Lanes<Avx, pairedBetween<n, k, k + 1, Avx>() == swappedPairs, Avx>(planIdo(n, k), planL1(n, k), src,
                                                                                    dst, tw + planOffset(n, k), pw);
        return fixedBackwardPasses<n, k + 1, Avx>(tw, pw, dst, other, dst);
    }
}

// Padded: src holds only the first n / 2 vectors, the rest are zero.
template <int n, bool Padded, bool Avx>
[[gnu::flatten]] inline void fixedForwardSteps(const fftSetup* s, const v4* src, v4* first, v4* second) noexcept
{
    const auto* tw = reinterpret_cast<const v4*>(s->twiddle);
    const auto* pw = reinterpret_cast<const v4*>(s->pairedTwiddle);
    const v4* res = nullptr;
    if constexpr (Padded)
    {
        constexpr int k = planFactors(n) - 1;
        static_assert(planFactor(n, k) == 4 && planIdo(n, k) == 1);
        radf4FirstPadded<passLanes<n, k, Avx>, pairedBetween<n, k, k - 1, Avx>()>(planL1(n, k), src, first);
        res = fixedForwardPasses<n, 1, Avx>(tw, pw, first, second, first);
    }
    else
        res = fixedForwardPasses<n, 0, Avx>(tw, pw, src, first, second);
    fftRealFinalize<std::conditional_t<Avx, laneEight, laneFour>>(s, const_cast<v4*>(res), res[n - 1], n / 8);
}

template <int n, bool Avx>
[[gnu::flatten]] inline void fixedBackwardSteps(const fftSetup* s, const v4* in, v4* x0, v4* other) noexcept
{
    x0[n - 1] = fftRealPreprocess<std::conditional_t<Avx, laneEight, laneFour>>(s, in, x0, n / 8);
    fixedBackwardPasses<n, 0, Avx>(reinterpret_cast<const v4*>(s->twiddle),
                                   reinterpret_cast<const v4*>(s->pairedTwiddle), x0, other, x0);
}

// Each fixed form out of line with its passes inlined, and a copy of each compiled for AVX (the
// same operations in three-operand form, the radix-4 passes two groups at a time in eight lanes,
// so the same values) for the processors that have it.
template <int n, bool Padded>
[[gnu::flatten, gnu::noinline]] void fixedForward(const fftSetup* s, const v4* src, v4* first, v4* second) noexcept
{
    fixedForwardSteps<n, Padded, false>(s, src, first, second);
}
template <int n, bool Padded>
[[gnu::flatten, gnu::noinline, gnu::target("avx")]] void fixedForwardAvx(const fftSetup* s, const v4* src, v4* first,
                                                                         v4* second) noexcept
{
    fixedForwardSteps<n, Padded, true>(s, src, first, second);
}
template <int n>
[[gnu::flatten, gnu::noinline]] void fixedBackward(const fftSetup* s, const v4* in, v4* x0, v4* other) noexcept
{
    fixedBackwardSteps<n, false>(s, in, x0, other);
}
template <int n>
[[gnu::flatten, gnu::noinline, gnu::target("avx")]] void fixedBackwardAvx(const fftSetup* s, const v4* in, v4* x0,
                                                                          v4* other) noexcept
{
    fixedBackwardSteps<n, true>(s, in, x0, other);
}

// The sub-lengths with a fixed form; fftNewSetup marks their set-ups.
constexpr int fixedLengths[] = { 32, 64, 128, 256 };

template <int n>
void fixedRun(const fftSetup* s, const v4* src, v4* a, v4* b, bool forward, bool padded) noexcept
{
    if (dspHasAvx)
    {
        if (! forward)
            fixedBackwardAvx<n>(s, src, a, b);
        else if (padded)
            fixedForwardAvx<n, true>(s, src, a, b);
        else
            fixedForwardAvx<n, false>(s, src, a, b);
    }
    else if (! forward)
        fixedBackward<n>(s, src, a, b);
    else if (padded)
        fixedForward<n, true>(s, src, a, b);
    else
        fixedForward<n, false>(s, src, a, b);
}

// f(std::integral_constant<int, n> {}) where n is a sub-length with a fixed form, else otherwise()
template <typename F, typename G>
auto onFixedLength(int n, F&& f, G&& otherwise)
{
    switch (n)
    {
        case 32: return f(std::integral_constant<int, 32> {});
        case 64: return f(std::integral_constant<int, 64> {});
        case 128: return f(std::integral_constant<int, 128> {});
        case 256: return f(std::integral_constant<int, 256> {});
        default: return otherwise();
    }
}

bool fixedTransform(const fftSetup* s, const v4* src, v4* a, v4* b, bool forward, bool padded = false) noexcept
{
    return onFixedLength(
        s->ifac[0],
        [&](auto n) {
            fixedRun<n()>(s, src, a, b, forward, padded);
            return true;
        },
        [] { return false; });
}

void transformUnordered(const fftSetup* s, const v4* in, v4* out, v4* scratch, bool forward) noexcept
{
    const int vecs = 2 * s->Ncvec;
    // the passes alternate between out and scratch: the parity of the factor count
    // decides which one the last pass writes, and that must be out
    const bool evenPasses = (s->ifac[1] % 2) == 0;
    if (s->kind == fftReal)
    {
        const int n = s->ifac[0];
        if (forward)
        {
            // the combination runs in place where the last pass landed
            v4* first = evenPasses ? scratch : out;
            v4* second = evenPasses ? out : scratch;
            const v4* src = in;
            if (first == in)
            {
                std::memcpy(scratch, in, sizeof(v4) * static_cast<std::size_t>(vecs));
                src = scratch;
            }
            if (! (s->fixedPasses && fixedTransform(s, src, first, second, true)))
            {
                v4* res = fftRealForwardPasses(s, src, first, second);
                fftRealFinalize(s, res, res[n - 1], s->Ncvec / 4);
            }
        }
        else
        {
            v4* x0 = evenPasses ? out : scratch;
            if (! (s->fixedPasses && fixedTransform(s, in, x0, x0 == out ? scratch : out, false)))
            {
                x0[n - 1] = fftRealPreprocess(s, in, x0, s->Ncvec / 4);
                fftRealBackwardPasses(s, x0, x0 == out ? scratch : out, x0);
            }
        }
    }
    else
    {
        v4* x0 = evenPasses ? out : scratch;
        if (forward)
        {
            deinterleave(in, x0, s->Ncvec);
            v4* res = fftComplexPasses(s, x0, x0 == out ? scratch : out, x0, -1.0f);
            fftComplexFinalize(s, res);
        }
        else
        {
            fftComplexPreprocess(s, in, x0);
            v4* res = fftComplexPasses(s, x0, x0 == out ? scratch : out, x0, 1.0f);
            interleave(res, res, s->Ncvec);
        }
    }
}
} // namespace

int fftMinSize(int kind)
{
    if (kind == fftReal)
        return 32;
    if (kind == fftComplex)
        return 16;
    return 1;
}

void* fftAlignedMalloc(std::size_t bytes)
{
    void* base = std::malloc(bytes + 64);
    if (base == nullptr)
        return nullptr;
    auto addr = (reinterpret_cast<std::uintptr_t>(base) + 64) & ~static_cast<std::uintptr_t>(63);
    reinterpret_cast<void**>(addr)[-1] = base;
    return reinterpret_cast<void*>(addr);
}

void fftAlignedFree(void* p)
{
    if (p != nullptr)
        std::free(reinterpret_cast<void**>(p)[-1]);
}

fftSetup* fftNewSetup(int N, int kind)
{
    // Only the two kinds exist; anything else is refused rather than guessed at.
    if (kind == fftReal)
    {
        if (N <= 0 || N % 32 != 0)
            return nullptr;
    }
    else if (kind == fftComplex)
    {
        if (N <= 0 || N % 16 != 0)
            return nullptr;
    }
    else
        return nullptr;

    static const int realOrder[4] = { 4, 2, 3, 5 };
    static const int complexOrder[4] = { 5, 3, 4, 2 };
    const int n = N / 4;
    int factors[13];
    const int nf = factorize(n, kind == fftReal ? realOrder : complexOrder, factors, 13);
    if (nf < 0)
        return nullptr;

    auto* s = static_cast<fftSetup*>(std::calloc(1, sizeof(fftSetup)));
    if (s == nullptr)
        return nullptr;
    s->N = N;
    s->kind = kind;
    s->Ncvec = kind == fftReal ? N / 8 : N / 4;
    s->ifac[0] = n;
    s->ifac[1] = nf;
    for (int i = 0; i < nf; ++i)
        s->ifac[2 + i] = factors[i];

    // The real kind runs real radix passes for every radix; their twiddles are kept
    // in all four lanes (one vector per value), so the passes never broadcast.
    s->realPasses = kind == fftReal;
    for (const int f : fixedLengths)
        s->fixedPasses = s->fixedPasses || (kind == fftReal && n == f);
    const int combFloats = 6 * s->Ncvec;   // 1.5 x Ncvec vectors
    const int passFloats = kind == fftReal ? 4 * n : complexTwiddleFloats(n, s->ifac + 2, nf);
    const bool paired = kind == fftReal && factors[0] == 2;
    const int pairedFloats = paired ? 2 * n : 0;   // the first pass's n / 2 - 1 vectors, rounded up
    const int pairedCombFloats = s->fixedPasses ? combFloats : 0;
    s->data = static_cast<float*>(fftAlignedMalloc(
        sizeof(float) * static_cast<std::size_t>(combFloats + passFloats + pairedFloats + pairedCombFloats)));
    if (s->data == nullptr)
    {
        std::free(s);
        return nullptr;
    }

    for (int k = 0; k < s->Ncvec; ++k)
    {
        const int K = k / 4, j = k % 4;
        for (int m = 1; m <= 3; ++m)
        {
            const float A = (1.0f / static_cast<float>(N) * static_cast<float>(k))
                            * (static_cast<float>(m) * -6.2831855f);
            s->data[(6 * K + 2 * (m - 1)) * 4 + j] = static_cast<float>(std::cos(static_cast<double>(A)));
            s->data[(6 * K + 2 * (m - 1) + 1) * 4 + j] = static_cast<float>(std::sin(static_cast<double>(A)));
        }
    }
    s->twiddle = s->data + combFloats;
    if (kind == fftReal)
        fftRealTwiddles(n, s->ifac + 2, nf, s->twiddle);
    else
        fftComplexTwiddles(n, s->ifac + 2, nf, s->twiddle);
    if (paired)
    {
        // vectors 4q + 1 and 4q + 2 trade places, for every whole four of the first pass's
        s->pairedTwiddle = s->twiddle + passFloats;
        const int ido = n / 2;
        for (int q = 0; 4 * q + 3 <= ido - 2; ++q)
            for (int r = 0; r < 4; ++r)
                std::memcpy(s->pairedTwiddle + 4 * (4 * q + r),
                            s->twiddle + 4 * (4 * q + (r == 1 || r == 2 ? 3 - r : r)), 4 * sizeof(float));
    }
    if (s->fixedPasses)
    {
        // pair p: blocks 2p + 1 and 2p + 2, each twiddle j of the one beside the other's
        s->pairedCombination = s->twiddle + passFloats + pairedFloats;
        const int blocks = s->Ncvec / 4;
        for (int p = 0; 2 * p + 2 < blocks; ++p)
            for (int j = 0; j < 6; ++j)
                for (int h = 0; h < 2; ++h)
                    std::memcpy(s->pairedCombination + 4 * (12 * p + 2 * j + h),
                                s->data + 4 * (6 * (2 * p + 1 + h) + j), 4 * sizeof(float));
    }
    return s;
}

void fftDestroySetup(fftSetup* setup)
{
    if (setup == nullptr)
        return;
    fftAlignedFree(setup->data);
    std::free(setup);
}

void fftReorder(const fftSetup* s, const float* input, float* output, int direction)
{
    const int N = s->N;
    const bool forward = direction == 0;
    if (s->kind == fftReal)
    {
        const int blocks = s->Ncvec / 4;
        for (int K = 0; K < blocks; ++K)
        {
            for (int j = 0; j < 4; ++j)
            {
                const int k = 4 * K + j;
                const int bins[4] = { k, k == 0 ? N / 8 : N / 4 - k, N / 4 + k, k == 0 ? 3 * N / 8 : N / 2 - k };
                for (int q = 0; q < 4; ++q)
                {
                    const int re = (8 * K + 2 * q) * 4 + j;
                    const int im = re + 4;
                    if (forward)
                    {
                        output[2 * bins[q]] = input[re];
                        output[2 * bins[q] + 1] = input[im];
                    }
                    else
                    {
                        output[re] = input[2 * bins[q]];
                        output[im] = input[2 * bins[q] + 1];
                    }
                }
            }
        }
    }
    else
    {
        const int nc = s->Ncvec;
        for (int P = 0; P < nc; ++P)
        {
            const int kk = (P % 4) * (nc / 4) + P / 4;
            for (int j = 0; j < 4; ++j)
            {
                const int re = (2 * P) * 4 + j, im = re + 4;
                const int o = 2 * (4 * kk + j);
                if (forward)
                {
                    output[o] = input[re];
                    output[o + 1] = input[im];
                }
                else
                {
                    output[re] = input[o];
                    output[im] = input[o + 1];
                }
            }
        }
    }
}

void fftTransformInternal(const fftSetup* s, const float* input, float* output, float* work, int direction,
                          bool ordered)
{
    const int vecs = 2 * s->Ncvec;
    const std::size_t bytes = sizeof(v4) * static_cast<std::size_t>(vecs);
    v4* scratch = work != nullptr ? reinterpret_cast<v4*>(work)
                                  : reinterpret_cast<v4*>((reinterpret_cast<std::uintptr_t>(alloca(bytes + 16)) + 15)
                                                          & ~static_cast<std::uintptr_t>(15));
    auto* out = reinterpret_cast<v4*>(output);
    const auto* in = reinterpret_cast<const v4*>(input);
    const bool forward = direction == 0;

    if (forward)
    {
        transformUnordered(s, in, out, scratch, true);
        if (ordered)
        {
            fftReorder(s, output, reinterpret_cast<float*>(scratch), 0);
            std::memcpy(out, scratch, bytes);
        }
    }
    else if (! ordered)
        transformUnordered(s, in, out, scratch, false);
    else
    {
        if (input != output)
            fftReorder(s, input, output, 1);
        else
        {
            fftReorder(s, input, reinterpret_cast<float*>(scratch), 1);
            std::memcpy(out, scratch, bytes);
        }
        transformUnordered(s, out, out, scratch, false);
    }
}

void fftTransform(const fftSetup* setup, const float* input, float* output, float* work, int direction)
{
    fftTransformInternal(setup, input, output, work, direction, false);
}

void fftBackwardUnordered(const fftSetup* s, const float* input, float* output, float* work)
{
    if (s->fixedPasses && input != output)
    {
        // as transformUnordered: the last pass must land in the output
        auto* out = reinterpret_cast<v4*>(output);
        auto* scratch = reinterpret_cast<v4*>(work);
        v4* x0 = (s->ifac[1] % 2) == 0 ? out : scratch;
        fixedTransform(s, reinterpret_cast<const v4*>(input), x0, x0 == out ? scratch : out, false);
        return;
    }
    fftTransform(s, input, output, work, 1);
}

void fftForwardPadded(const fftSetup* s, const float* half, float* output, float* work)
{
    const int n = s->ifac[0];
    if (s->fixedPasses && half != output)
    {
        const std::size_t bytes = sizeof(v4) * static_cast<std::size_t>(n);
        v4* scratch = work != nullptr
                          ? reinterpret_cast<v4*>(work)
                          : reinterpret_cast<v4*>((reinterpret_cast<std::uintptr_t>(alloca(bytes + 16)) + 15)
                                                  & ~static_cast<std::uintptr_t>(15));
        auto* out = reinterpret_cast<v4*>(output);
        // as transformUnordered: the last pass must land in the output
        const bool evenPasses = (s->ifac[1] % 2) == 0;
        fixedTransform(s, reinterpret_cast<const v4*>(half), evenPasses ? scratch : out, evenPasses ? out : scratch,
                       true, true);
        return;
    }
    if (half != output)
        std::memcpy(output, half, sizeof(float) * static_cast<std::size_t>(s->N / 2));
    std::memset(output + s->N / 2, 0, sizeof(float) * static_cast<std::size_t>(s->N / 2));
    fftTransform(s, output, output, work, 0);
}

namespace
{
// fftForwardPadded's and fftBackwardUnordered's fixed AVX forms, the last pass landing in output
template <int n>
void forwardPaddedFixedAvx(const fftSetup* s, const float* half, float* output, float* work)
{
    auto* out = reinterpret_cast<v4*>(output);
    auto* scratch = reinterpret_cast<v4*>(work);
    constexpr bool evenPasses = planFactors(n) % 2 == 0;
    fixedForwardAvx<n, true>(s, reinterpret_cast<const v4*>(half), evenPasses ? scratch : out,
                             evenPasses ? out : scratch);
}

template <int n>
void backwardFixedAvx(const fftSetup* s, const float* input, float* output, float* work)
{
    auto* out = reinterpret_cast<v4*>(output);
    auto* scratch = reinterpret_cast<v4*>(work);
    v4* x0 = planFactors(n) % 2 == 0 ? out : scratch;
    fixedBackwardAvx<n>(s, reinterpret_cast<const v4*>(input), x0, x0 == out ? scratch : out);
}

template <typename F>
fftBlockTransform fixedFor(const fftSetup* s, fftBlockTransform generic, F&& pick)
{
    if (! (s->fixedPasses && dspHasAvx))
        return generic;
    return onFixedLength(s->ifac[0], pick, [&] { return generic; });
}
}   // namespace

fftBlockTransform fftForwardPaddedFor(const fftSetup* s)
{
    return fixedFor(s, fftForwardPadded, [](auto n) -> fftBlockTransform { return forwardPaddedFixedAvx<n()>; });
}

fftBlockTransform fftBackwardUnorderedFor(const fftSetup* s)
{
    return fixedFor(s, fftBackwardUnordered, [](auto n) -> fftBlockTransform { return backwardFixedAvx<n()>; });
}

void fftZconvolveAccumulate(const fftSetup* s, const float* a, const float* b, float* ab, float scale)
{
    const float a0 = a[0], a4 = a[4], b0 = b[0], b4 = b[4], ab0 = ab[0], ab4 = ab[4];
    const auto* va = reinterpret_cast<const v4*>(a);
    const auto* vb = reinterpret_cast<const v4*>(b);
    auto* vab = reinterpret_cast<v4*>(ab);
    const v4 vs = vset(scale);
    const int pairs = s->Ncvec;
    int p = 0;
    for (; p + 1 < pairs; p += 2)
    {
        v4 ar0 = va[2 * p], ai0 = va[2 * p + 1], ar1 = va[2 * p + 2], ai1 = va[2 * p + 3];
        cmul(ar0, ai0, vb[2 * p], vb[2 * p + 1]);
        cmul(ar1, ai1, vb[2 * p + 2], vb[2 * p + 3]);
        vab[2 * p] = vadd(vab[2 * p], vmul(ar0, vs));
        vab[2 * p + 1] = vadd(vab[2 * p + 1], vmul(ai0, vs));
        vab[2 * p + 2] = vadd(vab[2 * p + 2], vmul(ar1, vs));
        vab[2 * p + 3] = vadd(vab[2 * p + 3], vmul(ai1, vs));
    }
    for (; p < pairs; ++p)
    {
        v4 ar = va[2 * p], ai = va[2 * p + 1];
        cmul(ar, ai, vb[2 * p], vb[2 * p + 1]);
        vab[2 * p] = vadd(vab[2 * p], vmul(ar, vs));
        vab[2 * p + 1] = vadd(vab[2 * p + 1], vmul(ai, vs));
    }
    if (s->kind == fftReal)
    {
        ab[0] = ab0 + a0 * b0 * scale;
        ab[4] = ab4 + a4 * b4 * scale;
    }
}

int fftPairedFloats(const fftSetup* s)
{
    return 16 * s->Ncvec;
}

void fftPairSpectrum(const fftSetup* s, const float* spectrum, float* paired)
{
    for (int p = 0; p < s->Ncvec; ++p)
        for (int l = 0; l < 4; ++l)
        {
            const float re = spectrum[8 * p + l], im = spectrum[8 * p + 4 + l];
            float* q = paired + 16 * p + l;
            q[0] = re;
            q[4] = re;
            q[8] = -im;
            q[12] = im;
        }
}

namespace
{
// ab (zero when First) += a[0] * b[0] + ... + a[G - 1] * b[G - 1] in that order, a paired; up to
// six spectra a pass (eight run out of registers for the pointers) read and write the sums once.
template <int G, bool First>
[[gnu::always_inline]] inline void sumGroup(const float* const* a, const float* const* b, v4* ab, int pairs) noexcept
{
    const v4* va[G];
    const v4* vb[G];
    for (int j = 0; j < G; ++j)
    {
        va[j] = reinterpret_cast<const v4*>(a[j]);
        vb[j] = reinterpret_cast<const v4*>(b[j]);
    }
    const v4 zero = _mm_setzero_ps();
    for (int p = 0; p < 2 * pairs; p += 2)
    {
        v4 re = First ? zero : ab[p];
        v4 im = First ? zero : ab[p + 1];
        for (int j = 0; j < G; ++j)
        {
            v4 ar = va[j][2 * p], ai = va[j][2 * p + 3];
            cmul(ar, ai, vb[j][p], vb[j][p + 1]);
            // Keeps the next spectrum's loads below this product: hoisted, they spill.
            asm("" : "+x"(ar), "+x"(ai) : : "memory");
            re = vadd(re, ar);
            im = vadd(im, ai);
        }
        ab[p] = re;
        ab[p + 1] = im;
    }
}

typedef float eightFloats __attribute__((vector_size(32)));
typedef int eightInts __attribute__((vector_size(32)));

// Two pairs' products added into acc: a spectrum's pairs at x times a paired spectrum's (re, re)
// and (-im, im) rows at reim (see sumGroupAvx).
[[gnu::always_inline]] inline eightFloats addPairProducts(eightFloats acc, const float* x, const float* reim) noexcept
{
    constexpr eightInts halves = { 4, 5, 6, 7, 0, 1, 2, 3 };
    eightFloats v, re, im;
    std::memcpy(&v, x, sizeof(v));
    std::memcpy(&re, reim, sizeof(re));
    std::memcpy(&im, reim + 8, sizeof(im));
    return acc + (re * v + im * __builtin_shuffle(v, halves));
}

// The same sums a pair at a time in eight lanes: (re, re) (br, bi) + (-im, im) (bi, br) is
// (re br - im bi, re bi + im br), each lane the product cmul makes (x - y is x + -y, and the
// products and the sum commute exactly). Generic vectors, so that inlined into the AVX copy
// they compile to its eight-lane instructions.
template <int G, bool First>
[[gnu::always_inline]] inline void sumGroupAvx(const float* const* a, const float* const* b, float* ab,
                                               int pairs) noexcept
{
    // the spectra's ends, met by an offset that counts up to zero (no bound to keep in a register)
    const float* pa[G];
    const float* pb[G];
    for (int j = 0; j < G; ++j)
    {
        pa[j] = a[j] + 16 * static_cast<std::ptrdiff_t>(pairs);
        pb[j] = b[j] + 8 * static_cast<std::ptrdiff_t>(pairs);
    }
    float* end = ab + 8 * static_cast<std::ptrdiff_t>(pairs);
    for (std::ptrdiff_t q = -8 * static_cast<std::ptrdiff_t>(pairs); q != 0; q += 8)
    {
        eightFloats acc {};
        if constexpr (! First)
            std::memcpy(&acc, end + q, sizeof(acc));
        for (int j = 0; j < G; ++j)
            acc = addPairProducts(acc, pb[j] + q, pa[j] + 2 * q);
        std::memcpy(end + q, &acc, sizeof(acc));
    }
}

template <int G, bool First, bool Avx>
[[gnu::always_inline]] inline void sumGroupIn(const float* const* a, const float* const* b, float* ab,
                                              int pairs) noexcept
{
    if constexpr (Avx)
        sumGroupAvx<G, First>(a, b, ab, pairs);
    else
        sumGroup<G, First>(a, b, reinterpret_cast<v4*>(ab), pairs);
}

template <bool First, bool Avx>
[[gnu::always_inline]] inline void sumGroups(int g, const float* const* a, const float* const* b, float* ab,
                                             int pairs) noexcept
{
    switch (g)
    {
        case 6: sumGroupIn<6, First, Avx>(a, b, ab, pairs); break;
        case 5: sumGroupIn<5, First, Avx>(a, b, ab, pairs); break;
        case 4: sumGroupIn<4, First, Avx>(a, b, ab, pairs); break;
        case 3: sumGroupIn<3, First, Avx>(a, b, ab, pairs); break;
        case 2: sumGroupIn<2, First, Avx>(a, b, ab, pairs); break;
        default: sumGroupIn<1, First, Avx>(a, b, ab, pairs); break;
    }
}

template <bool Avx>
[[gnu::always_inline]] inline void convolveSum(const fftSetup* s, const float* const* a, const float* const* b,
                                               int count, float* ab, bool add) noexcept
{
    const int pairs = s->Ncvec;
    float s0 = add ? ab[0] : 0.0f, s4 = add ? ab[4] : 0.0f;
    if (count <= 0 && ! add)
        std::memset(ab, 0, sizeof(v4) * 2 * static_cast<std::size_t>(pairs));
    for (int k = 0; k < count;)
    {
        const int g = std::min(6, count - k);
        if (k == 0 && ! add)
            sumGroups<true, Avx>(g, a + k, b + k, ab, pairs);
        else
            sumGroups<false, Avx>(g, a + k, b + k, ab, pairs);
        k += g;
    }
    if (s->kind == fftReal)
    {
        // floats 0 and 4 are the real products of the first and last bins (paired: 0 and 12)
        for (int j = 0; j < count; ++j)
        {
            s0 = s0 + a[j][0] * b[j][0];
            s4 = s4 + a[j][12] * b[j][4];
        }
        ab[0] = s0;
        ab[4] = s4;
    }
}

// sumGroupAvx with the paired spectra one after the other (Pairs pairs each): they sit at fixed
// offsets from one base, which leaves the registers for twelve spectra a pass. The first and last
// bins' real products go on into s0 and s4.
template <int Pairs, int G, bool First>
[[gnu::always_inline]] inline void sumLaidGroupAvx(const float* a, const float* const* b, float* ab, float& s0,
                                                   float& s4) noexcept
{
    constexpr std::ptrdiff_t paired = 16 * Pairs, spectrum = 8 * Pairs;
    const float* const pa = a + paired;
    const float* pb[G];
    for (int j = 0; j < G; ++j)
        pb[j] = b[j] + spectrum;
    float* const end = ab + spectrum;
    for (std::ptrdiff_t q = -spectrum; q != 0; q += 8)
    {
        eightFloats acc {};
        if constexpr (! First)
            std::memcpy(&acc, end + q, sizeof(acc));
        for (int j = 0; j < G; ++j)
            acc = addPairProducts(acc, pb[j] + q, pa + j * paired + 2 * q);
        std::memcpy(end + q, &acc, sizeof(acc));
    }
    // the first and last bins' real products (paired: floats 0 and 12), written out
    for (int j = 0; j < G; ++j)
    {
        s0 = s0 + a[j * paired] * b[j][0];
        s4 = s4 + a[j * paired + 12] * b[j][4];
    }
}

constexpr int longestLaidGroup = 12;

template <int Pairs, bool First, int... G>
[[gnu::always_inline]] inline void sumLaidGroupOf(int g, const float* a, const float* const* b, float* ab, float& s0,
                                                  float& s4, std::integer_sequence<int, G...>) noexcept
{
    (void) ((g == G + 1 ? (sumLaidGroupAvx<Pairs, G + 1, First>(a, b, ab, s0, s4), true) : false) || ...);
}

// convolveSum's values with the paired spectra one after the other, in passes of up to twelve.
template <int Pairs>
[[gnu::always_inline]] inline void convolveLaidSumAvx(const float* a, const float* const* b, int count, float* ab,
                                                      bool add) noexcept
{
    constexpr std::ptrdiff_t paired = 16 * Pairs;
    float s0 = add ? ab[0] : 0.0f, s4 = add ? ab[4] : 0.0f;
    for (int k = 0; k < count;)
    {
        const int g = std::min(longestLaidGroup, count - k);
        constexpr auto sizes = std::make_integer_sequence<int, longestLaidGroup> {};
        if (k == 0 && ! add)
            sumLaidGroupOf<Pairs, true>(g, a + k * paired, b + k, ab, s0, s4, sizes);
        else
            sumLaidGroupOf<Pairs, false>(g, a + k * paired, b + k, ab, s0, s4, sizes);
        k += g;
    }
    ab[0] = s0;
    ab[4] = s4;
}

void convolveSumPlain(const fftSetup* s, const float* const* a, const float* const* b, int count, float* ab,
                      bool add) noexcept
{
    convolveSum<false>(s, a, b, count, ab, add);
}

// Eight lanes, in the copy compiled for AVX.
[[gnu::target("avx")]] void convolveSumAvx(const fftSetup* s, const float* const* a, const float* const* b, int count,
                                           float* ab, bool add) noexcept
{
    convolveSum<true>(s, a, b, count, ab, add);
}
}   // namespace

void fftZconvolveSum(const fftSetup* s, const float* const* a, const float* const* b, int count, float* ab, bool add)
{
    if (dspHasAvx)
        return convolveSumAvx(s, a, b, count, ab, add);
    convolveSumPlain(s, a, b, count, ab, add);
}

namespace
{
// the real set-up of the block an impulse's tail runs in (256 samples)
[[gnu::target("avx")]] void convolveLaidSum64Avx(const float* a, const float* const* b, int count, float* ab,
                                                 bool add) noexcept
{
    convolveLaidSumAvx<64>(a, b, count, ab, add);
}
}   // namespace

void fftZconvolveSumLaid(const fftSetup* s, const float* a, const float* const* b, int count, float* ab, bool add)
{
    if (dspHasAvx && s->kind == fftReal && s->Ncvec == 64 && count > 0)
        return convolveLaidSum64Avx(a, b, count, ab, add);
    // up to six spectra a call, their places worked out here
    const std::ptrdiff_t paired = fftPairedFloats(s);
    if (count <= 0)
        return fftZconvolveSum(s, nullptr, b, 0, ab, add);
    for (int k = 0; k < count;)
    {
        const int g = std::min(6, count - k);
        const float* pa[6];
        for (int i = 0; i < g; ++i)
            pa[i] = a + (k + i) * paired;
        fftZconvolveSum(s, pa, b + k, g, ab, add || k > 0);
        k += g;
    }
}
