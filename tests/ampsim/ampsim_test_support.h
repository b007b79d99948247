#pragma once

#include "common/ampsim/AmpSimEngine.h"

#include <cmath>
#include <memory>
#include <vector>

// A prepared engine playing one model, as its owner drives it (block size 1 unless asked).
inline std::unique_ptr<ampsim::CAmpSimProcessASRTAS> makeEngine(int model, int rate, int block = 1)
{
    auto e = std::make_unique<ampsim::CAmpSimProcessASRTAS>();
    e->allocateScratch();
    e->prepare(rate, block);
    e->modelIndex = model;
    for (int code = 0; code <= 12; ++code)
        e->setParameter(code);
    e->setParameter(15);
    e->setParameter(17);
    e->setParameter(5);
    e->reset();
    e->snapSmoothers();
    return e;
}

// Plays a sine of the given peak level; returns the output.
inline std::vector<float> playSine(ampsim::CAmpSimProcessASRTAS& e, double freq, double peak, int samples)
{
    const int block = e.blockSize;
    std::vector<float> out((size_t) samples);
    std::vector<float> in((size_t) block);
    for (int i = 0; i + block <= samples; i += block)
    {
        for (int k = 0; k < block; ++k)
            in[(size_t) k] = (float) (peak * std::sin(2.0 * M_PI * freq * (i + k) / e.sampleRate));
        e.processBlock(in.data(), out.data() + i);
    }
    return out;
}

inline double rmsOf(const std::vector<float>& v, size_t from)
{
    double s = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        s += (double) v[i] * v[i];
    return std::sqrt(s / (double) std::max<size_t>(1, v.size() - from));
}
