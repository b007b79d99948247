#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/dyn/VORK_Compressor.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/dyn/VORK_Swell.h"
#include "common/vork/reverb/VORK_ZylReverb.h"
#include "common/vork/pitch/VORK_PitchShifter.h"

// The shimmer reverb: per side the input is pre-delayed, faded in after every new note by
// a swell stage, band-limited, pitch-shifted by a fixed interval, reverberated by the ZYL
// network, coloured by a tone stage, held under a level by a compressor and mixed with
// the dry input. Feed-forward: the decay is the reverb network's alone. Single precision.

struct VORK_ShimmerControls
{
    VORK_SmoothingCoefs<float> glide;
    VORK_PitchShifterConfig<float> shifter;
    VORK_SwellSettings<float> swell;
    VORK_ZylReverbSettings reverb;
    VORK_FilterBlock<float> tonePeak, toneHighPass, intervalLowPass;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> interval { std::uint8_t(2) };
    VORK_WatchedValue<float> preDelayMs { 50.0f };
    VORK_WatchedValue<float> reverbTime { 0.5f };
    VORK_SmoothedParam<float> mix { 0.4f }, tone { 0.5f }, width { 1.0f }, highCut { 1100.0f };

    bool needsUpdate() noexcept;
};

struct VORK_ShimmerChannel
{
    VORK_PitchShifter<float> shifter;
    VORK_SwellDetector<float> swell;
    VORK_ZylReverbChannel reverb;
    VORK_CrossfadeDelay<float> preDelay;
    VORK_BiquadSection<float> tonePeak[2], toneHighPass[2], intervalLowPass, dcHighPass;
    VORK_Compressor compressor[2];
    float dry = 1.0f, wet = 0.0f, w = 0.0f;
    float D = 1.0f;

    // Rebuilds for a new rate when the controls' rate is flagged (allocates: prepare only).
    void update(VORK_ShimmerControls& c, std::uint64_t period);
    void process(float L, float R, float& outL, float& outR) noexcept;
    void reset();
};

class VORK_Shimmer : public VORK_DeclaredCore<VORK_Shimmer, float>
{
public:
    VORK_Shimmer();

    void prepare(float newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void processMono(float& sample) override;
    void processStereo(float& left, float& right) override;
    static VORK_KnobTable<VORK_Shimmer> parameterTable();

    // Each channel keeps a control block of its own that takes the same values, so the
    // right channel has the left one's configuration and its own signal state.
    VORK_ShimmerChannel channels[2];
    VORK_ShimmerControls controls[2];
    VORK_DelaySync sync[2];

    static constexpr float longestPreDelaySeconds = 4.5f;

private:
    bool controlStep() noexcept;
};

template <typename T>
class shimmerVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_Shimmer>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_Shimmer>::VORK_LoadedStartCircuit;
};

extern template class shimmerVORK_circuit<float>;
extern template class shimmerVORK_circuit<double>;
