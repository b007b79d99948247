/*
 * Lists preset banks, which are either folders or packed .sa archives, and hands out their
 * presets, data and screenshots. Lookups go through rescan, which compares the time of a marker
 * file with the one last seen and rereads both store folders only when it differs. Each bank is
 * read first, then its presets, and both are arranged by order files that are rewritten when they
 * no longer match the disk. Presets are replaced through hidden sibling folders and renames, so an
 * interrupted replacement can be completed by the next scan. The cached list and marker time are
 * shared under one lock that is taken again by nested calls.
 */
#include "common/presets/jPresetManager.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/safeimage.h"
#include "common/archive/safevaluetree.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/notifications.h"

#include <algorithm>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// The engine's own chunks; every other chunk of a preset stream is a module.
const char* const engineChunks[] = { "84c02dcccd08978e998ada8f57d922d7", "84c02dcccd08444e998ada8f574442d7",
                                     "841234cccd08444e998ada8f574442d7", "841134cc5d08484e9998da80f27444d7" };

// Names that are blank or known to the catalogue drop out, and a module listed twice is reported
// once, in the order of its first mention.
juce::StringArray notInstalled(const juce::StringArray& modules)
{
    juce::StringArray missing;
    for (const auto& m : modules)
        if (m.trim().isNotEmpty() && ! moduleCatalogue::isKnownModule(m))
            missing.addIfNotAlreadyThere(m.trim());
    return missing;
}

// A file that is missing, cannot be loaded or does not decode gives an invalid tree, so callers
// that need to tell these apart must test for the file themselves, as readMetaFile does.
juce::ValueTree readTreeFile(const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData(data))
        return {};
    return readCheckedValueTree(data.getData(), data.getSize());
}

// A bank's or preset's description that is there but does not read: the bank or preset is
// left out of the lists, and the user hears which file it was.
juce::ValueTree readMetaFile(const juce::File& file)
{
    auto tree = readTreeFile(file);
    // A folder without a description is ordinary and passes silently; only a file that exists and
    // still gives no tree is reported.
    if (! tree.isValid() && file.existsAsFile())
        reportSharedFileProblem(file.getFullPathName(),
                                "could not be read: it is damaged, so what it describes is "
                                "not listed.");
    return tree;
}

bool isSkippedFolderName(const juce::String& name, bool alsoGigs)
{
    return name.equalsIgnoreCase("customization") || name.equalsIgnoreCase("customizations")
           || (alsoGigs && name.equalsIgnoreCase("gigs"));
}

// Folders (or files) directly in a folder, sorted by name so that listings that no
// order file names come out the same on every system. Hidden names are writers' temporaries.
juce::Array<juce::File> listSorted(const juce::File& folder, int what, const juce::String& pattern = "*")
{
    auto found = folder.findChildFiles(what | juce::File::ignoreHiddenFiles, false, pattern);
    std::sort(found.begin(), found.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return found;
}

// Blank lines and repeats that differ only in case are dropped, because orderByLines compares the
// number of lines with the number of items and would otherwise see a change at every scan.
juce::StringArray cleanOrderLines(const juce::StringArray& lines)
{
    juce::StringArray out;
    for (const auto& l : lines)
        if (l.trim().isNotEmpty() && ! out.contains(l, true))
            out.add(l);
    return out;
}

bool writeOrderFile(const juce::File& file, const juce::StringArray& ids)
{
    juce::String text;
    for (const auto& id : ids)
        text << id << "\r\n";
    return replaceFileWithText(file, text);
}

// The store's order rule (presets and banks alike): the listed ones in file order,
// the others in front of them (presets) or after them (banks).
template <typename T, typename IdOf>
bool orderByLines(const juce::StringArray& rawLines, std::vector<T>& items, bool unlistedFirst, IdOf idOf)
{
    // Example with presets a, b, c and the single line "b": b is taken first, then a and c are
    // each put at the front, giving c, a, b. Banks would come out as b, a, c. Either way three
    // items against one line means the order file is out of date.
    const auto lines = cleanOrderLines(rawLines);
    std::vector<T> result, rest = std::move(items);
    for (const auto& line : lines)
        for (auto it = rest.begin(); it != rest.end(); ++it)
            if (idOf(*it).equalsIgnoreCase(line))
            {
                result.push_back(std::move(*it));
                rest.erase(it);
                // The erase has made the iterator invalid, so the loop must end here; one line
                // places one item.
                break;
            }
    if (unlistedFirst)
        for (auto& r : rest)
            result.insert(result.begin(), std::move(r));
    else
        for (auto& r : rest)
            result.push_back(std::move(r));
    // A line whose item is gone also makes the sizes differ, so true is returned for removed items
    // as well as for new ones, and the caller rewrites the file.
    bool same = result.size() == (size_t) lines.size();
    for (size_t i = 0; same && i < result.size(); ++i)
        same = idOf(result[i]).equalsIgnoreCase(lines[(int) i]);
    items = std::move(result);
    return ! same;
}

// The marker's time to the millisecond (the framework's file times keep whole
// seconds, too coarse for two processes that change the store within one second).
juce::int64 markerTimeMs(const juce::File& file)
{
    struct stat info;
    // Zero stands for "no marker" and never matches in rescan, so a marker that cannot be read
    // leads to a full scan and not to a stale list.
    if (stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
}

// Splits milliseconds into seconds and nanoseconds: 1234567 ms becomes 1234 s and 567000000 ns.
// Access and modification time are set alike.
void setMarkerTimeMs(const juce::File& file, juce::int64 ms)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t) (ms / 1000);
    times[0].tv_nsec = times[1].tv_nsec = (long) (ms % 1000) * 1000000;
    utimensat(AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
}

// A preset replacement's hidden folders beside the preset: ".<id>.part<hex>" while written,
// ".<id>.new" once complete, ".<id>.old" the preset it replaces (where no swap in one step exists).
enum class swapKind
{
    none,
    part,
    ready,
    old
};

// Splits at the last dot, so an id may itself contain dots: ".a.b.new" gives the id "a.b" and the
// kind ready. presetId may have been written even when the result is none, so use it only after
// checking the kind.
swapKind swapKindOf(const juce::File& f, juce::String& presetId)
{
    const auto name = f.getFileName();
    if (! name.startsWithChar('.') || ! f.isDirectory())
        return swapKind::none;
    const auto rest = name.substring(1);
    const int dot = rest.lastIndexOfChar('.');
    if (dot <= 0)
        return swapKind::none;
    presetId = rest.substring(0, dot);
    const auto kind = rest.substring(dot + 1);
    // The id is later joined to the bank folder as a rename target, so one that is not a plain
    // name must not get through.
    if (! isPlainFileName(presetId))
        return swapKind::none;
    if (kind == "new")
        return swapKind::ready;
    if (kind == "old")
        return swapKind::old;
    return kind.startsWith("part") ? swapKind::part : swapKind::none;
}

// The name the safe file writer gives its temporary: ".<name>.tmp<hex>".
bool isWriterTemporary(const juce::File& f)
{
    const auto name = f.getFileName();
    const int at = name.lastIndexOf(".tmp");
    // An index of 0 would mean a name that starts with ".tmp", with no file name in front of it.
    // ".meta.vt.tmp1a2b" passes: ".tmp" is found at 8 and the digits are "1a2b".
    if (! name.startsWithChar('.') || at <= 0 || ! f.existsAsFile())
        return false;
    const auto digits = name.substring(at + 4);
    return digits.isNotEmpty() && digits.length() <= 8 && digits.containsOnly("0123456789abcdef");
}

// Left behind, not being written: a writer's temporaries live for a write and an fsync.
bool isStale(const juce::File& f)
{
    // The ten seconds leave room for a write still going on in another process, whose temporary
    // must not be deleted under it.
    return juce::Time::getCurrentTime() - f.getLastModificationTime() > juce::RelativeTime::seconds(10.0);
}

// The rename happens in one step within a file system, but it fails onto a folder that has
// something in it. That is why installPresetFolder clears the ".new" and ".old" names before using
// them.
bool renamePath(const juce::File& from, const juce::File& to)
{
    return std::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

// Looks only at files directly in the folder; tidyBankFolder calls it for the bank and for each
// preset folder in turn.
void removeStaleTemporaries(const juce::File& folder)
{
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, ".*", juce::File::FollowSymlinks::no))
        if (isWriterTemporary(f) && isStale(f))
            f.deleteFile();
}

// The file with the settings prefix wins over the plain sort.txt. The name returned may not exist,
// in which case reading it gives no lines and writing to it creates it.
juce::File orderFileOf(const juce::File& folder)
{
    const auto q6 = folder.getChildFile(getSettingsPrefix() + "_sort.txt");
    return q6.existsAsFile() ? q6 : folder.getChildFile("sort.txt");
}
}   // namespace

// ---------------------------------------------------------------- helpers

bool isReadOnlyLocation(const juce::File& location)
{
    // Tests for a folder, not for write permission: a packed bank is a file and so counts as read
    // only, as does an empty or vanished location.
    return location == juce::File() || ! location.isDirectory();
}

// Accepts CR, LF and CR LF, the last as one break. "a\r\nb\n" gives "a", "b" and a final empty
// line, which users of the lines have to tolerate; an empty text gives no lines at all.
juce::StringArray splitStoreLines(const juce::String& text)
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;
    auto p = text.getCharPointer();
    juce::String current;
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && *p == '\n')
                ++p;
            lines.add(current);
            current.clear();
        }
        else
            current += juce::String::charToString(c);
    }
    lines.add(current);
    return lines;
}

juce::StringArray readStoreLines(const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData(data))
        return {};
    return splitStoreLines(decodeTextBytes(data));
}

juce::String missingModulesNote(const juce::StringArray& missing)
{
    if (missing.isEmpty())
        return {};
    return " (modules not installed: " + missing.joinIntoString(", ") + ")";
}

// Gives 32 lowercase hex digits without separators. The two masks set the version and variant bits
// of a random UUID: 0xab in byte 6 becomes 0x4b, and 0xff in byte 8 becomes 0xbf.
juce::String makePresetIdentifier()
{
    juce::uint8 b[16];
    juce::Random random;
    for (auto& x : b)
        x = (juce::uint8) random.nextInt(256);
    b[6] = (juce::uint8)((b[6] & 0x0f) | 0x40);
    b[8] = (juce::uint8)((b[8] & 0x3f) | 0x80);
    return juce::String::toHexString(b, 16, 0).toLowerCase();
}

// Walks the chunks of preset.dat and writes the ids that are not the engine's own to modules.txt,
// so later scans need not open the data. A module used twice is listed twice here;
// updateModuleList merges them. With no data, no list file is written.
juce::StringArray writePresetModuleList(const juce::File& presetFolder)
{
    juce::StringArray list;
    juce::MemoryBlock data;
    const auto file = presetFolder.getChildFile("preset.dat");
    if (! file.existsAsFile() || ! file.loadFileAsData(data) || data.getSize() == 0)
        return list;
    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    size_t pos = 0;
    const size_t size = data.getSize();
    // pos never exceeds size, so the unsigned subtraction cannot wrap, and a whole 156-byte header
    // is there to read.
    while (size - pos >= 156)
    {
        const auto* h = bytes + pos;
        if (juce::ByteOrder::littleEndianInt(h) != 0x11618925u)
            break;
        const auto id = juce::String::toHexString(h + 12, 16, 0).toLowerCase();
        if (std::find_if(std::begin(engineChunks), std::end(engineChunks), [&](const char* e) { return id == e; })
            == std::end(engineChunks))
            list.add(id);
        // Added in 64 bits, since two 32-bit lengths can overflow 32. With lengths 100 and 20 the
        // next header lies 276 bytes further on.
        const juce::uint64 skip =
            (juce::uint64) juce::ByteOrder::littleEndianInt(h + 4) + juce::ByteOrder::littleEndianInt(h + 8);
        // Compared with what is left instead of adding to pos first, so a huge length in a damaged
        // file cannot move pos past the end. The ids found so far are kept.
        if (skip > size - pos - 156)
            break;
        pos += 156 + (size_t) skip;
    }
    const auto listFile = presetFolder.getChildFile("modules.txt");
    if (! replaceFileWithText(listFile, list.joinIntoString("\r\n")))
        reportStoreWriteFailure(listFile);
    return list;
}

// Returns the newly made folder, or an empty File when it cannot be made, so the caller must check
// before writing. Only a name clash is tried again; any other error would repeat on each attempt.
juce::File makePresetPartFolder(const juce::File& bankFolder, const juce::String& presetId)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto f = bankFolder.getChildFile("." + presetId + ".part"
                                               + juce::String::toHexString(juce::Random::getSystemRandom().nextInt()));
        // mkdir fails on a name another writer took at the same moment
        if (::mkdir(f.getFullPathName().toRawUTF8(), 0777) == 0)
            return f;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// Puts a fully written part folder in the place of target. Part and target must lie in the same
// bank folder, since the steps are renames. When false is returned before part has been renamed,
// part is still there for the caller to remove.
bool installPresetFolder(const juce::File& part, const juce::File& target)
{
    const auto bank = target.getParentDirectory();
    const auto id = target.getFileName();
    // a new preset appears in one rename
    if (! target.exists())
        return renamePath(part, target);
    // A leftover under this name would make the rename below fail, so it is cleared first.
    const auto ready = bank.getChildFile("." + id + ".new");
    if (ready.exists() && ! ready.deleteRecursively())
        return false;
    // from here on the new preset is complete: a reader that finds no preset takes it
    if (! renamePath(part, ready))
        return false;
    if (::renameat2(AT_FDCWD, ready.getFullPathName().toRawUTF8(), AT_FDCWD, target.getFullPathName().toRawUTF8(),
                    RENAME_EXCHANGE)
        == 0)
    {
        ready.deleteRecursively();   // the old preset, under the temporary name
        return true;
    }
    // Only these errors mean that the exchange is not supported. Any other is a real failure: the
    // old preset has not moved, and the new copy is removed so that no later scan can install it.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    {
        ready.deleteRecursively();
        return false;
    }
    // A file system without the exchange: the old preset aside, then the new one in.
    const auto old = bank.getChildFile("." + id + ".old");
    if ((old.exists() && ! old.deleteRecursively()) || ! renamePath(target, old))
    {
        ready.deleteRecursively();
        return false;
    }
    // While target is absent, another process may run completePresetSwaps and move the ".new"
    // folder in itself. The rename then fails, but a folder at target shows that the preset is in
    // place, so this counts as success.
    if (! renamePath(ready, target) && ! target.isDirectory())
    {
        // Neither copy is at target, so the old preset goes back under its own name.
        renamePath(old, target);
        return false;
    }
    old.deleteRecursively();
    return true;
}

// Acts only where the preset's own folder is missing, so it never replaces an existing preset. If
// both ".x.new" and ".x.old" are left and x is absent, the new one becomes x and the second pass
// finds x there.
void completePresetSwaps(const juce::File& bankFolder)
{
    // the new preset first: it is complete once named so; the old one when no new one is left
    // (one listing serves both passes: a folder renamed in the first is no longer a swap folder)
    const auto hidden =
        bankFolder.findChildFiles(juce::File::findDirectories, false, ".*", juce::File::FollowSymlinks::no);
    for (const auto kind : { swapKind::ready, swapKind::old })
        for (const auto& f : hidden)
        {
            juce::String id;
            if (swapKindOf(f, id) == kind && ! bankFolder.getChildFile(id).exists())
                renamePath(f, bankFolder.getChildFile(id));
        }
}

void tidyBankFolder(const juce::File& bankFolder)
{
    // Must come before the deletion below: a stale ".new" or ".old" folder may hold the only copy
    // of its preset.
    completePresetSwaps(bankFolder);
    for (const auto& f :
         bankFolder.findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        juce::String id;
        if (swapKindOf(f, id) != swapKind::none)
        {
            // A young part folder may belong to another process that is still writing it, so it
            // stays until a later start of the store.
            if (isStale(f))
                f.deleteRecursively();
        }
        else if (! f.getFileName().startsWithChar('.'))
            removeStaleTemporaries(f);
    }
    removeStaleTemporaries(bankFolder);
}

// Deletes the folder with all it holds. A packed bank, being a file, is refused with a message and
// left alone.
bool removeBankFolder(const juce::File& location)
{
    if (location.isDirectory())
        return location.deleteRecursively();
    showAttentionBox(presetTexts::removeFolderRefused);
    return false;
}

// Keeps ids within their bank folder: "..", "a/b" and names the framework would have to alter are
// refused, so joining the id to a folder gives a direct child.
bool isPlainFileName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf("/\\:")
           && juce::File::createLegalFileName(name) == name;
}

void showPresetMessage(const juce::String& text)
{
    showNotificationMessage(nullptr, text, {}, nullptr);
}

void reportStoreWriteFailure(const juce::File& file)
{
    // a read-only folder fails at every scan: the user hears of each file once
    static std::mutex lock;
    static juce::StringArray told;
    {
        // The lock covers only the list of names and is released before the message is shown, so
        // other threads need not wait for the notification.
        const std::scoped_lock l(lock);
        if (told.contains(file.getFullPathName()))
            return;
        told.add(file.getFullPathName());
    }
    showPresetMessage(presetTexts::writeFailed + file.getFullPathName());
}

juce::String presetinfo::getDisplayName() const
{
    return displayName.isNotEmpty() ? displayName : meta["name"].toString();
}

juce::String bankinfo::getDisplayName() const
{
    return displayName.isNotEmpty() ? displayName : meta["name"].toString();
}

int bankinfo::indexOfPreset(const juce::String& presetId) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].id.equalsIgnoreCase(presetId))
            return (int) i;
    return -1;
}

// Positions outside the list give an empty id, which lets getPresetIdRelative pass any index
// without checking it.
juce::String bankinfo::getPresetIdAt(int position) const
{
    return position >= 0 && position < (int) presets.size() ? presets[(size_t) position].id : juce::String();
}

// ---------------------------------------------------------------- bank readers

bool bankinfo::readFolderBank(const juce::File& folder)
{
    meta = readMetaFile(folder.getChildFile("meta.vt"));
    // An ordinary folder without meta.vt ends here too, so location stays unset unless this really
    // is a bank.
    if (! meta.hasType("bank"))
        return false;
    location = folder;
    isFolderBank = isPresetBank = true;
    const auto list = folder.getChildFile("modules.txt");
    // updateModuleList works on location, which therefore has to be set by now. It runs only while
    // the bank has no modules.txt, and creates it.
    missingModules = notInstalled(list.existsAsFile() ? readStoreLines(list) : updateModuleList());
    return true;
}

bool bankinfo::readPackedBank(const juce::File& archiveFile)
{
    jSimpleArchive archive(archiveFile.getFullPathName());
    if (! archive.isValid())
    {
        reportSharedFileProblem(archiveFile.getFullPathName(),
                                "could not be read: the bank archive is damaged, so its presets are not listed.");
        return false;
    }
    isPacked = true;
    meta = archive.loadValueTree("meta.vt");
    if (! meta.hasType("bank"))
    {
        reportSharedFileProblem(archiveFile.getFullPathName(),
                                "could not be read: the bank's description (meta.vt) "
                                "in it is missing or damaged, so it is not listed.");
        return false;
    }
    location = archiveFile;
    isFolderBank = false;
    isPresetBank = true;
    missingModules = notInstalled(splitStoreLines(archive.loadText("modules.txt")));
    return true;
}

// Merges the presets' module lists, making those that are missing, and saves the result beside
// them. Later scans trust the saved file, so this has to be called again when the modules in use
// change. Nothing is written for a packed bank.
juce::StringArray bankinfo::updateModuleList()
{
    juce::StringArray result;
    if (isPacked)
        return result;
    for (const auto& sub : listSorted(location, juce::File::findDirectories))
    {
        const auto list = sub.getChildFile("modules.txt");
        for (const auto& m : list.existsAsFile() ? readStoreLines(list) : writePresetModuleList(sub))
            result.addIfNotAlreadyThere(m);
    }
    const auto listFile = location.getChildFile("modules.txt");
    if (! replaceFileWithText(listFile, result.joinIntoString("\r\n")))
        reportStoreWriteFailure(listFile);
    return result;
}

// Rebuilds presets from the subfolders that have a readable description. True means the order no
// longer matched and the order file was rewritten, which rescan passes on to other processes by
// touching the marker.
bool bankinfo::readFolderPresets()
{
    presets.clear();
    for (const auto& sub : listSorted(location, juce::File::findDirectories))
    {
        if (isSkippedFolderName(sub.getFileName(), false))
            continue;
        auto presetMeta = readMetaFile(sub.getChildFile("meta.vt"));
        if (! presetMeta.isValid())
            continue;
        const auto list = sub.getChildFile("modules.txt");
        presets.push_back({ sub.getFileName(),
                            {},
                            location.getFileName(),
                            false,
                            presetMeta,
                            notInstalled(list.existsAsFile() ? readStoreLines(list) : writePresetModuleList(sub)) });
    }
    const auto order = orderFileOf(location);
    const bool changed = orderByLines(readStoreLines(order), presets, true,
                                      [](const presetinfo& p) -> const juce::String& { return p.id; });
    // Writing only on a real change matters: a write at every scan would touch the marker each
    // time and set all processes rescanning in turn.
    if (! changed)
        return false;
    juce::StringArray ids;
    for (const auto& p : presets)
        ids.add(p.id);
    writeOrderFile(order, ids);
    return true;
}

// The first entry whose name ends in "sort.txt" gives the order; without one, all presets count as
// unlisted.
bool bankinfo::readPackedPresets()
{
    presets.clear();
    jSimpleArchive archive(location.getFullPathName());
    juce::StringArray tops;
    archive.getTopLevelFolders(tops);
    for (const auto& top : tops)
    {
        if (isSkippedFolderName(top, false) || ! archive.exists(top + "/meta.vt"))
            continue;
        presets.push_back({ top, {}, location.getFileName(), true, archive.loadValueTree(top + "/meta.vt") });
    }
    juce::StringArray sortEntries;
    archive.findEntries("*sort.txt", sortEntries, true);
    const auto lines = sortEntries.isEmpty() ? juce::StringArray() : splitStoreLines(archive.loadText(sortEntries[0]));
    // Nothing is written for a packed bank, so its order never counts as a change
    // that other processes must see.
    orderByLines(lines, presets, true, [](const presetinfo& p) -> const juce::String& { return p.id; });
    return false;
}

// ---------------------------------------------------------------- the store

jPresetManager::jPresetManager(juce::String folder) : sharedFolder(std::move(folder)) {}

jPresetManager::~jPresetManager() = default;

// A folder given to the constructor takes precedence over the general shared folder.
juce::File jPresetManager::getSharedFolder() const
{
    return fileFromPath(sharedFolder.isNotEmpty() ? sharedFolder : getSharedFolderPath());
}

juce::File jPresetManager::getSyncMarker() const
{
    return getPresetsFolder().getChildFile("sync.txt");
}

// The marker is an empty file, because only its modification time carries information. If the
// presets folder cannot be created or written, the marker stays absent and callers must cope with
// that.
void jPresetManager::ensureSyncMarker()
{
    if (! syncMarker.existsAsFile())
        syncMarker = getSyncMarker();
    if (! syncMarker.existsAsFile() && getPresetsFolder().createDirectory())
        replaceFileWithText(syncMarker, {});
}

void jPresetManager::touchMarker()
{
    ensureSyncMarker();
    // Never the time another process may already have seen: one millisecond on at least.
    const auto now = std::max(juce::Time::currentTimeMillis(), markerTimeMs(syncMarker) + 1);
    setMarkerTimeMs(syncMarker, now);
    // Read back, not copied from now, since a file system may store a coarser time and rescan
    // compares with what the file reports.
    lastMarkerTime = markerTimeMs(syncMarker);
}

// Zero never equals a usable marker time, so the next rescan reads everything. The marker file is
// untouched, so other processes notice nothing from this alone.
void jPresetManager::invalidate()
{
    std::scoped_lock l(lock);
    lastMarkerTime = 0;
}

// Holds the lock over both steps so that no other thread's scan comes between them; the inner
// calls lock again, which requires a recursive lock.
void jPresetManager::refresh()
{
    std::scoped_lock l(lock);
    invalidate();
    rescan();
}

// A preset added to or removed from a folder bank shows up in the scan as an order mismatch, and
// it is this that moves the marker for other processes.
void jPresetManager::changed()
{
    invalidate();
    rescan();
}

void jPresetManager::rescan()
{
    std::scoped_lock l(lock);
    // the banks whose interrupted replacements this call has completed already
    juce::Array<juce::File> swapsCompleted;
    if (! tidied)
    {
        // the store's start: what killed writers left behind goes
        tidied = true;
        removeStaleTemporaries(getPresetsFolder());
        for (const auto& bank : listSorted(getPresetsFolder(), juce::File::findDirectories))
        {
            tidyBankFolder(bank);
            swapsCompleted.add(bank);
        }
    }
    ensureSyncMarker();
    const auto markerTime = syncMarker.existsAsFile() ? markerTimeMs(syncMarker) : 0;
    // Without a marker (a folder that cannot be written) every lookup scans.
    if (markerTime != 0 && markerTime == lastMarkerTime)
        return;

    // Folders come before archives, and the presets folder before the packed one. This is the
    // order that banks missing from the order file keep.
    juce::Array<juce::File> candidates;
    for (const auto& folder : { getPresetsFolder(), getPackedFolder() })
        candidates.addArray(listSorted(folder, juce::File::findDirectories));
    for (const auto& folder : { getPresetsFolder(), getPackedFolder() })
        candidates.addArray(listSorted(folder, juce::File::findFiles, "*.sa"));

    std::vector<bankinfo> accepted;
    bool orderChanged = false;
    for (const auto& c : candidates)
    {
        if (isSkippedFolderName(c.getFileName(), true))
            continue;
        bankinfo b;
        const bool packed = c.existsAsFile() && c.getFileExtension().equalsIgnoreCase(".sa");
        if (! (packed ? b.readPackedBank(c) : (c.isDirectory() && b.readFolderBank(c))))
            continue;
        // a writer killed between the renames of a replacement left its new preset complete
        if (! packed && ! swapsCompleted.contains(c))
            completePresetSwaps(c);
        // The reading call has to stand on the left of the "or": on the right it would be skipped
        // once one bank had changed, and the banks after it would show no presets.
        orderChanged = (packed ? b.readPackedPresets() : b.readFolderPresets()) || orderChanged;
        accepted.push_back(std::move(b));
    }
    orderBanks(accepted);
    if (orderChanged)
        touchMarker();
    lastMarkerTime = syncMarker.existsAsFile() ? markerTimeMs(syncMarker) : 0;
}

// Takes over the candidates as the new list, which ends the life of every pointer findBank gave
// out before.
void jPresetManager::orderBanks(std::vector<bankinfo>& candidates)
{
    banks = std::move(candidates);
    const auto order = orderFileOf(getPresetsFolder());
    if (! orderByLines(readStoreLines(order), banks, false, [](const bankinfo& b) { return b.getId(); }))
        return;
    juce::StringArray ids;
    for (const auto& b : banks)
        ids.add(b.getId());
    // Always written under the prefixed name, even if the order was read from sort.txt;
    // orderFileOf prefers it from then on.
    writeOrderFile(getPresetsFolder().getChildFile(getSettingsPrefix() + "_sort.txt"), ids);
    touchMarker();
}

// Rescans first, so the answer follows changes made by other processes. The pointer leads into
// banks and lasts only until the next scan replaces that list.
const bankinfo* jPresetManager::findBank(const juce::String& bankId)
{
    rescan();
    for (const auto& b : banks)
        if (b.getId().equalsIgnoreCase(bankId))
            return &b;
    return nullptr;
}

bool jPresetManager::isFolderBankId(const juce::String& bankId)
{
    const auto* b = findBank(bankId);
    return b != nullptr && ! isReadOnlyLocation(b->location);
}

// Returns a copy, which stays valid after the lock is released and later scans have replaced the
// list.
std::vector<bankinfo> jPresetManager::getBanks()
{
    std::scoped_lock l(lock);
    rescan();
    return banks;
}

std::vector<presetinfo> jPresetManager::getPresets(const juce::String& bankId)
{
    std::scoped_lock l(lock);
    const auto* b = findBank(bankId);
    return b != nullptr ? b->presets : std::vector<presetinfo>();
}

juce::String jPresetManager::getBankName(const juce::String& bankId)
{
    std::scoped_lock l(lock);
    const auto* b = findBank(bankId);
    return b != nullptr ? b->getDisplayName() : juce::String();
}

juce::String jPresetManager::getPresetName(const juce::String& bankId, const juce::String& presetId)
{
    std::scoped_lock l(lock);
    const auto* b = findBank(bankId);
    const int i = b != nullptr ? b->indexOfPreset(presetId) : -1;
    return i >= 0 ? b->presets[(size_t) i].getDisplayName() : juce::String();
}

juce::String jPresetManager::getPresetDescription(const presetinfo& preset)
{
    return preset.meta["description"].toString();
}

juce::String jPresetManager::getPresetIdAt(const juce::String& bankId, int position)
{
    std::scoped_lock l(lock);
    const auto* b = findBank(bankId);
    return b != nullptr ? b->getPresetIdAt(position) : juce::String();
}

// Does not wrap around: with three presets, offset 1 from the last one asks for position 3 and
// gives an empty id, as does an unknown preset.
juce::String jPresetManager::getPresetIdRelative(const juce::String& bankId, const juce::String& presetId, int offset)
{
    std::scoped_lock l(lock);
    const auto* b = findBank(bankId);
    const int i = b != nullptr ? b->indexOfPreset(presetId) : -1;
    return i >= 0 ? b->getPresetIdAt(i + offset) : juce::String();
}

// An empty presetId selects the bank's first preset, and the id returned tells the caller which
// one that was. The id comes back even if no data could be read. Nothing here clears data, so pass
// in an empty block and check it afterwards.
juce::String jPresetManager::loadPresetData(const juce::String& bankId, const juce::String& presetId,
                                            juce::MemoryBlock& data)
{
    std::scoped_lock l(lock);
    const auto* b = findBank(bankId);
    if (b == nullptr)
        return {};
    auto id = presetId;
    if (id.isEmpty())
    {
        if (b->presets.empty())
            return {};
        id = b->presets.front().id;
    }
    if (b->isPacked)
    {
        jSimpleArchive archive(b->location.getFullPathName());
        if (archive.isValid())
            archive.loadEntryData(id + "/preset.dat", data);
    }
    else if (isPlainFileName(id))
    {
        const auto file = b->location.getChildFile(id).getChildFile("preset.dat");
        if (file.existsAsFile())
            file.loadFileAsData(data);
    }
    return id;
}

// Uses the bank as the caller holds it, without a rescan, so the files may have gone in the
// meantime; a missing screenshot gives a null image.
juce::Image jPresetManager::getPresetScreenshot(const bankinfo& bank, const juce::String& presetId)
{
    std::scoped_lock l(lock);
    if (bank.isPacked)
    {
        jSimpleArchive archive(bank.location.getFullPathName());
        const auto name = presetId + "/screenshot.jpg";
        return archive.exists(name) ? archive.loadImage(name, false, 1.0f) : juce::Image();
    }
    if (! isPlainFileName(presetId))
        return {};
    const auto file = bank.location.getChildFile(presetId).getChildFile("screenshot.jpg");
    return file.existsAsFile() ? decodeImageFile(file) : juce::Image();
}

void jPresetManager::setQuestionAsker(questionAsker a)
{
    std::scoped_lock l(lock);
    asker = std::move(a);
}

jPresetManager& getPresetManager()
{
    // Created at the first call, which the language makes thread-safe, so all users share one list
    // and one lock.
    static jPresetManager store;
    return store;
}
