#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include "tests/support/ci_prerequisite.h"
#include <gtest/gtest.h>

// Runs body(avx) with the AVX copies where the processor has AVX and once more with the copies
// without (each fetched or chosen inside body, after the flag is set), whichever the build takes
// first; stops at a fatal failure. The flag is restored after each run. In CI a processor
// without AVX fails the test: the copies it would run go untested.
template <typename F>
void forEachAvxCopy(F&& body)
{
    const bool taken = dspHasAvx;
    if (! dspCanRunAvx && ::testsupport::runningInCi())
        ADD_FAILURE() << "the processor has no AVX: the AVX copies go untested (fails when CI=true)";
    for (const bool avx : { dspCanRunAvx, false })
    {
        dspHasAvx = avx;
        body(avx);
        dspHasAvx = taken;
        if (::testing::Test::HasFatalFailure() || ! dspCanRunAvx)
            return;
    }
}

// The AVX copies taken while it lives (for a test that checks dspCanRunAvx first).
struct avxTaken
{
    const bool before = dspHasAvx;
    avxTaken() { dspHasAvx = true; }
    ~avxTaken() { dspHasAvx = before; }
};

// forEachAvxCopy for code with AVX2 copies as well: body(true) with the AVX2 copies where the
// processor has AVX2, then forEachAvxCopy with the AVX copies beside them; stops at a fatal
// failure. The flags are restored after each run. In CI a processor without AVX2 fails it.
template <typename F>
void forEachAvx2Copy(F&& body)
{
    const bool taken = dspHasAvx2;
    if (dspCanRunAvx2)
    {
        SCOPED_TRACE("the AVX2 copies");
        dspHasAvx2 = true;
        {
            const avxTaken avx;
            body(true);
        }
        dspHasAvx2 = taken;
        if (::testing::Test::HasFatalFailure())
            return;
    }
    else if (::testsupport::runningInCi())
        ADD_FAILURE() << "the processor has no AVX2: the AVX2 copies go untested (fails when CI=true)";
    dspHasAvx2 = false;
    forEachAvxCopy(body);
    dspHasAvx2 = taken;
}
