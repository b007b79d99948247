// The members of the path networks of shape IB_A_B_E with direct inputs.
#include "common/spice/kernels/kernelforms.h"

// The build compiles each part once per precision, naming it here.
#ifndef TW_KERNEL_REAL
#error "TW_KERNEL_REAL (float or double) is not set"
#endif

namespace spicekernels
{
using partReal = TW_KERNEL_REAL;

template memberForms directStageForms<partReal>(spicecircuit<partReal>&, const kernelChoice&);
}   // namespace spicekernels
