#pragma once

// The capture stages: each plays its stimulus towards the amplifier, records the answer
// and keeps its measurements for the sequencer. Calibration: loop latency, level, the
// answer to noise at a ladder of levels. Measurement: non-linear transfer, frequency
// response, wave recordings. Buffers are sized by prepare and start (message thread);
// process (audio thread) allocates nothing.

#include "belvotrix/capture/analysis.h"
#include "belvotrix/capture/captureresult.h"
#include "belvotrix/capture/oscillator.h"
#include "belvotrix/capture/wavealigner.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qevTQ
{
using TestSink = std::function<void(const TQStimCap_Test&)>;
using ProgressSink = std::function<void(unsigned)>;

class ITQStimCapComponent
{
public:
    virtual ~ITQStimCapComponent() = default;
    virtual bool prepare(float rate) = 0;
    virtual void reset() = 0;
    virtual void restart() = 0;
    virtual bool process(CloningBlock& block) = 0;
    virtual bool renderStimulus(float* out, int count) = 0;
    virtual bool takeResponse(const float* in, int count) = 0;
    virtual bool start() = 0;
    virtual int getPhase() const { return phase; }
    virtual bool acceptTest(int32_t id) = 0;
    virtual void setGain(float g) { inputGain = g; }
    virtual void resetGain() { inputGain = 1.0f; }
    void setLiveTestSink(TestSink s) { liveSink = std::move(s); }
    void setSimTestSink(TestSink s) { simSink = std::move(s); }
    void setProgressSink(ProgressSink s) { progressSink = std::move(s); }

    TestSink liveSink, simSink;
    ProgressSink progressSink;
    float inputGain = 1.0f;
    int32_t latencySamples = 48000;
    float latencyMs = 1000.0f;
    int32_t measuredValue = 0;
    int32_t retryCount = 0, maxRetryCount = 0;
    float progress = 0.0f;
    int32_t phase = 0;
    float sampleRate = 48000.0f;
};

// The grade of a stage's result from its largest retry count.
int32_t confidenceGrade(int32_t maxRetries);

// Shared steps of the tone stages (their preRoll, settle and settleLength counters).
// Live, phase 2: the latency's samples pass first, then settleLength samples before the
// capture (phase 3) begins.
template <typename Stage>
void stepSettling(Stage& s) noexcept
{
    if (s.preRoll < s.latencySamples)
        ++s.preRoll;
    else if (++s.settle >= s.settleLength)
        s.phase = 3;
}

// Offline (takeResponse): true while the sample still belongs to the settling.
template <typename Stage>
bool settlingOffline(Stage& s) noexcept
{
    if (s.phase == 3)
        return false;
    s.phase = 2;
    if (++s.settle >= s.settleLength)
        s.phase = 3;
    return true;
}

template <typename Stage>
void renderScaledTone(Stage& s, float* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = s.tone.renderSample() * s.outputGain;
}

//==============================================================================
struct LatencySettings
{
    float levelDb = -9.5424f;
    std::array<float, 3> tones { 200.0f, 500.0f, 1350.0f };
};

class StimCap_Latency : public ITQStimCapComponent
{
public:
    bool prepare(float rate) override;
    void reset() override;
    void restart() override;
    bool process(CloningBlock& block) override;
    bool renderStimulus(float*, int) override { return false; }
    bool takeResponse(const float*, int) override { return false; }
    bool start() override;
    bool acceptTest(int32_t) override { return true; }

    float stimulusSample();
    bool tonesDetected();
    // Message thread, after the stage found the tones: the exact delay by correlating the
    // recorded answer with the played tones around the frame that showed them.
    void refineLatency();

    LatencySettings settings;
    std::array<Oscillator, 3> tones;
    std::array<float, 3> baseFrequency {}, targetFrequency {};
    std::array<int, 3> toneBin {};
    FrameAnalyzer analyzer;
    int64_t preSilence = 0, silenceCounter = 0, sinceTones = 0, attemptWindow = 0, attemptLimit = 0;
    // results
    int32_t resultSamples = 0, coarseSamples = 0;
    float resultMs = 1.0f, elapsedSilenceMs = 0.0f;

private:
    void retune(float factor);
    std::vector<float> played, heard;
};

//==============================================================================
struct LevelTestPoint
{
    float levelDb = -1.0f, linearLevel = 0.89125f, frequency = 200.0f, threshold = 0.707f, upperLimit = 0.707f,
          lowerLimit = -0.707f, snappedFrequency = 0;
    int32_t mode = 0, reserved = 0, id = 0, bin = 1, reserved2 = 0;
};

class StimCap_Level : public ITQStimCapComponent
{
public:
    bool prepare(float rate) override;
    void reset() override;
    void restart() override;
    bool process(CloningBlock& block) override;
    bool renderStimulus(float* out, int count) override;
    bool takeResponse(const float* in, int count) override;
    bool start() override;
    bool acceptTest(int32_t id) override;

    std::vector<LevelTestPoint> points;
    LevelTestPoint current;
    size_t index = 0;
    Oscillator tone;
    InputRing ring;
    float startGainDb = -40.0f, gainStepDb = 0.125f, gainDb = -40.0f, gain = 0.01f;
    int64_t preRoll = 0, settle = 0, settleLength = 0, captured = 0;
    WaveStats lastStats;
    float resultGain = 1.0f, resultGainDb = 0.0f;

private:
    void applyPoint();
    void evaluate();
    std::array<float, 512> frame {};
};

//==============================================================================
struct ToneTestPoint
{
    float levelDb = -3.0f, linearLevel = 0.707f, frequency = 1000.0f, snappedFrequency = 200.0f, spare = -1.0f;
    int32_t mode = 9, value = 0, id = 0, bin = 1;
    uint16_t sineBank = 0, spareBits = 0;
    int32_t last = 1;
};

// Builders of the tone-point lists (levels minus the stage's offset in dB).
std::vector<ToneTestPoint> buildNoiseLadder(float offsetDb, int32_t id);
std::vector<ToneTestPoint> buildSineLevelTable(float offsetDb, int32_t id, float frequency);
std::vector<ToneTestPoint> buildSineBankLevelTable(float offsetDb, int32_t id);
std::vector<ToneTestPoint> buildDbLadder(float offsetDb, int32_t id, float stepDb, float frequency);
std::vector<ToneTestPoint> buildLinearLadder(float offsetDb, int32_t id, float step, float frequency);

// What a tone stage keeps per point: the point, its analysed frame and its numbers.
struct TonePointStore
{
    std::vector<CompactEntry> compact;
    std::vector<LevelRecord> levels;
    void size(size_t points, int bins);
    void store(size_t index, const ToneTestPoint& p, const SpectrumFrame& f, float levelValue,
               const std::array<float, 7>& row, const std::array<float, 3>& triple);
};

class StimCap_StepCal : public ITQStimCapComponent
{
public:
    bool prepare(float rate) override;
    void reset() override;
    void restart() override;
    bool process(CloningBlock& block) override;
    bool renderStimulus(float* out, int count) override;
    bool takeResponse(const float* in, int count) override;
    bool start() override;
    bool acceptTest(int32_t id) override;

    std::vector<ToneTestPoint> points;
    ToneTestPoint current;
    size_t index = 0;   // 1-based while running
    Oscillator tone;
    FrameAnalyzer analyzer;
    int64_t preRoll = 0, settle = 0, settleLength = 0;
    float outputGain = 1.0f, levelOffsetDb = 0.0f;
    TonePointStore store;

private:
    void applyPoint();
    void finishCapture();
};

//==============================================================================
class StimCap_NLTF : public ITQStimCapComponent
{
public:
    bool prepare(float rate) override;
    void reset() override;
    void restart() override;
    bool process(CloningBlock& block) override;
    bool renderStimulus(float* out, int count) override;
    bool takeResponse(const float* in, int count) override;
    bool start() override;
    bool acceptTest(int32_t id) override;

    std::vector<ToneTestPoint> points;
    ToneTestPoint current;
    size_t index = 0;
    Oscillator tone;
    FrameAnalyzer analyzer;
    std::vector<float> previousDb;
    bool havePreviousFrame = false;
    float outputGain = 1.0f, levelOffsetDb = 0.0f;
    float threshold = 1.0f, lastDifference = 0.0f;
    int32_t repeats = 0, sixteen = 0, relaxations = 0;
    float previousLevel = 0, previousResponse = 0;
    bool havePrevious = false, gateDetected = false;
    std::atomic<bool> finished { false };
    int64_t preRoll = 0, settle = 0, settleLength = 0;
    TonePointStore store;

private:
    void applyPoint();
    void evaluate();
    void nextPoint();
};

//==============================================================================
struct FrTestPoint
{
    int32_t one = 1;
    float levelDb = -3.0f, frequency = 1000.0f, snappedFrequency = 0;
    std::array<float, 4> harmonicFrequency {}, snappedHarmonic {};
    float offsetDb = 0;
    std::array<int32_t, 4> harmonicBin {};
    int32_t averages = 1, oscillatorMode = 0, measurementMode = 0, bin = 1;
    float spare = 0;
    int32_t id = 0;
    float cleared = 0;
};

// The 32 default points: bins 1..10, 20..100 by 10, 120..200 by 20, 400, 600, 800,
// 1200 .. 2000 by 200 of a 4096-point frame.
std::vector<FrTestPoint> buildResponsePoints(float rate, float levelDb, int32_t id);

class StimCap_FR : public ITQStimCapComponent
{
public:
    bool prepare(float rate) override;
    void reset() override;
    void restart() override;
    bool process(CloningBlock& block) override;
    bool renderStimulus(float*, int) override { return false; }
    bool takeResponse(const float*, int) override { return false; }
    bool start() override;
    bool acceptTest(int32_t id) override;
    void writeStatus(CloningBlock& block) const;
    void stopOnCommand(const CloningBlock& block);

    std::vector<FrTestPoint> points;
    FrTestPoint current;
    size_t index = 0;
    Oscillator tone;
    FrameAnalyzer analyzer;
    std::vector<std::array<float, 6>> weights;
    std::vector<float> previousDb;
    bool havePreviousFrame = false;
    float threshold = 1.0f, lastDifference = 0.0f;
    int32_t repeats = 0, sixteen = 0, relaxations = 0;
    float memory = 0;
    int32_t reversals = 0;
    size_t memoryIndex = size_t(-1);
    float totalReductionDb = 0;
    bool fixedLevel = true;
    float lowestRatio = 1e30f, lowestRatioFrequency = 0;
    int32_t lowestRatioBin = 0;
    bool incomplete = false;
    float outputGain = 1.0f;
    int64_t preRoll = 0, settle = 0, settleLength = 0;
    bool remeasuring = false;
    // per point: response entry (frequency, dB, linear) in pairsA, the frame in levels,
    // harmonic records in groupA and harmonic rows in groupB
    ResponseBlock data;
    size_t responseCount = 0;
    // averaged mode: per-bin sums of the magnitude and the power over the captures of a point
    std::vector<float> sumMagnitude, sumPower;
    int32_t averagedCaptures = 0;
    int64_t settleBase = 0;
    uint32_t settleNoise = 0x2545f491u;

private:
    void applyPoint();
    void evaluate();
    void storePoint();
    bool accumulateAverage();
    void nextPoint(bool remeasure);
    bool neighbourWithin3Db(int k) const;
    void shiftLevels(float deltaDb);
};

//==============================================================================
struct WaveTestPoint
{
    float levelDb = -1.0f, depth = 0, noiseLevelDb = -120.0f, linearLevel = 0, frequency = 1000.0f, cutoff = 8000.0f;
    std::array<float, 9> further { 0.1f, 80.0f, 200.0f, 2.0f, 0, 0, 0, 0, 0 };
    float durationMs = 1000.0f;
    int32_t kind = 3, spare = 0, id = 0, spare2 = 0;
    std::string path;
    int32_t last = 1;
};

class StimCap_Wave : public ITQStimCapComponent
{
public:
    bool prepare(float rate) override;
    void reset() override;
    void restart() override;
    bool process(CloningBlock& block) override;
    bool renderStimulus(float* out, int count) override;
    bool takeResponse(const float* in, int count) override;
    bool start() override;
    bool acceptTest(int32_t id) override;
    void configure(WaveTestPoint& p);

    std::vector<WaveTestPoint> points;
    WaveTestPoint current;
    size_t index = 0;
    Oscillator tone;
    InputRing ring;
    float ringGain = 1.0f, outputGain = 1.0f;
    int64_t captureLength = 0, captured = 0, preRoll = 0, settle = 0, settleLength = 0;
    bool aligned = false;
    std::vector<float> stimulusKept;   // what was played while capturing (aligned mode)
    std::vector<float> recording;      // newest sample first
    std::vector<float> played;
    WaveStats stats;

    // Aligned mode: silence, the preamble, the capture; then the stage waits for the
    // alignment (alignRequested, done by alignRecording off the audio thread) while the
    // answer's last samples arrive, and takes the recording shifted by the delay found.
    WaveAligner aligner;
    int64_t preambleDelay = 0, delayCounter = 0, preamblePosition = 0, extra = 0;
    bool inPreamble = false, waitingForAlignment = false;
    std::atomic<bool> alignRequested { false };
    void alignRecording();

private:
    void selectPoint(bool first);
    void finishCapture();
    void clearAlignment();
    float preambleSample(float heard);
    void captureSample(float out, float heard);
};
}   // namespace qevTQ
