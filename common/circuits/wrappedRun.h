#pragma once
#include "common/circuits/II_circuit.h"

// The mono oversampling wrapper over a stretch of module samples: the up filter over all of
// them, the inner circuit's block function over the doubled stretch, then the down filter.
// Each filter sees the samples of its per-sample steps in their order, and the inner circuit
// reads neither filter, so the values are those of the wrapper's per-sample function. The
// record keeps the circuit and its inner block function; it must outlive the block function.
struct wrappedRun
{
    II_circuit* circuit = nullptr;
    blockFunction inner;
};

// The block function of an oversampled mono circuit whose inner function has a block form,
// else none.
blockFunction wrappedBlockFunction(II_circuit& circuit, wrappedRun& run, bool mono);
