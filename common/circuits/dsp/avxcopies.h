#pragma once
// Whether the processor runs AVX, found once at start-up. The hot per-sample and block code has
// a copy compiled for it as well (the same operations in three-operand form, without SSE2's
// register copies, so the same values), taken where this is set; a test clears it to run the
// copies without.
extern bool dspHasAvx;
