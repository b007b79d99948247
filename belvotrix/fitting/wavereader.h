#pragma once

// Reader of uncompressed WAVE files (RIFF): indexes the chunks, keeps the format block
// and the data chunk, and reads sample ranges as 16-bit integers or 32-bit floats. It
// works on a stream that the caller opened and owns.

#include <cstdint>
#include <istream>
#include <map>
#include <vector>

namespace qevTQ
{
class WaveFileReader
{
public:
    struct Chunk
    {
        uint32_t id = 0;   // four-character code, first character in the highest byte
        uint64_t position = 0;
        uint64_t size = 0;
    };

    static constexpr uint32_t code(const char (&c)[5])
    {
        return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
               | uint32_t(uint8_t(c[3]));
    }

    // Parses and indexes the file; usable afterwards when hasFormat().
    bool open(std::istream& stream, bool strict = false);
    bool hasFormat() const { return ! format.empty(); }
    uint64_t sampleCount() const { return samples; }
    uint32_t channelCount() const { return channels; }
    uint16_t formatTag() const;
    uint32_t sampleRate() const;
    uint16_t bitsPerSample() const;
    uint16_t extraSize() const;
    const std::vector<uint8_t>& formatBlock() const { return format; }
    const std::vector<Chunk>& chunks() const { return chunkList; }

    // Each returns the number of whole samples read into destination (at most count).
    uint64_t read16(int16_t* destination, uint64_t first, uint64_t count, bool& error);
    uint64_t readFloat(float* destination, uint64_t first, uint64_t count, bool& error);

private:
    uint64_t readRange(void* destination, uint64_t first, uint64_t count, uint32_t sampleBytes, bool& error);
    uint16_t u16At(size_t offset) const;
    uint32_t u32At(size_t offset) const;

    std::istream* in = nullptr;
    uint32_t riffSize = 0, formType = 0;
    std::vector<Chunk> chunkList;
    std::map<uint32_t, Chunk> chunkMap;
    Chunk fmtChunk, dataChunk;
    std::vector<uint8_t> format;
    bool strictMode = false;
    uint64_t samples = 0;
    uint32_t channels = 0;
};
}   // namespace qevTQ
