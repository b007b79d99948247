/*
 * Chooses and prepares the kernel that changes a block's sample rate by a factor of 2 or 4,
 * falling back to a plain copy when it cannot resample. Configuration turns rate, block size and
 * signed factor into a filter table, copies that table into an aligned buffer, sizes the history
 * and then swaps in a kernel built for that exact table. Kernels receive the resampler itself and
 * read their state from it, so configuration has to come before processing.
 */
#include "common/ampsim/AmpSimResampler.h"
#include "common/ampsim/AmpSimResamplerKernels.h"
#include "common/circuits/dsp/avxcopies.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <xmmintrin.h>

namespace ampsim
{
namespace
{
using namespace resampling;

// Reads only blockSize, so it works without coefficients or history. memmove allows the two
// buffers to overlap.
void copyBlock(AmpSimResampler& r, const float* in, float* out)
{
    if (in != out)
        std::memmove(out, in, sizeof(float) * (size_t) r.blockSize);
}

template <int F, int Taps>
void interpolate(AmpSimResampler& r, const float* in, float* out)
{
    interpolateWith<F, Taps>(r, in, out, r.coefficients);
}

template <int F, int Taps>
void decimate(AmpSimResampler& r, const float* in, float* out)
{
    decimateWith<F, Taps>(r, in, out, r.coefficients);
}

// Each table's kernels as they are and compiled for AVX (the same operations, so the same values).
template <const auto& Table>
void interpolateTable(AmpSimResampler& r, const float* in, float* out)
{
    interpolateTableBody<Table>(r, in, out);
}

// May run only on a CPU with AVX, which is why configure checks dspHasAvx before picking it.
template <const auto& Table>
__attribute__((target("avx"))) void interpolateTableAvx(AmpSimResampler& r, const float* in, float* out)
{
    interpolateTableBody<Table>(r, in, out);
}

template <const auto& Table>
void decimateTable(AmpSimResampler& r, const float* in, float* out)
{
    decimateTableBody<Table>(r, in, out);
}

template <const auto& Table>
__attribute__((target("avx"))) void decimateTableAvx(AmpSimResampler& r, const float* in, float* out)
{
    decimateTableBody<Table>(r, in, out);
}

struct TableKernel
{
    // Address of the table's first element, which configure compares with the pointer from table()
    // to find the entry.
    const float* table;
    bool upsampling;
    AmpSimResampler::Kernel kernel, avxKernel;
    ResamplerTable builtIn;
};
#define TW_DOWN(t, b)                                                                                                  \
    {                                                                                                                  \
        &t[0][0], false, decimateTable<t>, decimateTableAvx<t>, ResamplerTable::b                                      \
    }
#define TW_UP(t, b)                                                                                                    \
    {                                                                                                                  \
        &t[0][0], true, interpolateTable<t>, interpolateTableAvx<t>, ResamplerTable::b                                 \
    }
// Every table that table() can return needs an entry here; without one, configure keeps the
// general kernel from its switch.
const TableKernel kTableKernels[] = {
    TW_DOWN(kC0F2Down, none),     TW_UP(kC0F2Up, none),         TW_UP(kC1F2Up, none),
    TW_DOWN(kC0F4Down, c0f4Down), TW_UP(kC0F4Up, c0f4Up),       TW_DOWN(kC1F4Down, c1f4Down),
    TW_UP(kC1F4Up, c1f4Up),       TW_DOWN(kC2F2Down, c2f2Down), TW_UP(kC2F2Up, none),
};
#undef TW_DOWN
#undef TW_UP
}   // namespace

// Reuses the block only on an exact match of size and alignment, and then leaves its old contents
// in place. Otherwise the old block is freed first, so earlier pointers into it become invalid.
// After a failed allocation slot is null, and the next call tries again.
void AlignedBuffer::reserve(void*& slot, const char*, int32_t bytes, int32_t align)
{
    if (bytes == size && align == alignment && block != nullptr)
    {
        slot = block;
        return;
    }
    release();
    // aligned_alloc wants a multiple of the alignment: 48 bytes at 32 become 64, and zero bytes
    // still get one full unit.
    const size_t rounded = ((size_t) bytes + (size_t) align - 1) / (size_t) align * (size_t) align;
    block = std::aligned_alloc((size_t) align, rounded == 0 ? (size_t) align : rounded);
    slot = block;
    size = bytes;
    alignment = align;
}

void AlignedBuffer::release()
{
    std::free(block);
    block = nullptr;
    size = alignment = 0;
}

// Returns null with t at 0 when no table fits. Classes 0 and 1 share one factor 2 decimation table
// but have separate interpolation tables.
const float* AmpSimResampler::table(int cls, int f, bool up, int& t)
{
    t = 0;
    if (f == 2 && cls <= 1)
    {
        t = 8;
        return up ? (cls == 0 ? &kC0F2Up[0][0] : &kC1F2Up[0][0]) : &kC0F2Down[0][0];
    }
    if (f == 4 && cls <= 1)
    {
        t = 6;
        if (cls == 0)
            return up ? &kC0F4Up[0][0] : &kC0F4Down[0][0];
        return up ? &kC1F4Up[0][0] : &kC1F4Down[0][0];
    }
    if (f == 2 && cls == 2)
    {
        t = 6;
        return up ? &kC2F2Up[0][0] : &kC2F2Down[0][0];
    }
    return nullptr;
}

// The sign of requested gives the direction, positive for upsampling, and the caller may get a
// smaller factor back through it.
void AmpSimResampler::configure(int rate, int block, int& requested)
{
    sampleRate = rate;
    blockSize = block;
    builtIn = ResamplerTable::none;
    upsampling = requested > 0;
    // Halves the factor until the raised rate is at most 192000: 4 at 96000 would give 384000, so
    // it becomes 2. Decimation factors are not reduced here.
    if (upsampling)
        while (requested > 1 && (long long) requested * rate > 192000)
            requested /= 2;
    switch (requested)
    {
        case -4: kernel = decimate<4, 0>; break;
        case -2: kernel = decimate<2, 0>; break;
        case 2: kernel = interpolate<2, 0>; break;
        case 4: kernel = interpolate<4, 0>; break;
        default: kernel = copyBlock; break;
    }
    factor = requested < 0 ? -requested : requested;
    // A block of 64 becomes 256 at factor 4 up and 16 at factor 4 down. The test on factor avoids
    // dividing by zero when requested is 0.
    outputBlockSize = upsampling ? blockSize * factor : (factor > 0 ? blockSize / factor : blockSize);
    if (kernel == copyBlock)
    {
        // a factor without a table copies as well
        factor = 1;
        outputBlockSize = blockSize;
        return;
    }
    rateClass = rate == 48000 ? 1 : ((rate == 88200 || rate == 96000) ? 2 : 0);
    int t = 0;
    const float* src = table(rateClass, factor, upsampling, t);
    if (src == nullptr)
    {
        // No table for this class (factor 4 at 88.2/96 kHz): copy instead of reading past it.
        kernel = copyBlock;
        factor = 1;
        requested = requested < 0 ? -1 : 1;
        outputBlockSize = blockSize;
        return;
    }
    taps = t;
    // a decimator's ring twice over (the four-phase one below four outputs a block writes each
    // frame twice; the one at four outputs keeps runs of taps + 3); an interpolator's history
    // twice its taps
    historyLength = upsampling ? 2 * taps : factor * std::max(2 * taps, taps + 3);
    void* slot = nullptr;
    coefficientBuffer.reserve(slot, "coefficients", (int32_t) sizeof(float) * factor * taps, 32);
    coefficients = static_cast<float*>(slot);
    if (coefficients != nullptr)
        std::memcpy(coefficients, src, sizeof(float) * (size_t) (factor * taps));
    historyBuffer.reserve(slot, "history", (int32_t) sizeof(float) * historyLength, 32);
    history = static_cast<float*>(slot);
    if (coefficients == nullptr || history == nullptr)
    {
        kernel = copyBlock;
        factor = 1;
        outputBlockSize = blockSize;
        return;
    }
    // Replaces the general kernel with the one compiled around this table.
    for (const TableKernel& k : kTableKernels)
        if (k.table == src && k.upsampling == upsampling)
        {
            kernel = dspHasAvx ? k.avxKernel : k.kernel;
            builtIn = k.builtIn;
        }
    reset();
}

// Clears the running state but keeps the configuration. configure relies on it because a reused
// history buffer still holds old samples.
void AmpSimResampler::reset()
{
    position = 0;
    if (history != nullptr)
        std::memset(history, 0, sizeof(float) * (size_t) historyLength);
}
}   // namespace ampsim
