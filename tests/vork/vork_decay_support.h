#pragma once
#include <cmath>
#include <vector>

// Reverb decay measures: the energy decay curve (backward-integrated squared impulse
// response) and the RT60 read from it.
namespace vt
{
// RT60 from the slope of the energy decay curve between -5 and -35 dB (T30 x 2);
// 0 when the curve never falls that far.
inline double rt60(const std::vector<float>& response, double fs)
{
    std::vector<double> edc(response.size() + 1, 0.0);
    for (std::size_t i = response.size(); i-- > 0;)
        edc[i] = edc[i + 1] + static_cast<double>(response[i]) * response[i];
    if (! (edc[0] > 0.0))
        return 0.0;
    double t5 = -1.0, t35 = -1.0;
    for (std::size_t i = 0; i < response.size(); ++i)
    {
        const double dB = 10.0 * std::log10(edc[i] / edc[0] + 1e-300);
        if (t5 < 0.0 && dB <= -5.0)
            t5 = static_cast<double>(i) / fs;
        if (t35 < 0.0 && dB <= -35.0)
        {
            t35 = static_cast<double>(i) / fs;
            break;
        }
    }
    return t5 >= 0.0 && t35 > t5 ? 2.0 * (t35 - t5) : 0.0;
}

// The response in one band (a second-order bandpass around f): reverbs damp the treble
// harder, so a decay time is read per band.
inline std::vector<float> band(const std::vector<float>& x, double fs, double f, double q = 1.4)
{
    const double w = 2.0 * M_PI * f / fs, alpha = std::sin(w) / (2.0 * q), n = 1.0 + alpha;
    const double b0 = alpha / n, b2 = -alpha / n, a1 = -2.0 * std::cos(w) / n, a2 = (1.0 - alpha) / n;
    std::vector<float> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double v = b0 * x[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = v;
        y[i] = static_cast<float>(v);
    }
    return y;
}

// Normalised correlation of two signals over a range (1: the same, 0: unrelated).
inline double correlation(const std::vector<float>& a, const std::vector<float>& b, std::size_t from = 0)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = from; i < a.size() && i < b.size(); ++i)
    {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}
}   // namespace vt
