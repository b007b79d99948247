#pragma once
#include "common/vork/core/VORK_Core.h"
#include <algorithm>
#include <cstdint>

// Watched values, glides, envelope coefficients and dry/wet laws of the VORK models.
// Setters write a target and raise the flag; the control-rate update takes it over.

template <typename V>
struct VORK_WatchedValue
{
    V target {};
    V current {};
    bool changed = true;

    VORK_WatchedValue() = default;
    VORK_WatchedValue(V v) : target(v), current(v), changed(true) {}

    void set(V v) noexcept
    {
        target = v;
        changed = true;
    }
    void takeOver() noexcept
    {
        current = target;
        changed = false;
    }
};

template <typename T>
struct VORK_SmoothingCoefs
{
    std::uint64_t period = 0;   // 0: not computed
    std::uint64_t steps = 0;
    T a = T(0);
    T b = T(0);

    static void compute(VORK_SmoothingCoefs& c, T sampleRate, std::uint64_t period, T seconds);
};

template <typename T>
struct VORK_SmoothedParam
{
    T target {};
    T current {};
    bool changed = true;
    std::uint64_t stepsLeft = 0;
    T lastTarget = T(0);

    VORK_SmoothedParam() = default;
    VORK_SmoothedParam(T v) : target(v), current(v) {}

    void set(T v) noexcept
    {
        target = v;
        changed = true;
    }
    // Jumps to the target and ends any glide.
    void takeOver() noexcept
    {
        current = target;
        changed = false;
        stepsLeft = 0;
        lastTarget = target;
    }

    // One control tick of the glide; returns the ticks left.
    static std::uint64_t step(const VORK_SmoothingCoefs<T>& c, VORK_SmoothedParam& p);
};

// A control-rate value played per sample: a ramp over the samples up to the next update, so
// that a value the update moves makes no stair (a buzz at a quarter of the rate).
template <typename T>
struct VORK_SampleRamp
{
    T value = T(0), target = T(0), step = T(0);
    int left = 0;

    void jumpTo(T v) noexcept
    {
        value = target = v;
        step = T(0);
        left = 0;
    }
    void aim(T v, std::uint64_t samples) noexcept
    {
        if (v == target)
            return;
        target = v;
        left = samples > 0 ? static_cast<int>(samples) : 1;
        step = (target - value) / static_cast<T>(left);
    }
    T next() noexcept
    {
        if (left > 0 && --left == 0)
            value = target;   // ends exactly on the update's value
        else if (left > 0)
            value += step;
        return value;
    }
};

// A path's gain dipped around a change that would jump (a new interval of a pitch engine):
// it fades out, the change lands while the path is silent, and it fades back in.
template <typename T>
struct VORK_ChangeDip
{
    T gain = T(1), step = T(0);

    // Full gain, no fade: a change made at once (a rebuild).
    void settle() noexcept
    {
        gain = T(1);
        step = T(0);
    }
    // Whether a waiting change may land now; the first call starts the fade-out, over `samples`.
    bool silent(T samples) noexcept
    {
        if (gain <= T(0))
            return true;
        if (step == T(0))
            step = T(-1) / std::max(T(1), samples);
        return false;
    }
    // After the change has landed.
    void fadeIn(T samples) noexcept { step = T(1) / std::max(T(1), samples); }
    // One sample of the fade; the path's gain.
    T next() noexcept
    {
        if (step != T(0))
        {
            gain += step;
            if (gain <= T(0) || gain >= T(1))
            {
                gain = std::clamp(gain, T(0), T(1));
                step = T(0);
            }
        }
        return gain;
    }
};

template <typename T>
struct VORK_EnvelopeSettings
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<T> attackMs { T(10) };
    VORK_WatchedValue<T> releaseMs { T(100) };
    VORK_WatchedValue<T> gain { T(1) };
};

template <typename T>
struct VORK_EnvelopeCoefs
{
    T level = T(0);
    T attack = T(0);
    T release = T(0);
    T gain = T(1);

    static void compute(VORK_EnvelopeCoefs& e, VORK_EnvelopeSettings<T>& s);
    static void init(VORK_EnvelopeCoefs& e, VORK_EnvelopeSettings<T>& s);

    // The follower step: rises with the attack, falls with the release coefficient.
    T follow(T x) noexcept
    {
        const T r = std::fabs(x);
        const T c = level < r ? attack : release;
        level = (level - r) * c + r;
        return level;
    }
};

template <typename T>
struct VORK_MixGains
{
    T dry = T(1);
    T wet = T(0);
};

template <typename T>
struct VORK_MixLaw
{
    using lawFunction = void (*)(VORK_MixGains<T>&, T);

    lawFunction law = nullptr;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_WatchedValue<T> mix { T(0) };

    static void designLinear(VORK_MixGains<T>& g, T x);
    static void equalPower(VORK_MixGains<T>& g, T x);
    static void fullAtCentre(VORK_MixGains<T>& g, T x);
    static lawFunction lawFor(std::uint8_t mode);

    static void init(VORK_MixGains<T>& g, VORK_MixLaw& s);
    static void update(VORK_MixGains<T>& g, VORK_MixLaw& s, std::uint64_t period);

    // The equal-power law at a rate and mix, its gains designed at the first update.
    static VORK_MixLaw equalPowerAt(T fs, T mix) noexcept
    {
        VORK_MixLaw s;
        s.sampleRate = VORK_WatchedValue<T>(fs);
        s.mode = VORK_WatchedValue<std::uint8_t>(1);
        s.mix = VORK_WatchedValue<T>(mix);
        return s;
    }

    // The same law set to a rate and mix with its gains designed at once.
    static void startEqualPower(VORK_MixGains<T>& g, VORK_MixLaw& s, T fs, T mix)
    {
        s.sampleRate = VORK_WatchedValue<T>(fs);
        s.mode = VORK_WatchedValue<std::uint8_t>(1);
        s.mix = VORK_WatchedValue<T>(mix);
        init(g, s);
    }
};

extern template struct VORK_SmoothingCoefs<float>;
extern template struct VORK_SmoothingCoefs<double>;
extern template struct VORK_SmoothedParam<float>;
extern template struct VORK_SmoothedParam<double>;
extern template struct VORK_EnvelopeCoefs<float>;
extern template struct VORK_EnvelopeCoefs<double>;
extern template struct VORK_MixLaw<float>;
extern template struct VORK_MixLaw<double>;

// Each control jumps to its target, in order.
template <typename... Controls>
inline void vorkTakeOver(Controls&... controls) noexcept
{
    (controls.takeOver(), ...);
}

// Steps a glide that moved; true when it did.
template <typename T>
inline bool vorkStepGlide(const VORK_SmoothingCoefs<T>& coefs, VORK_SmoothedParam<T>& p)
{
    if (! p.changed)
        return false;
    VORK_SmoothedParam<T>::step(coefs, p);
    return true;
}
