/*
 * Serves named entries from a packed file or a plain folder through one interface, and passes a
 * lookup that misses on to a chain of fallback archives. Opening a packed file loads just its
 * entry table; the data are read from disk again at each request, using the stored path and
 * offsets. The folder variant keeps no table and resolves names on disk at each call. The loading
 * methods build on createInputStream, which already walks the chain. An archive is opened once and
 * takes one fallback, so later calls of either kind are ignored.
 */
#include "common/archive/jSimpleArchive.h"
#include <cstdio>
#include "common/archive/safevaluetree.h"

#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/sa_format.h"

#include <atomic>

namespace
{
juce::String slashes(const juce::String& name)
{
    return name.replaceCharacter('\\', '/');
}

// Drops the characters that file names must not hold; a drive prefix stays.
juce::String legalPathName(const juce::String& path)
{
    static const juce::String illegal("\"@#,;:<>*^|?");
    juce::String keep, rest = path;
    // The colon is in the illegal set, so the drive prefix is set aside before the rest is
    // cleaned: "C:/a:b.sa" becomes "C:/ab.sa".
    if (path.length() >= 2 && juce::CharacterFunctions::isLetter(path[0]) && path[1] == ':')
    {
        keep = path.substring(0, 2);
        rest = path.substring(2);
    }
    // The cut to 1024 characters also makes an overlong path differ from the given one, which
    // leads open() to ask the user.
    return (keep + rest.removeCharacters(illegal)).substring(0, 1024);
}

// Keeps the characters of text that occur nowhere in chars. open() uses it to name what was
// dropped: "a#b.sa" against "ab.sa" gives "#".
juce::String removeCharactersOf(const juce::String& text, const juce::String& chars)
{
    juce::String out;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! chars.containsChar(c))
            out += juce::String::charToString(c);
    }
    return out;
}

int readLE32(const char* p)
{
    return (int) juce::ByteOrder::littleEndianInt(p);
}

// An entry name that stays inside the folder it is written into.
bool isSafeRelativeName(const juce::String& name)
{
    // Expects "/" as the separator, so callers convert backslashes first. "a/../b", "a//b", "/a"
    // and "C:a" are all refused.
    if (name.isEmpty() || name.startsWithChar('/'))
        return false;
    if (name.length() >= 2 && name[1] == ':')
        return false;
    juce::StringArray parts;
    parts.addTokens(name, "/", "");
    if (parts.isEmpty())
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

// Refuses to write through a symbolic link below the destination folder.
bool pathHasLinkBelow(const juce::File& target, const juce::File& root)
{
    // Climbs from the target's folder up to the root. Neither the root nor the target itself is
    // tested.
    for (auto dir = target.getParentDirectory(); dir != root && dir.isAChildOf(root); dir = dir.getParentDirectory())
        if (dir.isSymbolicLink())
            return true;
    return false;
}
}   // namespace

//==============================================================================
jSimpleArchive::jSimpleArchive() = default;

jSimpleArchive::jSimpleArchive(const juce::String& p)
{
    open(p);
}

jSimpleArchive::~jSimpleArchive()
{
    // An owned fallback deletes its own owned fallback in turn. One that is not owned must outlive
    // this archive, since only a raw pointer is held.
    if (ownsFallback)
        delete fallback;
}

void jSimpleArchive::resetFailedOpenNotice()
{
    resetSharedFileProblems();
}

bool jSimpleArchive::isFolder() const
{
    return false;
}

juce::String jSimpleArchive::getPath() const
{
    return path;
}

bool jSimpleArchive::isValid() const
{
    // An archive that opened well but has no entries counts as invalid too.
    return ! openFailed && ! entries.empty();
}

void jSimpleArchive::open(const juce::String& given)
{
    // The first call fixes the path, even if reading then fails or the user is still being asked;
    // a later call does nothing.
    if (path.isNotEmpty())
        return;

    const auto legal = legalPathName(given);
    path = legal;
    if (legal == given)
    {
        readArchiveFile();
        return;
    }

    const auto text = "File: " + given + "\nmay have illegal characters: " + removeCharactersOf(given, legal)
                      + " Do you want to open anyway?";
    // The answer may arrive after this archive is gone. The callback holds a weak reference to
    // lifeToken and tests it before it touches any member. Until the user agrees, no entries are
    // read.
    std::weak_ptr<char> alive = lifeToken;
    showAttentionQuestion(text, "Open anyway", "Cancel", {}, [this, alive, given](bool openAnyway) {
        if (! openAnyway || alive.expired())
            return;
        path = given;
        readArchiveFile();
    });
}

void jSimpleArchive::refuse(const juce::String& why)
{
    openFailed = true;
    openError = why;
    // With no entries left, isValid() is false and each lookup goes straight to the fallback.
    entries.clear();

    // told as every damaged file of the shared data folder is: each once on stderr, the first
    // of the run in a box
    if (path.endsWithIgnoreCase(".sa"))
        reportSharedFileProblem(fileFromPath(path).getFullPathName(),
                                "could not be read (" + why
                                    + "): the program may not function properly until it is restored.");
}

// Reads the header and the whole entry table. Every count, size and offset is
// checked against the bytes the file really holds before it is used, so a damaged
// or hostile file is refused instead of being read out of range.
void jSimpleArchive::readArchiveFile()
{
    entries.clear();
    juce::FileInputStream in(fileFromPath(path));
    if (path.isEmpty() || ! in.openedOk())
    {
        // A file that cannot be opened is only recorded here; unlike refuse(), this path reports
        // nothing to the user.
        openFailed = true;
        openError = "the file cannot be opened";
        return;
    }

    const juce::int64 fileSize = in.getTotalLength();
    char start[jSaFormat::startBytes];
    if (fileSize < jSaFormat::startBytes || in.read(start, jSaFormat::startBytes) != jSaFormat::startBytes)
        return refuse("the file is too short to be an archive");

    const int version = readLE32(start);
    const int count = readLE32(start + 4);
    const int headerBlock = jSaFormat::headerBlockSize(version);
    // A negative block size marks an unknown version. This has to be settled first, because the
    // record and name sizes below depend on the version.
    if (headerBlock < 0)
        return refuse("unknown format version " + juce::String(version));
    formatVersion = version;

    if (count < 0)
        return refuse("negative entry count " + juce::String(count));

    const int record = jSaFormat::recordSize(version);
    // Computed in 64 bits, as count times record could overflow an int and slip past the
    // comparison. The test also comes before the table is allocated, so a false count cannot ask
    // for more memory than the file is long.
    const juce::int64 tableStart = jSaFormat::startBytes + headerBlock;
    const juce::int64 tableBytes = (juce::int64) count * record;
    if (tableStart + tableBytes > fileSize)
        return refuse("the entry table (" + juce::String(count) + " entries) does not fit in the file");

    juce::MemoryBlock table;
    if (tableBytes > 0)
    {
        table.setSize((size_t) tableBytes);
        if (! in.setPosition(tableStart) || in.read(table.getData(), (size_t) tableBytes) != tableBytes)
            return refuse("the entry table cannot be read");
    }

    const int nameField = jSaFormat::nameFieldSize(version);
    std::vector<Entry> read;
    read.reserve((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const char* rec = static_cast<const char*>(table.getData()) + (size_t) i * (size_t) record;
        int nameLen = 0;
        // A name shorter than its field ends at a zero byte; one that fills the field has none, so
        // the field size bounds the loop.
        while (nameLen < nameField && rec[nameLen] != 0)
            ++nameLen;
        if (! isStrictUtf8(rec, (size_t) nameLen))
            return refuse("entry " + juce::String(i) + " has a name that is not UTF-8");

        Entry e;
        e.name = juce::String::fromUTF8(rec, nameLen);
        // Size and offset are the last eight bytes of a record, whatever the length of the name
        // field.
        e.size = readLE32(rec + record - 8);
        e.offset = readLE32(rec + record - 4);
        // The sum is taken in 64 bits: offset 2147483647 plus size 1 would overflow an int. One
        // bad entry refuses the whole archive.
        if (e.size < 0 || e.offset < 0 || (juce::int64) e.offset + e.size > fileSize)
            return refuse("the data of entry " + juce::String(i) + " lie outside the file");
        read.push_back(std::move(e));
    }

    // The table is built in a local vector and handed over only when each record has passed, so a
    // half-read table is never visible.
    entries = std::move(read);
    openFailed = false;
    openError.clear();
}

const jSimpleArchive::Entry* jSimpleArchive::findEntry(const juce::String& name) const
{
    // The name must match exactly, case included, although findEntries ignores case. Among
    // duplicates the first in the table wins.
    for (const auto& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

std::unique_ptr<juce::InputStream> jSimpleArchive::createInputStream(const juce::String& name) const
{
    if (const auto* e = findEntry(name))
    {
        // The whole entry is copied into memory, so the returned stream needs neither the file nor
        // this archive. A listed entry that is empty or cannot be read gives an empty stream, not
        // null, and the fallback is not asked.
        juce::MemoryBlock data;
        juce::FileInputStream in(fileFromPath(path));
        if (in.openedOk() && e->size > 0 && in.setPosition(e->offset))
        {
            // The file may have changed since it was opened; read what is there.
            const auto available = juce::jmax((juce::int64) 0, in.getTotalLength() - e->offset);
            const auto want = (size_t) juce::jmin((juce::int64) e->size, available);
            data.setSize(want);
            const auto got = in.read(data.getData(), want);
            data.setSize((size_t) juce::jmax(0, got));
        }
        return std::make_unique<juce::MemoryInputStream>(std::move(data));
    }
    return fallback != nullptr ? fallback->createInputStream(name) : nullptr;
}

bool jSimpleArchive::exists(const juce::String& name) const
{
    if (findEntry(slashes(name)) != nullptr)
        return true;
    return fallback != nullptr && fallback->exists(name);
}

void jSimpleArchive::findEntries(const juce::String& pattern, juce::StringArray& result, bool recursive) const
{
    // The pattern is tested against the full stored name, so "*.png" also finds "a/b.png" and the
    // recursive flag matters only to the fallback. Names already found are not added again,
    // whatever their case.
    for (const auto& e : entries)
        if (e.name.matchesWildcard(pattern, true))
            result.addIfNotAlreadyThere(e.name, true);
    if (fallback != nullptr)
        fallback->findEntries(pattern, result, recursive);
}

//==============================================================================
bool jSimpleArchive::chainContains(const jSimpleArchive* archive) const
{
    for (auto* a = this; a != nullptr; a = a->fallback)
        if (a == archive)
            return true;
    return false;
}

void jSimpleArchive::setFallbackArchive(jSimpleArchive* archive, bool owns)
{
    // A fallback whose chain already leads back here would make lookups run in circles. When the
    // call is refused, ownership is not taken either.
    if (fallback != nullptr || archive == nullptr || archive->chainContains(this))
        return;
    fallback = archive;
    ownsFallback = owns;
}

void jSimpleArchive::appendFallbackArchive(jSimpleArchive* first, jSimpleArchive* archive, bool owns)
{
    if (first == nullptr || archive == nullptr)
        return;
    // Goes to the end of the chain because an archive that already has a fallback accepts no
    // other.
    auto* last = first;
    while (last->fallback != nullptr)
        last = last->fallback;
    last->setFallbackArchive(archive, owns);
}

double jSimpleArchive::getGuiScale() const
{
    // 1.0 doubles as "not set": an archive at 1.0 with a fallback at 2.0 reports 2.0.
    if (guiScale != 1.0)
        return guiScale;
    return fallback != nullptr ? fallback->getGuiScale() : 1.0;
}

//==============================================================================
std::unique_ptr<juce::InputStream> jSimpleArchive::openFirstOf(const juce::StringArray& names) const
{
    // Each name is tried through the whole chain before the next, so the first name found in a
    // fallback beats the second name found here.
    for (const auto& n : names)
        if (auto s = createInputStream(n))
            return s;
    return nullptr;
}

bool jSimpleArchive::loadEntryData(const juce::String& name, juce::MemoryBlock& out) const
{
    const auto n = slashes(name);
    if (auto s = createInputStream(n))
    {
        // readIntoMemoryBlock appends, so old contents must go first. When no archive has the
        // entry, out keeps what it held.
        out.reset();
        s->readIntoMemoryBlock(out);
        return true;
    }
    return fallback != nullptr && fallback->loadEntryData(name, out);
}

juce::String jSimpleArchive::loadText(const juce::String& name) const
{
    juce::MemoryBlock data;
    if (auto s = createInputStream(slashes(name)))
    {
        s->readIntoMemoryBlock(data);
        return decodeTextBytes(data);
    }
    return fallback != nullptr ? fallback->loadText(name) : juce::String();
}

juce::StringArray jSimpleArchive::loadLines(const juce::String& name) const
{
    if (auto s = createInputStream(slashes(name)))
    {
        juce::MemoryBlock data;
        s->readIntoMemoryBlock(data);
        const auto text = decodeTextBytes(data);
        juce::StringArray lines;
        // Text "a" followed by two line breaks splits into "a" and two empty lines; one of these
        // is removed below.
        lines.addLines(text);
        // A final line break ends the last line; it does not start another.
        if (! lines.isEmpty() && lines[lines.size() - 1].isEmpty() && (text.endsWithChar('\n') || text.endsWithChar('\r')))
            lines.remove(lines.size() - 1);
        return lines;
    }
    return fallback != nullptr ? fallback->loadLines(name) : juce::StringArray();
}

juce::ValueTree jSimpleArchive::loadValueTree(const juce::String& name) const
{
    // entries are outside data: the framework's reader trusts the counts inside
    juce::ValueTree tree;
    juce::MemoryBlock data;
    if (loadEntryData(name, data))
        tree = readCheckedValueTree(data.getData(), data.getSize());
    // The chain was already searched for the entry, so this step is for one that was found but
    // holds no valid tree: the fallback may have a usable entry of the same name.
    if (tree.isValid() || fallback == nullptr)
        return tree;
    return fallback->loadValueTree(name);
}

void jSimpleArchive::getTopLevelFolders(juce::StringArray& result) const
{
    result.clear();
    // Only this archive's own entries count, and names without "/" are passed over. "a/b.png" and
    // "a/c/d.png" give "a" once, while "A" would be a separate folder.
    for (const auto& e : entries)
        if (e.name.containsChar('/'))
            result.addIfNotAlreadyThere(e.name.upToFirstOccurrenceOf("/", false, false), false);
}

bool jSimpleArchive::extractFolderTo(const juce::String& destination, const juce::String& newTop,
                                     const juce::String& topToRename) const
{
    auto dest = slashes(destination);
    if (! dest.endsWithChar('/'))
        dest << "/";
    const auto root = fileFromPath(dest);
    if (root == juce::File())
        return false;

    // Decide every target first: one bad name refuses the whole archive.
    std::vector<std::pair<const Entry*, juce::File>> plan;
    for (const auto& e : entries)
    {
        auto name = slashes(e.name);
        if (newTop.isNotEmpty() && name.containsChar('/'))
        {
            // With newTop "new" and topToRename "old", "old/a.png" becomes "new/a.png" and
            // "other/b.png" stays. An empty topToRename renames every top folder.
            const auto first = name.upToFirstOccurrenceOf("/", false, false);
            if (topToRename.isEmpty() || topToRename == first)
                name = newTop + name.fromFirstOccurrenceOf("/", true, false);
        }
        // The name is converted and checked after renaming, because newTop comes from the caller
        // and may hold separators or ".." itself.
        name = slashes(name);
        if (! isSafeRelativeName(name))
            return false;
        const auto target = root.getChildFile(name);
        if (! target.isAChildOf(root))
            return false;
        plan.emplace_back(&e, target);
    }

    // All or nothing: every entry is written into a staging folder beside the
    // destination first; only a complete set is moved into place.
    for (const auto& [e, target] : plan)
        if (pathHasLinkBelow(target, root) || target.isDirectory())
            return false;
    const auto parent = root.getParentDirectory();
    if (! parent.createDirectory())
        return false;
    // Staging in the destination's parent folder lets the finished files be moved by renaming, and
    // the name is chosen so that it meets no existing folder.
    const auto staging = parent.getNonexistentChildFile("." + root.getFileName() + ".extract", "", false);
    if (! staging.createDirectory())
        return false;
    // The destructor removes the staging folder on every return from here on. After a successful
    // move of the whole folder, nothing is left at the old path to delete.
    struct dropStaging
    {
        juce::File folder;
        ~dropStaging() { folder.deleteRecursively(); }
    } drop { staging };

    std::vector<std::pair<juce::File, juce::File>> moves;   // staged file, target
    for (const auto& [e, target] : plan)
    {
        juce::MemoryBlock data;
        if (auto s = createInputStream(e->name))
            s->readIntoMemoryBlock(data);
        else if (fallback == nullptr || ! fallback->loadEntryData(e->name, data))
            continue;
        const auto staged = staging.getChildFile(target.getRelativePathFrom(root));
        if (! staged.getParentDirectory().createDirectory()
            || ! replaceFileWithData(staged, data.getData(), data.getSize()))
            return false;
        moves.emplace_back(staged, target);
    }

    // A new destination appears in one step by renaming the staging folder. An existing one is
    // merged file by file, and files the archive does not name stay.
    if (! root.exists())
        return staging.moveFileTo(root);
    for (const auto& [staged, target] : moves)
        if (! target.getParentDirectory().createDirectory()
            || std::rename(staged.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return false;
    return true;
}

//==============================================================================
jSimpleArchiveDirectory::jSimpleArchiveDirectory() = default;

jSimpleArchiveDirectory::jSimpleArchiveDirectory(const juce::String& p)
{
    open(p);
}

jSimpleArchiveDirectory::~jSimpleArchiveDirectory() = default;

void jSimpleArchiveDirectory::open(const juce::String& p)
{
    if (folderPath.isNotEmpty())
        return;
    folderPath = p;
    folder = fileFromPath(p);
}

bool jSimpleArchiveDirectory::isValid() const
{
    // Asked of the disk at each call, so the answer can change. An empty folder is valid, unlike a
    // packed archive without entries.
    return folder != juce::File() && folder.isDirectory();
}

juce::File jSimpleArchiveDirectory::resolve(const juce::String& name) const
{
    if (folder == juce::File())
        return {};
    // Names use "/" between levels; "\" is a separator as well, as on Windows.
    auto n = slashes(name);
    // getChildFile takes an absolute path as it stands, so leading separators are stripped to keep
    // "/a.png" relative to the folder. Names that climb out with ".." fail the child test below
    // and yield an empty File.
    while (n.startsWithChar('/'))
        n = n.substring(1);
    if (n.isEmpty())
        return {};
    const auto f = folder.getChildFile(n);
    return f.isAChildOf(folder) ? f : juce::File();
}

std::unique_ptr<juce::InputStream> jSimpleArchiveDirectory::createInputStream(const juce::String& name) const
{
    const auto f = resolve(name);
    if (f != juce::File() && f.existsAsFile())
    {
        auto s = std::make_unique<juce::FileInputStream>(f);
        // A file that exists but cannot be opened falls through to the fallback, where a packed
        // archive would return an empty stream.
        if (s->openedOk())
            return s;
    }
    return getFallbackArchive() != nullptr ? getFallbackArchive()->createInputStream(name) : nullptr;
}

bool jSimpleArchiveDirectory::exists(const juce::String& name) const
{
    const auto f = resolve(name);
    if (f != juce::File() && f.existsAsFile())
        return true;
    return getFallbackArchive() != nullptr && getFallbackArchive()->exists(name);
}

void jSimpleArchiveDirectory::findEntries(const juce::String& pattern, juce::StringArray& result, bool recursive) const
{
    if (isValid())
    {
        // Matched here rather than by the directory walk so that case never
        // matters, as with packed archives.
        for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, recursive, "*",
                                                   juce::File::FollowSymlinks::noCycles))
            if (f.getFileName().matchesWildcard(pattern, true))
                result.addIfNotAlreadyThere(f.getRelativePathFrom(folder), true);
    }
    if (getFallbackArchive() != nullptr)
        getFallbackArchive()->findEntries(pattern, result, recursive);
}

//==============================================================================
std::unique_ptr<jSimpleArchive> openResourceArchive(const juce::String& path, jSimpleArchive* fallback)
{
    std::unique_ptr<jSimpleArchive> archive;
    const auto file = fileFromPath(path);
    const auto packed = fileFromPath(path + ".sa");

    // A folder wins over a packed file: for "skin", the folder "skin" is tried first, then
    // "skin.sa", then a plain file "skin".
    if (file != juce::File() && file.isDirectory())
    {
        archive = std::make_unique<jSimpleArchiveDirectory>();
        archive->open(path);
    }
    else if (packed != juce::File() && packed.existsAsFile())
    {
        archive = std::make_unique<jSimpleArchive>();
        archive->open(path + ".sa");
    }
    else if (file != juce::File() && file.existsAsFile())
    {
        archive = std::make_unique<jSimpleArchive>();
        archive->open(path);
        // Only a file given by its exact name must prove to be an archive. A ".sa" file that was
        // refused is still returned, so its fallback can answer lookups.
        if (! archive->isValid())
            return nullptr;
    }
    else
    {
        return nullptr;
    }

    // The fallback is not owned, so the caller must keep it alive as long as the returned archive.
    if (fallback != nullptr)
        archive->setFallbackArchive(fallback, false);
    return archive;
}
