#pragma once
#include "common/convolution/flipconvolver.h"
#include "common/circuits/dsp/alignedbuffer.h"

namespace juce { class Component; class String; }

// Two-channel zero-latency convolver. The first L taps of the response are the
// head; the rest runs in one flipconvolver::Convolver per channel with block size L
// (the tail). The tail's one-block delay puts its first output exactly at response
// sample L, so head plus tail is the full linear convolution, sample for sample.
// Of a head longer than directTaps only the first directTaps run as a direct FIR
// over a ring of the last inputs; its remaining taps run in a Convolver of block
// directTaps (the middle), whose delay lines up the same way.
//
// Loads, clear and reset happen off the audio thread under the owner's lock;
// processSample / processBlock run on the audio thread without locking.
struct irconvolver
{
    // Largest head the next load may use. Positive values are rounded up to a
    // power of two of at least 16; negative makes the whole response head; 0 gives
    // no head (the owner then feeds the tails directly).
    int blockSize = 256;
    static constexpr int directTaps = 64;
    static constexpr int splatLanes = 8;   // each direct tap repeated for a vector of eight outputs
    int headLength = 0;
    int directLength = 0;               // taps of the direct FIR: the head, at most directTaps
    alignedbuffer<float> headRing[2];   // the last directLength inputs, each stored twice
    int ringPosition[2] = { 0, 0 };
    alignedbuffer<float> headKernel[2];   // response[L - 1 - k] x gain
    alignedbuffer<float> splatTaps[2];    // the directTaps direct taps, each in splatLanes lanes
    static constexpr int chunk = 256;     // inputs a block call takes at a time
    // The direct FIR's line for blocks: the last directTaps inputs, then a chunk's. Between
    // blocks the last inputs stay at its start (lineHolds) rather than going back to the ring;
    // a per-sample call puts them back first.
    alignedbuffer<float> headLine[2];
    bool lineHolds[2] = { false, false };
    flipconvolver::Convolver middle[2];   // head taps directTaps .. L - 1
    flipconvolver::Convolver tail[2];
    bool hasMiddle = false;
    bool hasTail = false;
    bool loaded = false;

    irconvolver() = default;
    ~irconvolver();
    irconvolver(const irconvolver&) = delete;
    irconvolver& operator=(const irconvolver&) = delete;

    // From a file through the engine's audio-file loader (maxLengthMs <= 0: whole
    // file). Defined with the loader (library tw_audiofile).
    bool loadImpulse(const juce::String& path, double sampleRate, bool mono, int maxLengthMs,
                     juce::Component* parent, int tailBlock, bool normalise);

    // From samples in memory; right may be null (left serves both channels). With
    // reset false the running history continues (the head length must stay the
    // same; if it does not, the state is reset anyway). False, and the cleared
    // state, for an empty left buffer, a right buffer of another length or when
    // memory ran out.
    bool loadFromBuffers(const alignedbuffer<float>& left, const alignedbuffer<float>* right, double sampleRate,
                         bool mono, int tailBlock, bool normalise, bool reset);

    // Pass-through: a one-tap unit kernel, no tail, not loaded.
    void clear();
    // Empties the history, keeps the response.
    void reset() noexcept;
    bool isLoaded() const noexcept { return loaded; }

    float processSample(float x, int channel) noexcept;
    // In place; the same output as processSample over the same samples, bit for bit.
    void processBlock(float* samples, int count, int channel) noexcept;

    // The gain a load applies to the response: 1, or the RMS normalisation, times
    // 44100 / rate when the IR-normalisation option is on.
    static float loadGain(const float* const* channels, int numChannels, int length, double sampleRate,
                          bool normalise) noexcept;

private:
    void ringFromLine(int channel) noexcept;
};

// The process-wide option "bIRnormalization": responses are scaled by
// 44100 / sample rate when they are installed. Set by the options dialog.
void setIRnormalizationOption(bool on) noexcept;
bool getIRnormalizationOption() noexcept;
