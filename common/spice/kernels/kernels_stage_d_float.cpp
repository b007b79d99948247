// The float members of the path networks of shapes IB_A_B_C_D, A, A_C, IB_A and IB_A_C, and the
// anti-aliased ones.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<float, SHAPE_IB_A_B_C_D>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_C>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A_C>(spicecircuit<float>&, const kernelChoice&);
template memberForms antiAliasedStageForms<float>(spicecircuit<float>&, const kernelChoice&);
}   // namespace spicekernels
