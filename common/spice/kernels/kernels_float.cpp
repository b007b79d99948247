// The float members of every kernel family.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
// Each explicit instantiation emits its float code in this unit, for the lookups of
// kernelselect.cpp to link to. C++ permits one such definition per program, and the _float parts
// hold several of the same ones, so a build takes one set or the other.
template memberForms phaserForms<float>(spicecircuit<float>&, const kernelChoice&);
// Algorithms 0 to 3 are the whole range that chooseKernel lets through for a power stage.
template memberForms powerForms<float, 0>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 1>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 2>(spicecircuit<float>&, const kernelChoice&);
template memberForms powerForms<float, 3>(spicecircuit<float>&, const kernelChoice&);
// The ten stage lines cover every stageShape, as stageShapes takes the address of stageForms for
// each value below SHAPE_COUNT.
template memberForms stageForms<float, SHAPE_A>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_C>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_B>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_B_D>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_A_B_C_D>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A_C>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A_B>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A_B_C_D>(spicecircuit<float>&, const kernelChoice&);
template memberForms stageForms<float, SHAPE_IB_A_B_E>(spicecircuit<float>&, const kernelChoice&);
template memberForms directStageForms<float>(spicecircuit<float>&, const kernelChoice&);
template memberForms antiAliasedStageForms<float>(spicecircuit<float>&, const kernelChoice&);
template memberForms pathForms<float>(spicecircuit<float>&, const kernelChoice&);
template memberForms clipperForms<float>(spicecircuit<float>&, const kernelChoice&);
// This one yields a bare function, which resolveKernel uses for stereo when a choice has no step.
template kernelFn bypassStep<float>();
}   // namespace spicekernels
