/*
 * Computes glide coefficients, envelope coefficients and dry/wet gains at control rate. Settings
 * carry target, current and changed flag; the functions here take targets over and derive the
 * values from them. A glide needs VORK_SmoothingCoefs::compute before VORK_SmoothedParam::step,
 * which reads its step count and weights.
 */
#include "common/vork/core/VORK_Smoothing.h"
#include <cmath>

template <typename T>
void VORK_SmoothingCoefs<T>::compute(VORK_SmoothingCoefs& c, T sampleRate, std::uint64_t period, T seconds)
{
    c.period = period;
    // formed in T, as the models were tuned with it; rounded in double
    const T q = sampleRate * seconds / static_cast<T>(period);
    c.steps = vorkNearestCount(static_cast<double>(q));
    // After c.steps ticks the remaining distance is exp(-2 pi), about 0.2 percent, small enough
    // for step() to close with a jump. With 120 steps, a is about 0.949.
    c.a = std::exp(T(-2) * juce::MathConstants<T>::pi / static_cast<T>(c.steps));
    c.b = T(1) - c.a;
}

template <typename T>
std::uint64_t VORK_SmoothedParam<T>::step(const VORK_SmoothingCoefs<T>& c, VORK_SmoothedParam& p)
{
    std::uint64_t n = p.stepsLeft;
    // Comparing with the target the glide began on lets tiny moves add up until they restart it. A
    // restart runs the full count from the present value; with 3 steps the calls return 2, 1, 0.
    if (n == 0 || std::fabs(p.target - p.lastTarget) > vorkEpsilon<T>)
    {
        n = std::fabs(p.target - p.current) >= vorkEpsilon<T> ? c.steps : 1;
        p.lastTarget = p.target;
    }
    // n is 0 only for a glide shorter than one tick: a = 0, b = 1 jump onto the
    // target, and the count wraps, so such a glide never reports its end
    p.stepsLeft = n - 1;
    if (p.stepsLeft == 0)
    {
        p.current = p.target;
        p.changed = false;
    }
    else
        p.current = c.a * p.current + c.b * p.target;
    return p.stepsLeft;
}

template <typename T>
void VORK_EnvelopeCoefs<T>::compute(VORK_EnvelopeCoefs& e, VORK_EnvelopeSettings<T>& s)
{
    e.level = T(0);
    vorkTakeOver(s.sampleRate, s.attackMs, s.releaseMs);
    const T fs = s.sampleRate.current;
    // Multiplying by this once per sample decays to a tenth in the set time: 10 ms at 48 kHz is
    // 480 samples, giving about 0.9952.
    e.attack = std::pow(T(0.1), T(1) / (s.attackMs.current * T(0.001) * fs));
    e.release = std::pow(T(0.1), T(1) / (s.releaseMs.current * T(0.001) * fs));
}

template <typename T>
void VORK_EnvelopeCoefs<T>::init(VORK_EnvelopeCoefs& e, VORK_EnvelopeSettings<T>& s)
{
    compute(e, s);
    if (s.gain.changed)
    {
        s.gain.takeOver();
        e.gain = s.gain.current;
    }
}

template <typename T>
void VORK_MixLaw<T>::designLinear(VORK_MixGains<T>& g, T x)
{
    g.dry = T(1) - x;
    g.wet = x;
}

template <typename T>
void VORK_MixLaw<T>::equalPower(VORK_MixGains<T>& g, T x)
{
    // The squares of both gains sum to 1; at x = 0.5 each is about 0.707.
    const T h = x * juce::MathConstants<T>::halfPi;
    g.dry = std::cos(h);
    g.wet = std::sin(h);
}

template <typename T>
void VORK_MixLaw<T>::fullAtCentre(VORK_MixGains<T>& g, T x)
{
    // At x = 0.5 both gains are 1; at x = 0.25 dry stays 1 and wet is 0.5.
    g.dry = std::min(T(2) * (T(1) - x), T(1));
    g.wet = std::min(T(2) * x, T(1));
}

template <typename T>
typename VORK_MixLaw<T>::lawFunction VORK_MixLaw<T>::lawFor(std::uint8_t mode)
{
    switch (mode)
    {
        case 1: return &equalPower;
        case 2: return &fullAtCentre;
        default: return &designLinear;
    }
}

template <typename T>
void VORK_MixLaw<T>::init(VORK_MixGains<T>& g, VORK_MixLaw& s)
{
    vorkTakeOver(s.sampleRate, s.mode, s.mix);
    s.law = lawFor(s.mode.current);
    s.law(g, s.mix.current);
}

template <typename T>
void VORK_MixLaw<T>::update(VORK_MixGains<T>& g, VORK_MixLaw& s, std::uint64_t)
{
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        s.mode.current = s.mode.target;
        s.mix.current = s.mix.target;
        s.mode.changed = true;
    }
    // A new law must re-evaluate an unchanged mix, hence the raised mix flag. The null test covers
    // an update without init.
    if (s.mode.changed || s.law == nullptr)
    {
        s.mode.takeOver();
        s.law = lawFor(s.mode.current);
        s.mix.changed = true;
    }
    if (s.mix.changed)
    {
        s.mix.takeOver();
        s.law(g, s.mix.current);
    }
}

// The member templates are defined in this file, so another sample type needs its own
// instantiation here.
template struct VORK_SmoothingCoefs<float>;
template struct VORK_SmoothingCoefs<double>;
template struct VORK_SmoothedParam<float>;
template struct VORK_SmoothedParam<double>;
template struct VORK_EnvelopeCoefs<float>;
template struct VORK_EnvelopeCoefs<double>;
template struct VORK_MixLaw<float>;
template struct VORK_MixLaw<double>;
