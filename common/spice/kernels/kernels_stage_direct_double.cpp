// The double members of the path networks of shape IB_A_B_E with direct inputs.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms directStageForms<double>(spicecircuit<double>&, const kernelChoice&);
}   // namespace spicekernels
