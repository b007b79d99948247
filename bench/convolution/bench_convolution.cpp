// The vector FFT against FFTW3 (single precision) and juce::dsp::FFT, and the
// zero-latency convolver against juce::dsp::Convolution, in one run; the ratios
// are printed at the end (below 1: ours is faster).
#include "common/convolution/irconvolver.h"
#include "common/convolution/vecfft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Uniform noise in -1..1, repeatable per seed, with an optional exponential decay. The default of
// 0 leaves it level; 6/24000 per sample, as used for the responses, brings the end down to
// exp(-6), about 0.0025.
std::vector<float> noise(int n, unsigned seed, float decayPerSample = 0.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = d(rng) * std::exp(-decayPerSample * static_cast<float>(i));
    return v;
}

// ---- FFT: one forward and one backward real transform per iteration ----

void BM_Fft_Vec(benchmark::State& state)
{
    // The transform length comes from the registration at the end of the benchmarks. Setup,
    // buffers and input are made before the loop, so only transforms are timed.
    const int N = static_cast<int>(state.range(0));
    fftSetup* s = fftNewSetup(N, fftReal);
    auto* in = static_cast<float*>(fftAlignedMalloc(sizeof(float) * N));
    auto* bins = static_cast<float*>(fftAlignedMalloc(sizeof(float) * N));
    auto* work = static_cast<float*>(fftAlignedMalloc(sizeof(float) * N));
    const auto x = noise(N, 1);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state)
    {
        // The last argument selects the direction: 0 takes samples to bins, 1 takes bins back to
        // samples. The result lands in the input buffer, so each iteration starts from the output
        // of the one before.
        fftTransform(s, in, bins, work, 0);
        fftTransform(s, bins, in, work, 1);
        for (int i = 0; i < 4; ++i)
            in[i] *= 1.0f / static_cast<float>(N);
        benchmark::DoNotOptimize(in);
    }
    fftAlignedFree(in);
    fftAlignedFree(bins);
    fftAlignedFree(work);
    fftDestroySetup(s);
}

void BM_Fft_Fftw(benchmark::State& state)
{
    const int N = static_cast<int>(state.range(0));
    auto* in = fftwf_alloc_real(static_cast<std::size_t>(N));
    // A real transform of N samples has N/2 + 1 distinct complex bins, the rest being mirror
    // images: 129 for N = 256.
    auto* bins = fftwf_alloc_complex(static_cast<std::size_t>(N / 2 + 1));
    // Planning with FFTW_MEASURE runs trial transforms that overwrite both arrays, so the input
    // may only be copied in after the plans exist.
    fftwf_plan fwd = fftwf_plan_dft_r2c_1d(N, in, bins, FFTW_MEASURE);
    fftwf_plan bwd = fftwf_plan_dft_c2r_1d(N, bins, in, FFTW_MEASURE);
    const auto x = noise(N, 1);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state)
    {
        fftwf_execute(fwd);
        // A complex-to-real plan may destroy its input. That does no harm here, because the
        // forward transform refills the bins each time.
        fftwf_execute(bwd);
        for (int i = 0; i < 4; ++i)
            in[i] *= 1.0f / static_cast<float>(N);
        benchmark::DoNotOptimize(in);
    }
    fftwf_destroy_plan(fwd);
    fftwf_destroy_plan(bwd);
    fftwf_free(in);
    fftwf_free(bins);
}

// Both transforms in turn within each iteration, each timed on its own, so that a
// changing load on the machine weighs on both alike: the robust ratio.
void BM_Fft_Interleaved(benchmark::State& state)
{
    const int N = static_cast<int>(state.range(0));
    fftSetup* s = fftNewSetup(N, fftReal);
    auto* in = static_cast<float*>(fftAlignedMalloc(sizeof(float) * N));
    auto* bins = static_cast<float*>(fftAlignedMalloc(sizeof(float) * N));
    auto* work = static_cast<float*>(fftAlignedMalloc(sizeof(float) * N));
    // The peer gets its own arrays, filled with the same noise as ours after planning.
    auto* win = fftwf_alloc_real(static_cast<std::size_t>(N));
    auto* wbins = fftwf_alloc_complex(static_cast<std::size_t>(N / 2 + 1));
    fftwf_plan fwd = fftwf_plan_dft_r2c_1d(N, win, wbins, FFTW_MEASURE);
    fftwf_plan bwd = fftwf_plan_dft_c2r_1d(N, wbins, win, FFTW_MEASURE);
    const auto x = noise(N, 1);
    std::copy(x.begin(), x.end(), in);
    std::copy(x.begin(), x.end(), win);
    // Eight transform pairs per clock reading keep the cost of the clock small against short
    // transforms.
    constexpr int rounds = 8;
    using clock = std::chrono::steady_clock;
    clock::duration ours {}, peer {};
    for (auto _ : state)
    {
        const auto t0 = clock::now();
        for (int r = 0; r < rounds; ++r)
        {
            fftTransform(s, in, bins, work, 0);
            fftTransform(s, bins, in, work, 1);
            for (int i = 0; i < 4; ++i)
                in[i] *= 1.0f / static_cast<float>(N);
        }
        benchmark::DoNotOptimize(in);
        // This reading ends our span and starts the peer's, so the two follow each other directly.
        const auto t1 = clock::now();
        for (int r = 0; r < rounds; ++r)
        {
            fftwf_execute(fwd);
            fftwf_execute(bwd);
            for (int i = 0; i < 4; ++i)
                win[i] *= 1.0f / static_cast<float>(N);
        }
        benchmark::DoNotOptimize(win);
        const auto t2 = clock::now();
        ours += t1 - t0;
        peer += t2 - t1;
    }
    // The ratio of the summed times over all iterations: 3 ms against 4 ms gives 0.75. The time
    // the library reports for this benchmark covers both transforms together, so this counter is
    // the figure to use.
    state.counters["vec_over_fftw"] =
        peer.count() > 0 ? static_cast<double>(ours.count()) / static_cast<double>(peer.count()) : 0.0;
    fftwf_destroy_plan(fwd);
    fftwf_destroy_plan(bwd);
    fftwf_free(win);
    fftwf_free(wbins);
    fftAlignedFree(in);
    fftAlignedFree(bins);
    fftAlignedFree(work);
    fftDestroySetup(s);
}

void BM_Fft_Juce(benchmark::State& state)
{
    const int N = static_cast<int>(state.range(0));
    // The constructor takes the exponent, 8 for N = 256, so this benchmark can only run powers of
    // two and is not registered for 480 and its kin.
    juce::dsp::FFT fft(juce::roundToInt(std::log2(N)));
    // The real-only transforms work in place and need room for 2N floats, because the N real
    // samples become interleaved complex bins. The upper half starts at zero.
    std::vector<float> data(static_cast<std::size_t>(2 * N));
    const auto x = noise(N, 1);
    std::copy(x.begin(), x.end(), data.begin());
    for (auto _ : state)
    {
        // The flag asks for the non-negative frequencies only, as the other two libraries also
        // avoid computing the mirrored half.
        fft.performRealOnlyForwardTransform(data.data(), true);
        fft.performRealOnlyInverseTransform(data.data());
        benchmark::DoNotOptimize(data.data());
    }
}

// ---- Convolution: one second of stereo audio at 48 kHz per iteration through a
// 0.5 s stereo response, in host blocks; the worst single block is a counter ----

constexpr double rate = 48000.0;
// Half a second at 48 kHz.
constexpr int irLength = 24000;
constexpr int secondFrames = 48000;

// Two different seeds make the channels independent, so the stereo response holds two unlike
// impulse responses.
struct Responses
{
    std::vector<float> left = noise(irLength, 11, 6.0f / irLength);
    std::vector<float> right = noise(irLength, 12, 6.0f / irLength);
};

// Created on first use and then shared, so both convolution benchmarks play identical responses.
const Responses& responses()
{
    static const Responses r;
    return r;
}

void BM_Conv_Ir(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    // The convolver loads from its own aligned buffer type, hence the copies of the shared
    // vectors.
    alignedbuffer<float> l(irLength), r(irLength);
    std::copy(responses().left.begin(), responses().left.end(), l.data);
    std::copy(responses().right.begin(), responses().right.end(), r.data);
    irconvolver c;
    c.loadFromBuffers(l, &r, rate, false, 1024, false, true);
    // The same seeds as in the JUCE benchmark, so both engines get the same input.
    auto inL = noise(secondFrames, 21), inR = noise(secondFrames, 22);
    std::vector<float> bl(static_cast<std::size_t>(block)), br(static_cast<std::size_t>(block));
    double worst = 0;
    for (auto _ : state)
    {
        // Only whole blocks are played. 64 and 128 divide 48000 evenly; with 512, 93 blocks cover
        // 47616 frames and the last 384 are left out, in both benchmarks alike.
        for (int pos = 0; pos + block <= secondFrames; pos += block)
        {
            // Processing is in place, so fresh input is copied in for each block. The copy lies
            // outside the span used for the worst block but does count in the CPU time the library
            // reports.
            std::copy_n(inL.begin() + pos, block, bl.begin());
            std::copy_n(inR.begin() + pos, block, br.begin());
            const auto t0 = std::chrono::steady_clock::now();
            c.processBlock(bl.data(), block, 0);
            c.processBlock(br.data(), block, 1);
            const auto t1 = std::chrono::steady_clock::now();
            // A maximum over all blocks of all iterations. A single interruption by the system is
            // enough to raise it, so it varies more between runs than the CPU time.
            worst = std::max(worst, std::chrono::duration<double, std::micro>(t1 - t0).count());
            benchmark::DoNotOptimize(bl.data());
        }
    }
    state.counters["worst_block_us"] = worst;
}

void BM_Conv_Juce(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    juce::dsp::Convolution conv;   // the zero-latency engine
    // The block size announced here is the largest that process may be given later; the loop below
    // uses exactly this size.
    conv.prepare({ rate, static_cast<juce::uint32>(block), 2 });
    juce::AudioBuffer<float> ir(2, irLength);
    ir.copyFrom(0, 0, responses().left.data(), irLength);
    ir.copyFrom(1, 0, responses().right.data(), irLength);
    // Without trimming or normalising, the engine convolves with all 24000 samples at their given
    // level, which keeps the work comparable.
    conv.loadImpulseResponse(std::move(ir), rate, juce::dsp::Convolution::Stereo::yes,
                             juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    juce::AudioBuffer<float> buf(2, block);
    // Loading runs in the background and is swapped in by process().
    for (int tries = 0; tries < 500 && conv.getCurrentIRSize() != irLength; ++tries)
    {
        // Silence drives the engine while it waits for the response. The loop ends once the
        // reported size matches and gives up after 500 rounds of 10 ms, about 5 s.
        buf.clear();
        juce::dsp::AudioBlock<float> b(buf);
        conv.process(juce::dsp::ProcessContextReplacing<float>(b));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Timing an engine that has not yet taken over the response would make the peer look far too
    // cheap, so the run is marked as failed instead.
    if (conv.getCurrentIRSize() != irLength)
    {
        state.SkipWithError("juce::dsp::Convolution did not load the response");
        return;
    }
    const auto inL = noise(secondFrames, 21), inR = noise(secondFrames, 22);
    double worst = 0;
    for (auto _ : state)
    {
        for (int pos = 0; pos + block <= secondFrames; pos += block)
        {
            buf.copyFrom(0, 0, inL.data() + pos, block);
            buf.copyFrom(1, 0, inR.data() + pos, block);
            juce::dsp::AudioBlock<float> b(buf);
            const auto t0 = std::chrono::steady_clock::now();
            conv.process(juce::dsp::ProcessContextReplacing<float>(b));
            const auto t1 = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double, std::micro>(t1 - t0).count());
            benchmark::DoNotOptimize(buf.getWritePointer(0));
        }
    }
    state.counters["worst_block_us"] = worst;
}

// Runs 256, 512, 1024, 2048, 4096 and 8192. The first table in main looks up these same sizes by
// name, so a change here needs one there.
BENCHMARK(BM_Fft_Vec)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(BM_Fft_Fftw)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(BM_Fft_Juce)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(BM_Fft_Interleaved)->RangeMultiplier(2)->Range(256, 8192);
// sizes with radices 3 and 5
BENCHMARK(BM_Fft_Interleaved)->Arg(480)->Arg(960)->Arg(1920)->Arg(3840);
// The block sizes must match the list in main's convolution table. The unit also changes what the
// reporter receives, which unitToNs evens out.
BENCHMARK(BM_Conv_Ir)->Arg(64)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Conv_Juce)->Arg(64)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

// Keeps each run's CPU time and worst-block counter for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // A value stays 0 when the run has no such counter.
    struct Result
    {
        double cpuNs = 0;
        double worstUs = 0;
        double interleavedRatio = 0;
    };
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            // Leaves out failed runs and the aggregates, such as mean and median, that repetitions
            // add. With repetitions the last single run is kept.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            Result r;
            // The library gives the CPU time per iteration in the unit of the benchmark: 3.2 in
            // milliseconds becomes 3.2e6 ns, so all entries compare directly.
            r.cpuNs = run.GetAdjustedCPUTime() * unitToNs(run.time_unit);
            auto it = run.counters.find("worst_block_us");
            if (it != run.counters.end())
                r.worstUs = it->second.value;
            it = run.counters.find("vec_over_fftw");
            if (it != run.counters.end())
                r.interleavedRatio = it->second.value;
            // The full name includes the argument, as in "BM_Fft_Vec/256", which is the form main
            // builds for its look-ups.
            results[run.benchmark_name()] = r;
        }
        // The base class still prints its usual table; without this call the console would show
        // only the ratios.
        ConsoleReporter::ReportRuns(runs);
    }

    static double unitToNs(benchmark::TimeUnit u)
    {
        switch (u)
        {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            // Nanoseconds need no scaling.
            default: return 1.0;
        }
    }

    // Returns nullptr for a benchmark that did not run. The pointer refers to the map's own entry
    // and is used only after all runs have been reported.
    const Result* find(const std::string& name) const
    {
        auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }
};
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\nFFT (forward + backward, real), time ratio ours / peer (interleaved: both timed in turn in one loop):\n");
    std::printf("%8s %12s %12s %10s %12s %10s %14s\n", "N", "vec ns", "fftw ns", "vec/fftw", "juce ns", "vec/juce",
                "interleaved");
    for (int N = 256; N <= 8192; N *= 2)
    {
        const auto* v = reporter.find("BM_Fft_Vec/" + std::to_string(N));
        const auto* f = reporter.find("BM_Fft_Fftw/" + std::to_string(N));
        const auto* j = reporter.find("BM_Fft_Juce/" + std::to_string(N));
        // A filter on the command line may leave out any of the three, and a row needs them all.
        // The interleaved figure is optional and prints as 0.00 when absent.
        if (v == nullptr || f == nullptr || j == nullptr)
            continue;
        const auto* both = reporter.find("BM_Fft_Interleaved/" + std::to_string(N));
        std::printf("%8d %12.1f %12.1f %10.2f %12.1f %10.2f %14.2f\n", N, v->cpuNs, f->cpuNs, v->cpuNs / f->cpuNs,
                    j->cpuNs, v->cpuNs / j->cpuNs, both != nullptr ? both->interleavedRatio : 0.0);
    }

    std::printf("\nFFT with radices 3 and 5 (real), interleaved time ratio ours / fftw:\n");
    for (int N : { 480, 960, 1920, 3840 })
        if (const auto* both = reporter.find("BM_Fft_Interleaved/" + std::to_string(N)))
            std::printf("%8d %14.2f\n", N, both->interleavedRatio);

    std::printf("\nConvolution, 0.5 s stereo response at 48 kHz: CPU per second of audio and worst block\n");
    std::printf("%6s %12s %12s %10s %14s %14s %10s\n", "block", "ours ms", "juce ms", "ours/juce", "ours worst us",
                "juce worst us", "ratio");
    for (int block : { 64, 128, 512 })
    {
        const auto* o = reporter.find("BM_Conv_Ir/" + std::to_string(block));
        const auto* j = reporter.find("BM_Conv_Juce/" + std::to_string(block));
        if (o == nullptr || j == nullptr)
            continue;
        // An iteration is one second of audio, so the CPU time in ms reads directly as load: 5 ms
        // is 0.5 % of a core. For blocks of 512 it covers 0.992 s, equally for both engines. The
        // last column divides the worst blocks instead of the CPU times.
        std::printf("%6d %12.3f %12.3f %10.2f %14.1f %14.1f %10.2f\n", block, o->cpuNs / 1e6, j->cpuNs / 1e6,
                    o->cpuNs / j->cpuNs, o->worstUs, j->worstUs, o->worstUs / j->worstUs);
    }
    benchmark::Shutdown();
    return 0;
}
