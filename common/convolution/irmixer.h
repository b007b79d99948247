#pragma once
#include "common/convolution/irconvolver.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

// Mixes up to eight parts (cabinet x microphone, horn x microphone, port x
// microphone) into one response, each at its microphone-distance delay and gain,
// and plays it through an irconvolver.
//
// Rows and the mix buffer belong to the builder thread (the owner serialises
// builders). Installing a new mix is split in two: rebuild() prepares it off the
// audio path (a fresh convolver with its partition spectra, or the mix for an
// in-place update) and queues it; installPending(), under the owner's lock,
// swaps it in. So the audio thread never waits for decoding or FFT set-up.
struct irmixer
{
    struct component
    {
        alignedbuffer<float> samples;
        int delay = 0;
        float gain = 1.0f;
        float normalisation = 1.0f;
    };

    std::unique_ptr<irconvolver> convolver = std::make_unique<irconvolver>();   // played by the audio thread
    float sampleRate = 0.0f;
    float truncationMs = 500.0f;
    juce::CriticalSection* lock = nullptr;
    alignedbuffer<float> mix;
    component rows[8];

    irmixer();
    ~irmixer();
    irmixer(const irmixer&) = delete;
    irmixer& operator=(const irmixer&) = delete;

    // Fills one row from a recording and a microphone response (either may be
    // null); both streams are released in every case.
    void loadComponent(int row, std::unique_ptr<juce::InputStream> recording,
                       std::unique_ptr<juce::InputStream> microphone, float distanceInches, float gainDb);
    float componentNormalisation(const float* x, int n) const;

    // Mixes the rows (cut to the truncation time) and queues the installation: a
    // fresh convolver with resetState, else the mix loaded in place (the running
    // history continues).
    void rebuild(bool resetState);
    // True when the gain changed (and a rebuild without reset was queued).
    bool setComponentGainDb(int row, float gainDb);
    void resetComponents(float rate, float maxLengthMs, bool clear);
    void clearComponent(int row);

    // Under the owner's lock: applies the queued installations in order. Replaced
    // convolvers go to `retired`, to be freed after the lock is released.
    void installPending(std::vector<std::unique_ptr<irconvolver>>& retired);
    // True when the queued installations swap in a fresh convolver and leave a loaded one.
    bool pendingSwapIsLoaded();

    // Length of the last mix (samples).
    int getMixLength() const noexcept { return mix.size; }

private:
    struct installation
    {
        std::unique_ptr<irconvolver> fresh;        // set: swap in
        std::unique_ptr<alignedbuffer<float>> mix; // else: load this in place
        double rate = 0.0;
    };
    juce::CriticalSection pendingLock;
    std::vector<installation> pending;
};
