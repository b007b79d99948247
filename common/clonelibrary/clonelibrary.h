#pragma once
// The catalogue of every clone the program can play: the clone files below "clones" and
// "clones_packed" of the shared data folder and the clones inside packs (".sa" below
// "clones"), one entry each, kept in the cache file "clones/cache.xml" and reconciled with
// the files by their time stamps, so that listing clones opens only what changed. A cache
// that does not parse is rebuilt from the folders. Message thread only; no lock of its own.
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

struct cloneCacheContents
{
    int iDeviceType = -1;   // 0 amp with cabinet, 1 amp or preamp, 2 pedal; -1 not found
    int iCabOptions = -1;
    juce::String cCab, cAmp, cStomp, cName;
    juce::String cCompositedPath;   // the clone's reference
    int iTime = 0;                  // cloneFileStamp of the file (of the pack for a pack entry)
    juce::String cSkin, cType;
    bool bIsReadOnly = false, bIsRuzudErade = false, bIsInhouseClone = false;
    bool bIsListed = true;        // false only for the clone player's own "default.tq"
    bool bVolumeToggle = false;   // a RuzudErade being assembled: its level rises over the morph

    // For a pack entry: the pack's "tq"/"sc" picture as the skin ("%REL%<name>").
    bool findPackSkin(const juce::File& sharedFolder);
};

// The time stamp the cache compares: local time folded into 32 bits (only ever compared for
// equality).
int cloneFileStamp(const juce::File& file);

class cloneLibrary
{
public:
    // An empty folder means the program's shared data folder.
    explicit cloneLibrary(const juce::File& sharedFolder = {});
    static cloneLibrary& get();   // the process-wide library

    void addListener(juce::Component* listener);
    juce::Component* getListener() const { return listener.getComponent(); }
    void getClones(bool amps, bool preamps, bool pedals, std::vector<cloneCacheContents>& out,
                   bool leaveOutPacksAndRuzudErades);
    bool findClone(const juce::String& reference, cloneCacheContents& out);
    juce::Image getThumbnail(const cloneCacheContents& entry, int width, int height);
    juce::File getPackedClonePath(const juce::String& reference, juce::String& folderName) const;
    // Forgets the cache (deletes the file) and tells the listener (command 1006).
    void invalidate(bool forced);

    juce::File getSharedFolder() const { return shared(); }
    juce::File getCacheFile() const { return clonesFolder().getChildFile("cache.xml"); }
    const std::vector<cloneCacheContents>& entriesForTests() const { return entries; }
    int getScanCount() const { return scans; }
    int getBuildCount() const { return builds; }

private:
    struct skinCacheEntry
    {
        juce::Image skin, thumbnail, scaledThumbnail;
        juce::String skinText, packPath;
    };
    juce::File shared() const;
    juce::File clonesFolder() const { return shared().getChildFile("clones"); }
    void refresh(bool forced);
    void scan(bool fromEmpty);
    bool buildEntry(cloneCacheContents& entry);
    bool readCache();   // false when the file exists but does not parse
    void writeCache();
    int findOrLoadSkin(const juce::String& skinText, const juce::String& reference);
    juce::Image scaledThumbnail(juce::Image& stored, const juce::Image& thumbnail, const juce::Image& skin, int width,
                                int height);

    juce::File sharedFolder;
    std::vector<cloneCacheContents> entries;
    bool needsScan = true, forcedRescanPending = false;
    juce::int64 cacheFileTime = 0;
    juce::Component::SafePointer<juce::Component> listener;
    std::vector<skinCacheEntry> skins;
    bool unknownLoaded = false;
    juce::Image unknownStomp, unknownAmp, unknownStompThumb, unknownAmpThumb;
    int scans = 0, builds = 0;
};
