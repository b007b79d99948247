#pragma once
#include "tests/support/sanitizer_runtime.h"
#include <cstdio>

// A preset switch's silent gap, measured in real time, also lasts while the message thread, which
// swaps the modules in, waits for the CPU, and (on a JACK server) while a late client is skipped: a
// busy machine (the tests run side by side) lengthens it by whatever the scheduler takes. The best
// of three tries is the switch's own; a switch that silenced the whole load would show in every
// try. The goal, 20 ms, holds for the optimised program. On the sanitizer runtime the swap's work
// runs several times slower (gaps of 18-28 ms in every try on a busy machine): there the bound is a
// guard against the whole load's silence (130-240 ms in the optimised program).
inline double switchGapBoundMs() noexcept
{
    return runsOnAddressSanitizer() ? 60.0 : 20.0;
}

// Runs `once` again, up to three tries in all, while its gap is over the bound; returns the try
// with the shortest gap.
template <typename Once, typename GapOf>
auto bestTryOf(Once&& once, GapOf&& gapOf)
{
    auto best = once();
    for (int attempt = 1; attempt < 3 && gapOf(best) >= switchGapBoundMs(); ++attempt)
    {
        auto r = once();
        std::printf("  tried again: gap %5.1f ms\n", gapOf(r));
        if (gapOf(r) < gapOf(best))
            best = r;
    }
    return best;
}
