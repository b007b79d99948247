// Writes the profiler's test templates into the "profiles/rekyp_templates" folder of the
// shared data folder: the guitar and bass material and the generic cabinet, made by
// kyp_material, and the three announcements from the speech recordings given, all as
// Ogg Opus.
// Usage: tw_make_kyp_templates <templates folder> <original recording.wav> <source amp.wav>
//        <modelled amp.wav>
#include "common/archive/fileutil.h"
#include "plugin/tools/kyp_templates/kyp_material.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <opusenc.h>
#include <iostream>
#include <memory>

namespace
{
// The made passages and the cabinet are both generated and encoded at this rate, so the two cannot
// disagree; speech keeps the rate of its own recording.
constexpr double rate = 48000.0;

// The encoder hands back as user the pointer given when it was created, here the MemoryBlock in
// writeOpus, so the pages collect in memory in stream order. Zero tells the encoder that the write
// succeeded.
int appendPage(void* user, const unsigned char* data, opus_int32 length)
{
    static_cast<juce::MemoryBlock*>(user)->append(data, static_cast<std::size_t>(length));
    return 0;
}

// There is nothing to close: the memory block belongs to writeOpus, which still reads it after the
// encoder has finished.
int closeStream(void*)
{
    return 0;
}

// Encodes mono samples at sampleRate and replaces the file only when all went well.
bool writeOpus(const juce::File& target, const std::vector<float>& samples, double sampleRate)
{
    // Declared before the encoder, and so destroyed after it: the encoder holds a pointer to this
    // block for its whole life.
    juce::MemoryBlock bytes;
    OpusEncCallbacks callbacks { &appendPage, &closeStream };
    std::unique_ptr<OggOpusComments, void (*)(OggOpusComments*)> comments(ope_comments_create(), &ope_comments_destroy);
    int error = 0;
    std::unique_ptr<OggOpusEnc, void (*)(OggOpusEnc*)> encoder(
        ope_encoder_create_callbacks(&callbacks, &bytes, comments.get(), static_cast<opus_int32>(sampleRate), 1, 0,
                                     &error),
        &ope_encoder_destroy);
    if (encoder == nullptr || error != OPE_OK)
    {
        std::cerr << "cannot start the Opus encoder for " << target.getFullPathName() << ": " << ope_strerror(error)
                  << "\n";
        return false;
    }
    ope_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(128000));
    // The count is in samples per channel, which for mono is the vector's size. Draining pushes
    // out the audio the encoder still buffers and ends the stream, so it has to come before bytes
    // is read; without it the end of the sound would be missing.
    if (ope_encoder_write_float(encoder.get(), samples.data(), static_cast<int>(samples.size())) != OPE_OK
        || ope_encoder_drain(encoder.get()) != OPE_OK)
    {
        std::cerr << "cannot encode " << target.getFullPathName() << "\n";
        return false;
    }
    if (! replaceFileWithData(target, bytes.getData(), bytes.getSize()))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return false;
    }
    return true;
}

// Takes the first channel only: a stereo recording is not mixed down, its right channel is
// dropped. samples and sampleRate are set only on success.
bool readMonoWav(const juce::File& file, std::vector<float>& samples, double& sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    // The upper bound, 16777216 samples (about 349 s at 48 kHz), keeps the length within an int
    // for the casts below and limits the buffer, which holds all channels at once.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 24))
    {
        std::cerr << "cannot read the speech recording " << file.getFullPathName() << "\n";
        return false;
    }
    const int n = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), n);
    reader->read(&buffer, 0, n, 0, true, true);
    samples.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
    sampleRate = reader->sampleRate;
    return true;
}
}   // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::cerr << "usage: tw_make_kyp_templates <templates folder> <original recording.wav> <source amp.wav> "
                     "<modelled amp.wav>\n";
        return 2;
    }
    // Relative arguments are resolved against the working directory; an absolute path is taken as
    // it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile(argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    using kypmaterial::instrument;
    const struct
    {
        const char* name;
        instrument which;
        double seconds;
        std::uint32_t seed;
    } passages[] = {
        { "test.opus", instrument::guitar, 24.0, 11u },
        { "basstest.opus", instrument::bass, 24.0, 23u },
        { "lp_both_pu_short.opus", instrument::guitar, 16.0, 37u },
        { "dist_demo.opus", instrument::guitar, 18.0, 59u },
    };
    // The first failure ends the run with 1; templates already written stay in the folder.
    for (const auto& p : passages)
        if (! writeOpus(folder.getChildFile(p.name), kypmaterial::playing(p.which, p.seconds, rate, p.seed), rate))
            return 1;
    if (! writeOpus(folder.getChildFile("generic_cab.opus"), kypmaterial::cabinetResponse(rate), rate))
        return 1;
    // In the order of the arguments: entry i is made from argv[2 + i], so the source amp's
    // recording, argv[3], becomes say_source_amp.opus.
    const char* const announcements[] = { "say_original_recording.opus", "say_source_amp.opus",
                                          "say_modeled_amp.opus" };
    for (int i = 0; i < 3; ++i)
    {
        std::vector<float> speech;
        double speechRate = 0.0;
        if (! readMonoWav(cwd.getChildFile(argv[2 + i]), speech, speechRate)
            || ! writeOpus(folder.getChildFile(announcements[i]), speech, speechRate))
            return 1;
    }
    return 0;
}
