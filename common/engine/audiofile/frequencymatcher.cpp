/*
 * Learns the spectrum of an input, compares it with that of a target and corrects the input with a
 * convolution filter made from the ratio. frequencymatcher holds the analysers and a matchfilter;
 * computeMatch brings the analysers to one size and rate and calls design, which shapes the curve,
 * builds an impulse response and loads the convolver. A response can also come from stored floats,
 * and then reaches the convolver in setupMatchFilter. Methods that change enabled or matchFilter
 * take a changeScope, while the two block methods try the lock and give up at once when it is
 * held.
 */
#include "common/engine/audiofile/frequencymatcher.h"

#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/jsimpleresample.h"
#include "common/engine/audiofile/kypprofilefile.h"

#include "common/circuits/decibels.h"
#include <cmath>
#include <limits>

namespace
{
// the program's decibel law
constexpr double dbFactor = jdb::gainToDbFactor;
constexpr double lowestFloat = jdb::lowestFloat;
using jdb::toDb;

// Mean of dB(curve[k]) over [from, to) with weight r^(k - 1); false when the range
// holds no bin or the weights vanish (the term then corrects nothing).
bool weightedDbMean(const alignedbuffer<double>& c, int from, int to, double r, double& mean)
{
    double sum = 0.0, weights = 0.0;
    for (int k = from; k < to; ++k)
    {
        // Bin 1 weighs 1 and the weight shrinks by r per bin. Bin 0 would weigh more than 1; the
        // caller starts at bin 1 or above.
        const double w = std::pow(r, k - 1);
        const double d = toDb(c[k]);
        if (d == lowestFloat)
        {
            // One bin at lowestFloat decides the whole mean; averaging such a huge negative number
            // with the others would give a meaningless level.
            mean = lowestFloat;
            return true;
        }
        sum += w * d;
        weights += w;
    }
    if (! (weights > 0.0) || ! std::isfinite(sum))
        return false;
    mean = sum / weights;
    return true;
}
} // namespace

// ---------------------------------------------------------------- matchfilter

matchfilter::matchfilter(double rate, const juce::MemoryBlock& samples, const juce::String& n,
                         const juce::String& section)
{
    // Stored bytes are read as 4-byte floats, and a remainder is dropped: 10 bytes give 2 samples.
    // Source and target rate are equal, so nothing is resampled yet.
    readTuning(section);
    releaseHighRateCopy();
    alignedbuffer<float> block(static_cast<int>(samples.getSize() / 4));
    if (block.size > 0)
        std::memcpy(block.data, samples.getData(), static_cast<std::size_t>(block.size) * 4);
    setImpulse(rate, &block, rate, n);
}

matchfilter::matchfilter(double sourceRate, const alignedbuffer<float>* imp, double targetRate, const juce::String& n,
                         const juce::String& section)
{
    // imp may be null, which leaves the impulse empty until design fills it. The samples are
    // copied, so the caller keeps its buffer.
    readTuning(section);
    releaseHighRateCopy();
    setImpulse(sourceRate, imp, targetRate, n);
}

matchfilter::~matchfilter() = default;

void matchfilter::readTuning(const juce::String& section)
{
    readKypFilterTuning(section, tuning);
    sectionName = section;
}

void matchfilter::releaseHighRateCopy()
{
    highRateCopy.release();
    // -1 means there is no copy; it lies below any real rate, which the comparison in
    // setupMatchFilter relies on.
    highRate = -1.0;
}

void matchfilter::setImpulse(double sourceRate, const alignedbuffer<float>* samples, double targetRate,
                             const juce::String& n)
{
    sampleRate = targetRate;
    releaseHighRateCopy();
    if (samples != nullptr)
    {
        if (sourceRate != targetRate)
        {
            // The original is copied first and then serves as the resampler's input. Going from
            // 96000 to 48000 keeps this copy; going from 44100 to 48000 drops it again below.
            highRate = sourceRate;
            highRateCopy.allocate(samples->size);
            copyFloatsAt(highRateCopy, samples->data, samples->size, 0, 0);
            const jsimpleresample<float> rs(sourceRate, targetRate);
            int count = 0;
            float* out = rs.resample(highRateCopy.data, highRateCopy.size, 1, count, false);
            impulse.allocate(count);
            copyFloatsAt(impulse, out, count, 0, 0);
            delete[] out;
            // Only a higher-rate original is worth keeping for a later change back up.
            if (! (sourceRate > targetRate))
                releaseHighRateCopy();
        }
        else
        {
            impulse.allocate(samples->size);
            copyFloatsAt(impulse, samples->data, samples->size, 0, 0);
        }
    }
    // A size of 0 makes the next design allocate its buffers and its FFT anew.
    fftSize = 0;
    // The convolver still holds what it had before; finishInstall loads the new impulse.
    installPending = true;
    name = n;
    id = nextUniqueId();
}

void matchfilter::loadConvolver()
{
    // The configured chunk size is raised to a power of two: 500 becomes 512, and 0 or less
    // becomes 1.
    convolver.blockSize = nextPowerOfTwo(std::max(1, tuning.m_iPlayerFFTChunkSize));
    if (impulse.size > 0)
        convolver.loadFromBuffers(impulse, nullptr, sampleRate, false, convolver.blockSize, false, true);
    else
        convolver.clear();
}

// A pending impulse is loaded once; later calls just reset the convolver, so repeated preparation
// does not load it again.
void matchfilter::finishInstall()
{
    if (installPending)
    {
        loadConvolver();
        installPending = false;
    }
    convolver.reset();
}

// The order of the steps matters: ratio, damping, clipping at both ends, smoothing, normalisation,
// then a floor, because buildImpulseResponse takes logarithms of the curve. Without two usable
// analyses the curve is 1 throughout and trimAndLoad installs a single unit sample. processingLock
// may be null.
void matchfilter::design(spectrumanalyser& input, spectrumanalyser& output, spectrumanalyser*, double amount,
                         double smoothing, double R, juce::CriticalSection* processingLock)
{
    sampleRate = R;
    name = output.targetName;
    const int N = output.fftSize;
    // The work buffers and the FFT are kept between designs of equal size.
    if (N != fftSize)
    {
        fftSize = N;
        display.allocate(N / 2);
        curve.allocate(N / 2);
        logSpectrum.allocate(N + 8);
        complexSpectrum.allocate(N + 8);
        cepstrum.allocate(N + 8);
        impulseDouble.allocate(N + 8);
        fft = std::make_unique<ffft::FFTReal<double>>(N);
        id = nextUniqueId();
    }
    const int H = N / 2;
    auto bin = [&](double F)
    {
        // Converts Hz to a bin: 1000 Hz with N = 4096 at 48000 gives 85.33, so 85. The result
        // stays within 1 and H, which keeps bin 0 out of the bands, and a rate of 0 is caught
        // before the division.
        if (R == 0.0)
            return 1;
        return juce::jlimit(1, std::max(1, H), static_cast<int>(F * N / R));
    };

    bool flat = true;
    if (input.analysed && output.analysed && input.average.size >= H && output.average.size >= H)
    {
        for (int k = 0; k < H; ++k)
        {
            const double in = input.average[k];
            // The amount blends between no change and the full ratio: a ratio of 3 gives 1 at
            // amount 0, 2 at 0.5 and 3 at 1. A silent input bin stays at 1 instead of dividing by
            // zero.
            curve[k] = in == 0.0 ? 1.0 : 1.0 - amount + amount * output.average[k] / in;
        }

        if (tuning.dampingEnabled)
        {
            const int m = bin(1000.0);
            // With m = 1 there is no low band to measure against: no damping.
            if (m > 1)
            {
                // r is chosen so that the weight falls from 1 at bin 1 to 0.1 at bin m, which lets
                // the lowest bins count most in the mean.
                const double r = std::pow(0.1, 1.0 / (m - 1));
                double sum = 0.0, weights = 0.0;
                for (int k = 1; k < m; ++k)
                {
                    const double w = std::pow(r, k - 1);
                    sum += w * curve[k];
                    weights += w;
                }
                if (weights > 0.0 && std::isfinite(sum))
                {
                    const double mean = sum / weights;
                    const double limit = tuning.m_fExtremePowerDampingThresholdDb == lowestFloat
                                             ? 0.0
                                             : mean * std::exp(tuning.m_fExtremePowerDampingThresholdDb / dbFactor);
                    // Values above the limit are compressed, not cut: an excess of 10 becomes
                    // about 9.5 and one of 1000 about 240. Near the limit the slope is 1, so the
                    // curve has no kink there.
                    for (int k = 0; k < H; ++k)
                        if (curve[k] > limit)
                            curve[k] = limit + 100.0 * std::log(1.0 + (curve[k] - limit) * 0.01);
                }
            }
        }

        if (tuning.m_iLowerPowerClipHz > 0)
        {
            const int F = tuning.m_iLowerPowerClipHz;
            const int l = bin(F), h = bin(3.0 * F);
            // Bins below F may not rise above the peak found between F and 3F, so with F = 80 the
            // band from 80 to 240 Hz sets the ceiling.
            const double J = curve.getMaxValue(l, h);
            for (int k = 0; k < l; ++k)
                curve[k] = juce::jlimit(0.0, J, curve[k]);
        }
        if (tuning.m_iUpperPowerClipHz > 0)
        {
            const int F = tuning.m_iUpperPowerClipHz;
            // The mirror case: bins from F upwards are held to the peak between a third of F and
            // F. The division is on ints, so 16000 gives 5333.
            const int i = bin(F), g = bin(F / 3);
            const double J = curve.getMaxValue(g, i);
            for (int k = i; k < H; ++k)
                curve[k] = juce::jlimit(0.0, J, curve[k]);
        }

        if (smoothing > 0.01)
        {
            const int f = bin(100.0), n = bin(5000.0);
            double w = smoothing * 5.0 * 0.5;
            // smoothing cancels out of both factors: W is the f-th root of 20 and X the (n - f)-th
            // root of 50, while w alone scales with it, 0.5 for a smoothing of 0.2. The test above
            // also keeps 0 / 0 out, and X is 1 when the two bins coincide.
            const double W = std::pow(100.0 * smoothing / (5.0 * smoothing), 1.0 / f);
            const double X = n > f ? std::pow(5000.0 * smoothing / (100.0 * smoothing), 1.0 / (n - f)) : 1.0;
            smoothSpectrumDb(curve, H, w, f, W, n, X);
        }
        normaliseBuffer(curve, 1.0, 0, -1);
        flat = false;
    }
    else
    {
        for (int k = 0; k < H; ++k)
            curve[k] = 1.0;
    }

    if (tuning.m_bPerceptualNormalization)
    {
        const int d = bin(30.0), c = bin(1000.0);
        double M = 0.0;
        // c = 1 leaves no band (and no defined weight): no normalisation from it.
        if (c > 1 && weightedDbMean(curve, d, c, std::pow(0.1, 1.0 / (c - 1)), M))
        {
            // The mean goes from decibels back to a gain. A mean of lowestFloat gives D = 0, and
            // the curve is then left alone because 1 / D would be infinite.
            const double D = M == lowestFloat ? 0.0 : std::exp(M / dbFactor);
            if (D > 0.0 && std::isfinite(D))
                normaliseBuffer(curve, 1.0 / D, 0, -1);
        }
    }

    // The negated comparison lifts NaN to the floor as well as zero and negative values, so the
    // logarithm that follows stays finite.
    for (int k = 0; k < H; ++k)
        if (! (curve[k] >= 3.783558492935415e-7))
            curve[k] = 3.783558492935415e-7;

    display.allocate(H);
    copyDoublesAt(display, curve.data, H, 0, 0);
    id = nextUniqueId();
    buildImpulseResponse();
    trimAndLoad(flat, processingLock);
}

// Gives the magnitude curve a minimum phase, which puts the response's energy at its start. The
// phase comes from the curve itself: logarithm, inverse transform, sign change of the second half,
// forward transform. In the spectra element k is the real part and, from k = 1 on, H + k the
// imaginary part.
void matchfilter::buildImpulseResponse()
{
    const int N = fftSize;
    const int H = N / 2;
    if (fft == nullptr || N < 2)
        return;
    for (int k = 0; k < H; ++k)
    {
        logSpectrum[k] = std::log(curve[k]);
        logSpectrum[H + k] = 0.0;
    }
    fft->inverseTransform(logSpectrum.data, cepstrum.data);
    // The inverse transform is not scaled, hence the division by N. Negating the second half turns
    // the even sequence into an odd one, whose transform is imaginary and holds the phase.
    for (int n = 0; n < N; ++n)
        cepstrum[n] /= n < H ? static_cast<double>(N) : -static_cast<double>(N);
    // The spectrum is the first argument in both directions: it is written here and was read
    // above. logSpectrum therefore now holds the phase in its upper half, and the magnitudes come
    // from curve.
    fft->forwardTransform(logSpectrum.data, cepstrum.data);
    for (int k = 0; k < H; ++k)
    {
        const double phi = logSpectrum[H + k];
        complexSpectrum[k] = curve[k] * std::cos(phi);
        complexSpectrum[H + k] = curve[k] * std::sin(phi);
    }
    fft->inverseTransform(complexSpectrum.data, impulseDouble.data);
    // Besides the 1 / N of the transform, the level is made proportional to the sample rate.
    for (int n = 0; n < N; ++n)
        impulseDouble[n] = impulseDouble[n] * (1.0 / N) * (sampleRate * 0.000011337868480725624);
}

void matchfilter::trimAndLoad(bool unitImpulse, juce::CriticalSection* lock)
{
    if (unitImpulse || fftSize < 2)
    {
        // A single sample of 1 passes the signal through the convolution unchanged.
        impulse.allocate(1);
        impulse[0] = 1.0f;
    }
    else
    {
        // Just the first half is searched, as a minimum-phase response begins at index 0 and
        // decays.
        const int n = fftSize / 2;
        double peak = 0.0;
        for (int i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(impulseDouble[i]));
        // Samples more than 64 dB below the peak are cut at both ends; quiet ones between the
        // first and last loud sample stay. If the response is silent, nothing exceeds 0 and one
        // zero sample remains.
        const double threshold = peak > 0.0 ? std::exp(std::log(peak) - 64.0 / dbFactor) : 0.0;
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i)
            if (std::abs(impulseDouble[i]) > threshold)
            {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            first = last = 0;
        const int length = last - first + 1;
        std::vector<double> span(impulseDouble.data + first, impulseDouble.data + first + length);
        // The last quarter fades out with a half cosine so that the cut makes no step: of 1000
        // samples the last 250 fade, with factor 1 at index 750 and 0.5 at 875. A length of 1
        // gives g = 1 and a factor of 1, so a lone sample is not muted.
        const int g = juce::jlimit(1, length, static_cast<int>(0.25 * length));
        for (int m = 0; m < g; ++m)
            span[static_cast<std::size_t>(length - g + m)] *= (std::cos(M_PI * m / g) + 1.0) * 0.5;
        if (tuning.m_bNormalizeIR)
        {
            double p = 0.0;
            for (double v : span)
                p = std::max(p, std::abs(v));
            if (p > 0.0)
                for (double& v : span)
                    v /= p;
        }
        impulse.allocate(length);
        for (int i = 0; i < length; ++i)
            impulse[i] = static_cast<float>(span[static_cast<std::size_t>(i)]);
    }
    // A high-rate copy belongs to the previous response. If it stayed, setupMatchFilter and
    // getStoredResponse would prefer it to the new impulse.
    releaseHighRateCopy();
    installPending = true;
    // The caller's lock covers the loading of the convolver, not the long design before it.
    if (lock != nullptr)
        lock->enter();
    loadConvolver();
    installPending = false;
    if (lock != nullptr)
        lock->exit();
    convolver.reset();
}

// ----------------------------------------------------------- frequencymatcher

frequencymatcher::frequencymatcher(const juce::String& n) : name(n)
{
    clear();
}

frequencymatcher::~frequencymatcher()
{
    matchFilter.reset();
    inputAnalyser.reset();
    outputAnalyser.reset();
    referenceAnalyser.reset();
}

void frequencymatcher::setInputAnalyser(double sampleRate, double duration, double thresholdDb,
                                        const juce::String& sectionName)
{
    // Built before the lock is taken, so that pushInputBlock, which drops its samples when the
    // lock is busy, misses as little as possible.
    auto fresh = std::make_unique<spectrumanalyser>(sectionName.isEmpty() ? name : sectionName, sampleRate, duration,
                                                    thresholdDb);
    const juce::ScopedLock sl(lock);
    inputAnalyser = std::move(fresh);
}

void frequencymatcher::setOutputAnalyser(double sampleRate, const juce::String& targetName,
                                         const juce::String& sectionName)
{
    auto fresh = std::make_unique<spectrumanalyser>(sectionName.isEmpty() ? name : sectionName, sampleRate, targetName);
    const juce::ScopedLock sl(lock);
    outputAnalyser = std::move(fresh);
}

void frequencymatcher::computeMatch(double amount, double smoothing, double sampleRate,
                                    juce::CriticalSection* processingLock, juce::Component* parent, bool reportMissing)
{
    const changeScope sl(*this);
    if (inputAnalyser == nullptr)
    {
        matchFilter.reset();
        return;
    }
    // A filter restored from stored data carries its target's name, so the target can be analysed
    // again without having been chosen anew. setOutputAnalyser locks too, which JUCE's
    // CriticalSection allows on a thread that already holds it.
    if (outputAnalyser == nullptr && matchFilter != nullptr && matchFilter->name.isNotEmpty())
        setOutputAnalyser(sampleRate, matchFilter->name, "");
    if (outputAnalyser == nullptr)
    {
        matchFilter.reset();
        return;
    }
    inputAnalyser->analyseFile(parent, 1.0, reportMissing);
    outputAnalyser->analyseFile(parent, 1.0, reportMissing);
    if (referenceAnalyser != nullptr)
        referenceAnalyser->analyseFile(parent, 0.0, reportMissing);

    // design divides bin by bin, so both spectra need one size and rate; the larger size wins,
    // 8192 over 4096. The converted copies replace the analysers, and a later call with the same
    // rate finds them ready.
    const int N = std::max(inputAnalyser->fftSize, outputAnalyser->fftSize);
    for (auto* a : { &inputAnalyser, &outputAnalyser, &referenceAnalyser })
        if (*a != nullptr && ((*a)->fftSize != N || (*a)->sampleRate != sampleRate))
            *a = (*a)->resampledCopy(sampleRate, N);

    if (matchFilter == nullptr)
        matchFilter = std::make_unique<matchfilter>(sampleRate, nullptr, sampleRate, outputAnalyser->targetName, name);
    matchFilter->design(*inputAnalyser, *outputAnalyser, referenceAnalyser.get(), amount, smoothing, sampleRate,
                        processingLock);
}

void frequencymatcher::clearMatchFilter()
{
    const changeScope sl(*this);
    matchFilter.reset();
}

void frequencymatcher::clear()
{
    const changeScope sl(*this);
    if (enabled && matchFilter != nullptr)
        matchFilter->convolver.reset();
    inputAnalyser.reset();
    outputAnalyser.reset();
    matchFilter.reset();
    enabled = false;
}

void frequencymatcher::clearOutputAnalyser()
{
    const juce::ScopedLock sl(lock);
    outputAnalyser.reset();
}

void frequencymatcher::setMatchEnabled(bool on)
{
    const changeScope sl(*this);
    // Reset only on a real change: setting the same state again does not disturb a running
    // convolver.
    if (on != enabled && matchFilter != nullptr)
        matchFilter->convolver.reset();
    enabled = on;
}

void frequencymatcher::setupMatchFilter(double R)
{
    const changeScope sl(*this);
    if (matchFilter == nullptr)
        return;
    const double S = matchFilter->sampleRate;
    if (R != S)
    {
        std::unique_ptr<matchfilter> fresh;
        // Resampling starts from the best source. A 96 kHz response moved to 48 kHz keeps its
        // original; on the way back highRate (96000) exceeds S (48000), so that original is copied
        // and nothing is lost. With no copy highRate is -1 and the impulse itself is used.
        if (S > 0 && S >= matchFilter->highRate)
            fresh = std::make_unique<matchfilter>(S, &matchFilter->impulse, R, matchFilter->name,
                                                  matchFilter->sectionName);
        else if (S > 0)
            fresh = std::make_unique<matchfilter>(matchFilter->highRate, &matchFilter->highRateCopy, R,
                                                  matchFilter->name, matchFilter->sectionName);
        else
            fresh = std::make_unique<matchfilter>(R, nullptr, R, juce::String(), matchFilter->sectionName);
        fresh->name = matchFilter->name;
        matchFilter = std::move(fresh);
    }
    // Runs even when the rate is unchanged, because a filter made from stored floats has not been
    // loaded into the convolver yet.
    matchFilter->finishInstall();
}

double frequencymatcher::getProgress()
{
    const juce::ScopedLock sl(lock);
    if (inputAnalyser == nullptr)
        return 0.0;
    const auto& a = *inputAnalyser;
    // Progress is samples taken over samples wanted: 10 s at 48000 want 480000, and 58 chunks of
    // 4096 plus 2432 in the ring make 240000, so 0.5. The result is not capped at 1.
    const double wanted = std::floor(a.duration * a.sampleRate);
    if (! (wanted > 0.0))
        return 0.0;
    return (static_cast<double>(a.fftSize) * a.acceptedChunks + a.ringPosition) / wanted;
}

void frequencymatcher::pushInputBlock(const float* samples, int count) noexcept
{
    // The audio side does not wait: while another thread holds the lock, this block is left out of
    // the learning.
    const juce::ScopedTryLock sl(lock);
    if (! sl.isLocked() || inputAnalyser == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        inputAnalyser->pushSample(samples[i]);
}

bool frequencymatcher::processMatchBlock(float* samples, int count, int channel) noexcept
{
    // False means the samples were left as they came, whether the lock was busy, the match is off
    // or nothing is loaded.
    const juce::ScopedTryLock sl(lock);
    if (! sl.isLocked() || ! enabled || matchFilter == nullptr || ! matchFilter->convolver.isLoaded())
        return false;
    matchFilter->convolver.processBlock(samples, count, channel);
    return true;
}

juce::File frequencymatcher::getProfileFolder()
{
    return juce::File(getSharedFolderPath()).getChildFile("profiles").getChildFile(name);
}

std::unique_ptr<spectrumanalyser> frequencymatcher::loadUserProfile(const juce::String& profileName,
                                                                    juce::Component* parent)
{
    // The caller owns the analyser returned; it is not installed here. Null stands for a missing,
    // unreadable or invalid profile.
    const juce::ScopedLock sl(lock);
    const juce::File f = getProfileFolder().getChildFile(profileName + ".kypprofile");
    if (! f.existsAsFile())
    {
        showAttentionBox("The KYP profile \"" + profileName + "\" does not exist.");
        return nullptr;
    }
    juce::FileInputStream in(f);
    if (! in.openedOk())
        return nullptr;
    double rate = 0.0;
    alignedbuffer<double> spectrum;
    if (! loadProfile(in, rate, spectrum, parent, profileName))
        return nullptr;
    return std::make_unique<spectrumanalyser>(rate, spectrum);
}

bool frequencymatcher::profileExists(const juce::String& path)
{
    const juce::ScopedLock sl(lock);
    {
        audiostreamsource s;
        // ownsStream is true because the stream is opened just as a test, and s must close it.
        if (openAudioStream(s, path, true))
            return true;
    }
    const int dot = path.lastIndexOfChar('.');
    const juce::String base = dot >= 0 ? path.substring(0, dot) : path;
    audiostreamsource s;
    return openAudioStream(s, getSharedFolderPath() + "/" + base + ".kypprofile", true);
}

bool frequencymatcher::hasInputAnalyser()
{
    const juce::ScopedLock sl(lock);
    return inputAnalyser != nullptr;
}

bool frequencymatcher::hasOutputAnalyser()
{
    const juce::ScopedLock sl(lock);
    return outputAnalyser != nullptr;
}

bool frequencymatcher::activeUnderLock() const noexcept
{
    // The caller must hold the lock. These are the conditions processMatchBlock tests, so the
    // published state matches what a block would get.
    return enabled && matchFilter != nullptr && matchFilter->convolver.isLoaded();
}

void frequencymatcher::publishState() noexcept
{
    activePublished.store(activeUnderLock(), std::memory_order_release);
}

bool frequencymatcher::saveProfile(spectrumanalyser* analyser, const juce::String& profileName,
                                   const juce::String& path, std::function<void(bool)> done)
{
    std::vector<float> values;
    double rate = 0.0;
    juce::File file;
    {
        const juce::ScopedLock sl(lock);
        if (path.isNotEmpty())
            file = juce::File::isAbsolutePath(path) ? juce::File(path)
                                                    : juce::File::getCurrentWorkingDirectory().getChildFile(path);
        else if (getSharedFolderPath().isNotEmpty() && profileName.isNotEmpty())
            file = getProfileFolder().getChildFile(profileName + ".kypprofile");
        // An empty file means that neither a path nor a shared folder with a profile name was
        // given. done still gets its answer.
        if (analyser == nullptr || file == juce::File())
        {
            if (done)
                done(false);
            return false;
        }
        // The spectrum is copied under the lock, so no learning feed changes it
        // while the user is asked about an existing file.
        analyser->analyseFile(nullptr, 1.0, true);
        if (analyser->analysed)
        {
            values.resize(static_cast<std::size_t>(std::max(0, analyser->average.size)));
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = static_cast<float>(analyser->average[static_cast<int>(i)]);
        }
        rate = analyser->sampleRate;
    }
    // Shared, because the callback may run after this method has returned, once the user has
    // answered. In that case -1 is still there and false is returned, so the final outcome comes
    // through done.
    auto answer = std::make_shared<int>(-1);
    kypProfileFile::save(file, profileName, rate, std::move(values), [answer, done](bool ok) {
        *answer = ok ? 1 : 0;
        if (done)
            done(ok);
    });
    return *answer == 1;
}

bool frequencymatcher::getStoredResponse(double& rate, juce::String& source, juce::MemoryBlock& floats)
{
    const juce::ScopedLock sl(lock);
    // A response still waiting for the first preparation counts too: a host
    // saves its state before it ever prepares, and the section must survive that.
    if (! enabled || matchFilter == nullptr || matchFilter->impulse.size <= 0)
        return false;
    const auto& f = *matchFilter;
    // The high-rate original is stored when there is one, so that saving in a 48 kHz session does
    // not reduce a 96 kHz response for good.
    const bool high = f.highRate > f.sampleRate && f.highRateCopy.size > 0;
    const auto& b = high ? f.highRateCopy : f.impulse;
    rate = high ? f.highRate : f.sampleRate;
    source = f.name;
    floats.replaceAll(b.data, static_cast<std::size_t>(b.size) * sizeof(float));
    return true;
}

bool frequencymatcher::applyStoredResponse(double rate, const juce::String& source, const juce::MemoryBlock& floats,
                                           bool enable, double engineRate)
{
    bool usable = std::isfinite(rate) && rate > 0.0 && floats.getSize() >= sizeof(float);
    const auto count = floats.getSize() / sizeof(float);
    const auto* samples = static_cast<const float*>(floats.getData());
    for (std::size_t i = 0; usable && i < count; ++i)
    {
        float v = 0.0f;
        // Copied bytewise, since the block's data need not be aligned for float. One value that is
        // not finite rejects the whole response.
        std::memcpy(&v, samples + i, sizeof(float));
        usable = std::isfinite(v);
    }

    const changeScope sl(*this);
    if (! usable)
    {
        // Stored data that would play noise or NaN: the preset plays uncorrected.
        matchFilter.reset();
        enabled = false;
        return false;
    }
    matchFilter = std::make_unique<matchfilter>(rate, floats, source, name);
    if (enabled != enable)
        matchFilter->convolver.reset();
    enabled = enable;
    // Resamples to the engine's rate and loads the convolver. Without an engine rate the response
    // stays pending until setupMatchFilter is called.
    if (engineRate > 0.0)
        setupMatchFilter(engineRate);
    return true;
}
