#pragma once
#include <cstddef>

// Single-precision FFT on four-wide SSE vectors: real (N multiple of 32) and
// complex (N multiple of 16) transforms whose sub-length N/4 factors into 2, 3, 4
// and 5. Unscaled in both directions: forward then backward multiplies by N.
//
// Spectra normally stay in the internal layout (what the transform naturally
// produces); fftReorder converts to and from the conventional ordered layout.
// Every buffer handed in must be 16-byte aligned (fftAlignedMalloc gives 64).
// No global state: a set-up is read-only after creation and may be shared by
// threads that use their own buffers.

enum fftKind
{
    fftReal = 0,
    fftComplex = 1
};

struct fftSetup
{
    int N = 0;
    int Ncvec = 0;          // split pairs (four complex values) per spectrum
    int ifac[15] = {};      // sub-length N/4, number of factors, factors
    int kind = 0;
    float* data = nullptr;      // combination table, then pass twiddles (owned)
    float* twiddle = nullptr;   // the pass twiddles (real kind: each value in all four lanes)
    // Real kind whose first factor is 2: that pass's twiddles i - 2, i and i - 1, i + 1 side by
    // side for i = 2 mod 4, so the eight-lane steps load each pair whole (null otherwise).
    float* pairedTwiddle = nullptr;
    // Real kind with a fixed form: the combination twiddles of blocks k and k + 1 side by side
    // for k = 1, 3, ..., as the eight-lane combination steps read them (null otherwise).
    float* pairedCombination = nullptr;
    // The real kind transforms the lanes with real radix passes (every real set-up).
    bool realPasses = false;
    // Real sub-lengths 32, 64, 128 and 256 run a form compiled for their length (the same
    // values bit for bit); false sends them through the generic passes.
    bool fixedPasses = false;
};

int fftMinSize(int kind);
fftSetup* fftNewSetup(int N, int kind);
void fftDestroySetup(fftSetup* setup);

// direction 0 forward, anything else backward. work is null or 2 x Ncvec vectors.
void fftTransform(const fftSetup* setup, const float* input, float* output, float* work, int direction);
void fftTransformInternal(const fftSetup* setup, const float* input, float* output, float* work, int direction,
                          bool ordered);
// The forward transform (internal layout) of N values whose last N / 2 are zero: half holds
// the first N / 2. The same output as fftTransform over the padded block, bit for bit.
void fftForwardPadded(const fftSetup* setup, const float* half, float* output, float* work);
void fftReorder(const fftSetup* setup, const float* input, float* output, int direction);
// fftTransform backward (internal layout in and out), with work (2 x Ncvec vectors, not null)
// as its scratch: where the set-up has a fixed form, straight to it.
void fftBackwardUnordered(const fftSetup* setup, const float* input, float* output, float* work);
// fftForwardPadded and fftBackwardUnordered chosen once for a set-up, for calls whose input is apart
// from the output and whose work is not null: where the set-up has a fixed form in the copy the
// processor takes, that form straight, without the checks and dispatch on the way. The same output.
using fftBlockTransform = void (*)(const fftSetup* setup, const float* input, float* output, float* work);
fftBlockTransform fftForwardPaddedFor(const fftSetup* setup);
fftBlockTransform fftBackwardUnorderedFor(const fftSetup* setup);

// ab += scale * a * b, bin by bin (real kind: floats 0 and 4 are real products).
void fftZconvolveAccumulate(const fftSetup* setup, const float* a, const float* b, float* ab, float scale);
// The paired layout of a spectrum that fftZconvolveSum multiplies in (twice the floats): each split
// pair (re, im) becomes (re, re, -im, im), so that one eight-float product and one exchange of
// halves give a pair's complex product.
int fftPairedFloats(const fftSetup* setup);
void fftPairSpectrum(const fftSetup* setup, const float* spectrum, float* paired);
// ab = (add ? ab : 0) + a[0] * b[0] + a[1] * b[1] + ..., summed in that order, each a[j] in the
// paired layout: the values of count fftZconvolveAccumulate calls at scale 1 on the spectra the
// a[j] were paired from, with ab read and written once per six spectra.
void fftZconvolveSum(const fftSetup* setup, const float* const* a, const float* const* b, int count, float* ab,
                     bool add);
// fftZconvolveSum with the paired spectra one after the other: a[j] = a + j * fftPairedFloats. The
// same values bit for bit.
void fftZconvolveSumLaid(const fftSetup* setup, const float* a, const float* const* b, int count, float* ab, bool add);

void* fftAlignedMalloc(std::size_t bytes);
void fftAlignedFree(void* p);
