/*
 * Holds float or double samples in one zeroed heap block and offers small loops that copy, mix,
 * multiply and scale them. raw is the address calloc returned and the one free needs, while data
 * is the aligned address inside the same block that the loops use. Every new block comes from
 * makeBlock, so samples that are not carried over read as 0. A change of size frees the old block,
 * so a pointer taken from data earlier must be fetched again afterwards.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// A sample array that owns one heap block, with data aligned to 16 bytes (float)
// or 8 bytes (double). Passed by reference, never copied whole. Single-threaded:
// the owner decides which lock protects it.
template <typename T>
struct alignedbuffer
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    static constexpr std::size_t alignment = std::is_same_v<T, float> ? 16 : 8;
    // Extra samples in each block, 64 bytes for either type. Aligning moves data up by at most 15
    // bytes, so at least 49 bytes of the block remain past the last sample.
    static constexpr int spare = std::is_same_v<T, float> ? 16 : 8;

    void* raw = nullptr;
    T* data = nullptr;
    int size = 0;
    bool owns = true;

    alignedbuffer() = default;
    explicit alignedbuffer(int n) { allocate(n); }
    ~alignedbuffer() { release(); }
    alignedbuffer(const alignedbuffer&) = delete;
    alignedbuffer& operator=(const alignedbuffer&) = delete;

    T& operator[](int i) noexcept { return data[i]; }
    const T& operator[](int i) const noexcept { return data[i]; }

    // Unlike resize, this drops the old samples: the old block is freed before the new one is
    // made. A negative n counts as 0.
    void allocate(int n)
    {
        release();
        makeBlock(std::max(0, n), raw, data);
        size = std::max(0, n);
        owns = true;
    }

    // Grows to n samples, keeping the old ones; never shrinks.
    void resize(int n)
    {
        if (! owns || size >= n)
            return;
        regrow(n, size);
    }

    // Shrinks as well as grows, and either way moves to a new block. Going from 8 to 4 keeps
    // samples 0 to 3, and going back to 8 gives 0 in samples 4 to 7.
    void setSize(int n) requires std::is_same_v<T, float>
    {
        if (! owns || size == n)
            return;
        regrow(std::max(0, n), std::min(size, std::max(0, n)));
    }

    void release()
    {
        if (owns && raw != nullptr)
            std::free(raw);
        raw = nullptr;
        data = nullptr;
        size = 0;
        owns = true;
    }

    // Sets [start, end) to value; end -1 means the whole buffer. The range is
    // limited to the samples present.
    void fill(T value, int start = 0, int end = -1) noexcept requires std::is_same_v<T, double>
    {
        if (end < 0 || end > size)
            end = size;
        start = std::max(0, start);
        for (int i = start; i < end; ++i)
            data[i] = value;
    }

    // An empty range gives 0. A NaN sample loses the comparison inside std::max, so it is passed
    // over.
    T getPeak(int start, int end = -1) const
    {
        if (end < 0)
            end = size;
        end = std::min(end, size);
        start = std::max(0, start);
        T peak = 0;
        for (int i = start; i < end; ++i)
            peak = std::max(peak, static_cast<T>(std::abs(data[i])));
        return peak;
    }

    // An empty range that starts inside the buffer gives the sample at start: start 5 and end 5 on
    // ten samples return data[5].
    T getMaxValue(int start, int end = -1) const requires std::is_same_v<T, double>
    {
        if (end < 0)
            end = size;
        end = std::min(end, size);
        start = std::max(0, start);
        if (start >= size)
            return 0;   // names no sample
        if (start >= end)
            return data[start];
        T m = data[start];
        for (int i = start + 1; i < end; ++i)
            m = std::max(m, data[i]);
        return m;
    }

private:
    static void makeBlock(int n, void*& rawOut, T*& dataOut)
    {
        const std::size_t bytes = sizeof(T) * (static_cast<std::size_t>(n) + spare);
        rawOut = std::calloc(bytes, 1);
        auto addr = reinterpret_cast<std::uintptr_t>(rawOut);
        // Rounds up to the next multiple of alignment, which works because that is a power of two:
        // an address ending in 8 becomes (8 + 15) & ~15 = 16.
        addr = (addr + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
        dataOut = reinterpret_cast<T*>(addr);
    }

    void regrow(int n, int keep)
    {
        void* newRaw = nullptr;
        T* newData = nullptr;
        // The new block is made and filled before the old one is freed, because the copy reads
        // from the old one. keep must exceed neither n nor the old size.
        makeBlock(n, newRaw, newData);
        if (keep > 0 && data != nullptr)
            std::memcpy(newData, data, sizeof(T) * static_cast<std::size_t>(keep));
        if (raw != nullptr)
            std::free(raw);
        raw = newRaw;
        data = newData;
        size = n;
    }
};

inline void copyFloatsAt(alignedbuffer<float>& b, const float* src, int count, int sourceIndex, int offset)
{
    // src must not point into b itself, since growing frees the block it would point to.
    b.resize(offset + count);
    float* d = b.data + offset;
    const float* s = src + sourceIndex;
    for (int i = 0; i < count; ++i)
        d[i] = s[i];
}

inline void copyDoublesAt(alignedbuffer<double>& b, const double* src, int count, int sourceIndex, int offset)
{
    b.resize(offset + count);
    double* d = b.data + offset;
    const double* s = src + sourceIndex;
    for (int i = 0; i < count; ++i)
        d[i] = s[i];
}

inline void accumulateInto(alignedbuffer<float>& b, const float* src, int count, int sourceIndex, int offset)
{
    // Samples added by this growth start at 0, so past the old end the addition acts as a copy.
    b.resize(offset + count);
    float* d = b.data + offset;
    const float* s = src + sourceIndex;
    for (int i = 0; i < count; ++i)
        d[i] += s[i];
}

inline void multiplyBuffers(alignedbuffer<float>& b, const float* other, int n)
{
    // b never grows here: other needs only this many values, and samples of b beyond them keep
    // their value.
    n = std::min(n, b.size);
    float* d = b.data;
    for (int i = 0; i < n; ++i)
        d[i] *= other[i];
}

// Scales [start, end) to the target peak. A silent range has no finite factor and stays as it is.
template <typename T>
void normaliseBuffer(alignedbuffer<T>& b, T target, int start, int end = -1)
{
    if (end < 0)
        end = b.size;
    end = std::min(end, b.size);
    start = std::max(0, start);
    const T peak = b.getPeak(start, end);
    if (! (peak > 0))
        return;
    // A peak of 0.25 and a target of 1 give a factor of 4. Signs are kept, as the peak is an
    // absolute value.
    const T factor = target / peak;
    for (int i = start; i < end; ++i)
        b.data[i] *= factor;
}
