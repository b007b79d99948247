#pragma once
// The members of the kernel families, looked up family by family. The lookups are defined
// in kernelforms.h and compiled in parts (kernels_<part>_<precision>.cpp), so no one unit
// builds every member; the selection (kernelselect.cpp) reaches them through these
// declarations alone.
#include "common/spice/kernels/kernelselect.h"

namespace spicekernels
{
using kernelFn = void (*)(void*);

// One member's forms from one lookup, so they cannot disagree: its per-sample step on the
// circuit, that step over a run of samples where the member reads input 0 alone and writes
// output 0 alone (none otherwise), and over a run that also reads a driven InB from a
// stretch and/or writes OutB to one (none otherwise). No step: the choice names no member.
struct memberForms
{
    kernelFn step = nullptr;
    blockFunction run;
    sideBlockFunction side;
};

template <typename T>
memberForms phaserForms(spicecircuit<T>& c, const kernelChoice& k);

// Avx: the copy compiled for AVX (taken where the processor has it, dspHasAvx).
template <typename T, int Algorithm, bool Avx>
memberForms powerForms(spicecircuit<T>& c, const kernelChoice& k);

template <typename T, int Shape>
memberForms stageForms(spicecircuit<T>& c, const kernelChoice& k);

// The members of the one shape with direct inputs (SHAPE_IB_A_B_E; added to OutA and OutB).
template <typename T>
memberForms directStageForms(spicecircuit<T>& c, const kernelChoice& k);

// The anti-aliased one-curve stages (shapes A and A_C).
template <typename T>
memberForms antiAliasedStageForms(spicecircuit<T>& c, const kernelChoice& k);

// Single paths and linear networks.
template <typename T>
memberForms pathForms(spicecircuit<T>& c, const kernelChoice& k);

// Clippers, clamped stages and the diode gate.
template <typename T>
memberForms clipperForms(spicecircuit<T>& c, const kernelChoice& k);

// The one function of a mono loop of two rows whose functions are first, a splitter's step, and
// then second, the step of the power stage with the loop over it; null for any other pair.
template <typename T>
fedLoopFunction fedPairLoop(kernelFn first, kernelFn second);

// The one function of a mono loop of three rows whose last two have the functions second, a
// stage's step, and then third, a power stage's without the loop; null for any other pair.
template <typename T>
fedLoopFunction fedTailPairLoop(kernelFn second, kernelFn third);

// The one function of a mono loop of three rows whose last two have the functions second, a
// splitter's step, and then third, the step of the power stage with the loop over it, the first
// row any circuit's; null for any other pair.
template <typename T>
fedLoopFunction fedLeadPairLoop(kernelFn second, kernelFn third);

// fedTailPairLoop's or else fedLeadPairLoop's function where the first row is a module's loop
// feeder (loopFeeder::feed), its body inline; null where neither pair is there.
template <typename T>
fedLoopFunction fedFeederLoop(kernelFn second, kernelFn third);

// The stereo default: both samples of input pin 0 to output pin 0.
template <typename T>
kernelFn bypassStep();
}   // namespace spicekernels
