#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The feedback generator: an amplifier feeding back on a held note. A pitch detector
// (level, note picks, an autocorrelation period and a peak-interval period) drives two
// tone voices that take turns at every new note: the new one swells in at the note's
// pitch or an interval above it, raised by octaves above a lowest frequency, while the
// old one fades out. The tone is mixed with the input.

template <typename T>
struct FeedbackControls
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<int> mode { 0 };
    VORK_SmoothedParam<T> volume { T(1) };
    VORK_SmoothedParam<T> mix { T(0.43) };
    VORK_WatchedValue<T> volumeFloor { T(0.2) };
    VORK_SmoothedParam<T> range { T(192.7) };
    VORK_WatchedValue<T> attack { T(1500) };
    VORK_WatchedValue<T> release { T(2000) };
    VORK_SmoothingCoefs<T> coefs;

    // The per-rate record read by the channel's configuration.
    struct rateRecord
    {
        VORK_WatchedValue<T> sampleRate { T(44100) };
        VORK_WatchedValue<T> lowestFrequency { T(100) };
        VORK_WatchedValue<T> toneLevel { T(1) };
        VORK_WatchedValue<T> octaveBound { T(272.7) };
    } record;

    // The entries in order up to the first that differs; answers whether one does.
    bool anyChanged() noexcept;
};

template <typename T>
struct FeedbackVoice
{
    T amplitude = T(0), slope = T(0), phase = T(0);
    T voicePeriod = T(0), notePeriod = T(0), finePeriod = T(0), previousPeriod = T(1);
};

template <typename T>
struct FeedbackChannel
{
    static constexpr int lags = 596;
    static constexpr int firHalf = 20;

    // detector: filters, followers and the normalised line
    VORK_BiquadSection<T> inputLowpass[2], detectorHighpass[4];
    VORK_DelayLine<T> firHistory;
    T firCoefficients[firHalf + 1] {};
    VORK_EnvelopeCoefs<T> levelFollower, normFollower;
    VORK_DelayLine<T> normLine;
    // onset detector
    T previousInput = T(0), stepPeak = T(0), blockCountdown = T(0), onsetThreshold = T(0), holdCountdown = T(0);
    T gate = T(1), previousGate = T(1), onsetFlag = T(0);
    // period detector
    int frameCounter = 0;
    T currentSum = T(0), laggedSum = T(0), currentAverage = T(0), laggedAverage = T(0);
    T history[lags] {};
    int historyIndex = lags - 1;
    T correlation[lags] {};
    std::int64_t analysisCountdown = 0;
    T period = T(8900);
    // peak-interval estimator
    T peakMax = T(0), peakMin = T(0), peakSeen = T(0), countStep = T(0);
    std::int64_t peakCount = 0;
    std::uint64_t nextCount = 1;
    T elapsed = T(0), spanAtCount = T(0), measuredSpan = T(0), spanPeriods = T(1);
    // detector settings
    int frameLength = 4;
    T frameWeight = T(0.25), lagOffset = T(0);
    std::int64_t analysisInterval = 0;
    T blockLength = T(0), holdLength = T(0), spanStart = T(0), spanLimit = T(0), spanMinimum = T(0);
    T trackerDecay = T(0);

    // voices and mix
    FeedbackVoice<T> voices[2];
    T activeVoice = T(0);
    T ratio = T(0.5), periodBound = T(1), attackSlope = T(1), releaseSlope = T(0), holdSlope = T(0);
    T toneLevel = T(1);
    VORK_CrossfadeDelay<T> dryLine;
    T dryGain = T(1), wetGain = T(0);

    void configureDetector(T fs, T lowestFrequency);
    void detect(T x) noexcept;
    void advanceDetector() noexcept { normLine.advance(); }
    void configure(typename FeedbackControls<T>::rateRecord& record, int mode);
    // Allocates only on a sample-rate change.
    void update(FeedbackControls<T>& controls, std::uint64_t count);
    T processSample(T x) noexcept;
    T processFrame(T x) noexcept;
    void clear() noexcept;
    // The other's configuration and its voices' periods; the own signal state stays.
    void copySettings(const FeedbackChannel& other);

    static T ratioFor(int mode) noexcept;

private:
    void stepVoice(FeedbackVoice<T>& v, FeedbackVoice<T>& other, bool active) noexcept;
};

template <typename T>
class VORK_Feedback_Gen : public VORK_DeclaredCore<VORK_Feedback_Gen<T>, T>
{
public:
    VORK_Feedback_Gen();
    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    void processMono(T& x) override;
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_Feedback_Gen> parameterTable();

    FeedbackChannel<T> channels[2];
    FeedbackControls<T> controls;
};

template <typename T>
using FeedbackGen_circuit = VORK_CircuitWrapper<T, VORK_Feedback_Gen<T>>;

extern template struct FeedbackChannel<float>;
extern template struct FeedbackChannel<double>;
extern template class VORK_Feedback_Gen<float>;
extern template class VORK_Feedback_Gen<double>;
