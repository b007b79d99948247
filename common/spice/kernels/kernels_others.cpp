// The members of the path networks of shapes A_B_D and A_B_C_D, phasers, single paths,
// networks, clippers, clamped stages and the diode gate.
#include "common/spice/kernels/kernelforms.h"

// The build compiles each part once per precision, naming it here.
#ifndef TW_KERNEL_REAL
#error "TW_KERNEL_REAL (float or double) is not set"
#endif

namespace spicekernels
{
using partReal = TW_KERNEL_REAL;

template memberForms stageForms<partReal, SHAPE_A_B_D>(spicecircuit<partReal>&, const kernelChoice&);
template memberForms stageForms<partReal, SHAPE_A_B_C_D>(spicecircuit<partReal>&, const kernelChoice&);
template memberForms phaserForms<partReal>(spicecircuit<partReal>&, const kernelChoice&);
template memberForms pathForms<partReal>(spicecircuit<partReal>&, const kernelChoice&);
template memberForms clipperForms<partReal>(spicecircuit<partReal>&, const kernelChoice&);
template kernelFn bypassStep<partReal>();
}   // namespace spicekernels
