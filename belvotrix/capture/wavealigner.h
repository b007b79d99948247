#pragma once

// Lines a recorded answer up with the stimulus that caused it. The wave stage plays a
// known preamble before its recording and hands the aligner every (played, heard) pair
// until it is full; off the audio thread, align() finds the loop delay where the preamble
// comes back (normalised cross-correlation through the FFT) and the level ratio of the
// answer to the stimulus over the recording that follows.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ffft
{
template <typename T>
class FFTReal;
}

namespace qevTQ
{
class WaveAligner
{
public:
    WaveAligner();
    ~WaveAligner();
    WaveAligner(const WaveAligner&) = delete;
    WaveAligner& operator=(const WaveAligner&) = delete;

    static constexpr int preambleLength = 4096;

    // Allocates the pair buffers (seconds x rate each), the preamble and the transform for
    // delays up to maxLagSeconds.
    void prepare(float rate, float seconds = 10.0f, float maxLagSeconds = 1.0f);
    // Empties the buffers; no result.
    void reset() noexcept;
    // Audio thread: takes one pair; false once full.
    bool push(float stimulus, float response) noexcept
    {
        if (filled >= stimulus_.size())
            return false;
        stimulus_[filled] = stimulus;
        response_[filled] = response;
        ++filled;
        return true;
    }
    bool full() const noexcept { return filled >= stimulus_.size(); }
    size_t size() const noexcept { return filled; }

    // Why align() found no delay.
    enum class failure
    {
        none,
        tooFewSamples,
        silentStimulus,   // the preamble or the recording after it is silent (below -200 dB)
        badSample,        // a non-finite sample, or one far beyond full scale
        noReturn          // the preamble does not come back
    };
    static constexpr float largestSample = 1000.0f;   // 60 dB over full scale: no real input gets there

    // Message thread, once the pairs are in (the first preambleLength of them the preamble):
    // sets lag, levelRatio, found and why, then ready. False when no delay could be found.
    bool align();

    // The preamble: deterministic white noise with raised-cosine ends, peak 1.
    const std::vector<float>& preamble() const noexcept { return reference; }
    int32_t maxLag() const noexcept { return lagLimit; }

    int32_t lag = 0;
    float levelRatio = 0.0f;
    bool found = false;
    failure why = failure::none;
    std::atomic<bool> ready { false };

private:
    std::vector<float> stimulus_, response_, reference;
    std::vector<float> work, spectrumA, spectrumB;
    std::unique_ptr<ffft::FFTReal<float>> fft;
    size_t filled = 0;
    int32_t lagLimit = 0;
};
}   // namespace qevTQ
