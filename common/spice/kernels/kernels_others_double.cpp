// The double members of the path networks of shapes A_B_D and A_B_C_D, the power stages, phasers,
// single paths, networks, clippers, clamped stages and the diode gate.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<double, SHAPE_A_B_D>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_B_C_D>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 0>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 1>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 2>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 3>(spicecircuit<double>&, const kernelChoice&);
template memberForms phaserForms<double>(spicecircuit<double>&, const kernelChoice&);
template memberForms pathForms<double>(spicecircuit<double>&, const kernelChoice&);
template memberForms clipperForms<double>(spicecircuit<double>&, const kernelChoice&);
template kernelFn bypassStep<double>();
}   // namespace spicekernels
