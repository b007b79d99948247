#pragma once
#include "common/circuits/dsp/denormal.h"
#include <juce_core/juce_core.h>
#include <cmath>
#include <type_traits>

// Second-order filter chosen by type name (Audio EQ Cookbook rows), plus a
// first-order coefficient set for the shelf and pass types. Two channels (0, 1).
//
// The owner sets the members and calls design(); the per-sample steps read only
// the stored coefficients. No locks: the owner serialises design and processing.
//
// Type names (long or short, exact case): "Equalizer"/"eq", "Low Shelf"/"ls",
// "High Shelf"/"hs", "Low Pass"/"lp", "High Pass"/"hp", "Notch"/"n",
// "Band Pass"/"bp", "None"/"none", "Low Shelf v2"/"lsm", "High Shelf v2"/"hsm",
// "Low Pass v2"/"lpm", "High Pass v2"/"hpm", "High Shelf v3"/"hsm3" (designs nothing).
template <typename T>
class genfilter
{
public:
    genfilter() = default;
    virtual ~genfilter() = default;

    // Short name of a type ("lp" for "Low Pass" or "lp"), or the text
    // Unknown filter type "<name>" when no row matches.
    static juce::String lookupType(const juce::String& name);

    // Recomputes the coefficients from the members. Does nothing until the sample
    // rate is above 0. An unknown type (or "hsm3") keeps the previous biquad.
    void design();

    void setEqualizer(double rate, double hz, double db, double qv) { set(rate, hz, db, qv, "eq"); }
    void setLowShelf(double rate, double hz, double db, double qv) { set(rate, hz, db, qv, "ls"); }
    void setHighShelf(double rate, double hz, double db, double qv) { set(rate, hz, db, qv, "hs"); }
    void setLowShelfM(double rate, double hz, double db, double qv) { set(rate, hz, db, qv, "lsm"); }
    void setLowPass(double rate, double hz, double qv) { set(rate, hz, 0.0, qv, "lp"); }
    void setHighPass(double rate, double hz, double qv) { set(rate, hz, 0.0, qv, "hp"); }

    // The steps' guard against denormals by default; an owner may give its own of the same bits
    // (one that compiles better in its loop).
    struct floorGuard
    {
        T operator()(T y) const noexcept { return denormalGuard(y); }
    };

    // Biquad step, channel 0 or 1.
    template <typename Guard = floorGuard>
    T processSample(T x, int ch, Guard guard = {}) noexcept
    {
        const T y = processSampleAfter(x, x1[ch], ch, guard);
        x1[ch] = x;
        return y;
    }

    // processSample with the last input given, which it leaves unstored: for an owner that
    // keeps that value elsewhere and hands x1 back once after a run.
    template <typename Guard = floorGuard>
    T processSampleAfter(T x, T last, int ch, Guard guard = {}) noexcept
    {
        T y = nb0 * x + nb1 * last + nb2 * x2[ch] - na1 * y1[ch] - na2 * y2[ch];
        y = guard(y);
        x2[ch] = last;
        y2[ch] = y1[ch];
        y1[ch] = y;
        return y;
    }

    // The first-order step y = fb0 x + fb1 x1 + p y1 on local copies of one channel's
    // coefficients and state, so that a block loop keeps them in registers; store() hands
    // the state back. x1 and y1 are shared with the biquad.
    struct firstOrderRun
    {
        T fb0, fb1, p, x1, y1;
        firstOrderRun(const genfilter& f, int ch) noexcept : fb0(f.fb0), fb1(f.fb1), p(f.p), x1(f.x1[ch]), y1(f.y1[ch])
        {
        }
        template <typename Guard = floorGuard>
        T step(T x, Guard guard = {}) noexcept
        {
            T y = fb0 * x + fb1 * x1 + p * y1;
            y = guard(y);
            x1 = x;
            y1 = y;
            return y;
        }
        void store(genfilter& f, int ch) const noexcept
        {
            f.x1[ch] = x1;
            f.y1[ch] = y1;
        }
    };

    template <typename Guard = floorGuard>
    T processFirstOrder(T x, int ch, Guard guard = {}) noexcept
    {
        firstOrderRun run(*this, ch);
        const T y = run.step(x, guard);
        run.store(*this, ch);
        return y;
    }

    // The last step revised as if its input had been dx larger (a feedback loop solved
    // after the step); returns the output's change.
    T reviseLastInput(T dx, int ch) noexcept { return reviseLast(dx, ch, nb0); }
    T reviseLastFirstOrderInput(T dx, int ch) noexcept { return reviseLast(dx, ch, fb0); }

    void clearHistory() noexcept
    {
        for (int c = 0; c < 2; ++c)
            y2[c] = y1[c] = x2[c] = x1[c] = T(0);
    }

    // Values far below audibility become exactly 0 (keeps denormals out); others pass
    // unchanged, so a slow section's tail decays to 0 instead of holding a level.
    static constexpr T denormalTiny = denormalFloor<T>;
    static T denormalGuard(T y) noexcept { return ::denormalGuard(y, denormalTiny); }

    bool designed = false;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;   // last design, unnormalised
    double sampleRate = -1.0;
    double frequency = 1000.0;
    double q = static_cast<double>(0.7f);
    double gainDb = 0.0;
    double outputGainDb = 0.0;
    juce::String type { "none" };

    double outputGain = 1.0, w0 = 0.0, sinW0 = 0.0, cosW0 = 1.0, alpha = 0.0, A = 1.0, shelfRoot = 0.0;

    // First-order set; pass-through until designed.
    T p = T(0), fb0 = T(1), fb1 = T(0);
    // Normalised biquad with the output gain; pass-through until designed.
    T nb0 = T(1), nb1 = T(0), nb2 = T(0), na1 = T(0), na2 = T(0);
    // The same five, each twice side by side (nb0 nb0, nb1 nb1, ...): a step on both
    // channels at once loads them as they are instead of spreading each one every step.
    alignas(2 * sizeof(T)) T pairWide[5][2] { { T(1), T(1) }, {}, {}, {}, {} };

    // Coefficient ramp of the ramped steps of some owners (first-order set, then biquad).
    T rampCurrent[8] {};
    T rampIncrement[8] {};
    int rampSamplesLeft = 0;

    T y2[2] {}, y1[2] {}, x2[2] {}, x1[2] {};

private:
    void storePairWide() noexcept
    {
        const T normalised[5] { nb0, nb1, nb2, na1, na2 };
        for (int k = 0; k < 5; ++k)
            pairWide[k][0] = pairWide[k][1] = normalised[k];
    }
    // both forms pass their input to the output at their direct coefficient
    T reviseLast(T dx, int ch, T direct) noexcept
    {
        x1[ch] += dx;
        const T dy = direct * dx;
        y1[ch] += dy;
        return dy;
    }
    void set(double rate, double hz, double db, double qv, const char* shortName)
    {
        sampleRate = rate;
        frequency = hz;
        q = qv;
        gainDb = db;
        outputGainDb = 0.0;
        type = shortName;
        design();
    }
};

extern template class genfilter<float>;
extern template class genfilter<double>;
