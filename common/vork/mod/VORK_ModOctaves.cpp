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
VORK_ParamTable<VORK_Octaves<T>> VORK_Octaves<T>::parameterTable()
{
    using C = VORK_Octaves<T>;
    static constexpr VORK_Param<C> rows[] = {
        { "fOct1", 0.5, 0.0, 1.0, [](C& c, T v) { c.controls.levelA.set(v); } },
        { "fOct2", 0.5, 0.0, 1.0, [](C& c, T v) { c.controls.levelB.set(v); } },
        { "fMix", 0.5, 0.0, 1.0, [](C& c, T v) { c.controls.mix.set(v); } },
    };
    return rows;
}

template class VORK_Octaves<float>;
template class VORK_Octaves<double>;
