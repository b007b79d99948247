#include "common/circuits/dsp/avxcopies.h"

bool dspHasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx") != 0);
