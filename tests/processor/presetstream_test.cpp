/*
 * Checks the chunk format and its readers directly, without an engine. Reading has two stages:
 * reader::next compares the lengths in a header with the bytes that are left and cuts out the two
 * payloads, and parseTree then turns a payload into a tree, giving an invalid one for bytes that
 * isWellFormedTree refuses. The tests take each stage by itself and, with random bytes, both in a
 * row.
 */
#include "tests/processor/processorFixture.h"

using namespace presetStream;

TEST(PresetStream, HeaderBytes)
{
    const auto id = idFromUuid(engineSettingsId);
    // The bytes within each length all differ, so the byte order shows: 0x01020304 must appear as
    // 04 03 02 01.
    const auto h = makeHeader(id, 0x01020304u, 0xa0b0c0d0u);
    ASSERT_EQ(h.size(), 156u);
    // Magic number in bytes 0 to 3, payload length in 4 to 7, optional length in 8 to 11,
    // identifier in 12 to 27. The other 128 of the 156 bytes must be zero.
    const juce::uint8 front[] = { 0x25, 0x89, 0x61, 0x11, 0x04, 0x03, 0x02, 0x01, 0xd0, 0xc0, 0xb0, 0xa0,
                                  0x84, 0xc0, 0x2d, 0xcc, 0xcd, 0x08, 0x97, 0x8e, 0x99, 0x8a, 0xda, 0x8f,
                                  0x57, 0xd9, 0x22, 0xd7 };
    for (size_t i = 0; i < sizeof(front); ++i)
        EXPECT_EQ(h[i], front[i]) << "byte " << i;
    for (size_t i = 28; i < 156; ++i)
        EXPECT_EQ(h[i], 0) << "reserved byte " << i;
}

TEST(PresetStream, UuidAndIdentifierConversion)
{
    struct row
    {
        const char* text;
        const char* expected;
    };
    // The hex digits are taken in order, two to a byte, until 16 bytes are full. "abc" gives the
    // byte ab, then c0, then fourteen zero bytes. No text is refused: one without any digit gives
    // an identifier of zeros.
    const row rows[] = {
        { "84c02dcccd08978e998ada8f57d922d7", "84c02dcccd08978e998ada8f57d922d7" },
        { "84C02DCC-CD08-978E-998A-DA8F57D922D7", "84c02dcccd08978e998ada8f57d922d7" },   // separators skipped
        { "{841134cc-5d08-484e-9998-da80f27444d7}", "841134cc5d08484e9998da80f27444d7" },
        { "abc", "abc00000000000000000000000000000" },                                   // padded with zeros
        { "zz12xx", "12000000000000000000000000000000" },                                // non-digits skipped
        { "", "00000000000000000000000000000000" },
        { "0123456789abcdef0123456789abcdefff", "0123456789abcdef0123456789abcdef" },    // extra digits ignored
    };
    for (const auto& r : rows)
        EXPECT_EQ(uuidFromId(idFromUuid(r.text)), juce::String(r.expected)) << r.text;
}

TEST(PresetStream, ChunksReadBackInOrderWithBothPayloads)
{
    juce::MemoryBlock stream;
    {
        // The inner scope destroys out before the stream is read, which leaves the block at
        // exactly the size written.
        juce::MemoryOutputStream out(stream, false);
        juce::ValueTree t("preset");
        t.setProperty("chain_mix", 0.25, nullptr);
        const juce::uint8 raw[] = { 1, 2, 3 };
        ASSERT_TRUE(writeChunk(out, engineSettingsId, t, {}));
        ASSERT_TRUE(writeChunk(out, testModules::boost, juce::ValueTree("module"), juce::MemoryBlock(raw, 3)));
    }
    std::vector<chunk> chunks;
    ASSERT_EQ(readAll(stream, chunks), reader::status::end);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].idText(), juce::String(engineSettingsId));
    EXPECT_EQ(static_cast<double>(parseTree(chunks[0].payload).getProperty("chain_mix")), 0.25);
    EXPECT_EQ(chunks[0].optional.getSize(), 0u);
    EXPECT_EQ(chunks[1].idText(), juce::String(testModules::boost));
    EXPECT_EQ(chunks[1].optional.getSize(), 3u);
    EXPECT_EQ(static_cast<const juce::uint8*>(chunks[1].optional.getData())[2], 3);
}

namespace
{
// Makes a header whose lengths need not match any data; the rows below add as many bytes as they
// want to be there.
juce::MemoryBlock headerOnly(juce::uint32 payload, juce::uint32 optional, juce::uint32 magic = chunkMagic)
{
    auto h = makeHeader(idFromUuid(testModules::boost), payload, optional);
    // Writes the magic low byte first, so 0x12345678 becomes 78 56 34 12. With the default
    // argument this puts back the value that was already there.
    for (size_t i = 0; i < 4; ++i)
        h[i] = static_cast<juce::uint8>(magic >> (8 * i));
    return juce::MemoryBlock(h.data(), h.size());
}
} // namespace

TEST(PresetStream, FramingOfDamagedStreams)
{
    struct row
    {
        const char* what;
        juce::MemoryBlock data;
        reader::status expected;
    };
    // Takes the block by value, so it extends a copy. The added bytes are zero.
    auto withBytes = [](juce::MemoryBlock b, size_t extra) {
        b.setSize(b.getSize() + extra, true);
        return b;
    };
    // The status names the part that is missing. With lengths 4 and 6 and only 9 bytes there, the
    // payload is whole and the optional part is one short. The two lengths of 0x80000000 add up to
    // 2^32, which is 0 in 32 bits, so a check of their sum in that width would let them pass.
    const row rows[] = {
        { "empty", {}, reader::status::end },
        { "one byte", juce::MemoryBlock(1, true), reader::status::shortHeader },
        { "155 bytes", juce::MemoryBlock(155, true), reader::status::shortHeader },
        { "bad magic", headerOnly(0, 0, 0x12345678u), reader::status::badMagic },
        { "payload short by one", withBytes(headerOnly(10, 0), 9), reader::status::shortPayload },
        { "optional short by one", withBytes(headerOnly(4, 6), 9), reader::status::shortOptional },
        { "huge payload length", withBytes(headerOnly(0xffffffffu, 0), 16), reader::status::shortPayload },
        { "huge optional length", withBytes(headerOnly(0, 0xffffffffu), 16), reader::status::shortOptional },
        { "both lengths near the limit", withBytes(headerOnly(0x80000000u, 0x80000000u), 8),
          reader::status::shortPayload },
    };
    for (const auto& r : rows)
    {
        reader rd(r.data);
        chunk c;
        EXPECT_EQ(rd.next(c), r.expected) << r.what;
    }

    // the limits of the module preset reader
    const auto big = withBytes(headerOnly(100, 0), 100);
    reader rd(big);
    chunk c;
    // The chunk is complete, with 100 bytes announced and 100 there, so only the limit of 99 can
    // refuse it.
    EXPECT_EQ(rd.next(c, 99, 0), reader::status::tooLarge);
}

TEST(PresetStream, TreeCheckRefusesDamagedAndHostileTrees)
{
    // Mixes text, whole number, fraction, array, binary value and a child, so the cuts below fall
    // inside each of these kinds.
    juce::ValueTree t("module");
    t.setProperty("name", "x", nullptr).setProperty("n", 3, nullptr).setProperty("d", 0.5, nullptr);
    juce::Array<juce::var> arr { 1, "two", 3.0 };
    t.setProperty("list", arr, nullptr);
    t.setProperty("blob", juce::var(juce::MemoryBlock(5, true)), nullptr);
    t.appendChild(juce::ValueTree("circuit").setProperty("suid", 2, nullptr), nullptr);
    const auto good = serialiseTree(t);
    ASSERT_TRUE(isWellFormedTree(good.getData(), good.getSize()));
    // Compares contents, since the parsed tree is a separate object and would not be equal to t by
    // identity.
    EXPECT_TRUE(parseTree(good).isEquivalentTo(t));

    // every truncation is refused
    for (size_t n = 0; n < good.getSize(); ++n)
        EXPECT_FALSE(isWellFormedTree(good.getData(), n)) << "cut at " << n;

    // counts that the framework's reader would trust: a property count, a child
    // count (it reserves storage for it), a binary length and an array length
    auto hostile = [](std::initializer_list<int> bytes) {
        juce::MemoryBlock b;
        for (int v : bytes)
        {
            const auto c = static_cast<char>(v);
            b.append(&c, 1);
        }
        return b;
    };
    // The first four are a few bytes long but state a count or length far beyond what follows. The
    // check has to compare such a number with the bytes left before anything is reserved for it.
    const juce::MemoryBlock cases[] = {
        hostile({ 'a', 0, 4, 0xff, 0xff, 0xff, 0x7f }),                               // 2^31-1 properties
        hostile({ 'a', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }),                            // 2^31-1 children
        hostile({ 'a', 0, 1, 1, 'p', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 }),             // 2 GB binary value
        hostile({ 'a', 0, 1, 1, 'p', 0, 1, 2, 7, 4, 0xff, 0xff, 0xff, 0x7f }),       // 2^31 array items
        hostile({ 'a', 0, 0x85, 1, 2, 3, 4, 5 }),                                     // a count of five bytes
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(isWellFormedTree(c.getData(), c.getSize()));
        EXPECT_FALSE(parseTree(c).isValid());
    }

    // nesting deeper than the limit
    juce::ValueTree deep("n");
    // A ValueTree is a handle to shared data, so at can move down level by level while deep stays
    // at the root.
    auto at = deep;
    // Adds maxTreeDepth + 2 levels below the root, which is past the limit whether or not the root
    // itself is counted.
    for (int i = 0; i < maxTreeDepth + 2; ++i)
    {
        juce::ValueTree child("n");
        at.appendChild(child, nullptr);
        at = child;
    }
    const auto deepBytes = serialiseTree(deep);
    EXPECT_FALSE(isWellFormedTree(deepBytes.getData(), deepBytes.getSize()));
}

TEST(PresetStream, RandomBytesNeverCrashTheReaders)
{
    // The fixed seed makes a failing round repeatable. Nothing is compared: the test passes if all
    // 3000 rounds run to their end.
    juce::Random random(1234);
    for (int round = 0; round < 3000; ++round)
    {
        // 0 to 399 bytes, so blocks shorter and longer than the 156-byte header both occur.
        juce::MemoryBlock b(static_cast<size_t>(random.nextInt(400)), false);
        random.fillBitsRandomly(b.getData(), b.getSize());
        // Every third round, if the block can hold the magic and both lengths, which take the
        // first 12 bytes.
        if (round % 3 == 0 && b.getSize() >= 12)
        {
            // a valid magic in front, so the lengths are read too
            const juce::uint8 magic[] = { 0x25, 0x89, 0x61, 0x11 };
            b.copyFrom(magic, 0, 4);
        }
        std::vector<chunk> chunks;
        readAll(b, chunks);
        (void) parseTree(b);
        // Parses the chunks that were read whole before the stream broke off; there may be none.
        for (const auto& c : chunks)
            (void) parseTree(c.payload);
    }
}
