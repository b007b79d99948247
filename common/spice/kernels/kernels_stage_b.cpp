// The members of the path networks of shapes IB_A_B and A_B.
#include "common/spice/kernels/kernelforms.h"

// The build compiles each part once per precision, naming it here.
#ifndef TW_KERNEL_REAL
#error "TW_KERNEL_REAL (float or double) is not set"
#endif

namespace spicekernels
{
using partReal = TW_KERNEL_REAL;

template memberForms stageForms<partReal, SHAPE_IB_A_B>(spicecircuit<partReal>&, const kernelChoice&);
template memberForms stageForms<partReal, SHAPE_A_B>(spicecircuit<partReal>&, const kernelChoice&);
}   // namespace spicekernels
