#pragma once
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/engine/audiofile/kyptuning.h"

#include <memory>
#include <vector>
#include <juce_core/juce_core.h>

namespace juce { class Component; }

// Replaces the first H bins by their mean in dB over a window of +-w bins that grows by
// grow1 per bin up to bin b1 and by grow2 up to bin b2; a silent bin in the window makes
// the mean silent. The analyser's average and the match filter's curve share it.
void smoothSpectrumDb(alignedbuffer<double>& values, int H, double w, int b1, double grow1, int b2, double grow2);

// Turns audio into one average magnitude spectrum (N/2 linear bins, bin k at
// k x sampleRate / N): chunks of N samples whose mean level reaches the
// threshold are windowed, transformed and averaged. Material comes from pushed
// samples, a recording file or a named target (a KYP profile or an audio file).
// The owning frequency matcher's lock is held around every call.
class spectrumanalyser
{
public:
    // Target analyser (threshold -36 dB).
    spectrumanalyser(const juce::String& sectionName, double sampleRate, const juce::String& targetName);
    // Live analyser: duration in seconds of material wanted; threshold in dB
    // (-192 or below: every chunk is kept). Chunk storage for the duration is
    // made here, so that pushSample never allocates.
    spectrumanalyser(const juce::String& sectionName, double sampleRate, double duration, double thresholdDb);
    // Finished analyser from a spectrum (no window, FFT or ring).
    spectrumanalyser(double sampleRate, const alignedbuffer<double>& spectrum);
    ~spectrumanalyser();

    spectrumanalyser(const spectrumanalyser&) = delete;
    spectrumanalyser& operator=(const spectrumanalyser&) = delete;

    // Audio thread: one store per sample; at the end of a chunk a level check and
    // a copy into preallocated storage. Chunks beyond that storage are dropped.
    void pushSample(float x) noexcept;

    void analyseFile(juce::Component* parent, double fillValue, bool reportMissing);
    void processChunks();
    std::unique_ptr<spectrumanalyser> resampledCopy(double newSampleRate, int newFftSize) const;
    void clear();

    void readTuning();
    void prepareWindows();
    // Variable-width smoothing of a magnitude spectrum of N/2 bins.
    void smoothSpectrum(alignedbuffer<double>& spectrum, double factor);

    int getNumChunks() const;

    struct chunkEntry
    {
        std::unique_ptr<alignedbuffer<double>> chunk, magnitude, db;
    };

    int ringPosition = 0;
    juce::CriticalSection lock;
    std::vector<chunkEntry> chunks;
    bool lastChunkRejected = false;
    int fftSize = 0;
    double sampleRate = 0.0;
    double lowerSmoothingBin = 0, smoothingLower = 0, upperSmoothingBin = 0, smoothingUpper = 0;
    bool analysed = false;
    double levelSum = 0.0;
    int acceptedChunks = 0;
    alignedbuffer<double> average, ring, smoothed, window, smoothingKernel;
    std::unique_ptr<ffft::FFTReal<double>> fft;
    juce::String targetName;
    juce::String recordingPath;
    int id = 0;
    double duration = 0.0;
    double threshold = 0.0;
    kypAnalyserTuning tuning;
    juce::String sectionName;

private:
    void setUp();
    void completeChunk(bool mayAllocate);
    void pushAll(const alignedbuffer<float>& samples);
    void smoothAverageLog();

    // Spare chunk buffers for the audio thread.
    std::vector<std::unique_ptr<alignedbuffer<double>>> pool;
};
