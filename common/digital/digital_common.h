#pragma once
#include "common/circuits/standard_digital.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Shared pieces of the digital utility, modulation and dynamics circuits.
namespace digital
{
// One declared parameter: its name and default. Integers are stored as int.
struct parameterDef
{
    const char* name;
    double defaultValue;
    bool integer = false;
};

// The beats per period of tempo sync; the last row is 0 (no period).
inline constexpr float syncBeatFactors[18] = { 1.0f / 32, 1.0f / 16, 1.0f / 12, 1.0f / 8, 1.0f / 6, 1.0f / 4,
                                               1.0f / 3,  1.0f / 2,  2.0f / 3,  3.0f / 4, 1.0f,     4.0f / 3,
                                               1.5f,      2.0f,      2.5f,      3.0f,     4.0f,     0.0f };

// The base of these circuits: declares a table of parameters and reads them back
// through their transformation. A value that is not finite (NaN, infinity) is refused:
// it reads as the parameter's default, so it never reaches the state.
template <typename T>
class digitalCircuit : public standard_digital<T>
{
public:
    digitalCircuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                   jcModule* module, const parameterDef* defs, int count)
        : standard_digital<T>(typeName, id, parameters, archive, module), table(defs), tableSize(count)
    {
    }

    void declareParameters() override
    {
        for (int i = 0; i < tableSize; ++i)
            this->storeParameter(table[i].name,
                                 table[i].integer ? juce::var(static_cast<int>(table[i].defaultValue))
                                                  : juce::var(table[i].defaultValue),
                                 false);
    }

    double readNumber(const char* name)
    {
        const double v = static_cast<double>(this->getParameterTransformed(name));
        return std::isfinite(v) ? v : defaultOf(name);
    }

    int readInteger(const char* name)
    {
        const double v = readNumber(name);
        return static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
    }

    // Takes a copy of every declared value, so that work on the processing thread (the
    // tempo arriving at a block start) reads them without touching the parameter tree.
    void readAll()
    {
        for (int i = 0; i < std::min(tableSize, maxValues); ++i)
            values[i] = table[i].integer ? readInteger(table[i].name) : readNumber(table[i].name);
    }

    double value(const char* name) const noexcept
    {
        for (int i = 0; i < std::min(tableSize, maxValues); ++i)
            if (std::strcmp(table[i].name, name) == 0)
                return values[i];
        return 0.0;
    }

    int integerValue(const char* name) const noexcept { return static_cast<int>(value(name)); }

    double defaultOf(const char* name) const
    {
        for (int i = 0; i < tableSize; ++i)
            if (std::strcmp(table[i].name, name) == 0)
                return table[i].defaultValue;
        return 0.0;
    }

    static constexpr int maxValues = 16;
    const parameterDef* table;
    int tableSize;
    double values[maxValues] {};
};

// A delay line of one channel with the slewed fractional read shared by the chorus,
// the delay and the super pan. The storage is sized once for the longest line a
// control can ask for; `length` is the part in use.
template <typename T>
struct slewedDelayLine
{
    std::vector<T> line;
    int length = 1;
    int write = 0;
    T current = T(0);

    // Grows the storage to at least `capacity` samples (never shrinks).
    void reserve(int capacity)
    {
        if (static_cast<int>(line.size()) < capacity)
            line.assign(static_cast<std::size_t>(capacity), T(0));
    }

    // Uses the first n samples (within the storage), zeroed; restarts at delay 0.
    void restart(int n) noexcept
    {
        length = std::clamp(n, 1, std::max(1, static_cast<int>(line.size())));
        std::fill(line.begin(), line.begin() + std::min<std::size_t>(line.size(), static_cast<std::size_t>(length)),
                  T(0));
        write = 0;
        current = T(0);
    }

    // Moves the current delay towards d by at most `slew` samples, reads the line at it
    // (before writing x, so delay d gives the input d + 1 samples ago) and writes x.
    float process(T x, T d, T slew) noexcept
    {
        const T c = current;
        if (d - c > slew)
            d = c + slew;
        else if (d - c < -slew)
            d = c - slew;
        // the swing can pass the end of the line: the read never leaves it
        d = std::clamp(d, T(0), static_cast<T>(length - 1));
        if (! (d == d))
            d = T(0);
        current = d;
        const float p = static_cast<float>(write - 1) - static_cast<float>(d);
        const float fi = std::floor(p);
        const float f = p - fi;
        int i0 = static_cast<int>(fi);
        if (i0 >= length)
            i0 -= length;
        if (i0 < 0)
            i0 += length;
        int i1 = i0 + 1;
        if (i1 >= length)
            i1 -= length;
        const float out = f * static_cast<float>(line[static_cast<std::size_t>(i1)])
                          + (1.0f - f) * static_cast<float>(line[static_cast<std::size_t>(i0)]);
        line[static_cast<std::size_t>(write)] = x;
        if (++write >= length)
            write = 0;
        return out;
    }
};

// The largest gain the static curves of the compander and the limiter give: an
// expanding ratio far above the threshold would otherwise overflow to infinity.
inline constexpr double largestCurveGainDb = 128.0;

// A low-pass cut-off kept below the Nyquist frequency.
inline double belowNyquist(double hz, double sampleRate)
{
    return std::min(hz, 0.49 * sampleRate);
}

// A linear glide of a float value that snaps to its target.
struct linearGlide
{
    float current = 0.0f, target = 0.0f, step = 0.0f;

    // Reaches the target in 1/20 s; at once without a sample rate.
    void glideTo(float value, double sampleRate) noexcept
    {
        if (static_cast<float>(sampleRate) > 0.0f)
            step = (value - current) * (20.0f / static_cast<float>(sampleRate));
        else
        {
            current = value;
            step = 0.0f;
        }
        target = value;
    }
    void jumpTo(float value) noexcept { current = target = value, step = 0.0f; }
    void advance() noexcept
    {
        if (step == 0.0f)
            return;
        current += step;
        if ((step > 0.0f && current >= target) || (step < 0.0f && current <= target))
        {
            current = target;
            step = 0.0f;
        }
    }
};

// The coefficient glide of a genfilter: the ramp set follows the designed set.
// Order: first-order pole, b0, b1, then biquad b0, b1, b2, a1, a2.
template <typename F>
void designedCoefficients(const F& f, decltype(f.p) (&c)[8]) noexcept
{
    c[0] = f.p, c[1] = f.fb0, c[2] = f.fb1, c[3] = f.nb0, c[4] = f.nb1, c[5] = f.nb2, c[6] = f.na1, c[7] = f.na2;
}

template <typename F>
void jumpGlide(F& f) noexcept
{
    designedCoefficients(f, f.rampCurrent);
    for (auto& i : f.rampIncrement)
        i = 0;
    f.rampSamplesLeft = 0;
}

template <typename F>
void startGlide(F& f, double ms) noexcept
{
    if (ms >= 0.0)
        ms = std::min(ms, 10000.0);
    if (ms != 0.0 && ms > 0.0 && f.sampleRate > 0.0)
    {
        const int n = std::max(1, static_cast<int>(ms * 0.001 * f.sampleRate));
        decltype(f.p) d[8];
        designedCoefficients(f, d);
        using V = decltype(f.p);
        for (int i = 0; i < 8; ++i)
            f.rampIncrement[i] = (d[i] - f.rampCurrent[i]) * (V(1) / static_cast<V>(n));
        f.rampSamplesLeft = n;
    }
    else
        jumpGlide(f);
}

template <typename F, typename V>
V glidedFirstOrder(F& f, V x, int ch) noexcept
{
    const auto* c = f.rampCurrent;
    V y = c[2] * f.x1[ch] + c[1] * x + c[0] * f.y1[ch];
    y = F::denormalGuard(y);
    f.x1[ch] = x;
    f.y1[ch] = y;
    if (f.rampSamplesLeft > 0)
    {
        for (int i = 0; i < 3; ++i)
            f.rampCurrent[i] += f.rampIncrement[i];
        if (--f.rampSamplesLeft == 0)
            jumpGlide(f);   // ends exactly on the design
    }
    return y;
}

template <typename F, typename V>
V glidedBiquad(F& f, V x, int ch) noexcept
{
    const auto* c = f.rampCurrent;
    V y = c[4] * f.x1[ch] + c[3] * x + c[5] * f.x2[ch] - c[6] * f.y1[ch] - c[7] * f.y2[ch];
    y = F::denormalGuard(y);
    f.x2[ch] = f.x1[ch];
    f.x1[ch] = x;
    f.y2[ch] = f.y1[ch];
    f.y1[ch] = y;
    if (f.rampSamplesLeft > 0)
    {
        for (int i = 3; i < 8; ++i)
            f.rampCurrent[i] += f.rampIncrement[i];
        if (--f.rampSamplesLeft == 0)
            jumpGlide(f);   // ends exactly on the design
    }
    return y;
}
}   // namespace digital
