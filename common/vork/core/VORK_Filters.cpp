/*
 * Turns filter settings (rate, frequency, Q, gains) into the coefficients that the biquad,
 * first-order and one-pole sections run on. An update takes over whatever settings changed, picks
 * a design function by mode number, and lets it compute from the block's current values. The
 * biquad and first-order designs hand their result to commit, which stores a complete finite set
 * or leaves the section as it was, so a refused design keeps the last good filter running. The
 * one-pole at the end has a single formula and writes its section directly. Denominators are 1 +
 * a1 z^-1 + a2 z^-2 throughout, so a real pole at k is stored as a1 = -k.
 */
#include "common/vork/core/VORK_Filters.h"
#include <cmath>

namespace
{
template <typename T>
constexpr T pi = juce::MathConstants<T>::pi;
template <typename T>
constexpr T invSqrt2 = std::is_same_v<T, float> ? T(0.70710677f) : T(0.7071067811865476);

// Below this fraction of the sample rate the designs lose their precision
// (cos w rounds to 1 in float); above the upper one they stop being stable.
template <typename T>
constexpr T lowestRelativeFrequency = std::is_same_v<T, float> ? T(1e-4) : T(1e-7);
// Kept just under one half: at exactly half the rate the tangents used by some designs would meet
// their pole.
template <typename T>
constexpr T highestRelativeFrequency = T(0.499);
template <typename T>
constexpr T lowestQ = T(1e-3);

// False only for NaN, which compares unequal to itself; an infinite value passes and is left to
// the clamps and to commit.
template <typename T>
bool isNumber(T v) noexcept
{
    return v == v;
}

// The frequency a design may use, or false when there is nothing to design from.
template <typename T>
bool usableFrequency(T fs, T f, T& out) noexcept
{
    // Written as !(fs > 0) so that a NaN rate is refused as well. NaN must be caught before the
    // clamp, which would let it through.
    if (! (fs > T(0)) || ! std::isfinite(fs) || ! isNumber(f))
        return false;
    // At 48000 Hz in float the range is 4.8 to 23952 Hz, so a frequency of 0 designs at 4.8 Hz and
    // one of 30000 Hz at 23952 Hz.
    out = std::clamp(f, fs * lowestRelativeFrequency<T>, fs * highestRelativeFrequency<T>);
    return true;
}

// Zero and negative Q are raised to 0.001, which keeps the divisions by Q finite. NaN is tested
// first because std::max(q, lowest) would return it unchanged.
template <typename T>
bool usableQ(T q, T& out) noexcept
{
    if (! isNumber(q))
        return false;
    out = std::max(q, lowestQ<T>);
    return true;
}

// Coefficients go into the section only when every one is a number.
template <typename T>
void commit(VORK_BiquadSection<T>& s, T a1, T a2, T b0, T b1, T b2) noexcept
{
    // All or nothing: a single infinite or NaN value rejects the whole set, since mixing new and
    // old coefficients would give a filter nobody designed. The test covers finiteness only, not
    // stability, which each design has to secure itself.
    if (! (std::isfinite(a1) && std::isfinite(a2) && std::isfinite(b0) && std::isfinite(b1) && std::isfinite(b2)))
        return;
    s.a1 = a1;
    s.a2 = a2;
    s.b0 = b0;
    s.b1 = b1;
    s.b2 = b2;
}

template <typename T>
void commit(VORK_FirstOrderSection<T>& s, T a1, T b0, T b1) noexcept
{
    if (! (std::isfinite(a1) && std::isfinite(b0) && std::isfinite(b1)))
        return;
    s.a1 = a1;
    s.b0 = b0;
    s.b1 = b1;
}

// The common terms of the second-order designs.
template <typename T>
struct biquadTerms
{
    T fs, f, Q, g, w, sn, cs, alpha, A, beta;

    // On false most fields are left unset, so a design must return at once without reading them.
    bool from(const VORK_FilterBlock<T>& b)
    {
        fs = b.sampleRate.current;
        g = b.outputGain.current;
        if (! usableFrequency(fs, b.frequency.current, f) || ! usableQ(b.q.current, Q))
            return false;
        w = f * (T(2) * pi<T>) / fs;
        sn = std::sin(w);
        cs = std::cos(w);
        alpha = sn * (T(0.5) / Q);
        // The gain is a linear amplitude and A its square root, because the peak and shelf
        // formulas reach A * A: a gain of 4 gives A = 2 and a boost of 4. A negative gain makes A
        // and beta NaN; commit then refuses the peak and shelf designs, while those that don't
        // read A are unaffected.
        A = std::sqrt(b.gain.current);
        beta = sn * std::sqrt(A) / Q;
        return true;
    }
};

// The pole of the bilinear first-order sections.
template <typename T>
T firstOrderPole(T f, T fs) noexcept
{
    const T theta = f * pi<T> / fs;
    return std::sin(pi<T> / T(4) - theta) / std::sin(pi<T> / T(4) + theta);
}
}   // namespace

// ---------------------------------------------------------------- biquad block

template <typename T>
typename VORK_FilterBlock<T>::designFunction VORK_FilterBlock<T>::designerFor(std::uint8_t m)
{
    // The numbers are this block's own: 3 is a notch here but a high shelf in the first-order
    // block. Mode 0 and unlisted numbers fall to the low pass, so the result is never null.
    switch (m)
    {
        case 1: return &designHighPass;
        case 2: return &designBandPass;
        case 3: return &designNotch;
        case 4: return &designPeak;
        case 5: return &designLowShelf;
        case 6: return &designHighShelf;
        case 7: return &designAllPass;
        case 8: return &designOnePoleLowPass;
        case 9: return &designFirstOrderHighPass;
        case 10: return &designMatchedLowPass;
        case 11: return &designPassThrough;
        case 12: return &designMute;
        default: return &designLowPass;
    }
}

// Frequency and gain move by one smoothing step per call, so the design is recomputed along the
// glide; Q and output gain are taken over in one go. `period` selects the smoothing coefficients
// and should match how often the caller updates.
template <typename T>
void VORK_FilterBlock<T>::update(VORK_BiquadSection<T>& section, VORK_FilterBlock& block, std::uint64_t period)
{
    if (block.sampleRate.changed)
    {
        // At a new rate the controls are taken over instead of gliding. Marking the mode changed
        // sets frequency.changed further down, which forces a redesign even if no control moved,
        // and period 0 makes the smoothing coefficients be recomputed for the new rate.
        vorkTakeOver(block.sampleRate, block.frequency, block.gain, block.q, block.outputGain);
        block.mode.changed = true;
        block.smoothing.period = 0;
    }
    if (block.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(block.smoothing, block.sampleRate.current, period, T(0.125));
    if (block.mode.changed || block.designer == nullptr)
    {
        block.mode.takeOver();
        block.designer = designerFor(block.mode.current);
        // A new designer needs a run of its own; without this flag a mode change alone would leave
        // at the return below.
        block.frequency.changed = true;
    }
    if (! (block.frequency.changed || block.gain.changed || block.q.changed || block.outputGain.changed))
        return;
    VORK_SmoothedParam<T>::step(block.smoothing, block.frequency);
    VORK_SmoothedParam<T>::step(block.smoothing, block.gain);
    block.q.takeOver();
    block.outputGain.takeOver();
    // Must come after the steps above, as the designs read the `current` values.
    block.designer(section, block);
}

// Clears the signal memory and goes through the rate-change path, so the controls don't glide from
// their old values. The smoothing is left computed for period 1; an update with another period
// recomputes it.
template <typename T>
void VORK_FilterBlock<T>::reset(VORK_BiquadSection<T>& section, VORK_FilterBlock& block)
{
    section.w1 = section.w2 = T(0);
    block.sampleRate.changed = true;
    update(section, block, 1);
}

// Only the coefficients are carried over: the destination's two memory values are zeroed, so it
// starts from silence whatever the source holds.
template <typename T>
void VORK_FilterBlock<T>::copyState(VORK_BiquadSection<T>& d, const VORK_BiquadSection<T>& s)
{
    d.w1 = d.w2 = T(0);
    copyCoefficients(d, s);
}

// n divides everything by the leading denominator term 1 + alpha. The gain at 0 Hz equals the
// output gain: at fs / 4 with Q 0.5, cs = 0, alpha = 1 and n = 0.5, giving b = 0.25, 0.5, 0.25 and
// a1 = a2 = 0, a sum of 1.
template <typename T>
void VORK_FilterBlock<T>::designLowPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T n = T(1) / (T(1) + t.alpha);
    const T b0 = (T(1) - t.cs) * T(0.5) * n * t.g;
    commit(s, T(-2) * t.cs * n, (T(1) - t.alpha) * n, b0, (T(1) - t.cs) * n * t.g, b0);
}

// The numerator is b0 (1 - z^-1)^2, which cancels 0 Hz exactly; the gain at half the rate equals
// the output gain.
template <typename T>
void VORK_FilterBlock<T>::designHighPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T n = T(1) / (T(1) + t.alpha);
    const T b0 = (T(1) + t.cs) * T(0.5) * n * t.g;
    commit(s, T(-2) * t.cs * n, (T(1) - t.alpha) * n, b0, -(T(1) + t.cs) * n * t.g, b0);
}

// With b1 = 0 and b2 = -b0 both 0 Hz and half the rate are cancelled. The gain at the centre is
// the output gain for any Q, so Q changes only the width.
template <typename T>
void VORK_FilterBlock<T>::designBandPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T n = T(1) / (T(1) + t.alpha);
    const T b0 = t.alpha * n * t.g;
    commit(s, T(-2) * t.cs * n, (T(1) - t.alpha) * n, b0, T(0), -b0);
}

// The numerator's zeros lie on the unit circle at angle w, giving full cancellation there, while 0
// Hz and half the rate keep the output gain.
template <typename T>
void VORK_FilterBlock<T>::designNotch(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T n = T(1) / (T(1) + t.alpha);
    commit(s, T(-2) * t.cs * n, (T(1) - t.alpha) * n, n * t.g, T(-2) * t.cs * n * t.g, n * t.g);
}

// The numerator uses alpha * A and the denominator alpha / A, so their ratio at the centre is A *
// A, the set gain. At gain 1 both are equal and the filter is flat. A gain of 0 gives an infinite
// alpha / A and then NaN, so commit keeps the former coefficients.
template <typename T>
void VORK_FilterBlock<T>::designPeak(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T n = T(1) / (T(1) + t.alpha / t.A);
    commit(s, T(-2) * t.cs * n, (T(1) - t.alpha / t.A) * n, (T(1) + t.alpha * t.A) * n * t.g, T(-2) * t.cs * n * t.g,
           (T(1) - t.alpha * t.A) * n * t.g);
}

// The gain is A * A at 0 Hz and 1 at half the rate, both times the output gain.
template <typename T>
void VORK_FilterBlock<T>::designLowShelf(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T A = t.A, c = t.cs;
    const T n = T(1) / ((A + T(1)) + (A - T(1)) * c + t.beta);
    commit(s, T(-2) * ((A - T(1)) + (A + T(1)) * c) * n, ((A + T(1)) + (A - T(1)) * c - t.beta) * n,
           A * ((A + T(1)) - (A - T(1)) * c + t.beta) * n * t.g, T(2) * A * ((A - T(1)) - (A + T(1)) * c) * n * t.g,
           A * ((A + T(1)) - (A - T(1)) * c - t.beta) * n * t.g);
}

// The low shelf with the sign of the cosine turned: 1 at 0 Hz and A * A at half the rate, both
// times the output gain.
template <typename T>
void VORK_FilterBlock<T>::designHighShelf(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T A = t.A, c = t.cs;
    const T n = T(1) / ((A + T(1)) - (A - T(1)) * c + t.beta);
    commit(s, T(2) * ((A - T(1)) - (A + T(1)) * c) * n, ((A + T(1)) - (A - T(1)) * c - t.beta) * n,
           A * ((A + T(1)) + (A - T(1)) * c + t.beta) * n * t.g, T(-2) * A * ((A - T(1)) + (A + T(1)) * c) * n * t.g,
           A * ((A + T(1)) + (A - T(1)) * c - t.beta) * n * t.g);
}

// The numerator is the denominator in reverse order, so the level is the output gain at every
// frequency and only the phase moves. Past a quarter turn the tangent turns negative and the size
// of e, which is a2, exceeds 1.
template <typename T>
void VORK_FilterBlock<T>::designAllPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    // Q scales the angle here: keep it below a quarter turn, where the section is stable
    const T angle = std::min(t.w * t.Q * T(0.5), pi<T> * T(0.5) * T(0.99999));
    const T tn = std::tan(angle);
    const T e = (T(1) - tn) / (T(1) + tn);
    const T a1 = -t.cs * (T(1) + e);
    commit(s, a1, e, e * t.g, a1 * t.g, t.g);
}

// A first-order filter in a biquad section, a2 and b2 being 0. It reads neither Q nor gain, so a
// NaN Q doesn't stop it. At fs / 4 the pole is 0 and b0 = b1 = 0.5 times the output gain.
template <typename T>
void VORK_FilterBlock<T>::designOnePoleLowPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    T f;
    if (! usableFrequency(b.sampleRate.current, b.frequency.current, f))
        return;
    const T k = firstOrderPole(f, b.sampleRate.current);
    const T b0 = (T(1) - k) * T(0.5) * b.outputGain.current;
    commit(s, -k, T(0), b0, b0, T(0));
}

template <typename T>
void VORK_FilterBlock<T>::designFirstOrderHighPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    T f;
    if (! usableFrequency(b.sampleRate.current, b.frequency.current, f))
        return;
    const T k = firstOrderPole(f, b.sampleRate.current);
    const T b0 = (T(1) + k) * T(0.5) * b.outputGain.current;
    commit(s, -k, T(0), b0, -b0, T(0));
}

// A low pass whose gain at half the rate is g times the output gain instead of the zero that
// designLowPass has there. Whatever r, R1 and R2 come to, the final formula gives exactly the
// output gain at 0 Hz, since both coefficient sums reduce to 4 C G. A square root of a negative
// number along the way ends as NaN, and commit keeps the former filter.
template <typename T>
void VORK_FilterBlock<T>::designMatchedLowPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b)
{
    biquadTerms<T> t;
    if (! t.from(b))
        return;
    const T Q = t.Q, w = t.w, out = t.g;
    const T pi2 = pi<T> * pi<T>;
    const T e = T(1) / w;
    const T d = T(1) / (Q * w);
    const T edge = -T(1) - pi2 * e * e;
    const T g = T(1) / std::sqrt(pi2 * d * d + edge * edge);
    const T o = g * g;
    T r;
    // A second-order low pass has a resonant peak only above this Q. P is that peak's squared gain
    // (4/3 at Q = 1), and the root of 1 - 1 / (2 Q Q) places it below w (0.707 w at Q = 1); at a
    // lower Q that root would have no real value.
    if (Q > invSqrt2<T>)
    {
        const T p0 = T(2) * Q * Q / std::sqrt(T(4) * Q * Q - T(1));
        const T P = p0 * p0;
        r = std::tan(std::sqrt(T(1) - T(1) / (T(2) * Q * Q)) * w * T(0.5)) * std::sqrt(std::sqrt((P - o) / (P - T(1))));
    }
    else
    {
        const T m = std::sqrt(std::sqrt((T(1) - T(4) * Q * Q) / (T(4) * Q * Q * Q * Q) + T(1) / g) + T(1)
                              - T(1) / (T(2) * Q * Q))
                    * w * T(0.5);
        const T tm = std::tan(m);
        const T tl = std::sqrt(std::sqrt(T(1) - o)) * w * T(0.5);
        // past a quarter turn tan(m) turns negative and the design unstable: the
        // other bound is taken then, as when tan(m) is not a number
        r = tm > T(0) && tm < tl ? tm : tl;
    }
    // v and u are the digital frequencies belonging to r and r / sqrt(g). A and U are the
    // magnitudes of the analogue second-order low pass at those two points, and their squares fix
    // the damping terms R1 (numerator) and R2 (denominator).
    const T v = T(2) * std::atan(r);
    const T av = T(1) - (e * v) * (e * v);
    const T A = T(1) / std::sqrt((d * v) * (d * v) + av * av);
    const T A2 = A * A;
    const T u = T(2) * std::atan(r / std::sqrt(g));
    const T au = T(1) - (e * u) * (e * u);
    const T U = T(1) / std::sqrt((d * u) * (d * u) + au * au);
    const T U2 = U * U;
    const T C = r * r;
    const T E = A2 - U2;
    const T F = (g - T(1)) * (g - T(1));
    const T R1 = std::sqrt(g) * r / std::sqrt(E * o / ((A2 + g) * U2 * F));
    const T R2 = r / std::sqrt(E * g / ((U2 + g) * F));
    const T G = T(1) / (C + R2 + T(1));
    commit(s, (C - T(1) + C - T(1)) * G, (C - R2 + T(1)) * G, (C + R1 + g) * G * out, T(2) * (C - g) * G * out,
           (C - R1 + g) * G * out);
}

// Reads no rate or frequency, so it takes effect even while the rate is unusable, when the
// frequency-based designs would leave the old coefficients in place.
template <typename T>
void VORK_FilterBlock<T>::designPassThrough(VORK_BiquadSection<T>& s, const VORK_FilterBlock&)
{
    commit(s, T(0), T(0), T(1), T(0), T(0));
}

template <typename T>
void VORK_FilterBlock<T>::designMute(VORK_BiquadSection<T>& s, const VORK_FilterBlock&)
{
    commit(s, T(0), T(0), T(0), T(0), T(0));
}

// ---------------------------------------------------------------- first-order block

template <typename T>
VORK_FirstOrderBlock<T> VORK_FirstOrderBlock<T>::highShelf(T fs, T f, T shelf, T out)
{
    VORK_FirstOrderBlock b;
    b.sampleRate = VORK_WatchedValue<T>(fs);
    b.mode = VORK_WatchedValue<std::uint8_t>(3);
    b.frequency = VORK_WatchedValue<T>(f);
    b.outputGain = VORK_WatchedValue<T>(out);
    b.shelfGain = VORK_WatchedValue<T>(shelf);
    return b;
}

template <typename T>
typename VORK_FirstOrderBlock<T>::designFunction VORK_FirstOrderBlock<T>::designerFor(std::uint8_t m)
{
    switch (m)
    {
        case 1: return &designHighPass;
        case 2: return &designLowShelf;
        case 3: return &designHighShelf;
        case 4: return &designLowPassTan;
        case 5: return &designMatchedLowPass;
        case 6: return &designInverseLowPass;
        case 7: return &designInverseLowShelf;
        case 8: return &designPassThrough;
        case 9: return &designMute;
        default: return &designLowPass;
    }
}

// Clears the memory and designs unconditionally, unlike update, which keeps the section's memory
// and returns early when nothing changed.
template <typename T>
void VORK_FirstOrderBlock<T>::init(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock& block)
{
    section.s = T(0);
    vorkTakeOver(block.sampleRate, block.frequency, block.mode);
    block.designer = designerFor(block.mode.current);
    block.outputGain.takeOver();
    block.shelfGain.takeOver();
    block.designer(section, block);
}

// No smoothing here: the period is unused and each changed control is taken over in one step, so
// any gliding is up to the caller.
template <typename T>
void VORK_FirstOrderBlock<T>::update(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock& block, std::uint64_t)
{
    if (block.sampleRate.changed)
    {
        block.sampleRate.takeOver();
        block.frequency.takeOver();
        // Leads through the mode branch to frequency.changed, so a new rate gets a redesign even
        // with all other controls still.
        block.mode.changed = true;
    }
    if (block.mode.changed || block.designer == nullptr)
    {
        block.mode.takeOver();
        block.designer = designerFor(block.mode.current);
        block.frequency.changed = true;
    }
    if (! (block.frequency.changed || block.outputGain.changed || block.shelfGain.changed))
        return;
    vorkTakeOver(block.frequency, block.outputGain, block.shelfGain);
    block.designer(section, block);
}

// Shared opening of the designs that depend on frequency. It expects the block to be called b,
// declares f (clamped), fs, g and G, and returns from the enclosing function when there is no
// usable frequency. The void casts quiet designs that don't read fs or G; the semicolon after the
// last one comes from the place of use.
#define TW_FIRST_ORDER_TERMS                                                                                           \
    T f;                                                                                                               \
    if (! usableFrequency(b.sampleRate.current, b.frequency.current, f))                                               \
        return;                                                                                                        \
    const T fs = b.sampleRate.current;                                                                                 \
    const T g = b.outputGain.current;                                                                                  \
    const T G = b.shelfGain.current;                                                                                   \
    (void) fs;                                                                                                         \
    (void) G

template <typename T>
void VORK_FirstOrderBlock<T>::designLowPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T k = firstOrderPole(f, fs);
    const T b0 = (T(1) - k) * T(0.5) * g;
    commit(s, -k, b0, b0);
}

template <typename T>
void VORK_FirstOrderBlock<T>::designHighPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T k = firstOrderPole(f, fs);
    const T b0 = (T(1) + k) * T(0.5) * g;
    commit(s, -k, b0, -b0);
}

// The gain is G at 0 Hz and 1 at half the rate, times g; G is used as it is, without the square
// root of the biquad shelves. At fs / 4 with G = 3 and g = 1: a1 = 0, b0 = 2, b1 = 1, so the sum
// is 3 and the difference 1.
template <typename T>
void VORK_FirstOrderBlock<T>::designLowShelf(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T a1 = -firstOrderPole(f, fs);
    commit(s, a1, ((G - T(1)) * a1 + G + T(1)) * T(0.5) * g, ((G + T(1)) * a1 + (G - T(1))) * T(0.5) * g);
}

// At fs / 4 with G = 3 and g = 1: b0 = 2, b1 = -1, which is 1 at 0 Hz and 3 at half the rate.
template <typename T>
void VORK_FirstOrderBlock<T>::designHighShelf(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T a1 = -firstOrderPole(f, fs);
    commit(s, a1, (G + T(1) - (G - T(1)) * a1) * T(0.5) * g, -(G - T(1) - (G + T(1)) * a1) * T(0.5) * g);
}

// Algebraically the same filter as designLowPass, with t / (t + 1) equal to (1 - k) / 2; only the
// rounding differs.
template <typename T>
void VORK_FirstOrderBlock<T>::designLowPassTan(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T t = std::tan((pi<T> / fs) * f);
    const T b0 = t / (t + T(1)) * g;
    commit(s, (t - T(1)) / (t + T(1)), b0, b0);
}

// Keeps the analogue one-pole's gain e at half the rate, where designLowPass falls to zero. The
// curve is also made to meet the analogue one at the frequency where that has gain p; l is the
// tangent of half that frequency's angle. As e is below 1, p is too, so h is positive and p * p
// exceeds e * e. At fs / 4: e = 0.447, p = 0.707, l = 1, m = 0.775, a1 = -0.127.
template <typename T>
void VORK_FirstOrderBlock<T>::designMatchedLowPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T w = f * T(2) * pi<T> / fs;
    const T r = T(2) * pi<T> / w;
    const T e = T(2) / std::sqrt(r * r + T(4));
    const T p = std::max(std::sqrt(e), invSqrt2<T>);
    const T h = T(1) - p * p;
    const T l = std::tan(std::sqrt(h) * w * (T(0.5) / p));
    const T m = l * std::sqrt((p * p - e * e) * h) / h;
    const T n = T(1) / (m + T(1));
    commit(s, (m - T(1)) * n, (e + m) * n * g, (m - e) * n * g);
}

// designLowPass with numerator and denominator exchanged and divided by its b0, so run after it
// with the same settings it undoes it, output gain included. An output gain of 0 has no inverse:
// inv is infinite and commit keeps the former values.
template <typename T>
void VORK_FirstOrderBlock<T>::designInverseLowPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T k = firstOrderPole(f, fs);
    const T B = (T(1) - k) * T(0.5) * g;
    const T inv = T(1) / B;
    commit(s, B * inv, inv, -k * inv);
}

// The same exchange for designLowShelf, B being that design's b0. At fs / 4 with G = 3 and g = 1
// the shelf is b = 2, 1 and a1 = 0; the inverse is b0 = 0.5, b1 = 0, a1 = 0.5, a gain of 1/3 at 0
// Hz.
template <typename T>
void VORK_FirstOrderBlock<T>::designInverseLowShelf(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b)
{
    TW_FIRST_ORDER_TERMS;
    const T k = firstOrderPole(f, fs);
    const T B = ((G - T(1)) * (-k) + G + T(1)) * T(0.5) * g;
    const T inv = T(1) / B;
    commit(s, ((G + T(1)) * (-k) + (G - T(1))) * T(0.5) * g * inv, inv, -k * inv);
}

template <typename T>
void VORK_FirstOrderBlock<T>::designPassThrough(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock&)
{
    commit(s, T(0), T(1), T(0));
}

template <typename T>
void VORK_FirstOrderBlock<T>::designMute(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock&)
{
    commit(s, T(0), T(0), T(0));
}

#undef TW_FIRST_ORDER_TERMS

// ---------------------------------------------------------------- one-pole lowpass

template <typename T>
void VORK_OnePoleLowpass<T>::update(VORK_OnePoleSection<T>& section, VORK_OnePoleLowpass& b, std::uint64_t)
{
    // The target rate is read only here, so a new rate has no effect until `reset` is set. Both
    // change flags are raised to get past the return below.
    if (b.reset)
    {
        b.sampleRateCurrent = b.sampleRateTarget;
        b.cutoffCurrent = b.cutoffTarget;
        b.gainCurrent = b.gainTarget;
        b.reset = false;
        b.cutoffChanged = b.gainChanged = true;
    }
    if (! b.cutoffChanged && ! b.gainChanged)
        return;
    b.cutoffCurrent = b.cutoffTarget;
    b.gainCurrent = b.gainTarget;
    b.cutoffChanged = b.gainChanged = false;
    // The pole c is e^(-2 pi cutoff / rate) and b0 = 1 - c brings the gain at 0 Hz to gainCurrent.
    // A cutoff of rate / (2 pi) gives c = 0.368 and b0 = 0.632; a cutoff of 0 gives c = 1 and b0 =
    // 0, so no input gets in. No clamp or commit is applied here: the caller must supply a rate
    // above 0 and a cutoff not below 0, as vorkSetOnePolePair does for the cutoff.
    const T c = std::exp(T(-2) * pi<T> * b.cutoffCurrent / b.sampleRateCurrent);
    section.a1 = -c;
    section.b0 = (T(1) - c) * b.gainCurrent;
}

// The member definitions live in this source file, so other units can link only against the types
// instantiated here; a further sample type needs its own lines.
template struct VORK_FilterBlock<float>;
template struct VORK_FilterBlock<double>;
template struct VORK_FirstOrderBlock<float>;
template struct VORK_FirstOrderBlock<double>;
template struct VORK_OnePoleLowpass<float>;
template struct VORK_OnePoleLowpass<double>;
