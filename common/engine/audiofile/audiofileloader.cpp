/*
 * Loads an audio file, or an entry of a packed archive, into float buffers at a wanted sample
 * rate. loadAudioFile opens the input through openAudioStream, checks a WAV header, hands the
 * stream to a JUCE reader, limits the claimed length by the file's size, converts blocks of
 * samples and resamples the result. Failures are reported through notify to the installed sink, or
 * to the attention box when there is none. The sink is the state shared between threads here and
 * has its own lock; the buffers belong to the caller.
 */
#include "common/engine/audiofile/audiofileloader.h"

#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/audiofile/jAudioFormatManager.h"
#include "common/engine/audiofile/jsimpleresample.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
std::mutex& sinkLock()
{
    static std::mutex m;
    return m;
}

// Touched only with sinkLock held. As a static inside a function it is built on first use, so a
// call during static initialisation finds it ready.
audioFileMessageSink& sinkRef()
{
    static audioFileMessageSink sink;
    return sink;
}

void notifyWithTitle(juce::Component* parent, const juce::String& text, const juce::String& title)
{
    // The sink is copied under the lock and called after it is released. A sink that installs
    // another sink would otherwise lock the same mutex twice, and a slow one would hold up other
    // threads.
    audioFileMessageSink sink;
    {
        const std::lock_guard<std::mutex> g(sinkLock());
        sink = sinkRef();
    }
    if (sink)
        sink(parent, text, title);
    else
        showAttentionBox(text, title);
}

void notify(juce::Component* parent, const juce::String& text)
{
    notifyWithTitle(parent, text, "Notification message");
}

// Resamples one filled buffer in place; returns its new length.
int resampleBuffer(const jsimpleresample<float>& rs, alignedbuffer<float>& b, bool filter)
{
    // The first filter pass sees the samples at the old rate, the second one at the new rate; the
    // bool tells the filter which side it is on.
    if (filter)
        rs.antiAliasFilter(b, true, 20000.0);
    int newCount = 0;
    // The result is a separate array that this function must delete. It no longer depends on b, so
    // b can be resized before the samples are copied back.
    float* out = rs.resample(b.data, b.size, 1, newCount, false);
    b.setSize(newCount);
    copyFloatsAt(b, out, newCount, 0, 0);
    delete[] out;
    if (filter)
        rs.antiAliasFilter(b, false, 20000.0);
    return newCount;
}
} // namespace

void audioFileNotify(juce::Component* parent, const juce::String& text, const juce::String& title)
{
    notifyWithTitle(parent, text, title);
}

void setAudioFileMessageSink(audioFileMessageSink sink)
{
    const std::lock_guard<std::mutex> g(sinkLock());
    sinkRef() = std::move(sink);
}

audiostreamsource::audiostreamsource() = default;

audiostreamsource::~audiostreamsource()
{
    // After releaseStream the pointer is null and nothing is deleted. The archive member is
    // destroyed after this body, so an entry's stream goes before the archive it came from.
    if (ownsStream)
        delete stream;
}

juce::InputStream* audiostreamsource::releaseStream() noexcept
{
    auto* s = stream;
    stream = nullptr;
    return s;
}

bool openAudioStream(audiostreamsource& source, const juce::String& path, bool ownsStream)
{
    // With ownsStream false the caller has to take the stream with releaseStream, as the
    // destructor will not free it.
    source.ownsStream = ownsStream;
    if (path.isEmpty())
        return false;
    const juce::String p = path.replaceCharacter('\\', '/');
    const juce::File file(juce::File::isAbsolutePath(p) ? juce::File(p)
                                                        : juce::File::getCurrentWorkingDirectory().getChildFile(p));
    if (file.existsAsFile())
    {
        auto in = std::make_unique<juce::FileInputStream>(file);
        if (! in->openedOk())
            return false;
        source.stream = in.release();
        return true;
    }

    // No such file, so the last path component is tried as an entry: for /a/pack.zip/kick.wav the
    // parent /a/pack.zip is a file and kick.wav the name looked up in it. If the parent is a
    // folder, the load fails here.
    const juce::File parent = file.getParentDirectory();
    if (! parent.existsAsFile())
        return false;
    source.archive = openResourceArchive(parent.getFullPathName(), nullptr);
    if (source.archive == nullptr)
        return false;
    auto entry = source.archive->createInputStream(file.getFileName());
    if (entry == nullptr)
        return false;
    source.stream = entry.release();
    return true;
}

namespace
{
uint32_t readLe32(const uint8_t* p)
{
    // The top byte is cast first: a value of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A WAV file's own header, walked before JUCE's reader sees it: an extensible
// format whose channel mask has bit 31 set sends that reader into undefined
// behaviour. Other streams pass; the stream is back at its start afterwards.
// dataStart is set to where a WAV file's sample data begins.
bool wavHeaderIsUsable(juce::InputStream& in, juce::int64& dataStart)
{
    const auto start = in.getPosition();
    uint8_t head[12] = {};
    bool usable = true;
    dataStart = 0;
    if (in.read(head, 12) == 12 && (memcmp(head, "RIFF", 4) == 0 || memcmp(head, "RF64", 4) == 0)
        && memcmp(head + 8, "WAVE", 4) == 0)
    {
        // A handful of chunks precede "fmt " in any file we read.
        for (int chunk = 0; chunk < 64; ++chunk)
        {
            uint8_t hdr[8];
            if (in.read(hdr, 8) != 8)
                break;
            // Held in 64 bits, so that adding a size near 4 GB to the position below cannot
            // overflow.
            const juce::int64 size = readLe32(hdr + 4);
            const auto body = in.getPosition();
            if (memcmp(hdr, "fmt ", 4) == 0)
            {
                // Tag 0xFFFE marks the extensible format, whose channel mask is bytes 20 to 23 of
                // the chunk. A shorter chunk has no mask and passes.
                uint8_t fmt[24] = {};
                const int n = in.read(fmt, 24);
                const int tag = fmt[0] | (fmt[1] << 8);
                if (tag == 0xFFFE && n >= 24 && size >= 24 && (readLe32(fmt + 20) & 0x80000000u) != 0)
                {
                    usable = false;
                    break;
                }
            }
            else if (memcmp(hdr, "data", 4) == 0)
            {
                dataStart = body;
                break;
            }
            // Chunks are padded to an even length, so one of 5 bytes is skipped as 6. The jump
            // starts from body because reading the format has already moved the stream.
            if (! in.setPosition(body + size + (size & 1)))
                break;
        }
    }
    in.setPosition(start);
    return usable;
}

// Frames the file can really hold: uncompressed data by its size, compressed
// data by a bound no codec we read comes near (1,024 frames per byte).
juce::int64 framesTheFileCanHold(const juce::AudioFormatReader& reader, juce::int64 fileBytes, juce::int64 dataStart)
{
    if (fileBytes < 0)   // a stream of unknown length: the claim is all there is
        return reader.lengthInSamples;
    // dataStart is 0 when no data chunk was found, and then the whole file counts as data.
    fileBytes = std::max<juce::int64>(0, fileBytes - std::max<juce::int64>(0, dataStart));
    const auto format = reader.getFormatName();
    if (format.containsIgnoreCase("WAV") || format.containsIgnoreCase("AIFF"))
    {
        // Both lower limits of 1 keep the divisor above zero. Example: 4044 bytes with data from
        // byte 44, 16 bits and two channels give 4000 / 4 = 1000 frames.
        const juce::int64 frameBytes = std::max<juce::int64>(1, static_cast<juce::int64>(reader.numChannels)
                                                                    * std::max(1u, reader.bitsPerSample / 8));
        return fileBytes / frameBytes;
    }
    return fileBytes * 1024;
}
// Float files can hold any value: NaN, infinity, or a level no recording or response reaches
// (60 dB above full scale) would poison whatever plays them.
constexpr float maxFloatSample = 1000.0f;

bool floatSamplesAreSound(const float* f0, const float* f1, bool two, int n) noexcept
{
    // The comparison is negated so that NaN, for which every comparison is false, fails as well. A
    // value of exactly 1000 passes, and f1 is read for two channels only.
    for (int i = 0; i < n; ++i)
        if (! (std::fabs(f0[i]) <= maxFloatSample) || (two && ! (std::fabs(f1[i]) <= maxFloatSample)))
            return false;
    return true;
}
}   // namespace

int loadAudioFile(const juce::String& path, alignedbuffer<float>& left, alignedbuffer<float>& right,
                  double sampleRate, bool mono, int maxMs, juce::Component* parent, bool reportMissing,
                  bool filter)
{
    // Old contents are silenced before anything can fail, but the sizes stay. A failure during the
    // read loop leaves left partly filled, so callers must go by the returned 0.
    for (int i = 0; i < left.size; ++i)
        left[i] = 0.0f;
    for (int i = 0; i < right.size; ++i)
        right[i] = 0.0f;

    // Declared before the stream and the reader, so it is destroyed after them and keeps a packed
    // archive open while its entry is read.
    audiostreamsource source;
    if (! openAudioStream(source, path, false) || source.stream == nullptr)
    {
        if (reportMissing)
            notify(parent, "Could not load file " + path + "\n\nPlease check file permissions or path.");
        return 0;
    }

    // The stream belongs to us until a reader takes it.
    std::unique_ptr<juce::InputStream> stream(source.releaseStream());
    const juce::int64 fileBytes = stream->getTotalLength();
    juce::int64 dataStart = 0;
    if (! wavHeaderIsUsable(*stream, dataStart))
    {
        notify(parent, "Unsupported WAV header (channel mask) in " + path);
        return 0;
    }
    juce::AudioFormatManager& formats = jAudioFormatManager::getInstance();
    std::unique_ptr<juce::AudioFormatReader> reader;
    const int dot = path.lastIndexOfChar('.');
    juce::AudioFormat* byExtension = dot >= 0 ? formats.findFormatForFileExtension(path.substring(dot)) : nullptr;
    if (byExtension != nullptr)
    {
        // With false, JUCE leaves the stream alive on failure and the unique_ptr still frees it;
        // on success the reader owns it, hence the release. A known extension with other content
        // fails and is not tried as another format.
        reader.reset(byExtension->createReaderFor(stream.get(), false));
        if (reader != nullptr)
            stream.release();
    }
    else
        reader.reset(formats.createReaderFor(std::move(stream)));

    if (reader == nullptr || ! (reader->sampleRate > 0.0))
    {
        notify(parent, "Unknown file format " + path);
        return 0;
    }

    // The header's length is a claim: never more than the file holds.
    juce::int64 length = juce::jmin(reader->lengthInSamples, framesTheFileCanHold(*reader, fileBytes, dataStart));
    if (maxMs > 0)
        length = juce::jmin(length, static_cast<juce::int64>(maxMs * 0.001 * reader->sampleRate));
    // the rate change must not grow it past the cap either (a header may claim 1 Hz)
    const double grown = sampleRate > 0.0 ? static_cast<double>(length) * sampleRate / reader->sampleRate : 0.0;
    // Example for the grown length: 2000 frames claimed at 1 Hz would become 96,000,000 at 48 kHz,
    // above the cap of 67,108,864, and are refused before memory is allocated.
    if (length < 0 || length > maxAudioFileFrames || grown > maxAudioFileFrames)
    {
        notify(parent, "Read error: " + path);
        return 0;
    }
    const int L = static_cast<int>(length);
    // A file with more than two channels is read as one: just its first channel is used.
    const bool two = reader->numChannels == 2;
    const bool floating = reader->usesFloatingPointData;

    left.allocate(L);
    const bool fillRight = two && ! mono;
    if (fillRight)
        right.allocate(L);

    constexpr int blockFrames = 1024;
    int scratch0[blockFrames], scratch1[blockFrames];
    int* dest[2] = { scratch0, scratch1 };
    const double intScale = 1.0 / 2147483648.0;
    for (int pos = 0; pos < L; pos += blockFrames)
    {
        const int n = juce::jmin(blockFrames, L - pos);
        if (! reader->read(dest, two ? 2 : 1, pos, n, false))
        {
            notify(parent, "Read error: " + path);
            return 0;
        }
        // For floating-point files the reader puts float bits into the int buffers, so they are
        // reinterpreted, not converted. Integer samples arrive scaled to 32 bits: 16384 from a
        // 16-bit file is 1073741824, which intScale turns into 0.5.
        const auto* f0 = reinterpret_cast<const float*>(scratch0);
        const auto* f1 = reinterpret_cast<const float*>(scratch1);
        if (floating && ! floatSamplesAreSound(f0, f1, two, n))
        {
            notify(parent, "Samples that are not numbers, infinite or beyond " + juce::String(maxFloatSample, 0)
                               + " times full scale in " + path + "\n\nThe file is not used.");
            return 0;
        }
        for (int i = 0; i < n; ++i)
        {
            if (! two)
                left[pos + i] = floating ? f0[i] : static_cast<float>(scratch0[i] * intScale);
            else if (mono)
                left[pos + i] = floating ? (f0[i] + f1[i]) * 0.5f
                                         : static_cast<float>((static_cast<double>(scratch1[i]) + scratch0[i])
                                                              * (intScale * 0.5));
            else
            {
                left[pos + i] = floating ? f0[i] : static_cast<float>(scratch0[i] * intScale);
                right[pos + i] = floating ? f1[i] : static_cast<float>(scratch1[i] * intScale);
            }
        }
    }

    const jsimpleresample<float> rs(reader->sampleRate, sampleRate);
    // Both channels have the same length and rates, so the left one's count is returned for both.
    // An empty file gives 0 without a message.
    int count = L;
    if (left.size != 0)
        count = resampleBuffer(rs, left, filter);
    if (fillRight && right.size != 0)
        resampleBuffer(rs, right, filter);
    return count;
}
