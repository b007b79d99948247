#include "common/clones/clonecontainer.h"
#include "tests/clones/clone_fixture.h"
#include "tests/clones/clone_test_folder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace clonefixture;

namespace
{
Bytes bodyOf(int32_t version, size_t size)
{
    Bytes b(size, 0x33);
    std::memcpy(b.data(), &version, 4);
    return b;
}

Bytes textBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

using ContainerTest = CloneFolderTest;
}   // namespace

TEST_F(ContainerTest, EntriesRoundTripAndAreFoundBySuffix)
{
    const auto body = payload({});
    const auto path = pathOf("a.tq");
    writeFile(path, container(body, { { "notes.PNG", textBytes("upper") },
                                      { "thumbnail.png", textBytes("PNGDATA") },
                                      { "my meta.txt", textBytes("name = A") },
                                      { "other.png", textBytes("second") } }));
    cloneTrailer t;
    ASSERT_TRUE(readCloneTrailer(path, t));
    EXPECT_EQ(t.status, cloneStatusOk);
    EXPECT_EQ(countCloneEntries(t), 4);
    EXPECT_EQ(t.entries[1].nameText(), "thumbnail.png");

    std::ifstream in(path, std::ios::binary);
    struct Case
    {
        const char* suffix;
        bool found;
        const char* data;
    };
    for (const Case& c : { Case { ".png", true, "PNGDATA" }, Case { "meta.txt", true, "name = A" },
                           Case { ".PNG", true, "upper" }, Case { ".Png", false, "" }, Case { ".jpg", false, "" } })
    {
        std::vector<uint8_t> out { 1, 2 };
        EXPECT_EQ(extractCloneEntry(in, t, c.suffix, out), c.found) << c.suffix;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.data) << c.suffix;
    }

    std::vector<uint8_t> picture, meta;
    const auto bytes = readFile(path);
    qevTQ::imemstream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(readCloneContainerEntries(stream, uint32_t(bytes.size()), picture, meta));
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "PNGDATA");
    EXPECT_EQ(std::string(meta.begin(), meta.end()), "name = A");
}

TEST_F(ContainerTest, SizesVersionsAndIdentifiersDecideWhatIsRead)
{
    struct Case
    {
        const char* what;
        Bytes file;
        bool valid;
        int32_t status;
        bool readOk;
        bool found;
    };
    const Case cases[] = {
        { "1267 bytes with a trailer", container(bodyOf(5, 7), {}), false, cloneStatusTooSmall, false, false },
        { "1268 bytes with a trailer", container(bodyOf(5, 8), {}), true, cloneStatusOk, true, true },
        { "version 0", bodyOf(0, 1268), true, cloneStatusNoTrailer, true, false },
        { "version 1", bodyOf(1, 2000), true, cloneStatusNoTrailer, true, false },
        { "version 2 with a trailer", container(bodyOf(2, 100), {}), true, cloneStatusNoTrailer, true, false },
        { "version 17", container(bodyOf(17, 100), {}), false, cloneStatusBadVersion, false, false },
        { "version -1", container(bodyOf(-1, 100), {}), false, cloneStatusBadVersion, false, false },
        { "unscrambled identifier", container(bodyOf(16, 100), {}, { 0, 0, 0, false, 0 }), true, cloneStatusOk, true,
          true },
        { "size field too large", container(bodyOf(16, 100), {}, { 0, 0, 0, true, 1 }), false, cloneStatusSizeMismatch,
          false, true },
        { "no trailer", bodyOf(9, 3000), false, cloneStatusUnread, false, false },
    };
    for (const auto& c : cases)
    {
        const auto path = pathOf("c.tq");
        writeFile(path, c.file);
        uint32_t version = 12345;
        EXPECT_EQ(validateCloneContainer(path, &version), c.valid) << c.what;
        if (c.file.size() >= 1268)
            EXPECT_EQ(int32_t(version), [&] {
                int32_t v;
                std::memcpy(&v, c.file.data(), 4);
                return v;
            }()) << c.what;
        else
            EXPECT_EQ(version, 12345u) << c.what;
        cloneTrailer t;
        EXPECT_EQ(readCloneTrailer(path, t), c.readOk) << c.what;
        EXPECT_EQ(t.status, c.status) << c.what;
        EXPECT_EQ(countCloneEntries(t), 0) << c.what;
        uint32_t position = 0;
        EXPECT_EQ(findCloneTrailer(path, position), c.found) << c.what;
    }
}

TEST_F(ContainerTest, RewriteReplacesEntriesAndKeepsPayloadBytes)
{
    const auto body = payload({});
    const auto path = pathOf("r.tq");
    Trailer old;
    old.reservedFirst = 77;
    writeFile(path, container(body, { { "old.bin", Bytes(500, 9) } }, old));
    const auto metaPath = pathOf("meta.txt"), thumbPath = pathOf("thumbnail.png");
    writeFile(metaPath, textBytes("name = B"));
    writeFile(thumbPath, Bytes(300, 0xEE));

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(rewriteCloneContainer(path, { metaPath, thumbPath })) << round;
        const auto now = readFile(path);
        ASSERT_EQ(now.size(), body.size() + 8 + 300 + 1260) << "a rewrite must not grow the file, round " << round;
        EXPECT_TRUE(std::equal(body.begin(), body.end(), now.begin()));
        cloneTrailer t;
        ASSERT_TRUE(readCloneTrailer(path, t));
        EXPECT_EQ(countCloneEntries(t), 2);
        EXPECT_EQ(t.entries[0].nameText(), "meta.txt");
        EXPECT_EQ(t.entries[1].nameText(), "thumbnail.png");
        EXPECT_EQ(t.entries[0].offset, body.size());
        EXPECT_EQ(t.reserved[0], 77);
        // The stored status word is the status read with the old trailer.
        int32_t status;
        std::memcpy(&status, now.data() + now.size() - 1260 + 40, 4);
        EXPECT_EQ(status ^ int32_t(cloneformat::wordMask), 0);
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ(now[now.size() - 1260 + i], uint8_t(cloneformat::identifier[i]) ^ cloneformat::byteMask);
    }
}

TEST_F(ContainerTest, RewriteRefusesDamagedDirectoriesAndLeavesTheFile)
{
    const auto body = payload({});
    const auto metaPath = pathOf("meta.txt");
    writeFile(metaPath, textBytes("name = B"));
    struct Case
    {
        const char* what;
        Bytes file;
    };
    auto withEntry = [&](uint32_t offset, uint32_t size) {
        auto f = container(body, { { "x.bin", Bytes(16, 1) } });
        const size_t slot0 = f.size() - 1260 + 108;
        const uint32_t s = size ^ cloneformat::wordMask, o = offset ^ cloneformat::wordMask;
        std::memcpy(f.data() + slot0 + 64, &s, 4);
        std::memcpy(f.data() + slot0 + 68, &o, 4);
        return f;
    };
    const Case cases[] = {
        { "size mismatch", container(body, {}, { 0, 0, 0, true, -3 }) },
        { "entry past the trailer", withEntry(uint32_t(body.size()), 0x7FFFFFFF) },
        { "entry inside the payload", withEntry(20, 16) },
    };
    for (const auto& c : cases)
    {
        const auto path = pathOf("d.tq");
        writeFile(path, c.file);
        EXPECT_FALSE(rewriteCloneContainer(path, { metaPath })) << c.what;
        EXPECT_EQ(readFile(path), c.file) << c.what;
    }
    // The damaged entry is not extracted either (no allocation of its claimed size).
    const auto path = pathOf("d.tq");
    writeFile(path, withEntry(uint32_t(body.size()), 0x7FFFFFFF));
    cloneTrailer t;
    ASSERT_TRUE(readCloneTrailer(path, t));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> out;
    EXPECT_FALSE(extractCloneEntry(in, t, ".bin", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ContainerTest, OlderVersionsGetEntriesAppendedAndTheNewestSetIsSeen)
{
    const auto path = pathOf("old.tq");
    const auto body = bodyOf(1, 2000);
    writeFile(path, body);
    const auto a = pathOf("first meta.txt"), b = pathOf("second meta.txt");
    writeFile(a, textBytes("one"));
    writeFile(b, textBytes("two"));
    ASSERT_TRUE(rewriteCloneContainer(path, { a }));
    ASSERT_TRUE(rewriteCloneContainer(path, { b }));
    const auto now = readFile(path);
    EXPECT_EQ(now.size(), 2000 + 3 + 1260 + 3 + 1260u);
    qevTQ::imemstream in(now.data(), now.size());
    std::vector<uint8_t> picture, meta;
    ASSERT_TRUE(readCloneContainerEntries(in, uint32_t(now.size()), picture, meta));
    EXPECT_EQ(std::string(meta.begin(), meta.end()), "two");
    EXPECT_TRUE(picture.empty());
}

TEST_F(ContainerTest, LongNamesAreCutAndMissingSourcesLeaveFreeSlots)
{
    const auto path = pathOf("n.tq");
    writeFile(path, bodyOf(16, 64));
    const std::string longName(80, 'n');
    const auto longPath = pathOf(juce::String(longName));
    writeFile(longPath, textBytes("abc"));
    ASSERT_TRUE(rewriteCloneContainer(path, { longPath, pathOf("missing.png") }));
    cloneTrailer t;
    ASSERT_TRUE(readCloneTrailer(path, t));
    EXPECT_EQ(t.entries[0].nameText(), std::string(63, 'n'));
    EXPECT_EQ(t.entries[0].size, 3u);
    EXPECT_EQ(t.entries[1].size, 0u);
    EXPECT_EQ(countCloneEntries(t), 1);
}

TEST_F(ContainerTest, ContainerObjectWritesATrailerBehindAFreshPayload)
{
    const auto path = pathOf("new.tq");
    const auto body = payload({});
    writeFile(path, body);
    const auto metaPath = pathOf("meta.txt");
    writeFile(metaPath, textBytes("name = C"));

    cloneContainer c;
    ASSERT_TRUE(c.create(path));
    EXPECT_TRUE(c.save(false));
    auto now = readFile(path);
    ASSERT_EQ(now.size(), body.size() + 1260);
    int32_t status;
    std::memcpy(&status, now.data() + now.size() - 1260 + 40, 4);
    EXPECT_EQ(status ^ int32_t(cloneformat::wordMask), -1);

    cloneContainer opened;
    ASSERT_TRUE(opened.open(path));
    EXPECT_EQ(opened.entryCount, 0);

    writeFile(path, body);
    ASSERT_TRUE(c.create(path));
    c.pendingFiles = { metaPath };
    ASSERT_TRUE(c.save(true));
    ASSERT_TRUE(opened.open(path));
    EXPECT_EQ(opened.entryCount, 1);
    EXPECT_EQ(opened.trailer.entries[0].size, 8u);
    EXPECT_EQ(opened.trailer.entries[0].offset, body.size());
}

TEST(CloneMemoryStream, SeeksStayInsideTheBlock)
{
    const char data[] = "0123456789";
    qevTQ::imemstream in(data, 10);
    in.seekg(4);
    EXPECT_EQ(in.get(), '4');
    in.seekg(2, std::ios::cur);
    EXPECT_EQ(in.get(), '7');
    in.seekg(-1, std::ios::end);
    EXPECT_EQ(in.get(), '9');
    in.seekg(1000);
    EXPECT_EQ(std::streamoff(in.tellg()), 10);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    in.clear();
    in.seekg(-50, std::ios::cur);
    EXPECT_EQ(std::streamoff(in.tellg()), 0);
    EXPECT_EQ(in.get(), '0');
}

TEST(CloneMemoryStream, EveryCutOfAContainerIsReadSafely)
{
    const auto file = container(payload({}), { { "thumbnail.png", Bytes(40, 1) }, { "meta.txt", Bytes(20, 2) } });
    for (size_t n = 0; n <= file.size(); ++n)
    {
        const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
        qevTQ::imemstream in(cut.data(), cut.size());
        std::vector<uint8_t> picture, meta;
        const bool ok = readCloneContainerEntries(in, uint32_t(cut.size()), picture, meta);
        EXPECT_EQ(ok, n == file.size()) << n;
    }
}

TEST_F(ContainerTest, FilesBeyondThirtyTwoBitSizesAreNeverRewritten)
{
    const auto path = pathOf("huge.tq");
    writeFile(path, bodyOf(1, 64));
    const uint64_t huge = (uint64_t(1) << 32) + 2000;   // sparse: no real disk use
    std::filesystem::resize_file(path, huge);
    const auto metaPath = pathOf("meta.txt");
    writeFile(metaPath, textBytes("x"));
    EXPECT_FALSE(rewriteCloneContainer(path, { metaPath }));
    cloneTrailer t;
    EXPECT_EQ(appendCloneEntries(path, t, { metaPath }), 0);
    EXPECT_FALSE(writeCloneTrailer(path, t));
    EXPECT_EQ(std::filesystem::file_size(path), huge);
}
