/*
 * Probes the processor during static initialisation; the capability flags are computed before the
 * switches that copy them.
 */
#include "common/circuits/dsp/avxcopies.h"

const bool dspCanRunAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx") != 0);
const bool dspCanRunAvx2 = dspCanRunAvx && __builtin_cpu_supports("avx2") != 0;
#ifdef TW_PLAIN_COPIES_FIRST
bool dspHasAvx = false;
bool dspHasAvx2 = false;
#else
bool dspHasAvx = dspCanRunAvx;
bool dspHasAvx2 = dspCanRunAvx2;
#endif
