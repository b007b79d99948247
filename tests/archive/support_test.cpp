#include "test_support.h"

#include "tests/support/temp_folder.h"
#include <array>

namespace twtest
{
TempFolder::TempFolder()
{
    folder = makeTestFolder("tw_archive_test_");
}

TempFolder::~TempFolder()
{
    // Links made by the tests are removed, not followed.
    folder.deleteRecursively(false);
}

AttentionRecorder::AttentionRecorder(bool a, bool d) : answer(a), defer(d)
{
    // The hook holds this object's address, so a recorder must stay where it was built until its
    // destructor replaces the hook. Both flags are read per box, so a test may change them midway.
    setAttentionTestHook([this](const jAttentionRequest& req, std::function<void(bool)> reply) {
        requests.push_back(req);
        if (! req.isQuestion)
            return;
        if (defer)
            pendingAnswers.push_back(std::move(reply));
        else
            reply(answer);
    });
}

AttentionRecorder::~AttentionRecorder()
{
    // Puts back the default hook, not whichever was set before, so an outer recorder would stop
    // recording once an inner one ends.
    installDefaultAttentionHook();
}

int AttentionRecorder::countMessagesStartingWith(const juce::String& start) const
{
    int n = 0;
    for (const auto& r : requests)
        if (r.message.startsWith(start))
            ++n;
    return n;
}

void installDefaultAttentionHook()
{
    setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)> reply) { reply(false); });
}

void writeBytes(const juce::File& f, const void* data, size_t size)
{
    f.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so old content has to go first.
    f.deleteFile();
    juce::FileOutputStream out(f);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(out.openedOk()) << f.getFullPathName();
    if (size > 0)
        out.write(data, size);
    out.flush();
}

void writeText(const juce::File& f, const std::string& text)
{
    writeBytes(f, text.data(), text.size());
}

std::vector<uint8_t> readBytes(const juce::File& f)
{
    juce::MemoryBlock mb;
    // The result is ignored: a missing file gives an empty vector, just like an empty file.
    f.loadFileAsData(mb);
    auto* p = static_cast<const uint8_t*>(mb.getData());
    return std::vector<uint8_t>(p, p + mb.getSize());
}

int32_t le32(const std::vector<uint8_t>& b, size_t o)
{
    // INT32_MIN marks a read past the end, the same value a stored 0x80000000 gives.
    if (o + 4 > b.size())
        return INT32_MIN;
    return (int32_t) ((uint32_t) b[o] | ((uint32_t) b[o + 1] << 8) | ((uint32_t) b[o + 2] << 16)
                      | ((uint32_t) b[o + 3] << 24));
}

// Writes in place without growing the vector, so o + 4 must lie within it.
void putLE32(std::vector<uint8_t>& b, size_t o, int32_t v)
{
    const auto u = (uint32_t) v;
    for (int i = 0; i < 4; ++i)
        b[o + (size_t) i] = (uint8_t) (u >> (8 * i));
}

std::vector<uint8_t> buildRawArchive(int version, const std::vector<RawEntry>& entries)
{
    // With version 1 and entries of 3 and 5 bytes, data starts at 8 + 0 + 2 * 72 = 152; the stored
    // offsets are 152 and 155, and the file is 160 bytes long.
    const size_t header = version == 1 ? 0 : version == 2 ? 148 : 156;
    const size_t record = version == 3 ? 264 : 72;
    const size_t nameField = record - 12;
    std::vector<uint8_t> out(8 + header + entries.size() * record, 0);
    putLE32(out, 0, version);
    putLE32(out, 4, (int32_t) entries.size());
    size_t offset = out.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const size_t r = 8 + header + i * record;
        // Longer names are cut to the field, and one that fills it has no terminating zero.
        memcpy(out.data() + r, entries[i].name.data(), std::min(entries[i].name.size(), nameField));
        putLE32(out, r + record - 8, (int32_t) entries[i].data.size());
        putLE32(out, r + record - 4, (int32_t) offset);
        offset += entries[i].data.size();
    }
    for (const auto& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

juce::Image solidImage(int w, int h, juce::Colour c)
{
    juce::Image img(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    img.clear(img.getBounds(), c);
    return img;
}

std::string pngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

std::string jpegBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

std::array<int, 4> pixelBytes(const juce::Image& image, int x, int y)
{
    juce::Image::BitmapData bd(image, x, y, 1, 1);
    const uint8_t* p = bd.getPixelPointer(0, 0);
    return { p[juce::PixelARGB::indexB], p[juce::PixelARGB::indexG], p[juce::PixelARGB::indexR],
             p[juce::PixelARGB::indexA] };
}

// Stores the values as given, without premultiplying: half-transparent full red is r 128, a 128.
// The image must be ARGB.
void setPixelBytes(juce::Image& image, int x, int y, int r, int g, int b, int a)
{
    juce::Image::BitmapData bd(image, x, y, 1, 1, juce::Image::BitmapData::writeOnly);
    uint8_t* p = bd.getPixelPointer(0, 0);
    p[juce::PixelARGB::indexR] = (uint8_t) r;
    p[juce::PixelARGB::indexG] = (uint8_t) g;
    p[juce::PixelARGB::indexB] = (uint8_t) b;
    p[juce::PixelARGB::indexA] = (uint8_t) a;
}

namespace
{
// No test may ever wait for a click: a hook is in place before the first test.
class AttentionEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { installDefaultAttentionHook(); }
    void TearDown() override { setAttentionTestHook({}); }
};

// Runs during static initialisation, ahead of the test run; GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new AttentionEnvironment);
}   // namespace
}   // namespace twtest
