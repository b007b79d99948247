/*
 * Raises or lowers the sample rate by a whole factor through small FIR branches that each keep
 * their own history. prepare() settles the factor and gain and deals the prototype's taps out to
 * the branches; upsample() then feeds one input to every active branch, while downsample() gives
 * each branch one sample of the block and adds the results. Until prepare() has run, the default
 * kind of 1 meets empty branches and the output is 0.
 */
#pragma once

// Fixed-table polyphase resamplers of the clone model: 16-tap low-pass prototypes
// for 44.1, 48, 88.2 and 96 kHz split into 2 or 4 branches, with a fixed output
// gain per direction and rate that compensates each prototype's level.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qevTQ
{
// The history is a ring of count entries, not maxTaps, so write wraps at count.
template <typename T>
struct PlainFIR
{
    static constexpr size_t maxTaps = 2048;
    uint64_t count = 0;
    std::array<T, maxTaps> coefficients {};
    std::array<T, maxTaps> history {};
    uint64_t write = 0;

    void load(const T* taps, size_t n)
    {
        count = n < maxTaps ? n : maxTaps;
        for (size_t i = 0; i < count; ++i)
            coefficients[i] = taps[i];
        history.fill(T(0));
        write = 0;
    }
    // The newest sample meets coefficient 0, the sample k steps older coefficient N - k.
    T process(T x)
    {
        if (count == 0)
            return T(0);
        history[write] = x;
        T sum = 0;
        size_t j = 0, idx = size_t(write);
        for (; idx < count; ++j, ++idx)
            sum += coefficients[j] * history[idx];
        // Second half of the ring, from index 0 up to the newest sample; j carries on from the
        // first loop.
        for (idx = 0; j < count; ++j, ++idx)
            sum += coefficients[j] * history[idx];
        write = write + 1 == count ? 0 : write + 1;
        return sum;
    }
};

// Only the first n entries carry signal; four is the largest factor.
template <typename T>
struct RaisedSamples
{
    std::array<T, 4> s {};
    int32_t n = 1;
};

namespace polyphase
{
// The 16-tap prototypes (symmetric; the first eight taps) and their table index per
// kind and rate, -1 where none exists.
const std::array<double, 8>& prototypeHalf(int table);
int tableFor(int32_t kind, uint32_t rate, uint32_t taps);
double gainFor(bool up, int32_t requestedKind, int32_t kind, uint32_t rate);
}   // namespace polyphase

template <typename T, bool Up>
struct PolyphaseResampler
{
    uint32_t rate = 44100;
    uint32_t tapCount = 16;
    int32_t kind = 1;   // 0 factor 2, 1 factor 4, 2 no change
    T gain = 1;
    std::array<PlainFIR<T>, 4> branches {};

    void prepare(uint32_t taps, int32_t requestedKind, uint32_t sampleRate)
    {
        tapCount = taps;
        kind = requestedKind;
        rate = sampleRate;
        if (kind == 2)
        {
            gain = T(polyphase::gainFor(Up, 2, 2, rate));
            return;
        }
        // Above 48000 Hz the factor is 2 even if 4 was requested: kind 1 at 96000 becomes kind 0
        // and uses row 2.
        if (double(rate) > 48000)
            kind = 0;
        gain = T(polyphase::gainFor(Up, requestedKind, kind, rate));
        const int n = kind == 0 ? 2 : kind == 1 ? 4 : 1;
        const int table = polyphase::tableFor(kind, rate, taps);
        // Without a matching prototype the resampler passes samples one to one. Beyond this check
        // taps is 16, so p holds the whole prototype.
        if (table < 0)
        {
            kind = 2;
            return;
        }
        const auto& half = polyphase::prototypeHalf(table);
        std::array<T, 16> p {};
        for (size_t i = 0; i < 8; ++i)
            p[i] = p[15 - i] = T(half[i]);
        const size_t per = taps / size_t(n);
        for (int j = 0; j < n; ++j)
        {
            std::vector<T> list(per);
            // With n = 4, branch 0 takes prototype taps 3, 7, 11, 15 and branch 3 takes 0, 4, 8,
            // 12, each stored last to first.
            for (size_t i = 0; i < per; ++i)
                list[per - 1 - i] = p[i * size_t(n) + size_t(n - 1 - j)];   // loaded reversed
            branches[size_t(j)].load(list.data(), per);
        }
    }

    int32_t factor() const { return kind == 0 ? 2 : kind == 1 ? 4 : 1; }
    void reset()
    {
        for (auto& b : branches)
        {
            b.history.fill(T(0));
            b.write = 0;
        }
    }
};

template <typename T>
struct PolyphaseUpsampler : PolyphaseResampler<T, true>
{
    RaisedSamples<T> upsample(T x)
    {
        RaisedSamples<T> r;
        r.n = this->factor();
        if (r.n == 1)
        {
            r.s[0] = x * this->gain;
            return r;
        }
        // Branches are read from the last to the first, because the last one holds the taps that
        // start at prototype index 0.
        for (int m = 0; m < r.n; ++m)
            r.s[size_t(m)] = this->branches[size_t(r.n - 1 - m)].process(x) * this->gain;
        return r;
    }
};

template <typename T>
struct PolyphaseDownsampler : PolyphaseResampler<T, false>
{
    // The factor comes from this object and r.n is not looked at, so the block must hold as many
    // samples as this factor.
    T downsample(const RaisedSamples<T>& r)
    {
        const int n = this->factor();
        if (n == 1)
            return r.s[0] * this->gain;
        T sum = 0;
        for (int m = 0; m < n; ++m)
            sum += this->branches[size_t(m)].process(r.s[size_t(m)]);
        return sum * this->gain;
    }
};
}   // namespace qevTQ
