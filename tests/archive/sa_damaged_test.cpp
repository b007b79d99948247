// Damaged and hostile ".sa" files are refused cleanly: every count, size and
// offset is bounded by the bytes really present. Run under the sanitizer build.

#include "common/archive/jSimpleArchive.h"
#include "test_support.h"

using namespace twtest;

namespace
{
// Three entries, so tests can reach a first, a middle and a last table record at fixed distances.
std::vector<uint8_t> smallArchive(int version)
{
    return buildRawArchive(version, { { "gui/knob.png", "PNGDATA" }, { "meta.xml", "<m/>" }, { "z", "1" } });
}

// Opens the bytes as an archive; also reads every entry it claims to hold.
bool opensValid(const TempFolder& tmp, const std::vector<uint8_t>& bytes, juce::String* why = nullptr)
{
    // Each call overwrites the same file, so one TempFolder serves a whole loop.
    const auto f = tmp / "damaged.sa";
    writeBytes(f, bytes.data(), bytes.size());
    jSimpleArchive a(f.getFullPathName());
    for (const auto& e : a.getEntries())
    {
        juce::MemoryBlock mb;
        a.loadEntryData(e.name, mb);
    }
    if (why != nullptr)
        *why = a.getOpenError();
    return a.isValid();
}
}   // namespace

// For each format version the file is cut to every length from 0 up to one byte short of complete,
// and each cut must be refused with a reason.
TEST(SaDamaged, TruncationAtEveryOffsetIsRefused)
{
    TempFolder tmp;
    AttentionRecorder rec;
    for (int version : { 1, 2, 3, 4 })
    {
        const auto full = smallArchive(version);
        // The uncut archive has to open first, otherwise the refusals below would prove nothing
        // about truncation.
        ASSERT_TRUE(opensValid(tmp, full)) << version;
        for (size_t len = 0; len < full.size(); ++len)
        {
            const std::vector<uint8_t> cut(full.begin(), full.begin() + (long) len);
            juce::String why;
            EXPECT_FALSE(opensValid(tmp, cut, &why)) << "version " << version << ", " << len << " bytes";
            EXPECT_TRUE(why.isNotEmpty());
        }
    }
}

TEST(SaDamaged, ExtremeHeaderAndRecordValuesAreRefused)
{
    struct Field
    {
        const char* what;
        size_t offset;   // in the version 4 small archive
    };
    // In version 4 the records start at byte 164 and take 72 bytes each, with the size at +64 and
    // the offset at +68. The second record therefore starts at 236, its size at 300 and its offset
    // at 304.
    const size_t table = 164, rec1 = table + 72;
    const std::vector<Field> fields = {
        { "version", 0 },
        { "entry count", 4 },
        { "first size", table + 64 },
        { "first offset", table + 68 },
        { "second size", rec1 + 64 },
        { "second offset", rec1 + 68 },
    };
    const auto good = smallArchive(4);
    const auto fileSize = (int32_t) good.size();
    // Negative values, huge values and the values right at the file's length. A count equal to the
    // file size is already impossible, since each record alone needs 72 bytes.
    const std::vector<int32_t> extremes = {
        INT32_MIN, -1, INT32_MAX, INT32_MAX - 3, fileSize, fileSize + 1, 0x10000000
    };

    TempFolder tmp;
    AttentionRecorder rec;
    for (const auto& field : fields)
        for (int32_t value : extremes)
        {
            // Start again from the good bytes so that exactly one field is wrong in each round.
            auto bytes = good;
            putLE32(bytes, field.offset, value);
            EXPECT_FALSE(opensValid(tmp, bytes)) << field.what << " = " << value;
        }
}

TEST(SaDamaged, DataPastTheEndByOneByteIsRefused)
{
    TempFolder tmp;
    AttentionRecorder rec;
    auto bytes = smallArchive(4);
    // The third record starts at 164 + 144 = 308, so its size field is at 372. Its data reaches
    // the end of the file, which is why one more byte is too many.
    const size_t last = 164 + 2 * 72;
    putLE32(bytes, last + 64, le32(bytes, last + 64) + 1);
    EXPECT_FALSE(opensValid(tmp, bytes));
    // Restoring the size must make the archive open again, which shows that the single extra byte
    // caused the refusal.
    putLE32(bytes, last + 64, le32(bytes, last + 64) - 1);
    EXPECT_TRUE(opensValid(tmp, bytes));
}

TEST(SaDamaged, SizeAndOffsetThatOverflowTogetherAreRefused)
{
    TempFolder tmp;
    AttentionRecorder rec;
    auto bytes = smallArchive(4);
    // Added in 32 bits, the two values wrap to -2, which would pass a plain "end is within the
    // file" comparison. The bounds check must not rely on such a sum.
    putLE32(bytes, 164 + 64, INT32_MAX);
    putLE32(bytes, 164 + 68, INT32_MAX);
    EXPECT_FALSE(opensValid(tmp, bytes));
}

TEST(SaDamaged, NamesAreBoundedByTheirField)
{
    TempFolder tmp;
    AttentionRecorder rec;
    // A name field without any zero byte: the name is the whole field.
    auto bytes = buildRawArchive(4, { { std::string(60, 'n'), "d" } });
    const auto f = tmp / "names.sa";
    writeBytes(f, bytes.data(), bytes.size());
    jSimpleArchive a(f.getFullPathName());
    ASSERT_TRUE(a.isValid());
    // With no zero byte to stop at, the reader has to end the name by the field's length.
    EXPECT_EQ(a.getEntries()[0].name, juce::String(std::string(60, 'n')));
    EXPECT_EQ(a.loadText(a.getEntries()[0].name), "d");
}

TEST(SaDamaged, NamesThatAreNotUtf8AreRefused)
{
    TempFolder tmp;
    AttentionRecorder rec;
    // Invalid byte, cut-off sequence, overlong "/", a surrogate, above U+10FFFF.
    for (const std::string& name : { std::string("bad\xff"), std::string("cut\xe2\x82"),
                                     std::string("..\xc0\xaf"
                                                 "x"),
                                     std::string("\xed\xa0\x80"), std::string("\xf4\x90\x80\x80") })
        EXPECT_FALSE(opensValid(tmp, buildRawArchive(4, { { name, "x" } })));
}

TEST(SaDamaged, RefusedArchiveStillAnswersFromItsFallback)
{
    TempFolder tmp;
    AttentionRecorder rec;
    const auto fbBytes = buildRawArchive(4, { { "gui/knob.png", "fallback" } });
    writeBytes(tmp / "fb.sa", fbBytes.data(), fbBytes.size());
    // Declared before the broken archive so that it is destroyed after it; the link set below does
    // not own it.
    jSimpleArchive fb((tmp / "fb.sa").getFullPathName());

    auto bytes = smallArchive(4);
    putLE32(bytes, 4, INT32_MAX);
    writeBytes(tmp / "broken.sa", bytes.data(), bytes.size());
    jSimpleArchive broken((tmp / "broken.sa").getFullPathName());
    broken.setFallbackArchive(&fb, false);
    EXPECT_TRUE(broken.hasOpenFailed());
    EXPECT_EQ(broken.getEntryCount(), 0);
    // The entry count covers only the archive's own table, while loading still goes on to the
    // fallback.
    EXPECT_EQ(broken.loadText("gui/knob.png"), "fallback");
}
