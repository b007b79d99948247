/*
 * Splits a mono pedal into a knob record, a per-channel state and the class that joins them
 * through VORK_PedalCore. The feedback loop reads back the output it stored one step earlier, so
 * samples must pass through a channel in time order. The shaper sits after that loop, so its
 * clipping stays out of the feedback. The extern declarations at the end spare including files
 * from instantiating the float and double classes again.
 */
#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"

// The DC Distortion: an envelope-driven level sets three loop gains from row tables;
// oversampled a high-gain low-pass loop with shelving feedback, two shapers and a treble
// low-pass; output filters and volume. Mono.
template <typename T>
struct DcDistortionControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glideA, glideB;
    VORK_SmoothedParam<T> gain { T(0.5) }, treble { T(0.5) }, bass { T(0.5) }, volume { T(0.5) };
    T X = T(0.5);   // the gain position

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fGain", &DcDistortionControls::gain, "Gain" },
                                                  VORK_Knob { "fTreble", &DcDistortionControls::treble, "Treble" },
                                                  VORK_Knob { "fBass", &DcDistortionControls::bass, "Bass" },
                                                  VORK_Knob { "fVolume", &DcDistortionControls::volume, "Volume" });
};

template <typename T>
struct DcDistortionChannel
{
    VORK_Oversampler<T> oversampler;
    T inputGain = T(1), driveGain = T(0), feedbackProduct = T(0), outputGain = T(0);
    T loopOutput = T(0);
    VORK_OnePoleSection<T> envelope;
    VORK_Table1024<T> TL, T1, T2, T3;
    VORK_OnePoleSection<T> L1, L2, L3;
    VORK_FirstOrderSection<T> inputHighPass, inverseShelf, loopShelf, loopLowPass, trebleLowPass;
    VORK_FirstOrderSection<T> outputHighPass1, outputHighPass2, outputLowPass;
    VORK_Table1024<T> S4, S5;
    VORK_AntiAliasedTable2<T> shaper;   // S5(S4(v)) as one curve
    T oversampledRate = T(176400);

    T processOversampled(T u, T l1, T l2) noexcept
    {
        // The feedback is taken from the previous oversampled step, so y follows directly and no
        // implicit equation has to be solved.
        const T m = loopShelf.process(inverseShelf.process(loopOutput));
        // l2 weights the plain feedback and l1 the shelved one: with loopOutput 0.5, l1 = 0, l2 =
        // 0.2 and u = 1 the low-pass is fed 0.9.
        const T y = loopLowPass.process(u - l2 * loopOutput - l1 * m);
        // Stored before driveGain is applied, so a change of drive alters the shaper's input but
        // not the loop's own state.
        loopOutput = y;
        return trebleLowPass.process(shaper.process(y * driveGain));
    }
};

template <typename T>
class VORK_DC_Distortion final : public VORK_PedalCore<T, VORK_DC_Distortion, DcDistortionChannel, DcDistortionControls>
{
public:
    static void clear(DcDistortionChannel<T>& c) noexcept;
    static void build(DcDistortionControls<T>& k, DcDistortionChannel<T>& c, T fs, T fos);
    static void applyKnobs(DcDistortionControls<T>& k, DcDistortionChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_DC_Distortion::VORK_PedalCore::channel, VORK_DC_Distortion::VORK_PedalCore::controls;

    // The shaper curve from its rows: 1024 samples over [-6, 6].
    static const T* shaperCurve();

private:
    static void voicing(const DcDistortionControls<T>& k, DcDistortionChannel<T>& c) noexcept;
    T shapeSample(T x) noexcept;
};

template <typename T>
using DcDistortion_circuit = VORK_CircuitWrapper<T, VORK_DC_Distortion<T>>;

extern template class VORK_DC_Distortion<float>;
extern template class VORK_DC_Distortion<double>;
