/*
 * Binds three knobs to the level and mix controls of an octave core held in the base class, and
 * builds that effect for float and double.
 */
#include "common/vork/mod/VORK_ModOctaves.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <cmath>

template <typename T>
VORK_Octaves<T>::VORK_Octaves()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    this->start({ T(0.5), T(0.5), T(0.5), T(0) }, false);
}

template <typename T>
VORK_KnobTable<VORK_Octaves<T>> VORK_Octaves<T>::parameterTable()
{
    using C = VORK_Octaves<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fOct1", [](C& c, T v) { c.controls.levelA.set(v); }, "Octave1", 0.5, 0.0, 1.0 },
        { "fOct2", [](C& c, T v) { c.controls.levelB.set(v); }, "Octave2", 0.5, 0.0, 1.0 },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
    };
    return rows;
}

// The header declares both instances extern, so each needs its definition here or users fail to
// link.
template class VORK_Octaves<float>;
template class VORK_Octaves<double>;
