#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <vector>

struct OggOpusFile;

// Ogg Opus files (".opus") for the framework's audio format manager: decoding
// only, 48 kHz float output. Registered first in the process-wide manager, so
// every stream offered to it is also tried as Ogg Opus.
class OggOpusAudioFormat : public juce::AudioFormat
{
public:
    OggOpusAudioFormat();
    ~OggOpusAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }
    juce::StringArray getQualityOptions() override;

    // None when the stream is not Ogg Opus; the stream then survives unless
    // deleteStreamIfOpeningFails is set.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* sourceStream,
                                             bool deleteStreamIfOpeningFails) override;

    // No writer.
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;
};

// Reader over an opusfile decoder with a cache of up to 4096 decoded frames.
// Files of more than two channels are down-mixed to stereo by the decoder.
class OpusReader : public juce::AudioFormatReader
{
public:
    explicit OpusReader(juce::InputStream* stream);
    ~OpusReader() override;

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

    bool isOpen() const noexcept { return decoder != nullptr; }

    // Detaches the stream so that it survives this reader.
    void releaseStream() noexcept { input = nullptr; }

private:
    void refillCache(juce::int64 start);

    OggOpusFile* decoder = nullptr;
    bool downmix = false;
    int cacheSize = 0;
    juce::int64 cacheStart = 0;
    int cacheFrames = 0;
    bool cacheSilent = false;
    std::vector<float> cache;     // planar: channel c at c * cacheSize
    std::vector<float> scratch;   // interleaved decoder output

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpusReader)
};
