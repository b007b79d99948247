/*
 * Declares the state of the overdrive and the loop it runs at the raised rate. The controls hold
 * targets and design blocks, the channel holds the sections and tables that process the signal,
 * and the class joins them through its core. There is no feedback around the clipper here, so the
 * filters and the shaper are the only memory in processOversampled.
 */
#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The SD1 overdrive: input gain, band-limiting filters and the inverting drive gain;
// oversampled a soft symmetric clipper into an asymmetric one, a 240 Hz low-pass, the
// tone shelf and a body shelf; level. Mono.
template <typename T>
struct SD1Controls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> inputLowPass, driveHighPass, postLowPass;
    VORK_FilterBlock<T> toneShelf, bodyShelf;
    VORK_SmoothedParam<T> level { T(0.5) };
    // Not glided: applyKnobs acts on its changed flag and takes the new value over in one step.
    VORK_WatchedValue<T> drive { T(0.5) };
    VORK_SmoothedParam<T> tone { T(0.5) };

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fLevel", &SD1Controls::level, "Level" },
                                                  VORK_Knob { "fDrive", &SD1Controls::drive, "Drive" },
                                                  VORK_Knob { "fTone", &SD1Controls::tone, "Tone" });
};

template <typename T>
struct SD1Channel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, driveHighPass, inputLowPass, postLowPass;
    VORK_BiquadSection<T> toneShelf, bodyShelf;
    VORK_FirstOrderSection<T> dcHighPass;
    VORK_Table1024<T> tableA, tableB;
    VORK_AntiAliasedTable2<T> shaper;   // tableA(tableB(u)) as one curve
    T levelGain = T(0.5);
    T driveGain = T(0);
    T oversampledRate = T(176400);

    T processOversampled(T u) noexcept
    {
        // One pass through the composed curve stands for both clippers in series.
        const T a = shaper.process(u);
        // The high-pass comes first, taking out the offset that asymmetric clipping produces
        // before the low-pass and the shelves can carry it on.
        const T b = postLowPass.process(dcHighPass.process(a));
        return T(0.4) * bodyShelf.process(toneShelf.process(b));
    }
};

template <typename T>
class VORK_BOSS_SD1 final : public VORK_PedalCore<T, VORK_BOSS_SD1, SD1Channel, SD1Controls>
{
public:
    static void clear(SD1Channel<T>& c) noexcept;
    static void build(SD1Controls<T>& k, SD1Channel<T>& c, T fs, T fos);
    static void applyKnobs(SD1Controls<T>& k, SD1Channel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_BOSS_SD1::VORK_PedalCore::channel, VORK_BOSS_SD1::VORK_PedalCore::controls;
};

template <typename T>
using BossSD1_circuit = VORK_CircuitWrapper<T, VORK_BOSS_SD1<T>>;

// Matched by the explicit instantiations in the .cpp, which alone sees the member bodies.
extern template class VORK_BOSS_SD1<float>;
extern template class VORK_BOSS_SD1<double>;
