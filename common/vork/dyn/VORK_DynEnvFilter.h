#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/dyn/VORK_RebuildAtOnce.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The envelope filter: a high-passed input, an envelope follower on a second pair of
// high-passes, and a resonant band-pass whose coefficients the envelope blends from a
// low rest design (45 Hz) towards a high open one (4.7 or 7 kHz); a fixed peaking dip
// and a make-up gain follow. Mono: a stereo pair is averaged.

// One bilinear band-pass as the resonator's coefficient triple.
template <typename T>
struct VORK_ResonatorTriple
{
    T a = T(0), c = T(0), b = T(0);

    static VORK_ResonatorTriple design(double nHigh, double nLow, double scale, T fs) noexcept;
    static VORK_ResonatorTriple blend(const VORK_ResonatorTriple& p, const VORK_ResonatorTriple& q, T r) noexcept;
};

template <typename T>
struct VORK_DOD_EnvFilterSettings
{
    VORK_SmoothingCoefs<T> smoothing;
    VORK_FirstOrderBlock<T> detectorBlocks[2];
    VORK_FilterBlock<T> inputBlock, dipBlock;
    T pendingRate = T(44100), rateInUse = T(44100);
    bool resetFlag = true;
    VORK_SmoothedParam<T> range { T(0.5) };
    VORK_WatchedValue<T> sensitivity { T(0.5) };
};

template <typename T>
struct VORK_DOD_EnvFilterChannel
{
    VORK_BiquadSection<T> input1, input2, dip;
    VORK_FirstOrderSection<T> detector1, detector2;
    T riseB = T(0), riseA = T(0), fallB = T(0), fallA = T(0), envelope = T(0);
    VORK_ResonatorTriple<T> rest, openTarget, open, designA, designB, designC, designD;
    T s1 = T(0), s2 = T(0);
    T makeUp = T(4), rangeFactor = T(0.75);

    // The histories only; coefficients and designs stay.
    void clear() noexcept;
};

template <typename T>
class VORK_DOD_EnvFilter : public VORK_RebuiltMonoCore<VORK_DOD_EnvFilter<T>, T>
{
public:
    VORK_DOD_EnvFilter();
    static VORK_KnobTable<VORK_DOD_EnvFilter> parameterTable();
    void controlUpdate() noexcept;
    void updateChannel(std::uint64_t period) noexcept;
    T processChannel(T x) noexcept;

    VORK_DOD_EnvFilterSettings<T> settings;
    VORK_DOD_EnvFilterChannel<T> channel;
};

template <typename T>
using DODEnvFilter_circuit = VORK_CircuitWrapper<T, VORK_DOD_EnvFilter<T>>;

extern template class VORK_DOD_EnvFilter<float>;
extern template class VORK_DOD_EnvFilter<double>;
