#pragma once

#include <cstdint>

namespace ampsim
{
// One aligned heap block, reallocated only when its size or alignment changes.
struct AlignedBuffer
{
    int32_t size = 0;
    int32_t alignment = 0;
    void* block = nullptr;

    AlignedBuffer() = default;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    ~AlignedBuffer() { release(); }
    void reserve(void*& slot, const char* name, int32_t bytes, int32_t align);
    void release();
};

// The built-in tables that the engine's blocks run inline (the kernels of the others are
// only called).
enum class ResamplerTable : int8_t
{
    none,
    c0f4Up,
    c0f4Down,
    c1f4Up,
    c1f4Down,
    c2f2Down
};

// Changes the rate of a block by 2 or 4 with short polyphase FIR filters.
class AmpSimResampler
{
public:
    using Kernel = void (*)(AmpSimResampler&, const float*, float*);

    // factor > 0 interpolates, < 0 decimates; the factor used is written back.
    void configure(int sampleRate, int blockSize, int& factor);
    void reset();
    int getOutputBlockSize() const { return outputBlockSize; }
    void process(const float* in, float* out) { kernel(*this, in, out); }

    // The coefficient table for (rate class, factor, upsampling), or nullptr; taps out.
    static const float* table(int rateClass, int factor, bool upsampling, int& taps);

    Kernel kernel = nullptr;
    ResamplerTable builtIn = ResamplerTable::none;   // the table kernel reads, where built in
    AlignedBuffer coefficientBuffer, historyBuffer;
    float* coefficients = nullptr;
    float* history = nullptr;
    int32_t position = 0;
    int32_t factor = 0;
    int32_t taps = 0;
    int32_t blockSize = 0;
    bool upsampling = false;
    int32_t historyLength = 0;
    int32_t sampleRate = 0;
    int32_t rateClass = 0;
    int32_t outputBlockSize = 0;
};
}   // namespace ampsim
