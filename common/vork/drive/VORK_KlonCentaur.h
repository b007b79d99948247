/*
 * Declares the knobs, the per-channel state and the core class of a drive pedal, and defines the
 * part of its clipping stage that runs at the oversampled rate. The controls keep what the knobs
 * set, the channel keeps what the audio path reads, and the class's static functions carry values
 * from the first to the second.
 */
#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The Klon Centaur: an unclipped path and a clipping branch fed from the input section,
// blended in as the drive rises past half, and a tone stage after their sum; the
// clipping branch runs two tables at the oversampled rate. Mono.
template <typename T>
struct KlonCentaurControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    // Kept between calls because applyKnobs changes single values in them and recomputes the
    // matching channel filter.
    VORK_FilterBlock<T> bodyShelf, driveShelf, drivePeak, dirtyLowPass, blendShelf, toneShelf, trebleShelf;
    VORK_SmoothedParam<T> level { T(0.5) }, drive { T(0.5) }, tone { T(0.5) };

    // Ties each parameter name to its member and its displayed label.
    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fLevel", &KlonCentaurControls::level, "Output" },
                                                  VORK_Knob { "fDrive", &KlonCentaurControls::drive, "Gain" },
                                                  VORK_Knob { "fTone", &KlonCentaurControls::tone, "Treble" });
    static constexpr bool marksKnobsOnRebuild = false;   // its build applies them
};

template <typename T>
struct KlonCentaurChannel
{
    VORK_FirstOrderSection<T> inputHighPass;
    VORK_BiquadSection<T> cleanShelf;
    T cleanGain = T(0.5);
    VORK_BiquadSection<T> cleanHighShelf, blendShelf;
    VORK_FirstOrderSection<T> lowPass106;
    VORK_Oversampler<T> oversampler;
    VORK_BiquadSection<T> bodyShelf;
    VORK_AntiAliasedTable2<T> tableA;
    VORK_BiquadSection<T> driveShelf, drivePeak, dirtyLowPass, subBassShelf;
    VORK_FirstOrderSection<T> presenceShelf;
    VORK_AntiAliasedTable2<T> tableB;
    VORK_FirstOrderSection<T> stageHighPass;
    VORK_BiquadSection<T> outputLowPass, toneShelf, trebleShelf, lowPeak;
    VORK_FirstOrderSection<T> outputHighPass;

    // The first three match all knobs at 0.5: 0.32 * 0.5, 1 - 0.4 * 0.5 and no blend.
    T levelGain = T(0.16), toneFactor = T(0.8), blend = T(0), preGain = T(1);
    T oversampledRate = T(176400);

    // Handles one oversampled phase and is called from processSample through the oversampler.
    // subBassShelf runs even at blend 0, where its output is unused, to keep its state current.
    T processOversampled(T u) noexcept
    {
        const T a = tableA.process(u);
        const T sub = subBassShelf.process(a);
        const T c = presenceShelf.process(blend * sub + (T(1) - blend) * a);
        // The high-pass comes last so that it removes any constant offset left by tableB.
        return stageHighPass.process(tableB.process(T(1.4) * c));
    }
};

template <typename T>
class VORK_Klon_Centaur final : public VORK_PedalCore<T, VORK_Klon_Centaur, KlonCentaurChannel, KlonCentaurControls>
{
public:
    // The static functions get their state as arguments; processSample uses the inherited channel.
    static void clear(KlonCentaurChannel<T>& c) noexcept;
    static void build(KlonCentaurControls<T>& k, KlonCentaurChannel<T>& c, T fs, T fos);
    static void applyKnobs(KlonCentaurControls<T>& k, KlonCentaurChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_Klon_Centaur::VORK_PedalCore::channel, VORK_Klon_Centaur::VORK_PedalCore::controls;
};

template <typename T>
using KlonCentaur_circuit = VORK_CircuitWrapper<T, VORK_Klon_Centaur<T>>;

extern template class VORK_Klon_Centaur<float>;
extern template class VORK_Klon_Centaur<double>;
