#pragma once
#include "common/vork/pitch/VORK_OctaveVoice.h"

// The octaves effect: voices one and two octaves below the input, equal-power mix.
template <typename T>
class VORK_Octaves final : public VORK_OctaveCore<T>
{
public:
    VORK_Octaves();
    void setParameter(const juce::String& n, T v) override { vorkSetFinite(*this, parameterTable(), n, v); }
    static VORK_KnobTable<VORK_Octaves> parameterTable();
};

extern template class VORK_Octaves<float>;
extern template class VORK_Octaves<double>;
