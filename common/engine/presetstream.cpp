/*
 * Converts preset data to a run of framed chunks and back. A tree becomes a payload block,
 * writeChunk sends header, payload and optional block in that order, and reader::next walks the
 * same layout until readAll meets a status other than chunk. Writer and reader share fixed
 * offsets: magic at 0, payload length at 4, optional length at 8, id at idOffset. The reader only
 * points into the caller's bytes, while the chunks it fills own copies.
 */
#include "common/engine/presetstream.h"

namespace presetStream
{
namespace
{
int hexValue(juce::juce_wchar c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A') + 10;
    return -1;
}
} // namespace


chunkId idFromUuid(const juce::String& uuid)
{
    chunkId id {};
    int digits = 0;
    for (auto c : uuid)
    {
        const int v = hexValue(c);
        if (v < 0)
            continue;
        if (digits >= static_cast<int>(idSize) * 2)
            break;
        auto& b = id[static_cast<size_t>(digits / 2)];
        // The first digit of a pair sets the byte, the second fills its low half: "84" gives 0x80,
        // then 0x84. A lone last digit stays in the high half.
        b = static_cast<juce::uint8>((digits % 2) == 0 ? v << 4 : (b | v));
        ++digits;
    }
    return id;
}

juce::String uuidFromId(const chunkId& id)
{
    // Group size 0 leaves out the spaces toHexString puts between groups, so idFromUuid reads the
    // text back to the same id.
    return juce::String::toHexString(id.data(), static_cast<int>(id.size()), 0).toLowerCase();
}

std::array<juce::uint8, headerSize> makeHeader(const chunkId& id, juce::uint32 payloadLength,
                                               juce::uint32 optionalLength)
{
    // Zero-filled because the fields end at byte 28; bytes 28 to 155 go out as zeros.
    std::array<juce::uint8, headerSize> h {};
    auto put = [&h](size_t at, juce::uint32 v) {
        // Shifting fixes the byte order on any host: 0x11618925 is stored as 25 89 61 11.
        for (size_t i = 0; i < 4; ++i)
            h[at + i] = static_cast<juce::uint8>((v >> (8 * i)) & 0xffu);
    };
    put(0, chunkMagic);
    put(4, payloadLength);
    put(8, optionalLength);
    std::copy(id.begin(), id.end(), h.begin() + idOffset);
    return h;
}

bool writeChunk(juce::OutputStream& out, const chunkId& id, const juce::MemoryBlock& payload,
                const juce::MemoryBlock& optional)
{
    // Tested before the casts below, which would turn a length of 0x100000000 into 0.
    constexpr size_t limit = 0xffffffffu;
    if (payload.getSize() > limit || optional.getSize() > limit)
        return false;
    const auto header = makeHeader(id, static_cast<juce::uint32>(payload.getSize()),
                                   static_cast<juce::uint32>(optional.getSize()));
    // A refusal from here on returns false with whatever was already written still in the stream.
    if (! out.write(header.data(), header.size()))
        return false;
    if (payload.getSize() > 0 && ! out.write(payload.getData(), payload.getSize()))
        return false;
    if (optional.getSize() > 0 && ! out.write(optional.getData(), optional.getSize()))
        return false;
    return true;
}

bool writeChunk(juce::OutputStream& out, const juce::String& uuid, const juce::ValueTree& payload,
                const juce::MemoryBlock& optional)
{
    return writeChunk(out, idFromUuid(uuid), serialiseTree(payload), optional);
}

juce::MemoryBlock serialiseTree(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    if (tree.isValid())
    {
        // The stream has to be destroyed before the block is returned, since its destructor trims
        // the block to the bytes written.
        juce::MemoryOutputStream stream(block, false);
        tree.writeToStream(stream);
    }
    return block;
}

juce::ValueTree parseTree(const juce::MemoryBlock& block)
{
    return readCheckedValueTree(block.getData(), block.getSize());
}

reader::status reader::next(chunk& out, size_t payloadLimit, size_t optionalLimit)
{
    if (offset >= length)
        return status::end;
    if (length - offset < headerSize)
        return status::shortHeader;
    const juce::uint8* h = bytes + offset;
    if (juce::ByteOrder::littleEndianInt(h) != chunkMagic)
        return status::badMagic;
    const size_t payloadLength = juce::ByteOrder::littleEndianInt(h + 4);
    const size_t optionalLength = juce::ByteOrder::littleEndianInt(h + 8);
    // Limits come before the presence checks, so a length that is both over the limit and past the
    // data reports tooLarge.
    if ((payloadLimit > 0 && payloadLength > payloadLimit) || (optionalLimit > 0 && optionalLength > optionalLimit))
        return status::tooLarge;

    // Subtracting avoids a sum of two lengths that could wrap. With 200 bytes left, afterHeader is
    // 44; a payload of 40 leaves 4, so an optional length of 5 gives shortOptional.
    const size_t afterHeader = length - offset - headerSize;
    if (payloadLength > afterHeader)
        return status::shortPayload;
    if (optionalLength > afterHeader - payloadLength)
        return status::shortOptional;

    // Nothing in out or offset changes before this point, so after a failure position() still
    // marks the start of the chunk that failed.
    std::copy(h + idOffset, h + idOffset + idSize, out.id.begin());
    out.payload.replaceAll(h + headerSize, payloadLength);
    out.optional.replaceAll(h + headerSize + payloadLength, optionalLength);
    offset += headerSize + payloadLength + optionalLength;
    return status::chunk;
}

reader::status readAll(const juce::MemoryBlock& data, std::vector<chunk>& chunks)
{
    reader r(data);
    for (;;)
    {
        chunk c;
        const auto s = r.next(c);
        if (s != reader::status::chunk)
            return s;
        // Appended without clearing: entries the caller already had in the vector stay in front.
        chunks.push_back(std::move(c));
    }
}
} // namespace presetStream
