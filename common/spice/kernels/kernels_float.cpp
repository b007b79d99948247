// The float members of every kernel family.
#include "common/spice/kernels/kernelbodies.h"

template <>
processFunction resolveKernel<float>(spicecircuit<float>& circuit, const kernelChoice& choice)
{
    return spicekernels::resolve<float>(circuit, choice);
}
