#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include <memory>

// Spectral-subtraction denoiser: every chunk of N samples gives a gain per bin
// (magnitude minus a threshold, never below a limit), turned into a minimum-phase
// FIR of N taps; the signal runs through it by direct convolution, crossfading
// from the previous chunk's kernel over N samples. Mono only; stereo passes through.
template <typename T>
class ir_denoiser final : public standard_digital<T>
{
public:
    // Chunk lengths the circuit accepts: powers of two in this range.
    static constexpr int minChunk = 2;
    static constexpr int maxChunk = 65536;
    static constexpr int defaultChunk = 1024;

    // Smallest gain a bin can get (-192 dB): keeps the log spectrum finite when the
    // limit is so large that its factor reaches 0.
    static constexpr double gainFloor = 2.327290939126525e-10;   // exp(-192 / 8.656)

    static bool isSupportedChunk(int n) noexcept
    {
        return n >= minChunk && n <= maxChunk && (n & (n - 1)) == 0;
    }

    ir_denoiser(const juce::String& typeName, int id, juce::ValueTree parameters,
                jSimpleArchive* archive, jcModule* module);
    ~ir_denoiser() override;

    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    void declareParameters() override;
    processFunction getProcessFunction(bool mono) override;

    void processMono();
    void processStereo();

    // Everything sized by the chunk length. A rebuild makes a new one outside the
    // processing lock and swaps it in under the lock.
    struct chunkState
    {
        explicit chunkState(int length);

        int length;
        alignedbuffer<T> window;
        alignedbuffer<T> inputChunk;
        alignedbuffer<T> windowedChunk;
        alignedbuffer<T> chunkSpectrum;
        alignedbuffer<T> magnitudes;
        alignedbuffer<T> gains;
        alignedbuffer<T> logSpectrum;
        alignedbuffer<T> filterSpectrum;
        alignedbuffer<T> scratch;
        alignedbuffer<T> previousKernel;
        alignedbuffer<T> currentKernel;   // time-reversed
        alignedbuffer<T> history;
        ffft::FFTReal<T> transform;
    };

    // Read-outs for tests and the editor.
    int getChunkLength() const noexcept { return state != nullptr ? state->length : 0; }
    const chunkState* getState() const noexcept { return state.get(); }
    T getThresholdFactor() const noexcept { return thresholdFactor; }
    T getLimitFactor() const noexcept { return limitFactor; }

private:
    void rebuild(int chunkLength);
    int chunkLengthFromParameters();
    void analyseChunk() noexcept;

    std::unique_ptr<chunkState> state;
    T inverseLength = T(0);
    int inputPosition = 0;
    int historyPosition = 0;
    T weight = T(0);
    T crossfadeStep = T(0);
    T thresholdFactor = T(0);
    T limitFactor = T(0);
    bool recover = false;
    bool realTime = false;
};

extern template class ir_denoiser<float>;
extern template class ir_denoiser<double>;
