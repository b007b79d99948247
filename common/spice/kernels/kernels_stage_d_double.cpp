// The double members of the path networks of shapes IB_A_B_C_D, A, A_C, IB_A and IB_A_C, and the
// anti-aliased ones.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<double, SHAPE_IB_A_B_C_D>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_C>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A_C>(spicecircuit<double>&, const kernelChoice&);
template memberForms antiAliasedStageForms<double>(spicecircuit<double>&, const kernelChoice&);
}   // namespace spicekernels
