#include "common/circuits/dsp/genfilter.h"
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

namespace
{
struct typeRow
{
    const char* shortName;
    const char* longName;
};

// Lookup order matters: first match wins, long name before short name per row.
constexpr typeRow typeTable[] = {
    { "eq", "Equalizer" },      { "ls", "Low Shelf" },     { "hs", "High Shelf" },    { "lp", "Low Pass" },
    { "hp", "High Pass" },      { "n", "Notch" },          { "bp", "Band Pass" },     { "none", "None" },
    { "lsm", "Low Shelf v2" },  { "hsm", "High Shelf v2" }, { "lpm", "Low Pass v2" }, { "hpm", "High Pass v2" },
    { "hsm3", "High Shelf v3" },
};

constexpr double dbFactor = 0.1155268022181146;
constexpr double lowestFloat = -3.4028234663852886e38;

double dbToGain(double db) noexcept
{
    return db == lowestFloat ? 0.0 : std::exp(db * dbFactor);
}

// Lower bound also for NaN.
double clampValue(double v, double lo, double hi) noexcept
{
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

// exp(-factor v / rate) of a first-order corner; the float variant rounds the
// exponential to float and divides, the double one multiplies by 1 / rate.
template <typename T>
T corner(double factor, double v, double rate) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(std::exp(-factor * v / rate));
    else
        return std::exp(-factor * v * (1.0 / rate));
}
} // namespace

// The short name of a row, "" for none; allocates nothing, so a design may run
// on the audio thread (the tuner's tracking filter follows the pitch there).
static std::string_view shortTypeOf(const juce::String& name) noexcept
{
    for (const auto& row : typeTable)
        if (name == row.longName || name == row.shortName)
            return row.shortName;
    return {};
}

template <typename T>
juce::String genfilter<T>::lookupType(const juce::String& name)
{
    for (const auto& row : typeTable)
    {
        if (name == row.longName || name == row.shortName)
            return row.shortName;
    }
    return "Unknown filter type \"" + name + "\"";
}

template <typename T>
void genfilter<T>::design()
{
    if (!(sampleRate > 0.0))
        return;

    // Biquad ranges; the cookbook design is unstable from half the rate on.
    double fc = clampValue(frequency, 0.1, 1e6);
    const double fcFirstOrder = fc;
    if (fc > 0.49 * sampleRate)
        fc = 0.49 * sampleRate;
    const double qc = clampValue(q, 0.01, 100.0);
    const double gc = clampValue(gainDb, -64.0, 64.0);

    outputGain = outputGainDb >= -998.0 ? std::exp(outputGainDb * dbFactor) : 0.0;
    const double og = outputGain;

    p = T(0);
    fb0 = T(1);
    fb1 = T(0);

    const double pi = std::numbers::pi;
    A = std::sqrt(std::pow(10.0, 0.05 * gc));
    w0 = 2.0 * pi * fc / sampleRate;
    sinW0 = std::sin(w0);
    cosW0 = std::cos(w0);
    alpha = sinW0 / (2.0 * qc);
    // A shelf slope that is not a positive number takes the clamped Q.
    const double slope = (std::isfinite(q) && q > 0.0) ? q : qc;
    shelfRoot = std::sqrt(std::max(0.0, (A * A + 1.0) / slope - (A - 1.0) * (A - 1.0)));

    const std::string_view kind = shortTypeOf(type);
    const double cs = cosW0;
    const double sn = sinW0;

    // First-order rows take the stored frequency and gain; a corner at 0 Hz or
    // below would divide by zero, so it designs at 0.1 Hz.
    const double f = (frequency > 0.0) ? frequency : 0.1;
    const double G = gainDb;
    const double w0First = 2.0 * pi * fcFirstOrder / sampleRate;

    double nb[5];
    bool matched = true;

    if (kind == "none")
    {
        nb0 = T(1);
        nb1 = nb2 = na1 = na2 = T(0);
        storePairWide();
        designed = true;
        return;
    }
    else if (kind == "eq")
    {
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cs;
        b2 = 1.0 - alpha * A;
        a0 = 1.0 + alpha / A;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha / A;
    }
    else if (kind == "ls" || kind == "lsm")
    {
        const double Tt = (kind == "ls") ? 2.0 * std::sqrt(A) * alpha : sn * shelfRoot;
        b0 = A * ((A + 1.0) - (A - 1.0) * cs + Tt);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
        b2 = A * ((A + 1.0) - (A - 1.0) * cs - Tt);
        a0 = (A + 1.0) + (A - 1.0) * cs + Tt;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
        a2 = (A + 1.0) + (A - 1.0) * cs - Tt;

        if (kind == "ls")
        {
            const double g = 1.0 / dbToGain(-G);
            const double cHz = G >= 0.0 ? f * g : f;
            const double pHz = G >= 0.0 ? f : f / g;
            const T c = corner<T>(static_cast<double>(6.283f), cHz, sampleRate);
            p = corner<T>(static_cast<double>(6.283f), pHz, sampleRate);
            fb0 = static_cast<T>(og * g * (1.0 - p) / std::abs(c - 1.0));
            fb1 = -c * fb0;
        }
        else
        {
            const double r = dbToGain(-G / 2.0);
            const T c = corner<T>(6.283, f / r, sampleRate);
            p = corner<T>(6.283, f * r, sampleRate);
            fb0 = static_cast<T>(og * (1.0 - p) / (r * r * std::abs(c - 1.0)));
            fb1 = -c * fb0;
        }
    }
    else if (kind == "hs" || kind == "hsm")
    {
        const double S = sn * shelfRoot;
        b0 = A * ((A + 1.0) + (A - 1.0) * cs + S);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
        b2 = A * ((A + 1.0) + (A - 1.0) * cs - S);
        a0 = (A + 1.0) - (A - 1.0) * cs + S;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
        a2 = (A + 1.0) - (A - 1.0) * cs - S;

        T c;
        if (kind == "hs")
        {
            const double g = dbToGain(G);
            c = corner<T>(6.283, G >= 0.0 ? f / g : f, sampleRate);
            p = corner<T>(6.283, G >= 0.0 ? f : f * g, sampleRate);
        }
        else
        {
            const double s = dbToGain(G / 2.0);
            c = corner<T>(6.283, f / s, sampleRate);
            p = corner<T>(6.283, f * s, sampleRate);
        }
        fb0 = static_cast<T>(og * (1.0 - p) / std::abs(c - 1.0));
        fb1 = -c * fb0;
    }
    else if (kind == "lp" || kind == "lpm")
    {
        b0 = (1.0 - cs) / 2.0;
        b1 = 1.0 - cs;
        b2 = (1.0 - cs) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;

        const double k = static_cast<double>(0.12f);
        p = static_cast<T>(std::exp(-w0First));
        fb0 = static_cast<T>(og * (1.0 - p) / (1.0 + k));
        fb1 = static_cast<T>(k * fb0);
    }
    else if (kind == "hp" || kind == "hpm")
    {
        b0 = (1.0 + cs) / 2.0;
        b1 = -(1.0 + cs);
        b2 = (1.0 + cs) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;

        p = static_cast<T>(std::exp(-w0First));
        fb0 = static_cast<T>(og * (1.0 + p) / 2.0);
        fb1 = -fb0;
    }
    else if (kind == "n")
    {
        b0 = 1.0;
        b1 = -2.0 * cs;
        b2 = 1.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
    }
    else if (kind == "bp")
    {
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
    }
    else
    {
        matched = false;   // unknown name or "hsm3": the previous biquad stays
    }

    // A degenerate first-order row (e.g. the lowest float as a shelf gain) must not
    // leave non-finite coefficients on the audio path.
    if (!std::isfinite(static_cast<double>(p)) || !std::isfinite(static_cast<double>(fb0))
        || !std::isfinite(static_cast<double>(fb1)))
    {
        p = T(0);
        fb0 = T(1);
        fb1 = T(0);
    }

    if (!matched)
        return;

    nb[0] = og * b0 / a0;
    nb[1] = og * b1 / a0;
    nb[2] = og * b2 / a0;
    nb[3] = a1 / a0;
    nb[4] = a2 / a0;
    nb0 = static_cast<T>(nb[0]);
    nb1 = static_cast<T>(nb[1]);
    nb2 = static_cast<T>(nb[2]);
    na1 = static_cast<T>(nb[3]);
    na2 = static_cast<T>(nb[4]);
    storePairWide();
    designed = true;
}

template class genfilter<float>;
template class genfilter<double>;
