/*
 * Turns a list of curve points into per-segment polynomials that evaluate reads. addPoint collects
 * the points and buildSpline edits them as its flags ask, then fits twice: once in the points' own
 * units to probe value and slope at zero, and once with the input scale and offset found from
 * that. fitSpline sorts the points into knots, has one of the three fit methods fill b, c and d,
 * and copies the result into the rows the readers use. setSecondCurveFrom adds a second
 * coefficient row on shared knots for evaluateBlend. All of these, and the drawing methods too,
 * touch the segment caches, so none may run beside a reader on another thread.
 */
#include "common/circuits/dsp/alut.h"
#include <algorithm>
#include <vector>
#include <cmath>
#include <type_traits>

// Factors the matrix without pivoting: s holds the pivots and r the multipliers. For diag 4, 4,
// off 1 and rhs 5, 5: r[0] = 0.25, s[1] = 3.75, z becomes 5, 3.75 and after the division 1.25, 1,
// so out is 1, 1. Only n - 1 entries of off are read. With n of 0 or less, out is left untouched.
bool solveTridiagonal(const double* diag, const double* off, const double* rhs, double* out, int n)
{
    if (n <= 0)
        return false;
    if (n == 1)
    {
        out[0] = rhs[0] / diag[0];
        return !(diag[0] != 0.0);
    }

    std::vector<double> s(n), r(n), z(n);
    bool singular = false;
    s[0] = diag[0];
    r[0] = off[0] / s[0];
    for (int i = 1; i <= n - 2; ++i)
    {
        s[i] = diag[i] - r[i - 1] * off[i - 1];
        r[i] = off[i] / s[i];
    }
    s[n - 1] = diag[n - 1] - r[n - 2] * off[n - 2];

    z[0] = rhs[0];
    for (int i = 1; i < n; ++i)
        z[i] = rhs[i] - z[i - 1] * r[i - 1];
    // The division is done for a zero pivot too, so out is written in full even when true is
    // returned, but then its values may not be finite.
    for (int i = 0; i < n; ++i)
    {
        if (!(s[i] != 0.0) || std::isnan(s[i]))
            singular = true;
        z[i] = z[i] / s[i];   // w_i
    }

    // Back substitution runs from the last unknown down, since each one needs the one after it.
    out[n - 1] = z[n - 1];
    for (int i = n - 2; i >= 0; --i)
        out[i] = z[i] - r[i] * out[i + 1];
    return singular;
}

// Resets the points and the probe results but not the fitted rows, the knots or the kind flags.
// setSecondCurveFrom relies on this when it fits again with the same kind after clearing.
template <typename T, int N>
void alut<T, N>::clear() noexcept
{
    count = 0;
    rangeMin = rangeMax = 0.0;
    valueAtZero = 0.0;
    inputScale = 1.0;
    slopeAtZero = 1.0;
    clearCaches();
}

// Points may come in any x order as far as fitSpline is concerned, but the trimming, monotone and
// extending steps of buildSpline take the first and last stored points as the ends of the curve.
// The limit of N - 1 points leaves at most N - 2 segments, which is what the rows are sized for.
template <typename T, int N>
void alut<T, N>::addPoint(double x, double y) noexcept
{
    if (count >= N - 1)
        return;
    xPoints[count] = x;
    yPoints[count] = y;
    if (count == 0)
    {
        rangeMin = rangeMax = x;
    }
    else
    {
        if (x < rangeMin)
            rangeMin = x;
        if (x > rangeMax)
            rangeMax = x;
    }
    ++count;
}

template <typename T, int N>
int alut<T, N>::buildSpline(int flags, float a)
{
    knots.assign(N, 0.0);
    values.assign(N, 0.0);
    b.assign(N, 0.0);
    c.assign(N, 0.0);
    d.assign(N, 0.0);
    akimaSlopes.assign(N + 4, 0.0);

    if (count == 0)
        return 1;

    // Linear and akima may both be set here; fitSpline tests linear first.
    kindLinear = (flags & linear) != 0;
    kindAkima = (flags & akima) != 0;
    kindNatural = !kindLinear && !kindAkima;

    // Cuts a falling curve down to its sloping part plus up to three points of the flat start.
    // With y = 5, 5, 5, 5, 5, 4, 3, 2, 1, 1 the first change is at f = 5, so start = 2; j stops at
    // 9, where the fall ends, and points 2 to 8 are kept. A run of five points or fewer changes
    // nothing.
    if ((flags & trimFlatStart) != 0)
    {
        const double tol = std::abs(yPoints[0]) * 1e-7;
        int f = -1;
        for (int i = 0; i <= count - 3; ++i)
        {
            if (std::abs(yPoints[0] - yPoints[i]) > tol)
            {
                f = i;
                break;
            }
        }
        if (f >= 0)
        {
            const int start = f - 3 > 0 ? f - 3 : 0;
            int j = start + 4;
            while (j < count && yPoints[j] - yPoints[j - 1] <= -tol)
                ++j;
            if (j > count)
                j = count;
            const int runLength = j - start;
            if (runLength > 5)
            {
                // Copying upwards in place works because the source index is never below the
                // target index.
                for (int i = 0; i < runLength; ++i)
                {
                    xPoints[i] = xPoints[start + i];
                    yPoints[i] = yPoints[start + i];
                }
                count = runLength;
            }
        }
    }

    // The end points decide the direction, then each point is held at the running extreme: 0, 2,
    // 1, 3 becomes 0, 2, 2, 3. Equal ends leave the curve as it is.
    if ((flags & monotone) != 0 && count > 1)
    {
        const double y0 = yPoints[0], yl = yPoints[count - 1];
        if (yl > y0)
        {
            for (int i = 1; i < count; ++i)
                if (yPoints[i] < yPoints[i - 1])
                    yPoints[i] = yPoints[i - 1];
        }
        else if (yl < y0)
        {
            for (int i = 1; i < count; ++i)
                if (yPoints[i] > yPoints[i - 1])
                    yPoints[i] = yPoints[i - 1];
        }
    }

    // The end slopes need two distinct points at each end.
    if ((flags & extendLinear) != 0 && count < N - 1 && count >= 2 && xPoints[1] != xPoints[0]
        && xPoints[count - 1] != xPoints[count - 2])
    {
        const int last = count - 1;
        const double x0 = xPoints[0], y0 = yPoints[0], xl = xPoints[last], yl = yPoints[last];
        const double range = std::abs(x0 - xl);
        const double s0 = (yPoints[1] - y0) / (xPoints[1] - x0);
        const double sL = (yl - yPoints[last - 1]) / (xl - xPoints[last - 1]);
        // The points (0, 0), (1, 1), (2, 3) have range 2 and end slopes 1 and 2, which adds (-2,
        // -2), (-4, -4), (4, 7) and (6, 11). The ends were read into locals first because addPoint
        // moves the last index. If the table fills up, the low end has been served first.
        addPoint(x0 - range, y0 - range * s0);
        addPoint(x0 - 2.0 * range, y0 - 2.0 * range * s0);
        addPoint(xl + range, yl + range * sL);
        addPoint(xl + 2.0 * range, yl + 2.0 * range * sL);
    }

    if ((flags & extendFlat) != 0)
    {
        const double x0 = xPoints[0], y0 = yPoints[0];
        const double xl = xPoints[count - 1], yl = yPoints[count - 1];
        const double range = xl - x0;
        // For points from -1 to 1 the range is 2, so level points go to 1.1 and 3, and to -1.1 and
        // -3. Beyond the end knots evaluate continues the end segment's polynomial, and a natural
        // cubic can still bend there, so it gets one more level point on each side, at 41 and -41.
        const double e = static_cast<double>(0.05f) * range;
        addPoint(xl + e, yl);
        addPoint(xl + range, yl);
        if (kindNatural)
            addPoint(xl + 20.0 * range, yl);
        addPoint(x0 - e, y0);
        addPoint(x0 - range, y0);
        if (kindNatural)
            addPoint(x0 - 20.0 * range, y0);
    }

    // This fit is a trial in the points' own units. The probes below need it, and the final fit
    // replaces it.
    fitSpline(kindLinear, kindNatural, kindAkima, 1.0, 0.0, true);
    valueAtZero = static_cast<double>(evaluate(T(0)));

    // Probes at +-0.001 in the table's own precision.
    const T probe = static_cast<T>(0.001);
    int result = 0;
    if ((flags & rescaleInput) != 0)
    {
        double dScale;
        if (a != 0.0f)
            dScale = 1.0 / static_cast<double>(a);
        else
            dScale = (static_cast<double>(evaluate(probe)) - static_cast<double>(evaluate(-probe))) * 500.0;

        if (dScale != 0.0)
        {
            // fitSpline divides x by this scale. A slope of 4 gives 0.25, so the point (1, 4)
            // moves to x = 4 and the slope at zero becomes 1. A negative slope gives a negative
            // scale, which mirrors the curve; the knots still rise because they are sorted after
            // scaling. A nonzero a becomes the scale itself.
            inputScale = 1.0 / dScale;
        }
        else
        {
            static const double fallback[7][2] = { { -10000.0, 10000.0 }, { -10.0, 10.0 }, { -1.0, 1.0 }, { 0.0, 0.0 },
                                                   { 1.0, -1.0 },         { 10.0, -10.0 }, { 10000.0, -10000.0 } };
            count = 0;
            for (const auto& pt : fallback)
                addPoint(pt[0], pt[1]);
            rangeMin = -10000.0;
            rangeMax = 10000.0;
            // The kind flags must change along with the points, as the final fit below uses them
            // again.
            kindLinear = true;
            kindAkima = kindNatural = false;
            inputScale = 1.0;
            fitSpline(true, false, false, 1.0, 0.0, true);
            valueAtZero = static_cast<double>(evaluate(T(0)));
            result = 2;
        }
    }

    // valueAtZero keeps the value from before this shift: a curve that reads 0.3 at zero is
    // lowered by 0.3, while getValueAtZero still returns 0.3.
    const double offset = (flags & throughZero) != 0 ? -valueAtZero : 0.0;
    fitSpline(kindLinear, kindNatural, kindAkima, inputScale, offset, true);

    // Measured on the final fit, so it includes the scaling.
    const T diff = evaluate(probe) - evaluate(-probe);
    slopeAtZero = static_cast<double>(diff) * 500.0;
    return result;
}

// With firstSet the knots, bounds, areas and held lanes are rebuilt along with the coefficients.
// Without it only the second row is written, so the points must then give the same knots as the
// last first-curve fit.
template <typename T, int N>
void alut<T, N>::fitSpline(bool useLinear, bool useCubic, bool useAkima, double scale, double offset, bool firstSet)
{
    if (knots.size() < static_cast<size_t>(N))
    {
        knots.assign(N, 0.0);
        values.assign(N, 0.0);
        b.assign(N, 0.0);
        c.assign(N, 0.0);
        d.assign(N, 0.0);
        akimaSlopes.assign(N + 4, 0.0);
    }

    // Selection sort by scaled x; equal scaled x are taken once.
    int n = 0;
    // Each pass takes the smallest scaled x above the last one taken. For x = 2, 0, 2, 1 the knots
    // are 0, 1, 2, and the strict comparison keeps the y of the 2 stored first. Strictly rising
    // knots keep the fits from dividing by a zero length.
    double lastX = 0.0;
    for (int i = 0; i < count; ++i)
    {
        int best = -1;
        double bestX = 0.0;
        for (int j = 0; j < count; ++j)
        {
            const double sx = xPoints[j] / scale;
            if (n > 0 && !(sx > lastX))
                continue;
            if (best < 0 || sx < bestX)
            {
                best = j;
                bestX = sx;
            }
        }
        if (best < 0)
            break;
        knots[n] = bestX;
        values[n] = yPoints[best] + offset;
        lastX = bestX;
        ++n;
    }

    setKnotCount(n);
    // The caches hold copies of the coefficients, so a segment left in them would go on giving the
    // old curve.
    clearCaches();
    for (int i = 0; i < N; ++i)
        b[i] = c[i] = d[i] = 0.0;

    // Fewer than three knots: a straight segment or a constant.
    if (n < 3 || useLinear)
        fitLinear(n);
    else if (useCubic)
        fitNaturalCubic(n);
    else if (useAkima)
        fitAkima(n);
    else
        fitLinear(n);

    T (*set)[4] = firstSet ? first : second;
    if (firstSet)
    {
        for (int i = 0; i < n; ++i)
            evalKnots[i] = static_cast<T>(knots[i]);
        // The branch-free search in locate may probe past the last knot; no finite x reaches
        // infinity, so it cannot settle there.
        for (int i = n; i < searchSize; ++i)
            evalKnots[i] = std::numeric_limits<T>::infinity();
        constexpr T open = std::numeric_limits<T>::infinity();
        // Knots 0, 1, 3 give segment 0 the bounds -inf to 1 and segment 1 the bounds 1 to +inf.
        // Inputs beyond the end knots therefore hit the cache like others.
        for (int i = 0; i + 1 < n; ++i)
            boundsOf((std::size_t) i) = { i > 0 ? evalKnots[i] : -open, evalKnots[i],
                                          i + 2 < n ? evalKnots[i + 1] : open, i };
        // past the last segment: no x at or past its lower bound, nor below its upper one
        for (int i = n > 1 ? n - 1 : 0; i < N - 1; ++i)
            boundsOf((std::size_t) i) = { std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::quiet_NaN(),
                                          -open, 0 };
    }
    // A single knot still fills entry 0, a constant with zero slopes, because evaluate returns
    // first[0][0] for a table of fewer than two knots.
    const int segments = n > 1 ? n - 1 : 1;
    for (int i = 0; i < segments; ++i)
    {
        set[i][0] = static_cast<T>(n > 0 ? values[i] : 0.0);
        set[i][1] = static_cast<T>(b[i]);
        set[i][2] = static_cast<T>(c[i]);
        set[i][3] = static_cast<T>(d[i]);
    }
    if (firstSet)
        for (int i = 0; i + 1 < n; ++i)
        {
            // Taken back from the stored row, not from b, c and d, so that for float tables the
            // area matches the rounded coefficients the readers use.
            const double a[4] { (double) first[i][0], (double) first[i][1], (double) first[i][2],
                                (double) first[i][3] };
            const double h = (double) evalKnots[i + 1] - (double) evalKnots[i];
            // For 1 + 3u over a length of 2 the mean is 1 + 1.5 * 2 = 4 and the area 8.
            areas[i] = h * segmentMean(a, 0.0, h);
            heldLanes& lanes = held[i + 2];
            lanes = { (double) evalKnots[i],
                      { a[0], h, a[2], a[3] },
                      a[1] * 0.5,
                      i > 0 ? evalKnots[i] : std::numeric_limits<T>::lowest(),
                      i + 2 < n ? evalKnots[i + 1] : std::numeric_limits<T>::infinity(),
                      h * h };
            for (int k = 0; k < 8; ++k)
            {
                lanes.fromLanes[k] = lanes.from;
                lanes.hiLanes[k] = lanes.hi;
            }
            for (int k = 0; k < 4; ++k)
            {
                lanes.knotLanes[k] = lanes.knot;
                lanes.c0Lanes[k] = a[0];
                lanes.halfC1Lanes[k] = lanes.halfC1;
                lanes.c2Lanes[k] = a[2];
                lanes.c3Lanes[k] = a[3];
            }
        }
    // the two entries after the last segment's bounded above by the infinity: a reader's test
    // of whether an input lies below the upper bound of the segment one or two above (a number,
    // there +inf) finds it not below, as for a NaN bound
    if (firstSet && n > 1)
        for (int i = n - 1; i <= n && i < N; ++i)
        {
            heldLanes& lanes = held[i + 2];
            lanes.hi = std::numeric_limits<T>::infinity();
            for (T& hi : lanes.hiLanes)
                hi = lanes.hi;
        }
}

// With one knot or none the loop does not run, and the zeros set by fitSpline leave a constant.
template <typename T, int N>
void alut<T, N>::fitLinear(int n)
{
    for (int i = 0; i + 1 < n; ++i)
    {
        b[i] = (values[i + 1] - values[i]) / (knots[i + 1] - knots[i]);
        c[i] = d[i] = 0.0;
    }
}

// c is half the second derivative at each knot and is 0 at both ends. Row i is the slope-matching
// equation for knot i + 1, hence the n - 2 equations written from c[1]. Knots 0, 1, 2 with values
// 0, 1, 0 give diag 4 and rhs -6, so c[1] = -1.5, b[0] = 1.5 and d[0] = -0.5, which reaches 1.5 -
// 0.5 = 1 at the middle knot. Needs at least three knots, which fitSpline ensures.
template <typename T, int N>
void alut<T, N>::fitNaturalCubic(int n)
{
    const double third = 0.3333333333333333;
    double diag[N], off[N], rhs[N];
    c[0] = c[n - 1] = 0.0;
    for (int i = 0; i <= n - 3; ++i)
    {
        const double h0 = knots[i + 1] - knots[i];
        const double h1 = knots[i + 2] - knots[i + 1];
        diag[i] = 2.0 * h0 + 2.0 * h1;
        off[i] = h1;
        const double q2 = h1 != 0.0 ? (values[i + 2] - values[i + 1]) / h1 : 0.0;
        const double q1 = h0 != 0.0 ? 1.0 / h0 : 0.0;
        rhs[i] = 3.0 * (q2 - q1 * (values[i + 1] - values[i]));
    }
    if (n == 3)
        c[1] = rhs[0] / diag[0];
    else
        solveTridiagonal(diag, off, rhs, c.data() + 1, n - 2);

    for (int i = 0; i <= n - 2; ++i)
    {
        const double h = knots[i + 1] - knots[i];
        b[i] = (values[i + 1] - values[i]) / h - (2.0 * c[i] + c[i + 1]) * h * third;
        d[i] = (c[i + 1] - c[i]) * (third / h);
    }
}

template <typename T, int N>
void alut<T, N>::fitAkima(int n)
{
    // M[k + 2] holds the slope of segment k, k = -2 .. n.
    double* M = akimaSlopes.data() + 2;
    for (int k = 0; k <= n - 2; ++k)
        M[k] = (values[k + 1] - values[k]) / (knots[k + 1] - knots[k]);
    // Two made-up slopes at each end continue the trend of the outer two real ones, so the end
    // segments use the same formula as the rest. Reading M[1] and M[n - 3] needs three knots.
    M[-1] = 2.0 * M[0] - M[1];
    M[-2] = 3.0 * M[0] - 2.0 * M[1];
    M[n - 1] = 2.0 * M[n - 2] - M[n - 3];
    M[n] = 3.0 * M[n - 2] - 2.0 * M[n - 3];

    for (int i = 0; i <= n - 2; ++i)
    {
        const double h = knots[i + 1] - knots[i];
        const double w1 = std::abs(M[i - 1] - M[i - 2]);
        const double D1 = std::abs(M[i + 1] - M[i]) + w1;
        // The slopes agree in pairs on both sides of the knot, so the weights would be 0 / 0. The
        // segment stays straight, and a corner between two straight runs stays sharp.
        if (D1 == 0.0)
        {
            b[i] = M[i];
            c[i] = d[i] = 0.0;
            continue;
        }
        // The slope at a knot leans to the side where the slopes change least. With slopes 0, 0
        // before it and 1, 2 after it, w1 = 0 and ti = 0, so the flat run does not overshoot.
        const double ti = (1.0 - w1 / D1) * M[i - 1] + (w1 / D1) * M[i];
        const double w2 = std::abs(M[i] - M[i - 1]);
        const double D2 = std::abs(M[i + 2] - M[i + 1]) + w2;
        const double tn = D2 != 0.0 ? (1.0 - w2 / D2) * M[i] + (w2 / D2) * M[i + 1] : M[i];
        b[i] = ti;
        c[i] = (3.0 * M[i] - 2.0 * ti - tn) / h;
        d[i] = (ti + tn - 2.0 * M[i]) / (h * h);
    }
}

template <typename T, int N>
void alut<T, N>::getCurve(double& from, double& to, std::vector<double>& out)
{
    // The range is in the points' units, and dividing by inputScale brings it to the units
    // evaluate takes. Points from -1 to 1 at scale 1 are sampled from -1.5 in steps of 0.0002; the
    // end value 1.5 itself is not sampled.
    const double r = (rangeMax - rangeMin) / 4.0;
    from = (rangeMin - r) / inputScale;
    to = (rangeMax + r) / inputScale;
    out.clear();
    out.reserve(15000);
    if constexpr (std::is_same_v<T, float>)
    {
        const float f0 = static_cast<float>(from);
        const float step = static_cast<float>(to - from) * 6.666667e-5f;
        for (int i = 0; i < 15000; ++i)
            out.push_back(static_cast<double>(evaluate(f0 + static_cast<float>(i) * step)));
    }
    else
    {
        for (int i = 0; i < 15000; ++i)
            out.push_back(evaluate(from + i * (to - from) / 15000.0));
    }
}

template <typename T, int N>
void alut<T, N>::renderImage(juce::Array<mathkernelImage>& images, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    juce::Image img(juce::Image::ARGB, width, height, true);
    juce::Graphics g(img);
    g.fillAll(juce::Colours::black);

    juce::Path path;
    const double x0 = rangeMin / inputScale;
    const double step = (rangeMax - rangeMin) / (inputScale * width);
    for (int i = 0; i < width; ++i)
    {
        const float y = static_cast<float>(evaluate(static_cast<T>(x0 + i * step)));
        const float px = static_cast<float>(x0 + i * step);
        // Larger values are drawn higher.
        if (i == 0)
            path.startNewSubPath(px, -y);
        else
            path.lineTo(px, -y);
    }
    // The path is built in curve units and only now fitted to the image, with a margin of 3 pixels
    // all round. An image too small for that margin is still added, all black.
    const auto bounds = path.getBounds();
    if (width > 6 && height > 6 && bounds.getWidth() > 0.0f)
    {
        const float bh = bounds.getHeight() > 0.0f ? bounds.getHeight() : 1.0f;
        // A level curve has no height to scale by. Moving its top up by 0.5 and using a height of
        // 1 puts the line halfway down: at height 106, 0.5 * 100 + 3 = 53.
        const float by = bounds.getHeight() > 0.0f ? bounds.getY() : bounds.getY() - 0.5f;
        path.applyTransform(juce::AffineTransform::translation(-bounds.getX(), -by)
                                .scaled((width - 6.0f) / bounds.getWidth(), (height - 6.0f) / bh)
                                .translated(3.0f, 3.0f));
        g.setColour(juce::Colours::white);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    images.add({ img, {}, {} });
}

template <typename T, int N>
void alut<T, N>::setSecondCurveFrom(alut& other)
{
    // Both curves on the knots of either inside this curve's span: sampled at this curve's
    // knots alone, the other curve's own bends (a sagged supply saturates at another input)
    // would fall between them.
    std::vector<double> at;
    for (int i = 0; i < knotCount; ++i)
        at.push_back(static_cast<double>(evalKnots[i]));
    const auto own = at;
    for (int i = 0; i < other.knotCount && own.size() > 1; ++i)
        if (const double x = static_cast<double>(other.evalKnots[i]); x > own.front() && x < own.back())
            at.push_back(x);
    // This curve's knots already rise, so only the added tail is sorted before the merge. Knots 0,
    // 2, 4 here and 1, 2, 5 in the other give 0, 1, 2, 4: the 5 lies outside the span and the 2 is
    // taken once.
    std::sort(at.begin() + (std::ptrdiff_t) own.size(), at.end());
    std::inplace_merge(at.begin(), at.begin() + (std::ptrdiff_t) own.size(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    if (at.size() > static_cast<size_t>(N - 1))
        at = own;   // no room: this curve's knots alone
    const int n = static_cast<int>(at.size());
    if (at.size() > own.size())
    {
        // The first curve is sampled from itself and fitted again on the joint knots, because both
        // rows share one set of bounds. The samples must be complete before the new fit overwrites
        // the row they come from.
        std::vector<double> mine;
        for (const double x : at)
            mine.push_back(static_cast<double>(evaluate(static_cast<T>(x))));
        clear();
        for (int i = 0; i < n; ++i)
            addPoint(at[(size_t) i], mine[(size_t) i]);
        fitSpline(kindLinear, kindNatural, kindAkima, 1.0, 0.0, true);
    }
    // From here the stored points are the other curve's samples. The scale of 1 is right because
    // the knots were already scaled by buildSpline. Reading other fills its cache for reader 0, so
    // it must not be in use on another thread.
    clear();
    for (int i = 0; i < n; ++i)
        addPoint(at[(size_t) i], static_cast<double>(other.evaluate(static_cast<T>(at[(size_t) i]))));
    fitSpline(kindLinear, kindNatural, kindAkima, 1.0, 0.0, false);
    // the knots the first curve was fitted on stay; fitSpline counted the same knots again
    setKnotCount(n);
}

// The member bodies above are visible only in this source file, so a new type or size needs its
// own line here or it will not link.
template class alut<float, 50>;
template class alut<double, 50>;
template class alut<double, 42>;
template class alut<float, 256>;
template class alut<double, 256>;
template class alut<float, 512>;
template class alut<double, 512>;
