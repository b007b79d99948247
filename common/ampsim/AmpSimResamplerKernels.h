#pragma once

#include "common/ampsim/AmpSimResampler.h"

#include <cstring>
#include <type_traits>
#include <xmmintrin.h>

// The resamplers' tables and kernels: AmpSimResampler.cpp makes its kernels of them, and the
// engine inlines the ones it runs at 44.1 and 48 kHz, one sample a call.
namespace ampsim::resampling
{
// Phase-major tables: class 0 (44.1 kHz and unlisted rates), 1 (48 kHz), 2 (88.2/96 kHz).
inline constexpr float kC0F2Down[2][8] = {
    { 0.219322115f, 0.390544087f, -0.141169935f, 0.0296768975f, 0.0131121986f, -0.0201215763f, 0.0208609272f,
      -0.00780596118f },
    { 0.0549380071f, 0.404073328f, 0.122517399f, -0.141637802f, 0.0988468081f, -0.0546567999f, 0.0279573258f,
      -0.00445700949f },
};
inline constexpr float kC0F2Up[2][8] = {
    { 0.113887534f, 0.826710224f, 0.212353259f, -0.264699459f, 0.199146256f, -0.116917357f, 0.0667221397f,
      -0.022644449f },
    { 0.453689486f, 0.77727133f, -0.305960804f, 0.0931780189f, 0.00149638881f, -0.0230304375f, 0.0320511758f,
      -0.0204629358f },
};
inline constexpr float kC1F2Up[2][8] = {
    { 0.109876014f, 0.808146656f, 0.245034799f, -0.283275604f, 0.197693616f, -0.1093136f, 0.0559146516f,
      -0.00891401898f },
    { 0.43864423f, 0.781088173f, -0.282339871f, 0.0593537949f, 0.0262243971f, -0.0402431525f, 0.0417218544f,
      -0.0156119224f },
};
inline constexpr float kC0F4Down[4][6] = {
    { 0.18970871f, 0.0999948308f, -0.0702128336f, 0.0390673615f, -0.0197206847f, 0.00897057727f },
    { 0.125597551f, 0.186481029f, -0.0908080041f, 0.0441486686f, -0.0212776773f, 0.00708628213f },
    { 0.0649746731f, 0.23513706f, -0.0657870322f, 0.0215018149f, -0.00827715732f, 0.00175177457f },
    { 0.024108829f, 0.233532056f, 0.0048982189f, -0.0236035772f, 0.0161025021f, -0.00915677566f },
};
inline constexpr float kC0F4Up[4][6] = {
    { 0.0964353159f, 0.934128225f, 0.0195928756f, -0.0944143087f, 0.0644100085f, -0.0366271026f },
    { 0.259898692f, 0.940548241f, -0.263148129f, 0.0860072598f, -0.0331086293f, 0.00700709829f },
    { 0.502390206f, 0.745924115f, -0.363232017f, 0.176594675f, -0.0851107091f, 0.0283451285f },
    { 0.758834839f, 0.399979323f, -0.280851334f, 0.156269446f, -0.0788827389f, 0.0358823091f },
};
inline constexpr float kC1F4Down[4][6] = {
    { 0.171476275f, 0.126602694f, -0.0779556632f, 0.0389560089f, -0.0162574351f, 0.00543948077f },
    { 0.110174522f, 0.199107781f, -0.0804643258f, 0.0308746491f, -0.0103546465f, 0.00101312506f },
    { 0.0555173233f, 0.231975406f, -0.0398134068f, -0.000271322089f, 0.00620049192f, -0.00485978508f },
    { 0.0199856386f, 0.219073579f, 0.0370488316f, -0.0437292568f, 0.0268044025f, -0.0125242416f },
};
inline constexpr float kC1F4Up[4][6] = {
    { 0.0799425542f, 0.876294315f, 0.148195326f, -0.174917027f, 0.10721761f, -0.0500969663f },
    { 0.222069293f, 0.927901626f, -0.159253627f, -0.00108528836f, 0.0248019677f, -0.0194391403f },
    { 0.440698087f, 0.796431124f, -0.321857303f, 0.123498596f, -0.0414185859f, 0.00405250024f },
    { 0.685905099f, 0.506410778f, -0.311822653f, 0.155824035f, -0.0650297403f, 0.0217579231f },
};
inline constexpr float kC2F2Down[2][6] = {
    { 0.0966523662f, 0.325037718f, 0.152766958f, -0.0774984136f, -0.00413308572f, 0.00597313838f },
    { 0.0208790023f, 0.224446729f, 0.301577955f, -0.00958135445f, -0.0507274158f, 0.0122037586f },
};
inline constexpr float kC2F2Up[2][6] = {
    { 0.0417580046f, 0.448893458f, 0.603155911f, -0.0191627089f, -0.101454832f, 0.0244075172f },
    { 0.193304732f, 0.650075436f, 0.305533916f, -0.154996827f, -0.00826617144f, 0.0119462768f },
};

// Taps is the table's length when known here (the loops unroll, at every optimisation level:
// the sanitizer builds' -O2 would keep acc in memory and load every tap), 0 to read it from r.
// The interpolator's ring of T samples is stored twice in a row (every sample written at
// pos and pos + T), so that the T newest samples from pos on lie in one run. (The same for
// the decimator's F rings costs more stores than it saves.)
// Fixed > 0 is the block size, known at compile time (the engine's one sample a block).
template <int F, int Taps, int Fixed = 0>
__attribute__((always_inline)) inline void interpolateWith(AmpSimResampler& r, const float* in, float* out,
                                                           const float* C)
{
    const int T = Taps > 0 ? Taps : r.taps;
    const int n = Fixed > 0 ? Fixed : r.blockSize;
    float* ring = r.history;
    int pos = r.position;
    for (int i = 0; i < n; ++i)
    {
        ring[pos] = ring[pos + T] = in[i];
        pos = pos + 1 == T ? 0 : pos + 1;
        float acc[F] = {};
        // the run's taps at offsets of one address: else each takes an address of its own, and
        // the wrap of the ring a copy of the taps
        const float* run = ring + pos;
        asm("" : "+r"(run));
#pragma GCC unroll 8
        for (int j = 0; j < T; ++j)
        {
            const float x = run[j];
#pragma GCC unroll 4
            for (int p = 0; p < F; ++p)
                acc[p] += x * C[p * T + (T - 1 - j)];
        }
        for (int p = 0; p < F; ++p)
            out[F * i + p] = acc[p];
    }
    r.position = pos;
}

template <int F, int Taps>
__attribute__((always_inline)) inline void decimateWith(AmpSimResampler& r, const float* in, float* out, const float* C)
{
    const int T = Taps > 0 ? Taps : r.taps;
    float* rings = r.history;
    int pos = r.position;
    for (int i = 0; i < r.blockSize; ++i)
    {
        for (int p = 0; p < F; ++p)
            rings[p * T + pos] = in[F * i + p];
        pos = pos + 1 == T ? 0 : pos + 1;
        float sum = 0.0f;
        int idx = pos;
#pragma GCC unroll 8
        for (int j = 0; j < T; ++j)
        {
#pragma GCC unroll 4
            for (int p = 0; p < F; ++p)
                sum += rings[p * T + idx] * C[p * T + (T - 1 - j)];
            idx = idx + 1 == T ? 0 : idx + 1;
        }
        out[i] = sum;
    }
    r.position = pos;
}

// The same with the table itself known at compile time: its values become constants of
// the code rather than loads from the copy (the copy's values are the table's).
// Known > 0: the block size r holds, known to the caller, and not tested.
template <const auto& Table, int Known = 0>
__attribute__((always_inline)) inline void interpolateTableBody(AmpSimResampler& r, const float* in, float* out)
{
    constexpr int F = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 0>;
    constexpr int T = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 1>;
    static_assert(Known == 0 || Known == 1);
    if (Known == 1 || r.blockSize == 1)
        interpolateWith<F, T, 1>(r, in, out, &Table[0][0]);
    else
        interpolateWith<F, T>(r, in, out, &Table[0][0]);
}

// The decimator four outputs at a time, one in each lane of a vector: every lane adds its
// products in the order of decimateWith's loop, so the outputs are its values. Each phase's
// T - 1 newest samples and the block's inputs are laid in one run, oldest first. The ring
// holds each phase's T newest samples oldest first, its next write at 0: a reset leaves it
// so, and so does every block of this form (a decimator's block size, and so its form, stays
// from one configure to the next).
template <int F, int T>
__attribute__((always_inline)) inline void decimateLanes(AmpSimResampler& r, const float* in, float* out,
                                                         const float* C)
{
    constexpr int kLongest = 64;
    const int n = r.blockSize;
    float* rings = r.history;
    float run[F][T - 1 + kLongest];
    for (int p = 0; p < F; ++p)
    {
        for (int k = 1; k < T; ++k)
            run[p][k - 1] = rings[p * T + k];
        for (int i = 0; i < n; ++i)
            run[p][T - 1 + i] = in[F * i + p];
    }
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 8
        for (int j = 0; j < T; ++j)
#pragma GCC unroll 4
            for (int p = 0; p < F; ++p)
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(&run[p][i + j]), _mm_set1_ps(C[p * T + (T - 1 - j)])));
        _mm_storeu_ps(out + i, sum);
    }
    for (; i < n; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < T; ++j)
            for (int p = 0; p < F; ++p)
                sum += run[p][i + j] * C[p * T + (T - 1 - j)];
        out[i] = sum;
    }
    for (int p = 0; p < F; ++p)
        for (int k = 0; k < T; ++k)
            rings[p * T + k] = run[p][n - 1 + k];
}

// decimateLanes at four outputs a block (the power amp's decimator at one host sample a block)
// on runs kept from block to block: each phase's run holds its T - 1 newest samples, oldest
// first, then the block's four, and so needs no ring to be laid out again. After the sums the
// newest T - 1 move to the front. The same products in the same order, so the same values.
// The sums and the move, on runs that hold the block's four.
template <int F, int T>
__attribute__((always_inline)) inline void decimateFourRuns(AmpSimResampler& r, float* out, const float* C)
{
    constexpr int L = T - 1 + 4;
    float* runs = r.history;   // phase p's run from p * L
    __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 8
    for (int j = 0; j < T; ++j)
#pragma GCC unroll 4
        for (int p = 0; p < F; ++p)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(runs + p * L + j), _mm_set1_ps(C[p * T + (T - 1 - j)])));
    _mm_storeu_ps(out, sum);
    for (int p = 0; p < F; ++p)
        for (int k = 0; k < T - 1; ++k)
            runs[p * L + k] = runs[p * L + 4 + k];
}

// Each coefficient of a table four times over, in the order of its rows: the operands of the
// products of four outputs at once.
template <const auto& Table>
inline constexpr auto kFourWide = [] {
    constexpr int F = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 0>;
    constexpr int T = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 1>;
    struct Wide
    {
        alignas(16) float c[F * T][4];
    } w {};
    for (int p = 0; p < F; ++p)
        for (int j = 0; j < T; ++j)
            for (int l = 0; l < 4; ++l)
                w.c[p * T + j][l] = Table[p][j];
    return w;
}();

// Two phases, the block's eight samples in two vectors (the first four in a). Each phase's
// windows are made in registers: those that lie in the T - 1 kept samples x are loaded, the
// three across the last of them and the block's four n0..n3 shuffled together, the last is the
// block's own; the coefficients four wide are the operands. The same products, summed in the
// same order as decimateFourRuns, and the same newest T - 1 kept, without the block laid out in
// the run first.
template <const auto& Table>
__attribute__((always_inline)) inline void decimateFourOf(AmpSimResampler& r, __m128 a, __m128 b, float* out)
{
    constexpr int T = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 1>;
    static_assert(std::extent_v<std::remove_reference_t<decltype(Table)>, 0> == 2 && T >= 5);
    constexpr int L = T - 1 + 4;
    // through an empty asm: else the compiler, seeing the values, broadcasts each one again
    const float(*C)[4] = kFourWide<Table>.c;
    asm("" : "+r"(C));
    float* runs = r.history;
    const __m128 block[2] = { _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)),
                              _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)) };
    __m128 w[2][T], ends[2];
    for (int p = 0; p < 2; ++p)
    {
        const __m128 n = block[p];
        for (int j = 0; j <= T - 5; ++j)
            w[p][j] = _mm_loadu_ps(runs + p * L + j);
        const __m128 o = w[p][T - 5];                                     // the last four kept
        const __m128 e = _mm_shuffle_ps(o, n, _MM_SHUFFLE(0, 0, 3, 3));   // o3 o3 n0 n0
        w[p][T - 4] = _mm_shuffle_ps(o, e, _MM_SHUFFLE(2, 0, 2, 1));
        w[p][T - 3] = _mm_shuffle_ps(o, n, _MM_SHUFFLE(1, 0, 3, 2));
        w[p][T - 2] = _mm_shuffle_ps(e, n, _MM_SHUFFLE(2, 1, 2, 0));
        w[p][T - 1] = n;
        ends[p] = e;
    }
    __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 8
    for (int j = 0; j < T; ++j)
#pragma GCC unroll 4
        for (int p = 0; p < 2; ++p)
            sum = _mm_add_ps(sum, _mm_mul_ps(w[p][j], _mm_load_ps(C[p * T + (T - 1 - j)])));
    _mm_storeu_ps(out, sum);
    for (int p = 0; p < 2; ++p)
    {
        float* run = runs + p * L;
        if constexpr (T == 6)
            _mm_store_ss(run, ends[p]);   // the one kept sample that stays is o3
        else
            for (int k = 0; k < T - 5; ++k)
                run[k] = run[4 + k];
        _mm_storeu_ps(run + T - 5, block[p]);
    }
}

template <const auto& Table>
__attribute__((always_inline)) inline void decimateFour(AmpSimResampler& r, const float* in, float* out)
{
    constexpr int F = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 0>;
    constexpr int T = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 1>;
    if constexpr (F == 2)
        decimateFourOf<Table>(r, _mm_loadu_ps(in), _mm_loadu_ps(in + 4), out);
    else
    {
        constexpr int L = T - 1 + 4;
        for (int p = 0; p < F; ++p)
            for (int i = 0; i < 4; ++i)
                r.history[p * L + T - 1 + i] = in[F * i + p];
        decimateFourRuns<F, T>(r, out, &Table[0][0]);
    }
}

// Eight floats in a GCC vector: one AVX register in the copies compiled for AVX, two SSE ones
// in the others.
typedef float EightFloats __attribute__((vector_size(32)));
typedef float FourFloats __attribute__((vector_size(16)));

// The four-phase decimator below four outputs a block: its ring holds each input frame (the
// four phases of one output) as one vector, so a tap's four products come from one multiply.
// They are added one at a time in decimateWith's order (by tap, then by phase), so the
// output is its value. Each frame is written twice, T frames apart, so that the T newest,
// oldest first, lie in one run from the next write's place without a wrap.
// Fixed > 0 is the block size, known at compile time.
template <int T, int Fixed = 0>
__attribute__((always_inline)) inline void decimateFrames(AmpSimResampler& r, const float* in, float* out,
                                                          const float* C)
{
    float* frames = r.history;
    int pos = r.position;
    const int n = Fixed > 0 ? Fixed : r.blockSize;
    for (int i = 0; i < n; ++i)
    {
        const __m128 frame = _mm_loadu_ps(in + 4 * i);
        _mm_storeu_ps(frames + 4 * pos, frame);
        _mm_storeu_ps(frames + 4 * (pos + T), frame);
        pos = pos + 1 == T ? 0 : pos + 1;
        // the frames at offsets of one address (as interpolateWith's run)
        const float* oldest = frames + 4 * pos;
        asm("" : "+r"(oldest));
        // Two taps' products a multiply (one AVX multiply in that copy), stored, and added from
        // memory, each an operand of its addition: taken from their vectors, each would cost a
        // shuffle of its own.
        static_assert(T % 2 == 0);
        union
        {
            EightFloats pairs[T / 2];
            float products[4 * T];
        } p;
#pragma GCC unroll 8
        for (int j = 0; j < T; j += 2)
        {
            const int t = T - 1 - j, u = t - 1;
            const EightFloats c = { C[t], C[T + t], C[2 * T + t], C[3 * T + t],
                                    C[u], C[T + u], C[2 * T + u], C[3 * T + u] };
            EightFloats x;
            if (j + 2 == T)
            {
                // the newest frame from its register: read back with the frame before it, the
                // load would wait for the frame's store to be written out
                FourFloats older, newest;
                std::memcpy(&older, oldest + 4 * j, sizeof older);
                std::memcpy(&newest, &frame, sizeof newest);
                x = __builtin_shufflevector(older, newest, 0, 1, 2, 3, 4, 5, 6, 7);
            }
            else
                std::memcpy(&x, oldest + 4 * j, sizeof x);
            p.pairs[j / 2] = x * c;
        }
        asm("" : "+m"(p));
        float sum = 0.0f;
#pragma GCC unroll 32
        for (int k = 0; k < 4 * T; ++k)
            sum += p.products[k];
        out[i] = sum;
    }
    r.position = pos;
}

template <const auto& Table, int Known = 0>
__attribute__((always_inline)) inline void decimateTableBody(AmpSimResampler& r, const float* in, float* out)
{
    constexpr int F = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 0>;
    constexpr int T = (int) std::extent_v<std::remove_reference_t<decltype(Table)>, 1>;
    static_assert(Known == 0 || Known == 4 || (Known == 1 && F == 4));
    if constexpr (Known == 1)
        decimateFrames<T, 1>(r, in, out, &Table[0][0]);
    // the power amp's decimator at one host sample a block takes 4 outputs a block
    else if (Known == 4 || r.blockSize == 4)
        decimateFour<Table>(r, in, out);
    else if (r.blockSize >= 4 && r.blockSize <= 64)
        decimateLanes<F, T>(r, in, out, &Table[0][0]);
    else if constexpr (F == 4)
    {
        if (r.blockSize == 1)
            decimateFrames<T, 1>(r, in, out, &Table[0][0]);
        else
            decimateFrames<T>(r, in, out, &Table[0][0]);
    }
    else
        decimateWith<F, T>(r, in, out, &Table[0][0]);
}

// Known as in interpolateTableBody.
template <ResamplerTable B, int Known = 0>
__attribute__((always_inline)) inline void runBuiltIn(AmpSimResampler& r, const float* in, float* out)
{
    if constexpr (B == ResamplerTable::c0f4Up)
        interpolateTableBody<kC0F4Up, Known>(r, in, out);
    else if constexpr (B == ResamplerTable::c1f4Up)
        interpolateTableBody<kC1F4Up, Known>(r, in, out);
    else if constexpr (B == ResamplerTable::c0f4Down)
        decimateTableBody<kC0F4Down, Known>(r, in, out);
    else if constexpr (B == ResamplerTable::c1f4Down)
        decimateTableBody<kC1F4Down, Known>(r, in, out);
    else
    {
        static_assert(B == ResamplerTable::c2f2Down);
        decimateTableBody<kC2F2Down, Known>(r, in, out);
    }
}

// runBuiltIn<c2f2Down, 4> on the block's eight samples in two vectors (the first four in a),
// which it would otherwise load from memory.
__attribute__((always_inline)) inline void runBuiltInC2F2Four(AmpSimResampler& r, __m128 a, __m128 b, float* out)
{
    decimateFourOf<kC2F2Down>(r, a, b, out);
}

// r.process(in, out), with the kernels of the tables listed run inline where r reads one of
// them: at one sample a call, the call and its setting up cost as much as half the filter.
template <ResamplerTable... Inline>
__attribute__((always_inline)) inline void resampleInline(AmpSimResampler& r, const float* in, float* out)
{
    const bool done = ((r.builtIn == Inline && (runBuiltIn<Inline>(r, in, out), true)) || ...);
    if (! done)
        r.process(in, out);
}
}   // namespace ampsim::resampling
