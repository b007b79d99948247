/*
 * Fits a digital filter to analog poles and zeros and hands its coefficients to the running
 * filter. loadFromAnalysis cancels and orders the roots, moves them to the z plane, multiplies
 * them out into sections of one or two poles and accepts the result only if it matches the
 * reference response. That fills the working block alone; commitCoefficients has to follow, and
 * swaps the block in, glides to it or cross-fades. Conjugate roots must stay next to each other
 * throughout, because sections are cut from the front of the lists two roots at a time.
 */
#include "common/circuits/dsp/polefilter.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Horner's scheme with the constant term first: { 2, -3, 1 } at x = 3 runs through 1, 0 and 2. An
// empty list gives 0.
pzComplex evaluatePolynomial(const std::vector<pzComplex>& coefficients, pzComplex x)
{
    pzComplex r(0.0, 0.0);
    for (size_t i = coefficients.size(); i-- > 0;)
        r = r * x + coefficients[i];
    return r;
}

// Multiplies by (x - r) for one root at a time. The result has its constant term first and a
// leading 1: roots 1 and 2 give { -1, 1 } and then { 2, -3, 1 }. No roots give { 1 }.
std::vector<pzComplex> polynomialFromRoots(const std::vector<pzComplex>& roots)
{
    std::vector<pzComplex> c { pzComplex(1.0, 0.0) };
    for (const pzComplex& r : roots)
    {
        std::vector<pzComplex> next(c.size() + 1, pzComplex(0.0, 0.0));
        for (size_t i = 0; i < c.size(); ++i)
        {
            next[i + 1] += c[i];
            next[i] -= r * c[i];
        }
        c.swap(next);
    }
    return c;
}

// Removes the roots it uses from the caller's list, so repeated calls walk through it. With one
// root left the result is first order, with none it is the constant 1.
std::vector<pzComplex> polynomialFromFirstTwoRoots(std::vector<pzComplex>& roots)
{
    const size_t take = std::min<size_t>(2, roots.size());
    std::vector<pzComplex> firstTwo(roots.begin(), roots.begin() + static_cast<long>(take));
    roots.erase(roots.begin(), roots.begin() + static_cast<long>(take));
    return polynomialFromRoots(firstTwo);
}

namespace
{
double relativeChange(double a, double b) noexcept
{
    const double diff = std::abs(a - b);
    const double smaller = std::min(a, b);
    return std::abs(smaller != 0.0 ? diff / smaller : diff);
}

bool beyondRange(pzComplex v, double limit) noexcept
{
    return std::abs(v.real()) > limit || std::abs(v.imag()) > limit;
}

// The ordering adds a root's conjugate when its digital image is not real.
bool listedAsPair(pzComplex s, double rate) noexcept
{
    return mapRootToDigital(s, rate).imag() != 0.0;
}

// Index of the root whose digital image has the largest radius (first of equals).
int largestImage(const std::vector<pzComplex>& roots, double rate, bool onlyNonReal)
{
    int best = -1;
    double bestRadius = 0.0;
    for (size_t i = 0; i < roots.size(); ++i)
    {
        const pzComplex img = mapRootToDigital(roots[i], rate);
        if (onlyNonReal && img.imag() == 0.0)
            continue;
        const double r = std::abs(img);
        // The strict comparison keeps the first of equal radii, so the order of the input decides
        // ties and the same roots give the same sections again.
        if (best < 0 || r > bestRadius)
        {
            best = static_cast<int>(i);
            bestRadius = r;
        }
    }
    return best;
}

// Index of the root whose image is nearest to `target` (an image), first of equals.
int nearestImage(const std::vector<pzComplex>& roots, pzComplex target, double rate, bool onlyNonReal)
{
    int best = -1;
    double bestDistance = 0.0;
    for (size_t i = 0; i < roots.size(); ++i)
    {
        const pzComplex img = mapRootToDigital(roots[i], rate);
        if (onlyNonReal && img.imag() == 0.0)
            continue;
        const double d = std::abs(img - target);
        if (best < 0 || d < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

pzComplex takeAt(std::vector<pzComplex>& list, int index)
{
    const pzComplex v = list[static_cast<size_t>(index)];
    list.erase(list.begin() + index);
    return v;
}

// Takes the largest remaining root of `from` into `orderedFrom` (with its
// conjugate when `pairs`), followed by its partner(s) from `other`.
void orderPairs(std::vector<pzComplex>& from, std::vector<pzComplex>& other, std::vector<pzComplex>& orderedFrom,
                std::vector<pzComplex>& orderedOther, double rate)
{
    // Each turn moves one non-real root out of the list, so the loop ends when only real ones, or
    // none, are left.
    for (;;)
    {
        const int i = largestImage(from, rate, true);
        if (i < 0)
            break;
        const pzComplex r = takeAt(from, i);
        orderedFrom.push_back(r);
        // The analysed lists hold one root for each conjugate pair; here the second one is written
        // out, directly behind the first.
        orderedFrom.push_back(std::conj(r));
        const pzComplex img = mapRootToDigital(r, rate);
        const int j = nearestImage(other, img, rate, true);
        if (j >= 0)
        {
            const pzComplex z = takeAt(other, j);
            orderedOther.push_back(z);
            orderedOther.push_back(std::conj(z));
        }
        else
        {
            // A pair needs two partners. With no non-real root left on the other side, up to two
            // real ones are taken, each the nearest that remains.
            for (int k = 0; k < 2; ++k)
            {
                const int n = nearestImage(other, img, rate, false);
                if (n < 0)
                    break;
                orderedOther.push_back(takeAt(other, n));
            }
        }
    }
}

void orderSingles(std::vector<pzComplex>& from, std::vector<pzComplex>& other, std::vector<pzComplex>& orderedFrom,
                  std::vector<pzComplex>& orderedOther, double rate)
{
    while (!from.empty())
    {
        const int i = largestImage(from, rate, false);
        const pzComplex r = takeAt(from, i);
        orderedFrom.push_back(r);
        const int j = nearestImage(other, mapRootToDigital(r, rate), rate, false);
        // If the other list has run out, the root stays without a partner; setFromPoleZero later
        // evens out the counts with roots at the origin.
        if (j >= 0)
            orderedOther.push_back(takeAt(other, j));
    }
}
} // namespace

// Compares by position, so both lists need the same ordering. The result is the largest relative
// change of a real or imaginary part, and lists of different length count as infinitely far apart.
double rootSetDistance(const std::vector<pzComplex>& a, const std::vector<pzComplex>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        largest = std::max(largest, relativeChange(a[i].real(), b[i].real()));
        largest = std::max(largest, relativeChange(a[i].imag(), b[i].imag()));
    }
    return largest;
}

template <typename T, int S, int N>
polefilter_base<T, S, N>::polefilter_base()
{
    // Every block starts as a cascade of no sections with gain 1, for which blockMagnitude gives 1
    // at every frequency.
    for (auto& b : blocks)
    {
        for (auto& sec : b.k)
            for (T& v : sec)
                v = T(0);
        b.gain = T(1);
        b.numPoles = 0;
        b.numSections = 0;
    }
    clearHistory(activeHistory);
    clearHistory(incomingHistory);
    refreshDispatch();
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::clearHistory(nodeHistory* h) noexcept
{
    for (int j = 0; j < maxNodes; ++j)
        for (int c = 0; c < channelSlots; ++c)
            h[j].z1[c] = h[j].z2[c] = T(0);
}

pzComplex mapRootToDigital(pzComplex s, double rate) noexcept
{
    // Close to exp(s / rate) for small s, but tanh bends the whole s plane into angles within pi
    // and radii from exp(-pi) to exp(pi). At 48 kHz, s = -1000 gives a radius of about 0.979. A
    // negative real part ends inside the unit circle, and a real root keeps an imaginary part of
    // exactly 0, which the tests for pairs rely on.
    const double pi = std::numbers::pi;
    const double radius = std::exp(pi * std::tanh(s.real() / (pi * rate)));
    const double phi = pi * std::tanh(s.imag() / (pi * rate));
    return pzComplex(radius * std::cos(phi), radius * std::sin(phi));
}

template <typename T, int S, int N>
bool polefilter_base<T, S, N>::loadFromAnalysis(double rate, const std::vector<pzComplex>& poles,
                                                const std::vector<pzComplex>& zeros,
                                                const std::vector<double>& referenceHz,
                                                const std::vector<pzComplex>& referenceResponse, int toleranceStep)
{
    orderedPoles.clear();
    orderedZeros.clear();
    digitalPoles.clear();
    digitalZeros.clear();
    referenceMagnitudes.clear();
    referencePhasors.clear();
    referenceFrequencies.clear();
    valid = false;

    analysedPoles.clear();
    analysedZeros.clear();
    for (const pzComplex& p : poles)
        if (!beyondRange(p, 1e15))
            analysedPoles.push_back(p);
    // Zeros far into the right half plane are dropped along with the out-of-range ones; poles have
    // no such extra limit.
    for (const pzComplex& z : zeros)
        if (!beyondRange(z, 1e15) && !(z.real() > 1e6))
            analysedZeros.push_back(z);

    const size_t points = std::min(referenceHz.size(), referenceResponse.size());
    for (size_t i = 0; i < points; ++i)
    {
        // Only the reference up to a quarter of the rate is compared, 12 kHz at 48 kHz. The
        // negated test drops NaN frequencies as well.
        if (!(referenceHz[i] <= rate / 4.0))
            continue;
        const double mag = std::abs(referenceResponse[i]);
        referenceMagnitudes.push_back(mag);
        referencePhasors.push_back(mag > 0.0 ? referenceResponse[i] / mag : pzComplex(1.0, 0.0));
        referenceFrequencies.push_back(referenceHz[i]);
    }

    // Has to be set before the cancellation, whose pair tests and ordering map the roots at this
    // rate.
    sampleRate = rate;
    cancelPoleZeroPairs();

    coefficientBlock& w = blocks[workingBlock];
    // Attempt 0 uses the poles as they are; attempt k replaces the k-th negative real pole. The
    // search stops at the first design that passes, or when setFromPoleZero has no candidate left,
    // and then the result is false.
    for (int k = 0;; ++k)
    {
        w.gain = T(1);
        w.numPoles = 0;
        w.numSections = 0;
        digitalPoles.clear();
        digitalZeros.clear();
        if (!setFromPoleZero(k))
            break;
        buildSections(toleranceStep);
        if (valid)
            break;
    }
    return valid;
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::cancelPoleZeroPairs()
{
    for (size_t i = 0; i < analysedPoles.size();)
    {
        const pzComplex p = analysedPoles[i];
        const double m = std::abs(p);
        bool cancelled = false;
        for (size_t j = 0; j < analysedZeros.size(); ++j)
        {
            // A non-real root stands for its conjugate too: cancelled against a real
            // root it would take two roots for one.
            if (listedAsPair(p, sampleRate) != listedAsPair(analysedZeros[j], sampleRate))
                continue;
            const double d = std::abs(p - analysedZeros[j]);
            const double rel = m != 0.0 ? d / m : d;
            // Cancels when the distance is under 1e-4 of the pole's magnitude, or under 3 for
            // poles close to the origin. A pole at -1000 meets a zero at -1000.05 (5e-5), and a
            // pole at -5 meets a zero at -7.
            if (rel < 1e-4 || (m < 20.0 && d < 3.0))
            {
                analysedPoles.erase(analysedPoles.begin() + static_cast<long>(i));
                analysedZeros.erase(analysedZeros.begin() + static_cast<long>(j));
                cancelled = true;
                break;
            }
        }
        if (!cancelled)
            ++i;
    }

    // Non-real roots go first, poles and then zeros, so that they claim their partners before the
    // real ones are handed out singly. The calls empty both analysed lists.
    orderPairs(analysedPoles, analysedZeros, orderedPoles, orderedZeros, sampleRate);
    orderPairs(analysedZeros, analysedPoles, orderedZeros, orderedPoles, sampleRate);
    orderSingles(analysedPoles, analysedZeros, orderedPoles, orderedZeros, sampleRate);
    orderSingles(analysedZeros, analysedPoles, orderedZeros, orderedPoles, sampleRate);
}

template <typename T, int S, int N>
bool polefilter_base<T, S, N>::setFromPoleZero(int attempt)
{
    int unstable = -1;
    int negativeReal = 0;
    for (size_t i = 0; i < orderedPoles.size(); ++i)
    {
        const pzComplex p = orderedPoles[i];
        if (unstable < 0 && p.real() > 0.0 && p.real() < 628000.0)
            unstable = static_cast<int>(i);
        if (p.real() < -0.01 && p.imag() == 0.0)
            ++negativeReal;
    }
    // Replacing needs an unstable pole to drop and at least `attempt` negative real poles; this is
    // what ends the search in loadFromAnalysis.
    if (attempt >= 1 && (unstable < 0 || negativeReal < attempt))
        return false;

    digitalPoles.clear();
    digitalZeros.clear();
    const double b = unstable >= 0 ? orderedPoles[static_cast<size_t>(unstable)].real() : 0.0;
    int negativeSeen = 0;
    for (size_t i = 0; i < orderedPoles.size(); ++i)
    {
        const pzComplex p = orderedPoles[i];
        if (attempt >= 1)
        {
            if (static_cast<int>(i) == unstable)
                continue;
            if (p.real() < -0.01 && p.imag() == 0.0 && ++negativeSeen == attempt)
            {
                // The k-th negative real pole becomes a complex pair that stands in
                // for the dropped unstable one.
                const double c = p.real();
                // With poles at 200, -1000 and -5000, attempt 1 drops 200 and turns -1000 into
                // -1000 +/- 1200j. One pole goes and one becomes two, so the count stays at three.
                const pzComplex up = mapToDigital(pzComplex(c, std::abs(c) + b), sampleRate);
                const pzComplex down = mapToDigital(pzComplex(c, -(std::abs(c) + b)), sampleRate);
                // Both go to the front, side by side, so that buildSections takes them into the
                // same section.
                if (!beyondRange(up, 1e15))
                    digitalPoles.insert(digitalPoles.begin(), up);
                if (!beyondRange(down, 1e15))
                    digitalPoles.insert(digitalPoles.begin(), down);
                continue;
            }
        }
        const pzComplex z = mapToDigital(p, sampleRate);
        if (!beyondRange(z, 1e15))
            digitalPoles.push_back(z);
    }
    for (const pzComplex& zr : orderedZeros)
    {
        const pzComplex z = mapToDigital(zr, sampleRate);
        if (!beyondRange(z, 1e15))
            digitalZeros.push_back(z);
    }

    for (size_t i = 0; i < digitalPoles.size();)
    {
        bool removed = false;
        for (size_t j = 0; j < digitalZeros.size(); ++j)
        {
            // Roots that coincide after mapping would only add a section that does nothing. The
            // index stays put after a removal, so the next pole, often the conjugate, is tested at
            // the same place.
            if (std::abs(digitalPoles[i] - digitalZeros[j]) < 1e-10)
            {
                digitalPoles.erase(digitalPoles.begin() + static_cast<long>(i));
                digitalZeros.erase(digitalZeros.begin() + static_cast<long>(j));
                removed = true;
                break;
            }
        }
        if (!removed)
            ++i;
    }

    // A root at the origin has magnitude 1 everywhere on the unit circle, so padding alters delay
    // but not level. Equal counts give each pole a zero in buildSections and modelResponse.
    while (digitalPoles.size() < digitalZeros.size())
        digitalPoles.emplace_back(0.0, 0.0);
    while (digitalZeros.size() < digitalPoles.size())
        digitalZeros.emplace_back(0.0, 0.0);

    // A pole outside the unit circle would make the output grow without limit. Moving it to the
    // origin changes the response, and verifyResponse then judges the outcome if there is a
    // reference.
    for (pzComplex& p : digitalPoles)
        if (std::abs(p) > 1.0)
            p = pzComplex(0.0, 0.0);
    return true;
}

template <typename T, int S, int N>
bool polefilter_base<T, S, N>::buildSections(int toleranceStep)
{
    coefficientBlock& w = blocks[workingBlock];
    const int poles = static_cast<int>(digitalPoles.size());
    w.numSections = 0;
    if (poles > maxPoles)
    {
        // Beyond the storage: no filter from this design.
        w.numPoles = 0;
        valid = false;
        return false;
    }
    w.numPoles = poles;

    std::vector<pzComplex> zeros = digitalZeros;
    std::vector<pzComplex> polesLeft = digitalPoles;
    while (!polesLeft.empty())
    {
        const int m = static_cast<int>(std::min<size_t>(2, polesLeft.size()));
        const std::vector<pzComplex> zc = polynomialFromFirstTwoRoots(zeros);
        const std::vector<pzComplex> dc = polynomialFromFirstTwoRoots(polesLeft);
        T* k = w.k[w.numSections];
        // A first-order section writes just k[0] and k[2]; the others must not keep values from an
        // earlier design.
        for (int i = 0; i < 2 * N; ++i)
            k[i] = T(0);
        const double lead = dc[static_cast<size_t>(m)].real();
        for (int i = 0; i < m; ++i)
        {
            // Feedback terms are stored negated, ready to be added, and the numerator's leading 1
            // is implied. Poles 0.9 and 0.5 multiply out to { 0.45, -1.4, 1 }, so k[2] = -0.45 and
            // k[3] = 1.4. Taking real parts is exact only if a conjugate pair shares the section.
            const double zi = i < static_cast<int>(zc.size()) ? zc[static_cast<size_t>(i)].real() : 0.0;
            k[i] = static_cast<T>(zi / lead);
            k[2 + i] = static_cast<T>(-dc[static_cast<size_t>(i)].real() / lead);
        }
        ++w.numSections;
    }

    valid = true;
    deviation = 0.0;
    if (referenceFrequencies.empty())
        w.gain = T(1);
    else
        verifyResponse(toleranceStep);

    if (valid)
    {
        // Tells commitCoefficients that the roots moved too far to glide: another pole count, or a
        // coordinate that changed by more than its smaller value. Only valid designs become the
        // new point of comparison.
        changed = static_cast<int>(digitalPoles.size()) != static_cast<int>(previousPoles.size())
                  || rootSetDistance(digitalPoles, previousPoles) > 1.0
                  || rootSetDistance(digitalZeros, previousZeros) > 1.0;
        previousPoles = digitalPoles;
        previousZeros = digitalZeros;
    }
    return valid;
}

template <typename T, int S, int N>
pzComplex polefilter_base<T, S, N>::modelResponse(double hz) const
{
    // The same tanh bend that mapRootToDigital applies to s = 2 pi hz j, so a frequency and the
    // roots near it move together. At 48 kHz, 12 kHz lands at 1.45 rad instead of 1.57. The
    // section gain is left out, because verifyResponse derives it from this result.
    const pzComplex z = std::polar(1.0, std::numbers::pi * std::tanh(2.0 * hz / sampleRate));
    pzComplex h(1.0, 0.0);
    for (size_t i = 0; i < digitalPoles.size(); i += 2)
    {
        pzComplex num(1.0, 0.0), den(1.0, 0.0);
        for (size_t j = i; j < std::min(i + 2, digitalPoles.size()); ++j)
        {
            den *= z - digitalPoles[j];
            if (j < digitalZeros.size())
                num *= z - digitalZeros[j];
        }
        h *= num / den;
    }
    return h;
}

// Takes the mean ratio of reference to model as the gain and the worst departure from it as the
// deviation. Ratios 1.9 and 2.1 give gain 2 and deviation 2 / 1.9 = 1.053, which fails step 0
// (limit 1.05) and passes step 1 (1.1025). It needs at least one reference point.
template <typename T, int S, int N>
void polefilter_base<T, S, N>::verifyResponse(int toleranceStep)
{
    const size_t n = referenceFrequencies.size();
    std::vector<double> ratios(n);
    double sumRatios = 0.0;
    double sumPlus = 0.0, sumMinus = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const pzComplex h = modelResponse(referenceFrequencies[i]);
        const double mag = std::abs(h);
        const pzComplex phasor = mag > 0.0 ? h / mag : pzComplex(1.0, 0.0);
        ratios[i] = referenceMagnitudes[i] / mag;
        sumRatios += ratios[i];
        sumPlus += std::abs(phasor + referencePhasors[i]);
        sumMinus += std::abs(phasor - referencePhasors[i]);
    }
    double g = sumRatios / static_cast<double>(n);
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::max(ratios[i] / g, g / ratios[i]));
    if (std::isnan(worst))
        worst = std::numeric_limits<double>::infinity();
    // The model's phase is closer to the reversed reference than to the reference itself, so the
    // gain takes a minus sign.
    if (sumPlus < sumMinus)
        g = -g;

    deviation = worst;
    blocks[workingBlock].gain = static_cast<T>(g);
    // A model magnitude of 0 at a reference point makes the gain infinite or NaN, and the last
    // test rejects that design.
    valid = static_cast<float>(worst) <= static_cast<float>(std::pow(1.05, toleranceStep + 1)) && std::isfinite(g);
}

namespace
{
// The response magnitude of a coefficient block at z = e^{jw}.
template <typename Block>
double blockMagnitude(const Block& b, double w)
{
    const pzComplex z1 = std::polar(1.0, -w), z2 = z1 * z1;
    pzComplex h = (double) b.gain;
    for (int s = 0; s < b.numSections; ++s)
    {
        const auto& k = b.k[s];
        // An odd pole count leaves a single pole for the last section, whose coefficients sit in
        // k[0] and k[2].
        const bool firstOrder = s == b.numSections - 1 && b.numPoles % 2 == 1;
        if (firstOrder)
            h *= (1.0 + (double) k[0] * z1) / (1.0 - (double) k[2] * z1);
        else
            h *= (1.0 + (double) k[1] * z1 + (double) k[0] * z2) / (1.0 - (double) k[3] * z1 - (double) k[2] * z2);
    }
    return std::abs(h);
}

// Whether a linear glide of every coefficient from `from` to `to` keeps the response within
// the louder of its ends: sections that pair other roots at each end, interpolated, can
// leave a pole near z = 1 without its zero and lift the lows by tens of decibels on the way.
template <typename Block>
bool glideStaysWithinEnds(const Block& from, const Block& to, double sampleRate)
{
    constexpr int points = 48;
    constexpr double allowed = 1.12;   // 1 dB
    // Blocks of different shape have no matching coefficients to interpolate, so they count as
    // unfit for a glide.
    if (! (sampleRate > 0.0) || from.numSections != to.numSections || from.numPoles != to.numPoles)
        return false;
    // the blocks on the way, made once for every frequency
    Block between[4] = { from, from, from, from };
    int n = 0;
    for (const double t : { 0.125, 0.25, 0.5, 0.75 })
    {
        auto& b = between[n++];
        for (int s = 0; s < from.numSections; ++s)
            for (size_t c = 0; c < std::size(b.k[s]); ++c)
                b.k[s][c] = from.k[s][c] + (to.k[s][c] - from.k[s][c]) * t;
        b.gain = from.gain + (to.gain - from.gain) * t;
    }
    for (int i = 0; i < points; ++i)
    {
        // 10 Hz to nine tenths of the band, evenly on a log scale
        const double hz = 10.0 * std::pow(0.45 * sampleRate / 10.0, i / (points - 1.0));
        const double w = 2.0 * std::numbers::pi * hz / sampleRate;
        const double ends = std::max(blockMagnitude(from, w), blockMagnitude(to, w));
        // The negated comparison also refuses a glide when a magnitude comes out as NaN.
        for (const auto& b : between)
            if (! (blockMagnitude(b, w) <= allowed * ends))
                return false;
    }
    return true;
}
}   // namespace

// Returns true only when a cross-fade has been started; a glide, an immediate swap and an invalid
// design all return false. An invalid design leaves the active block as it was.
template <typename T, int S, int N>
bool polefilter_base<T, S, N>::commitCoefficients(int rampSamples)
{
    history();
    blocks[targetBlock] = blocks[workingBlock];
    bool crossfade = false;
    if (changed || blocks[activeBlock].numPoles != blocks[targetBlock].numPoles)
    {
        changed = false;
        // Without a ramp length there is nothing to fade over, and the new block is swapped in at
        // once.
        crossfade = rampSamples > 0;
        rampSamples = 0;
    }
    // a glide that would rise above both designs on its way cross-fades between them instead
    if (rampSamples > 0 && ! glideStaysWithinEnds(blocks[activeBlock], blocks[targetBlock], sampleRate))
    {
        crossfade = true;
        rampSamples = 0;
    }
    if (!valid)
        return false;

    if (crossfade)
    {
        // Fades over 0.9 seconds, 43200 samples at 48 kHz. The position starts one increment below
        // -1, so the first step lands on -1 and `counter` more reach +1. The incoming filter
        // starts with an empty history.
        counter = std::max(1, static_cast<int>(0.9 * sampleRate));
        blocks[incomingBlock] = blocks[workingBlock];
        clearHistory(incomingHistory);
        rampFlag = false;
        crossfadeIncrement = 2.0 / counter;
        crossfadePosition = -1.0 - crossfadeIncrement;
        refreshDispatch();
        return true;
    }
    if (rampSamples > 0)
    {
        counter = rampSamples;
        const coefficientBlock& a = blocks[activeBlock];
        const coefficientBlock& t = blocks[targetBlock];
        coefficientBlock& pos = blocks[rampPositionBlock];
        coefficientBlock& inc = blocks[rampIncrementBlock];
        for (int s = 0; s < t.numSections; ++s)
            for (int i = 0; i < 2 * N; ++i)
            {
                pos.k[s][i] = a.k[s][i];
                // Adding this `counter` times leads from the active value to the target: 0.5 to
                // 0.9 over 100 samples is 0.004 each.
                inc.k[s][i] = (t.k[s][i] - a.k[s][i]) / static_cast<T>(counter);
            }
        pos.gain = a.gain;
        inc.gain = (t.gain - a.gain) / static_cast<T>(counter);
        rampFlag = true;
        refreshDispatch();
        return false;
    }
    blocks[activeBlock] = blocks[workingBlock];
    counter = 0;
    // The stored samples belong to the replaced coefficients, so the new filter starts from rest.
    clearHistory(activeHistory);
    refreshDispatch();
    return false;
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::reset()
{
    analysedPoles.clear();
    analysedZeros.clear();
    digitalPoles.clear();
    digitalZeros.clear();
    curvePoints.clear();
    outputGain = 1.0;
    refreshDispatch();
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::addAllpassPole(double frequency, double radius)
{
    // The lower limit keeps the mirrored zero at 1 / r no farther out than 10000. The frequency is
    // a fraction of half the sample rate, so 1 means an angle of pi.
    const double r = std::max(radius, 1e-4);
    const double theta = frequency * std::numbers::pi;
    const pzComplex p = std::polar(r, theta);
    const pzComplex q = std::polar(1.0 / r, theta);
    const auto representable = [](pzComplex c) { return std::abs(c.real()) <= 1e15 && std::abs(c.imag()) <= 1e15; };
    // A complex root goes to the front with its conjugate ahead of it; a real one to the end.
    const auto place = [](std::vector<pzComplex>& list, pzComplex c) {
        if (std::abs(c.imag()) > 1e-5)
        {
            list.insert(list.begin(), c);
            list.insert(list.begin(), std::conj(c));
            return true;
        }
        list.emplace_back(c.real(), 0.0);
        return false;
    };
    // Scaling by |p| per pole makes the pair (p, 1/conj p) unit-gain.
    if (representable(p))
        outputGain *= place(digitalPoles, p) ? r * r : r;
    if (representable(q))
        place(digitalZeros, q);
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::designFromCurve(double rate, double /*maximumFrequency*/)
{
    // Adds a pole at 0.9025 and a zero at about 1.108 to whatever the lists already hold, and
    // scales outputGain by 0.9025. Call reset() first to start from empty lists.
    addAllpassPole(0.0, 0.9025);
    // Further pairs would be placed along a sweep of curvePoints, each time a running value
    // has fallen by another 2 pi; how far it falls per step is not known, so the design
    // keeps this first set.
    sampleRate = rate;
    for (const blockRole role : { targetBlock, workingBlock })
    {
        blocks[role].gain = T(1);
        blocks[role].numPoles = 0;
        blocks[role].numSections = 0;
    }
    clearHistory(history());
    // With no reference left, buildSections skips the comparison and keeps a gain of 1.
    referenceFrequencies.clear();
    buildSections(0);
    commitCoefficients(0);
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::getCurve(double& from, double& to, std::vector<double>& values)
{
    from = 0.0;
    to = 0.0;
    values.clear();
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::renderImage(juce::Array<mathkernelImage>& images, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    juce::Image img(juce::Image::ARGB, width, height, true);
    juce::Graphics g(img);
    g.fillAll(juce::Colours::white);

    juce::Path path;
    path.addEllipse(-1.0f, -1.0f, 2.0f, 2.0f);
    const float r = 0.025f;
    // Zeros are drawn as circles and poles as squares, with the imaginary part negated because
    // image rows count downwards.
    for (const pzComplex& z : digitalZeros)
        path.addEllipse(static_cast<float>(z.real()) - r, -static_cast<float>(z.imag()) - r, 2 * r, 2 * r);
    for (const pzComplex& p : digitalPoles)
        path.addRectangle(static_cast<float>(p.real()) - r, -static_cast<float>(p.imag()) - r, 2 * r, 2 * r);

    const juce::Rectangle<float> area(10.0f, 10.0f, width - 20.0f, height - 20.0f);
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        // The whole path is fitted, not just the unit circle, so a distant root makes the circle
        // smaller. Scaling before stroking keeps the line one pixel wide.
        path.applyTransform(path.getTransformToScaleToFit(area, true));
        g.setColour(juce::Colours::black);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    images.add({ img, {}, {} });
}

// The member bodies are in this source file, so other files can link only against the combinations
// listed here; a new one needs its own line.
template class polefilter_base<double, 24, 2>;
template class polefilter_base<float, 24, 2>;
template class polefilter_base<double, 1024, 2>;
template class polefilter_base<float, 1024, 2>;
