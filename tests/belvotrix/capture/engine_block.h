#pragma once
// One block of the capture engine over a buffer of its own: two inputs and two outputs of
// n samples each, in that order, all silent.
#include "belvotrix/capture/captureresult.h"

#include <cstdint>
#include <vector>

inline qevTQ::CloningBlock engineBlock(std::vector<float>& buffers, uint32_t n = 64)
{
    buffers.assign(4 * size_t(n), 0.0f);
    qevTQ::CloningBlock b;
    b.in0 = buffers.data();
    b.in1 = buffers.data() + n;
    b.out0 = buffers.data() + 2 * size_t(n);
    b.out1 = buffers.data() + 3 * size_t(n);
    b.numSamples = n;
    return b;
}
