// The members of the path networks of shape IB_A_B_E without direct inputs (each part of
// the members is a unit of its own: the longest compiles of the tree otherwise).
#include "common/spice/kernels/kernelforms.h"

// The build compiles each part once per precision, naming it here.
#ifndef TW_KERNEL_REAL
#error "TW_KERNEL_REAL (float or double) is not set"
#endif

namespace spicekernels
{
using partReal = TW_KERNEL_REAL;

template memberForms stageForms<partReal, SHAPE_IB_A_B_E>(spicecircuit<partReal>&, const kernelChoice&);
}   // namespace spicekernels
