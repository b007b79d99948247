/*
 * Turns level curves into FIR design points and derives an equaliser that brings one signal's
 * spectrum towards another's. Smoothing, peak shifting and the cabinet target work on the
 * normalised dB values and rewrite the linear ones from them. The designer sums magnitude spectra
 * of model and target signals; design() then makes their ratio a bounded correction curve and a
 * trimmed kernel, so signals have to be added before it and the results read after it. The cabinet
 * target function sets equaliser magnitudes against the built-in cabinet curve, with the help of
 * the smoothing and shifting functions.
 */
#include "belvotrix/fitting/response.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace qevTQ::fitting
{
namespace
{
// Gives the plain and the normalised level the same value, so db must already be relative to the
// peak if the caller wants a truly normalised point. -20 dB becomes a linear 0.1.
FirDesignPoint pointAt(float f, float db)
{
    FirDesignPoint p;
    p.frequency = f;
    p.levelDb = p.normalisedLevelDb = db;
    p.levelLinear = p.normalisedLevelLinear = std::pow(10.0f, db / 20);
    return p;
}

// The strict comparison lets the first of several equal maxima win. An empty list gives 0, which
// is then not a valid index.
size_t firstMaximum(const std::vector<FirDesignPoint>& p)
{
    size_t best = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i].normalisedLevelDb > p[best].normalisedLevelDb)
            best = i;
    return best;
}

// The reference cabinet: multiples of 44100 / 4096 Hz and their levels in dB.
constexpr float cabinetTable[][2] = { { 1, -6.462f },     { 2, -5.881f },     { 3, -5.168f },     { 4, -4.373f },
                                      { 5, -3.543f },     { 6, -2.723f },     { 7, -1.951f },     { 8, -1.265f },
                                      { 9, -0.699f },     { 10, -0.282f },    { 20, -0.041f },    { 30, 0 },
                                      { 40, -0.179f },    { 50, -0.594f },    { 60, -1.258f },    { 70, -2.182f },
                                      { 80, -3.372f },    { 90, -4.831f },    { 100, -6.559f },   { 200, -8.553f },
                                      { 300, -10.805f },  { 400, -13.305f },  { 500, -16.039f },  { 600, -18.992f },
                                      { 700, -22.140f },  { 800, -25.463f },  { 900, -28.931f },  { 1100, -32.514f },
                                      { 1200, -36.180f }, { 1300, -39.889f }, { 1400, -43.603f }, { 1500, -47.275f },
                                      { 1600, -50.860f }, { 1700, -54.307f }, { 1800, -57.561f }, { 1900, -60.565f },
                                      { 2000, -63.258f } };
}   // namespace

void normaliseResponse(std::vector<FirDesignPoint>& points)
{
    float top = -10000;
    // The peak must be known before any point changes, hence two passes: levels of -3 and -9 dB
    // become 0 and -6 dB. An empty list stays empty.
    for (const auto& p : points)
        top = std::max(top, p.levelDb);
    for (auto& p : points)
    {
        p.normalisedLevelDb = p.levelDb - top;
        p.normalisedLevelLinear = std::pow(10.0f, p.normalisedLevelDb / 20);
    }
}

std::vector<FirDesignPoint> smoothResponse(const std::vector<FirDesignPoint>& points, int degree)
{
    const Eigen::Index n = Eigen::Index(points.size());
    if (n == 0)
        return {};
    Eigen::MatrixXd A(n, degree + 1);
    Eigen::VectorXd y(n);
    for (Eigen::Index i = 0; i < n; ++i)
    {
        // The fit runs over the point's index, not its frequency, so unevenly spaced frequencies
        // count equally. Scaling to 0 up to just below 1 keeps high powers small; four points give
        // 0, 0.25, 0.5 and 0.75.
        const double x = double(i) / double(n);
        double power = 1;
        for (int j = 0; j <= degree; ++j, power *= x)
            A(i, j) = power;
        y(i) = points[size_t(i)].normalisedLevelDb;
    }
    // The pivoting QR solves the least-squares problem directly on A. A * c evaluates the
    // polynomial at the same points, and subtracting its maximum puts the peak at 0 dB.
    const Eigen::VectorXd c = A.colPivHouseholderQr().solve(y);
    const Eigen::VectorXd v = A * c;
    const double top = v.maxCoeff();
    std::vector<FirDesignPoint> out;
    out.reserve(points.size());
    for (Eigen::Index i = 0; i < n; ++i)
        out.push_back(pointAt(points[size_t(i)].frequency, float(v(i) - top)));
    return out;
}

void smoothAbove9k(std::vector<FirDesignPoint>& points)
{
    const auto S = smoothResponse(points, 4);
    // j keeps the list's length when no frequency exceeds 9000 Hz. The offset is then 0 and the
    // loop below leaves the normalised curve unchanged.
    size_t j = points.size();
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].frequency > 9000)
        {
            j = i;
            break;
        }
    // The offset makes both curves meet at j: with the smoothed curve at -3 dB and the point at -5
    // dB it is 2, and -3 - 2 gives the point its old -5 dB.
    const float delta = j < points.size() ? S[j].normalisedLevelDb - points[j].normalisedLevelDb : 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        auto& p = points[i];
        if (i < j)
        {
            // The plain levels below the joint also move to the normalised reference, otherwise
            // they would jump at j.
            p.levelDb = p.normalisedLevelDb;
            p.levelLinear = std::pow(10.0f, p.levelDb / 20);
        }
        else
        {
            p.levelDb = p.normalisedLevelDb = S[i].normalisedLevelDb - delta;
            p.levelLinear = p.normalisedLevelLinear = std::pow(10.0f, p.levelDb / 20);
        }
    }
}

std::vector<FirDesignPoint> ratioResponse(const std::vector<FirDesignPoint>& small,
                                          const std::vector<FirDesignPoint>& full, bool lowCut, float a)
{
    if (small.size() != full.size())
        return {};
    std::vector<FirDesignPoint> out;
    float R = 0;
    for (size_t i = 0; i < small.size(); ++i)
    {
        const float f = small[i].frequency;
        float s = small[i].levelLinear;
        const float g = full[i].levelLinear;
        // Where the ratio would exceed 1 below 32 Hz, s becomes g * a, so for a nonzero g the
        // quotient comes out as a.
        if (lowCut && f < 32 && g < s)
            s = g * a;
        FirDesignPoint p;
        p.frequency = f;
        // A zero denominator gives a linear ratio of 0, whose dB value is minus infinity.
        p.levelLinear = g != 0 ? s / g : 0.0f;
        p.levelDb = 20 * std::log10(p.levelLinear);
        R = std::max(R, p.levelLinear);
        out.push_back(p);
    }
    for (auto& p : out)
    {
        p.normalisedLevelLinear = R > 0 ? p.levelLinear / R : 0.0f;
        p.normalisedLevelDb = 20 * std::log10(p.normalisedLevelLinear);
    }
    return out;
}

void peakShift(std::vector<FirDesignPoint>& points, int shift)
{
    const int64_t n = int64_t(points.size());
    if (shift == 0 || n < 3)
        return;
    const int64_t b = int64_t(firstMaximum(points));
    // With the new peak index held within 1 to n - 1, neither j nor n - j can be zero in the
    // divisions below.
    const int64_t j = std::clamp<int64_t>(b + shift, 1, n - 1);
    // The old curve is copied because the loop below overwrites points while it still reads
    // earlier and later values.
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    for (int64_t k = 0; k < n; ++k)
        v[size_t(k)] = points[size_t(k)].normalisedLevelDb;
    auto at = [&](double x) {
        const int64_t i = int64_t(std::floor(x));
        if (i < 0)
            return v[0];
        if (i >= n - 2)
            return v.back();
        const double t = x - double(i);
        return float((1 - t) * v[size_t(i)] + t * v[size_t(i + 1)]);
    };
    for (int64_t k = 0; k < n; ++k)
    {
        // Maps each new index back to an old one, linearly on both sides of the peak, so that j
        // reads b. With n = 10, b = 4 and j = 6, index 3 reads 2 and index 8 reads 4 + 2 * 6 / 4 =
        // 7.
        const double x =
            k < j ? double(k) * double(b) / double(j) : double(b) + double(k - j) * double(n - b) / double(n - j);
        const float value = at(x);
        auto& p = points[size_t(k)];
        p.levelDb = p.normalisedLevelDb = value;
        p.levelLinear = p.normalisedLevelLinear = std::pow(10.0f, value / 20);
    }
}

// The sums start as ones, so a side that never gets a signal counts as a flat spectrum. Curves
// hold fftLength / 2 bins, the transform buffers the full length.
EqMatchDesigner::EqMatchDesigner(float sampleRate, uint32_t fftLength)
    : rate(sampleRate), N(fftLength), modelSum(fftLength / 2, 1.0), targetSum(fftLength / 2, 1.0), C(fftLength / 2, 1.0)
{
    analyser.prepare(sampleRate, fftLength, 2);
    transform.size = fftLength;
    reOut.assign(fftLength, 0.0);
    imOut.assign(fftLength, 0.0);
}

// Blocks do not overlap and the rest is dropped: with N = 1024, 3000 samples give two blocks. Only
// the first block of a side clears the initial ones; later calls add to the same sum.
void EqMatchDesigner::feed(const std::vector<double>& x, std::vector<double>& sum, int& blocks)
{
    std::vector<float> block(N);
    for (size_t start = 0; start + N <= x.size(); start += N)
    {
        for (uint32_t i = 0; i < N; ++i)
            block[i] = float(x[start + i]);
        analyser.analyse(block.data());
        if (blocks == 0)
            std::fill(sum.begin(), sum.end(), 0.0);
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] += analyser.magnitudes[k];
        ++blocks;
    }
}

// The result goes to separate buffers and is copied back, so callers can treat the call as in
// place. Both vectors must hold N values.
void EqMatchDesigner::fft(std::vector<double>& re, std::vector<double>& im, bool inverse)
{
    transform.transform(inverse, re.data(), im.data(), reOut.data(), imOut.data(), 1.0);
    re = reOut;
    im = imOut;
}

void EqMatchDesigner::design(double amount)
{
    const size_t half = N / 2;
    for (size_t k = 0; k < half; ++k)
    {
        double w = targetSum[k];
        // Fades the target in over the lowest bins with a raised cosine, from 0 at bin 0 to 1 at
        // bin 19, and out over the top 1000 bins with a cube: 500 bins before the end the factor
        // is 0.125.
        if (k <= 19)
            w *= (1 - std::cos(double(k) * M_PI / 19)) / 2;
        if (double(k) > double(half) - 1000)
            w *= std::pow((double(half) - double(k)) / 1000.0, 3);
        // Blends the ratio with 1 by amount, so amount 0 leaves a flat correction. A model bin of
        // zero cannot be divided by and is left uncorrected.
        C[k] = modelSum[k] != 0 ? w / modelSum[k] * amount + (1 - amount) : 1.0;
    }
    auto binOf = [&](double hz) { return std::clamp<size_t>(size_t(double(N) * hz / rate), 1, half); };
    const size_t b1 = binOf(1000);
    double weighted = 0, weights = 0;
    for (size_t k = 1; k < b1; ++k)
    {
        // The weights fall from 1 at bin 1 towards 0.1 near 1000 Hz, so the lowest bins dominate
        // the mean. Ten times that mean is the limit L.
        const double g = b1 > 1 ? std::pow(0.1, double(k - 1) / double(b1 - 1)) : 1.0;
        weighted += g * C[k];
        weights += g;
    }
    const double L = 10.0 * (weights > 0 ? weighted / weights : 1.0);
    for (auto& c : C)
        if (c > L)
            c = L + 100 * std::log(1 + (c - L) * 0.01);
    // From 15000 Hz up, no bin may exceed the largest one between 5000 and 15000 Hz, and negative
    // values become 0.
    const size_t h = binOf(15000), e = binOf(5000);
    double G = 0;
    for (size_t k = e; k < h; ++k)
        G = std::max(G, C[k]);
    for (size_t k = h; k < half; ++k)
        C[k] = C[k] > G ? G : std::max(C[k], 0.0);
    double peak = 0;
    for (const double c : C)
        peak = std::max(peak, std::fabs(c));
    if (peak > 0)
        for (auto& c : C)
            c /= peak;
    // The logarithm below needs positive values; the floor sits 128 dB under the peak that was
    // just scaled to 1.
    const double floor = std::pow(10.0, -6.4);
    for (auto& c : C)
        c = std::max(c, floor);

    // Minimum phase through the real cepstrum of ln C.
    std::vector<double> re(N), im(N, 0.0);
    for (size_t k = 0; k < N; ++k)
    {
        // Mirrors the half curve to the full length, as a real signal's spectrum requires. Bin N /
        // 2 has no entry in C and reuses the last one.
        const size_t m = k < half ? k : N - k;
        re[k] = std::log(C[std::min(m, half - 1)]);
    }
    // the transform's inverse already scales by 1/N
    fft(re, im, true);
    for (size_t k = 0; k < N; ++k)
        im[k] = 0;
    // Folds the cepstrum onto its first half: the mirrored half is zeroed and its counterpart
    // doubled, while entry 0 stays single. This is what gives the log spectrum its minimum phase
    // after the forward transform.
    for (size_t k = 1; k < half; ++k)
    {
        re[k] *= 2;
        re[N - k] = 0;
    }
    re[half] = re[half];
    fft(re, im, false);
    std::vector<double> hr(N), hi(N);
    for (size_t k = 0; k < N; ++k)
    {
        // The real part is now the log magnitude and the imaginary part the phase, so the
        // exponential restores the complex spectrum.
        const double mag = std::exp(re[k]);
        hr[k] = mag * std::cos(im[k]);
        hi[k] = mag * std::sin(im[k]);
    }
    fft(hr, hi, true);
    std::vector<double> taps(N);
    double top = 0;
    for (size_t i = 0; i < N; ++i)
    {
        taps[i] = hr[i];
        top = std::max(top, std::fabs(taps[i]));
    }
    const double threshold = top * std::pow(10.0, -64.0 / 20);
    size_t first = 0, last = 0;
    bool found = false;
    for (size_t i = 0; i < N; ++i)
        if (std::fabs(taps[i]) > threshold)
        {
            if (! found)
                first = i;
            last = i;
            found = true;
        }
    if (! found)
        first = last = 0;
    // Keeps the span from the first to the last tap within 64 dB of the largest; quieter taps
    // between them stay. At least one tap remains.
    kernelFloat.assign(taps.begin() + std::ptrdiff_t(first), taps.begin() + std::ptrdiff_t(last) + 1);
    // A half cosine fades the last quarter so that the cut leaves no step. Of 400 taps, tap 300
    // keeps its value and tap 350 is halved.
    const size_t quarter = kernelFloat.size() / 4;
    if (quarter > 0)
        for (size_t i = 0; i < quarter; ++i)
        {
            const double t = double(i) / double(quarter);
            kernelFloat[kernelFloat.size() - quarter + i] *= float((std::cos(M_PI * t) + 1) / 2);
        }
}

std::vector<float> EqMatchDesigner::magnitudes512() const
{
    std::vector<float> out(512, 0.0f);
    // 4096 bins give groups of 8. With fewer than 512 bins each group is one bin and the entries
    // past the end stay 0.
    const size_t group = std::max<size_t>(1, C.size() / 512);
    for (size_t g = 0; g < 512; ++g)
    {
        double s = 0;
        for (size_t i = 0; i < group && g * group + i < C.size(); ++i)
            s += C[g * group + i];
        out[g] = float(s / double(group));
    }
    out[0] = 1e-12f;
    return out;
}

std::vector<float> EqMatchDesigner::taps1024() const
{
    std::vector<float> out(1024, 0.0f);
    std::copy_n(kernelFloat.begin(), std::min<size_t>(1024, kernelFloat.size()), out.begin());
    return out;
}

std::vector<FirDesignPoint> minusCabTarget(const std::vector<float>& K, const std::vector<FirDesignPoint>& P,
                                           float sampleRate, float& ratio)
{
    ratio = 1;
    if (P.empty() || K.empty())
        return {};
    std::vector<FirDesignPoint> C;
    for (const auto& row : cabinetTable)
        C.push_back(pointAt(row[0] * 44100.0f / 4096.0f, row[1]));
    // A curve of equal length is used index by index. Otherwise each point takes the first table
    // entry at or above its frequency, or the last one beyond the table, and the steps are
    // smoothed.
    if (P.size() != C.size())
    {
        std::vector<FirDesignPoint> resampled;
        for (const auto& p : P)
        {
            float v = C.back().levelLinear;
            for (const auto& c : C)
                if (c.frequency >= p.frequency)
                {
                    v = c.normalisedLevelLinear;
                    break;
                }
            resampled.push_back(pointAt(p.frequency, 20 * std::log10(v)));
        }
        C = smoothResponse(resampled, 5);
    }
    std::vector<FirDesignPoint> E;
    for (const auto& p : P)
    {
        size_t i = 0;
        while (i + 1 < K.size() && double(i) * sampleRate / 512.0 < p.frequency)
            ++i;
        // The floor corresponds to -240 dB; a zero magnitude would put minus infinity into the fit
        // and spoil every coefficient.
        const float k = std::max(K[i], 1e-12f);
        E.push_back(pointAt(p.frequency, 20 * std::log10(k)));
    }
    const auto Ehat = smoothResponse(E, 5);
    const size_t o = firstMaximum(Ehat), u = firstMaximum(C);
    // Moves the cabinet's peak onto the equaliser's, so that the subtraction below compares
    // aligned curves.
    peakShift(C, int(o) - int(u));
    for (size_t x = 0; x < C.size(); ++x)
        if (C[x].frequency > 9500)
        {
            // Only the first point above 9500 Hz decides. If the cabinet lies lower there, the
            // factor lifts it to the equaliser: -20 against -10 dB gives 0.5. A cabinet level of 0
            // dB would divide by zero.
            if (C[x].normalisedLevelDb < Ehat[x].normalisedLevelDb && C[x].normalisedLevelDb != 0)
            {
                const float f = std::fabs(Ehat[x].normalisedLevelDb) / std::fabs(C[x].normalisedLevelDb);
                for (size_t i = C.size() - 1; i > u; --i)
                {
                    C[i].normalisedLevelDb *= f;
                    C[i].normalisedLevelLinear = std::pow(10.0f, C[i].normalisedLevelDb / 20);
                }
            }
            break;
        }
    std::vector<FirDesignPoint> D = E;
    for (size_t i = 0; i < D.size(); ++i)
    {
        // Subtracting dB divides the linear levels. Only the normalised fields are updated, which
        // suffices because the smoothing reads no other level.
        D[i].normalisedLevelDb = E[i].normalisedLevelDb - C[i].normalisedLevelDb;
        D[i].normalisedLevelLinear = std::pow(10.0f, D[i].normalisedLevelDb / 20);
    }
    auto target = smoothResponse(D, 5);
    double meanE = 0, meanT = 0;
    for (size_t i = 0; i < E.size(); ++i)
    {
        meanE += E[i].normalisedLevelLinear;
        meanT += target[i].normalisedLevelLinear;
    }
    // Both sums cover the same number of points, so their quotient equals that of the means.
    ratio = meanT > 0 ? float(meanE / meanT) : 1.0f;
    return target;
}
}   // namespace qevTQ::fitting
