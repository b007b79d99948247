/*
 * Writes float samples as an Ogg Opus file and decodes such files again, whole or from a given
 * position. writeOggOpus encodes 48 kHz frames, wraps each packet in Ogg and lets writePages move
 * finished pages to disk; the two header packets must come first, each on its own page. The
 * decoders use opusfile, which handles pre-skip and end trimming, so the positions and lengths
 * they deal in are those of the original signal.
 */
#include "opus_fixture.h"

#include <ogg/ogg.h>
#include <opus.h>
#include <opus_multistream.h>
#include <opusfile.h>

#include <cstring>

namespace
{
// Low byte first, as the Opus headers require: 312 is stored as 38 01 in hex.
void put16(std::vector<unsigned char>& b, int v)
{
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& b, unsigned int v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}

// With flush, a partly filled page is forced out; without it, only pages libogg considers full are
// written. The page points into the stream's own buffers, so it is written before the next libogg
// call.
void writePages(ogg_stream_state& os, juce::FileOutputStream& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) != 0 : ogg_stream_pageout(&os, &page) != 0)
    {
        out.write(page.header, static_cast<std::size_t>(page.header_len));
        out.write(page.body, static_cast<std::size_t>(page.body_len));
    }
}
} // namespace

bool writeOggOpus(const juce::File& file, const std::vector<float>& interleaved, int channels)
{
    int err = 0;
    // Mono is one plain stream and stereo one coupled stream, with the identity mapping. For more
    // than two channels the surround encoder overwrites streams, coupled and mapping, whose 8
    // entries are the limit.
    int streams = 1, coupled = channels == 2 ? 1 : 0;
    unsigned char mapping[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    const int family = channels > 2 ? 1 : 0;
    OpusMSEncoder* enc = family == 0
        ? opus_multistream_encoder_create(48000, channels, streams, coupled, mapping, OPUS_APPLICATION_AUDIO, &err)
        : opus_multistream_surround_encoder_create(48000, channels, 1, &streams, &coupled, mapping,
                                                   OPUS_APPLICATION_AUDIO, &err);
    if (enc == nullptr || err != OPUS_OK)
        return false;
    opus_multistream_encoder_ctl(enc, OPUS_SET_BITRATE(96000 * channels));
    opus_int32 preskip = 0;
    // The encoder's delay in samples, which the decoder has to drop from the start.
    opus_multistream_encoder_ctl(enc, OPUS_GET_LOOKAHEAD(&preskip));

    // FileOutputStream appends to an existing file, so an old one must go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (! out.openedOk())
    {
        opus_multistream_encoder_destroy(enc);
        return false;
    }

    ogg_stream_state os;
    ogg_stream_init(&os, 0x5eed);

    // 19 bytes for mono and stereo; family 1 adds two counts and one mapping byte per channel,
    // giving 27 for six channels.
    std::vector<unsigned char> head { 'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, static_cast<unsigned char>(channels) };
    put16(head, preskip);
    put32(head, 48000);
    put16(head, 0);
    head.push_back(static_cast<unsigned char>(family));
    if (family == 1)
    {
        head.push_back(static_cast<unsigned char>(streams));
        head.push_back(static_cast<unsigned char>(coupled));
        for (int c = 0; c < channels; ++c)
            head.push_back(mapping[c]);
    }
    ogg_packet op {};
    op.packet = head.data();
    op.bytes = static_cast<long>(head.size());
    op.b_o_s = 1;
    // libogg copies the packet data, so the buffers may be changed or reused after this call.
    ogg_stream_packetin(&os, &op);
    writePages(os, out, true);

    const char vendor[] = "tarnwick-test";
    std::vector<unsigned char> tags { 'O', 'p', 'u', 's', 'T', 'a', 'g', 's' };
    // The vendor text is stored with its length and no terminating zero; the 0 after it is the
    // number of comments.
    put32(tags, static_cast<unsigned int>(std::strlen(vendor)));
    tags.insert(tags.end(), vendor, vendor + std::strlen(vendor));
    put32(tags, 0);
    op = {};
    op.packet = tags.data();
    op.bytes = static_cast<long>(tags.size());
    op.packetno = 1;
    ogg_stream_packetin(&os, &op);
    writePages(os, out, true);

    // Feed pre-skip worth of extra zeros so that every real sample is encoded.
    const long long frames = static_cast<long long>(interleaved.size()) / channels;
    // With 48000 frames and a pre-skip of 312 the total is 48312, which takes 51 packets of 960.
    const long long total = frames + preskip;
    const int frameSize = 960;
    std::vector<float> pcm(static_cast<std::size_t>(frameSize * channels));
    std::vector<unsigned char> packet(4000 * static_cast<std::size_t>(channels));
    long long done = 0;
    ogg_int64_t packetno = 2;
    bool ok = true;
    while (done < total)
    {
        for (int i = 0; i < frameSize; ++i)
            for (int c = 0; c < channels; ++c)
            {
                const long long f = done + i;
                // Past the end of the input the frame is filled with zeros, so the encoder always
                // gets a full 960.
                pcm[static_cast<std::size_t>(i * channels + c)] =
                    f < frames ? interleaved[static_cast<std::size_t>(f * channels + c)] : 0.0f;
            }
        const int bytes = opus_multistream_encode_float(enc, pcm.data(), frameSize, packet.data(),
                                                        static_cast<opus_int32>(packet.size()));
        if (bytes < 0)
        {
            ok = false;
            break;
        }
        done += frameSize;
        const bool last = done >= total;
        op = {};
        op.packet = packet.data();
        op.bytes = bytes;
        op.e_o_s = last ? 1 : 0;
        // The position counts samples up to the end of this packet, pre-skip included. The last
        // packet states total instead of done, 48312 rather than 48960 above, and so tells the
        // decoder to cut the padding.
        op.granulepos = last ? total : done;
        op.packetno = packetno++;
        ogg_stream_packetin(&os, &op);
        writePages(os, out, last);
    }
    writePages(os, out, true);
    ogg_stream_clear(&os);
    opus_multistream_encoder_destroy(enc);
    // Buffered data has to reach the disk before getStatus can report a failed write.
    out.flush();
    return ok && out.getStatus().wasOk();
}

std::vector<float> decodeOggOpus(const juce::File& file, int& channelsOut)
{
    std::vector<float> result;
    int err = 0;
    OggOpusFile* of = op_open_file(file.getFullPathName().toRawUTF8(), &err);
    channelsOut = 0;
    if (of == nullptr)
        return result;
    const int ch = op_channel_count(of, -1);
    // Files with more than two channels are mixed down to stereo, and the caller is told 2. A file
    // that cannot be opened gives 0 channels and no samples.
    channelsOut = ch > 2 ? 2 : ch;
    // 5760 samples per channel is 120 ms at 48 kHz, the longest Opus packet.
    std::vector<float> buf(static_cast<std::size_t>(5760 * channelsOut));
    for (;;)
    {
        const int n = ch > 2 ? op_read_float_stereo(of, buf.data(), static_cast<int>(buf.size()))
                             : op_read_float(of, buf.data(), static_cast<int>(buf.size()), nullptr);
        // 0 is the end and a negative value an error; both stop the loop and keep what was decoded
        // so far.
        if (n <= 0)
            break;
        // The count is per channel, so it is multiplied to get the number of floats.
        result.insert(result.end(), buf.begin(), buf.begin() + n * channelsOut);
    }
    op_free(of);
    return result;
}

std::vector<float> decodeOggOpusFrom(const juce::File& file, long long start, int n)
{
    std::vector<float> result;
    int err = 0;
    OggOpusFile* of = op_open_file(file.getFullPathName().toRawUTF8(), &err);
    if (of == nullptr)
        return result;
    const int ch = op_channel_count(of, -1);
    // start counts samples per channel at 48 kHz. Unlike decodeOggOpus, this keeps all the
    // channels of the file.
    if (op_pcm_seek(of, start) == 0)
    {
        std::vector<float> buf(static_cast<std::size_t>(5760 * ch));
        while (static_cast<int>(result.size()) < n * ch)
        {
            const int got = op_read_float(of, buf.data(), static_cast<int>(buf.size()), nullptr);
            if (got <= 0)
                break;
            result.insert(result.end(), buf.begin(), buf.begin() + got * ch);
        }
    }
    op_free(of);
    // Reads can overshoot n or stop short, so the result is cut or padded with zeros to n * ch:
    // for n = 1000 in stereo, two reads of 960 give 3840 floats, cut to 2000. A failed seek gives
    // only zeros, a failed open an empty vector.
    result.resize(static_cast<std::size_t>(n * ch), 0.0f);
    return result;
}
