// The float members of the path networks of shapes IB_A_B and A_B.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<float, SHAPE_IB_A_B>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_B>(spicecircuit<float>&, const kernelChoice&);
}   // namespace spicekernels
