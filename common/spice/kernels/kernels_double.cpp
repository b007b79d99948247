// The double members of every kernel family.
#include "common/spice/kernels/kernelforms.h"

namespace spicekernels
{
// Explicit instantiations: each line emits one lookup's double code in this unit from its template
// body. A caller that sees only the declarations in kernelparts.h cannot generate it, so dropping
// a line still in use compiles but fails at link.
template memberForms phaserForms<double>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 0>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 1>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 2>(spicecircuit<double>&, const kernelChoice&);
template memberForms powerForms<double, 3>(spicecircuit<double>&, const kernelChoice&);
// Shape is a template argument, not a run-time value, so one line covers one shape: a further
// shape called for double needs its own line here.
template memberForms stageForms<double, SHAPE_A>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_C>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_B>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_B_D>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_A_B_C_D>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A_C>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A_B>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A_B_C_D>(spicecircuit<double>&, const kernelChoice&);
template memberForms stageForms<double, SHAPE_IB_A_B_E>(spicecircuit<double>&, const kernelChoice&);
// Takes no Shape argument because it serves SHAPE_IB_A_B_E alone; the stageForms line for that
// shape is a separate function and does not replace it.
template memberForms directStageForms<double>(spicecircuit<double>&, const kernelChoice&);
template memberForms antiAliasedStageForms<double>(spicecircuit<double>&, const kernelChoice&);
template memberForms pathForms<double>(spicecircuit<double>&, const kernelChoice&);
template memberForms clipperForms<double>(spicecircuit<double>&, const kernelChoice&);
// Returns a bare step rather than memberForms, so it carries no run or side form.
template kernelFn bypassStep<double>();
}   // namespace spicekernels
