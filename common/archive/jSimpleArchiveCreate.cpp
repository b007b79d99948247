/*
 * Gathers whole files in memory and writes them as one archive: a start block, a table of
 * fixed-size records, then the data. Adding a file derives its entry name from its path below a
 * base folder, and a folder is added file by file through the same method. A failed read is
 * remembered in a flag, and finishing then skips the write. Writing picks one record layout for
 * all entries and checks the total size before it touches the output. The table and the data must
 * be written in the same order, because the offsets are summed up ahead of the data.
 */
#include "common/archive/jSimpleArchiveCreate.h"

#include "common/archive/buildnumber.h"
#include "common/archive/fileutil.h"
#include "common/archive/sa_format.h"

namespace
{
// The closing slash makes a base match whole folder names only: "/a/skin/" is not found in
// "/a/skin2/k.png".
juce::String withTrailingSlash(juce::String path)
{
    path = path.replaceCharacter('\\', '/');
    if (! path.endsWithChar('/'))
        path << "/";
    return path;
}

// The UTF-8 bytes of name, at most maxBytes, never ending inside a character.
std::string cutUtf8(const juce::String& name, int maxBytes)
{
    std::string bytes = name.toStdString();
    if ((int) bytes.size() <= maxBytes)
        return bytes;
    size_t end = (size_t) maxBytes;
    // bytes[end] is the first byte dropped. While it is a continuation byte the cut lies inside a
    // character, so it moves back to the lead byte. Cutting "abé" (4 bytes) to 3 sees the second
    // byte of "é", steps back to 2 and leaves "ab".
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.substr(0, end);
}

// Writes the lowest byte first whatever the machine's byte order. The value must fit 32 bits,
// which writeArchive ensures by its size check beforehand.
void putLE32(char* p, juce::int64 v)
{
    const auto u = (uint32_t) (int32_t) v;
    p[0] = (char) (u & 0xff);
    p[1] = (char) ((u >> 8) & 0xff);
    p[2] = (char) ((u >> 16) & 0xff);
    p[3] = (char) ((u >> 24) & 0xff);
}

constexpr juce::int64 maxArchiveBytes = 0x7fffffff;   // offsets and sizes are signed 32-bit
} // namespace

jSimpleArchiveCreate::jSimpleArchiveCreate(const juce::String& path) : outputPath(path) {}

jSimpleArchiveCreate::~jSimpleArchiveCreate()
{
    finish();
}

bool jSimpleArchiveCreate::addFolder(const juce::String& folder, const juce::String& prefix)
{
    const auto dir = fileFromPath(folder);
    if (! dir.isDirectory())
    {
        addFailed = true;
        return false;
    }

    // Its failure is shown to the user and does not stop the packing.
    updateFolderBuildNumber(folder);

    const auto base = withTrailingSlash(dir.getFullPathName());
    bool ok = true;
    // One failing file does not stop the loop, so the remaining files are still collected.
    for (const auto& f : dir.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
        if (! addFile(f.getFullPathName(), base, prefix))
            ok = false;
    return ok;
}

bool jSimpleArchiveCreate::addFile(const juce::String& file, const juce::String& baseFolder, const juce::String& prefix)
{
    const auto base = withTrailingSlash(fileFromPath(baseFolder).getFullPathName());
    const auto path = file.replaceCharacter('\\', '/');
    const auto relative = path.contains(base) ? path.fromFirstOccurrenceOf(base, false, false) : juce::String();

    // Only the part below the base is tested, so a base folder that itself lies under such a name
    // is still packed.
    if (relative.containsIgnoreCase(".svn/") || relative.containsIgnoreCase("[nopack]"))
        return true;   // left out on purpose

    // Unlike a read error this leaves addFailed alone, so finish() can still write the other
    // entries.
    if (relative.isEmpty())
        return false;   // not below the base: skipped, nothing to name it by

    const auto f = fileFromPath(file);
    Entry e;
    juce::FileInputStream in(f);
    // The limit is tested before the memory is allocated, and it keeps the int cast of the length
    // below in range.
    if (! in.openedOk() || in.getTotalLength() > maxArchiveBytes)
    {
        addFailed = true;
        return false;
    }
    const auto length = (size_t) in.getTotalLength();
    e.data.setSize(length);
    if (length > 0 && in.read(e.data.getData(), length) != (int) length)
    {
        addFailed = true;
        return false;
    }

    // With base "/a/skin/" and prefix "gui", "/a/skin/img/k.png" is stored as "gui/img/k.png".
    e.name = prefix.isNotEmpty() ? withTrailingSlash(prefix) + relative : relative;
    entries.push_back(std::move(e));
    return true;
}

bool jSimpleArchiveCreate::finish()
{
    if (finished)
        return result;
    finished = true;
    // An empty output path counts as success even after a failed add. The entries are freed
    // whatever the outcome, so a failed write cannot be repeated.
    result = outputPath.isEmpty() || (! addFailed && writeArchive(outputPath, entries));
    entries.clear();
    entries.shrink_to_fit();
    return result;
}

bool jSimpleArchiveCreate::writeArchive(const juce::String& outputPath, const std::vector<Entry>& entries)
{
    if (outputPath.isEmpty())
        return false;

    // A single name that is too long switches every record to the long layout, since all records
    // share one size.
    bool fitsShort = true;
    for (const auto& e : entries)
        if ((int) e.name.getNumBytesAsUTF8() > jSaFormat::shortNameMaxBytes)
            fitsShort = false;

    const int version = fitsShort ? jSaFormat::shortVersion : jSaFormat::longVersion;
    const int record = jSaFormat::recordSize(version);
    const int nameField = jSaFormat::nameFieldSize(version);
    const int maxName = fitsShort ? jSaFormat::shortNameMaxBytes : jSaFormat::longNameMaxBytes;

    const juce::int64 count = (juce::int64) entries.size();
    // Summed in 64 bits so that the comparison with the limit cannot itself overflow.
    juce::int64 total = jSaFormat::startBytes + jSaFormat::writtenHeaderBlock + count * record;
    for (const auto& e : entries)
        total += (juce::int64) e.data.getSize();
    if (count > std::numeric_limits<int>::max() || total > maxArchiveBytes)
        return false;

    jSafeFileWriter out(fileFromPath(outputPath));
    if (! out.openedOk())
        return false;

    char start[jSaFormat::startBytes + jSaFormat::writtenHeaderBlock] = {};
    putLE32(start, version);
    putLE32(start + 4, count);
    bool ok = out.write(start, sizeof(start));

    // Table and data run from the last collected entry to the first.
    juce::int64 offset = jSaFormat::startBytes + jSaFormat::writtenHeaderBlock + count * record;
    std::vector<char> rec((size_t) record);
    for (auto it = entries.rbegin(); ok && it != entries.rend(); ++it)
    {
        // Clears what the previous record left behind, so a shorter name is followed by zeros. The
        // copy stops one byte before the end of the field to keep a terminating zero.
        std::fill(rec.begin(), rec.end(), 0);
        const auto name = cutUtf8(it->name, maxName);
        memcpy(rec.data(), name.data(), std::min(name.size(), (size_t) nameField - 1));
        // The last eight bytes of a record are the size and then the offset, counted from the
        // start of the file. If A (10 bytes) and then B (20 bytes) were collected, B gets the
        // first data offset and A the one 20 bytes later.
        putLE32(rec.data() + record - 8, (juce::int64) it->data.getSize());
        putLE32(rec.data() + record - 4, offset);
        offset += (juce::int64) it->data.getSize();
        ok = out.write(rec.data(), rec.size());
    }
    for (auto it = entries.rbegin(); ok && it != entries.rend(); ++it)
        ok = out.write(it->data.getData(), it->data.getSize());

    // After any failed write, commit() is not reached.
    return ok && out.commit();
}
