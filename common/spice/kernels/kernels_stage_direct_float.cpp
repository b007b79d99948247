// The float members of the path networks of shape IB_A_B_E with direct inputs.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms directStageForms<float>(spicecircuit<float>&, const kernelChoice&);
}   // namespace spicekernels
