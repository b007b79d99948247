#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include <cstdint>

// The detune: a stereo doubler. Each input is shifted by up to a quarter tone with a
// two-band splice shifter whose taps jump by the period a decimated correlation finds,
// then delayed, crossed by the width, cut and mixed with the dry signal by the
// equal-power law. Single precision; both circuit precisions.

struct VORK_DetuneControls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> detune1 { 0.35f }, detune2 { 0.65f };
    VORK_SmoothedParam<float> mix { 0.5f };
    VORK_WatchedValue<float> delay1 { 30.0f }, delay2 { 30.0f };   // ms
    VORK_SmoothedParam<float> lowCut { 80.0f }, highCut { 7482.0f };
    VORK_SmoothedParam<float> level { 0.90909f };
    VORK_SmoothedParam<float> width { 1.0f };
    VORK_WatchedValue<std::uint8_t> voices { std::uint8_t(1) };
    VORK_MixLaw<float> mixLaw;
};

struct VORK_DetuneEngine
{
    struct voice
    {
        float A = 0, B = 0, X = 0, S = 0, G = 1, M = 0;   // low band: taps, fade, splice, span, count
        float C = 0, D = 0, Y = 0, H = 0, K = 1;          // high band
        float Z = 0, Q = 0, U = 0, Uprev = 0;             // re-sync after a transient
        float r = 0.01f;
        VORK_BiquadSection<float> lowBand[4], highInput[4];
    };
    struct outputChannel
    {
        VORK_BiquadSection<float> smooth[2], lowCut[2], highCut[2];
        VORK_CrossfadeDelay<float> line;
        std::uint64_t delay = 1;
    };

    float fs = 44100.0f;
    VORK_DelayLine<float> raw[2], high[2], analysis;
    VORK_BiquadSection<float> pre[2];
    VORK_FilterBlock<float> lowCutBlock, highCutBlock;
    VORK_WindowedSincFilter<float> fir;
    VORK_EnvelopeCoefs<float> envelope;
    VORK_Window<float> window;
    VORK_DelayLine<float> fadeReader;
    vorkPitch::VORK_LagCorrelator<float> correlator;
    // transient detector
    float previous = 0, peak = 0, countdown = 0, threshold = 0, hold = 0, flag = 1, lastFlag = 1;
    float period = 0;
    voice voices[2];
    outputChannel outputs[2];
    float width = 1.0f;
    bool twoVoices = true;

    float N = 441, Tmin = 0, Pmax = 0, Lmin = 0, Pdef = 0, mainStart = 0, fadeStart = 0;
    std::int32_t decimation = 4;

    void configure(float sampleRate);
    void reset() noexcept;
    void setCut(VORK_FilterBlock<float>& block, float hz, bool lowCut) noexcept;
    void process(float L, float R, float& o1, float& o2) noexcept;

private:
    float fade(float x) const noexcept { return fadeReader.read(x); }
    float clampTap(float t) const noexcept { return std::clamp(t, 0.0f, Pmax); }
    void detect(float a) noexcept;
    void voiceStep(voice& v, const VORK_DelayLine<float>& rawLine, const VORK_DelayLine<float>& highLine, float Pu,
                   float& low, float& highOut) noexcept;
};

class VORK_Detune final : public VORK_ModCore<VORK_Detune>
{
public:
    VORK_Detune();

    void clearState();
    static VORK_KnobTable<VORK_Detune> parameterTable();

    VORK_DetuneEngine engine;
    VORK_DetuneControls controls;

private:
    friend VORK_ModCore<VORK_Detune>;
    void prepareAt(float fs);
    void updateControls() { update(4); }
    void processFrame(float& left, float& right) noexcept;
    bool controlsMoved() noexcept;
    void update(std::uint64_t period);

    VORK_CrossfadeDelay<float> dryLines[2];
    std::uint64_t dryDelay = 1;
    VORK_MixGains<float> gains;
    float level = 1.0f;
};
