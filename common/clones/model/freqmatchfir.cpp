/*
 * Turns a target magnitude curve, ready-made taps or a set of morph snapshots into the taps that
 * the stage's convolver runs, and answers what gain the stage has at a frequency. prepare() comes
 * first: it sets the rate that later calls compute with and drops the loaded taps, after which the
 * output is 0 until taps arrive. A designed kernel goes through setTargetResponse() and then
 * setupFreqSampFIR(), a ready one through setIRDirect(), and both end in the convolver with a
 * copy. Morphing loads one tap set per point, and selectMorphPair() picks the two that get
 * blended.
 */
#include "common/clones/model/freqmatchfir.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
// With copy false the convolver keeps the caller's pointers, so those arrays must outlive its use
// of them. With fewer than two sets setB equals setA, so a blend of the pair still gives the
// single set.
template <typename T>
void MorphingFIR<T>::setCoefficientSets(const std::vector<const T*>& given, uint64_t count, bool copy)
{
    tapCount = std::min<uint64_t>(count, historySize);
    if (copy)
    {
        // The outer vector gets its full length before data() is taken, so no later growth can
        // move the inner vectors that sets points into.
        ownedSets.assign(given.size(), {});
        sets.clear();
        for (size_t i = 0; i < given.size(); ++i)
        {
            ownedSets[i].assign(given[i], given[i] + tapCount);
            sets.push_back(ownedSets[i].data());
        }
    }
    else
        sets = given;
    setA = sets.empty() ? nullptr : sets[0];
    setB = sets.size() >= 2 ? sets[1] : setA;
    // processSample() tests tapCount and not the pointers, so a null setA has to force it to 0.
    if (setA == nullptr)
        tapCount = 0;
    clearHistory();
}

// An index past the end falls back to the last set: with 3 sets, a = 1 and b = 7 select sets 1 and
// 2. History is kept, so the pair can change while the signal runs.
template <typename T>
void MorphingFIR<T>::selectSets(uint32_t a, uint32_t b)
{
    const size_t n = sets.size();
    if (n == 0)
        return;
    setA = sets[std::min<size_t>(a, n - 1)];
    setB = n < 2 ? setA : sets[std::min<size_t>(b, n - 1)];
}

template <typename T>
void FreqMatchFIR<T>::attachMorphPoints(const std::vector<MorphPoint<T>>* points, int32_t stage)
{
    IMorphingComponent<T>::attachMorphPoints(points, stage);
    if (points == nullptr || points->empty())
        return;
    auto tapsOf = [stage](const WHModelState<T>& s) -> const std::vector<T>& {
        switch (stage)
        {
            case 0: return s.preDistTaps;
            case 1: return s.postDistTaps;
            case 2: return s.postDistMinusCabTaps;
            default: return s.eqTaps;
        }
    };
    // Point 0 fixes the length for the whole group; a longer vector is used only up to that count.
    const uint64_t count = tapsOf((*points)[0].state).size();
    std::vector<const T*> given;
    // The model gives every point's vectors one common length; a shorter one is never read past its end.
    std::vector<std::vector<T>> padded;
    padded.reserve(points->size());
    for (const auto& p : *points)
    {
        const auto& v = tapsOf(p.state);
        if (v.size() >= count)
            given.push_back(v.data());
        else
        {
            padded.emplace_back(v);
            padded.back().resize(size_t(count), T(0));
            given.push_back(padded.back().data());
        }
    }
    // The copy is required: padded is destroyed on return, and some of the pointers in given lead
    // into it.
    convolver.setCoefficientSets(given, count, true);
}

// The base class decides first; if it refuses the pair, the convolver stays on its previous sets.
template <typename T>
bool FreqMatchFIR<T>::selectMorphPair(uint32_t a, uint32_t b)
{
    if (! IMorphingComponent<T>::selectMorphPair(a, b))
        return false;
    convolver.selectSets(a, b);
    return true;
}

template <typename T>
bool FreqMatchFIR<T>::prepare(T rate, bool allocateDesign)
{
    sampleRate = rate;
    convolver.clearHistory();
    convolver.sets.clear();
    convolver.ownedSets.clear();
    convolver.tapCount = 0;
    convolver.setA = convolver.setB = nullptr;
    target.sampleRate = rate;
    if (allocateDesign)
        resizeDesignBuffers(65536);
    design.sampleRate = rate;
    return true;
}

// Needs target.sampleRate from prepare() when addEndPoints is set, since the upper end point sits
// at half that rate. Points at or above maxFrequency are dropped while limitFrequency holds.
template <typename T>
void FreqMatchFIR<T>::setTargetResponse(const std::vector<ResponsePoint<T>>& points, bool addEndPoints, bool fromDb)
{
    auto& out = target.points;
    out.clear();
    for (auto q : points)
    {
        if (fromDb)
            q.levelLinear = T(std::pow(10.0, double(q.levelDb) * 0.05));
        else
            q.levelDb = 20 * std::log10(q.levelLinear);
        if (! (target.limitFrequency && q.frequency >= target.maxFrequency))
            out.push_back(q);
    }
    if (addEndPoints && ! out.empty())
    {
        const T ny = target.sampleRate * T(0.5);
        T l;
        if (out.size() >= 2)
        {
            const auto& g = out[out.size() - 2];
            const auto& h = out[out.size() - 1];
            // The line through the last two points is extended to half the rate. With 0.5 at 10000
            // Hz, 0.4 at 12000 Hz and a rate of 48000 this gives 7 * -0.1 + 0.5 = -0.2, which the
            // check below replaces by 1e-18, or -360 dB.
            l = (ny - g.frequency) / (h.frequency - g.frequency) * (h.levelLinear - g.levelLinear) + g.levelLinear;
        }
        else
            l = out[0].levelLinear;   // one point: its level carries on to half the rate
        // Written as a negation so that a NaN, as from two equal points, is caught along with
        // negative levels.
        if (! (l >= 0))
            l = T(1e-18);
        ResponsePoint<T> first, last;
        first.frequency = 0;
        first.levelDb = -360;
        first.levelLinear = T(1e-18);
        last.frequency = ny;
        last.levelDb = 20 * std::log10(l);
        last.levelLinear = l;
        out.insert(out.begin(), first);
        out.push_back(last);
    }
    if (out.empty())
        return;
    // Starting below zero lets the first magnitude replace it. The largest level then becomes 1,
    // or 0 dB, in the normalised fields.
    T m = -1;
    for (const auto& p : out)
        m = std::max(m, std::fabs(p.levelLinear));
    for (auto& p : out)
    {
        p.normalisedLevelLinear = p.levelLinear * (1 / m);
        p.normalisedLevelDb = 20 * std::log10(p.normalisedLevelLinear);
    }
}

// The magnitude table covers bins 0 to length / 2 - 1, half as many entries as there are taps.
// Previous contents of both tables are lost.
template <typename T>
void FreqMatchFIR<T>::prepareDesign(uint32_t length)
{
    designLength = length;
    magnitudeResponse.assign(length / 2, T(0));
    coefficients.assign(length, T(0));
    design.firLength = length;
}

template <typename T>
void FreqMatchFIR<T>::resizeDesignBuffers(uint64_t size)
{
    if (design.re.size() == size)
        return;
    design.size(size);
}

// Fills the magnitude table by sampling the target at each bin, then designs the taps from the
// target points themselves. The table therefore serves magnitudeAt() and binResponse, not the
// kernel.
template <typename T>
void FreqMatchFIR<T>::setupFreqSampFIR(uint32_t length, uint32_t interpolationMode)
{
    outputGain = 1;
    firLength = length;
    binResponse.clear();
    prepareDesign(length);
    const uint32_t bins = length / 2;
    // Bin spacing in Hz: 48000 / 2048 = 23.4375, so bin 2 samples the curve at 46.875 Hz.
    const T delta = sampleRate / T(length);
    const auto& P = target.points;
    const size_t n = P.size();
    for (uint32_t k = 0; k < bins && n > 0; ++k)
    {
        const T f = T(k) * delta;
        T v = 0;
        if (k == 0)
            v = P[0].normalisedLevelLinear;
        else if (k == bins - 1)
            v = P[n - 1].normalisedLevelLinear;
        else
            for (size_t j = 0; j + 1 < n; ++j)
                if (! (P[j].frequency > f) && ! (f > P[j + 1].frequency))
                {
                    v = (P[j + 1].normalisedLevelLinear - P[j].normalisedLevelLinear)
                            / (P[j + 1].frequency - P[j].frequency) * (f - P[j].frequency)
                        + P[j].normalisedLevelLinear;
                    break;
                }
        magnitudeResponse[k] = v;
        ResponsePoint<T> r;
        r.frequency = f;
        r.normalisedLevelLinear = v;
        binResponse.push_back(r);
    }
    normaliseToPeak(magnitudeResponse.data(), uint32_t(magnitudeResponse.size()));
    for (size_t k = 0; k < binResponse.size(); ++k)
    {
        auto& r = binResponse[k];
        r.normalisedLevelLinear = r.levelLinear = magnitudeResponse[k];
        r.normalisedLevelDb = r.levelDb = 20 * std::log10(magnitudeResponse[k]);
    }
    // prepare() may have been told not to allocate, so the size is ensured here; nothing happens
    // if it already fits.
    resizeDesignBuffers(65536);
    designMinimumPhaseFir(target.points, design, coefficients.data(), interpolationMode >= 10);
    fadeOutTail(coefficients);
    // Read back from the vector after the fade, which is handed the vector itself. The convolver
    // may still run fewer taps, as it stops at 2048.
    firLength = uint32_t(coefficients.size());
    convolver.setCoefficients(coefficients.data(), firLength, true);
}

// Works on a copy because the fade changes the taps. The reference becomes the magnitude table
// only if it has half as many entries as there are taps; otherwise the table stays zero. Its peak
// sets the output gain in either case: a peak of 4 gives 0.25.
template <typename T>
void FreqMatchFIR<T>::setIRDirect(const std::vector<T>& taps, const std::vector<T>& reference)
{
    std::vector<T> c = taps;
    fadeOutTail(c);
    prepareDesign(uint32_t(c.size()));
    coefficients = c;
    if (reference.size() == magnitudeResponse.size())
        magnitudeResponse = reference;
    convolver.setCoefficients(coefficients.data(), c.size(), true);
    outputGain = reference.empty() ? T(1) : T(1.0 / double(*std::max_element(reference.begin(), reference.end())));
    firLength = designLength = uint32_t(c.size());
}

// Returns the mix the convolver is set to, without outputGain. With taps 1 and 3 and a weight of
// 0.25 the result is 1 + 2 * 0.25 = 1.5. Without coefficients, count is 0 and the array is empty,
// not null.
template <typename T>
std::unique_ptr<T[]> FreqMatchFIR<T>::getBlendedTaps(uint32_t& count) const
{
    count = uint32_t(convolver.tapCount);
    auto out = std::make_unique<T[]>(count);
    if (convolver.setA == nullptr)
        return out;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = convolver.sets.size() >= 2
                     ? convolver.setA[i] + (convolver.setB[i] - convolver.setA[i]) * convolver.weight
                     : convolver.setA[i];
    return out;
}

template <typename T>
T FreqMatchFIR<T>::magnitudeAt(T f, bool scaled) const
{
    const uint32_t length = designLength;
    const size_t half = std::min<size_t>(length / 2, magnitudeResponse.size());
    if (length < 2 || half == 0 || ! (sampleRate > 0))
    {
        const auto& P = target.points;
        if (P.empty())
            return 1;
        if (f >= P.back().frequency)
            return P.back().levelLinear;
        // No interpolation here: the first point at or above f gives the level, which relies on
        // points in rising order.
        for (const auto& p : P)
            if (p.frequency >= f)
                return scaled ? p.normalisedLevelLinear : p.levelLinear;
        return P.back().levelLinear;
    }
    // Position in bins: at 48000 Hz and length 2048, 35.15625 Hz gives 1.5, the mean of entries 1
    // and 2.
    const T p = f / (sampleRate / T(length));
    const size_t i = size_t(std::max(T(0), p));
    if (i + 1 < half)
        return magnitudeResponse[i] + (magnitudeResponse[i + 1] - magnitudeResponse[i]) * (p - T(i));
    return magnitudeResponse[half - 1] * (scaled ? outputGain : T(1));
}

// The member bodies are in this source file, so other sources can link only against the types
// instantiated here.
template struct MorphingFIR<float>;
template struct MorphingFIR<double>;
template class FreqMatchFIR<float>;
template class FreqMatchFIR<double>;
}   // namespace qevTQ
