#pragma once

// Read-only resource archives: a packed ".sa" file (jSimpleArchive) or a plain
// folder (jSimpleArchiveDirectory) behind one interface. A name that is not found
// is asked of the fallback archive, so archives form chains (module archive in
// front of the product GUI archive, that in front of the shared GUI archive).
// Entry names are relative paths with "/"; packed lookups compare them exactly.
//
// Once opened an archive keeps no file open and changes no more, so several
// threads may read it at once. Opening, fallbacks and the GUI scale are set up on
// the message thread before the archive is shared.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <vector>

class jSimpleArchive
{
public:
    struct Entry
    {
        juce::String name;
        int size = 0;
        int offset = 0;
    };

    jSimpleArchive();                               // empty: no file, no entries
    explicit jSimpleArchive(const juce::String& path);
    virtual ~jSimpleArchive();

    virtual bool isFolder() const;
    virtual juce::String getPath() const;
    // Adds matching names (wildcards * and ?, case-insensitive) not yet in result,
    // then the fallback's. Packed archives match the whole name with its folders.
    virtual void findEntries(const juce::String& pattern, juce::StringArray& result, bool recursive) const;
    // Opens once. A path with characters that are illegal in file names asks
    // "Open anyway" / "Cancel" first; the archive stays empty until the answer and
    // reads the file only on "Open anyway".
    virtual void open(const juce::String& path);
    virtual bool isValid() const;
    virtual std::unique_ptr<juce::InputStream> createInputStream(const juce::String& name) const;
    virtual bool exists(const juce::String& name) const;

    // Sets the fallback only when none is set (and never one that would close a loop).
    void setFallbackArchive(jSimpleArchive* archive, bool owns);
    // Attaches archive at the end of first's fallback chain.
    static void appendFallbackArchive(jSimpleArchive* first, jSimpleArchive* archive, bool owns);
    jSimpleArchive* getFallbackArchive() const { return fallback; }

    // Own scale when it is not exactly 1.0, else the fallback's, else 1.0.
    double getGuiScale() const;
    void setGuiScale(double scale) { guiScale = scale; }

    std::unique_ptr<juce::InputStream> openFirstOf(const juce::StringArray& names) const;
    bool loadEntryData(const juce::String& name, juce::MemoryBlock& out) const;
    juce::String loadText(const juce::String& name) const;        // UTF-8, or UTF-16 with a BOM
    juce::StringArray loadLines(const juce::String& name) const;  // CR LF, LF or CR end a line
    juce::ValueTree loadValueTree(const juce::String& name) const;

    // First folder levels of this archive's own entry names, in table order.
    void getTopLevelFolders(juce::StringArray& result) const;

    // Writes every entry of this archive's own table below destination; the first
    // folder level topToRename (every first level when empty) becomes newTop.
    // Refuses the whole archive, writing nothing, when any resulting name would
    // leave the destination (".." or "." levels, absolute paths, drive prefixes,
    // empty levels, folders linked elsewhere). Entries are staged beside the
    // destination and moved in only once all were written: false, and nothing
    // written, when anything was refused or could not be written.
    bool extractFolderTo(const juce::String& destination, const juce::String& newTop,
                         const juce::String& topToRename) const;

    // GUI assets, looked up by scale (the archive's GUI scale times scale).
    // Null image when found nowhere or not decodable.
    juce::Image loadImage(const juce::String& name, bool raw = false, float scale = 1.0f) const;
    // A filmstrip entry (3 header bytes: frame width, height, count; then a PNG).
    // The outputs describe the frames of the returned image; all 0 with a null image.
    juce::Image loadFilmstrip(const juce::String& name, int& frameCount, int& frameWidth, int& frameHeight,
                              double scale = 1.0, int requestedWidth = 0) const;
    // Skin XML, scaled by the GUI scale and shifted unless noScaling is set.
    std::unique_ptr<juce::XmlElement> loadXml(const juce::String& name, bool noScaling = false,
                                              double xOffset = 0.0, double yOffset = 0.0) const;

    // What the open read: version (-1 before), entries in file order, and why a
    // file was refused.
    int getFormatVersion() const { return formatVersion; }
    int getEntryCount() const { return (int) entries.size(); }
    const std::vector<Entry>& getEntries() const { return entries; }
    bool hasOpenFailed() const { return openFailed; }
    const juce::String& getOpenError() const { return openError; }

    // A refused ".sa" file is told as a damaged file of the shared data folder (once per file,
    // the first of the run in a box); tests start over with this.
    static void resetFailedOpenNotice();

    jSimpleArchive(const jSimpleArchive&) = delete;
    jSimpleArchive& operator=(const jSimpleArchive&) = delete;

protected:
    bool chainContains(const jSimpleArchive* archive) const;

private:
    void readArchiveFile();
    void refuse(const juce::String& why);
    const Entry* findEntry(const juce::String& name) const;

    juce::String path;
    bool openFailed = false;
    int formatVersion = -1;
    std::vector<Entry> entries;
    juce::String openError;
    double guiScale = 1.0;
    jSimpleArchive* fallback = nullptr;
    bool ownsFallback = false;
    // Lets a pending "Open anyway" answer notice that the archive is gone.
    std::shared_ptr<char> lifeToken = std::make_shared<char>();
};

class jSimpleArchiveDirectory : public jSimpleArchive
{
public:
    jSimpleArchiveDirectory();
    explicit jSimpleArchiveDirectory(const juce::String& folderPath);
    ~jSimpleArchiveDirectory() override;

    bool isFolder() const override { return true; }
    juce::String getPath() const override { return folderPath; }
    // Files and folders below the folder whose own name matches (sub-folders only
    // when recursive), as paths relative to the folder; then the fallback's.
    void findEntries(const juce::String& pattern, juce::StringArray& result, bool recursive) const override;
    void open(const juce::String& path) override;
    bool isValid() const override;   // the folder exists
    std::unique_ptr<juce::InputStream> createInputStream(const juce::String& name) const override;
    bool exists(const juce::String& name) const override;

private:
    // The file for an entry name; File() for names that lead out of the folder.
    juce::File resolve(const juce::String& name) const;

    juce::String folderPath;
    juce::File folder;
};

// The folder of that name, else the packed archive path + ".sa" (returned even
// when it cannot be read), else the file itself when it is a valid archive;
// null when none. The fallback is set without ownership.
std::unique_ptr<jSimpleArchive> openResourceArchive(const juce::String& path, jSimpleArchive* fallback);

// Scales x, y, cx, cy of element and its children by scale after shifting x, y
// by the offsets; elements with MapName "CLONENAME" or "CLONEFILE" and their
// children are not shifted. Returns element.
juce::XmlElement* scaleSkinXmlGeometry(const jSimpleArchive* archive, double scale, juce::XmlElement* element,
                                       double xOffset, double yOffset);
