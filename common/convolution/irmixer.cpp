/*
 * Turns pairs of streams into eight sample rows, sums the rows into one mix and hands that mix to
 * a convolver through a queue. Loading or clearing a row changes only the row; rebuild has to
 * follow to queue a result, and installPending then applies it. The sample rate must be set before
 * rows are loaded, since resampling and the delay both use it. pendingLock guards the queue alone,
 * not the rows or the mix.
 */
#include "common/convolution/irmixer.h"

#include "common/convolution/ircontent.h"
#include "common/engine/audiofile/jAudioFormatManager.h"

#include <cmath>

namespace
{
// Parts longer than this (about 23 minutes at 48 kHz) are not impulse responses.
constexpr juce::int64 longestPart = 1 << 26;

// Channel 0 of a stream at the mixer's rate; false when no reader takes it.
bool readPart(std::unique_ptr<juce::InputStream> stream, float rate, alignedbuffer<float>& out)
{
    out.release();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader(jAudioFormatManager::getInstance().createReaderFor(std::move(stream)));
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels < 1)
        return false;
    const juce::int64 length = reader->lengthInSamples;
    // Bounding the length first keeps the casts to int below in range.
    if (length < 0 || length > longestPart)
        return false;
    alignedbuffer<float> raw(static_cast<int>(length));
    float* channels[1] = { raw.data };
    if (length > 0 && ! reader->read(channels, 1, 0, static_cast<int>(length)))
        return false;
    resampleImpulseBuffer(raw, static_cast<float>(reader->sampleRate), out, rate, true);
    return true;
}

// Casting an out-of-range double to int is undefined, so both ends are limited first. The negated
// test also catches NaN, which becomes the lower limit.
int clampedDelay(double samples) noexcept
{
    constexpr double limit = 1 << 30;
    if (! (samples > -limit))
        return -(1 << 30);
    if (samples > limit)
        return 1 << 30;
    return static_cast<int>(samples);
}
} // namespace

irmixer::irmixer() = default;

// The rows and the mix go first, then the convolver.
irmixer::~irmixer()
{
    for (auto& r : rows)
        r.samples.release();
    mix.release();
    pending.clear();
    convolver.reset();
}

void irmixer::loadComponent(int row, std::unique_ptr<juce::InputStream> recording,
                            std::unique_ptr<juce::InputStream> microphone, float distanceInches, float gainDb)
{
    if (row < 0 || row >= 8)
        return;
    auto& r = rows[row];
    r.samples.release();
    r.delay = 0;
    r.gain = 1.0f;
    r.normalisation = 1.0f;

    alignedbuffer<float> rec;
    if (readPart(std::move(recording), sampleRate, rec))
    {
        alignedbuffer<float> mic;
        if (readPart(std::move(microphone), sampleRate, mic) && mic.size > 0 && rec.size > 0)
        {
            const int n = rec.size, m = mic.size;
            r.samples.allocate(n + m);
            float* out = r.samples.data;
            // Direct convolution, one scaled copy of the recording per microphone sample. The sums
            // add to what allocate leaves, so they rely on zeroed memory. With n = 3 and m = 2 the
            // row has 5 samples and the last index written is 3.
            for (int i = 0; i < m; ++i)
            {
                const float k = mic[i];
                float* o = out + i;
                for (int j = 0; j < n; ++j)
                    o[j] += k * rec[j];
            }
        }
        else
        {
            r.samples.allocate(rec.size);
            for (int i = 0; i < rec.size; ++i)
                r.samples[i] = rec[i];
        }
    }
    microphone.reset();

    r.gain = dbToGainF(gainDb);
    r.normalisation = componentNormalisation(r.samples.data, r.samples.size);
    // 2.54 turns inches into centimetres. Ten inches at 48000 Hz give 1219200 / 33000 = 36.9, cut
    // to 36 samples.
    const float travel = distanceInches * sampleRate * 2.54f;
    r.delay = clampedDelay(static_cast<double>(travel) * (1.0 / 33000.0));
}

// Scales a row to a fixed RMS level, with 44100 / rate folded in when the option is off. With the
// option on, k stays 1 because the convolver's load applies that factor itself. At 88200 Hz either
// route halves the level once.
float irmixer::componentNormalisation(const float* x, int n) const
{
    if (n <= 0 || x == nullptr)
        return 1.0f;
    float peak = 0.0f;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        peak = std::max(peak, std::abs(x[i]));
        sum += static_cast<double>(x[i]) * x[i];
    }
    const float rms = std::sqrt(static_cast<float>(sum / n));
    const float k = getIRnormalizationOption() ? 1.0f : static_cast<float>(sampleRate * (1.0 / 44100.0));
    const float rk = rms * k;
    if (! (peak > 0.0f) || rk == 0.0f || ! std::isfinite(rk))
        return 1.0f;
    return 0.0017398191f / rk;
}

void irmixer::rebuild(bool resetState)
{
    long long L = 0;
    for (const auto& r : rows)
        L = std::max(L, static_cast<long long>(r.samples.size) + r.delay);
    // At 48000 Hz and 500 ms the cap is 24000 samples. A NaN or negative product becomes 0, and
    // the 1.0e9 limit keeps L within int.
    double cap = std::trunc(static_cast<double>(sampleRate) * 0.001 * static_cast<double>(truncationMs));
    if (! (cap > 0.0))
        cap = 0.0;
    L = std::min<long long>(L, static_cast<long long>(std::min(cap, 1.0e9)));

    mix.allocate(static_cast<int>(L));
    for (auto& r : rows)
    {
        if (r.samples.size <= 0)
            continue;
        r.delay = std::max(r.delay, 0);
        // Negative when the row starts beyond the cut, in which case the loop adds nothing.
        const long long count = std::min<long long>(r.samples.size, L - r.delay);
        const float k = r.normalisation * r.gain;
        for (long long i = 0; i < count; ++i)
            mix[static_cast<int>(r.delay + i)] += k * r.samples[static_cast<int>(i)];
    }

    installation item;
    item.rate = sampleRate;
    if (resetState)
    {
        item.fresh = std::make_unique<irconvolver>();
        item.fresh->blockSize = 256;
        if (mix.size > 0)
            item.fresh->loadFromBuffers(mix, nullptr, sampleRate, true, 1024, false, true);
        else
            item.fresh->clear();
    }
    else
    {
        // The queued item needs its own copy, because a later rebuild may overwrite mix before
        // this one is installed.
        item.mix = std::make_unique<alignedbuffer<float>>(mix.size);
        for (int i = 0; i < mix.size; ++i)
            (*item.mix)[i] = mix[i];
    }
    const juce::ScopedLock sl(pendingLock);
    if (item.fresh != nullptr)
        pending.clear();   // a fresh response replaces whatever was waiting
    pending.push_back(std::move(item));
}

bool irmixer::setComponentGainDb(int row, float gainDb)
{
    if (row < 0 || row >= 8)
        return false;
    const float g = dbToGainF(gainDb);
    // An unchanged gain skips the costly rebuild.
    if (static_cast<double>(g) == static_cast<double>(rows[row].gain))
        return false;
    rows[row].gain = g;
    rebuild(false);
    return true;
}

void irmixer::resetComponents(float rate, float maxLengthMs, bool clear)
{
    sampleRate = rate;
    truncationMs = maxLengthMs;
    if (clear)
        for (int i = 0; i < 8; ++i)
            clearComponent(i);
    rebuild(true);
}

void irmixer::clearComponent(int row)
{
    if (row < 0 || row >= 8)
        return;
    auto& r = rows[row];
    r.samples.release();
    r.delay = 0;
    r.gain = 1.0f;
    r.normalisation = 1.0f;
}

bool irmixer::pendingSwapIsLoaded()
{
    const juce::ScopedLock sl(pendingLock);
    bool fresh = false, loaded = false;
    // Follows installation order, so the last queued item decides whether the result is loaded.
    for (const auto& item : pending)
        if (item.fresh != nullptr)
            fresh = true, loaded = item.fresh->isLoaded();
        else if (item.mix != nullptr)
            loaded = item.mix->size > 0;
    return fresh && loaded;
}

void irmixer::installPending(std::vector<std::unique_ptr<irconvolver>>& retired)
{
    std::vector<installation> items;
    {
        const juce::ScopedLock sl(pendingLock);
        // Taking the whole queue at once means the loads below run without pendingLock, and
        // rebuild can go on queueing.
        items.swap(pending);
    }
    for (auto& item : items)
    {
        if (item.fresh != nullptr)
        {
            // The old convolver must be moved out first; assigning over it would destroy it here,
            // under the owner's lock.
            retired.push_back(std::move(convolver));
            convolver = std::move(item.fresh);
        }
        else if (item.mix != nullptr)
        {
            convolver->blockSize = 256;
            // Uses the rate stored with the item, as sampleRate may have changed since it was
            // queued.
            if (item.mix->size > 0)
                convolver->loadFromBuffers(*item.mix, nullptr, item.rate, true, 1024, false, false);
            else
                convolver->clear();
        }
    }
}
