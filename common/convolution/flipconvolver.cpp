#include "common/convolution/flipconvolver.h"
#include "common/circuits/dsp/avxcopies.h"

#include <algorithm>
#include <cstring>

int nextPowerOfTwo(int n) noexcept
{
    if (n <= 0)
        return n;
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

namespace flipconvolver
{
bool fftbuffer::setSizeZeroed(int n)
{
    n = std::max(0, n);
    if (n > capacity)
    {
        auto* fresh = static_cast<float*>(fftAlignedMalloc(sizeof(float) * static_cast<std::size_t>(n)));
        if (fresh == nullptr)
            return false;
        fftAlignedFree(data);
        data = fresh;
        capacity = n;
    }
    size = n;
    zero();
    return true;
}

void fftbuffer::zero() noexcept
{
    if (data != nullptr && size > 0)
        std::memset(data, 0, sizeof(float) * static_cast<std::size_t>(size));
}

Convolver::~Convolver()
{
    fftDestroySetup(setup);
}

void Convolver::releaseAll() noexcept
{
    fftDestroySetup(setup);
    setup = nullptr;
    forward = backward = nullptr;
    N = N2 = P = 0;
    position = index = latest = 0;
}

bool Convolver::init(int blockSize, const float* samples, int length, float gain, bool reset)
{
    if (blockSize <= 0 || length < 0 || (length > 0 && samples == nullptr))
    {
        clear(true);
        return false;
    }

    // The real FFT needs 2N >= 32.
    const int newN = std::max(16, nextPowerOfTwo(blockSize));
    const int newP = length == 0 ? 0 : (length + newN - 1) / newN;
    if (! reset && (newN != N || newP != P))
        reset = true;

    clear(reset);
    if (length == 0)
        return true;

    fftSetup* fresh = fftNewSetup(2 * newN, fftReal);
    if (fresh == nullptr)
    {
        releaseAll();
        return false;
    }
    fftDestroySetup(setup);
    setup = fresh;
    forward = fftForwardPaddedFor(setup);
    backward = fftBackwardUnorderedFor(setup);

    N = newN;
    N2 = 2 * newN;
    P = newP;
    const int spectrum = N2;
    bool ok = accumulator.setSizeZeroed(spectrum) && impulse.setSizeZeroed(P * fftPairedFloats(setup))
              && work.setSizeZeroed(N2);
    if (ok && reset)
        ok = history.setSizeZeroed(P * spectrum) && input.setSizeZeroed(N) && times.setSizeZeroed(2 * N2);
    if (! ok)
    {
        clear(true);
        releaseAll();
        return false;
    }

    // Partitions pre-scaled so that the unscaled FFT round trip (a factor 2N)
    // leaves exactly the gain.
    const float scale = gain / static_cast<float>(N2);
    float* w = N2 > 4096 ? work.data : nullptr;
    for (int j = 0; j < P; ++j)
    {
        const int start = j * N;
        const int count = std::min(length, start + N) - start;
        // the accumulator holds the partition and its spectrum until it is paired; blockStep
        // overwrites it
        float* t = accumulator.data;
        for (int i = 0; i < count; ++i)
            t[i] = samples[start + i] * scale;
        std::fill(t + count, t + N2, 0.0f);
        fftTransform(setup, t, t, w, 0);
        fftPairSpectrum(setup, t, impulse.data + j * fftPairedFloats(setup));
    }

    if (reset)
    {
        index = 0;
        position = 0;
        latest = 0;
    }
    impulseParts.resize(static_cast<std::size_t>(P));
    historyRing.resize(2 * static_cast<std::size_t>(P));
    for (int j = 0; j < P; ++j)
        impulseParts[static_cast<std::size_t>(j)] = impulse.data + j * fftPairedFloats(setup);
    for (int k = 0; k < 2 * P; ++k)
        historyRing[static_cast<std::size_t>(k)] = history.data + (k % P) * spectrum;
    return true;
}

float Convolver::processSample(float x) noexcept
{
    // Read before write: the sample returned now belongs to the block that was
    // completed one block ago, which makes the delay exactly N.
    const float y = times.data[latest + position] + times.data[(N2 - latest) + N + position];
    input.data[position] = x;
    if (++position == N)
    {
        blockStep();
        position = 0;
    }
    return y;
}

namespace
{
// y[i] += present[i] + past[i], in[i] = x[i]: the output the last two transforms make (the
// present block's part and the overlap of the one before), and the input kept for the next.
[[gnu::always_inline]] inline void addOutputsBody(const float* __restrict present, const float* __restrict past,
                                                  float* __restrict y, const float* __restrict x, float* __restrict in,
                                                  int n) noexcept
{
    // two vectors a turn: the loop's count and branch once for both
#pragma GCC unroll 2
    for (int i = 0; i < n; ++i)
    {
        y[i] += present[i] + past[i];
        in[i] = x[i];
    }
}

// One loop: split up, the copy would become a call to memcpy for each run.
[[gnu::optimize("no-tree-loop-distribute-patterns")]] void addOutputs(const float* present, const float* past, float* y,
                                                                      const float* x, float* in, int n) noexcept
{
    addOutputsBody(present, past, y, x, in, n);
}

[[gnu::target("avx"), gnu::optimize("no-tree-loop-distribute-patterns")]] void
addOutputsAvx(const float* present, const float* past, float* y, const float* x, float* in, int n) noexcept
{
    addOutputsBody(present, past, y, x, in, n);
}
}   // namespace

void Convolver::processBlockAdding(const float* x, float* y, int n) noexcept
{
    // Runs up to the next block boundary, read before write as in processSample.
    while (n > 0)
    {
        const int run = std::min(n, N - position);
        (dspHasAvx ? addOutputsAvx : addOutputs)(times.data + latest + position,
                                                 times.data + (N2 - latest) + N + position, y, x, input.data + position,
                                                 run);
        position += run;
        x += run;
        y += run;
        n -= run;
        if (position == N)
        {
            blockStep();
            position = 0;
        }
    }
}

void Convolver::blockStep() noexcept
{
    if (P == 0)
    {
        times.zero();
        return;
    }
    const int spectrum = N2;
    // the transforms' scratch
    float* w = work.data;
    // the block and N zeros, without writing the zeros out
    forward(setup, input.data, history.data + index * spectrum, w);

    // partition i meets the spectrum of i blocks ago (history's index + i), all in one call
    const float* const* b = historyRing.data() + index;
    // more than one pass of six: the partitions lie one after the other, which takes twelve a pass
    if (P > 6)
        fftZconvolveSumLaid(setup, impulse.data, b, P, accumulator.data, false);
    else
        fftZconvolveSum(setup, impulseParts.data(), b, P, accumulator.data, false);
    // the transform before becomes the past one, whose second half overlaps this block
    latest = N2 - latest;
    backward(setup, accumulator.data, times.data + latest, w);
    index = (index == 0 ? P : index) - 1;
}

void Convolver::resetHistory() noexcept
{
    // The overlap goes too: left in place it would add the old signal's tail to
    // the first block after a reset.
    input.zero();
    times.zero();
    history.zero();
    position = 0;
    index = 0;
    latest = 0;
}

void Convolver::clear(bool clearHistory) noexcept
{
    impulse.zero();
    if (clearHistory)
    {
        history.zero();
        input.zero();
        times.zero();
        index = 0;
        position = 0;
        latest = 0;
    }
    N = N2 = P = 0;
    accumulator.zero();
}
} // namespace flipconvolver
