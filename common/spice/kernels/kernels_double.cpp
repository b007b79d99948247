// The double members of every kernel family.
#include "common/spice/kernels/kernelbodies.h"

template <>
processFunction resolveKernel<double>(spicecircuit<double>& circuit, const kernelChoice& choice)
{
    return spicekernels::resolve<double>(circuit, choice);
}

template <>
blockFunction resolveBlockKernel<double>(spicecircuit<double>& circuit, const kernelChoice& choice)
{
    return spicekernels::resolveBlock<double>(circuit, choice);
}
