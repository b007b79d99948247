// The double members of the path networks of shapes IB_A_B and A_B.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<double, SHAPE_IB_A_B>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_B>(spicecircuit<double>&, const kernelChoice&);
}   // namespace spicekernels
