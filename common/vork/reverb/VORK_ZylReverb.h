#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_FrameCore.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The ZYL reverb: sixteen early-reflection taps, a pre-delayed tank of four lines of
// six allpasses with a three-band loop filter, a first-order output low-pass and an
// equal-power dry/wet mix, with eight room presets. Single precision only; it is also
// the engine's global reverb ("zylReverbVORK_circuit" fed through the block hooks).

struct VORK_ReverbAllpass
{
    VORK_DelayLine<float> line;
    float delay = 0.0f;   // samples
    float gain = 0.0f;
    std::uint64_t readDelay = 0;   // the delay as read: whole samples, inside the line

    // Reads before it writes: a delay of n reads the value written n samples ago.
    float process(float x) noexcept
    {
        const float d = line.at(readDelay);
        const float v = denormalGuard(x - gain * d);
        line.write(v);
        line.advance();
        return gain * v + d;
    }

    void setDelay(float samples) noexcept;
    // A zeroed line of nearest(maxTime x fs) + 1 samples, the delay and the gain.
    void configure(float sampleRate, float maxTime, float time, float gainValue);
};

struct VORK_ZylEarlyReflections
{
    struct tap
    {
        float delay = 0.0f;
        float gain = 0.0f;
        std::uint64_t readDelay = 0;
    };

    VORK_DelayLine<float> left, right;
    tap taps[16];   // 0..7 read the left line, 8..15 the right one
};

struct VORK_ZylTank
{
    VORK_ReverbAllpass allpass[4][6];
    float taps[4] {};      // each line after its third allpass
    float outputs[4] {};   // each line's output of the previous sample
    VORK_FirstOrderSection<float> low[4], high[4];
    float gMid = 0.0f, gLow = 0.0f, gHigh = 0.0f;
    VORK_MixGains<float> outputGains;   // dry: gTap, wet: gLine

    void processFrame(float xL, float xR, float& tL, float& tR) noexcept;
};

struct VORK_ZylReverbSettings
{
    // controls
    VORK_SmoothingCoefs<float> smoothing;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_WatchedValue<float> time { 0.5f };
    VORK_SmoothedParam<float> size { 1.0f };
    VORK_SmoothedParam<float> colour { 20000.0f };
    VORK_SmoothedParam<float> mix { 0.3f };

    // block settings, from the preset and the controls
    VORK_SmoothingCoefs<float> blockSmoothing;
    VORK_WatchedValue<float> blockSampleRate { 44100.0f };
    VORK_SmoothedParam<float> erPreDelayMs { 0.0f };
    VORK_WatchedValue<std::uint8_t> erPattern { std::uint8_t(0) };
    VORK_WatchedValue<float> erTimeScale { 1.0f };
    VORK_WatchedValue<float> erTankBalance { 0.5f };
    VORK_SmoothedParam<float> tankPreDelayMs { 0.0f };
    VORK_SmoothedParam<float> tankTime { 1.0f };
    VORK_WatchedValue<float> allpassGain { 1.0f };
    VORK_WatchedValue<float> tankOutputBalance { 0.0f };
    VORK_WatchedValue<float> decay { 0.5f };
    VORK_WatchedValue<float> lowTilt { 0.5f };
    VORK_WatchedValue<float> lowCrossoverHz { 500.0f };
    VORK_WatchedValue<float> highTilt { 0.5f };
    VORK_WatchedValue<float> highCrossoverHz { 5000.0f };
    VORK_WatchedValue<float> outputCutoffHz { 20000.0f };
    VORK_WatchedValue<float> blockMix { 0.3f };

    // settings of the sub-blocks that consume them
    VORK_MixLaw<float> erTankLaw;
    VORK_MixLaw<float> tankOutputLaw;
    VORK_FirstOrderBlock<float> lowFilter, highFilter;
    VORK_FirstOrderBlock<float> outputFilter;
    VORK_MixLaw<float> outputLaw;

    void setDefaults();
    // The ordered change test of the control tick.
    bool needsUpdate();
};

struct VORK_ZylReverbChannel
{
    VORK_ZylEarlyReflections er;
    VORK_MixGains<float> erTankGains;   // dry: erGain, wet: tankGain
    float tankPreDelay = 0.0f;
    std::uint64_t tankPreDelayRead = 0;
    VORK_ZylTank tank;
    VORK_FirstOrderSection<float> outputLeft, outputRight;
    VORK_MixGains<float> outputGains;   // dry and wet

    void update(VORK_ZylReverbSettings& s, std::uint64_t period);
    void processFrame(float& left, float& right) noexcept;
    void reset();
    // Room for every line at this rate, so that a rebuild does not allocate.
    void reserve(float sampleRate);

private:
    void apply(VORK_ZylReverbSettings& s, std::uint64_t period);
    void configureTank(VORK_ZylReverbSettings& s);
    void updateTankDelays(VORK_ZylReverbSettings& s);
    void updateBandGains(VORK_ZylReverbSettings& s);
    void computeTaps(VORK_ZylReverbSettings& s);
    void computeTankPreDelay(VORK_ZylReverbSettings& s);
};

class VORK_ZylReverb : public VORK_ReservedFrameCore<VORK_ZylReverb>
{
public:
    VORK_ZylReverb();

    static VORK_KnobTable<VORK_ZylReverb> parameterTable();

    VORK_ZylReverbSettings settings;
    VORK_ZylReverbChannel channel;

    // the frame's hooks
    VORK_ZylReverbChannel& frameEngine() noexcept { return channel; }
    bool needsUpdate() { return settings.needsUpdate(); }
    void update(std::uint64_t period) { channel.update(settings, period); }
};

// The circuit, in both precisions around the float core, with the block hooks through
// which the engine runs it: the dry input is added with a gain that ramps linearly to
// the engine's reverb mix over 10 ms.
template <typename T>
class zylReverbVORK_circuit final : public VORK_CircuitWrapper<T, VORK_ZylReverb>
{
public:
    using VORK_CircuitWrapper<T, VORK_ZylReverb>::VORK_CircuitWrapper;

    void updateFromParameters() override;
    void resetState() override;
    void processBlockStereo(float* left, float* right, int count, double level) override;
    void processBlockMono(float* buffer, int count, double level) override;

    struct ramp
    {
        float current = 0.3f;
        float target = 0.3f;
        int samplesLeft = 0;
        float step = 0.0f;
        int length = 0;

        void setTarget(float t) noexcept;
        float next() noexcept;
    } mixRamp;

private:
    void restartMixRamp() noexcept;
};

extern template class zylReverbVORK_circuit<float>;
extern template class zylReverbVORK_circuit<double>;
