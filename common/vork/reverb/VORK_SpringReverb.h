#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>
#include <vector>

// The spring reverb: a dispersive feedback delay network of sixteen lines with
// Householder reflections, plane rotations, four cascades of twenty dispersion
// sections, loss gains and damping lowpasses; two lines are the wet taps. Built in both
// precisions; the amplifier models embed the core.

template <typename T>
struct VORK_SpringTank
{
    using section = VORK_BiquadSection<T>;
    // the longest stretch the block forms take in one go
    static constexpr int prefilterChunk = 128;

    T x[16] {};
    T decay = T(0), damping = T(0), wet = T(0.5), dry = T(0.5), halfWidth = T(0), diffusion = T(1);
    std::uint64_t lengths[16] {};
    // The sixteen lines in one buffer, line k from k x stride on, all written at one position:
    // one index and one wrap a sample for the writes, and the read indices step as one vector.
    // The stride is the longest delay + 1, so each line keeps every sample its delay reads.
    std::vector<T> bank;
    std::uint64_t stride = 1;
    std::uint32_t position = 0;
    // line k's read index in its stretch: position less its delay, wrapped
    alignas(16) std::uint32_t readIndex[16] {};
    section preFilter[8];   // b0 = 1: the numerators are divided by their b0
    T groupGain1 = T(1), groupGain2 = T(1);
    // The four dispersion cascades side by side: section i of cascade k in lane k of
    // cascades[i], so that the four run as one vector, each lane with a section's operations.
    struct cascadeLanes
    {
        T a1[4] {}, a2[4] {}, b0[4] {}, b1[4] {}, b2[4] {}, w1[4] {}, w2[4] {};
    };
    cascadeLanes cascades[20];
    // The damping lowpasses as designed; they run as lanes of ends (their states are there).
    VORK_OnePoleSection<T> damper[12];
    T c1 = T(0.98868), s1 = T(0.15), c2 = T(0.3), s2 = T(0.9539), c3 = T(0.2), s3 = T(0.97979);
    T gains[16] {};
    // What each line's end does to its sample, as sixteen lanes: on the twelve damped lines
    // the lowpass (b0 x - a1 s, its denormal guard included), on 0, 3, 8 and 11 the loss gain
    // alone (b0). Set from damper and gains by syncLineEnds.
    struct lineEndLanes
    {
        T b0[16] {}, a1[16] {}, s[16] {};
    } ends;
    // Set by an owner that holds the diffusion at 0 for good: once it is 0, the cascades,
    // whose output is then mixed in at 0, are not run (80 sections a sample).
    bool diffusionHeldOff = false;
    // The shortest line's delay less one: a run of that many samples reads only samples written
    // before it, so its reads and line ends go ahead of its writes.
    std::uint32_t readAhead = 0;
    // A run's line ends, line k's at sample i in ahead[k][i + 1] (ahead[k][0]: x[k] before the
    // run), and the cascades' inputs; padded for the last vector.
    static constexpr int runLanes = 8;
    alignas(32) T ahead[16][prefilterChunk + runLanes] {};
    alignas(32) T cascadeIn[4][prefilterChunk + runLanes] {};
    // the reads of a line whose read index wraps within a run, in a row
    T wrapped[16][prefilterChunk] {};

    void process(T& left, T& right) noexcept
    {
        if (dspHasAvx)
            processAvx(left, right);
        else
            processPlain(left, right);
    }
    // process in two parts, for a block of mono samples (left = right = x): the prefilter over
    // up to prefilterChunk of them ahead, then the rest sample by sample with its output v.
    // The same values as process, sample for sample.
    void prefilterMono(const T* x, T* v, int n) noexcept
    {
        if (dspHasAvx)
            prefilterMonoAvx(x, v, n);
        else
            prefilterMonoPlain(x, v, n);
    }
    void processPrefiltered(T& left, T& right, T v) noexcept
    {
        if (dspHasAvx)
            processPrefilteredAvx(left, right, v);
        else
            processPrefilteredPlain(left, right, v);
    }
    // processPrefiltered over n mono samples (left = right = x[i]), the right outputs into x:
    // the same values, sample for sample, with the controls as they are for all n.
    void processPrefilteredMono(T* x, const T* v, int n) noexcept
    {
        if (dspHasAvx)
            prefilteredMonoAvx(x, v, n);
        else
            prefilteredMonoPlain(x, v, n);
    }
    void reset() noexcept;
    // Room for every line at this rate, so that the rebuild allocates nothing.
    void reserve(T sampleRate);
    void rebuild(T sampleRate);
    // Line k's buffer length at a rate, nearest(rate x its seconds) + 1: it bounds the line's delay.
    static std::uint64_t bufferLength(T sampleRate, int line) noexcept;
    // ends from damper and gains, after either changes
    void syncLineEnds() noexcept;

private:
    // empty lines, written from the start of their stretches
    void restartLines() noexcept;
    // one body, compiled twice: plain and for AVX (the same operations, so the same samples)
    void processPlain(T& left, T& right) noexcept;
    __attribute__((target("avx"))) void processAvx(T& left, T& right) noexcept;
    template <bool Avx>
    __attribute__((always_inline)) inline void processBody(T& left, T& right) noexcept;
    void prefilterMonoPlain(const T* x, T* v, int n) noexcept;
    __attribute__((target("avx"))) void prefilterMonoAvx(const T* x, T* v, int n) noexcept;
    template <bool Avx>
    __attribute__((always_inline)) inline void prefilterMonoBody(const T* x, T* v, int n) noexcept;
    void processPrefilteredPlain(T& left, T& right, T v) noexcept;
    __attribute__((target("avx"))) void processPrefilteredAvx(T& left, T& right, T v) noexcept;
    template <bool Avx>
    __attribute__((always_inline)) inline void prefilteredBody(T& left, T& right, T v) noexcept;
    void prefilteredMonoPlain(T* x, const T* v, int n) noexcept;
    __attribute__((target("avx"))) void prefilteredMonoAvx(T* x, const T* v, int n) noexcept;
    template <bool Avx>
    __attribute__((always_inline)) inline void prefilteredMonoBody(T* x, const T* v, int n) noexcept;
    template <bool Avx>
    __attribute__((always_inline)) inline void monoRun(T* x, const T* v, int n) noexcept;
    // the cascades out of line, so that a tank that holds them off keeps its registers
    __attribute__((noinline)) void cascadesPlain(const T* u, T* z) noexcept;
    __attribute__((noinline, target("avx"))) void cascadesAvx(const T* u, T* z) noexcept;
    __attribute__((always_inline)) inline void cascadesBody(const T* u, T* z) noexcept;
};

template <typename T>
class VORK_SpringReverb final : public VORK_DeclaredCore<VORK_SpringReverb<T>, T>
{
public:
    VORK_SpringReverb();

    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    void processMono(T& sample) override;
    // processMono over a block, the same values
    void processMonoBlock(T* samples, int count);
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_SpringReverb> parameterTable();

    VORK_SpringTank<T> tank;

    struct controlRecord
    {
        VORK_SmoothingCoefs<T> glide;
        VORK_WatchedValue<T> sampleRate { T(44100) };
        VORK_WatchedValue<T> decay { T(3.2) };
        VORK_WatchedValue<T> damping { T(13000) };
        VORK_SmoothedParam<T> dryWet { T(0.5) };
        VORK_SmoothedParam<T> width { T(0) };
        VORK_SmoothedParam<T> diffusion { T(1) };
        VORK_OnePoleLowpass<T> dampers[12];

        bool needsUpdate() noexcept;
    } controls;

    // The reverberation time of a decay setting; never shorter than 0.1 s, where the
    // loss gains would reach 1 and the tank would stop decaying.
    static T t60(T decay) noexcept;

    void controlUpdate(std::uint64_t period);

private:
    void controlStep() noexcept
    {
        if (this->controlTick() && controls.needsUpdate())
            controlUpdate(4);
    }
};

template <typename T>
class springReverbVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_SpringReverb<T>>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_SpringReverb<T>>::VORK_LoadedStartCircuit;
};

extern template struct VORK_SpringTank<float>;
extern template struct VORK_SpringTank<double>;
extern template class VORK_SpringReverb<float>;
extern template class VORK_SpringReverb<double>;
extern template class springReverbVORK_circuit<float>;
extern template class springReverbVORK_circuit<double>;
