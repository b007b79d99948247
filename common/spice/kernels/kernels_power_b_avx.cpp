// The AVX copies of the members of the power stages of algorithms 2 and 3 (a part of their own, as
// the copies without AVX have).
#include "common/spice/kernels/kernelforms.h"

// The build compiles each part once per precision, naming it here.
#ifndef TW_KERNEL_REAL
#error "TW_KERNEL_REAL (float or double) is not set"
#endif

namespace spicekernels
{
using partReal = TW_KERNEL_REAL;

template memberForms powerForms<partReal, 2, true>(spicecircuit<partReal>&, const kernelChoice&);
template memberForms powerForms<partReal, 3, true>(spicecircuit<partReal>&, const kernelChoice&);
}   // namespace spicekernels
