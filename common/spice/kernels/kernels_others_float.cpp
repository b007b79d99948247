// The float members of the path networks of shapes A_B_D and A_B_C_D, the power stages, phasers,
// single paths, networks, clippers, clamped stages and the diode gate.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<float, SHAPE_A_B_D>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_B_C_D>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 0>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 1>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 2>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 3>(spicecircuit<float>&, const kernelChoice&);
template memberForms phaserForms<float>(spicecircuit<float>&, const kernelChoice&);
template memberForms pathForms<float>(spicecircuit<float>&, const kernelChoice&);
template memberForms clipperForms<float>(spicecircuit<float>&, const kernelChoice&);
template kernelFn bypassStep<float>();
}   // namespace spicekernels
