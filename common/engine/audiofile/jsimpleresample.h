#pragma once
#include "common/circuits/dsp/iirCascade.h"
#include "common/circuits/dsp/alignedbuffer.h"

#include <cmath>

// Six-point, fifth-order polynomial resampler (no filtering of its own), made on
// the stack for one conversion. Rates are kept as float.
template <typename T>
class jsimpleresample
{
public:
    jsimpleresample(double source, double target)
        : sourceRate(static_cast<float>(source)), targetRate(static_cast<float>(target))
    {
    }
    virtual ~jsimpleresample() = default;

    float sourceRate;
    float targetRate;

    // samples: `count` interleaved frames of `channels` values. Returns a new[]
    // array of newCount frames that the caller deletes with delete[]; deletes the
    // input (delete[]) when deleteInput is set.
    T* resample(const T* samples, int count, int channels, int& newCount, bool deleteInput) const
    {
        channels = channels < 1 ? 1 : channels;
        count = count < 0 ? 0 : count;
        T* out = nullptr;
        if (sourceRate == targetRate || count == 0)
        {
            newCount = sourceRate == targetRate ? count : 0;
            out = new T[static_cast<std::size_t>(newCount) * static_cast<std::size_t>(channels) + 1];
            for (long long i = 0; i < static_cast<long long>(newCount) * channels; ++i)
                out[i] = samples[i];
        }
        else
        {
            const float ratio = targetRate / sourceRate;
            newCount = static_cast<int>(static_cast<float>(count) * ratio);
            if (newCount < 0)
                newCount = 0;
            const float inverse = 1.0f / ratio;
            out = new T[static_cast<std::size_t>(newCount) * static_cast<std::size_t>(channels) + 1];
            const int last = count - 1;
            auto at = [&](long long frame, int c) -> T
            {
                const long long f = frame < 0 ? 0 : (frame > last ? last : frame);
                return samples[f * channels + c];
            };
            for (int c = 0; c < channels; ++c)
            {
                for (int j = 0; j < newCount; ++j)
                {
                    // The position in double: a float position loses its fraction on
                    // long files (above 2^24 / ratio frames nothing is left of it).
                    const double t = static_cast<double>(j) * static_cast<double>(inverse);
                    const double mf = std::floor(t);
                    const long long m = static_cast<long long>(mf);
                    const T f = static_cast<T>(t - mf);
                    const T ym2 = at(m - 2, c), ym1 = at(m - 1, c), y0 = at(m, c);
                    const T y1 = at(m + 1, c), y2 = at(m + 2, c), y3 = at(m + 3, c);
                    const T k = static_cast<T>(0.04166666666);
                    const T c1 = (2 * (ym2 - y2) + 16 * (y1 - ym1)) * k;
                    const T c2 = (16 * (y1 + ym1) - 30 * y0 - ym2 - y2) * k;
                    const T c3 = (66 * y1 - 70 * y0 - 33 * y2 + 39 * ym1 + 7 * y3 - 9 * ym2) * k;
                    const T c4 = (126 * y0 - 124 * y1 + 61 * y2 - 64 * ym1 - 12 * y3 + 13 * ym2) * k;
                    const T c5 = (25 * (ym1 - y2) + 50 * (y1 - y0) + 5 * (y3 - ym2)) * k;
                    out[static_cast<long long>(j) * channels + c] = y0 + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * c5))));
                }
            }
        }
        if (deleteInput)
            delete[] samples;
        return out;
    }

    // Elliptic low-pass (order 16, 0.05 dB ripple) around the rate change: before
    // it at the source rate (cut-off at most half the target rate when going
    // down), after it at the target rate; skipped when the cut-off is at or above
    // the running rate's Nyquist frequency or the rates are equal.
    void antiAliasFilter(alignedbuffer<float>& buffer, bool beforeResampling, double cutoffHz) const
        requires std::is_same_v<T, float>
    {
        if (sourceRate == targetRate || buffer.size <= 0)
            return;
        double rate = targetRate;
        double cutoff = cutoffHz;
        if (beforeResampling)
        {
            rate = sourceRate;
            if (sourceRate > targetRate)
                cutoff = std::min(static_cast<double>(targetRate) * 0.5, cutoffHz);
        }
        if (cutoff >= rate * 0.5)
            return;
        iirCascadeFilter<1> filter;
        ellipticLowPassSetup(filter, 16, rate, cutoff, 0.05, 0.0);
        filter.clearState();
        filter.processBlock(buffer.size, buffer.data, 0);
    }
};
