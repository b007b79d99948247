#pragma once
// Whether the processor runs AVX, found once at start-up, and whether the AVX copies are taken.
// The hot per-sample and block code has a copy compiled for AVX as well (the same operations in
// three-operand form, without SSE2's register copies, so the same values), taken where
// dspHasAvx is set: where the processor has AVX, unless the build takes the copies without
// first (TW_TAKE_AVX_COPIES off). A test sets and clears it to run both copies.
extern const bool dspCanRunAvx;
extern bool dspHasAvx;
// Whether the processor runs AVX2 as well, and whether the few copies that use it are taken (they
// are taken where dspHasAvx is set too; the AVX copy beside each is taken where this is clear).
extern const bool dspCanRunAvx2;
extern bool dspHasAvx2;
