/*
 * Builds small RIFF files in memory and checks what the wave reader reports and reads from them. A
 * builder collects chunks in its byte string, and its file method puts the RIFF header in front
 * only when asked, so one builder can yield several variants. Those bytes go through a string
 * stream into open, and the queries and reads that follow depend on whether open accepted them.
 */
#include "belvotrix/fitting/wavereader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace
{
struct WaveBuilder
{
    std::string bytes;
    void raw(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
    // Integers are copied in the host's byte order. RIFF stores them little-endian, so the built
    // files are right only on a little-endian machine.
    void u16(uint16_t v) { raw(&v, 2); }
    void u32(uint32_t v) { raw(&v, 4); }
    void tag(const char* t) { raw(t, 4); }
    void chunk(const char* id, const std::string& payload)
    {
        tag(id);
        // The size field holds the payload's length without the pad byte: "odd" is stored as size
        // 3 but takes up 4 bytes.
        u32(uint32_t(payload.size()));
        bytes += payload;
        if (payload.size() & 1)
            bytes += '\0';
    }
    static std::string format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16)
    {
        WaveBuilder f;
        f.u16(tag);
        f.u16(channels);
        f.u32(rate);
        f.u32(rate * channels * bits / 8);
        f.u16(uint16_t(channels * bits / 8));
        f.u16(bits);
        // The fields above fill 16 bytes. A larger size appends filler bytes of 7, so a size of 18
        // adds two of them.
        f.bytes.resize(size, '\x07');
        return f.bytes;
    }
    std::string file(const std::string& form = "WAVE") const
    {
        WaveBuilder w;
        w.tag("RIFF");
        // The RIFF size leaves out the tag and the size field itself but includes the four bytes
        // of the form name, hence the 4.
        w.u32(uint32_t(bytes.size() + 4));
        w.raw(form.data(), 4);
        return w.bytes + bytes;
    }
};

std::string pcm16(const std::vector<int16_t>& s)
{
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}
}   // namespace

TEST(WaveReader, ReadsSixteenBitAndFloatFiles)
{
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::format(1, 2, 48000, 16));
    w.chunk("LIST", "odd");   // odd size: a pad byte follows
    w.chunk("data", pcm16({ 1, -2, 300, -32768, 32767, 5 }));
    std::istringstream in(w.file());
    qevTQ::WaveFileReader r;
    ASSERT_TRUE(r.open(in));
    // Samples are counted over all channels: three stereo frames make 6. Read offsets use the same
    // unit.
    EXPECT_EQ(r.sampleCount(), 6u);
    EXPECT_EQ(r.channelCount(), 2u);
    EXPECT_EQ(r.sampleRate(), 48000u);
    EXPECT_EQ(r.extraSize(), 0);
    EXPECT_EQ(r.formatBlock().size(), 18u);
    ASSERT_EQ(r.chunks().size(), 3u);
    // From one chunk's position to the next lie 3 payload bytes, 1 pad byte and the 8-byte header,
    // 12 in all.
    EXPECT_EQ(r.chunks()[2].position, r.chunks()[1].position + 3 + 1 + 8);
    int16_t out[8] = {};
    // Starts as true so that the check after the read proves that a good read clears it.
    bool error = true;
    EXPECT_EQ(r.read16(out, 2, 10, error), 4u);   // cut at the end of the data
    EXPECT_FALSE(error);
    EXPECT_EQ(out[0], 300);
    EXPECT_EQ(out[1], -32768);
    EXPECT_EQ(r.read16(out, 6, 1, error), 0u);
    float f[2];
    EXPECT_EQ(r.readFloat(f, 0, 2, error), 0u);   // not a float file

    WaveBuilder g;
    g.chunk("fmt ", WaveBuilder::format(3, 1, 44100, 32, 18));
    const float values[] = { 0.5f, -0.25f, 1.0f };
    g.chunk("data", std::string(reinterpret_cast<const char*>(values), sizeof values));
    std::istringstream fin(g.file());
    qevTQ::WaveFileReader fr;
    ASSERT_TRUE(fr.open(fin, true));
    EXPECT_EQ(fr.readFloat(f, 1, 2, error), 2u);
    EXPECT_EQ(f[0], -0.25f);
    EXPECT_EQ(f[1], 1.0f);
    EXPECT_EQ(fr.read16(out, 0, 1, error), 0u);
}

TEST(WaveReader, DamagedFilesHaveNoFormat)
{
    const std::string fmt = WaveBuilder::format(1, 1, 48000, 16);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        WaveBuilder w;
        w.chunk("fmt ", fmt);
        w.chunk("LIST", "");
        w.chunk("data", pcm16({ 1, 2 }));
        cases.push_back({ "zero-sized chunk", w.file() });
    }
    {
        WaveBuilder w;
        w.chunk("fmt ", fmt);
        cases.push_back({ "no data chunk", w.file() });
    }
    {
        WaveBuilder w;
        w.chunk("fmt ", fmt);
        w.chunk("data", pcm16({ 1, 2 }));
        cases.push_back({ "not a WAVE form", w.file("AVI ") });
        std::string bad = w.file();
        bad[0] = 'X';
        cases.push_back({ "not RIFF", bad });
        // The five extra bytes are too few for an 8-byte chunk header. The complete format and
        // data chunks before them do not save the file.
        cases.push_back({ "ends inside a chunk header", w.file()
                                                            + "dat"
                                                              "a\x01" });
        cases.push_back({ "empty", "" });
    }
    {
        WaveBuilder w;
        // With one channel of 4 bits, the block size field becomes 4 / 8 = 0 in integer
        // arithmetic.
        w.chunk("fmt ", WaveBuilder::format(1, 1, 48000, 4));
        w.chunk("data", pcm16({ 1, 2 }));
        cases.push_back({ "four bits per sample", w.file() });
    }
    for (const auto& c : cases)
    {
        std::istringstream in(c.bytes);
        qevTQ::WaveFileReader r;
        EXPECT_FALSE(r.open(in)) << c.what;
        EXPECT_FALSE(r.hasFormat()) << c.what;
        EXPECT_EQ(r.sampleCount(), 0u) << c.what;
        int16_t out[2];
        bool error = false;
        EXPECT_EQ(r.read16(out, 0, 2, error), 0u) << c.what;
    }
    // A cut file reads the samples it holds; the strict flag refuses odd formats.
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::format(1, 1, 500, 16));
    w.chunk("data", pcm16({ 1, 2, 3, 4 }));
    const std::string whole = w.file();
    // The data chunk still claims 8 bytes but only 5 remain. They hold two whole samples, and the
    // odd byte is dropped.
    std::istringstream cut(whole.substr(0, whole.size() - 3));
    qevTQ::WaveFileReader r;
    ASSERT_TRUE(r.open(cut));
    EXPECT_EQ(r.sampleCount(), 2u);
    // Uses the uncut bytes, so the refusal comes from the strict flag and the 500 Hz format, not
    // from a short file.
    std::istringstream strict(whole);
    EXPECT_FALSE(qevTQ::WaveFileReader().open(strict, true));
}
