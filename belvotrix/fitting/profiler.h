#pragma once

// The clone fitter: turns the results of a finished capture into the parameters of a
// clone model on a worker thread of its own, publishing every step into the capture
// engine's playing model through the callbacks the engine installs. The audio thread
// calls processBlock once per block to learn the fitter's state.

#include "belvotrix/fitting/analysis.h"
#include "belvotrix/fitting/captureresult.h"
#include "belvotrix/fitting/gasolver.h"
#include "common/clones/model/whmodel.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qevTQ
{
// The per-block record of the capture engine: instrument input, amplifier return,
// monitor output and amplifier send, the sample count, the command word, the status
// word (a character), the command argument.
struct TQBlock
{
    std::array<float*, 4> buffers {};
    uint32_t count = 0;
    uint32_t command = 0;
    uint32_t status = 0;
    uint32_t argument = 0;
};

// Run-time settings of a fit. The defaults are the full fit; tests and benchmarks make
// it smaller, and a fixed seed with one thread makes a fit repeat exactly.
struct FitSettings
{
    uint32_t searchRuns = 15;
    GASolverSettings solver = fullSearch();
    bool singleThread = false;
    bool fixedSeed = false;
    uint64_t seed = 0;
    float biasStep = 0.0002f;   // of the per-level bias sweep

    static GASolverSettings fullSearch()
    {
        GASolverSettings s;
        s.seed_every = 5;
        s.seed_spread = 0.2f;
        s.population = 100;
        s.max_generations = 500;
        s.mutation_step = 0.2f;
        s.crossover_fraction = 0.7f;
        s.mutation_rate = 0.3f;
        s.best_stall_limit = 10;
        s.elite_count = 10;
        s.average_stall_tolerance = 0.0001f;
        s.best_stall_tolerance = 0.000001f;
        s.use_threads = true;
        return s;
    }
};

template <typename T>
class TQProfiler_mkI
{
public:
    using Parameters = WHModelSettings<T>;
    using Morphing = WHModelState<T>;
    static constexpr size_t poolSize = 24;

    TQProfiler_mkI();
    // Stops a running fit and waits for its thread.
    ~TQProfiler_mkI();
    TQProfiler_mkI(const TQProfiler_mkI&) = delete;
    TQProfiler_mkI& operator=(const TQProfiler_mkI&) = delete;

    bool prepare(T rate);
    void reset();
    void idle() {}
    // Audio thread: silences the instrument-input and monitor buffers, publishes the
    // progress and reports '1' done, '+' busy, '6' stopped (once) or 'D' idle.
    bool processBlock(TQBlock& block);
    // False when a fit was started; true (and nothing changes) while one runs.
    bool startFitting();
    void stopFitting() { keepRunning = false; }

    void setTestResultProvider(std::function<fit::StimCapTestResult<T>(uint32_t)> f) { getTestResult = std::move(f); }
    void setTestSimulator(std::function<bool(uint32_t)> f) { simulateTest = std::move(f); }
    void setModelUpdateNotifier(std::function<void(bool)> f) { notifyModelUpdated = std::move(f); }
    void setMorphingParametersProvider(std::function<Morphing(uint32_t)> f) { getMorphingParameters = std::move(f); }
    void setModelParametersProvider(std::function<Parameters&(uint32_t)> f) { getModelParameters = std::move(f); }
    void setElapsedTimeProvider(std::function<float(uint32_t)> f) { getElapsedMs = std::move(f); }
    void setTestRequester(std::function<bool(fit::TQStimCap_Test<T>&)> f) { requestTest = std::move(f); }

    // Why the last fit ended without a result ("" when it did not fail); a capture
    // without a usable level series ends as stopped with this reason.
    std::string failureReason() const;

    std::atomic<uint8_t> busy { 0 }, done { 0 }, stopped { 0 };
    std::function<fit::StimCapTestResult<T>(uint32_t)> getTestResult;
    std::function<bool(uint32_t)> simulateTest;
    std::function<void(bool)> notifyModelUpdated;
    std::function<Morphing(uint32_t)> getMorphingParameters;
    std::function<Parameters&(uint32_t)> getModelParameters;
    std::function<float(uint32_t)> getElapsedMs;
    std::function<bool(fit::TQStimCap_Test<T>&)> requestTest;
    float fitQuality = 0;
    uint32_t levelCurveKind = 21;
    std::atomic<bool> keepRunning { false };
    uint32_t analysisFrameSize = 0;
    float bLower = 0.5f;
    std::unique_ptr<WHModelA<T>> model;
    DistortionSettings<T> savedDistortion;
    std::atomic<float> progress { 0 };
    T sampleRate = 48000;
    uint32_t totalSteps = 37;
    std::atomic<uint32_t> stepsDone { 0 };
    GASolver<float> solver;
    FitSettings fitSettings;

    // Working state of the stages, kept for inspection after a fit.
    struct BiasEntry
    {
        T bias = 0, levelDb = 0, amplitude = 0;
    };
    struct Quality
    {
        float inputGainDb = 0, e1 = 0, e2 = 0, e3 = 0, p1 = 0, p2 = 0, t1 = 0, t2 = 0, ratio = 0;
        int warnings = 0;
    };
    bool isClean = false;
    float biasLowerBound = 0;
    float bestStageCost = -1;
    GASolution<float> lastResult, bestResult;
    std::vector<BiasEntry> biasTable;
    fit::StimCapStep referenceStep, secondStep;
    int32_t referenceIndex = 0;
    fitting::FftFrame referenceFrame, secondFrame;
    std::vector<float> testSineA, testSineB;
    fit::StimCapTestResult<T> referenceResult;
    Quality quality;
    uint32_t fitMarker = 0;
    T devicePolarity = 1;   // -1 when the device inverts: the sign of the output levels

    // The costs (public for tests): the harmonic cost of a candidate of the search, and
    // the harmonic cost of a distortion setting on one frame against a recorded spectrum.
    float costMinFftMse(GASolution<float>& candidate);
    float harmonicCost(const DistortionSettings<T>& settings, const std::vector<float>& input,
                       const fitting::FftFrame& target, uint32_t k, float w, float s);
    void applyCandidate(const GASolution<float>& s, DistortionSettings<T>& d) const;

private:
    struct Slot
    {
        std::atomic<bool> busy { false };
        DistortionSettings<T> settings;
        GenericDistortion<T> distortion;
        fitting::FftFrame analyser;
        std::vector<float> input, output;
    };

    void runFit();
    bool checkCancelled();
    void endStopped(const std::string& reason = {});
    void countStep();
    void copyToEngine(bool pending);
    void publishModel();
    float elapsedMark();
    bool fitFrequencyResponses();
    bool analyseLevels();
    void prepareEvaluation();
    void runGaStage();
    void sweepDrive();
    void buildBiasTable();
    void finishBiasTable(T f);
    void sweepShaperBlend();
    float simulatedSpectrumCost(const fitting::FftFrame& reference);
    void requestWaveTest();
    void fitEqMatch(bool selectSecond, bool updateTarget);
    void measureDevicePolarity();
    void measureOutputGain(bool eqMatch);
    int checkFitQuality();
    Slot& claimSlot();
    float harmonicCostIn(Slot& slot, const std::vector<float>& input, const fitting::FftFrame& target, uint32_t k,
                         float w, float s);

    std::array<std::unique_ptr<Slot>, poolSize> pool;
    std::thread worker;
    std::vector<float> postFirBins;   // |H| of the post-distortion FIR per analysis bin
    uint32_t analysisSize = 0;
    std::string failure;   // written before busy clears, read after
    fit::StimCapTestResult<T> levelSeries;
};
}   // namespace qevTQ
