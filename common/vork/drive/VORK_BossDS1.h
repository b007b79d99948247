/*
 * Holds the knob targets, filter sections and per-sample loop of the distortion. Controls keep the
 * design blocks and channels keep the running sections, paired by name, so a knob change edits a
 * block and then updates its section. processOversampled is the part that runs at the raised rate,
 * called from processSample.
 */
#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The DS1 distortion: input gain and band-limiting filters, a bias shift and the
// inverting drive gain; oversampled a near-hard clipper inside a one-pole loop, the
// two-branch tone stage and the mid peak and cut; presence peak, two shelves and level.
// Mono.
template <typename T>
struct DS1Controls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> driveHighPass, inputLowPass, toneHighPass;
    VORK_FilterBlock<T> toneLowPass, midPeak, midCut, presence, trebleShelf, upperShelf;
    VORK_SmoothedParam<T> level { T(0.5) };
    // Watched rather than smoothed: applyKnobs takes a change over at once, while level and tone
    // share the glide above.
    VORK_WatchedValue<T> drive { T(0.5) };
    VORK_SmoothedParam<T> tone { T(0.5) };

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fLevel", &DS1Controls::level, "Level" },
                                                  VORK_Knob { "fDrive", &DS1Controls::drive, "Distortion" },
                                                  VORK_Knob { "fTone", &DS1Controls::tone, "Tone" });
};

template <typename T>
struct DS1Channel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, driveHighPass, inputLowPass, toneHighPass;
    VORK_BiquadSection<T> toneLowPass, midPeak, midCut, presence, trebleShelf, upperShelf;
    VORK_OnePoleSection<T> follower;
    VORK_FirstOrderSection<T> dcHighPass;
    VORK_OnePoleSection<T> loopLowPass;   // never run: lends the pre-gain and the loop feedback
    VORK_AntiAliasedTable2<T> tableA;
    VORK_Table1024<T> tableB;

    T levelGain = T(0.5);
    T preGain = T(0), loopFeedback = T(0), bias = T(0), rest = T(0), driveGain = T(0);
    T followerThreshold = T(0.1);
    T wHP = T(1), wLP = T(1);
    T lastDrive = T(0), lastTone = T(0);
    T oversampledRate = T(176400);
    // Loop output of the previous oversampled sample, which gives the loop its one-sample delay.
    T fb = T(0);

    T processOversampled(T u) noexcept
    {
        // With u and fb at zero the table returns its value at bias, and rest takes that away
        // again.
        const T v = tableA.process(u - fb + bias) - rest;
        // Taken before the DC high-pass, so the loop sees the clipper's offset as well.
        fb = denormalGuard(v * loopFeedback);
        const T y = dcHighPass.process(v);
        // Both branches run on the same input even when one weight is zero, which keeps their
        // states current as the tone moves.
        const T m = wLP * toneLowPass.process(y) + wHP * toneHighPass.process(y);
        return midCut.process(midPeak.process(m));
    }
};

// The using-declaration is needed because the base depends on T, and processSample names channel
// unqualified.
template <typename T>
class VORK_BOSS_DS1 final : public VORK_PedalCore<T, VORK_BOSS_DS1, DS1Channel, DS1Controls>
{
public:
    static void clear(DS1Channel<T>& c) noexcept;
    static void build(DS1Controls<T>& k, DS1Channel<T>& c, T fs, T fos);
    static void applyKnobs(DS1Controls<T>& k, DS1Channel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_BOSS_DS1::VORK_PedalCore::channel, VORK_BOSS_DS1::VORK_PedalCore::controls;
};

template <typename T>
using BossDS1_circuit = VORK_CircuitWrapper<T, VORK_BOSS_DS1<T>>;

// Stops other translation units from instantiating the class themselves; the matching definitions
// are in the .cpp.
extern template class VORK_BOSS_DS1<float>;
extern template class VORK_BOSS_DS1<double>;
