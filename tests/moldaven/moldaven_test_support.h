/*
 * Tests build an amp core, synthesise a float input, run it through the core sample by sample and
 * reduce the output to an RMS level or a peak. Nothing here resets a core between runs, and the
 * signals' rate must match the one the core was prepared with.
 */
#pragma once
#include "common/amps/moldaven/MoldavenAmp.h"
#include <cmath>
#include <memory>
#include <vector>

// Cores made and prepared the way a circuit does, and the signals the tests play.
namespace mt
{
// With `prepare` false the model is selected but no rate is set, enough for reading its
// parameters.
template <typename T = float>
std::unique_ptr<moldaven::MoldavenAmp<T>> core(int modelId, double rate = 48000.0, bool prepare = true)
{
    auto c = std::make_unique<moldaven::MoldavenAmp<T>>();
    c->selectModel(modelId);
    if (prepare)
        c->prepare(static_cast<T>(rate));
    return c;
}

// A plucked-string-like tone: a decaying sum of three partials, peak about `level`.
inline std::vector<float> guitar(int n, double level = 0.2, double rate = 48000.0)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double w = 2.0 * M_PI * 196.0 * t;
        // The decay restarts every second, falling from 1 to about 0.14, so two seconds hold two
        // plucks.
        const double env = std::exp(-2.0 * std::fmod(t, 1.0));
        // The weights sum to 1, so no sample exceeds `level`.
        v[static_cast<std::size_t>(i)] =
            static_cast<float>(level * env * (0.6 * std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w)));
    }
    return v;
}

inline std::vector<float> sine(int n, double f, double level, double rate = 48000.0)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(level * std::sin(2.0 * M_PI * f * i / rate));
    return v;
}

template <typename T>
std::vector<float> play(moldaven::MoldavenAmp<T>& c, const std::vector<float>& x)
{
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        T s = static_cast<T>(x[i]);
        // Works in place: s goes in dry and comes back processed.
        c.processMono(s);
        y[i] = static_cast<float>(s);
    }
    return y;
}

inline double rmsDb(const std::vector<float>& v, std::size_t from = 0)
{
    double sum = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    // Mean square, hence 10 log10: a constant 0.1 gives -20 dB. The floor turns silence or an
    // empty range into -300 dB.
    return 10.0 * std::log10(std::max(sum / std::max<std::size_t>(v.size() - from, 1), 1e-30));
}

inline float peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float p = 0.0f;
    for (std::size_t i = from; i < v.size() && i < to; ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}
}   // namespace mt
