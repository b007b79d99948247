/*
 * Lets the JUCE audio format classes read Ogg Opus through the opusfile library. Static callbacks
 * fetch opusfile's bytes from a juce::InputStream; createReaderFor builds an OpusReader on the
 * stream and hands it out if its constructor set a sample rate. readSamples then serves requests
 * from a cache of decoded frames and calls refillCache when the wanted position lies outside it.
 * The decoder holds the stream as a bare pointer, so the stream has to outlive it: the reader
 * frees the decoder in its own destructor, which runs before the base class deletes the stream.
 */
#include "common/convolution/OggOpusAudioFormat.h"

#include <opusfile.h>

namespace
{
const char* const opusFormatName = "Ogg-Opus file";

int opusReadCallback(void* stream, unsigned char* ptr, int nbytes)
{
    auto* in = static_cast<juce::InputStream*>(stream);
    if (nbytes <= 0)
        return 0;
    return in->read(ptr, nbytes);
}

// Turns the three seek modes into an absolute position and returns 0 or -1. With a total of 1000
// bytes, SEEK_END and an offset of -10 give 990; an offset of 1 gives 1001, which is refused. A
// target equal to the total is allowed, as it is the end of the stream.
int opusSeekCallback(void* stream, opus_int64 offset, int whence)
{
    auto* in = static_cast<juce::InputStream*>(stream);
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
    {
        const juce::int64 total = in->getTotalLength();
        if (total < 0)
            return -1;
        target += total;
    }
    else if (whence != SEEK_SET)
        return -1;
    if (target < 0)
        return -1;
    const juce::int64 total = in->getTotalLength();
    if (total >= 0 && target > total)
        return -1;
    return in->setPosition(target) ? 0 : -1;
}

opus_int64 opusTellCallback(void* stream)
{
    return static_cast<juce::InputStream*>(stream)->getPosition();
}

int opusCloseCallback(void*)
{
    return 0;   // the reader base owns and deletes the stream
}
} // namespace

OggOpusAudioFormat::OggOpusAudioFormat() : juce::AudioFormat(opusFormatName, ".opus") {}
OggOpusAudioFormat::~OggOpusAudioFormat() = default;

juce::Array<int> OggOpusAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
}

juce::Array<int> OggOpusAudioFormat::getPossibleBitDepths()
{
    return { 32 };
}

juce::StringArray OggOpusAudioFormat::getQualityOptions()
{
    return { "64 kbps", "80 kbps", "96 kbps", "112 kbps", "128 kbps", "160 kbps",
             "192 kbps", "224 kbps", "256 kbps", "320 kbps", "500 kbps" };
}

juce::AudioFormatReader* OggOpusAudioFormat::createReaderFor(juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;
    // The reader's base takes over the stream at once. sampleRate leaves 0 at the end of a
    // successful open and at no other point, which makes it the sign of success here.
    auto reader = std::make_unique<OpusReader>(sourceStream);
    if (reader->sampleRate > 0)
        return reader.release();
    // Must come before the unique_ptr deletes the reader: otherwise the base destructor would
    // delete a stream that the caller keeps.
    if (! deleteStreamIfOpeningFails)
        reader->releaseStream();
    return nullptr;
}

OpusReader::OpusReader(juce::InputStream* stream) : juce::AudioFormatReader(stream, opusFormatName)
{
    OpusFileCallbacks callbacks { opusReadCallback, opusSeekCallback, opusTellCallback, opusCloseCallback };
    int error = 0;
    decoder = op_open_callbacks(stream, &callbacks, nullptr, 0, &error);
    if (decoder == nullptr)
        return;

    const OpusHead* head = op_head(decoder, -1);
    const opus_int64 total = op_pcm_total(decoder, -1);
    // An unseekable or broken stream has no length: refuse it rather than report
    // a huge one.
    if (head == nullptr || total < 0 || head->channel_count < 1 || total > 0xffffffffLL)
    {
        op_free(decoder);
        decoder = nullptr;
        return;
    }

    downmix = head->channel_count > 2;
    numChannels = downmix ? 2u : static_cast<unsigned int>(head->channel_count);
    sampleRate = 48000.0;
    bitsPerSample = 16;
    usesFloatingPointData = true;
    lengthInSamples = total;
    // A file of 1000 frames gets a cache of 1000. An empty file gets 0, which readSamples answers
    // with silence before it could reach refillCache.
    cacheSize = static_cast<int>(juce::jmin<juce::int64>(4096, total));
    cache.assign(static_cast<std::size_t>(cacheSize) * numChannels, 0.0f);
    cacheFrames = 0;
}

OpusReader::~OpusReader()
{
    if (decoder != nullptr)
        op_free(decoder);
}

// Decodes cacheSize frames from start into the planar cache. Even if the seek or the decoding
// fails, the window ends up covering start at its full size, so the loop in readSamples advances
// after a refill instead of asking for the same frames again.
void OpusReader::refillCache(juce::int64 start)
{
    cacheStart = juce::jmax<juce::int64>(0, start);
    const int channels = static_cast<int>(numChannels);
    const int wanted = cacheSize;
    int fill = 0;
    int holes = 0;

    bool positioned = op_pcm_tell(decoder) == cacheStart;
    if (! positioned)
        positioned = op_pcm_seek(decoder, cacheStart) == 0;

    while (positioned && fill < wanted)
    {
        const int frames = wanted - fill;
        const std::size_t floats = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
        if (scratch.size() < floats)
            scratch.resize(floats);
        // The buffer size counts floats (frames x channels), not frames.
        const int got = downmix ? op_read_float_stereo(decoder, scratch.data(), static_cast<int>(floats))
                                : op_read_float(decoder, scratch.data(), static_cast<int>(floats), nullptr);
        // Up to eight gaps are skipped per refill; a ninth falls through to the test below, as
        // OP_HOLE is negative, and ends it.
        if (got == OP_HOLE && ++holes <= 8)
            continue;   // a gap in the pages: decoding goes on after it
        if (got <= 0)
            break;   // end of stream or a decoding error: the rest reads as silence
        const int n = juce::jmin(got, frames);
        for (int c = 0; c < channels; ++c)
        {
            float* dst = cache.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(cacheSize) + fill;
            const float* src = scratch.data() + c;
            for (int i = 0; i < n; ++i)
                dst[i] = src[i * channels];
        }
        fill += n;
    }

    cacheSilent = fill == 0;
    for (int c = 0; c < channels; ++c)
    {
        float* dst = cache.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(cacheSize);
        std::fill(dst + fill, dst + wanted, 0.0f);
    }
    cacheFrames = wanted;
}

// The destination pointers are typed int but carry floats, because usesFloatingPointData is set.
// Each turn of the loop handles one run: silence outside the stream, a copy from the cache, or a
// refill followed by another turn.
bool OpusReader::readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                             juce::int64 startSampleInFile, int numSamples)
{
    auto zeroRange = [&](int offset, int count)
    {
        for (int c = 0; c < numDestChannels; ++c)
            if (destChannels[c] != nullptr)
                juce::FloatVectorOperations::clear(reinterpret_cast<float*>(destChannels[c]) + offset, count);
    };

    const int channels = static_cast<int>(numChannels);
    while (numSamples > 0)
    {
        // Outside the stream (or an empty one): silence, without touching the decoder.
        if (decoder == nullptr || cacheSize == 0 || startSampleInFile < 0 || startSampleInFile >= lengthInSamples)
        {
            // For 300 samples from -100, n is 100: that much silence, then the loop goes on at
            // frame 0 with 200 left. Past the end, or without a decoder, the whole rest is silent.
            int n = numSamples;
            if (startSampleInFile < 0 && cacheSize > 0 && decoder != nullptr)
                n = static_cast<int>(juce::jmin<juce::int64>(numSamples, -startSampleInFile));
            zeroRange(startOffsetInDestBuffer, n);
            startOffsetInDestBuffer += n;
            startSampleInFile += n;
            numSamples -= n;
            continue;
        }

        if (startSampleInFile >= cacheStart && startSampleInFile < cacheStart + cacheFrames)
        {
            // With the cache at 4096 and 4096 frames long, 500 samples from 8000 give an offset of
            // 3904 and n of 192; the other 308 start at 8192, outside the window, and cause a
            // refill.
            const int offsetInCache = static_cast<int>(startSampleInFile - cacheStart);
            const int n = juce::jmin(cacheFrames - offsetInCache, numSamples);
            for (int c = numDestChannels; --c >= 0;)
            {
                if (destChannels[c] == nullptr)
                    continue;
                auto* dst = reinterpret_cast<float*>(destChannels[c]) + startOffsetInDestBuffer;
                if (c < channels)
                    juce::FloatVectorOperations::copy(
                        dst, cache.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(cacheSize) + offsetInCache,
                        n);
                else
                    juce::FloatVectorOperations::clear(dst, n);
            }
            startOffsetInDestBuffer += n;
            startSampleInFile += n;
            numSamples -= n;
            continue;
        }

        refillCache(startSampleInFile);
    }
    return true;
}
