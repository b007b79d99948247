#pragma once
#include "common/archive/safevaluetree.h"
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include <vector>

// The preset data stream: one byte format for preset files, host state, the live
// preset and module presets. A stream is a sequence of chunks; each chunk is a
// 156-byte little-endian header, a payload (a serialised ValueTree for every kind
// this system writes) and an optional raw payload.
namespace presetStream
{
constexpr juce::uint32 chunkMagic = 0x11618925u;
constexpr size_t headerSize = 156;
constexpr size_t idOffset = 12;
constexpr size_t idSize = 16;

// Chunk identifiers, as UUID text.
constexpr const char* engineSettingsId = "84c02dcccd08978e998ada8f57d922d7";
constexpr const char* outputProfileId = "84c02dcccd08444e998ada8f574442d7";
constexpr const char* inputProfileId = "841234cccd08444e998ada8f574442d7";
constexpr const char* customImageId = "841134cc5d08484e9998da80f27444d7";

using chunkId = std::array<juce::uint8, idSize>;

// Hexadecimal digit pairs of the text, other characters skipped; short ids are
// padded with zeros, digits beyond 32 ignored.
chunkId idFromUuid(const juce::String& uuid);
// 32 lower-case hexadecimal digits.
juce::String uuidFromId(const chunkId& id);

// The 156 header bytes of one chunk.
std::array<juce::uint8, headerSize> makeHeader(const chunkId& id, juce::uint32 payloadLength,
                                               juce::uint32 optionalLength);

// Appends one chunk; false when a block does not fit a 32-bit length or the
// stream refuses bytes.
bool writeChunk(juce::OutputStream& out, const chunkId& id, const juce::MemoryBlock& payload,
                const juce::MemoryBlock& optional);
bool writeChunk(juce::OutputStream& out, const juce::String& uuid, const juce::ValueTree& payload,
                const juce::MemoryBlock& optional);

juce::MemoryBlock serialiseTree(const juce::ValueTree& tree);
using ::isWellFormedTree;
// Invalid for an empty, damaged or foreign block.
juce::ValueTree parseTree(const juce::MemoryBlock& block);

struct chunk
{
    chunkId id {};
    juce::MemoryBlock payload, optional;
    juce::String idText() const { return uuidFromId(id); }
};

// Reads chunks from bytes the caller keeps alive. Every length is checked against
// the bytes present before anything is allocated, so a damaged or foreign stream
// ends with a status, never with a read out of bounds.
class reader
{
public:
    enum class status
    {
        chunk,            // `out` holds the next chunk
        end,              // no bytes left
        shortHeader,      // 1 to 155 bytes left
        badMagic,
        shortPayload,     // the payload length runs past the data
        shortOptional,    // the optional payload length runs past the data
        tooLarge          // a length above the caller's limit
    };

    reader(const void* data, size_t size) noexcept : bytes(static_cast<const juce::uint8*>(data)), length(size) {}
    explicit reader(const juce::MemoryBlock& block) noexcept : reader(block.getData(), block.getSize()) {}

    // Limits of 0 mean no limit beyond the data present.
    status next(chunk& out, size_t payloadLimit = 0, size_t optionalLimit = 0);
    size_t position() const noexcept { return offset; }
    size_t remaining() const noexcept { return length - offset; }

private:
    const juce::uint8* bytes;
    size_t length;
    size_t offset = 0;
};

// Frames the whole stream into chunks. status::end on success; otherwise the
// first problem, with the chunks before it in `chunks`.
reader::status readAll(const juce::MemoryBlock& data, std::vector<chunk>& chunks);
} // namespace presetStream
