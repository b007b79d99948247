// DSP library benchmarks. The FFT runs against FFTW3 (single precision, plans
// made with FFTW_MEASURE outside the timing) in the same program; the ratio
// ffft time / FFTW time is printed after the runs.
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/avxcopies.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/iirStretch.h"
#include "common/circuits/dsp/polefilter.h"
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{
// The fixed seed makes every call with the same length return the same samples, so ffft and FFTW
// transform identical input.
std::vector<float> noise(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
        x = d(rng);
    return v;
}

// FFTW buffers and plans per length, made once (FFTW_MEASURE runs the transforms
// while planning, so this stays out of every timed loop).
struct fftwSetup
{
    int n;
    float* real;
    fftwf_complex* spectrum;
    float* back;
    fftwf_plan forward;
    fftwf_plan inverse;

    // The order matters: planning with FFTW_MEASURE overwrites the arrays, so the noise is written
    // only after both plans exist. The object owns raw FFTW memory and plans and must not be
    // copied.
    explicit fftwSetup(int length) : n(length)
    {
        real = fftwf_alloc_real(static_cast<size_t>(n));
        back = fftwf_alloc_real(static_cast<size_t>(n));
        // A real signal's spectrum is conjugate symmetric, so n / 2 + 1 bins hold all of it: 513
        // for n = 1024.
        spectrum = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
        forward = fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_MEASURE);
        // ffft's inverse leaves its input intact, so FFTW is asked for the same.
        inverse = fftwf_plan_dft_c2r_1d(n, spectrum, back, FFTW_MEASURE | FFTW_PRESERVE_INPUT);
        const std::vector<float> x = noise(n);
        for (int i = 0; i < n; ++i)
            real[i] = x[static_cast<size_t>(i)];
        // Fills the spectrum once, so the inverse benchmark has valid input even when a filter
        // leaves the forward one out.
        fftwf_execute(forward);
    }
    ~fftwSetup()
    {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(real);
        fftwf_free(back);
        fftwf_free(spectrum);
    }
};

// Indexing the map inserts a null pointer for a new length, which is then filled in. Later calls
// for that length, forward or inverse, get the same object, and the reference stays valid as other
// lengths are added.
fftwSetup& fftwFor(int n)
{
    static std::map<int, std::unique_ptr<fftwSetup>> setups;
    auto& s = setups[n];
    if (!s)
        s = std::make_unique<fftwSetup>(n);
    return *s;
}

void ffftForward(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ffft::FFTReal<float> fft(n);
    const std::vector<float> x = noise(n);
    std::vector<float> f(static_cast<size_t>(n));
    for (auto _ : state)
    {
        fft.forwardTransform(f.data(), x.data());
        benchmark::DoNotOptimize(f.data());
        // Makes the compiler treat memory as read and written here, so the stores of the transform
        // can't be dropped or merged across iterations.
        benchmark::ClobberMemory();
    }
}

void ffftInverse(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ffft::FFTReal<float> fft(n);
    const std::vector<float> x = noise(n);
    std::vector<float> f(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    // One untimed forward transform supplies a real spectrum, which every timed inverse then
    // reuses.
    fft.forwardTransform(f.data(), x.data());
    for (auto _ : state)
    {
        fft.inverseTransform(f.data(), y.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}

void ffft16384Forward(benchmark::State& state)
{
    // The length is part of the type, so this benchmark never reads its argument; the argument
    // only adds the length to the benchmark's name.
    ffft::FFTReal16384 fft;
    const std::vector<float> x = noise(ffft::FFTReal16384::length);
    std::vector<float> f(ffft::FFTReal16384::length);
    for (auto _ : state)
    {
        fft.forwardTransform(f.data(), x.data());
        benchmark::DoNotOptimize(f.data());
        benchmark::ClobberMemory();
    }
}

void fftwForward(benchmark::State& state)
{
    // Fetched before the loop, so allocation and planning on first use stay untimed.
    fftwSetup& s = fftwFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        fftwf_execute(s.forward);
        benchmark::DoNotOptimize(s.spectrum);
        benchmark::ClobberMemory();
    }
}

void fftwInverse(benchmark::State& state)
{
    fftwSetup& s = fftwFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // Can be repeated on the same spectrum because the plan was made with FFTW_PRESERVE_INPUT;
        // a complex-to-real plan may otherwise destroy its input.
        fftwf_execute(s.inverse);
        benchmark::DoNotOptimize(s.back);
        benchmark::ClobberMemory();
    }
}

constexpr int blockSize = 4096;

// Expects exactly blockSize samples per iteration. For example, 1000 iterations in 0.04096 s are
// 4096000 samples, so the counter shows 10 ns.
void setPerSample(benchmark::State& state)
{
    // Inverted rate: time per processed sample.
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename T>
void genfilterBiquad(benchmark::State& state)
{
    genfilter<T> f;
    f.setEqualizer(48000.0, 1000.0, 6.0, 1.0);
    const std::vector<float> src = noise(blockSize);
    // Converts the noise to T, so the float and double versions start from the same samples.
    std::vector<T> x(src.begin(), src.end());
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            x[static_cast<size_t>(i)] = f.processSample(x[static_cast<size_t>(i)], 0);
        benchmark::DoNotOptimize(x.data());
    }
    setPerSample(state);
}

// Builds a filter with the requested number of poles from complex pairs, naming one member of each
// pair, plus a real pole when the count is odd. For 5 poles that is pairs scaled to 200 and 400 Hz
// and a real pole at 50 Hz: three entries in p, yet numPoles must come out as 5.
void polefilterPoles(benchmark::State& state)
{
    const int poles = static_cast<int>(state.range(0));
    std::vector<pzComplex> p, z;
    const double pi = std::numbers::pi;
    for (int i = 0; i < poles / 2; ++i)
    {
        const double w = 2.0 * pi * 200.0 * (i + 1);
        // The negative real part puts the pole in the left half plane, where the analog prototype
        // is stable.
        p.emplace_back(-0.4 * w, 0.9 * w);
        z.emplace_back(-0.6 * w, 1.3 * w);
    }
    if (poles % 2 != 0)
        p.emplace_back(-2.0 * pi * 50.0, 0.0);
    auto f = std::make_unique<polefilter<double, 24>>();
    f->loadFromAnalysis(48000.0, p, z, {}, {}, 0);
    f->commitCoefficients(0);
    // The timing is only meaningful if the first block holds all the requested poles, so any other
    // layout is reported as an error instead of being timed under the wrong name.
    if (f->blocks[0].numPoles != poles)
    {
        state.SkipWithError("unexpected structure");
        return;
    }
    const std::vector<float> src = noise(blockSize);
    std::vector<double> x(src.begin(), src.end());
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            x[static_cast<size_t>(i)] = f->process(x[static_cast<size_t>(i)] * 1e-3, 0);
        benchmark::DoNotOptimize(x.data());
    }
    setPerSample(state);
}

// The 2x oversampling wrapper's passes on the mono wrapper's six-pole design (three sections
// laid out in lanes, laned histories) over a module block of n samples, with the processor's
// AVX2 copies (arg 1) or the AVX ones (0): up is the zero-stuffing pass, down the decimating one.
template <bool Up>
void wrapperPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool avx2 = state.range(1) != 0;
    // Both variants need AVX, and the one with argument 1 needs AVX2 as well. A processor with AVX
    // alone runs the 0 rows and skips the 1 rows. This return comes before the global flags are
    // touched, so there is nothing to restore.
    if ((avx2 && ! dspCanRunAvx2) || ! dspCanRunAvx)
    {
        state.SkipWithError("the processor lacks the copies");
        return;
    }
    iirCascadeFilter<1, ellipticPrototype, 16> f;
    ellipticLowPassSetup(f, 6, 96000.0, 20000.0, 0.05, 0.0);
    iirThreeLanes lanes;
    // The passes below read the coefficients from lanes, so the design must be complete before
    // this call.
    iirLayThreeLanes(f.sectionStorage, lanes);
    std::vector<double> history(12, 0.0);
    double offset = 1e-8;
    // Both buffers have room for the doubled rate: up turns n samples into 2n, and down turns 2n
    // into n.
    const std::vector<float> in = noise(2 * n);
    std::vector<float> out(static_cast<size_t>(2 * n));
    // The flags are global and shared with the other benchmarks in this process, so their values
    // are saved here and put back after the loop.
    const bool avx = dspHasAvx, avx2Before = dspHasAvx2;
    dspHasAvx = true;
    dspHasAvx2 = avx2;
    for (auto _ : state)
    {
        if constexpr (Up)
            iirRunStuffedToFloats(lanes, history.data() + 1, offset, in.data(), out.data(), n);
        else
            iirRunOddToFloats(lanes, history.data(), offset, in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    dspHasAvx = avx;
    dspHasAvx2 = avx2Before;
    // Counts samples at the host rate: with n = 64 an up pass writes 128 floats but counts as 64
    // samples.
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A module's doubling and halving filters (the two-section elliptic design) over a host block of
// n samples: doubled, each sample twice through the filter; halved, 2n samples filtered and
// averaged in pairs.
template <bool Doubled>
void moduleResampling(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    iirCascadeFilter<1, ellipticPrototype, 4> f;
    // The rate is normalised to 1, so 0.25 is a quarter of the doubled rate. For a 48 kHz host
    // that is 24 kHz, the host's own Nyquist frequency.
    ellipticLowPassSetup(f, 4, 1.0, 0.25, 0.25, -0.8);
    // Halving consumes 2n samples; doubling reads only the first n of them.
    const std::vector<float> in = noise(2 * n);
    std::vector<float> x = in, out(static_cast<size_t>(2 * n));
    for (auto _ : state)
    {
        if constexpr (Doubled)
            f.processDoubled(n, in.data(), out.data());
        else
            f.processHalved(n, x.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Console output plus the collected times, for the ratios at the end.
class ratioReporter : public benchmark::ConsoleReporter
{
public:
    // Prints through the base class first, then stores the times of real runs, leaving out failed
    // runs and aggregates such as means. If a name is repeated, the last run wins.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // Keyed by full benchmark name including arguments, such as "fft_forward/ffft/1024"; the
    // lookups in main must spell it the same way.
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char** argv)
{
    // Forward and inverse of each tool alternate per length, so both see the same machine state.
    for (int n : { 1024, 4096, 16384 })
    {
        benchmark::RegisterBenchmark("fft_forward/ffft", ffftForward)->Arg(n);
        benchmark::RegisterBenchmark("fft_forward/fftw", fftwForward)->Arg(n);
        benchmark::RegisterBenchmark("fft_inverse/ffft", ffftInverse)->Arg(n);
        benchmark::RegisterBenchmark("fft_inverse/fftw", fftwInverse)->Arg(n);
    }
    benchmark::RegisterBenchmark("fft_forward/ffft16384", ffft16384Forward)->Arg(16384);
    benchmark::RegisterBenchmark("genfilter_biquad/float", genfilterBiquad<float>);
    benchmark::RegisterBenchmark("genfilter_biquad/double", genfilterBiquad<double>);
    // Both ends are included, so this gives 11 runs, with odd counts exercising the extra real
    // pole.
    benchmark::RegisterBenchmark("polefilter_base/poles", polefilterPoles)->DenseRange(2, 12);
    for (int n : { 64, 512 })
        for (int avx2 : { 1, 0 })
        {
            // The argument order must match range(0) and range(1) in wrapperPass: block size
            // first, then the AVX2 switch.
            benchmark::RegisterBenchmark("wrapper_pass/up", wrapperPass<true>)->Args({ n, avx2 });
            benchmark::RegisterBenchmark("wrapper_pass/down", wrapperPass<false>)->Args({ n, avx2 });
        }

    for (int n : { 64, 256 })
    {
        benchmark::RegisterBenchmark("module_resampling/doubled", moduleResampling<true>)->Arg(n);
        benchmark::RegisterBenchmark("module_resampling/halved", moduleResampling<false>)->Arg(n);
    }

    // Removes the library's own flags from argv, so whatever remains is unknown and ends the
    // program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nffft::FFTReal<float> time / FFTW3f time (lower is better; 1.0 = as fast as FFTW):\n");
    // Prints nothing if either time is absent, for instance when a filter left that benchmark out,
    // or if the divisor is zero. Both times share the default unit, so it cancels: 12 against 8
    // prints 1.50.
    auto ratio = [&](const std::string& ours, const std::string& peer) {
        const auto a = reporter.times.find(ours), b = reporter.times.find(peer);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0.0)
            std::printf("  %-34s %6.2f\n", ours.c_str(), a->second / b->second);
    };
    for (int n : { 1024, 4096, 16384 })
    {
        const std::string s = std::to_string(n);
        ratio("fft_forward/ffft/" + s, "fft_forward/fftw/" + s);
        ratio("fft_inverse/ffft/" + s, "fft_inverse/fftw/" + s);
    }
    // The fixed-length transform is compared with the same FFTW time as the general one at 16384.
    ratio("fft_forward/ffft16384/16384", "fft_forward/fftw/16384");
    benchmark::Shutdown();
    return 0;
}
