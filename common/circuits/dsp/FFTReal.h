#pragma once
#include <cstdint>
#include <vector>

// Real FFT of power-of-two length N.
//
// Spectrum layout for a block x[0 .. N-1], X_k = sum x[n] e^(-2 pi i k n / N):
//   f[k]         = Re X_k                       for k = 0 .. N/2 (DC and Nyquist are real)
//   f[N/2 + k]   = -Im X_k = sum x[n] sin(...)   for k = 1 .. N/2 - 1
// The forward transform is not normalised; inverse(forward(x)) = N x.
//
// Input and output are distinct arrays of N values; the input is only read. One
// object must not run two transforms at once (shared scratch buffer).
namespace ffft
{
template <typename T>
class FFTReal
{
public:
    // N must be a power of two, 1 or more; any other length builds an empty object
    // (isValid() false) whose transforms do nothing.
    explicit FFTReal(long length);
    virtual ~FFTReal();

    FFTReal(const FFTReal&) = delete;
    FFTReal& operator=(const FFTReal&) = delete;

    bool isValid() const noexcept { return length > 0; }
    int getLength() const noexcept { return length; }

    void transformAnyLength(T* spectrum, const T* samples) noexcept;
    void forwardTransform(T* spectrum, const T* samples) noexcept;
    void inverseTransformAnyLength(const T* spectrum, T* samples) noexcept;
    void inverseTransform(const T* spectrum, T* samples) noexcept;

private:
    // Twiddle generator of the passes above 12. Kept in double even for float:
    // a float recursion drifts by about 1e-4 over the 8192 steps of a 16384 pass.
    struct oscillator
    {
        double c, s, stepC, stepS;
        void reset() noexcept
        {
            c = 1.0;
            s = 0.0;
        }
        void step() noexcept
        {
            const double nc = c * stepC - s * stepS;
            const double ns = c * stepS + s * stepC;
            c = nc;
            s = ns;
        }
    };

    static constexpr int tableTopLevel = 12;

    void forwardPasses(T* out, const T* in) noexcept;
    void inversePasses(const T* in, T* out) noexcept;
    void combinePass(T* dst, const T* src, int level) noexcept;
    void splitPass(T* dst, const T* src, int level) noexcept;

    int length = 0;
    int bits = 0;
    std::vector<int32_t> bitReversal;
    std::vector<T> cosTable;
    std::vector<T> scratch;
    std::vector<oscillator> oscillators;
};

extern template class FFTReal<float>;
extern template class FFTReal<double>;

// Forward transform of exactly 16384 float samples, same layout and scaling as
// FFTReal<float>; its passes have compile-time sizes.
class FFTReal16384
{
public:
    static constexpr int length = 16384;

    FFTReal16384();
    void forwardTransform(float* spectrum, const float* samples) noexcept;

private:
    template <int Level>
    void tablePass(float* dst, const float* src) noexcept;
    template <int Level>
    void oscillatorPass(float* dst, const float* src) noexcept;

    std::vector<float> scratch;
    std::vector<int32_t> bitReversal;   // entry i: 14-bit reversal of 4 i
    std::vector<float> cosTable;        // entry i: cos(i pi / 2048)
    double oscStepC[2] {}, oscStepS[2] {};
};
} // namespace ffft
