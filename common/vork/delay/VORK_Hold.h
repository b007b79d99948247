#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <array>
#include <cstdint>

// The hold effect: a spectral freeze. Switched on, it captures the last stretch of a
// decimated copy of its input, measures every bin's magnitude and phase advance, and
// plays a steady sound of that spectrum by overlap-adding inverse-FFT frames whose
// phases advance by the measured amount. The expensive work is spread over a
// 3072-sample cycle: one FFT on a sample, spectra rebuilt one bin per sample.
// Single precision only.

// X[k] = (1/N) sum x[n] e^(-2 pi i nk/N), or, inverse, y[n] = sum X[k] e^(+2 pi i nk/N);
// interleaved real and imaginary parts; n a power of two up to 1024.
void fftComplexInPlace(float* data, bool inverse, int n) noexcept;

struct VORK_HoldChannel
{
    static constexpr int ringLength = 4096;
    static constexpr int frameLength = 1024;
    static constexpr int cycleLength = 3072;
    static constexpr int complexLength = 2 * frameLength + 2;   // one spare complex value

    float accumulator = 0.0f, lastDecimated = 0.0f;
    int countdown = 0, reload = 2;
    float decimatorGain = 0.3333f;
    std::array<float, ringLength> ring {};
    int ringIndex = ringLength - 1;
    int position = 0;
    std::array<float, frameLength> window {};
    std::array<float, 2 * frameLength> analysis0 {}, analysis1 {};
    std::array<float, frameLength> mag0 {}, mag1 {}, M {}, D {};
    std::array<std::array<float, frameLength>, 4> Q {};
    std::array<std::array<float, complexLength>, 4> C {}, B {};

    float env = 0.0f, fadeGain = 0.0f, step = 0.0f, attackStep = 0.0f, releaseStep = 0.0f, engaged = 1.0f;
    bool fading = false, captureRequested = false, analysisPending = false, analysisDone = false,
         resynthesisRunning = false;
    bool silentNow = true, silentTwice = true;
    bool clearing = true;
    int clearingIndex = 0;
    float levelGain = 1.0f, dry = 1.0f, wet = 0.0f, sampleRate = 44100.0f;
    std::uint32_t noiseState = 1u;

    void setUp(float fs) noexcept;
    float freeze(float x) noexcept;

private:
    float noise() noexcept;
    void fillRingWithNoise() noexcept;
    void synthesise(int j) noexcept;
};

class VORK_Hold : public VORK_DeclaredCore<VORK_Hold, float>
{
public:
    VORK_Hold();

    void prepare(float newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    void processMono(float& sample) override;
    void processStereo(float& left, float& right) override;
    static VORK_KnobTable<VORK_Hold> parameterTable();

    struct VORK_HoldControls
    {
        VORK_SmoothingCoefs<float> glide;
        VORK_WatchedValue<float> sampleRate { 44100.0f };
        VORK_WatchedValue<bool> switchOn { false };
        VORK_SmoothedParam<float> mix { 0.4f };
        VORK_SmoothedParam<float> levelDb { 0.91f };
        VORK_WatchedValue<std::uint8_t> attack { std::uint8_t(0) };
        VORK_WatchedValue<std::uint8_t> release { std::uint8_t(1) };

        bool needsUpdate() noexcept;
    } controls;

    VORK_HoldChannel channel;

    void controlUpdate(std::uint64_t period);

private:
    void controlStep() noexcept
    {
        if (controlTick() && controls.needsUpdate())
            controlUpdate(4);
    }
};

template <typename T>
class hold_VORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_Hold>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_Hold>::VORK_LoadedStartCircuit;
};

extern template class hold_VORK_circuit<float>;
extern template class hold_VORK_circuit<double>;
