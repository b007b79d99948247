/*
 * Turns a few measured rows into an evenly indexed table: slopes between rows first, then a
 * tangent per row, then one cubic piece per output index. Fewer than two rows give zeros, and a
 * count of zero or less an empty table.
 */
#include "common/vork/core/VORK_CurveRows.h"
#include <cmath>

std::vector<float> curveThroughRows(std::initializer_list<std::pair<double, double>> rows, int points)
{
    const std::vector<std::pair<double, double>> r(rows);
    const std::size_t n = r.size();
    std::vector<float> out(static_cast<std::size_t>(points > 0 ? points : 0), 0.0f);
    if (n < 2 || out.empty())
        return out;
    // secants, then Fritsch-Carlson tangents
    std::vector<double> secant(n - 1), tangent(n, 0.0);
    // Row indexes must rise strictly, since each slope divides by their difference.
    for (std::size_t i = 0; i + 1 < n; ++i)
        secant[i] = (r[i + 1].second - r[i].second) / (r[i + 1].first - r[i].first);
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        const double a = secant[i - 1], b = secant[i];
        if (a * b <= 0.0)
            tangent[i] = 0.0;
        else
        {
            const double h0 = r[i].first - r[i - 1].first, h1 = r[i + 1].first - r[i].first;
            const double w1 = 2.0 * h1 + h0, w2 = h1 + 2.0 * h0;
            // Weighted harmonic mean, which leans to the flatter side: with equal spacing, slopes
            // 1 and 3 give 1.5, not 2.
            tangent[i] = (w1 + w2) / (w1 / a + w2 / b);
        }
    }
    std::size_t seg = 0;
    for (int k = 0; k < points; ++k)
    {
        const double x = k;
        // The segment only moves forward, as k rises; the last one also serves points past the
        // final row.
        while (seg + 2 < n && x > r[seg + 1].first)
            ++seg;
        const double h = r[seg + 1].first - r[seg].first;
        const double t = std::fmin(std::fmax((x - r[seg].first) / h, 0.0), 1.0);
        const double t2 = t * t, t3 = t2 * t;
        const double y = (2 * t3 - 3 * t2 + 1) * r[seg].second + (t3 - 2 * t2 + t) * h * tangent[seg]
                         + (-2 * t3 + 3 * t2) * r[seg + 1].second + (t3 - t2) * h * tangent[seg + 1];
        out[static_cast<std::size_t>(k)] = static_cast<float>(y);
    }
    return out;
}
