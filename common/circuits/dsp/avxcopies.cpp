#include "common/circuits/dsp/avxcopies.h"

const bool dspCanRunAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx") != 0);
#ifdef TW_PLAIN_COPIES_FIRST
bool dspHasAvx = false;
#else
bool dspHasAvx = dspCanRunAvx;
#endif
