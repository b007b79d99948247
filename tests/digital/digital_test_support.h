#pragma once
#include "tests/circuits/circuit_rig.h"
#include <cmath>
#include <vector>

// Signals and a runner for the digital circuits: a main input pin and, for the
// circuits driven by a second signal, a side input pin.
namespace dt
{
// A plucked guitar-like tone: decaying harmonics of 110 Hz, struck every half second,
// peak about `level`.
inline std::vector<float> pluck(int n, double rate, float level = 0.25f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    const int period = static_cast<int>(rate / 2);
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i % period) / rate;
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::sin(2.0 * M_PI * 110.0 * h * t + h) * std::exp(-t * (3.0 + h)) / h;
        v[static_cast<std::size_t>(i)] = static_cast<float>(level * s / 1.6);
    }
    return v;
}

inline std::vector<float> sine(int n, double hz, double rate, float level = 0.5f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(level * std::sin(2.0 * M_PI * hz * i / rate));
    return v;
}

inline std::vector<float> constant(int n, float level)
{
    return std::vector<float>(static_cast<std::size_t>(n), level);
}

struct stereo
{
    std::vector<float> left, right;
};

// Feeds the main pin (and the side pin with its own signal) sample by sample.
struct runner
{
    II_circuit& circuit;
    rig::source main, side;
    bool hasSide = false;

    runner(II_circuit& c, const char* mainPin, const char* sidePin) : circuit(c)
    {
        main.feed(c, mainPin);
        if (sidePin != nullptr)
        {
            side.feed(c, sidePin);
            hasSide = true;
        }
    }

    // Plays in blocks of `block` samples, fetching the process function at every block
    // as a module may; the side input gets `sideSignal` or the rectified main signal.
    stereo run(const std::vector<float>& x, bool mono = false, int block = 64, int outputPin = 0,
               const std::vector<float>* sideSignal = nullptr)
    {
        stereo out;
        out.left.resize(x.size());
        out.right.resize(x.size());
        processFunction f;
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            if (i % static_cast<std::size_t>(block) == 0)
                f = circuit.getProcessFunction(mono);
            main.set(x[i], -0.5f * x[i]);
            if (hasSide)
            {
                const float s = sideSignal != nullptr ? (*sideSignal)[i] : std::fabs(x[i]);
                side.set(s, 0.5f * s);
            }
            f();
            const float* y = circuit.getOutputPin(outputPin)->value;
            out.left[i] = y[0];
            out.right[i] = y[1];
        }
        return out;
    }
};

inline float peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}
}   // namespace dt
