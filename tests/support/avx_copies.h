#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include <gtest/gtest.h>

// Runs body(avx) with the copies the processor takes and, where it has AVX, once more with the
// copies without (each fetched or chosen inside body, after the flag is set); stops at a fatal
// failure. The flag is restored after each run.
template <typename F>
void forEachAvxCopy(F&& body)
{
    const bool hasAvx = dspHasAvx;
    for (const bool avx : { hasAvx, false })
    {
        dspHasAvx = avx;
        body(avx);
        dspHasAvx = hasAvx;
        if (::testing::Test::HasFatalFailure() || ! hasAvx)
            return;
    }
}
