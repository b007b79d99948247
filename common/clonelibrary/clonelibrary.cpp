#include "common/clonelibrary/clonelibrary.h"
#include "common/archive/safeimage.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonefiles.h"

namespace
{
bool endsWithSc(const juce::String& reference)
{
    return reference.endsWithIgnoreCase(".sc");
}

bool isDefaultClone(const juce::String& reference)
{
    return reference.equalsIgnoreCase("default.tq");
}

juce::String unknownSkinFor(int deviceType)
{
    return deviceType == 2 ? "stomp_skin_unknown.png" : "amp_skin_unknown.png";
}

juce::int64 modificationMs(const juce::File& f)
{
    return f.exists() ? f.getLastModificationTime().toMilliseconds() : 0;
}

bool differByASecond(juce::int64 a, juce::int64 b)
{
    return std::abs(a - b) >= 1000;
}

int leadingInteger(const juce::String& text)
{
    return text.trimStart().getIntValue();
}

// The references use the platform's relative form with "\" between folders.
juce::String referenceFor(const juce::File& file, const juce::File& clones)
{
    return file.getRelativePathFrom(clones).replaceCharacter('/', '\\');
}

struct collected
{
    juce::String reference;
    int stamp = 0;
    bool readOnly = false, inhouse = false;
};

// Recursive, files only, hidden ones too, links followed, names matched ignoring case.
void collectFiles(const juce::File& folder, const juce::String& pattern, const juce::File& clones,
                  std::vector<collected>& out)
{
    if (! folder.isDirectory())
        return;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::yes))
    {
        const auto f = entry.getFile();
        if (! f.getFileName().matchesWildcard(pattern, true))
            continue;
        const auto reference = referenceFor(f, clones);
        out.push_back({ reference, cloneFileStamp(f), false, reference.containsIgnoreCase("clones_packed") });
    }
}

// The pack of a pack reference: up to and including ".sa" (first or last occurrence).
juce::String packOf(const juce::String& reference, bool lastOccurrence)
{
    const auto lower = reference.toLowerCase();
    const int at = lastOccurrence ? lower.lastIndexOf(".sa@") : lower.indexOf(".sa");
    return at < 0 ? juce::String() : reference.substring(0, at + 3);
}

juce::String trimPackPath(juce::String pack)
{
    while (pack.startsWithChar('\\') || pack.startsWithChar('/'))
        pack = pack.substring(1);
    return pack;
}

std::unique_ptr<jSimpleArchive> openPack(const juce::File& shared, const juce::String& pack)
{
    return std::make_unique<jSimpleArchive>(
        shared.getChildFile("clones").getChildFile(trimPackPath(pack).replaceCharacter('\\', '/')).getFullPathName());
}
}   // namespace

int cloneFileStamp(const juce::File& file)
{
    const auto t = file.getLastModificationTime();
    // wraps as 32-bit two's complement, on purpose
    std::uint32_t v = (std::uint32_t) t.getYear() * 366u + (std::uint32_t) t.getDayOfYear();
    v = v * 24u + (std::uint32_t) t.getHours();
    v = (v * 60u + (std::uint32_t) t.getMinutes() + 7538464u) * 60u + (std::uint32_t) t.getSeconds();
    return (int) v;
}

bool cloneCacheContents::findPackSkin(const juce::File& sharedFolder)
{
    if (! bIsReadOnly)
        return false;
    auto pack = packOf(cCompositedPath, true);
    if (pack.isEmpty())
        return false;
    auto archive = openPack(sharedFolder, pack);
    if (! archive->isValid())
        return false;
    static const char* const tqNames[] = { "tq.jpg", "tq.png" };
    static const char* const scNames[] = { "sc.jpg", "sc.png" };
    for (const char* name : bIsRuzudErade ? scNames : tqNames)
        if (archive->exists(name))
        {
            cSkin = juce::String("%REL%") + name;
            return true;
        }
    return false;
}

cloneLibrary::cloneLibrary(const juce::File& folder) : sharedFolder(folder) {}

cloneLibrary& cloneLibrary::get()
{
    static cloneLibrary library;
    return library;
}

juce::File cloneLibrary::shared() const
{
    return sharedFolder != juce::File() ? sharedFolder : cloneSharedFolder();
}

void cloneLibrary::addListener(juce::Component* l)
{
    listener = l;
}

void cloneLibrary::refresh(bool forced)
{
    if (forcedRescanPending)
    {
        forcedRescanPending = false;
        forced = true;
    }
    if (needsScan || forced)
    {
        needsScan = false;
        scan(forced);
    }
    else if (differByASecond(modificationMs(getCacheFile()), modificationMs(clonesFolder())))
        scan(false);
    if (differByASecond(modificationMs(getCacheFile()), cacheFileTime) && ! readCache())
        scan(true);
}

void cloneLibrary::scan(bool fromEmpty)
{
    ++scans;
    if (fromEmpty)
        entries.clear();
    else
        readCache();
    const auto clones = clonesFolder(), packed = shared().getChildFile("clones_packed");
    if (! clones.isDirectory())
    {
        clones.deleteFile();
        clones.createDirectory();
    }
    std::vector<collected> found;
    for (const char* pattern : { "*.sc", "*.tq" })
    {
        collectFiles(clones, pattern, clones, found);
        collectFiles(packed, pattern, clones, found);
    }
    if (clones.isDirectory())
        for (const auto& entry :
             juce::RangedDirectoryIterator(clones, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::yes))
        {
            const auto packFile = entry.getFile();
            if (! packFile.getFileName().matchesWildcard("*.sa", true))
                continue;
            jSimpleArchive pack(packFile.getFullPathName());
            if (! pack.isValid())
                continue;
            const auto packReference = referenceFor(packFile, clones);
            const int stamp = cloneFileStamp(packFile);
            for (const char* pattern : { "*.sc", "*.tq" })
            {
                juce::StringArray names;
                pack.findEntries(pattern, names, true);
                for (const auto& n : names)
                    found.push_back({ packReference + "@" + n, stamp, true, false });
            }
        }

    bool changed = false;
    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        const bool present = std::any_of(found.begin(), found.end(), [&](const collected& c) {
            return c.reference == entries[(size_t) i].cCompositedPath;
        });
        if (! present)
        {
            entries.erase(entries.begin() + i);
            changed = true;
        }
    }
    std::vector<cloneCacheContents> added;
    for (const auto& c : found)
    {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const cloneCacheContents& e) { return e.cCompositedPath == c.reference; });
        if (it != entries.end())
        {
            if (it->iTime == c.stamp)
                continue;
            it->iTime = c.stamp;
            it->bIsReadOnly = c.readOnly;
            changed = true;
            buildEntry(*it);
            continue;
        }
        cloneCacheContents e;
        e.cCompositedPath = c.reference;
        e.iTime = c.stamp;
        e.bIsReadOnly = c.readOnly;
        e.bIsInhouseClone = c.inhouse;
        e.bIsRuzudErade = endsWithSc(c.reference);
        if (buildEntry(e))
            added.push_back(e);
    }
    for (auto& e : added)
        entries.push_back(std::move(e));
    if (! added.empty() || changed)
        writeCache();
}

bool cloneLibrary::buildEntry(cloneCacheContents& e)
{
    ++builds;
    juce::MemoryBlock bytes;
    if (! loadCloneData(e.cCompositedPath, bytes, shared()))
        return false;
    juce::Image picture;
    juce::MemoryBlock pictureBytes;
    cloneMetaMap meta;
    readCloneInfo(bytes, picture, pictureBytes, meta);
    auto value = [&meta](const char* key) {
        const auto it = meta.find(key);
        return it != meta.end() ? it->second : juce::String();
    };
    e.cAmp = value("amp");
    e.cCab = value("cab");
    e.cStomp = value("stomp");
    e.cSkin = value("skin");
    e.cName = value("name");
    if (e.cName.isEmpty())
        e.cName = e.cCompositedPath.dropLastCharacters(3)
                      .fromLastOccurrenceOf("/", false, false)
                      .fromLastOccurrenceOf("\\", false, false);
    e.iDeviceType = leadingInteger(value("device"));
    e.iCabOptions = value("caboptions").isNotEmpty() ? leadingInteger(value("caboptions")) : 0;
    e.cType = value("type");
    e.bIsRuzudErade = endsWithSc(e.cCompositedPath);
    if (e.cType.equalsIgnoreCase("pedal"))
        e.iDeviceType = 2;
    if (e.cSkin.isEmpty() && ! e.findPackSkin(shared()))
        e.cSkin = unknownSkinFor(e.iDeviceType);
    e.cSkin = e.cSkin.replaceCharacter('\\', '/');
    e.bIsListed = ! isDefaultClone(e.cCompositedPath);
    return true;
}

bool cloneLibrary::readCache()
{
    const auto file = getCacheFile();
    cacheFileTime = modificationMs(file);
    entries.clear();
    if (! file.existsAsFile())
        return true;
    // a cache that does not parse is not trusted: the caller rebuilds it from the folders
    const auto xml = parseBoundedXml(file);
    if (xml == nullptr)
        return false;
    for (auto* c : xml->getChildIterator())
    {
        cloneCacheContents e;
        e.iDeviceType = c->getIntAttribute("iDeviceType", 0);
        e.iCabOptions = c->getIntAttribute("iCabOptions", 0);
        e.cCompositedPath = c->getStringAttribute("cCompositedPath");
        e.cName = c->getStringAttribute("cName");
        e.cAmp = c->getStringAttribute("cAmp");
        e.cSkin = c->getStringAttribute("cSkin");
        e.cCab = c->getStringAttribute("cCab");
        e.cStomp = c->getStringAttribute("cStomp");
        e.cType = c->getStringAttribute("cType");
        e.iTime = c->getIntAttribute("iTime", 0);
        e.bIsReadOnly = c->getIntAttribute("bIsReadOnly", 0) != 0;
        e.bIsRuzudErade = c->getIntAttribute("bIsRuzudErade", 0) != 0;
        e.bIsInhouseClone = c->getIntAttribute("bIsInhouseClone", 0) != 0;
        e.bIsListed = ! isDefaultClone(e.cCompositedPath);
        if (e.cSkin.isEmpty())
            e.cSkin = unknownSkinFor(e.iDeviceType);
        e.cSkin = e.cSkin.replaceCharacter('\\', '/');
        entries.push_back(std::move(e));
    }
    return true;
}

void cloneLibrary::writeCache()
{
    juce::XmlElement root("cache");
    for (const auto& e : entries)
    {
        auto* c = root.createNewChildElement("clone");
        c->setAttribute("iDeviceType", e.iDeviceType);
        c->setAttribute("iCabOptions", e.iCabOptions);
        c->setAttribute("cCompositedPath", e.cCompositedPath);
        c->setAttribute("cName", e.cName);
        c->setAttribute("cAmp", e.cAmp);
        c->setAttribute("cSkin", e.cSkin);
        c->setAttribute("cCab", e.cCab);
        c->setAttribute("cStomp", e.cStomp);
        c->setAttribute("cType", e.cType);
        c->setAttribute("iTime", e.iTime);
        c->setAttribute("bIsReadOnly", e.bIsReadOnly ? 1 : 0);
        c->setAttribute("bIsRuzudErade", e.bIsRuzudErade ? 1 : 0);
        if (e.bIsInhouseClone)
            c->setAttribute("bIsInhouseClone", 1);
    }
    const auto file = getCacheFile();
    if (! replaceFileWithText(file, root.toString()))
        return;   // the next refresh finds the times apart and scans again
    cacheFileTime = modificationMs(file);
    clonesFolder().setLastModificationTime(juce::Time(cacheFileTime));
}

void cloneLibrary::getClones(bool amps, bool preamps, bool pedals, std::vector<cloneCacheContents>& out,
                             bool leaveOutPacksAndRuzudErades)
{
    refresh(false);
    out.clear();
    for (const auto& e : entries)
    {
        const bool kind =
            (e.iDeviceType == 0 && amps) || (e.iDeviceType == 1 && preamps) || (e.iDeviceType == 2 && pedals);
        if (! kind)
            continue;
        if (leaveOutPacksAndRuzudErades && (e.bIsReadOnly || e.bIsRuzudErade || endsWithSc(e.cCompositedPath)))
            continue;
        if (e.bIsListed)
            out.push_back(e);
    }
}

bool cloneLibrary::findClone(const juce::String& reference, cloneCacheContents& out)
{
    refresh(false);
    for (const auto& e : entries)
        if (e.cCompositedPath.equalsIgnoreCase(reference))
        {
            out = e;
            return true;
        }
    out = cloneCacheContents {};
    out.iTime = 0;
    return false;
}

int cloneLibrary::findOrLoadSkin(const juce::String& skinText, const juce::String& reference)
{
    if (! unknownLoaded)
    {
        unknownLoaded = true;
        if (auto* gui = getGuiArchive())
        {
            unknownStomp = gui->loadImage("stomp_skin_unknown.png", false, 1.0f);
            unknownAmp = gui->loadImage("amp_skin_unknown.png", false, 1.0f);
        }
    }
    const auto text = skinText.replaceCharacter('\\', '/');
    if (text.equalsIgnoreCase("stomp_skin_unknown.png"))
        return -1;
    if (text.equalsIgnoreCase("amp_skin_unknown.png"))
        return -2;
    const bool relative = text.startsWith("%REL%");
    const auto pack = relative ? packOf(reference, false) : juce::String();
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].skinText.equalsIgnoreCase(text) && (! relative || skins[i].packPath.equalsIgnoreCase(pack)))
            return (int) i;
    skinCacheEntry s;
    s.skinText = text;
    if (relative)
    {
        s.packPath = pack;
        const auto name = text.substring(5);
        auto archive = openPack(shared(), pack);
        if (archive->isValid())
        {
            auto load = [&archive](const juce::String& entry) {
                juce::MemoryBlock data;
                return archive->loadEntryData(entry, data) ? decodeImageBytes(data.getData(), data.getSize())
                                                           : juce::Image();
            };
            s.skin = load(name);
            s.thumbnail = archive->exists("thumbnail " + name) ? load("thumbnail " + name) : s.skin;
        }
    }
    else
    {
        const auto folder = shared().getChildFile("presets/customizations");
        // the skin names a picture in that folder: no path may lead out of it
        const auto file = folder.getChildFile(text);
        if (file.isAChildOf(folder) && file.existsAsFile())
        {
            s.skin = loadImageFileAsSoftwareARGB(file.getFullPathName());
            const auto thumb = folder.getChildFile("thumbnail " + file.getFileName());
            if (thumb.existsAsFile())
                s.thumbnail = loadImageFileAsSoftwareARGB(thumb.getFullPathName());
        }
    }
    skins.push_back(std::move(s));
    return (int) skins.size() - 1;
}

juce::Image cloneLibrary::scaledThumbnail(juce::Image& stored, const juce::Image& thumbnail, const juce::Image& skin,
                                          int width, int height)
{
    // made once, at the first size asked for, and kept
    if (! stored.isValid())
    {
        const auto& source = thumbnail.isValid() ? thumbnail : skin;
        if (source.isValid())
            stored = scaleImageToFit(source, width, height);
    }
    return stored;
}

juce::Image cloneLibrary::getThumbnail(const cloneCacheContents& entry, int width, int height)
{
    const int index = findOrLoadSkin(entry.cSkin, entry.cCompositedPath);
    if (index == -1)
        return scaledThumbnail(unknownStompThumb, {}, unknownStomp, width, height);
    if (index == -2)
        return scaledThumbnail(unknownAmpThumb, {}, unknownAmp, width, height);
    auto& s = skins[(size_t) index];
    return scaledThumbnail(s.scaledThumbnail, s.thumbnail, s.skin, width, height);
}

juce::File cloneLibrary::getPackedClonePath(const juce::String& reference, juce::String& folderName) const
{
    return packedCloneFolder(reference, shared(), &folderName);
}

void cloneLibrary::invalidate(bool forced)
{
    needsScan = true;
    forcedRescanPending = forced;
    getCacheFile().deleteFile();
    if (auto* l = listener.getComponent())
        l->postCommandMessage(1006);
}
