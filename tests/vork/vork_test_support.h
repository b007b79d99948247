#pragma once
#include "tests/circuits/circuit_rig.h"
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

// Signals and a runner for VORK circuits and blocks.
namespace vt
{
// Deterministic noise in [-1, 1).
inline std::vector<float> noise(int n, std::uint32_t seed = 12345u)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

inline std::vector<float> impulse(int n, float level = 1.0f)
{
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    if (n > 0)
        v[0] = level;
    return v;
}

inline std::vector<float> constant(int n, float level) { return std::vector<float>(static_cast<std::size_t>(n), level); }

// A full-scale square wave of the given period in samples.
inline std::vector<float> square(int n, int period = 96)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = (i % period) < period / 2 ? 1.0f : -1.0f;
    return v;
}

struct stereo
{
    std::vector<float> left, right;
};

// Runs a circuit sample by sample through its own process function, as a module does.
struct runner
{
    II_circuit& circuit;
    rig::source src;

    explicit runner(II_circuit& c) : circuit(c) { src.feed(c, "In"); }

    stereo run(const std::vector<float>& l, const std::vector<float>& r, bool mono = false)
    {
        const auto f = circuit.getProcessFunction(mono);
        stereo out;
        out.left.resize(l.size());
        out.right.resize(l.size());
        for (std::size_t i = 0; i < l.size(); ++i)
        {
            src.set(l[i], r[i]);
            f();
            const float* y = circuit.getOutputPin(0)->value;
            out.left[i] = y[0];
            out.right[i] = y[1];
        }
        return out;
    }
    stereo run(const std::vector<float>& x, bool mono = false) { return run(x, x, mono); }
};

// Prepared as the module prepares a VORK circuit: rate, update, every stored value again.
inline void prepareLikeModule(II_circuit& c, double rate)
{
    rig::prepare(c, rate);
    if (c.needsParameterReapply())
        c.applyAllParameters();
}

inline float peak(const std::vector<float>& v, std::size_t from = 0)
{
    float p = 0.0f;
    for (std::size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

// Magnitude of a biquad or first-order transfer function at f (Hz).
inline double magnitude(double b0, double b1, double b2, double a1, double a2, double f, double fs)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / fs);
    return std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
}
} // namespace vt
