#pragma once
#include "common/circuits/dsp/poleZeroLayout.h"

// Normalised analog Butterworth low-pass (cut-off 1 rad/s), designed once per order.
struct butterworthPrototype : poleZeroLayout
{
    int designedOrder = -1;

    // Fills the layout for `order` poles; nothing when the order is unchanged.
    // An order beyond the bound storage is cut to it.
    void design(int order) noexcept;
};
