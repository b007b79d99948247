/*
 * Picks two steps of a level series and a lower drive bound from the way distortion grows with
 * level. analyseLevels resamples four measures per step on a 1 dB grid through CurveInterpolator,
 * scales them to a peak of 1 and looks for the onset in their slopes. nearestStep turns the onset,
 * and the level 10 dB below it, back into step indices. The steps must come in rising order of
 * level, because the interpolator and nearestStep both search upwards.
 */
#include "belvotrix/fitting/levelanalysis.h"

#include <algorithm>
#include <cmath>

namespace qevTQ::fitting
{
void CurveInterpolator::setUp(const std::vector<double>& x, const std::vector<double>& y, Kind k)
{
    xs = x;
    ys = y;
    kind = k;
    const size_t n = xs.size();
    second.assign(n, 0.0);
    if (kind != naturalSpline || n < 3)
        return;
    // Natural spline: second derivative 0 at both ends, tridiagonal solve.
    std::vector<double> c(n, 0.0), d(n, 0.0);
    // Forward elimination. The zeros at index 0 of c and d stand for the zero second derivative at
    // the left end. Two equal x values would divide by zero here.
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const double h0 = xs[i] - xs[i - 1], h1 = xs[i + 1] - xs[i];
        const double a = h0 / 6, b = (h0 + h1) / 3, cc = h1 / 6;
        const double r = (ys[i + 1] - ys[i]) / h1 - (ys[i] - ys[i - 1]) / h0;
        const double m = b - a * c[i - 1];
        c[i] = cc / m;
        d[i] = (r - a * d[i - 1]) / m;
    }
    // Back substitution from the right; it starts from second[n - 1], which is still 0 as the
    // right end condition.
    for (size_t i = n - 2; i >= 1; --i)
    {
        second[i] = d[i] - c[i] * second[i + 1];
        if (i == 1)
            break;
    }
}

double CurveInterpolator::operator()(double at) const
{
    const size_t n = xs.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return ys[0];
    size_t i = size_t(std::upper_bound(xs.begin(), xs.end(), at) - xs.begin());
    // Clamping makes the end segments serve points outside the range. For x = 0, 1, 2 the point 5
    // gives upper_bound 3, clamped to 2, so segment 1 to 2 is extended.
    i = std::clamp<size_t>(i, 1, n - 1) - 1;
    const double h = xs[i + 1] - xs[i];
    const double t = h != 0 ? (at - xs[i]) / h : 0;
    if (kind != naturalSpline || n < 3 || at < xs.front() || at > xs.back())
        return ys[i] + (ys[i + 1] - ys[i]) * t;
    const double a = 1 - t, b = t;
    // The cubic terms vanish at t = 0 and t = 1, so the curve passes exactly through the given
    // points.
    return a * ys[i] + b * ys[i + 1] + ((a * a * a - a) * second[i] + (b * b * b - b) * second[i + 1]) * h * h / 6;
}

namespace
{
void normalise(std::vector<double>& v)
{
    double top = 0;
    for (const double x : v)
        top = std::max(top, std::fabs(x));
    if (top > 0)
        for (auto& x : v)
            x /= top;
}

// The step nearest to the level, scanning upwards from index 1; fallback when all are below.
int32_t nearestStep(const std::vector<fit::StimCapStep>& steps, double level, int32_t fallback)
{
    for (size_t i = 1; i < steps.size(); ++i)
    {
        const double L = steps[i].levelDb;
        if (L == level)
            return int32_t(i);
        // A tie goes to the louder step: for level -15 between steps at -20 and -10 both distances
        // are 5 and i is returned.
        if (L > level)
            return std::fabs(double(steps[i - 1].levelDb) - level) < std::fabs(L - level) ? int32_t(i - 1) : int32_t(i);
    }
    return fallback;
}
}   // namespace

LevelChoice analyseLevels(const fit::StimCapData<float>& data, float bLower)
{
    LevelChoice r;
    r.bLower = bLower;
    const int32_t c = int32_t(std::min(data.frames.size(), data.steps.size()));
    r.reference = c - 1;
    // This goes negative with fewer than 8 steps and is brought back into range before it is
    // returned.
    r.second = c - 8;
    if (c < 2)
    {
        r.reference = std::max(r.reference, 0);
        r.second = std::max(r.second, 0);
        return r;
    }
    // The bin of the first step is used for the whole series, so the steps have to share one test
    // frequency.
    const uint32_t k = data.steps[0].bin;
    std::vector<double> L, T, R, F, H, a;
    for (int32_t i = 0; i < c; ++i)
    {
        const auto& f = data.frames[size_t(i)];
        L.push_back(data.steps[size_t(i)].levelDb);
        a.push_back(data.steps[size_t(i)].amplitude);
        T.push_back(f.thdPercent);
        // One infinite ratio would spoil the interpolated curve and its peak, so it counts as 0.
        R.push_back(std::isfinite(f.evenOddRatio) ? f.evenOddRatio : 0.0);
        F.push_back(k < f.magnitudes.size() ? f.magnitudes[k] : 0.0);
        H.push_back(3 * size_t(k) < f.magnitudes.size() ? f.magnitudes[3 * size_t(k)] : 0.0);
    }
    CurveInterpolator thd, ratio, fund, third;
    thd.setUp(L, T, CurveInterpolator::linear);
    ratio.setUp(L, R, CurveInterpolator::linear);
    fund.setUp(L, F, CurveInterpolator::naturalSpline);
    third.setUp(L, H, CurveInterpolator::naturalSpline);
    std::vector<double> thdC(100), ratioC(100), fundC(100), thirdC(100), fundS(100, 0.0), thirdS(100, 0.0);
    for (int j = 0; j < 100; ++j)
    {
        // Grid index j stands for j - 100 dB: 0 is -100 dB and 99 is -1 dB.
        const double level = j - 100;
        thdC[size_t(j)] = thd(level);
        ratioC[size_t(j)] = ratio(level);
        fundC[size_t(j)] = fund(level);
        thirdC[size_t(j)] = third(level);
    }
    // Slopes per dB. Index 99 has no right neighbour and stays 0, which is why the searches below
    // end at 98.
    for (int j = 0; j < 99; ++j)
    {
        fundS[size_t(j)] = std::fabs(fundC[size_t(j + 1)] - fundC[size_t(j)]);
        thirdS[size_t(j)] = std::fabs(thirdC[size_t(j + 1)] - thirdC[size_t(j)]);
    }
    for (auto* v : { &thdC, &ratioC, &fundC, &thirdC, &fundS, &thirdS })
        normalise(*v);
    int q = 0;
    // With <= the loudest of several equal minima wins, so the onset search starts as high as
    // possible.
    for (int j = 0; j < 100; ++j)
        if (thdC[size_t(j)] <= thdC[size_t(q)])
            q = j;
    int u = -1;
    for (int j = q + 1; j <= 98; ++j)
        if (thirdS[size_t(j)] > 0)
        {
            u = j;
            break;
        }
    // Without an onset, 98 gives an onsetDb of 98 + 1 - 100 = -1.
    int v = 98;
    if (u >= 0)
    {
        const float P0 = data.frames[0].rms;
        // The softest frame's rms as a sine peak, raised by 6 dB: 0.000707 becomes 0.001 and then
        // about 0.002.
        const double G = std::pow(10.0, (20 * std::log10(std::max(double(P0), 1e-30) / 0.707) + 6) / 20);
        r.bLower = 0.5f;
        int y = -1;
        for (int32_t i = 0; i < c; ++i)
            if (F[size_t(i)] >= G)
            {
                y = i;
                break;
            }
        if (y >= 0 && y < c - 1 && a[size_t(y + 1)] != a[size_t(y)])
        {
            // The gain of the fundamental just above that threshold. The bound is set 10 % below
            // it: a gain of 10 gives 9, a gain under 2 leaves 0.5.
            const double z = (F[size_t(y + 1)] - F[size_t(y)]) / (a[size_t(y + 1)] - a[size_t(y)]);
            if (z >= 2)
                r.bLower = float(z - 0.1 * z);
        }
        const int w = u + 20 > 98 ? u : u + 20;
        auto smallest = [&](const std::vector<double>& s) {
            double m = s[size_t(u)];
            for (int j = u; j <= 97; ++j)
                m = std::min(m, s[size_t(j)]);
            return 2 * m;
        };
        const double m1 = smallest(fundS), m2 = smallest(thirdS);
        int g1 = -1, g2 = -1;
        for (int j = w; j <= 98 && g1 < 0; ++j)
            if (fundS[size_t(j)] < m1 && fundC[size_t(j)] > G)
                g1 = j;
        for (int j = w; j <= 98 && g2 < 0; ++j)
            if (thirdS[size_t(j)] < m2 && thirdC[size_t(j)] > G)
                g2 = j;
        if (g1 >= 0 && g2 >= 0)
        {
            const int e = std::max(g1, g2);
            v = -1;
            // The onset is the smallest even/odd ratio between u and the later of the two flat
            // points; equal ratios keep the softer level.
            for (int j = u; j < e; ++j)
                if (v < 0 || ratioC[size_t(j)] < ratioC[size_t(v)])
                    v = j;
        }
    }
    r.onsetDb = float(v + 1 - 100);
    r.reference = nearestStep(data.steps, r.onsetDb, c - 1);
    r.second = nearestStep(data.steps, r.onsetDb - 10, c - 8);
    // Fewer than 8 levels with no step near the second level: the softest step.
    r.second = std::clamp(r.second, 0, c - 1);
    r.reference = std::clamp(r.reference, 0, c - 1);
    return r;
}
}   // namespace qevTQ::fitting
