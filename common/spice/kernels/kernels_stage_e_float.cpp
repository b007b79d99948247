// The float members of the path networks of shape IB_A_B_E without direct inputs (each part of
// the members is a unit of its own: the longest compiles of the tree otherwise).
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
template memberForms stageForms<float, SHAPE_IB_A_B_E>(spicecircuit<float>&, const kernelChoice&);
}   // namespace spicekernels
