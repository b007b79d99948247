// The float members of every kernel family.
#include "common/spice/kernels/kernelbodies.h"

template <>
processFunction resolveKernel<float>(spicecircuit<float>& circuit, const kernelChoice& choice)
{
    return spicekernels::resolve<float>(circuit, choice);
}

template <>
blockFunction resolveBlockKernel<float>(spicecircuit<float>& circuit, const kernelChoice& choice)
{
    return spicekernels::resolveBlock<float>(circuit, choice);
}
