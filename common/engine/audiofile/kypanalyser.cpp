/*
 * Collects audio in blocks of fftSize samples, keeps the blocks that are loud enough, and turns
 * them into one averaged magnitude spectrum. Samples arrive one at a time through pushSample or in
 * bulk through pushAll; both fill the same ring and hand full blocks to completeChunk, and
 * processChunks later windows, transforms and averages whatever was kept. analyseFile drives this
 * for live material, a recording or a named target, and a loaded profile replaces the average
 * directly. The tuning must be read before the windows are built, because it sets fftSize, which
 * sizes the buffers.
 */
#include "common/engine/audiofile/kypanalyser.h"

#include "common/archive/sharedfolder.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/jsimpleresample.h"

#include "common/circuits/decibels.h"
#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// the program's decibel law
constexpr double dbFactor = jdb::gainToDbFactor;
// smoothSpectrumDb compares against this value to recognise a silent bin.
constexpr double lowestFloat = jdb::lowestFloat;
using jdb::toDb;

// Shows the wait cursor for the length of a scope, but only on the message thread. The first test
// avoids creating a message manager where none exists, and `shown` makes the destructor undo only
// what the constructor did.
struct WaitCursor
{
    WaitCursor()
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
            && juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            juce::MouseCursor::showWaitCursor();
            shown = true;
        }
    }
    ~WaitCursor()
    {
        if (shown)
            juce::MouseCursor::hideWaitCursor();
    }
    bool shown = false;
};

// Cuts at the last dot only: "voice.wav" gives "voice" and "a.b.wav" gives "a.b".
juce::String withoutExtension(const juce::String& t)
{
    const int dot = t.lastIndexOfChar('.');
    return dot >= 0 ? t.substring(0, dot) : t;
}
} // namespace

// Averaging in dB gives a geometric mean: two bins of 1 and 4 become 2, not 2.5. Results go to a
// separate array, since later windows still need the unsmoothed neighbours.
void smoothSpectrumDb(alignedbuffer<double>& values, int H, double w, int b1, double grow1, int b2, double grow2)
{
    std::vector<double> out(static_cast<std::size_t>(H));
    for (int k = 0; k < H; ++k)
    {
        // The window is half open and truncated to whole bins: k = 10 with w = 2.5 covers bins 7
        // to 11. At k = 0 a width below 1 leaves it empty, and the bin's own value is used.
        const int lo = std::max(0, static_cast<int>(k - w));
        const int hi = std::min(H, static_cast<int>(k + w));
        double mean;
        if (lo >= hi)
            mean = toDb(values[std::min(lo, H - 1)]);
        else
        {
            double sum = 0.0;
            bool silent = false;
            for (int j = lo; j < hi; ++j)
            {
                const double d = toDb(values[j]);
                silent = silent || d == lowestFloat;
                sum += d;
            }
            mean = silent ? lowestFloat : sum / (hi - lo);
        }
        // Silence is written back as an exact zero instead of going through the exponential.
        out[static_cast<std::size_t>(k)] = mean == lowestFloat ? 0.0 : std::exp(mean / dbFactor);
        // The width grows after bin k is done, so the new width first applies to bin k + 1. Past
        // b2 it stays constant.
        if (k <= b2)
            w *= k <= b1 ? grow1 : grow2;
    }
    for (int k = 0; k < H; ++k)
        values[k] = out[static_cast<std::size_t>(k)];
}

// No spare buffers are made here. Material for this kind of analyser comes in through pushAll,
// which may allocate as it goes.
spectrumanalyser::spectrumanalyser(const juce::String& section, double rate, const juce::String& target)
    : sampleRate(rate), threshold(0.015623721982074816), sectionName(section)
{
    id = nextUniqueId();
    setUp();
    targetName = target;
}

spectrumanalyser::spectrumanalyser(const juce::String& section, double rate, double seconds, double thresholdDb)
    : sampleRate(rate), duration(seconds), sectionName(section)
{
    id = nextUniqueId();
    // At -192 dB or below the threshold becomes 0, which the mean of absolute values always
    // reaches, even for digital silence.
    threshold = thresholdDb > -192.0 ? std::exp(thresholdDb / dbFactor) : 0.0;
    setUp();
    const double wanted = std::max(0.0, duration) * std::max(0.0, sampleRate);
    // Two blocks more than the rounded-up need: 10 s at 48000 Hz with 16384 samples per block is
    // 29.3, so 30 + 2 = 32 buffers. setUp has to run first because it sets fftSize.
    const int count = fftSize > 0 ? static_cast<int>(std::ceil(wanted / fftSize)) + 2 : 0;
    chunks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pool.push_back(std::make_unique<alignedbuffer<double>>(fftSize));
}

// The ring stays empty and there is no FFT object, so pushSample, pushAll and processChunks return
// at once. With `analysed` set, analyseFile does too, and the given spectrum stays as it is.
spectrumanalyser::spectrumanalyser(double rate, const alignedbuffer<double>& spectrum) : sampleRate(rate)
{
    id = nextUniqueId();
    average.allocate(spectrum.size);
    copyDoublesAt(average, spectrum.data, spectrum.size, 0, 0);
    fftSize = 2 * spectrum.size;
    analysed = true;
}

spectrumanalyser::~spectrumanalyser()
{
    clear();
    average.release();
    ring.release();
    smoothed.release();
    window.release();
    smoothingKernel.release();
}

// The order matters: readTuning sets fftSize, and both the windows and the average take their size
// from it.
void spectrumanalyser::setUp()
{
    readTuning();
    prepareWindows();
    average.allocate(fftSize / 2);
    ringPosition = 0;
    lastChunkRejected = false;
    clear();
}

void spectrumanalyser::readTuning()
{
    readKypAnalyserTuning(sectionName, sampleRate, tuning);
    fftSize = tuning.AnalyzisChunkSize;
    const double N = fftSize;
    // Converts Hz to a fractional bin number: 2000 Hz at 44100 Hz with N = 16384 is bin 743.04. A
    // rate of zero or less gives 0 instead of a division by zero.
    lowerSmoothingBin = sampleRate > 0 ? tuning.LowerSmoothingHz * N / sampleRate : 0.0;
    smoothingLower = tuning.SmoothingParameter;
    upperSmoothingBin = sampleRate > 0 ? tuning.upperSmoothingHz * N / sampleRate : 0.0;
    smoothingUpper = tuning.SmoothingParameterUpper;
}

// Builds everything that depends on fftSize. `window` shapes the samples before the transform,
// while `smoothingKernel` holds the weights that smoothSpectrum applies across neighbouring bins.
void spectrumanalyser::prepareWindows()
{
    clear();
    const int N = fftSize;
    window.allocate(N);
    if (tuning.m_cWindowingFunction == "flat_top")
    {
        for (int i = 0; i < N; ++i)
        {
            // Dividing by N - 1 puts the last sample on a full period, so both ends come to 1 -
            // 1.93 + 1.29 - 0.388 + 0.028 = 0.
            const double x = 2.0 * M_PI * i / (N - 1);
            window[i] = 1.0 - 1.93 * std::cos(x) + 1.29 * std::cos(2 * x) - 0.388 * std::cos(3 * x)
                        + 0.028 * std::cos(4 * x);
        }
    }
    else
    {
        // Any name other than "flat_top", including an empty one, ends up here, and the tuning
        // then records the window really in use.
        tuning.m_cWindowingFunction = "Hann";
        for (int i = 0; i < N; ++i)
            window[i] = 0.5 - 0.5 * std::cos(static_cast<double>(6.2831850f) * i / N);
    }
    smoothingKernel.allocate(N);
    for (int i = 0; i < N; ++i)
        smoothingKernel[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / N);
    fft = std::make_unique<ffft::FFTReal<double>>(N);
    smoothed.allocate(N / 2);
    ring.allocate(N);
}

void spectrumanalyser::pushSample(float x) noexcept
{
    if (ring.size == 0)
        return;   // a finished analyser collects nothing
    ring[ringPosition] = x;
    if (++ringPosition == fftSize)
    {
        ringPosition = 0;
        completeChunk(false);
    }
}

// Decides whether the full ring becomes a chunk. The level is the mean of the absolute sample
// values, not an RMS. With mayAllocate false, only a spare buffer from the pool can be used.
void spectrumanalyser::completeChunk(bool mayAllocate)
{
    const juce::ScopedLock sl(lock);
    double sum = 0.0;
    for (int i = 0; i < fftSize; ++i)
        sum += std::abs(ring[i]);
    const double mean = sum / fftSize;
    // Written as a negated comparison so that a NaN mean also counts as rejected.
    if (! (threshold <= mean))
    {
        lastChunkRejected = true;
        return;
    }
    std::unique_ptr<alignedbuffer<double>> buffer;
    if (! pool.empty())
    {
        buffer = std::move(pool.back());
        pool.pop_back();
    }
    else if (mayAllocate)
        buffer = std::make_unique<alignedbuffer<double>>(fftSize);
    // The capacity test keeps push_back from reallocating the vector when allocation is not
    // allowed. A buffer already taken from the pool goes back before the chunk is dropped.
    if (buffer == nullptr || (! mayAllocate && chunks.size() == chunks.capacity()))
    {
        if (buffer != nullptr)
            pool.push_back(std::move(buffer));
        return;   // storage for the wanted duration is full
    }
    copyDoublesAt(*buffer, ring.data, fftSize, 0, 0);
    // The chunk holds raw samples without the window; magnitude and db stay null until
    // processChunks fills them.
    chunks.push_back({ std::move(buffer), nullptr, nullptr });
    levelSum += mean;
    ++acceptedChunks;
    lastChunkRejected = false;
}

// Continues at the current ring position, so samples left from an earlier push become the start of
// the next chunk. From an empty ring, 40000 samples with N = 16384 give two full blocks and leave
// 7232 samples waiting.
void spectrumanalyser::pushAll(const alignedbuffer<float>& samples)
{
    if (ring.size == 0)
        return;
    for (int i = 0; i < samples.size; ++i)
    {
        ring[ringPosition] = samples[i];
        if (++ringPosition == fftSize)
        {
            ringPosition = 0;
            completeChunk(true);
        }
    }
}

int spectrumanalyser::getNumChunks() const
{
    const juce::ScopedLock sl(lock);
    return static_cast<int>(chunks.size());
}

// Replaces each bin by a weighted mean whose width grows with frequency. With dcBins = 11, g = 20
// and factor 1, bin 400 gets l = 400 / 20 + 11 = 31 and reads bins 385 to 416. A larger g
// therefore means less smoothing.
void spectrumanalyser::smoothSpectrum(alignedbuffer<double>& s, double factor)
{
    const int N = fftSize;
    const int H = N / 2;
    if (H <= 0 || s.size < H)
        return;
    int dcBins = sampleRate > 0 ? static_cast<int>(tuning.SmoothingDcHz * N / sampleRate) : 1;
    dcBins = juce::jlimit(1, H, dcBins);
    smoothed.resize(H);
    for (int i = 0; i < H; ++i)
    {
        double g;
        // Between the two corner bins g runs linearly from one setting to the other. If the
        // corners coincide or are swapped, the last branch is never reached, so its divisor cannot
        // be zero.
        if (i <= lowerSmoothingBin)
            g = smoothingLower;
        else if (i >= upperSmoothingBin)
            g = smoothingUpper;
        else
            g = smoothingLower
                + (smoothingUpper - smoothingLower) * (i - lowerSmoothingBin) / (upperSmoothingBin - lowerSmoothingBin);
        // At the minimum of 2 the kernel's ends weigh almost nothing, so the bin practically keeps
        // its own value.
        const int l = std::max(2, static_cast<int>((i / g + dcBins) * factor));
        const int first = i - l / 2;
        double num = 0.0, den = 0.0;
        for (int m = 0; m <= l; ++m)
        {
            const int j = first + m;
            if (j < 0 || j >= H)
                continue;
            // Stretches or shrinks the N-point kernel to l + 1 weights. Dividing by the weights
            // really used keeps the level right where the window runs past either end of the
            // spectrum.
            const int ki = std::min(N - 1, static_cast<int>(static_cast<double>(m) * (N - 1) / l));
            num += smoothingKernel[ki] * s[j];
            den += smoothingKernel[ki];
        }
        smoothed[i] = den > 0.0 ? num / den : s[i];
    }
    for (int i = 0; i < H; ++i)
        s[i] = smoothed[i];
}

// Recomputes everything from the raw chunks, so it can run again after more have been added. The
// average is taken over linear magnitudes, not over the dB values.
void spectrumanalyser::processChunks()
{
    const juce::ScopedLock sl(lock);
    const int N = fftSize;
    const int H = N / 2;
    if (fft == nullptr || H <= 0)
        return;
    alignedbuffer<double> q(N), spectrum(N);
    for (auto& e : chunks)
    {
        for (int i = 0; i < N; ++i)
            q[i] = (*e.chunk)[i] * window[i];
        fft->forwardTransform(spectrum.data, q.data);
        auto mag = std::make_unique<alignedbuffer<double>>(H);
        auto db = std::make_unique<alignedbuffer<double>>(H);
        for (int k = 0; k < H; ++k)
        {
            const double re = spectrum[k];
            // FFTReal stores the real parts in 0 to H and the imaginary parts from H + 1 on. Index
            // H is the real Nyquist value, so bin 0 must not read it as its imaginary part.
            const double im = k == 0 ? 0.0 : spectrum[H + k];
            (*mag)[k] = std::sqrt(re * re + im * im);
        }
        if (tuning.PerChunkSmoothing)
            smoothSpectrum(*mag, 1.0);
        // Magnitudes under the floor become -192 dB, which also keeps zero away from the
        // logarithm.
        for (int k = 0; k < H; ++k)
            (*db)[k] = (*mag)[k] >= 2.327290939126525e-10 ? dbFactor * std::log((*mag)[k]) : -192.0;
        e.magnitude = std::move(mag);
        e.db = std::move(db);
    }

    average.resize(H);
    for (int k = 0; k < average.size; ++k)
        average[k] = 0.0;
    if (! chunks.empty())
    {
        for (auto& e : chunks)
            for (int k = 0; k < H; ++k)
                average[k] += (*e.magnitude)[k];
        const double inv = 1.0 / static_cast<double>(chunks.size());
        for (int k = 0; k < average.size; ++k)
            average[k] *= inv;
    }
    else
        for (int k = 0; k < average.size; ++k)
            average[k] = 1.0;
    id = nextUniqueId();

    // All three widths must be positive, since smoothAverageLog divides them by each other. The
    // default of 0 leaves this step off.
    if (tuning.m_fSmoothing5Hz > 0 && tuning.m_fSmoothing100Hz > 0 && tuning.m_fSmoothing5kHz > 0)
        smoothAverageLog();
}

void spectrumanalyser::smoothAverageLog()
{
    const double R = sampleRate;
    const int N = fftSize;
    const int H = N / 2;
    int b100 = 1, b5k = 1;
    if (R != 0.0)
    {
        b100 = juce::jlimit(1, H, static_cast<int>((100.0 / R) * N));
        b5k = juce::jlimit(1, H, static_cast<int>(N * (5000.0 / R)));
    }
    // The width is given in bins at 44100 Hz; at 88200 Hz a setting of 10 becomes 5 bins.
    double w = R != 0.0 ? tuning.m_fSmoothing5Hz / R * 44100.0 : tuning.m_fSmoothing5Hz;
    // The per-bin growth that leads from the 5 Hz width to the 100 Hz width in b100 steps. At
    // 44100 Hz with N = 16384, b100 is 37, so widths of 2 and 8 give 4^(1/37), about 1.038.
    const double t = std::pow(tuning.m_fSmoothing100Hz / tuning.m_fSmoothing5Hz, 1.0 / b100);
    // Equal bins leave no range to grow over: no growth above 100 Hz then.
    const double u = b5k > b100 ? std::pow(tuning.m_fSmoothing5kHz / tuning.m_fSmoothing100Hz, 1.0 / (b5k - b100)) : 1.0;
    smoothSpectrumDb(average, H, w, b100, t, b5k, u);
}

// Tries the collected chunks, then the recording, then the target. Chunks add up across these
// steps, so each processChunks call averages over everything kept so far, while a loaded profile
// replaces the result and returns early.
void spectrumanalyser::analyseFile(juce::Component* parent, double fillValue, bool reportMissing)
{
    if (analysed)
        return;
    bool found = false;
    if (getNumChunks() > 0)
    {
        WaitCursor wc;
        processChunks();
        found = true;
    }
    if (recordingPath.isNotEmpty())
    {
        alignedbuffer<float> left, right;
        loadAudioFile(recordingPath, left, right, sampleRate, true, 60000, parent, reportMissing, true);
        WaitCursor wc;
        pushAll(left);
        processChunks();
        found = true;
    }
    if (targetName.isNotEmpty())
    {
        const juce::String shared = getSharedFolderPath();
        const juce::String base = withoutExtension(targetName);
        audiostreamsource src;
        bool opened = openAudioStream(src, shared + "/" + base + ".kypprofile", true);
        if (! opened)
        {
            audiostreamsource second;
            if (openAudioStream(second, base + ".kypprofile", true))
            {
                // The stream and its archive move to `src` together, so neither ends with `second`
                // when this block closes.
                src.stream = second.releaseStream();
                src.ownsStream = true;
                src.archive = std::move(second.archive);
                opened = true;
            }
        }
        if (opened && src.stream != nullptr)
        {
            double rate = 0.0;
            alignedbuffer<double> spectrum;
            if (loadProfile(*src.stream, rate, spectrum, parent, targetName))
            {
                // The profile brings its own rate and size: 8192 bins mean fftSize = 16384.
                sampleRate = rate;
                average.allocate(spectrum.size);
                copyDoublesAt(average, spectrum.data, spectrum.size, 0, 0);
                fftSize = 2 * spectrum.size;
                analysed = true;
                return;
            }
            audioFileNotify(parent, "Error while loading target profile. File may be corrupt.", "Notification message");
            targetName.clear();
            found = false;
        }
        else
        {
            alignedbuffer<float> left, right;
            // The shared folder is tried first with reporting off, because the name may still be
            // found as a plain path; only the second attempt passes on reportMissing.
            int n = loadAudioFile(shared + "/" + targetName, left, right, sampleRate, true, 60000, parent, false, true);
            if (n <= 0)
                n = loadAudioFile(targetName, left, right, sampleRate, true, 60000, parent, reportMissing, true);
            if (n > 0)
            {
                WaitCursor wc;
                pushAll(left);
                processChunks();
                found = true;
            }
            else
            {
                targetName.clear();
                found = false;
            }
        }
    }
    if (found)
    {
        analysed = true;
        return;
    }
    // Without a result the average becomes flat at fillValue. `analysed` stays false, so a later
    // call tries again.
    id = nextUniqueId();
    average.fill(fillValue);
}

std::unique_ptr<spectrumanalyser> spectrumanalyser::resampledCopy(double newSampleRate, int newFftSize) const
{
    const jsimpleresample<double> rs(newSampleRate, sampleRate);
    int b = 0;
    std::unique_ptr<double[]> values(rs.resample(average.data, average.size, 1, b, false));
    const int c = std::max(0, newFftSize / 2);
    alignedbuffer<double> out(c);
    for (int i = 0; i < std::min(b, c); ++i)
        out[i] = values[static_cast<std::size_t>(i)];
    // Bins beyond the resampled data take the mean of its last tenth: with b = 8192 that is bins
    // 7372 to 8191.
    if (b < c)
    {
        const int from = static_cast<int>(0.9 * b);
        double mean = 0.0;
        for (int i = from; i < b; ++i)
            mean += values[static_cast<std::size_t>(i)];
        mean = b > from ? mean / (b - from) : 0.0;
        for (int i = b; i < c; ++i)
            out[i] = mean;
    }
    auto copy = std::make_unique<spectrumanalyser>(newSampleRate, out);
    copy->targetName = targetName;
    return copy;
}

void spectrumanalyser::clear()
{
    const juce::ScopedLock sl(lock);
    // Chunk buffers go back to the spare storage so that the audio thread can
    // keep collecting without allocating.
    for (auto& e : chunks)
        if (e.chunk != nullptr && pool.size() < chunks.capacity())
            pool.push_back(std::move(e.chunk));
    // clear() keeps the vector's capacity, which completeChunk relies on when it may not allocate.
    chunks.clear();
    lastChunkRejected = false;
    levelSum = 0.0;
    acceptedChunks = 0;
}
