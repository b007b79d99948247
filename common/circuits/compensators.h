#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/circuit_members.h"
#include "common/circuits/dsp/alut.h"
#include "common/circuits/dsp/genfilter.h"

// Small conditioning stages that module networks put between modelled stages:
// driver compensators (soft and hard limiters, pickup resonance, the "J" curve)
// and a solid-state power amp. Mono processing writes the left result to both
// channels; stereo runs left on filter channel 0 and right on channel 1.

// Soft limiter with slope 1 at zero: y = atan(a x) / a.
template <typename T>
class atan_compensator : public standard_digital<T>
{
public:
    TW_CIRCUIT_CONSTRUCTOR(atan_compensator);
    ~atan_compensator() override = default;

    TW_CIRCUIT_SETTINGS_MEMBERS;
    void declareParameters() override;
    TW_CIRCUIT_PROCESS_MEMBERS;

    T amount = T(0);
    T reciprocal = T(0);

protected:
    T shape(T x) const noexcept { return std::atan(amount * x) * reciprocal; }
};

// Soft limiter with slope 1 at zero: y = sign(x) ln(1 + a |x|) / a.
template <typename T>
class log_compensator final : public atan_compensator<T>
{
public:
    using atan_compensator<T>::atan_compensator;
    ~log_compensator() override = default;

    TW_CIRCUIT_PROCESS_MEMBERS;

private:
    T shape(T x) const noexcept;
};

// Hard clipper at plus and minus half of a peak-to-peak value.
template <typename T>
class vpp_compensator final : public standard_digital<T>
{
public:
    TW_CIRCUIT_CONSTRUCTOR(vpp_compensator);
    ~vpp_compensator() override = default;

    TW_CIRCUIT_SETTINGS_MEMBERS;
    void declareParameters() override;
    TW_CIRCUIT_PROCESS_MEMBERS;

    T upper = T(0);
    T lower = T(0);

private:
    T clip(T x) const noexcept { return ! (x >= lower) ? lower : std::min(upper, x); }
};

// Resonant low-pass with a randomly drawn default corner, so instances differ.
template <typename T>
class pickup_compensator final : public standard_digital<T>
{
public:
    TW_CIRCUIT_CONSTRUCTOR(pickup_compensator);
    ~pickup_compensator() override = default;

    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    void declareParameters() override;
    TW_CIRCUIT_PROCESS_MEMBERS;

    genfilter<T> filter;
};

// Low shelf and low-pass, the asymmetric "J" clipping curve, then a high-pass.
template <typename T>
class j_compensator final : public standard_digital<T>
{
public:
    TW_CIRCUIT_CONSTRUCTOR(j_compensator);
    ~j_compensator() override = default;

    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    void prepareAtSampleRate() override;
    void declareParameters() override;
    TW_CIRCUIT_PROCESS_MEMBERS;

    // The 43 curve values before the spline fit, for a knee k (negative reads as 0).
    static void kneeCurve(double knee, float out[43]);

    alut<T, 50> curve;
    genfilter<T> shelf, lowPass, highPass;

private:
    void rebuildCurve();
    T step(T x, int ch) noexcept
    {
        const T s1 = shelf.processFirstOrder(x, ch);
        const T s2 = lowPass.processFirstOrder(s1, ch);
        const T s3 = curve.evaluate(s2);
        return highPass.processFirstOrder(s3, ch);
    }
};

// Solid-state power amp: high-pass carrying the amplification, hard clip at a level
// proportional to the rated power, low-pass.
template <typename T>
class solidstate_poweramp final : public standard_digital<T>
{
public:
    TW_CIRCUIT_CONSTRUCTOR(solidstate_poweramp);
    ~solidstate_poweramp() override = default;

    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    void declareParameters() override;
    TW_CIRCUIT_PROCESS_MEMBERS;

    genfilter<T> highPass, lowPass;
    T clipLevel = T(0);

private:
    void rebuild();
    T step(T x, int ch) noexcept
    {
        T v = highPass.processFirstOrder(x, ch);
        v = ! (v >= -clipLevel) ? -clipLevel : std::min(clipLevel, v);
        return lowPass.processFirstOrder(v, ch);
    }
};

extern template class atan_compensator<float>;
extern template class atan_compensator<double>;
extern template class log_compensator<float>;
extern template class log_compensator<double>;
extern template class vpp_compensator<float>;
extern template class vpp_compensator<double>;
extern template class pickup_compensator<float>;
extern template class pickup_compensator<double>;
extern template class j_compensator<float>;
extern template class j_compensator<double>;
extern template class solidstate_poweramp<float>;
extern template class solidstate_poweramp<double>;
