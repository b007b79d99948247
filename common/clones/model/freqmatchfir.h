#pragma once

// The clone model's frequency-matching FIR stages: taps designed from a target
// magnitude response, loaded directly, or blended between two morph snapshots; run
// as a direct-form convolution of at most 2048 taps.

#include "common/clones/clonemodelreader.h"
#include "common/clones/model/spectrum.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qevTQ
{
template <typename T>
struct TargetResponse
{
    bool limitFrequency = true;
    T maxFrequency = 15000;
    std::vector<ResponsePoint<T>> points;
    T sampleRate = 0;
};

template <typename T>
struct MorphingFIR
{
    static constexpr size_t historySize = 2048;
    // The history is kept twice, newest sample first, so that the taps always read one
    // contiguous run: history[writeIndex + i] is the sample i steps old.
    std::array<T, 2 * historySize> history {};
    int32_t writeIndex = 0, readIndex = 0, mask = int32_t(historySize) - 1;
    uint64_t tapCount = 0;
    std::vector<const T*> sets;
    const T* setA = nullptr;
    const T* setB = nullptr;
    std::vector<std::vector<T>> ownedSets;
    T weight = 0;

    void setCoefficientSets(const std::vector<const T*>& given, uint64_t count, bool copy);
    void setCoefficients(const T* taps, uint64_t count, bool copy) { setCoefficientSets({ taps }, count, copy); }
    void selectSets(uint32_t a, uint32_t b);
    void clearHistory()
    {
        history.fill(T(0));
        writeIndex = readIndex = 0;
    }
};

template <typename T>
class FreqMatchFIR : public IMorphingComponent<T>
{
public:
    FreqMatchFIR() { design.designSize = 65536; }

    void attachMorphPoints(const std::vector<MorphPoint<T>>* points, int32_t stage) override;
    bool selectMorphPair(uint32_t a, uint32_t b) override;
    void setMorphPosition(T w) override
    {
        this->morphWeight = w;
        convolver.weight = w;
    }
    virtual bool prepare(T rate, bool allocateDesign);
    virtual T processSample(T x)
    {
        auto& c = convolver;
        c.writeIndex = (c.writeIndex - 1) & c.mask;
        c.readIndex = c.writeIndex;
        const T* h = c.history.data() + c.writeIndex;
        c.history[size_t(c.writeIndex)] = x;
        c.history[size_t(c.writeIndex) + MorphingFIR<T>::historySize] = x;
        if (c.tapCount == 0)
            return 0;
        const T* a = c.setA;
        const T* b = c.setB;
        const T w = c.weight;
        const size_t n = size_t(c.tapCount);
        // Eight partial sums: the loop runs in vector lanes (the order of the additions
        // differs from a single running sum only by rounding).
        T acc[8] = {};
        size_t i = 0;
        if (this->morphEnabled)
        {
            const T v = 1 - w;
            for (; i + 8 <= n; i += 8)
                for (size_t k = 0; k < 8; ++k)
                    acc[k] += (v * a[i + k] + w * b[i + k]) * h[i + k];
            for (; i < n; ++i)
                acc[0] += (v * a[i] + w * b[i]) * h[i];
        }
        else
        {
            for (; i + 8 <= n; i += 8)
                for (size_t k = 0; k < 8; ++k)
                    acc[k] += a[i + k] * h[i + k];
            for (; i < n; ++i)
                acc[0] += a[i] * h[i];
        }
        const T sum = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
        return sum * outputGain;
    }
    virtual bool isSpecial() const { return false; }

    void setTargetResponse(const std::vector<ResponsePoint<T>>& points, bool addEndPoints, bool fromDb);
    void setupFreqSampFIR(uint32_t length, uint32_t interpolationMode);
    void setIRDirect(const std::vector<T>& taps, const std::vector<T>& reference);
    std::vector<T> getTaps() const { return coefficients; }
    std::unique_ptr<T[]> getBlendedTaps(uint32_t& count) const;
    void prepareDesign(uint32_t length);
    // The stage's linear magnitude at f Hz (f >= 0): from the design points while no kernel
    // exists, else interpolated in the magnitude table (scaled by the output gain past its end).
    T magnitudeAt(T f, bool scaled) const;
    void resizeDesignBuffers(uint64_t size);

    uint32_t firLength = 0;
    TargetResponse<T> target;
    std::vector<ResponsePoint<T>> binResponse;
    FIRDesignBuffers<T> design;
    MorphingFIR<T> convolver;
    std::vector<T> magnitudeResponse;
    std::vector<T> coefficients;
    T outputGain = 1;
    uint32_t designLength = 0;
    T sampleRate = 0;
};
}   // namespace qevTQ
