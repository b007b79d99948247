#pragma once
#include "common/convolution/vecfft.h"

#include <vector>

namespace flipconvolver
{
// Float buffer on fftAlignedMalloc storage (64-byte aligned); grows, never shrinks.
struct fftbuffer
{
    float* data = nullptr;
    int size = 0;
    int capacity = 0;

    fftbuffer() = default;
    ~fftbuffer() { fftAlignedFree(data); }
    fftbuffer(const fftbuffer&) = delete;
    fftbuffer& operator=(const fftbuffer&) = delete;

    // Sets the length; the contents are zero afterwards. False when memory ran out.
    bool setSizeZeroed(int n);
    void zero() noexcept;
};

// Uniformly partitioned FFT convolver, one sample in and one out. Its output is
// the input convolved with the loaded samples (times the gain), delayed by
// exactly one block: that delay is what lets a direct head of the same length
// sit in front of it without a gap or an overlap.
class Convolver
{
public:
    Convolver() = default;
    virtual ~Convolver();
    Convolver(const Convolver&) = delete;
    Convolver& operator=(const Convolver&) = delete;

    // Block size rounds up to a power of two (at least 16, the smallest block the
    // FFT takes). With reset false and an unchanged layout the running history is
    // kept and only the response is replaced. False for block size 0 or when
    // memory ran out (the convolver is then empty); length 0 leaves it empty.
    bool init(int blockSize, const float* samples, int length, float gain, bool reset);

    // Not to be called while empty (see isEmpty).
    float processSample(float x) noexcept;
    // processSample over x[0 .. n - 1], each output added to y[i] (x and y apart).
    void processBlockAdding(const float* x, float* y, int n) noexcept;

    void resetHistory() noexcept;
    void clear(bool clearHistory) noexcept;

    bool isEmpty() const noexcept { return P == 0; }
    int getBlockSize() const noexcept { return N; }
    int getNumPartitions() const noexcept { return P; }

private:
    void blockStep() noexcept;
    void releaseAll() noexcept;

    int N = 0, N2 = 0, P = 0;
    int position = 0;
    int index = 0;
    // Two backward transforms' outputs of N2 floats each; the latest starts at this offset (0
    // or N2). Output k of the present block is latest[k] plus the other's N + k (the overlap).
    int latest = 0;
    fftbuffer input, times, accumulator, work;
    fftbuffer history;   // P spectra of N2 + 2 floats
    fftbuffer impulse;   // P spectra in the paired layout (fftPairSpectrum), one after the other
    // Partition j's spectrum, and the history's spectra twice round (entry k: k mod P), so
    // that a block's products take their operands without working out where they are.
    std::vector<const float*> impulseParts, historyRing;
    fftSetup* setup = nullptr;
    // the block's two transforms, chosen for the set-up at init
    fftBlockTransform forward = nullptr, backward = nullptr;
};
} // namespace flipconvolver

// n itself when n <= 0, else the smallest power of two not below n.
int nextPowerOfTwo(int n) noexcept;
