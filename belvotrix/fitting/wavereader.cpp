/*
 * Parses a RIFF stream once and then serves sample ranges from its data chunk. open() indexes the
 * chunks, copies the format block and derives the sample count; the accessors decode that block on
 * demand, and a filled block is what marks the reader as usable. The reads seek in the same stream
 * through a stored pointer, so the stream must outlive them.
 */
#include "belvotrix/fitting/wavereader.h"

#include <algorithm>

namespace qevTQ
{
namespace
{
bool readBytes(std::istream& in, void* out, size_t n)
{
    in.read(static_cast<char*>(out), std::streamsize(n));
    return size_t(in.gcount()) == n;
}

uint32_t littleEndian32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Puts the first character in the highest byte, matching code(), so that identifiers compare as
// plain numbers.
uint32_t fourCc(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}
}   // namespace

// An offset outside the format block reads as 0, so the accessors also work before open() or after
// it failed.
uint16_t WaveFileReader::u16At(size_t offset) const
{
    return offset + 2 <= format.size() ? uint16_t(format[offset] | format[offset + 1] << 8) : 0;
}

uint32_t WaveFileReader::u32At(size_t offset) const
{
    return offset + 4 <= format.size() ? littleEndian32(format.data() + offset) : 0;
}

uint16_t WaveFileReader::formatTag() const
{
    return u16At(0);
}
uint32_t WaveFileReader::sampleRate() const
{
    return u32At(4);
}
uint16_t WaveFileReader::bitsPerSample() const
{
    return u16At(14);
}
uint16_t WaveFileReader::extraSize() const
{
    return u16At(16);
}

bool WaveFileReader::open(std::istream& stream, bool strict)
{
    in = &stream;
    strictMode = strict;
    chunkList.clear();
    chunkMap.clear();
    format.clear();
    samples = 0;
    channels = 0;
    // Error flags left from earlier use would make the seek fail.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    if (end < 0)
        return false;
    const uint64_t fileSize = uint64_t(std::streamoff(end));
    stream.seekg(0);
    uint8_t word[4];
    if (! readBytes(stream, word, 4) || fourCc(word) != code("RIFF"))
        return false;
    riffSize = readBytes(stream, word, 4) ? littleEndian32(word) : 0;
    formType = readBytes(stream, word, 4) ? fourCc(word) : 0;
    for (;;)
    {
        const auto here = stream.tellg();
        // Four or fewer remaining bytes cannot hold a chunk and are ignored as a tail.
        if (! stream.good() || here < 0 || uint64_t(std::streamoff(here)) + 4 >= fileSize)
            break;
        uint8_t header[8];
        if (! readBytes(stream, header, 8))
            return false;   // the file ends inside a chunk header
        Chunk c;
        c.id = fourCc(header);
        c.size = littleEndian32(header + 4);
        if (c.size == 0)
            return false;
        c.position = uint64_t(std::streamoff(stream.tellg()));
        // Chunks start at even offsets, so an odd size is followed by a padding byte: position 44
        // and size 5 lead to 50.
        const uint64_t next = c.position + c.size + (c.size & 1);
        if (c.position + c.size > fileSize)
            c.size = fileSize - c.position;   // a cut file: its samples up to the end
        stream.seekg(std::streamoff(std::min(next, fileSize)));
        if (! stream)
            return false;
        chunkList.push_back(c);
        // When an identifier repeats, the map keeps the last chunk while the list keeps them all.
        chunkMap[c.id] = c;
        if (next >= fileSize)
            break;
    }
    const auto fmt = chunkMap.find(code("fmt "));
    const auto data = chunkMap.find(code("data"));
    if (formType != code("WAVE") || fmt == chunkMap.end() || data == chunkMap.end())
        return false;
    fmtChunk = fmt->second;
    dataChunk = data->second;
    if (fmtChunk.size > (1u << 20))
        return false;   // no real format block is that large
    // At least 18 zeroed bytes let a 16-byte format block, which has no extra size field, report
    // an extra size of 0.
    std::vector<uint8_t> block(size_t(std::max<uint64_t>(18, fmtChunk.size)), 0);
    stream.clear();
    stream.seekg(std::streamoff(fmtChunk.position));
    if (! readBytes(stream, block.data(), size_t(fmtChunk.size)))
        return false;
    if (fmtChunk.size <= 16)
        block[16] = block[17] = 0;
    // The block must be in place before the accessors below can read it; a rejected format empties
    // it again, so hasFormat() stays false.
    format = std::move(block);
    const uint16_t tag = formatTag();
    const uint32_t rate = sampleRate();
    const uint16_t bits = bitsPerSample();
    const bool pcm16 = tag == 1 && bits == 16;
    const bool float32 = tag == 3 && bits == 32;
    if ((strict && (rate < 1000 || rate > 1000000 || ! (pcm16 || float32))) || bits < 8)
    {
        // Fewer than 8 bits per sample would divide the sample count by zero.
        format.clear();
        return false;
    }
    // Counts single values over all channels: 8000 bytes of 16-bit stereo are 4000 samples, not
    // 2000.
    samples = dataChunk.size / (bits / 8u);
    channels = u16At(2);
    return true;
}

// Clips the request to the data chunk, then reads it completely or reports failure with 0. An
// empty request returns before error is touched, so callers have to initialise it.
uint64_t WaveFileReader::readRange(void* destination, uint64_t first, uint64_t count, uint32_t sampleBytes, bool& error)
{
    const uint64_t total = dataChunk.size / sampleBytes;
    if (first >= total || count == 0)
        return 0;
    const uint64_t n = std::min(count, total - first);
    in->clear();
    in->seekg(std::streamoff(dataChunk.position + first * sampleBytes));
    auto* bytes = static_cast<uint8_t*>(destination);
    in->read(reinterpret_cast<char*>(bytes), std::streamsize(n * sampleBytes));
    if (! *in)
    {
        // Clears the failed state so that it does not linger in the caller's stream.
        in->clear();
        error = true;
        return 0;
    }
    error = false;
    return n;
}

uint64_t WaveFileReader::read16(int16_t* destination, uint64_t first, uint64_t count, bool& error)
{
    if (! hasFormat() || formatTag() != 1)
        return 0;
    const uint64_t n = readRange(destination, first, count, 2, error);
    for (uint64_t i = 0; i < n; ++i)
    {
        // Rebuilds each value in place from its two little-endian bytes, which gives the same
        // result on any host byte order.
        const auto* b = reinterpret_cast<const uint8_t*>(destination + i);
        destination[i] = int16_t(uint16_t(b[0] | b[1] << 8));
    }
    return n;
}

uint64_t WaveFileReader::readFloat(float* destination, uint64_t first, uint64_t count, bool& error)
{
    if (! hasFormat() || formatTag() != 3)
        return 0;
    return readRange(destination, first, count, 4, error);
}
}   // namespace qevTQ
