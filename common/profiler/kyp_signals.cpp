/*
 * Cuts, fades, scales and joins float sample buffers, checks stored impulses and writes WAV files.
 * buildComparisonClip is where the buffer helpers meet: it shortens a long recording, levels each
 * segment with normaliseRms and lays them end to end with addWithFades. comparisonClipFile
 * supplies a target that writeMonoWav can fill. The folder behind that target is the only state
 * here that outlives a call.
 */
#include "common/profiler/kyp_signals.h"
#include "common/archive/fileutil.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace kyp
{
// Scans from both ends for a sample whose magnitude exceeds the threshold, then widens by the
// margins and clamps to the buffer. With n = 100, sound from 20 to 60, before = 5 and after = 10,
// it returns first 15 and length 56. The negated comparisons count NaN as silence.
span trimSilence(const float* samples, int n, float threshold, int before, int after) noexcept
{
    if (samples == nullptr || n <= 0)
        return {};
    const float t = std::fabs(threshold);
    // std::abs of the lowest int overflows, so that value maps to the highest int.
    const int b = before == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(before);
    const int c = after == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(after);
    int first = 0;
    while (first < n && ! (std::fabs(samples[first]) > t))
        ++first;
    first = std::min(std::max(first - b, 0), n - 1);
    int last = n - 1;
    while (last >= first && ! (std::fabs(samples[last]) > t))
        --last;
    if (last < first)
        last = first;
    // Widened to long long because last + c can pass the int range when the margin is huge.
    const long long end = std::min<long long>(std::max<long long>(static_cast<long long>(last) + c, first), n - 1);
    return { first, static_cast<int>(end) - first + 1 };
}

void addWithFades(alignedbuffer<float>& destination, const float* source, int sourceSize, int count, int sourceIndex,
                  int offset, int fadeIn, int fadeOut)
{
    if (source == nullptr || count <= 0 || offset < 0 || sourceIndex < 0 || sourceIndex >= sourceSize)
        return;
    count = std::min(count, sourceSize - sourceIndex);
    if (destination.size < offset + count)
        destination.resize(offset + count);
    const double up = fadeIn > 0 ? 1.0 / fadeIn : 1.0;
    const double down = fadeOut > 0 ? 1.0 / fadeOut : 0.0;
    const int fallFrom = count - std::max(fadeOut, 0);
    double g = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // The fade-in accumulates: fadeIn = 4 gives 0.25, 0.5, 0.75, 1, and it wins where the
        // fades overlap. The fade-out follows from the position: fadeOut = 4 ends on 0.75, 0.5,
        // 0.25, 0.
        if (i <= fadeIn)
            g = std::min(1.0, g + up);
        else if (fadeOut > 0 && i >= fallFrom)
            g = std::max(0.0, static_cast<double>(count - 1 - i) * down);
        else
            g = 1.0;
        destination.data[offset + i] += static_cast<float>(g * source[sourceIndex + i]);
    }
}

void normaliseRms(alignedbuffer<float>& buffer, double dB, int start, int end)
{
    if (end < 0 || end > buffer.size)
        end = buffer.size;
    start = std::max(0, start);
    if (end <= start)
        return;
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += static_cast<double>(buffer.data[i]) * buffer.data[i];
    const double rms = std::sqrt(sum / (end - start));
    // Negated so that NaN leaves here too, before it could spread over the range through the
    // factor.
    if (! (rms > 0.0) || ! std::isfinite(rms))
        return;
    // 0 dB gives exp(0) = 1, so a range with RMS 0.25 is multiplied by 4.
    const double level = dB <= std::numeric_limits<float>::lowest() ? 0.0 : std::exp(dB / 8.656);
    const auto factor = static_cast<float>(level / rms);
    for (int i = start; i < end; ++i)
        buffer.data[i] *= factor;
}

float spectrumDb(double value) noexcept
{
    // The bound is where the formula below reaches about -192, so the curve meets its floor
    // without a jump. Zero, negative values and NaN land on the floor as well.
    if (! (value >= 2.3272909988047985e-10))
        return -192.0f;
    return static_cast<float>(8.656 * std::log(value));
}

juce::String checkStoredImpulse(const juce::MemoryBlock& block, double rate)
{
    if (! std::isfinite(rate) || rate <= 0.0 || rate > 1.0e6)
        return "the stored impulse has no usable sample rate";
    const auto bytes = block.getSize();
    if (bytes == 0 || bytes % sizeof(float) != 0)
        return "the stored impulse is not a whole number of 32-bit samples";
    if (bytes / sizeof(float) > static_cast<std::size_t>(maxStoredImpulseSamples))
        return "the stored impulse is longer than " + juce::String(maxStoredImpulseSamples) + " samples";
    const auto* p = static_cast<const char*>(block.getData());
    for (std::size_t i = 0; i < bytes; i += sizeof(float))
    {
        float v;
        // Copied out bytewise, since reading raw bytes through a float pointer could break
        // alignment and aliasing rules.
        std::memcpy(&v, p + i, sizeof(float));
        if (! std::isfinite(v))
            return "the stored impulse holds a value that is not a finite number";
    }
    return {};
}

void buildComparisonClip(alignedbuffer<float>& clip, const alignedbuffer<float>& sayOriginal,
                         const alignedbuffer<float>& saySource, const alignedbuffer<float>& sayModelled,
                         const alignedbuffer<float>& real, alignedbuffer<float>& sourceDemo,
                         alignedbuffer<float>& modelled, double sampleRate)
{
    clip.release();
    const int second = static_cast<int>(sampleRate);
    const int limit = std::min(real.size, static_cast<int>(sampleRate * 10.0));
    alignedbuffer<float> cut;
    if (limit > 0)
    {
        // At 48000 Hz a longer recording is cut to 480000 samples, the last 48000 of them fading
        // out.
        if (real.size > limit)
            addWithFades(cut, real.data, real.size, limit, 0, 0, 0, second);
        else
            copyFloatsAt(cut, real.data, real.size, 0, 0);
    }
    const bool withReal = limit > 0;
    alignedbuffer<float> first, third;
    // The announcements are const inputs and normaliseRms works in place, so copies of them are
    // scaled.
    copyFloatsAt(first, withReal ? sayOriginal.data : saySource.data, withReal ? sayOriginal.size : saySource.size, 0,
                 0);
    copyFloatsAt(third, sayModelled.data, sayModelled.size, 0, 0);
    alignedbuffer<float>& secondSegment = withReal ? cut : sourceDemo;

    const int f = static_cast<int>(sampleRate * 0.01);
    const int g = static_cast<int>(sampleRate * 0.1);
    struct segment
    {
        alignedbuffer<float>* samples;
        int fadeIn;
    } segments[] = { { &first, f }, { &secondSegment, withReal ? f : g }, { &third, f }, { &modelled, f } };

    int total = 0;
    for (const auto& s : segments)
        total += s.samples->size;
    if (total == 0)
        return;
    clip.resize(total);
    // addWithFades adds to what is already there, so the clip has to start at zero.
    std::fill(clip.data, clip.data + total, 0.0f);
    int at = 0;
    for (const auto& s : segments)
    {
        // Levelling comes before the fades, so the RMS of 1 holds for the unfaded segment.
        normaliseRms(*s.samples, 0.0, 0);
        addWithFades(clip, s.samples->data, s.samples->size, s.samples->size, 0, at, s.fadeIn, g);
        at += s.samples->size;
    }
    normaliseBuffer(clip, 0.9f, 0);
}

juce::String writeMonoWav(const juce::File& target, const alignedbuffer<float>& samples, double sampleRate, int bits)
{
    if (target == juce::File())
        return "no file to write the clip to";
    if (! (sampleRate > 0.0))
        return "the clip has no sample rate";
    juce::MemoryBlock bytes;
    {
        // The writer owns the stream once it is created and completes the WAV header when
        // destroyed. This scope must therefore close before bytes is read below; only when
        // creation fails is the stream still ours to delete.
        juce::WavAudioFormat wav;
        auto* stream = new juce::MemoryOutputStream(bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream, sampleRate, 1, bits, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return "no WAV writer for " + juce::String(sampleRate) + " Hz";
        }
        const float* channels[] = { samples.data };
        if (samples.size > 0 && ! writer->writeFromFloatArrays(channels, 1, samples.size))
            return "the clip could not be encoded";
    }
    if (! replaceFileWithData(target, bytes.getData(), bytes.getSize()))
        return "could not write " + target.getFullPathName();
    return {};
}

juce::File comparisonClipFile(int pass)
{
    // the clips are played and saved from this process only: their folder goes with it
    static struct clipFolder
    {
        std::mutex guard;
        juce::File folder;
        ~clipFolder()
        {
            if (folder != juce::File())
                folder.deleteRecursively();
        }
    } clips;
    // Held through both check and creation, so that concurrent calls settle on one folder.
    const std::lock_guard<std::mutex> l(clips.guard);
    auto& folder = clips.folder;
    if (folder == juce::File() || ! folder.isDirectory())
    {
        // mkdtemp makes a folder only this user can enter, under a name nobody can plant.
        auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile("tarnwick_kyp_XXXXXX")
                           .getFullPathName()
                           .toStdString();
        // mkdtemp replaces the X characters inside pattern, so the real name is known only
        // afterwards. On failure folder stays unset, the next call tries again, and writeMonoWav
        // refuses the empty file returned.
        if (::mkdtemp(pattern.data()) == nullptr)
            return {};
        folder = juce::File(juce::String(pattern));
    }
    return folder.getChildFile("kyp_profiler_" + juce::String(pass) + ".wav");
}
}   // namespace kyp
