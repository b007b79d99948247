#include "common/vork/mod/VORK_ModOctaves.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <cmath>

template <typename T>
VORK_Octaves<T>::VORK_Octaves()
{
    this->initialiseBase();
    this->addParameter("fOct1", 0.5);
    this->addParameter("fOct2", 0.5);
    this->addParameter("fMix", 0.5);
    this->start({ T(0.5), T(0.5), T(0.5), T(0) }, false);
}

template <typename T>
void VORK_Octaves<T>::setParameter(const juce::String& name, T value)
{
    if (! std::isfinite(value))
        return;
    auto& c = this->controls;
    vorkSetNamed(name, value, VORK_Named { "fOct1", c.levelA }, VORK_Named { "fOct2", c.levelB },
                 VORK_Named { "fMix", c.mix });
}

template class VORK_Octaves<float>;
template class VORK_Octaves<double>;
