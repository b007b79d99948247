#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include <cstdint>

// The octave voice unit: two shifters an octave and two octaves away (up or down by the
// direction), each with its own glided level, their sum mixed with the dry signal by the
// equal-power law. VORK_OctaveCore runs it as a whole model; a model on it (octaves up,
// octaves down) gives only its constructor and its parameter names:
//
//   class MyOctaves : public VORK_OctaveCore<T> {
//       MyOctaves() { /* parameter list */ this->start(defaults, up); }
//       void setParameter(name, v) override { /* this->controls.levelA.set(v) ... */ }
//   };

// The two voices' ratios for a direction (0 down, any other value up).
struct VORK_OctaveRatios
{
    double a, b;
};
VORK_OctaveRatios vorkOctaveRatios(std::uint8_t direction) noexcept;

template <typename T>
struct VORK_GainFollower
{
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<T> gain { T(1) };
};

template <typename T>
struct VORK_OctaveControls
{
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_SmoothedParam<T> levelA { T(0.5) };
    VORK_SmoothedParam<T> levelB { T(0.5) };
    VORK_SmoothedParam<T> mix { T(0.5) };
    VORK_SmoothedParam<T> width { T(0) };
    VORK_WatchedValue<std::uint8_t> direction { std::uint8_t(0) };
    VORK_MixLaw<T> mixLaw;
    VORK_GainFollower<T> followerA, followerB;
    VORK_PitchShifterSettings<T> settingsA, settingsB;
    VORK_SmoothingCoefs<T> smoothing;

    VORK_OctaveControls();
    // The control step's test, first hit wins; the width is not tested.
    bool anyChanged() noexcept;
};

template <typename T>
struct VORK_OctaveChannel
{
    VORK_PitchShifter<T> shifterA;   // one octave
    VORK_PitchShifter<T> shifterB;   // two octaves
    T gainA = T(0.5);
    T gainB = T(0.5);
    VORK_MixGains<T> mixGains;
    T widthGains[2] { T(1), T(1) };   // derived from the width; no output reads them

    void update(VORK_OctaveControls<T>& controls, std::uint64_t period);
    T process(T x) noexcept
    {
        const T yA = shifterA.processSample(x);
        const T yB = shifterB.processSample(x);
        return (yA * gainA + yB * gainB) * mixGains.wet + x * mixGains.dry;
    }
};

// Everything of an octave model but its constructor's defaults and its parameter names.
template <typename T>
class VORK_OctaveCore : public DigitalFXCore<T>
{
public:
    void prepare(T newSampleRate) override;
    void reset() override;
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override { this->processStereoThroughMono(left, right); }

    VORK_OctaveChannel<T> channel;
    VORK_OctaveControls<T> controls;

protected:
    struct defaults
    {
        T levelA, levelB, mix, width;
    };
    // The constructor's second half: defaults into the targets, built at 44100 Hz.
    void start(const defaults& d, bool up);

private:
    void controlStep();
};

// Octaves Up: voices one and two octaves above the input.
template <typename T>
class VORK_OctavesUp final : public VORK_OctaveCore<T>
{
public:
    VORK_OctavesUp();
    void setParameter(const juce::String& n, T v) override { vorkSetFinite(*this, parameterTable(), n, v); }
    static VORK_KnobTable<VORK_OctavesUp> parameterTable();
};

extern template struct VORK_OctaveControls<float>;
extern template struct VORK_OctaveControls<double>;
extern template struct VORK_OctaveChannel<float>;
extern template struct VORK_OctaveChannel<double>;
extern template class VORK_OctaveCore<float>;
extern template class VORK_OctaveCore<double>;
extern template class VORK_OctavesUp<float>;
extern template class VORK_OctavesUp<double>;
