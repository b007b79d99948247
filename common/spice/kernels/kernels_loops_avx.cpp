// The loops of algorithm 2's power stages with their splitters and with the stages before them,
// each its AVX copy (a part of their own: each loop inlines both of its bodies, so they weigh as
// much as the power stages' members).
#include "common/spice/kernels/kernelforms.h"

// The build compiles each part once per precision, naming it here.
#ifndef TW_KERNEL_REAL
#error "TW_KERNEL_REAL (float or double) is not set"
#endif

namespace spicekernels
{
using partReal = TW_KERNEL_REAL;

template fedLoopFunction fedPairLoop<partReal>(kernelFn, kernelFn);
template fedLoopFunction fedTailPairLoop<partReal>(kernelFn, kernelFn);
template fedLoopFunction fedLeadPairLoop<partReal>(kernelFn, kernelFn);
template fedLoopFunction fedFeederLoop<partReal>(kernelFn, kernelFn);
}   // namespace spicekernels
