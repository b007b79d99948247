#pragma once

#include "common/ampsim/AmpSimBlocks.h"
#include "common/ampsim/AmpSimDrive.h"
#include "common/ampsim/AmpSimModelDefs.h"
#include "common/ampsim/AmpSimResampler.h"
#include "common/ampsim/AmpSimToneStack.h"

// The amp-simulation engine: a model from the table run through its preamp chain,
// tone stack and push-pull power stage, oversampled, in single precision.
namespace ampsim
{
// f(n), with n the literal K where it is K, so that loops over n can be laid out in full.
template <int K, typename F>
__attribute__((always_inline)) inline void withCount(int n, F&& f)
{
    if (n == K)
        f(K);
    else
        f(n);
}
// The engine runs one sample a call: with the count known its loops over the samples vanish
// and nothing is held across them.
template <typename F>
__attribute__((always_inline)) inline void withSampleCount(int n, F&& f)
{
    withCount<1>(n, f);
}
// withCount<K>, or f(K) alone where the caller knows that n is K.
template <int K, bool Known, typename F>
__attribute__((always_inline)) inline void withCountKnown(int n, F&& f)
{
    if constexpr (Known)
        f(K);
    else
        withCount<K>(n, f);
}

enum AmpSimParameter
{
    apInputGain = 0,
    apModel = 1,
    apPresence = 2,
    apMaster = 3,
    apTremoloRate = 4,
    apOutputLevel = 5,
    apGain1 = 6,
    apGain2 = 7,
    apTreble = 8,
    apMid = 9,
    apBass = 10,
    apMidFrequency = 11,
    apBrightSwitch = 12,
    apBottomSwitch = 13,
    apMidBoostSwitch = 14,
    apTremoloDepth = 15,
    apTremoloOn = 17,
    apResonance = 18
};

constexpr int kMaxBlockSize = 16;

struct GainSmoother
{
    double value = 0.0;
    float factor = 1.0f;
    // The last step left value as it was, towards restingTarget: with the same target (and
    // value and factor untouched: their writers clear the flag) the next would as well.
    bool resting = false;
    double restingTarget = 0.0;

    void set(double v)
    {
        value = v;
        resting = false;
    }
    void setFactor(float f)
    {
        factor = f;
        resting = false;
    }
    // One step towards target, its value rounded into smoothed; a step that would repeat
    // the last one exactly is skipped (smoothed still holds its result). Returns whether the
    // smoother rests.
    bool step(double target, float& smoothed)
    {
        if (resting && std::bit_cast<uint64_t>(target) == std::bit_cast<uint64_t>(restingTarget))
            return true;
        resting = ! smoothingStep(value, target, factor, smoothed);
        restingTarget = target;
        return resting;
    }
};

class alignas(32) CAmpSimAlgorithmProcess
{
public:
    CAmpSimAlgorithmProcess();
    virtual ~CAmpSimAlgorithmProcess() = default;
    CAmpSimAlgorithmProcess(const CAmpSimAlgorithmProcess&) = delete;
    CAmpSimAlgorithmProcess& operator=(const CAmpSimAlgorithmProcess&) = delete;

    virtual void setParameter(int code);
    virtual void prepare(int sampleRate, int blockSize);
    virtual void setLevelTrim(float value) { levelTrim = value; }
    virtual void reset();
    virtual void snapSmoothers();

    // Control members (written before the matching setParameter code).
    int modelIndex = 0;
    bool bypassed = false;
    double inputGain = 1.0, outputGain = 1.0;
    double gain1 = 0.5, gain2 = 0.5, master = 0.5;
    double midFrequency = 400.0;
    double presence = 0.5, resonance = 0.5;
    bool brightSwitch = false, bottomSwitch = false, midBoostSwitch = false;
    double treble = 0.5, mid = 0.5, bass = 0.5;
    bool tremoloOn = false;
    double tremoloRate = 1.0, tremoloDepthSetting = 0.0;

    // Rates and sizes.
    int sampleRate = 0, blockSize = 1, oversampledBlockSize = 1, powerAmpBlockSize = 2, powerAmpSteps = 2;
    int oversampling = 1;

    AmpSimResampler upsampler, downsampler, powerAmpDownsampler;

    // Model-derived values.
    int topology = 18, toneStackKind = 1;
    double gain1Scale = 1.0, gain2Scale = 1.0, masterScale = 1.0;
    float levelTrim = 1.0f, masterLevelFactor = 1.0f;
    const TaperTable* gain1Taper;
    const TaperTable* gain2Taper;
    const TaperTable* masterTaper;
    const TaperTable* gainShelfGainTaper;
    const TaperTable* gainShelfHzTaper;
    double gain1Level = 1.0, gain2Level = 1.0, masterLevel = 1.0;
    double brightGain = 1.0, brightLevel = 1.0, brightAmount = 0.0;
    double gainShelfHz = 1.0, gainShelfGain = 1.0, gainShelfLevel = 1.0;
    float biasShiftGain = 1.0f, biasShiftLimit = 1.0f;
    float stageGains[6] = { 1, 1, 1, 1, 1, 1 };
    float feedbackGain = 0.0f, powerDriveGain = 1.0f, powerCurveOffset = 0.0f, powerEnvelopeGain = 0.0f;
    float powerGain = 1.0f;
    double powerShelfFrequency = 1000.0, powerShelfGain = 1.0;
    float sagDriveScale = 0.0f, sagLimit = 1.0f, biasLevel = 0.0f, gridClampLimit = 1.0f;
    float crossShiftGains[4] = {};
    float sagInputScale = 1.0f, sagOutputScale = 1.0f, envelopeOffset = 0.0f;
    int envelopeMode = 1;
    float rippleDepth = 0.0f;

    // Signal blocks.
    AmpSimFirstOrderSection inputShelf;
    AmpSimOnePole biasShiftFilter;
    float xOverTanhTable[512];
    float tanhOverXTable[512];
    // the model data's curves (16384 points at most) and, after each of the eight, a copy of
    // its last point
    static constexpr int kCurveStorageSize = 16384 + 8;
    float curveStorage[kCurveStorageSize];
    float* driverCurve = curveStorage;
    float* powerTubeCurve = curveStorage;
    float* stageCurves[6] = {};
    AmpSimLookupTable shapers[6];
    AmpSimFeedbackShaper feedbackShapers[6];
    AmpSimOnePole onePoles[12];
    AmpSimFirstOrderSection sections[20];
    CToneStackCoefs toneStack;
    DriveSectionWithMillerRolloff drive;
    AmpSimIirSection<4> iirA;
    AmpSimIirSection<5> iirB;
    AmpSimIirSection<6> iirC;
    AmpSimIirSection<4> feedbackIir;
    AmpSimIirSection<2> driverIir;
    AmpSimIirSection<2> iirD;
    AmpSimIirSection<4> iirE;
    AmpSimBiquad biquads[5];
    AmpSimFirstOrderSection fixedEqShelves[2];
    AmpSimOnePole powerInputFilter;
    AmpSimFirstOrderSection powerSections[10];
    AmpSimOnePole biasShiftFilters[2];
    AmpSimOnePole sagFilter, envelopeFilter;
    AmpSimLookupTable powerTubeTable, driverTable;
    AmpSimLookupTable sagInputTable, sagOutputTable;
    float rippleCoefficient = 0.0f;
    float rippleState[2] = { 1.0f, 0.0f };
    AmpSimBiquad outputFilter;
    AmpSimLfo tremoloLfo;
    AmpSimOnePole tremoloSmoother;
    float tremoloDepth = 0.0f;
    double smoothing80ms = 1.0, smoothing150ms = 1.0, toneStackSmoothing = 1.0;
    GainSmoother gain1Smoother, gain2Smoother, inputGainSmoother, outputGainSmoother, tremoloDepthSmoother;
    float tremoloRamp = 0.0f;

    // Buffer helpers of the block processor.
    // Inline: the engine calls them per block of a few samples.
    __attribute__((always_inline)) static void scaleBuffer(const float* in, float* out, int n, float g)
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * g;
    }
    __attribute__((always_inline)) static void multiplyBuffers(const float* a, const float* b, int n, float* out)
    {
        for (int i = 0; i < n; ++i)
            out[i] = a[i] * b[i];
    }
    __attribute__((always_inline)) static void scaleBufferInPlace(float* buf, int n, float g)
    {
        for (int i = 0; i < n; ++i)
            buf[i] *= g;
    }
    // Each input and the mean of it and the one before, each of them then multiplied by h.
    __attribute__((always_inline)) static float upsampleLinear2x(const float* in, float* out, int n, float previous,
                                                                 float h)
    {
        if (n == 4)
        {
            // the usual block in vectors: each output from the inputs loaded first (so in and
            // out may share storage here too), by the same operations as the loop below
            const __m128 s = _mm_loadu_ps(in), H = _mm_set1_ps(h);
            const __m128 p = _mm_move_ss(_mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 1, 0, 0)), _mm_set_ss(previous));
            const __m128 mid = _mm_div_ps(_mm_add_ps(p, s), _mm_set1_ps(2.0f));
            _mm_storeu_ps(out, _mm_mul_ps(H, _mm_unpacklo_ps(mid, s)));
            _mm_storeu_ps(out + 4, _mm_mul_ps(H, _mm_unpackhi_ps(mid, s)));
            return _mm_cvtss_f32(_mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3)));
        }
        // backwards so that in and out may share storage
        for (int i = n - 1; i >= 0; --i)
        {
            const float p = i > 0 ? in[i - 1] : previous;
            const float s = in[i];
            out[2 * i + 1] = h * s;
            out[2 * i] = h * ((p + s) / 2.0f);
        }
        return n > 0 ? in[n - 1] : previous;
    }

protected:
    void configureModel(bool restart);
    void computeToneStack(double gainControl);
    void updateBright();
    void updateGain1();
    void updateGain2();
    void updateMaster();
    void updateOutputGain();
    void updatePresence();
    void updateMidBand();
    void updateLowBand();
    void configureFixedEq();
    void updateFeedbackFilterA();
    void updateFeedbackFilterB();
    void updateDriverFilter();
    void configureOutputStage();
    void selectSwitchedToneStack();
    const AmpSimModelDef& record() const { return ampSimModelDef(modelIndex); }
    bool prepared = false;
};

class alignas(64) CAmpSimProcessASRTAS : public CAmpSimAlgorithmProcess
{
public:
    CAmpSimProcessASRTAS();
    ~CAmpSimProcessASRTAS() override;

    void setParameter(int code) override;
    void prepare(int sampleRate, int blockSize) override;
    void reset() override;
    void snapSmoothers() override;

    void allocateScratch();
    // Reads blockSize samples from in and writes blockSize samples to out (may alias).
    void processBlock(const float* in, float* out);
    // count blocks one after the other (blockSize samples each, in and out apart) in one call, in
    // the plain or the AVX copy processBlock chooses between (dspHasAvx), for a caller that
    // chooses once: the same values as count calls of processBlock
    void processBlocksPlain(const float* in, float* out, int count);
    void processBlocksAvx(const float* in, float* out, int count);
    void process(int inputCount, const float* const* inputs, int outputCount, float* const* outputs, int length,
                 void* spare, int startOffset);
    // One-sample blocks at 4x (44.1 and 48 kHz, the host's usual rates), not bypassed, with
    // the scratch allocated: processBlocksPlain and processBlocksAvx then run the fixed form of
    // the topology, which checks none of this again.
    bool fixedRunFits() const;

    void updatePowerAmpConstants();

    float preSagGains[kMaxBlockSize];
    float postSagGains[kMaxBlockSize];
    float inputGainSmoothed = 1.0f, outputGainSmoothed = 1.0f, gain1Smoothed = 1.0f, gain2Smoothed = 1.0f;
    float tremoloDepthSmoothed = 0.0f;
    float loopStageOutput = 0.0f;
    float powerAmpLastInput = 0.0f, driveSignal = 0.0f, gridSignal = 0.0f, powerAmpOutput = 0.0f;
    float powerAmpTargets[15] = {};
    float powerAmpFilterStates[6] = {};
    float feedbackPole1 = 0, feedbackGain0 = 0, feedbackGain1 = 0, driverPole1 = 0, driverZero1 = 0, driverPole2 = 0,
          outputPole1 = 0, outputZero1 = 0, outputPole2 = 0, outputZero2 = 0, feedbackPole2 = 0, feedbackZero2 = 0,
          driverGain0 = 0, driverGain1 = 0, stageOutputGain = 0, biasOffset = 0;
    SmootherF powerAmpSmoothers[15];
    // The last pass of powerAmpSmoothers moved none of them: skipped until a target, state
    // or factor is written (as AmpSimIirSection's resting).
    bool powerAmpResting = false;
    // Every filter and gain updatePerBlock smooths was at rest after its last pass: the checks
    // are skipped until a control, prepare, reset or snap, the only ways their setters and
    // targets are written, clears this.
    bool smoothersResting = false;
    // The tremolo's shape is flat (tremoloLfo.flat), its ramp at 1 and its smoother's last step
    // left it as it was: its steps are skipped but the phase's, until a control, prepare, reset
    // or snap clears this (their only writers).
    bool tremoloResting = false;

private:
    // The scratch buffers of the three stages that nest (the oversampled block, the chain's
    // saved copy inside it, the power amp's doubled block inside that), each at its own place
    // in one allocation and as long as the longest block makes it; nullptr until allocated.
    static constexpr int kLongestOversampled = 4 * kMaxBlockSize;
    float* oversampledScratch = nullptr;
    float* chainScratch = nullptr;
    float* powerAmpScratch = nullptr;
    void updatePerBlock();
    // The block's signal path has a copy compiled for AVX (the same operations in three-operand
    // form, so the same values), taken where dspHasAvx is set; Avx names the copy.
    // Topology >= 0 is the form of a run that fixedRunFits allows, with that topology and the
    // resamplers' tables Up and Down: what the run cannot change is known to the code.
    template <bool Avx, int Topology = -1, ResamplerTable Up = ResamplerTable::none,
              ResamplerTable Down = ResamplerTable::none>
    void processBlockBody(const float* in, float* out);
    template <bool Avx>
    void processBlocksBody(const float* in, float* out, int count);
    template <int Topology, ResamplerTable Up, ResamplerTable Down>
    static void runFixedPlain(CAmpSimProcessASRTAS& self, const float* in, float* out, int count);
    template <int Topology, ResamplerTable Up, ResamplerTable Down>
    static void runFixedAvx(CAmpSimProcessASRTAS& self, const float* in, float* out, int count);
    void processBlockPlain(const float* in, float* out);
    void processBlockAvx(const float* in, float* out);
    template <bool Avx>
    void processOversampled(float* buffer, int n);
    // FixedRun: in the engine's fixed run (one sample a block, the power stage in its form)
    template <int Fixed, int Topology, bool Avx, bool FixedRun = false>
    void runChainBody(float* buffer, int n);
    template <int Fixed, int Topology>
    static void runChainPlain(CAmpSimProcessASRTAS& self, float* buffer, int n);
    template <int Fixed, int Topology>
    static void runChainAvx(CAmpSimProcessASRTAS& self, float* buffer, int n);
    template <bool FixedRun>
    void tremoloGains(float* g);
    template <bool Fixed>
    float* beginPowerAmp(const float* in);
    template <bool Fixed, bool Inverted>
    void endPowerAmp(float* up, float* out);
    template <bool Avx, bool Fixed = false>
    void runPowerAmpWithFeedbackFilterBody(const float* in, float* out);
    // Filtered: the driver through driverIir (topologies 14 and 15), else its coupling filter
    static constexpr bool filteredDriver(int t) { return t == 14 || t == 15; }
    template <bool Avx, bool Filtered, bool Fixed = false>
    void runPowerAmpWithRippleBody(const float* in, float* out);
    template <bool Fixed>
    void runPowerAmpWithFeedbackFilter(const float* in, float* out);
    template <bool Filtered, bool Fixed>
    void runPowerAmpWithRipple(const float* in, float* out);
    template <bool Fixed>
    void runPowerAmpWithFeedbackFilterAvx(const float* in, float* out);
    template <bool Filtered, bool Fixed>
    void runPowerAmpWithRippleAvx(const float* in, float* out);

    void* scratchStorage = nullptr;
};
}   // namespace ampsim
